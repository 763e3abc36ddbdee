#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

struct ArabicInputFieldLogic;

// Add-on for an input field with a plain text widget: the field's own widget keeps the raw typed text, invisible,
// and a copy of it over it shows the shaped text. Fonts are the widgets' font asset ids.
class ArabicInputField : public engine::Behaviour, public engine::IPointerDownHandler {
  ENGINE_TYPE(ArabicInputField, "ArabicInputField", engine::Behaviour)

 public:
  ArabicInputField() = default;
  ArabicInputField(const ArabicInputField&) = default;

  engine::Ref<engine::InputField> m_InputField;
  engine::Ref<engine::Text> hiddenText;
  engine::Ref<engine::Text> overlayText;
  // Used while the text has Arabic characters; empty: the first Arabic language's font.
  std::string arabicFont;
  bool showTashkeel = false;
  bool useHinduNumbers = false;
  engine::TextAlignment arabicAlignment = engine::TextAlignment::MiddleRight;

 private:
  engine::NonSerialized<engine::TextAlignment> startAlignment{engine::TextAlignment::UpperLeft};
  engine::NonSerialized<std::string> originalText;
  // The overlay's font before the switch to the Arabic font; none until then.
  engine::NonSerialized<std::optional<std::string>> m_TempFont;

 public:
  void Awake() override;
  void OnDestroy() override;
  void OnValueChanged(std::string text);
  // Mirrors the caret for right-to-left text.
  void OnPointerDown(engine::PointerEventData& eventData) override;

  engine::TextAlignment StartAlignment() const { return startAlignment; }
  const std::optional<std::string>& TempFont() const { return m_TempFont; }

 private:
  friend struct ArabicInputFieldLogic;
};

// The same add-on for an input field with a rich text widget; its overlay goes under the hidden text's parent.
class ArabicTextInputField : public engine::Behaviour, public engine::IPointerDownHandler {
  ENGINE_TYPE(ArabicTextInputField, "ArabicTextInputField", engine::Behaviour)

 public:
  ArabicTextInputField() = default;
  ArabicTextInputField(const ArabicTextInputField&) = default;

  engine::Ref<engine::InputField> m_InputField;
  engine::Ref<engine::Text> hiddenText;
  engine::Ref<engine::Text> overlayText;
  std::string arabicFont;

 private:
  engine::NonSerialized<std::optional<std::string>> m_TempFont;

 public:
  bool showTashkeel = false;
  bool useHinduNumbers = false;
  engine::TextAlignment arabicAlignment = engine::TextAlignment::MidlineRight;

 private:
  engine::NonSerialized<engine::TextAlignment> startAlignment{engine::TextAlignment::UpperLeft};
  engine::NonSerialized<std::string> originalText;

 public:
  void Awake() override;
  void OnDestroy() override;
  void OnValueChanged(std::string text);
  void OnPointerDown(engine::PointerEventData& eventData) override;

  engine::TextAlignment StartAlignment() const { return startAlignment; }
  const std::optional<std::string>& TempFont() const { return m_TempFont; }

 private:
  friend struct ArabicInputFieldLogic;
};

// The caret position after mirroring, for a raw text and a caret counted in code points. Spaces are not counted
// while walking the words, so the result is approximate for texts with several words.
int MirroredCaretPosition(std::string_view rawText, int caret);
