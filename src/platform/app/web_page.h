#pragma once
// The browser build's side of its page (web/shell.html): the browser's offer to install the
// game as an app, and the screen kept awake while the player plays. Browser build only.
namespace engine::web {

// Hands Application::PromptInstall the page's install offer (the browser's
// `beforeinstallprompt`), as it comes and goes.
void ConnectInstallOffer();
// Asks the page to hold the screen awake (a wake lock) or to let it sleep; only a change
// reaches the page. The page takes the lock again when its tab comes back.
void KeepScreenAwake(bool wanted);

}  // namespace engine::web
