#include "platform/app/web_page.h"

#include <emscripten.h>

#include "platform/core/application.h"
#include "platform/core/log.h"

// The page calls this when the browser offers an install (1) and when the offer is gone (0):
// the game installed, or the prompt used.
extern "C" EMSCRIPTEN_KEEPALIVE void km_install_offered(int offered) {
  engine::Application::installOffered = offered != 0;
  engine::Application::stillFrame = false;  // an idle menu draws the button at once
}

namespace engine::web {

void ConnectInstallOffer() {
  Application::installPrompter = [] {
    // The browser shows its prompt only in a player's gesture; a tap on the menu's button is
    // one (its activation lasts past the frame that handles the tap).
    EM_ASM({
      var offer = Module.installOffer;
      Module.installOffer = null;
      if (!offer) return;
      offer.prompt().catch(function(e) { console.warn("keldmark: the install prompt failed: " + e); });
      offer.userChoice.then(function(c) { console.log("keldmark: install " + c.outcome); });
    });
  };
  // An offer made before the game was running.
  Application::installOffered = EM_ASM_INT({ return Module.installOffer ? 1 : 0; }) != 0;
}

void KeepScreenAwake(bool wanted) {
  static int last = -1;
  if (int(wanted) == last) return;
  last = int(wanted);
  EM_ASM(
      {
        if (Module.keepScreenAwake) Module.keepScreenAwake(!!$0);
      },
      wanted);
}

}  // namespace engine::web
