/*
 * Tests Format, which fills numbered placeholders such as {1:F2} in a pattern with its arguments.
 * A table runs many patterns against one fixed argument list, and two further tests cover number
 * precision and the kinds of argument accepted. Patterns that cannot be filled come back as
 * written; no case expects an exception.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using engine::Format;

struct Named {
  std::string ToString() const { return "named"; }
};
struct Streamed {};
std::ostream& operator<<(std::ostream& os, const Streamed&) { return os << "streamed"; }
enum class Kind { A = 3 };

struct Case {
  const char* pattern;
  const char* expected;
};

class FormatCases : public ::testing::TestWithParam<Case> {};

TEST_P(FormatCases, WithFixedArguments) {
  const Case& c = GetParam();
  // Indexes 0 to 4 stand for "x", 42, 1.5, -7 and true; index 5 has no argument, so {5} stays in
  // the text.
  EXPECT_EQ(Format(c.pattern, "x", 42, 1.5f, -7, true), c.expected) << c.pattern;
}

// {3:D3} pads the digits and not the sign, giving -007. A specifier that does not fit the argument
// is ignored: {0:Q} gives x and {2:D2} gives 1.5. Doubled braces give one brace, and a lone or
// unclosed brace is kept.
INSTANTIATE_TEST_SUITE_P(Format, FormatCases,
                         ::testing::Values(Case{"{0} and {1}", "x and 42"}, Case{"{1}{1}{0}", "4242x"},
                                           Case{"{2}", "1.5"}, Case{"{2:F2}", "1.50"}, Case{"{1:F1}", "42.0"},
                                           Case{"{3:D3}", "-007"}, Case{"{1:D}", "42"}, Case{"{4}", "True"},
                                           Case{"{0:Q}", "x"}, Case{"{2:D2}", "1.5"},
                                           Case{"{{0}} {{", "{0} {"}, Case{"}}", "}"}, Case{"a}b", "a}b"},
                                           Case{"{5} {0}", "{5} x"}, Case{"{x}", "{x}"}, Case{"{", "{"},
                                           Case{"{0", "{0"}, Case{"{}", "{}"}, Case{"", ""}));

TEST(Format, NumbersUseTheShortestFormThatReadsBack) {
  // A float has to be formatted as a float: widened to double first, 0.1f would print as
  // 0.10000000149011612.
  EXPECT_EQ(Format("{0}", 0.1f), "0.1");
  EXPECT_EQ(Format("{0}", 0.1), "0.1");
  EXPECT_EQ(Format("{0}", 100.0f), "100");
  EXPECT_EQ(Format("{0}", 1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(Format("{0}", -2.5f), "-2.5");
  EXPECT_EQ(Format("{0} {1}", 18446744073709551615ULL, static_cast<long long>(-9223372036854775807LL - 1)),
            "18446744073709551615 -9223372036854775808");
  // As written, 2.0005 is halfway between 2.000 and 2.001; the upper value is expected.
  EXPECT_EQ(Format("{0:F3}", 2.0005), "2.001");
}

TEST(Format, OtherArgumentKinds) {
  std::string s = "str";
  EXPECT_EQ(Format("{0}|{1}|{2}|{3}|{4}|{5}", s, std::string_view("sv"), 'c', Named{}, Streamed{}, Kind::A),
            "str|sv|c|named|streamed|3");
  // With no arguments at all the placeholder is out of range and stays in place.
  EXPECT_EQ(Format("{0} stays"), "{0} stays");
  const char* none = nullptr;
  // A null C string counts as empty text and is not dereferenced.
  EXPECT_EQ(Format("[{0}]", none), "[]");
}

}  // namespace
