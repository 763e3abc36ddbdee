#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

enum class TouchKeyboardStatus { Visible, Done, Canceled, LostFocus };

// A one-line text entry. The text is mirrored into `textComponent`; `placeholder` shows while it is empty. Lengths,
// the character limit (0: none) and the caret count code points. onValueChanged fires only on a real change;
// SetTextWithoutNotify never fires it. Selecting the field (a press on it) focuses it and, on a mobile platform with
// openTouchKeyboard set, opens an on-screen keyboard whose status the platform (or a test) reports through
// SetTouchKeyboardStatus; once it is no longer Visible the field ends editing after LateUpdate. Ending the edit
// (deselection, DeactivateInputField, the keyboard closing) fires onEndEdit with the text.
class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
  ENGINE_TYPE(InputField, "Engine.InputField", Selectable)

 public:
  InputField() = default;
  InputField(const InputField& other) = default;

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  bool openTouchKeyboard = true;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  int caretPosition() const { return *caret_; }
  // Clamped to 0..length.
  void SetCaretPosition(int position);

  bool isFocused() const { return *focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // Typed text, inserted at the caret while focused, cut at the character limit.
  void TypeText(std::string_view typed);

  bool touchKeyboardOpen() const { return keyboard_->has_value(); }
  // Empty while no on-screen keyboard is open.
  std::optional<TouchKeyboardStatus> touchKeyboardStatus() const { return *keyboard_; }
  void SetTouchKeyboardStatus(TouchKeyboardStatus status);

  // Code points of a UTF-8 text.
  static int Length(std::string_view text);

  void OnSelect() override;
  void OnDeselect() override;
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Set(std::string value, bool notify);
  void Mirror();

  std::string text_;
  NonSerialized<int> caret_{0};
  NonSerialized<bool> focused_{false};
  NonSerialized<std::optional<TouchKeyboardStatus>> keyboard_;
};

}  // namespace engine
