/*
 * Checks the markup parser behind rich text, from the runs it yields to the widget that uses it.
 * Parse is compared run by run, Strip and Escape are checked against each other, and a Text widget
 * shows that its richText switch decides whether tags are read at all.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/support/CurrentContext.h"

namespace {

using engine::Color;
using engine::RichText;
using engine::RichTextRun;

TEST(RichText, ParsesNestedTagsAndLeavesTheRestLiteral) {
  // The percentage is taken of the base size passed last, so 25% of 40 gives 10. The final </b>
  // has nothing left to close and <u> is not a known tag, so both stay in the text.
  const auto runs = RichText::Parse("a<b>b<i>c</i></b><size=20>d</size><size=25%>e</size><color=#FF000080>f</color>"
                                    "<color=blue>g</color></b><u>h",
                                    40.0f);
  const std::vector<RichTextRun> expected{
      {"a", false, false, 40, std::nullopt},
      {"b", true, false, 40, std::nullopt},
      {"c", true, true, 40, std::nullopt},
      {"d", false, false, 20, std::nullopt},
      {"e", false, false, 10, std::nullopt},
      {"f", false, false, 40, Color(1, 0, 0, 128 / 255.0f)},
      {"g", false, false, 40, Color::blue()},
      {"</b><u>h", false, false, 40, std::nullopt},
  };
  EXPECT_EQ(runs, expected);
}

TEST(RichText, StripAndEscapeRoundTrip) {
  struct Case {
    const char* markup;
    const char* stripped;
  };
  for (const Case c : {Case{"<b>Bold</b> and <color=red>red</color>", "Bold and red"},
                       Case{"<size=abc>x", "<size=abc>x"}, Case{"1 < 2 <noparse><b></noparse>", "1 < 2 <b>"},
                       Case{"open <b", "open <b"}}) {
    EXPECT_EQ(RichText::Strip(c.markup), c.stripped) << c.markup;
  }
  // The name carries its own </noparse>, which must not end the escaping early. Parse has to give
  // one run, since a tag that took effect would split or restyle it.
  const std::string name = "<color=red>Evil</noparse></b>";
  EXPECT_EQ(RichText::Strip(RichText::Escape(name)), name);
  EXPECT_EQ(RichText::Parse(RichText::Escape(name), 10).size(), 1u);
  EXPECT_FALSE(RichText::ParseColor("#12345").has_value());
  EXPECT_EQ(*RichText::ParseColor("#fff"), Color::white());
}

TEST(RichText, TextWidgetParsesOnlyWhenRich) {
  test_support::CurrentContext run;
  engine::Text plain;
  plain.text = "<b>x</b>";
  plain.richText = false;
  EXPECT_EQ(plain.GetParsedText(), "<b>x</b>");
  plain.richText = true;
  EXPECT_EQ(plain.GetParsedText(), "x");
}

}  // namespace
