#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

enum class JoystickMoveType : std::int32_t { XY = 0, X = 1, Y = 2 };

// A virtual stick: the background jumps under the thumb, the knob follows the finger within `radius`, and the
// direction is the knob's offset over the radius. The stick follows one finger at a time, the last to press it.
class UI_Joystick : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IDragHandler,
                    public engine::IPointerUpHandler {
  ENGINE_TYPE(UI_Joystick, "Tarnvale.Gameplay.UI_Joystick", engine::Behaviour)

 public:
  UI_Joystick();
  UI_Joystick(const UI_Joystick&) = default;

  engine::Event<bool> OnSelectionStateChanged;
  engine::Event<engine::Vector2> OnJoystickDrag;

  engine::Ref<engine::RectTransform> background;
  engine::Ref<engine::RectTransform> knob;
  engine::Ref<engine::CanvasGroup> group;
  engine::NonSerialized<engine::Vector2> startPos;
  engine::AnimationCurve MagnitudeMultiplier;
  JoystickMoveType moveType = JoystickMoveType::XY;
  bool allowBackgroundMove = true;
  bool resetOnRelease = false;
  float radius = 100.0f;
  engine::NonSerialized<std::int32_t> touchID{0};
  engine::NonSerialized<engine::Vector2> m_Direction;

  engine::Vector2 Direction() const;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  void Awake() override;
  void OnDisable() override;

 private:
  void DragStep(const engine::PointerEventData& eventData);
  void MoveBackgroundHome();
  void FadeGroup(float alpha);
};
