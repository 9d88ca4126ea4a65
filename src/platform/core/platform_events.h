#pragma once
// Raw window-system events, handed from the runner to the modules that read them (input, the
// debug panels) without the runner knowing those modules. The event is an SDL_Event; core
// code never looks inside it.
#include <functional>

namespace engine {

class PlatformEvents {
 public:
  using Handler = std::function<void(const void* sdlEvent)>;
  // Handlers run in ascending `order` for every event the runner polls. Returns an id.
  static int Add(Handler handler, int order = 0);
  static void Remove(int id);
  static void Dispatch(const void* sdlEvent);
};

}  // namespace engine
