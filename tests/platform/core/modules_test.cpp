// Engine modules start in order and stop in reverse, also when one fails to start; a module's
// prepare step is done before its start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/module.h"

using namespace engine;

namespace {

std::string g_trace;
bool g_failSecond = false;

TEST(ModulesTest, StartInOrderStopInReverseAndUnwindAFailedStart) {
  Log::SetEcho(false);
  // Added out of order on purpose: the order number decides.
  Modules::Add({"second", 101,
                [](const PlatformContext&) {
                  g_trace += "+2";
                  return !g_failSecond;
                },
                [] { g_trace += "-2"; }});
  Modules::Add({"first", 100,
                [](const PlatformContext& ctx) {
                  g_trace += "+1";
                  return ctx.width == 640;
                },
                [] { g_trace += "-1"; }});
  Modules::Add({"third", 102, nullptr, [] { g_trace += "-3"; }});

  PlatformContext ctx;
  ctx.width = 640;
  ASSERT_TRUE(Modules::StartAll(ctx));
  EXPECT_EQ(Modules::Context().width, 640);
  Modules::StopAll();
  Modules::StopAll();  // a second stop does nothing
  EXPECT_EQ(g_trace, "+1+2-3-2-1");

  g_trace.clear();
  g_failSecond = true;
  EXPECT_FALSE(Modules::StartAll(ctx));
  EXPECT_EQ(g_trace, "+1+2-1") << "the module that did start is stopped again";
  Modules::StopAll();
  EXPECT_EQ(g_trace, "+1+2-1");
  Log::SetEcho(true);
}

// What the prepare step below saw and did.
std::atomic<int> g_prepared{0};
int g_preparedAtStart = -1;
std::thread::id g_preparedOn;

TEST(ModulesTest, APrepareStepIsDoneBeforeItsModuleStarts) {
  Log::SetEcho(false);
  g_failSecond = false;
  Modules::Add({"prepared", 103,
                [](const PlatformContext&) {
                  g_preparedAtStart = g_prepared.load();
                  return true;
                },
                nullptr,
                [](const PlatformContext& ctx) {
                  // Slow enough that a start that did not wait would see nothing.
                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                  g_preparedOn = std::this_thread::get_id();
                  g_prepared = ctx.width;
                }});
  PlatformContext ctx;
  ctx.width = 640;
  const struct { bool onWorker; } cases[] = {{false}, {true}, {false}};
  for (const auto& c : cases) {
    g_prepared = 0;
    g_preparedAtStart = -1;
    if (c.onWorker) Modules::PrepareAll(ctx);
    ASSERT_TRUE(Modules::StartAll(ctx));
    EXPECT_EQ(g_preparedAtStart, 640) << "on a worker: " << c.onWorker;
    EXPECT_EQ(g_preparedOn == std::this_thread::get_id(), !c.onWorker);
    Modules::StopAll();
  }
  // A run that ends before its modules start (no window to open) lets the worker finish.
  g_prepared = 0;
  Modules::PrepareAll(ctx);
  Modules::StopAll();
  EXPECT_EQ(g_prepared.load(), 640);
  Log::SetEcho(true);
}

}  // namespace
