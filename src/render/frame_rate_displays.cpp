/*
 * Measures frame rate in three independent ways and shows each result as text. FrameCount counts
 * frames between timed calls and draws a debug panel whose sliders edit its own fields; its Update
 * then passes the colour and water values on to the light and the material. FPSDisplay smooths the
 * frame time in Update and writes it out in LateUpdate. FPS averages per-frame rates until its
 * interval runs out, then starts afresh.
 */
#include "render/frame_rate_displays.h"

#include <cstdio>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/debug_panels.h"
#include "platform/ui/text.h"

namespace game {

using engine::DebugGui;
using engine::Time;

void FrameCount::Reflect(engine::TypeBuilder<FrameCount>& t) {
  t.Field("directLight", &FrameCount::directLight)
      .Field("mirrorReflection", &FrameCount::mirrorReflection)
      .Field("oceanMat", &FrameCount::oceanMat)
      .Field("frameCount", &FrameCount::frameCount)
      .Field("lastFrameCount", &FrameCount::lastFrameCount)
      .Field("currenFrameCount", &FrameCount::currenFrameCount)
      .Field("intevalTime", &FrameCount::intevalTime)
      .Field("lightColor", &FrameCount::lightColor)
      .Field("labelFontSize", &FrameCount::labelFontSize)
      .Field("labelColor", &FrameCount::labelColor)
      .Field("reflectionIntensity", &FrameCount::reflectionIntensity)
      .Field("shoreLineIntensity", &FrameCount::shoreLineIntensity)
      .Field("alpha", &FrameCount::alpha)
      .Method("GetFrameCount", &FrameCount::GetFrameCount);
}
KM_REFLECT(FrameCount)

void FrameCount::Awake() { mirrorReflection = engine::GameObject::FindObjectOfType<MirrorReflection>(); }

void FrameCount::Start() {
  // Update writes lightColor to the light every frame, so the light's own colour is taken first;
  // otherwise the field's default would replace it.
  if (engine::Light* l = directLight.get()) lightColor = l->color;
  if (!oceanMat && mirrorReflection) oceanMat = mirrorReflection->oceanMaterial;
  // The period is handed over here, while GetFrameCount divides by the field as it stands at each
  // call, so the two have to agree for the rate to be right.
  InvokeRepeating(&FrameCount::GetFrameCount, 0, intevalTime);
}

void FrameCount::GetFrameCount() {
  const int n = int(Time::frameCount);
  // With an interval of 0.5, going from frame 100 to frame 130 gives 30 / 0.5 = 60.
  frameCount = float(n - lastFrameCount) / intevalTime;
  lastFrameCount = currenFrameCount = n;
}

void FrameCount::Update() {
  if (engine::Light* l = directLight.get()) l->color = lightColor;
  if (oceanMat) {
    static const std::string kReflection = "_ReflectionIntensity", kShore = "_ShoreLineIntensity";
    oceanMat->SetFloat(kReflection, reflectionIntensity);
    oceanMat->SetFloat(kShore, shoreLineIntensity);
  }
}

void FrameCount::OnEnable() {
  // The callback holds a bare `this`, so the panel has to be removed before the component goes
  // away; the test on panel_ prevents a second registration.
  if (panel_ < 0) panel_ = engine::DebugPanels::Add("Water", [this] { DrawPanel(); });
}

void FrameCount::OnDisable() {
  if (panel_ >= 0) engine::DebugPanels::Remove(panel_);
  panel_ = -1;
}

void FrameCount::DrawPanel() {
  char line[48];
  std::snprintf(line, sizeof line, "frame:%g", double(frameCount));
  DebugGui::Label(line, labelFontSize, labelColor);
  DebugGui::Label("press w,s,a,d to move.");
  DebugGui::Label("press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
  DebugGui::Label("light red");
  lightColor.r = DebugGui::HorizontalScrollbar({}, lightColor.r, 0.1f, 0, 1);
  DebugGui::Label("light green");
  lightColor.g = DebugGui::HorizontalScrollbar({}, lightColor.g, 0.1f, 0, 1);
  DebugGui::Label("light blue");
  lightColor.b = DebugGui::HorizontalScrollbar({}, lightColor.b, 0.1f, 0, 1);
  DebugGui::Label("Shore line intensity:");
  shoreLineIntensity = DebugGui::HorizontalScrollbar({}, shoreLineIntensity, 0.2f, 0, 5);
  DebugGui::Label("alpha:");
  alpha = DebugGui::HorizontalScrollbar({}, alpha, 0.1f, 0, 1);
  MirrorReflection* mirror = mirrorReflection.get();
  if (mirror) {
    mirror->enableMirrorReflection =
        DebugGui::Toggle({}, mirror->enableMirrorReflection, "Mirror reflection");
    // The slider is hidden while reflection is off, but reflectionIntensity keeps its value and
    // Update goes on sending it.
    if (mirror->enableMirrorReflection) {
      DebugGui::Label("Reflection intensity:");
      reflectionIntensity = DebugGui::HorizontalScrollbar({}, reflectionIntensity, 0.1f, 0, 1);
    }
    mirror->alpha = alpha;
  }
}

void FormatFrameTime(char* out, int size, float seconds) {
  if (seconds > 0)
    std::snprintf(out, size_t(size), "%.1f ms (%.0f fps)", double(seconds) * 1000.0, 1.0 / double(seconds));
  else
    std::snprintf(out, size_t(size), "%.1f ms", double(seconds) * 1000.0);
}

void FPSDisplay::Reflect(engine::TypeBuilder<FPSDisplay>& t) { t.Field("deltaTime", &FPSDisplay::deltaTime); }
KM_REFLECT(FPSDisplay)

void FPSDisplay::Update() { deltaTime += (float(Time::deltaTime) - deltaTime) * 0.1f; }

// Looks for the Text again each frame until one is found. The smoothed time closes a tenth of the
// gap per frame: from 0 at a steady 20 ms it reads 2 ms, then 3.8 ms.
void FPSDisplay::LateUpdate() {
  if (!text_) text_ = GetComponent<engine::Text>();
  engine::Text* t = text_.get();
  if (!t) return;
  char buf[48];
  FormatFrameTime(buf, sizeof buf, deltaTime);
  if (t->text != buf) t->text.assign(buf);  // keeps its buffer: no allocation once warm
}

void FPS::Reflect(engine::TypeBuilder<FPS>& t) {
  t.Field("updateInterval", &FPS::updateInterval)
      .Field("accum", &FPS::accum)
      .Field("frames", &FPS::frames)
      .Field("timeleft", &FPS::timeleft);
}
KM_REFLECT(FPS)

void FPS::Start() {
  text_ = GetComponent<engine::Text>();
  if (!text_) {
    KM_LOG("FramesPerSecond needs a GUIText component!");
    SetEnabled(false);
    return;
  }
  KM_LOG("FPS called");
  // Starting from 0 instead would end the first interval after a single frame.
  timeleft = updateInterval;
}

void FPS::Update() {
  const float dt = float(Time::deltaTime);
  // A frame of stopped time (time scale 0) has no rate to add: it would divide 0 by 0.
  if (dt <= 0) return;
  timeleft -= dt;
  // Dividing the time scale by the scaled step gives the unscaled rate: at scale 0.5, a step of
  // 0.01 s counts as 50 fps.
  accum += float(Time::timeScale) / dt;
  ++frames;
  if (timeleft <= 0) {
    char buf[32];
    // This is the mean of the per-frame rates, not frames over elapsed time: steps of 10 ms and 30
    // ms at scale 1 give about 66.67, not 50.
    std::snprintf(buf, sizeof buf, "FPS = %.2f", double(accum / float(frames)));
    if (engine::Text* t = text_.get()) t->text.assign(buf);
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
  }
}

}  // namespace game
