/*
 * Checks the language table the game ships and the way a change of language reaches a label on
 * screen. One test walks the table entry by entry; the other starts a label in the default
 * language, overrides the device language and expects new text and a new font on the widget. Both
 * run with the game content loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/localization/LocalizationDeviceLanguage.h"
#include "app/localization/LocalizationResource.h"
#include "app/localization/LocalizationUtf8.h"
#include "app/localization/TextLocalized.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/support/ContextFixture.h"

namespace content_localization_test {

using ContentLocalizationTest = test_support::GameContentFixture;

TEST_F(ContentLocalizationTest, ShipsEnglishAsTheDefaultAndArabicWithItsOwnFont) {
  engine::Ref<LocalizationResource> asset = LocalizationResource::Instance();
  ASSERT_TRUE(static_cast<bool>(asset));
  ASSERT_GE(asset->Languages.size(), 2u);
  for (std::size_t i = 0; i < asset->Languages.size(); ++i) {
    const LanguageData& l = asset->Languages[i];
    // An entry's index must equal its place in the list, because it is also used to pick from a
    // label's `texts`, as the next test does.
    EXPECT_EQ(l.index, static_cast<int>(i));
    EXPECT_FALSE(l.name.empty());
    EXPECT_FALSE(l.font.empty()) << l.name;
    EXPECT_GT(l.lineSpacing, 0.0f) << l.name;
  }
  EXPECT_EQ(asset->Languages[LocalizationResource::DefaultLanguageIndex].systemLanguage, SystemLanguage::English);
  auto arabic = LocalizationResource::FindLanguage(SystemLanguage::Arabic);
  ASSERT_TRUE(arabic.has_value());
  EXPECT_NE(arabic->font, asset->Languages[0].font);
}

TEST_F(ContentLocalizationTest, ArabicDeviceOnFirstLaunchShowsArabicTextsInTheArabicFont) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Play Label");
  engine::Ref<engine::Text> widget = go->AddComponent<engine::Text>();
  engine::Ref<TextLocalized> label = go->AddComponent<TextLocalized>();
  const auto arabic = LocalizationResource::FindLanguage(SystemLanguage::Arabic);
  ASSERT_TRUE(arabic.has_value());
  // Sized so that the Arabic index is the last valid one: index 1 would give two entries. The rest
  // hold "Play".
  label->context.texts.assign(static_cast<std::size_t>(arabic->index) + 1, "Play");
  label->context.texts[arabic->index] = LocalizationUtf8::Encode(U"\u0627\u0644\u0639\u0628");
  // Lets the label show the default language first, so the later change is really caused by the
  // update.
  ctx.Frame(0.02f);
  EXPECT_EQ(widget->text, "Play");

  // The override must come before the update, which reads the device language.
  DeviceLanguage::SetOverride(SystemLanguage::Arabic);
  LocalizationResource::UpdateLocalizationToDeviceLanguage();
  EXPECT_EQ(LocalizationResource::CurrentLanguageIndex(), arabic->index);
  // The widget holds the shaped text in visual order: the four letters are reversed and replaced
  // by their joined forms, so the final beh comes first and the isolated alef last.
  EXPECT_EQ(LocalizationUtf8::Decode(widget->text), U"\uFE90\uFECC\uFEDF\uFE8D");
  EXPECT_EQ(widget->font, arabic->font);
}

}  // namespace content_localization_test
