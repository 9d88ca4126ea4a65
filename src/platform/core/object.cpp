/*
 * Gives each live object a slot and a generation; freeing a slot clears its pointer and reusing it
 * raises the generation, so a pair kept from an earlier object looks up null.
 */
#include "platform/core/object.h"

#include <cassert>

namespace engine {
namespace {
struct Slot {
  Object* ptr = nullptr;
  uint32_t generation = 0;
};
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);  // slot 0 is never used
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
}  // namespace

Object::Object() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = uint32_t(slots.size());
    slots.emplace_back();
  }
  Slot& s = slots[slot_];
  s.generation += 1;
  // Generation 0 is skipped when the counter wraps, so a live object never carries it.
  if (s.generation == 0) s.generation = 1;
  s.ptr = this;
  generation_ = s.generation;
}

Object::~Object() {
  auto& slots = Slots();
  // A slot names exactly one live object; anything else means two objects shared one.
  KM_CHECK(slot_ < slots.size() && slots[slot_].ptr == this);
  slots[slot_].ptr = nullptr;
  FreeSlots().push_back(slot_);
}

Object* Object::Lookup(uint32_t slot, uint32_t generation) {
  auto& slots = Slots();
  if (slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.generation == generation ? s.ptr : nullptr;
}

// With no generation to compare, this returns whichever object holds the slot now, even after
// reuse.
Object* Object::LookupById(uint32_t slot) {
  auto& slots = Slots();
  return slot < slots.size() ? slots[slot].ptr : nullptr;
}

}  // namespace engine
