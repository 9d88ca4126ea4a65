/*
 * Gives each test a scene with one canvas and drives it with scripted fingers. Finger() only
 * queues an event; the next Frame() runs the input hook, which replaces the engine's pointer list
 * with the queue, in order, and empties it. Events queued before the same Frame() therefore arrive
 * together.
 */
#include "ui_fixture.h"

#include <sstream>

#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_input.h"

namespace engine::test {

void Recorder::Reflect(TypeBuilder<Recorder>& t) {
  t.Method("Hit", &Recorder::Hit).Method("Count", &Recorder::Count).Method("Value", &Recorder::Value);
}
KM_REFLECT(Recorder)

void Target::Reflect(TypeBuilder<Target>& t) {
  t.Method("Hit", &Target::Hit)
      .Method("Say", &Target::Say)
      .Method("Count", &Target::Count)
      .Method("Value", &Target::Value);
}
KM_REFLECT(Target)

void UiFixture::SetUp() {
  Log::SetEcho(false);
  Screen::width = 1280;
  Screen::height = 720;
  Time::Reset();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("UiTest", 0));
  canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  // Stands in for the input module, which refills the frame's pointer list at order -100.
  hook_ = Engine::Get().AddHook(
      Phase::Input,
      [this] {
        // Runs even when nothing is queued, so the last frame's events do not linger.
        Pointers::ClearFrame();
        for (const PointerEvent& e : pending_) Pointers::Push(e);
        pending_.clear();
      },
      -100);
}

void UiFixture::TearDown() {
  // The hook captures this fixture, so it must be gone before the fixture is destroyed.
  Engine::Get().RemoveHook(hook_);
  Pointers::ClearFrame();
  Engine::Get().Shutdown();
  UiInput::Reset();
}

GameObject* UiFixture::MakeRect(const std::string& name, GameObject* parent, vec2 anchorMin, vec2 anchorMax,
                                vec2 pivot, vec2 pos, vec2 size) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent->transform(), false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

GameObject* UiFixture::Box(const std::string& name, GameObject* parent, vec2 pos, vec2 size) {
  // With both anchors on the parent's centre, sizeDelta is the full size: pos.x 300 and width 200
  // span 200 to 400 from that centre.
  GameObject* go = MakeRect(name, parent, vec2(0.5f), vec2(0.5f), vec2(0.5f), pos, size);
  go->AddComponent<Image>();
  return go;
}

// Splits on whitespace, with no quoting. The line needs at least one word, because at(0) throws on
// a blank one.
bool UiFixture::Console(const std::string& line, std::string& out) {
  std::istringstream is(line);
  std::vector<std::string> words;
  for (std::string w; is >> w;) words.push_back(w);
  const ConsoleCommands::Entry* e = ConsoleCommands::Find(words.at(0));
  if (!e) {
    out = "no command " + words[0];
    return false;
  }
  // The handler gets only the arguments, without the command's name.
  words.erase(words.begin());
  out.clear();
  return e->handler(words, out);
}

}  // namespace engine::test
