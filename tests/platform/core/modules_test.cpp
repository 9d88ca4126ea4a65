// Engine modules start in order and stop in reverse, also when one fails to start.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
