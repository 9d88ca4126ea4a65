/*
 * Feeds the random state, the static types and then the active scene's object tree, each parent
 * before its children, into one running 64-bit hash. Because the hash depends on order, the same
 * values visited in another order give another result. A console command registered at startup
 * prints it with the frame number.
 */
#include "platform/app/state_hash.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/component.h"
#include "platform/core/console_commands.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace engine {
namespace {

// FNV-1a, 64 bits: order-sensitive, cheap, and the same on every machine.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  // The extra byte is the terminating zero, which keeps neighbouring texts apart: without it
  // "ab","c" and "a","bc" would both feed abc.
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  template <class T>
  void Value(const T& v) {
    // Hashes the raw bytes, so T must have no padding, whose content is unspecified.
    Bytes(&v, sizeof v);
  }
};

void HashFields(Fnv& f, const TypeInfo& type, const void* self) {
  // Goes from the type itself up through its parents, so inherited fields count too; fields
  // without a getter are skipped.
  for (const TypeInfo* t = &type; t; t = t->parent)
    for (const FieldInfo& field : t->fields)
      if (field.get) f.Text(field.get(self).dump());
}

void HashObject(Fnv& f, const GameObject& g) {
  f.Text(g.name);
  f.Value(g.activeSelf());
  const vec3 p = g.transform().position();
  const quat r = g.transform().rotation();
  f.Value(p);
  f.Value(r);
  // An inactive object does not change; its fields are read anyway, since something may have
  // changed them from outside while it slept.
  for (const auto& c : g.components()) {
    f.Text(c->GetType().name);
    HashFields(f, c->GetType(), c.get());
  }
  for (int i = 0; i < g.transform().childCount(); ++i)
    HashObject(f, *g.transform().GetChild(i)->gameObject());
}

}  // namespace

uint64_t StateHash() {
  Fnv f;
  f.Value(Random::State());
  for (const auto& [name, type] : TypeRegistry::Get().All())
    if (type->isStatic) {
      f.Text(name);
      // Static state has no instance, so the getters are called with null.
      HashFields(f, *type, nullptr);
    }
  if (Scene* s = Scene::Active())
    for (GameObject* g : s->roots()) HashObject(f, *g);
  return f.h;
}

namespace {
[[maybe_unused]] const bool kCommand = ConsoleCommands::Add(
    "statehash", "statehash: a fingerprint of the game's state (positions, fields, random generator)",
    [](const std::vector<std::string>& args, std::string& out) {
      if (!args.empty()) return out = "statehash takes no arguments", false;
      char buf[64];
      // The longest text is 54 characters (16 + 20 for the frame + 2 + 16 hex digits), which fits
      // with its terminator.
      std::snprintf(buf, sizeof buf, "statehash frame %ld: %016llx", long(Time::frameCount),
                    static_cast<unsigned long long>(StateHash()));
      out = buf;
      return true;
    });
}  // namespace

}  // namespace engine
