/*
 * Carries out the game's requests to its surroundings, mostly through static state that the runner
 * or page layer fills in or reads. Quitting only raises a flag on the engine. Opening an address
 * filters it, records it, then calls the opener if one is set. Notices sit in a single slot with a
 * real-time expiry, which notice() compares with the clock at each call. The install offer is a
 * flag that one prompt consumes.
 */
#include "platform/core/application.h"

#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

namespace engine {

void Application::Quit() { Engine::Get().quitRequested = true; }
bool Application::quitRequested() { return Engine::Get().quitRequested; }

bool Application::IsWebAddress(const std::string& url) {
  size_t rest = 0;
  if (url.rfind("https://", 0) == 0)
    rest = 8;
  else if (url.rfind("http://", 0) == 0)
    rest = 7;
  else
    return false;
  // A host must follow the scheme.
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f || std::strchr("\"'`$\\<>{}|^", c)) return false;
  return true;
}

bool Application::OpenURL(const std::string& url) {
  // Only web addresses leave the game; a file: or custom scheme could run something on the
  // player's machine, and quotes or dollars have no business in the addresses we open.
  if (!IsWebAddress(url)) {
    KM_WARN("OpenURL refused \"" << url << "\": only plain http(s) addresses are opened");
    return false;
  }
  // Recorded before the opener runs, so an accepted address counts even if opening it fails. With
  // no opener set, the result is true.
  lastOpenedURL = url;
  ++openedURLCount;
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
  // A new notice replaces the current one at once; nothing is queued.
  CurrentNotice() = {text, Time::realtimeSinceStartup + seconds};
  lastNotice = text;
  KM_LOG(text);
}

void Application::ShowNotice(const std::string& key, const std::vector<std::string>& args, double seconds) {
  if (translateNotice) return ShowNotice(translateNotice(key, args), seconds);
  std::string text;
  for (size_t i = 0; i < key.size(); ++i) {
    // "{n}" takes the n-th argument; a marker without one stays as written.
    const size_t close = key[i] == '{' ? key.find('}', i) : std::string::npos;
    // Requires at least one digit and nothing else between the braces, so "{}" and "{x}" are
    // copied as text. With one argument "a.png", "{0} saved" becomes "a.png saved".
    if (close != std::string::npos && close > i + 1 && key.find_first_not_of("0123456789", i + 1) == close) {
      const size_t n = std::stoul(key.substr(i + 1, close - i - 1));
      if (n < args.size()) {
        text += args[n];
        // Jumps past the marker, so inserted text is not scanned again and a "{1}" inside an
        // argument stays literal.
        i = close;
        continue;
      }
    }
    text += key[i];
  }
  ShowNotice(text, seconds);
}

// Returns a reference to static storage: copy the text if it must survive the next ShowNotice.
const std::string& Application::notice() {
  static const std::string none;
  const Notice& n = CurrentNotice();
  return Time::realtimeSinceStartup < n.until ? n.text : none;
}

bool Application::CanOfferInstall() { return installOffered && installPrompter != nullptr; }

bool Application::PromptInstall() {
  if (!CanOfferInstall()) return false;
  // Cleared before the call, so a second prompt is refused until the flag is set again.
  installOffered = false;
  installPrompter();
  return true;
}

namespace {
// Runs during static initialisation purely for its side effect of registering these members by
// name.
[[maybe_unused]] const bool kApplicationRegistered = [] {
  StaticTypeBuilder("Application")
      .Field("lastNotice", &Application::lastNotice)
      .Field("installOffered", &Application::installOffered)
      .Field("lastOpenedURL", &Application::lastOpenedURL)
      .Method("CanOfferInstall", &Application::CanOfferInstall)
      .Method("PromptInstall", &Application::PromptInstall);
  return true;
}();
}  // namespace

Event<bool>& Application::focusChanged() {
  static Event<bool> e;
  return e;
}

}  // namespace engine
