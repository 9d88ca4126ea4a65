#pragma once
// Sanitizer builds: the GL driver leaks a little on purpose (caches nobody frees at exit), and
// unloads its libraries when the last context goes, after which a leak report can only say
// "unknown module" and no suppression matches. Called once a GL context is current, this keeps
// the driver's libraries loaded to the end, so the report names them and tools/lsan.supp drops
// them. Without the address sanitizer it does nothing.
namespace engine {
void KeepGraphicsDriverLoaded();
}
