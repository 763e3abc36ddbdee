/*
 * Lets an input field show shaped Arabic while the field goes on editing the raw text. Awake finds
 * or builds the field's text widget, copies it as an overlay, makes the original transparent and
 * subscribes to value changes. Each change then shapes the raw text into the overlay and switches
 * alignment and font, and a pointer press mirrors the caret. Both add-on classes forward to one
 * set of templates, which keep all their state in the add-on passed in.
 */
#include "app/localization/ArabicInputField.h"

#include <vector>

#include "app/localization/ArabicExtensionMethods.h"
#include "app/localization/LocalizationResource.h"
#include "app/localization/RightToLeftShaper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

// Removes the suffix wherever it occurs, so a copy of a copy, "Text(Clone)(Clone)", becomes "Text"
// again.
std::string WithoutCloneSuffix(std::string name) {
  for (std::size_t at = name.find(kCloneSuffix); at != std::string::npos; at = name.find(kCloneSuffix)) {
    name.erase(at, kCloneSuffix.size());
  }
  return name;
}

// Consecutive spaces give empty parts and an empty text gives one empty part. The parts are views
// into the text, which must outlive them.
std::vector<std::string_view> SplitAtSpaces(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(' ', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

// A caret in the last word is simply counted from the other end: in "abcd", caret 1 becomes 4 - 1
// = 3. The length of the whole text includes the spaces, while the running sum does not.
int MirroredCaretPosition(std::string_view rawText, int caret) {
  int c = caret;
  int s = 0;
  for (std::string_view part : SplitAtSpaces(rawText)) {
    if (s >= c) {
      // The words so far reach the caret, so it moves back by its distance to their sum. In "abc
      // de" with caret 2 the sum is 3, so c becomes 2 * 2 - 3 = 1 and the result is 6 - 1 = 5.
      c = 2 * c - s;
      break;
    }
    s += engine::InputField::Length(part);
  }
  return engine::InputField::Length(rawText) - c;
}

// What both add-ons do; they differ only in where the overlay copy goes.
struct ArabicInputFieldLogic {
  // Field must offer the same member names as the two add-ons and befriend this struct, because
  // the templates use private members such as m_TempFont and startAlignment.
  template<class Field>
  static void Awake(Field& self, bool overlayUnderOwnObject) {
    self.m_InputField = self.template GetComponent<engine::InputField>();
    engine::InputField* field = self.m_InputField.TryGet();
    if (field == nullptr) {
      engine::Log::Warning(engine::Format("{0} on '{1}' has no input field to follow", self.TypeName(), self.name()));
      return;
    }
    // A font set on the add-on wins; the language list is consulted only when there is none.
    if (self.arabicFont.empty()) {
      if (std::optional<LanguageData> arabic = LocalizationResource::FindLanguage(SystemLanguage::Arabic)) {
        self.arabicFont = arabic->font;
      }
    }
    if (!field->textComponent) {
      engine::Ref<engine::GameObject> go = engine::GameObject::Create("Text");
      go->transform().SetParent(engine::Ref<engine::Transform>(&field->transform()), false);
      go->transform().SetLocalPosition(engine::Vector3());
      engine::Ref<engine::RectTransform> rect = go->AddComponent<engine::RectTransform>();
      // Anchors at opposite corners with a zero size delta make the new widget fill the field's
      // rectangle.
      rect->SetAnchorMin(engine::Vector2(0.0f, 0.0f));
      rect->SetAnchorMax(engine::Vector2(1.0f, 1.0f));
      rect->SetSizeDelta(engine::Vector2(0.0f, 0.0f));
      rect->SetAnchoredPosition(engine::Vector2(0.0f, 0.0f));
      engine::Ref<engine::Text> created = go->AddComponent<engine::Text>();
      created->richText = false;
      field->textComponent = created;
      self.hiddenText = created;
    }
    // A hidden text wired beforehand is kept, even if it is not the field's own text component.
    if (!self.hiddenText) self.hiddenText = field->textComponent;
    engine::Text& hidden = *self.hiddenText;
    // A widget on the add-on's own object cannot be copied without copying the add-on with it.
    if (!self.overlayText && &hidden.gameObject() == &self.gameObject()) {
      engine::Log::Warning(engine::Format("{0} on '{1}' needs its text widget on a child object", self.TypeName(),
                                          self.name()));
      return;
    }
    if (!self.overlayText) {
      engine::Ref<engine::Transform> parent =
          overlayUnderOwnObject ? engine::Ref<engine::Transform>(&self.transform()) : hidden.transform().parent();
      // The copy must be made before the original is renamed and cleared below, or the overlay
      // would start out transparent too.
      self.overlayText = engine::Instantiate(self.hiddenText, parent);
    }
    self.overlayText->gameObject().SetName(WithoutCloneSuffix(self.overlayText->gameObject().name()));
    hidden.gameObject().SetName("HIDDEN TEXT");
    hidden.transform().SetAsFirstSibling();
    hidden.color = engine::Color::clear();
    // Kept so that text without Arabic can return to the alignment the widget had before any
    // switch.
    self.startAlignment = hidden.alignment;
    field->onValueChanged.Subscribe(&self, &Field::OnValueChanged);
  }

  template<class Field>
  static void OnDestroy(Field& self) {
    if (engine::InputField* field = self.m_InputField.TryGet()) {
      field->onValueChanged.Unsubscribe(&self, &Field::OnValueChanged);
    }
  }

  template<class Field>
  static void OnValueChanged(Field& self, const std::string& text) {
    engine::Text* hidden = self.hiddenText.TryGet();
    engine::Text* overlay = self.overlayText.TryGet();
    // Either widget can be absent, for instance after Awake gave up early; there is then nothing
    // to draw on.
    if (hidden == nullptr || overlay == nullptr) return;
    const bool arabic = ArabicExtensionMethods::HasArabicCharacters(text);
    const engine::TextAlignment alignment = arabic ? self.arabicAlignment : *self.startAlignment;
    hidden->alignment = alignment;
    overlay->alignment = alignment;
    std::optional<std::string>& tempFont = self.m_TempFont;
    if (!arabic) {
      // The saved font stays stored after it is restored. With no value, the overlay has never
      // been switched and needs no restoring.
      if (tempFont.has_value() && overlay->font != *tempFont) overlay->font = *tempFont;
      overlay->text = text;
      return;
    }
    // Shaping starts from the raw text on every change, not from the overlay, whose content is
    // already shaped.
    overlay->text = RightToLeftShaper::Shape(text, self.showTashkeel, self.useHinduNumbers);
    // Without an Arabic font (none set and no Arabic language) the overlay keeps its font.
    if (!self.arabicFont.empty() && overlay->font != self.arabicFont) {
      // Saved only at a real switch. Saving on every Arabic change would overwrite it with the
      // Arabic font, and the earlier font could not be restored.
      tempFont = overlay->font;
      overlay->font = self.arabicFont;
    }
  }

  template<class Field>
  static void OnPointerDown(Field& self) {
    engine::InputField* field = self.m_InputField.TryGet();
    engine::Text* hidden = self.hiddenText.TryGet();
    if (field == nullptr || hidden == nullptr) return;
    const std::string& raw = hidden->text;
    // Tests the hidden widget's raw text; without Arabic the caret stays where the field put it.
    if (!ArabicExtensionMethods::HasArabicCharacters(raw)) return;
    field->SetCaretPosition(MirroredCaretPosition(raw, field->caretPosition()));
  }
};

// True puts the overlay under the add-on's own object; the other class passes false to place it
// beside the hidden text.
void ArabicInputField::Awake() { ArabicInputFieldLogic::Awake(*this, true); }
void ArabicInputField::OnDestroy() { ArabicInputFieldLogic::OnDestroy(*this); }
void ArabicInputField::OnValueChanged(std::string text) { ArabicInputFieldLogic::OnValueChanged(*this, text); }
void ArabicInputField::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  ArabicInputFieldLogic::OnPointerDown(*this);
}

void ArabicTextInputField::Awake() { ArabicInputFieldLogic::Awake(*this, false); }
void ArabicTextInputField::OnDestroy() { ArabicInputFieldLogic::OnDestroy(*this); }
void ArabicTextInputField::OnValueChanged(std::string text) { ArabicInputFieldLogic::OnValueChanged(*this, text); }
void ArabicTextInputField::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  ArabicInputFieldLogic::OnPointerDown(*this);
}
