#include "platform/core/module.h"

#include <algorithm>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/startup_times.h"

namespace engine {
namespace {
std::vector<ModuleInfo>& List() {
  static std::vector<ModuleInfo> list;
  return list;
}
PlatformContext g_ctx;
bool g_started = false;
// The worker running the prepare steps, and whether they have been run (by it or in line).
std::thread g_preparing;
bool g_prepared = false;

void RunPrepareSteps(const PlatformContext& ctx) {
  for (const ModuleInfo& m : List())
    if (m.prepare) m.prepare(ctx);
}

// The prepare steps are over when this returns.
void FinishPrepareSteps(const PlatformContext& ctx) {
  if (g_preparing.joinable()) g_preparing.join();
  if (!g_prepared) RunPrepareSteps(ctx);
  g_prepared = true;
}
}  // namespace

void Modules::PrepareAll(const PlatformContext& ctx) {
  if (g_preparing.joinable() || g_prepared) return;
#ifndef __EMSCRIPTEN__
  // One worker runs them in module order: their work is small next to the window's.
  g_preparing = std::thread([ctx] { RunPrepareSteps(ctx); });
  g_prepared = true;
#else
  (void)ctx;
#endif
}

bool Modules::Add(const ModuleInfo& m) {
  auto& l = List();
  l.push_back(m);
  std::stable_sort(l.begin(), l.end(),
                   [](const ModuleInfo& a, const ModuleInfo& b) { return a.order < b.order; });
  return true;
}

bool Modules::StartAll(const PlatformContext& ctx) {
  g_ctx = ctx;
  FinishPrepareSteps(ctx);
  StartupTimes::Mark("prepare (waited for)");
  auto& l = List();
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].start && !l[i].start(ctx)) {
      KM_ERROR("module " << l[i].name << " failed to start");
      // The modules already running are stopped again, in reverse, so they can let go of
      // devices and save what they hold (the stored settings) before the run ends.
      for (size_t j = i; j-- > 0;)
        if (l[j].stop) l[j].stop();
      return false;
    }
    StartupTimes::Mark(l[i].name);
  }
  g_started = true;
  return true;
}

void Modules::StopAll() {
  // A run that failed before its start still lets its prepare steps finish.
  if (g_preparing.joinable()) g_preparing.join();
  g_prepared = false;
  if (!g_started) return;
  auto& l = List();
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    if (it->stop) it->stop();
  g_started = false;
}

const PlatformContext& Modules::Context() { return g_ctx; }
const std::vector<ModuleInfo>& Modules::All() { return List(); }

}  // namespace engine
