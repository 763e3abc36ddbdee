#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localization/ArabicExtensionMethods.h"
#include "app/localization/LocalizationUtf8.h"
#include "app/localization/RightToLeftShaper.h"

namespace arabictext_test {

using LocalizationUtf8::Decode;
using LocalizationUtf8::Encode;

// "Peace" and "hello world" in logical order; the shaped results are presentation forms in visual order.
const std::u32string kSalam = U"\u0633\u0644\u0627\u0645";
const std::u32string kHelloWorld = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";

struct HasArabicCase {
  const char* label;
  std::u32string text;
  bool expected;
};

TEST(ArabicTextTest, HasArabicCharactersCoversTheFourRangesOnly) {
  const std::vector<HasArabicCase> cases = {
      {"empty", U"", false},
      {"spaces", U"   \t ", false},
      {"latin", U"Player One", false},
      {"latin with one arabic letter", U"Player \u0628", true},
      {"arabic block ends", U"\u0600\u06FF", true},
      {"before the arabic block", U"\u05FF", false},
      {"supplement", U"\u0750", true},
      {"after the supplement", U"\u0780", false},
      {"forms-a start", U"\uFB50", true},
      {"forms-a last counted", U"\uFC3F", true},
      {"forms-a past the pattern", U"\uFC40", false},
      {"forms-b last counted", U"\uFEFC", true},
      {"forms-b past the pattern", U"\uFEFD", false},
      {"arabic-indic digit", U"\u0661", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArabicExtensionMethods::HasArabicCharacters(Encode(c.text)), c.expected) << c.label;
  }
  // Broken UTF-8 is no Arabic, and does not hide Arabic after it.
  EXPECT_FALSE(ArabicExtensionMethods::HasArabicCharacters("\xD8"));
  EXPECT_TRUE(ArabicExtensionMethods::HasArabicCharacters("\xFF" + Encode(U"\u0628")));
}

TEST(ArabicTextTest, ShortSentenceComesOutJoinedAndInVisualOrder) {
  // Second word reversed, space, first word reversed; every letter in its initial, medial or final form.
  EXPECT_EQ(Decode(ArabicExtensionMethods::TryFixArabic(Encode(kHelloWorld))),
            U"\uFEE2\uFEDF\uFE8E\uFECC\uFEDF\uFE8E\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
  // Meem final, the lam-alef ligature (its placeholder dropped), seen initial.
  EXPECT_EQ(Decode(ArabicExtensionMethods::TryFixArabic(Encode(kSalam))), U"\uFEE1\uFEFC\uFEB3");
}

TEST(ArabicTextTest, TextWithoutArabicIsReturnedAsItIs) {
  for (const std::string text : {"", "   ", "Hello <b>World</b> 123", "\xC3\xA9t\xC3\xA9"}) {
    EXPECT_EQ(ArabicExtensionMethods::TryFixArabic(text), text);
  }
}

TEST(ArabicTextTest, DirectionFollowsTheFirstStrongCharacterLineByLine) {
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(Encode(U"Hi " + kSalam))), U"Hi \uFEE1\uFEFC\uFEB3");
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(Encode(kSalam + U" abc"))), U"abc \uFEE1\uFEFC\uFEB3");
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(Encode(kSalam + U"\nab " + kSalam))),
            U"\uFEE1\uFEFC\uFEB3\nab \uFEE1\uFEFC\uFEB3");
}

TEST(ArabicTextTest, TashkeelAndHinduNumbersOptions) {
  const std::string withFatha = Encode(U"\u0628\u064E\u0628");
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(withFatha, false, false)), U"\uFE90\uFE91");
  // The mark stays behind the letter that carries it.
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(withFatha, true, false)), U"\uFE90\uFE91\u064E");

  const std::string number = Encode(U"\u0631\u0642\u0645 12");
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(number, false, false)), U"12 \uFEE2\uFED7\uFEAD");
  EXPECT_EQ(Decode(RightToLeftShaper::Shape(number, false, true)), U"\u0661\u0662 \uFEE2\uFED7\uFEAD");
}

TEST(ArabicTextTest, Utf8RoundTripAndRepair) {
  const std::u32string mixed = U"a\u00E9\u0628\uFEFC\U0001F600";
  EXPECT_EQ(Decode(Encode(mixed)), mixed);
  // Overlong, cut-off and surrogate sequences each become one replacement per bad byte.
  EXPECT_EQ(Decode("\xC0\xAF"), U"\uFFFD\uFFFD");
  EXPECT_EQ(Decode("ab\xE2\x82"), U"ab\uFFFD\uFFFD");
  EXPECT_EQ(Decode("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Encode(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

}  // namespace arabictext_test
