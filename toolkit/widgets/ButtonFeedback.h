#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace Tarnvale::Utils {

// Press, release and click animation of a button's scale, and a bounce when the button is enabled. Each step first
// completes the transform's running tweens (without their callbacks), so it starts from a settled scale.
class ButtonFeedback : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerClickHandler {
  ENGINE_TYPE(ButtonFeedback, "Tarnvale.Utils.ButtonFeedback", engine::Behaviour)

 public:
  ButtonFeedback() = default;
  ButtonFeedback(const ButtonFeedback&) = default;

  float startBounce = 0.25f;
  float clickBounce = 0.05f;
  float bounceDuration = 0.25f;
  float highlightScale = 0.9f;
  float scaleDuration = 0.1f;
  bool useStartBounceAnimation = false;
  // The rest scale.
  engine::Vector3 localScale = engine::Vector3::one();
  bool clicked = false;

  // Takes the object's current local scale as the rest scale.
  void UpdateLocalScale();

  void Awake() override;
  void OnEnable() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  void SettleTweens();
  void Punch(float strength);
  void ScaleTo(const engine::Vector3& scale);
};

}  // namespace Tarnvale::Utils
