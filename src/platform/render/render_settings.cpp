/*
 * Connects the global render settings to the reflection system, so that they can be read and
 * written by name and put back to their defaults. The FieldTraits functions turn enums into names
 * and back through the shared ReadNamed. Two constants at namespace scope do the registering as a
 * side effect of their initialisation, so nothing has to call this code by hand.
 */
#include "platform/render/render_settings.h"

#include "platform/core/globals.h"

#include "platform/render/material.h"

namespace engine {

namespace {
// These tables are indexed by the enum's number, so their order must follow the enum's. Fog modes
// are read from 1 to 3, which is why that table has a filler in front.
const char* const kPrecipitationNames[] = {"none", "rain", "snow"};
const char* const kFogNames[] = {"", "Linear", "Exponential", "ExponentialSquared"};
const char* const kToneNames[] = {"None", "Filmic"};

template <class E>
bool ReadNamed(E& out, const Json& j, const char* const* names, int lo, int hi, const char* what,
               std::string& e) {
  // Accepts the enum's number or its exact name, case included: for fog, 2 and "Exponential" give
  // the same mode, while 0, 4 and "linear" are errors. On failure the setting keeps its old value
  // and the message lists the choices.
  if (j.is_number_integer() && j.get<int>() >= lo && j.get<int>() <= hi) {
    out = E(j.get<int>());
    return true;
  }
  if (j.is_string())
    for (int i = lo; i <= hi; ++i)
      if (j.get<std::string>() == names[i]) {
        out = E(i);
        return true;
      }
  e = std::string("expected ") + what;
  return false;
}
}  // namespace

// Written as a name, which FromJson reads back. The value indexes the table directly, so it must
// be one of the enum's own.
Json FieldTraits<Precipitation>::ToJson(const Precipitation& p) { return kPrecipitationNames[int(p)]; }
bool FieldTraits<Precipitation>::FromJson(Precipitation& p, const Json& j, FieldContext&, std::string& e) {
  return ReadNamed(p, j, kPrecipitationNames, 0, 2, "\"none\", \"rain\" or \"snow\"", e);
}
Json FieldTraits<FogMode>::ToJson(const FogMode& m) { return kFogNames[int(m)]; }
bool FieldTraits<FogMode>::FromJson(FogMode& m, const Json& j, FieldContext&, std::string& e) {
  return ReadNamed(m, j, kFogNames, 1, 3, "\"Linear\", \"Exponential\" or \"ExponentialSquared\"", e);
}

Json FieldTraits<ToneMapping>::ToJson(const ToneMapping& m) { return kToneNames[int(m)]; }
bool FieldTraits<ToneMapping>::FromJson(ToneMapping& m, const Json& j, FieldContext&, std::string& e) {
  return ReadNamed(m, j, kToneNames, 0, 1, "\"None\" or \"Filmic\"", e);
}

namespace {
// The comma expression does the registration and then yields true, which gives the constant
// something to hold; the value itself is not needed.
[[maybe_unused]] const bool kGlobalReset = (RegisterGlobalReset(&RenderSettings::Reset), true);
}  // namespace

// Sets the fields one by one, so a setting added later needs a line here too or its last value
// survives a reset. Fog is off by default, but its mode, colour and distances are still put back,
// so turning it on afterwards starts from known values.
void RenderSettings::Reset() {
  skybox = "Day";
  precipitation = Precipitation::None;
  ambientLight = Color(0.894f, 0.831f, 0.718f, 1.f);
  fog = false;
  fogMode = FogMode::ExponentialSquared;
  fogColor = Color(0.62f, 0.70f, 0.78f, 1.f);
  fogDensity = 0.01f;
  fogStartDistance = 20.f;
  fogEndDistance = 300.f;
  exposure = 1.f;
  toneMapping = ToneMapping::None;
}

namespace {
// These two work on the same static that is also bound as a field below, so a change through
// either way shows in the other.
int GetGlobalLOD() { return Shader::globalMaximumLOD; }
void SetGlobalLOD(int lod) { Shader::globalMaximumLOD = lod; }

// The lambda is called on the spot, so the bindings are made once during static initialisation.
// The strings are the names reflection knows the members by; renaming a C++ member leaves them as
// they are, while changing a string breaks data that uses it.
[[maybe_unused]] const bool kRegistered = [] {
  StaticTypeBuilder("RenderSettings")
      .Field("skybox", &RenderSettings::skybox)
      .Field("precipitation", &RenderSettings::precipitation)
      .Field("ambientLight", &RenderSettings::ambientLight)
      .Field("fog", &RenderSettings::fog)
      .Field("fogMode", &RenderSettings::fogMode)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogDensity", &RenderSettings::fogDensity)
      .Field("fogStartDistance", &RenderSettings::fogStartDistance)
      .Field("fogEndDistance", &RenderSettings::fogEndDistance)
      .Field("exposure", &RenderSettings::exposure)
      .Field("toneMapping", &RenderSettings::toneMapping)
      .Method("Reset", &RenderSettings::Reset);
  StaticTypeBuilder("GL").Field("invertCulling", &GL::invertCulling);
  StaticTypeBuilder("Shader")
      .Field("globalMaximumLOD", &Shader::globalMaximumLOD)
      .Method("GetGlobalMaximumLOD", &GetGlobalLOD)
      .Method("SetGlobalMaximumLOD", &SetGlobalLOD);
  // The pass times sit in a nested struct but are bound flat, so a reader asks for "shadowMs"
  // directly on RenderStats.
  StaticTypeBuilder("RenderStats")
      .Field("drawCalls", &RenderStats::drawCalls)
      .Field("triangles", &RenderStats::triangles)
      .Field("cameras", &RenderStats::cameras)
      .Field("staticBatches", &RenderStats::staticBatches)
      .Field("sceneScale", &RenderStats::sceneScale)
      .Field("timePasses", &RenderStats::timePasses)
      .Field("adaptScaleOffscreen", &RenderStats::adaptScaleOffscreen)
      .Field("sharpenUpscale", &RenderStats::sharpenUpscale)
      .Field("shadowMs", &RenderStats::passTimes.shadowMs)
      .Field("skyMs", &RenderStats::passTimes.skyMs)
      .Field("opaqueMs", &RenderStats::passTimes.opaqueMs)
      .Field("transparentMs", &RenderStats::passTimes.transparentMs)
      .Field("particlesMs", &RenderStats::passTimes.particlesMs)
      .Field("interfaceMs", &RenderStats::passTimes.interfaceMs)
      .Field("presentMs", &RenderStats::passTimes.presentMs);
  return true;
}();
}  // namespace

}  // namespace engine
