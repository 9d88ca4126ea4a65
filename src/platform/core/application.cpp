#include "platform/core/application.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {

void Application::Quit() { Engine::Get().quitRequested = true; }
bool Application::quitRequested() { return Engine::Get().quitRequested; }

bool Application::OpenURL(const std::string& url) {
  // Only web addresses leave the game; a file: or custom scheme from a data file could run
  // something on the player's machine.
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
    KM_WARN("OpenURL refused \"" << url << "\": only http(s) addresses are opened");
    return false;
  }
  lastOpenedURL = url;
  KM_LOG("OpenURL " << url);
  return urlOpener ? urlOpener(url) : true;
}

namespace {
struct Notice {
  std::string text;
  double until = 0;
};
Notice& CurrentNotice() {
  static Notice n;
  return n;
}
}  // namespace

void Application::ShowNotice(const std::string& text, double seconds) {
  CurrentNotice() = {text, Time::realtimeSinceStartup + seconds};
  KM_LOG(text);
}

const std::string& Application::notice() {
  static const std::string none;
  const Notice& n = CurrentNotice();
  return Time::realtimeSinceStartup < n.until ? n.text : none;
}

Event<bool>& Application::focusChanged() {
  static Event<bool> e;
  return e;
}

}  // namespace engine
