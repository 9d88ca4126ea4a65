#pragma once
// What the game may ask of the application around it: quit, open a web address, offer to
// install the game as an app where the browser can, and hear when the window loses focus or is
// minimised (the game pauses then).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace engine {

class Application {
 public:
  // Asks the runner to stop after this frame.
  static void Quit();
  static bool quitRequested();
  // Opens an http(s) address in the system browser or store. Anything else is refused and
  // logged. Returns whether the address was handed to the system.
  static bool OpenURL(const std::string& url);
  // An address OpenURL accepts: "http://" or "https://", a host, and no blank, control, quote,
  // backtick, dollar, backslash or angle bracket anywhere.
  static bool IsWebAddress(const std::string& url);
  // Set by the runner in a window: SDL's URL opener (never a shell). Headless and offscreen
  // runs leave it empty and only record the request.
  static inline std::function<bool(const std::string&)> urlOpener;
  static inline std::string lastOpenedURL;  // the last address accepted, for tests and scripts
  static inline int openedURLCount = 0;     // addresses accepted this run
  // Raised with false when the window loses focus or is minimised, true when it comes back.
  static Event<bool>& focusChanged();
  static inline bool focused = true;
  // A scene that knows nothing on it moves (the idle main menu) sets this: a windowed runner
  // then draws no new frame until the next input or window event, and clears it.
  static inline bool stillFrame = false;
  // Seconds the windowed runner slept after the last frame to hold the frame-rate cap (0 when it
  // did not): the rest of the time between two frames is the frame's own work.
  static inline double frameWaitSeconds = 0;
  // Real seconds since the last input or window event (kept by the windowed runner).
  static inline double secondsSinceInput = 0;
  // A short line the game shows the player over everything for `seconds` of real time (the
  // screenshot key says where it wrote the picture).
  static void ShowNotice(const std::string& text, double seconds = 3.0);
  // A notice for the player in the language in use: `key` is a string-table key whose "{0}",
  // "{1}" ... are filled from `args` (which are shown as they are). The locale module sets
  // translateNotice; without it the key reads as written.
  static void ShowNotice(const std::string& key, const std::vector<std::string>& args, double seconds);
  static inline std::function<std::string(const std::string&, const std::vector<std::string>&)>
      translateNotice;
  // The notice to show now, empty when none.
  static const std::string& notice();
  // The last notice shown, kept after it is gone (scripts: `get Application.lastNotice`).
  static inline std::string lastNotice;

  // Installing the game as an app: true while the browser offers it (a page that the browser
  // finds installable and the player has not installed); always false outside a browser.
  static bool CanOfferInstall();
  // Shows the browser's own install prompt; the offer is used up either way. False (nothing
  // shown) when none is offered.
  static bool PromptInstall();
  // Set by the browser build's page layer.
  static inline bool installOffered = false;
  static inline std::function<void()> installPrompter;
};

}  // namespace engine
