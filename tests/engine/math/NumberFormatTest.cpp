/*
 * Checks that numbers turn into text by a format pattern and that text turns back into numbers
 * under strict rules. FormatNumber takes the pattern first and the value second, and standard
 * patterns led by a letter share that entry point with custom digit patterns. The parsers report
 * bad text through an empty result, whereas a pattern that does not suit the value throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/math/NumberFormat.h"

using engine::FormatNumber;

TEST(NumberFormatTest, GroupedWholeNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    // 1234.5 rounds away from zero to 1,235, and -0.4 rounds to zero and must not keep its minus
    // sign.
    const Case cases[] = {
        {1000000, "1,000,000"}, {-1000, "-1,000"}, {999, "999"},   {0, "0"},
        {1234.5, "1,235"},      {-0.4, "0"},       {12, "12"},     {123456789, "123,456,789"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber("#,##0", c.value), c.text) << c.value;
    EXPECT_EQ(FormatNumber("#,##0", 1000000), "1,000,000");
    // The smallest int64 has no positive counterpart, so negating it to get the digits would
    // overflow.
    EXPECT_EQ(FormatNumber("#,##0", static_cast<std::int64_t>(-9223372036854775807LL - 1)),
              "-9,223,372,036,854,775,808");
}

TEST(NumberFormatTest, StandardAndCustomPatterns) {
    EXPECT_EQ(FormatNumber("N2", 1234.567), "1,234.57");
    EXPECT_EQ(FormatNumber("N2", 0.125), "0.13");  // half away from zero on the written digits
    EXPECT_EQ(FormatNumber("N0", 2.5), "3");
    EXPECT_EQ(FormatNumber("N", -1234.5), "-1,234.50");
    EXPECT_EQ(FormatNumber("F1", 1234.56), "1234.6");
    EXPECT_EQ(FormatNumber("D4", 42), "0042");
    EXPECT_EQ(FormatNumber("P0", 0.256), "26 %");
    EXPECT_EQ(FormatNumber("0%", 0.256), "26%");
    EXPECT_EQ(FormatNumber("0%", 1.0), "100%");
    EXPECT_EQ(FormatNumber("0.00", 3.14159), "3.14");
    EXPECT_EQ(FormatNumber("0.##", 3.1), "3.1");
    EXPECT_EQ(FormatNumber("0.##", 3.0), "3");
    EXPECT_EQ(FormatNumber("000", 7), "007");
    EXPECT_EQ(FormatNumber("#,##0,", 1234567), "1,235");  // trailing comma scales by 1000
    EXPECT_EQ(FormatNumber("'x'0", 5), "x5");
    // Sections are positive;negative;zero, and the negative one supplies its own marks, so no
    // minus sign is added.
    EXPECT_EQ(FormatNumber("0;(0);zero", -5), "(5)");
    EXPECT_EQ(FormatNumber("0;(0);zero", 0), "zero");
    EXPECT_EQ(FormatNumber(".00", 12.5), "12.50");
    EXPECT_EQ(FormatNumber("", 0.1), "0.1");
    EXPECT_EQ(FormatNumber("", 1e20), "1E+20");
    EXPECT_EQ(FormatNumber("#,##0", std::nan("")), "NaN");
    EXPECT_THROW(FormatNumber("D2", 1.5), std::invalid_argument);
}

TEST(NumberFormatTest, Parsing) {
    EXPECT_EQ(engine::ParseInt(" 42 "), 42);
    EXPECT_EQ(engine::ParseInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(engine::ParseInt("+7"), 7);
    // One past the int maximum, so the result is empty rather than wrapped.
    EXPECT_FALSE(engine::ParseInt("2147483648"));
    EXPECT_FALSE(engine::ParseInt("1,000"));
    EXPECT_FALSE(engine::ParseInt("4x"));
    EXPECT_FALSE(engine::ParseInt(""));
    EXPECT_FALSE(engine::ParseInt("--1"));
    EXPECT_EQ(engine::ParseInt64("9223372036854775807"), 9223372036854775807LL);
    EXPECT_FLOAT_EQ(*engine::ParseFloat("\t1.5e2\n"), 150.0f);
    EXPECT_FLOAT_EQ(*engine::ParseFloat("-.25"), -0.25f);
    EXPECT_TRUE(std::isinf(*engine::ParseFloat("-Infinity")));
    EXPECT_TRUE(std::isnan(*engine::ParseFloat("NaN")));
    EXPECT_FALSE(engine::ParseFloat("1,5"));
    EXPECT_FALSE(engine::ParseFloat("inf"));
    // Above the largest float, about 3.4e38, so it is refused rather than turned into infinity.
    EXPECT_FALSE(engine::ParseFloat("1e39"));
    EXPECT_FALSE(engine::ParseFloat("+-1"));
    EXPECT_DOUBLE_EQ(*engine::ParseDouble("0.1"), 0.1);
}
