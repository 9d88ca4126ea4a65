#pragma once
// A pressable control. onPress runs when a pointer goes down on it, onRelease when that
// pointer comes up (wherever it is), onClick when it comes up over the button again. With
// several fingers on it, onPress runs for the first and onRelease for the last. While
// pressed, the button's graphic is tinted with pressedColor; when not interactable it is tinted
// with disabledColor and ignores the pointer (it still covers what lies below it).
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/binding.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace engine {

class Button : public Component, public PointerHandler {
  KM_COMPONENT(Button, Component)
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};  // tints multiplied into the target graphic's colour
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Graphic> targetGraphic;  // tinted graphic; the first Graphic on this object when empty
  std::vector<UiBinding> onClick, onPress, onRelease;

  bool isPressed() const { return pressCount_ > 0; }
  void SetInteractable(bool on);
  bool IsInteractable() { return interactable; }  // for the console

  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerDown(const PointerData& e) override;
  void OnPointerUp(const PointerData& e) override;
  void OnPointerClick(const PointerData& e) override;

 private:
  void ApplyTint();
  Graphic* graphic() const;
  int pressCount_ = 0;  // pointers holding the button (several fingers may)
  bool wasInteractable_ = true;
};

}  // namespace engine
