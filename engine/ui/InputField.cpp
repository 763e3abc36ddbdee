/*
 * Keeps a field's text, caret and focus consistent while it is edited. Changes to the text go
 * through Set, which truncates, compares, mirrors and then notifies. Focus and selection drive
 * each other through EventSystem, so both activation and deactivation change focused_ first and
 * let the nested call return early.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a code point.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of code point `index` (the end when past it).
std::size_t ByteOffset(std::string_view text, int index) {
  // For "aéb", four bytes long, index 2 steps over one byte and then two, giving 3. An index of
  // zero or less gives 0.
  std::size_t i = 0;
  for (int n = 0; i < text.size() && n < index; ++n) {
    ++i;
    while (i < text.size() && IsContinuation(text[i])) ++i;
  }
  return i;
}

std::string Truncate(std::string value, int limit) {
  if (limit > 0) value.resize(ByteOffset(value, limit));
  return value;
}

}  // namespace

int InputField::Length(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (!IsContinuation(c)) ++n;
  }
  return n;
}

void InputField::Mirror() {
  if (Text* t = textComponent.TryGet()) t->text = text_;
  if (Graphic* p = placeholder.TryGet()) p->SetEnabled(text_.empty());
}

void InputField::Set(std::string value, bool notify) {
  value = Truncate(std::move(value), characterLimit);
  // Compared after truncation, so text that differs only beyond the limit raises no event.
  if (value == text_) return;
  text_ = std::move(value);
  // The caret and the mirrored text are settled before listeners run.
  caret_ = std::min(*caret_, Length(text_));
  Mirror();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) { Set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::SetCaretPosition(int position) { caret_ = std::clamp(position, 0, Length(text_)); }

void InputField::ActivateInputField() {
  if (*focused_ || !AcceptsPointer()) return;
  focused_ = true;
  caret_ = Length(text_);
  if (openTouchKeyboard && OwnerContext().Platform().isMobilePlatform) keyboard_ = TouchKeyboardStatus::Visible;
  EventSystem::current().SetSelectedGameObject(Ref<GameObject>(&gameObject()));
}

void InputField::DeactivateInputField() {
  if (!*focused_) return;
  focused_ = false;
  keyboard_ = std::nullopt;
  // A field that stops editing on its own gives up the selection, so the next press selects it again.
  EventSystem& events = EventSystem::current();
  // This calls OnDeselect, which re-enters this method. With focused_ already false it returns at
  // once, so onEndEdit fires once.
  if (events.currentSelectedGameObject() == Ref<GameObject>(&gameObject())) events.SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::TypeText(std::string_view typed) {
  if (!*focused_ || typed.empty()) return;
  std::string insert(typed);
  if (characterLimit > 0) {
    const int room = characterLimit - Length(text_);
    if (room <= 0) return;
    // With a limit of 5 and 3 code points present, only the first 2 typed are kept.
    insert.resize(ByteOffset(insert, room));
  }
  const int caret = *caret_;
  const std::size_t at = ByteOffset(text_, caret);
  Set(text_.substr(0, at) + insert + text_.substr(at), true);
  // Set does not advance the caret. The min covers a listener that shortened the text meanwhile.
  caret_ = std::min(caret + Length(insert), Length(text_));
}

void InputField::SetTouchKeyboardStatus(TouchKeyboardStatus status) {
  if (keyboard_->has_value()) keyboard_ = status;
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Awake() { Mirror(); }

void InputField::OnDisable() { DeactivateInputField(); }

// Polls the reported status, so editing ends here and not inside SetTouchKeyboardStatus.
void InputField::LateUpdate() {
  if (*focused_ && keyboard_->has_value() && **keyboard_ != TouchKeyboardStatus::Visible) DeactivateInputField();
}

}  // namespace engine
