// `aim PATH` and `shoot PATH BUTTON SECONDS` for console scripts: a bot that turns the player's
// view onto an object the way a drag would, and taps the real on-screen fire button, so that a
// script plays with the player's real weapon, its spread, recoil, ammunition and hit scan.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/game_object.h"
#include "platform/fps/look_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace engine {
namespace {

// The point to aim at: the middle of the object's first collider (its body), else its origin.
vec3 AimPoint(GameObject& target) {
  std::vector<Collider*> cols;
  target.GetComponentsInChildren<Collider>(cols);
  for (Collider* c : cols)
    if (c->enabled() && !c->isTrigger) return c->bounds().center();
  return target.transform().position();
}

bool AimAt(GameObject* target, const std::string& path, std::string& out) {
  LookController* look = GameObject::FindObjectOfType<LookController>();
  Camera* cam = Camera::main();
  if (!look || !cam)
    return out = "aim: no player view (a LookController and a main camera) in the scene", false;
  vec3 d = AimPoint(*target) - cam->transform().position();
  if (glm::length(d) < 1e-4f) return out = "aim " + path + ": the object is at the camera", false;
  d = glm::normalize(d);
  const float toDeg = 180.f / 3.14159265f;
  float yaw = std::atan2(d.x, d.z) * toDeg, pitch = std::asin(std::clamp(d.y, -1.f, 1.f)) * toDeg;
  // Keep the yaw within half a turn of the current one so the view turns the short way.
  while (yaw - look->yaw > 180.f) yaw -= 360.f;
  while (yaw - look->yaw < -180.f) yaw += 360.f;
  look->SnapTo(yaw, pitch);
  out = "aim " + path + ": yaw " + std::to_string(look->yaw) + " pitch " + std::to_string(look->pitch);
  return true;
}

// The running `shoot`: one at a time, driven by a frame hook until the target is gone.
struct Shooter {
  int hook = -1;
  Ref<GameObject> target;
  std::string targetPath, button;
  double until = 0;
  int frame = 0;
  bool pressed = false;
};
Shooter& S() {
  static Shooter s;
  return s;
}

bool Console(const char* cmd, const std::vector<std::string>& args) {
  const ConsoleCommands::Entry* e = ConsoleCommands::Find(cmd);
  std::string out;
  return e && e->handler(args, out);
}

void StopShooting() {
  Shooter& s = S();
  if (s.pressed) Console("release", {s.button});
  s.pressed = false;
  if (s.hook >= 0) Engine::Get().RemoveHook(s.hook);
  s.hook = -1;
}

// Every frame: keep the view on the target; press the fire button for three frames out of ten,
// which fires single shots from a pistol and short bursts from an automatic.
void ShootStep() {
  Shooter& s = S();
  GameObject* t = s.target.get();
  if (!t || !t->activeInHierarchy() || Time::unscaledTime >= s.until) return StopShooting();
  std::string out;
  AimAt(t, s.targetPath, out);
  int phase = s.frame++ % 10;
  if (phase == 0 && !s.pressed) s.pressed = Console("press", {s.button});
  if (phase == 3 && s.pressed) {
    Console("release", {s.button});
    s.pressed = false;
  }
}

const bool kRegistered = [] {
  ConsoleCommands::Add("aim",
                       "aim PATH: turn the player's view onto the middle of an object (its body's collider); "
                       "ends a running shoot",
                       [](const std::vector<std::string>& a, std::string& out) {
                         if (a.size() != 1) return out = "aim: expected one object path", false;
                         GameObject* target = GameObject::Find(a[0]);
                         if (!target) return out = "aim " + a[0] + ": no such object", false;
                         // A running shoot would turn the view back onto its target next frame.
                         StopShooting();
                         return AimAt(target, a[0], out);
                       });
  ConsoleCommands::Add(
      "shoot",
      "shoot PATH BUTTON SECONDS: keep aiming at an object and tapping the fire button at BUTTON until the "
      "object is gone or SECONDS of real time pass; `shoot stop` ends it",
      [](const std::vector<std::string>& a, std::string& out) {
        if (a.size() == 1 && a[0] == "stop") return StopShooting(), true;
        if (a.size() != 3) return out = "shoot: expected PATH BUTTON SECONDS", false;
        GameObject* target = GameObject::Find(a[0]);
        if (!target) return out = "shoot " + a[0] + ": no such object", false;
        double seconds = 0;
        std::string why;
        if (!ParseConsoleNumber(a[2], seconds, why))
          return out = "shoot: SECONDS must be a number, got \"" + a[2] + "\"", false;
        if (!AimAt(target, a[0], out)) return false;
        StopShooting();
        Shooter& s = S();
        s.target = target;
        s.targetPath = a[0];
        s.button = a[1];
        s.until = Time::unscaledTime + seconds;
        s.frame = 0;
        s.hook = Engine::Get().AddHook(Phase::Input, ShootStep, 20);
        out = "shoot " + a[0] + ": firing";
        return true;
      });
  return true;
}();

}  // namespace
}  // namespace engine
