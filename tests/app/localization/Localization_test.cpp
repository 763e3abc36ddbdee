/*
 * Checks how the chosen language is stored, repaired, announced and shown, using a registered
 * resource with English, French and Arabic. SetLanguage writes an index to the save record and
 * raises OnLanguageChanged; text components listen and replace their text, line spacing and font
 * at once. The same index picks entries from the string and font lists, so list order must match
 * the order of the languages. The input field tests follow typed text from the field into a hidden
 * widget and a shaped overlay copy. Components set themselves up when a frame runs or their object
 * is activated, so tests configure them before that.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/localization/ArabicInputField.h"
#include "app/localization/LocalizationDeviceLanguage.h"
#include "app/localization/LocalizationResource.h"
#include "app/localization/LocalizationUtf8.h"
#include "app/localization/StringLocalized.h"
#include "app/localization/TextLocalized.h"
#include "app/save/SaveDataManager.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/Color.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/ContextFixture.h"

namespace localization_test {

using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::TextAlignment;
using LocalizationUtf8::Decode;
using LocalizationUtf8::Encode;

// These are positions in the registered language list and, equally, in the lists of texts and
// fonts. Reordering RegisterLanguages means changing them too.
constexpr int kEnglish = 0;
constexpr int kFrench = 1;
constexpr int kArabic = 2;
// A short Arabic word ("play") and its shaped form.
const std::string kArabicPlay = Encode(U"\u0627\u0644\u0639\u0628");
// The shaped form is in visual order, so the word's last letter comes first.
const std::string kArabicPlayShaped = Encode(U"\uFE90\uFECC\uFEDF\uFE8D");

// The index is left alone here, because the asset is expected to number its languages itself.
LanguageData Language(SystemLanguage systemLanguage, const char* name, float lineSpacing, const char* font) {
  LanguageData l;
  l.systemLanguage = systemLanguage;
  l.name = name;
  l.lineSpacing = lineSpacing;
  l.font = font;
  return l;
}

// Three languages, the third Arabic.
void RegisterLanguages() {
  // The registration belongs to the current context. A test that opens another CurrentContext has
  // to call this again, or Instance() gives null there.
  engine::Resources::Register<LocalizationResource>("Localization Resource", [](LocalizationResource& r) {
    r.Languages = {Language(SystemLanguage::English, "English", 1.0f, "Latin"),
                   Language(SystemLanguage::French, "Francais", 1.1f, "Latin"),
                   Language(SystemLanguage::Arabic, "Arabic", 1.5f, "Naskh")};
  });
}

class LocalizationTest : public test_support::ContextFixture {
 protected:
  void SetUp() override {
    RegisterLanguages();
    // Keeps the index of each announced language, so tests can check both the order of changes and
    // that a refused change stays silent.
    LocalizationResource::OnLanguageChanged->Subscribe([this](LanguageData l) { raised.push_back(l.index); });
  }

  std::vector<int> raised;
};

TEST_F(LocalizationTest, AssetIsFoundByNameAndItsLanguagesAreNumbered) {
  Ref<LocalizationResource> asset = LocalizationResource::Instance();
  ASSERT_TRUE(static_cast<bool>(asset));
  EXPECT_EQ(asset, LocalizationResource::Instance());
  // Language() set no index, so 0, 1 and 2 come from the asset's own numbering.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(asset->Languages[i].index, i);
  EXPECT_EQ(LocalizationResource::GetCurrentLanguage().name, "English");
}

TEST_F(LocalizationTest, MissingAssetIsNotCachedAndLeavesADefaultLanguage) {
  // The new context has no registered resource, which hides the one that SetUp registered.
  test_support::CurrentContext bare;
  EXPECT_TRUE(LocalizationResource::Instance().IsNull());
  EXPECT_EQ(LocalizationResource::GetCurrentLanguage(), LanguageData());
  LocalizationResource::NextLanguage();  // no languages: nothing to wrap over
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), 0);
  RegisterLanguages();
  // The lookups above returned null. Had that result been cached, the asset registered since would
  // not be found.
  EXPECT_TRUE(static_cast<bool>(LocalizationResource::Instance()));
}

TEST_F(LocalizationTest, SetLanguageStoresTheIndexInTheSaveRecordAndAnnouncesIt) {
  LocalizationResource::SetLanguage(kArabic);
  EXPECT_EQ(SaveDataManager::SaveData().CurrentLanguageIndex, kArabic);
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kArabic);
  EXPECT_EQ(raised, std::vector<int>{kArabic});

  engine::testing::LogCapture logs;
  // 3 is the first index past the end and -1 the last before the start. Both are refused with an
  // error, and neither the stored index nor the event count changes.
  for (int bad : {3, -1}) {
    LocalizationResource::SetLanguage(bad);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Language cannot have an index of " + std::to_string(bad)));
  }
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kArabic);
  EXPECT_EQ(raised.size(), 1u);
}

TEST_F(LocalizationTest, NextAndPrevWrapAround) {
  // Starting at 0, stepping back wraps to 2, stepping forward wraps from 2 to 0, and one more step
  // gives 1. Each step is announced once.
  LocalizationResource::PrevLanguage();
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kArabic);
  LocalizationResource::NextLanguage();
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kEnglish);
  LocalizationResource::NextLanguage();
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kFrench);
  EXPECT_EQ(raised, (std::vector<int>{kArabic, kEnglish, kFrench}));
}

TEST_F(LocalizationTest, StaleSavedIndexFallsBackToTheDefaultLanguage) {
  // Writing to the record directly goes round the range check in SetLanguage, as an old save with
  // more languages would.
  SaveDataManager::SaveData().CurrentLanguageIndex = 7;
  EXPECT_EQ(LocalizationResource::GetCurrentLanguage().index, LocalizationResource::DefaultLanguageIndex);
  StringLocalized s{{"Play", "Jouer"}};
  EXPECT_EQ(s.GetText(), "Play");
}

// Next and previous then start from the default language instead of overflowing from the saved value.
TEST_F(LocalizationTest, OutOfRangeSavedIndexIsResetWhenRead) {
  // 3 sits just past the end, while INT_MAX and INT_MIN would overflow if Next or Prev did
  // arithmetic on them before the range check.
  for (int saved : {7, 3, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(saved);
    test_support::CurrentContext fresh;
    RegisterLanguages();
    // The record has to be in the preferences before anything asks for SaveData; each value gets
    // its own context so that it is loaded afresh.
    fresh->GetPrefs().SetString("SaveData", R"({"CurrentLanguageIndex":)" + std::to_string(saved) + "}");
    engine::testing::LogCapture logs;
    EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), LocalizationResource::DefaultLanguageIndex);
    // The reset is written back to the record, not just applied to the returned value. That is why
    // NextLanguage below goes from 0 to 1.
    EXPECT_EQ(SaveDataManager::SaveData().CurrentLanguageIndex, LocalizationResource::DefaultLanguageIndex);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "language index " + std::to_string(saved)));
    LocalizationResource::NextLanguage();
    EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kFrench);

    // Puts the bad value back into the live record, so that PrevLanguage is the first to meet it:
    // it resets to 0, then wraps to 2.
    SaveDataManager::SaveData().CurrentLanguageIndex = saved;
    LocalizationResource::PrevLanguage();
    EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kArabic);
    // One warning for the loaded value and one for the value put back. Reads after a reset find a
    // valid index and add none.
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 2);
  }
}

TEST_F(LocalizationTest, StringAndFontFallBackToTheDefaultLanguage) {
  LocalizationResource::SetLanguage(kFrench);
  struct Case {
    std::vector<std::string> entries;
    std::string expected;
  };
  // With French current, index 1 is tried first and index 0 second. The \"x\" at index 2 must not
  // appear, since the fallback goes to the default language and not to the next filled entry.
  const std::vector<Case> cases = {
      {{"Play", "Jouer", "x"}, "Jouer"},
      {{"Play", "", "x"}, "Play"},   // current one empty
      {{"Play"}, "Play"},            // current one missing
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringLocalized{c.entries}.GetText(), c.expected);
    EXPECT_EQ(FontLocalized{c.entries}.GetFont(), c.expected);
  }
  LocalizationResource::SetLanguage(kArabic);
  StringLocalized arabic{{"Play", "Jouer", kArabicPlay}};
  EXPECT_EQ(arabic.GetText(), kArabicPlay);
  // GetText gives the stored letters in logical order, while ToString shapes them for display.
  // Shaping the result of ToString again would start from text already in visual order.
  EXPECT_EQ(arabic.ToString(), kArabicPlayShaped);
  StringLocalized copy = arabic.Clone();
  // The clone owns its own list, so editing it leaves the original's entry as it was.
  copy.texts[0] = "changed";
  EXPECT_EQ(arabic.texts[0], "Play");
}

// Uses no fixture because it needs two contexts, one after the other, on the same directory to act
// as two runs of the program.
TEST(LocalizationLaunchTest, FirstLaunchIsTrueForTheWholeFirstRunOnly) {
  // The process id keeps test processes running at the same time out of each other's directory. It
  // is emptied first, because leftover data would make the first run look like a later one.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("loc_first_launch_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    test_support::CurrentContext first(test_support::Quiet(dir));
    RegisterLanguages();
    DeviceLanguage::SetOverride(SystemLanguage::Arabic);
    EXPECT_TRUE(LocalizationResource::FirstLocalizationLaunch());
    // Asked twice on purpose: the first answer must not use up the flag, since several callers may
    // ask during one run.
    EXPECT_TRUE(LocalizationResource::FirstLocalizationLaunch());
    LocalizationResource::UpdateLocalizationToDeviceLanguage();
    EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kArabic);
    // This stored flag is what outlives the run, while the answer within the run stays true.
    EXPECT_EQ(first->GetPrefs().GetInt("FirstLocLaunch"), 1);
    first->Quit();
  }
  {
    test_support::CurrentContext next(test_support::Quiet(dir));
    RegisterLanguages();
    // The device now reports another served language, so a switch would show up as French below.
    DeviceLanguage::SetOverride(SystemLanguage::French);
    EXPECT_FALSE(LocalizationResource::FirstLocalizationLaunch());
    LocalizationResource::UpdateLocalizationToDeviceLanguage();
    EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), kArabic);  // the saved choice stays
    next->Quit();
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LocalizationTest, DeviceLanguageSwitchNeedsAKnownLanguageThatIsServed) {
  // Unknown matches nothing, and German is a real language missing from the resource. Neither may
  // raise the event or fall back to some other language.
  DeviceLanguage::SetOverride(SystemLanguage::Unknown);
  LocalizationResource::UpdateLocalizationToDeviceLanguage();
  DeviceLanguage::SetOverride(SystemLanguage::German);
  LocalizationResource::UpdateLocalizationToDeviceLanguage();
  EXPECT_TRUE(raised.empty());
  DeviceLanguage::SetOverride(SystemLanguage::French);
  LocalizationResource::UpdateLocalizationToDeviceLanguage();
  EXPECT_EQ(raised, std::vector<int>{kFrench});
}

TEST(DeviceLanguageTest, LocaleNamesMapToLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage expected;
  };
  // The table covers both separators, upper case, and suffixes for encoding or variant. For
  // Chinese the region decides between the two scripts, and a bare \"zh\" gives the general value.
  const std::vector<Case> cases = {
      {"ar_EG.UTF-8", SystemLanguage::Arabic},   {"en_US", SystemLanguage::English},
      {"EN", SystemLanguage::English},           {"pt-BR", SystemLanguage::Portuguese},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese},           {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"C", SystemLanguage::Unknown},            {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},             {"xx_YY", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceLanguage::FromLocaleName(c.locale), c.expected) << c.locale;
}

class TextLocalizedTest : public LocalizationTest {
 protected:
  // The Text goes on before the component that writes to it. Texts and fonts are filled in before
  // any frame runs, because the first Step is what renders them. Each call points widget at the
  // newest label.
  Ref<TextLocalized> MakeText(std::vector<std::string> texts, std::vector<std::string> fonts = {}) {
    Ref<GameObject> go = GameObject::Create("Label");
    widget = go->AddComponent<Text>();
    widget->font = "Authored";
    Ref<TextLocalized> t = go->AddComponent<TextLocalized>();
    t->context.texts = std::move(texts);
    t->overrideFonts.fonts = std::move(fonts);
    return t;
  }

  Ref<Text> widget;
};

TEST_F(TextLocalizedTest, RendersTheCurrentLanguageAtStartAndFollowsChanges) {
  LocalizationResource::SetLanguage(kFrench);
  Ref<TextLocalized> t = MakeText({"Play", "Jouer", kArabicPlay}, {"", "Display"});
  Step();
  EXPECT_EQ(widget->text, "Jouer");
  EXPECT_FLOAT_EQ(widget->lineSpacing, 1.1f);
  EXPECT_EQ(widget->font, "Display");  // the override font of that language

  // No Step follows: the listener updates the widget inside SetLanguage. The override list ends
  // before index 2, so the Arabic language's own font is used.
  LocalizationResource::SetLanguage(kArabic);
  EXPECT_EQ(widget->text, kArabicPlayShaped);
  EXPECT_FLOAT_EQ(widget->lineSpacing, 1.5f);
  EXPECT_EQ(widget->font, "Naskh");

  LocalizationResource::SetLanguage(kEnglish);
  EXPECT_EQ(widget->text, "Play");
  // The override at index 0 is empty, which counts as no override and gives the language's font.
  EXPECT_EQ(widget->font, "Latin");
  // The remembered font is the one the language applied, not the \"Authored\" font the widget
  // began with.
  EXPECT_EQ(t->TempFont(), std::optional<std::string>("Latin"));
}

TEST_F(TextLocalizedTest, MissingEntryLeavesTheTextAndArabicTextGetsTheArabicFont) {
  Ref<TextLocalized> t = MakeText({"Play"});
  Step();
  LocalizationResource::SetLanguage(kFrench);
  EXPECT_EQ(widget->text, "Play");  // no French entry, no fallback either
  // French would have set 1.1, so a missing entry leaves the spacing alone along with the text.
  // This differs from StringLocalized::GetText, which falls back to the default entry.
  EXPECT_FLOAT_EQ(widget->lineSpacing, 1.0f);

  // An English entry written in Arabic still gets the Arabic language's font.
  t->context.texts = {kArabicPlay, "Jouer"};
  // English brings the \"Latin\" font, but the entry's letters are Arabic, so the font follows the
  // text and not the language.
  LocalizationResource::SetLanguage(kEnglish);
  EXPECT_EQ(widget->font, "Naskh");

  // Without a language font applied, a Latin text keeps whatever font the widget has.
  Ref<TextLocalized> fresh = MakeText({"Play"});
  fresh->ApplyFont = false;
  widget->text = kArabicPlay;
  fresh->ApplyArabicFontIfAny();
  EXPECT_EQ(widget->font, "Naskh");
  widget->text = "Play";
  fresh->ApplyArabicFontIfAny();
  // With ApplyFont off there is no language font to go back to, so the Arabic font stays even
  // though the text is Latin again.
  EXPECT_EQ(widget->font, "Naskh");
}

TEST_F(TextLocalizedTest, DestroyedTextStopsListening) {
  Ref<TextLocalized> t = MakeText({"Play", "Jouer"});
  Step();
  // Counted after the Step, once the component has started and is listening. The check compares
  // with this number rather than zero, since the fixture listens to the same event.
  const int listening = LocalizationResource::OnLanguageChanged->Count();
  engine::Destroy(t->gameObject());
  Step();
  EXPECT_EQ(LocalizationResource::OnLanguageChanged->Count(), listening - 1);
  // A listener left behind would be called here with its widget already gone.
  LocalizationResource::SetLanguage(kFrench);
}

class ArabicFieldTest : public LocalizationTest {
 protected:
  // An input field with a "Text Area" child holding its text widget.
  template<class AddOn>
  Ref<AddOn> MakeField(bool withTextWidget) {
    root = GameObject::Create("Name Field");
    root->SetActive(false);
    // A known size, so that a child stretched over the field can be checked against 300 by 40.
    root->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2(300.0f, 40.0f));
    field = root->AddComponent<engine::InputField>();
    if (withTextWidget) {
      Ref<GameObject> area = GameObject::Create("Text Area");
      area->transform().SetParent(Ref<engine::Transform>(&root->transform()), false);
      Ref<GameObject> text = GameObject::Create("Text");
      text->transform().SetParent(Ref<engine::Transform>(&area->transform()), false);
      Ref<Text> widget = text->AddComponent<Text>();
      widget->font = "Latin";
      widget->alignment = TextAlignment::MiddleLeft;
      field->textComponent = widget;
    }
    Ref<AddOn> addOn = root->AddComponent<AddOn>();
    return addOn;
  }

  // Calls the handler directly without an event system, so the caret must be placed before the
  // press.
  void Press(engine::IPointerDownHandler& handler) {
    engine::PointerEventData data;
    handler.OnPointerDown(data);
  }

  Ref<GameObject> root;
  Ref<engine::InputField> field;
};

TEST_F(ArabicFieldTest, CreationHidesTheRawTextBehindAnOverlayCopy) {
  Ref<ArabicInputField> a = MakeField<ArabicInputField>(true);
  root->SetActive(true);
  Ref<Text> hidden = a->hiddenText;
  ASSERT_TRUE(static_cast<bool>(hidden));
  ASSERT_TRUE(static_cast<bool>(a->overlayText));
  // The field goes on writing to its original widget, now renamed and fully transparent. What the
  // user sees is the overlay copy.
  EXPECT_EQ(hidden, field->textComponent);
  EXPECT_EQ(a->m_InputField, field);
  EXPECT_EQ(hidden->name(), "HIDDEN TEXT");
  // The first sibling is drawn before its siblings, which keeps the raw text at the back.
  EXPECT_EQ(hidden->transform().GetSiblingIndex(), 0);
  EXPECT_EQ(hidden->color, engine::Color::clear());
  EXPECT_EQ(a->overlayText->name(), "Text");
  EXPECT_EQ(a->overlayText->transform().parent(), Ref<engine::Transform>(&root->transform()));
  EXPECT_EQ(a->overlayText->color, engine::Color::white());
  EXPECT_EQ(a->arabicFont, "Naskh");
  EXPECT_EQ(a->StartAlignment(), TextAlignment::MiddleLeft);

  // This add-on places its overlay beside the hidden widget inside \"Text Area\", whereas the one
  // above places it directly under the field.
  Ref<ArabicTextInputField> b = MakeField<ArabicTextInputField>(true);
  root->SetActive(true);
  EXPECT_EQ(b->overlayText->transform().parent(), b->hiddenText->transform().parent());
  EXPECT_EQ(b->overlayText->transform().parent()->name(), "Text Area");
  EXPECT_EQ(b->arabicAlignment, TextAlignment::MidlineRight);
}

TEST_F(ArabicFieldTest, FieldWithoutTextWidgetGetsAStretchedPlainTextChild) {
  Ref<ArabicTextInputField> b = MakeField<ArabicTextInputField>(false);
  root->SetActive(true);
  ASSERT_TRUE(static_cast<bool>(field->textComponent));
  Ref<Text> hidden = field->textComponent;
  EXPECT_EQ(b->hiddenText, hidden);
  // With rich text off, typed angle brackets are shown as characters and not read as markup.
  EXPECT_FALSE(hidden->richText);
  EXPECT_EQ(hidden->transform().parent(), Ref<engine::Transform>(&root->transform()));
  Ref<engine::RectTransform> rect = hidden->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(static_cast<bool>(rect));
  // Anchors from (0, 0) to (1, 1) tie the child to its parent's edges, so its rectangle comes out
  // as the field's own 300 by 40.
  EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.0f, 0.0f));
  EXPECT_EQ(rect->anchorMax(), engine::Vector2(1.0f, 1.0f));
  EXPECT_EQ(rect->rect().width, 300.0f);
  EXPECT_EQ(rect->rect().height, 40.0f);
  EXPECT_EQ(b->overlayText->name(), "Text");
}

TEST_F(ArabicFieldTest, TypingArabicSwitchesFontAndAlignmentAndLatinPutsThemBack) {
  Ref<ArabicInputField> a = MakeField<ArabicInputField>(true);
  // Set while the field is still inactive, so the options are in place before the first text
  // arrives.
  a->showTashkeel = true;
  a->useHinduNumbers = true;
  root->SetActive(true);
  Ref<Text> overlay = a->overlayText;

  field->SetText(Encode(U"\u0628\u064E\u0628 1"));
  // The line is reversed for display: the digit 1 becomes the Arabic-Indic one and moves to the
  // front, then come the final and initial letter forms, with the vowel mark kept behind its
  // letter.
  EXPECT_EQ(Decode(overlay->text), U"\u0661 \uFE90\uFE91\u064E");
  EXPECT_EQ(Decode(a->hiddenText->text), U"\u0628\u064E\u0628 1");  // the raw text stays underneath
  EXPECT_EQ(overlay->font, "Naskh");
  EXPECT_EQ(overlay->alignment, TextAlignment::MiddleRight);
  EXPECT_EQ(a->hiddenText->alignment, TextAlignment::MiddleRight);
  EXPECT_EQ(a->TempFont(), std::optional<std::string>("Latin"));

  // Saving the font again at this point would store \"Naskh\", and the Latin text below could then
  // no longer get \"Latin\" back.
  field->SetText(Encode(U"\u0628\u0628"));
  EXPECT_EQ(a->TempFont(), std::optional<std::string>("Latin"));  // already Arabic: the saved font is kept

  field->SetText("Sam");
  EXPECT_EQ(overlay->text, "Sam");
  EXPECT_EQ(overlay->font, "Latin");
  EXPECT_EQ(overlay->alignment, TextAlignment::MiddleLeft);
  // Both widgets have to return to the starting alignment, as the field works with the hidden one
  // while the user sees the overlay.
  EXPECT_EQ(a->hiddenText->alignment, TextAlignment::MiddleLeft);
}

TEST_F(ArabicFieldTest, PressMirrorsTheCaretOverArabicTextOnly) {
  Ref<ArabicTextInputField> b = MakeField<ArabicTextInputField>(true);
  root->SetActive(true);
  // Two words of 3 and 4 letters.
  field->SetText(Encode(U"\u0628\u0627\u0628 \u0633\u0644\u0627\u0645"));
  struct Case {
    int caret;
    int mirrored;
  };
  // The text has 3 + 1 + 4 = 8 characters, so the ends swap (0 with 8) and the caret at the space
  // goes from 3 to 5. A caret inside the first word does not follow plain length minus caret: 2
  // goes to 7, not 6.
  for (const Case c : {Case{2, 7}, Case{0, 8}, Case{8, 0}, Case{3, 5}}) {
    field->SetCaretPosition(c.caret);
    Press(*b);
    EXPECT_EQ(field->caretPosition(), c.mirrored) << "caret " << c.caret;
  }
  // Same word lengths and caret as the first case, so the unchanged 2 comes from the letters being
  // Latin.
  field->SetText("abc defg");
  field->SetCaretPosition(2);
  Press(*b);
  EXPECT_EQ(field->caretPosition(), 2);
}

TEST_F(ArabicFieldTest, DestroyedAddOnStopsFollowingTheField) {
  Ref<ArabicInputField> a = MakeField<ArabicInputField>(true);
  root->SetActive(true);
  Ref<Text> overlay = a->overlayText;
  // Removes the component alone. The overlay object lives on, so its text can still be read, and
  // it stays empty because nothing copies the field's text any more.
  engine::DestroyImmediate(a);
  field->SetText(kArabicPlay);
  EXPECT_EQ(overlay->text, "");
}

}  // namespace localization_test
