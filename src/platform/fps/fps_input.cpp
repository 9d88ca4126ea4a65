/*
 * Gives the eleven separate weapon selection fields an indexed face, while the reflection table
 * exposes them and the other controls by name. The Flags overloads build a table of pointers to
 * the fields, and the public selection methods work through that table. A mapping normally calls
 * ClearSelectFlags and then SetSelectFlag, and a reader asks SelectedWeapon for the result. The
 * bools themselves are the only state, so writing a field directly and setting it by index come to
 * the same thing.
 */
#include "platform/fps/fps_input.h"

namespace engine {

// The strings are separate from the member names: renaming a member leaves its reflected name as
// it was until the string is changed too.
void FpsInput::Reflect(TypeBuilder<FpsInput>& t) {
  t.Field("fireHold", &FpsInput::fireHold)
      .Field("meleePress", &FpsInput::meleePress)
      .Field("reloadPress", &FpsInput::reloadPress)
      .Field("jumpHold", &FpsInput::jumpHold)
      .Field("jumpPress", &FpsInput::jumpPress)
      .Field("crouchHold", &FpsInput::crouchHold)
      .Field("proneHold", &FpsInput::proneHold)
      .Field("sprintHold", &FpsInput::sprintHold)
      .Field("zoomHold", &FpsInput::zoomHold)
      .Field("grenadeHold", &FpsInput::grenadeHold)
      .Field("selectWeap0Press", &FpsInput::selectWeap0Press)
      .Field("selectWeap1Press", &FpsInput::selectWeap1Press)
      .Field("selectWeap2Press", &FpsInput::selectWeap2Press)
      .Field("selectWeap3Press", &FpsInput::selectWeap3Press)
      .Field("selectWeap4Press", &FpsInput::selectWeap4Press)
      .Field("selectWeap5Press", &FpsInput::selectWeap5Press)
      .Field("selectWeap6Press", &FpsInput::selectWeap6Press)
      .Field("selectWeap7Press", &FpsInput::selectWeap7Press)
      .Field("selectWeap8Press", &FpsInput::selectWeap8Press)
      .Field("selectWeap9Press", &FpsInput::selectWeap9Press)
      .Field("selectWeap10Press", &FpsInput::selectWeap10Press)
      .Field("moveX", &FpsInput::moveX)
      .Field("moveY", &FpsInput::moveY)
      .Field("firePress", &FpsInput::firePress)
      .Field("fireModePress", &FpsInput::fireModePress)
      .Field("zoomPress", &FpsInput::zoomPress)
      .Field("leanLeftHold", &FpsInput::leanLeftHold)
      .Field("leanRightHold", &FpsInput::leanRightHold)
      .Field("useHold", &FpsInput::useHold)
      .Field("toggleCameraHold", &FpsInput::toggleCameraHold)
      .Field("toggleCameraDown", &FpsInput::toggleCameraDown)
      .Field("deadzonePress", &FpsInput::deadzonePress)
      .Field("flashlightPress", &FpsInput::flashlightPress)
      .Field("holsterPress", &FpsInput::holsterPress)
      .Field("dropPress", &FpsInput::dropPress)
      .Field("bulletTimePress", &FpsInput::bulletTimePress)
      .Field("menuPress", &FpsInput::menuPress)
      .Field("pausePress", &FpsInput::pausePress)
      .Field("selectNextPress", &FpsInput::selectNextPress)
      .Field("selectPrevPress", &FpsInput::selectPrevPress)
      .Field("selectGrenPress", &FpsInput::selectGrenPress)
      .Field("mouseWheel", &FpsInput::mouseWheel)
      .Field("lookX", &FpsInput::lookX)
      .Field("lookY", &FpsInput::lookY)
      .Field("xboxDpadLeftPress", &FpsInput::xboxDpadLeftPress)
      .Field("xboxDpadRightPress", &FpsInput::xboxDpadRightPress)
      .Field("xboxDpadUpPress", &FpsInput::xboxDpadUpPress)
      .Field("xboxDpadDownPress", &FpsInput::xboxDpadDownPress);
}
KM_REFLECT(FpsInput)

std::array<bool*, FpsInput::kSelectFlags> FpsInput::Flags() {
  // Position in the list is the weapon number, so the order matters. Keep the length equal to
  // kSelectFlags: a shorter list still compiles but leaves null pointers at the end, which the
  // methods below would dereference.
  return {&selectWeap0Press, &selectWeap1Press, &selectWeap2Press, &selectWeap3Press,
          &selectWeap4Press, &selectWeap5Press, &selectWeap6Press, &selectWeap7Press,
          &selectWeap8Press, &selectWeap9Press, &selectWeap10Press};
}

std::array<const bool*, FpsInput::kSelectFlags> FpsInput::Flags() const {
  return {&selectWeap0Press, &selectWeap1Press, &selectWeap2Press, &selectWeap3Press,
          &selectWeap4Press, &selectWeap5Press, &selectWeap6Press, &selectWeap7Press,
          &selectWeap8Press, &selectWeap9Press, &selectWeap10Press};
}

// The range test comes first and short-circuits, so a negative number never reaches the cast to
// size_t, where it would become a huge index.
bool FpsInput::SelectFlag(int n) const { return n >= 0 && n < kSelectFlags && *Flags()[size_t(n)]; }

// Leaves the other flags alone; clear them first when switching weapons. An out-of-range number is
// ignored.
void FpsInput::SetSelectFlag(int n, bool value) {
  if (n >= 0 && n < kSelectFlags) *Flags()[size_t(n)] = value;
}

int FpsInput::SelectedWeapon() const {
  auto f = Flags();
  // Ascending order settles ties: with flags 2 and 5 both set, the answer is 2.
  for (int i = 0; i < kSelectFlags; ++i)
    if (*f[size_t(i)]) return i;
  return -1;
}

void FpsInput::ClearSelectFlags() {
  // The array is a temporary, but its pointers lead to the real fields. The next, previous and
  // grenade selection presses are not in it and stay as they are.
  for (bool* f : Flags()) *f = false;
}

}  // namespace engine
