#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Image;
class ScrollRect;
class Text;
}  // namespace engine
namespace Tarnvale::Utils {
class ToggleArray;
}

// Clicks the button beside it after a countdown of real seconds, with an optional label and fill.
class AutoClickButtonAfterSeconds : public engine::Behaviour {
  ENGINE_TYPE(AutoClickButtonAfterSeconds, "AutoClickButtonAfterSeconds", engine::Behaviour)

 public:
  AutoClickButtonAfterSeconds() = default;
  AutoClickButtonAfterSeconds(const AutoClickButtonAfterSeconds&) = default;

  float Seconds = 5.0f;
  std::string Format = "s's'";
  engine::Ref<engine::Image> Fill;
  engine::Ref<engine::Text> TextLabel;
  bool InverseFill = true;
  bool InverseTimer = true;
  float m_SimulateValue = 0.0f;
  engine::NonSerialized<float> m_StartTime{0.0f};
  engine::NonSerialized<bool> m_Active{false};

  void ApplyValue(float timePassed);
  void CheckComplete(float timePassed);
  // The editor's preview of the look at m_SimulateValue.
  void OnValidate() { ApplyValue(m_SimulateValue * Seconds); }

  void OnEnable() override;
  void Update() override;
};

// Hands the drag gestures of a control inside a scroll view on to the scroll view.
class PassScrollDataToParentScrollComponent : public engine::Behaviour,
                                              public engine::IInitializePotentialDragHandler,
                                              public engine::IBeginDragHandler,
                                              public engine::IDragHandler,
                                              public engine::IEndDragHandler {
  ENGINE_TYPE(PassScrollDataToParentScrollComponent, "PassScrollDataToParentScrollComponent", engine::Behaviour)

 public:
  PassScrollDataToParentScrollComponent() = default;
  PassScrollDataToParentScrollComponent(const PassScrollDataToParentScrollComponent&) = default;

  engine::NonSerialized<engine::Ref<engine::ScrollRect>> m_ScrollRect;

  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 private:
  engine::ScrollRect* Scroll();
};

// Scrolls its scroll view to an element of the content.
class ScrollAnimator : public engine::Behaviour {
  ENGINE_TYPE(ScrollAnimator, "ScrollAnimator", engine::Behaviour)

 public:
  ScrollAnimator() = default;
  ScrollAnimator(const ScrollAnimator&) = default;

  engine::Event<> OnAnimationStart;
  engine::Event<> OnAnimationEnd;
  engine::Ease Ease = engine::Ease::OutSine;
  float Duration = 0.5f;
  engine::NonSerialized<engine::Ref<engine::ScrollRect>> m_ScrollRect;

  void AnimateTo(const engine::Ref<engine::RectTransform>& target);
};

// Turns on the toggle whose point is vertically nearest a centre mark.
class ToggleArrayBasedOnClosestPosition : public engine::Behaviour {
  ENGINE_TYPE(ToggleArrayBasedOnClosestPosition, "ToggleArrayBasedOnClosestPosition", engine::Behaviour)

 public:
  ToggleArrayBasedOnClosestPosition() = default;
  ToggleArrayBasedOnClosestPosition(const ToggleArrayBasedOnClosestPosition&) = default;

  engine::NonSerialized<engine::Ref<Tarnvale::Utils::ToggleArray>> m_ToggleArray;
  engine::Ref<engine::Transform> CenterTarget;
  std::vector<engine::Ref<engine::Transform>> Points;
  engine::NonSerialized<int> m_LastActiveIndex{0};

  void Update() override;
  // The editor keeps one point per toggle button.
  void OnValidate();
};

// Opens a configured web address.
class OpenURL : public engine::Behaviour {
  ENGINE_TYPE(OpenURL, "OpenURL", engine::Behaviour)

 public:
  OpenURL() = default;
  OpenURL(const OpenURL&) = default;

  std::string URL;
  void BUTTON_OpenUrl();
};

// A placeholder component.
class UIController : public engine::Behaviour {
  ENGINE_TYPE(UIController, "UIController", engine::Behaviour)

 public:
  UIController() = default;
  UIController(const UIController&) = default;
};
