/*
 * Keeps one process-wide list of callbacks sorted by order and passes each dispatched event
 * pointer to them in turn.
 */
#include "platform/core/platform_events.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
struct Entry {
  int id;
  int order;
  PlatformEvents::Handler fn;
};
std::vector<Entry>& Handlers() {
  static std::vector<Entry> h;
  return h;
}
int nextId = 1;
}  // namespace

int PlatformEvents::Add(Handler handler, int order) {
  auto& h = Handlers();
  const int id = nextId++;
  // upper_bound lands after entries of equal order, so ties run in the order they were added: with
  // orders 0, 0, 10, a new 0 goes in at index 2.
  auto at = std::upper_bound(h.begin(), h.end(), order, [](int o, const Entry& x) { return o < x.order; });
  h.insert(at, Entry{id, order, std::move(handler)});
  return id;
}

void PlatformEvents::Remove(int id) {
  auto& h = Handlers();
  h.erase(std::remove_if(h.begin(), h.end(), [id](const Entry& e) { return e.id == id; }), h.end());
}

void PlatformEvents::Dispatch(const void* sdlEvent) {
  // Index loop: a handler may add or remove handlers while it runs.
  auto& h = Handlers();
  for (size_t i = 0; i < h.size(); ++i) h[i].fn(sdlEvent);
}

}  // namespace engine
