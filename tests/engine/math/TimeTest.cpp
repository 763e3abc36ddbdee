/*
 * Checks TimeSpan and DateTime: formatting patterns, signed components, arithmetic with its
 * overflow limits, file times and calendar rules. Both count in ticks of 100 ns, so exact tick
 * values can be compared where a double might be slightly off. The Countdown helper shows the
 * patterns at work by choosing one from the size of the span. File times join the two types: a
 * DateTime yields a tick count that a TimeSpan can be built from.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/DateTime.h"
#include "engine/math/TimeSpan.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace {

// Picks the two units to show from the total size: below an hour, below a day, or longer. A
// negative total is below 1, so -2h 03m takes the first pattern and comes out as 3m 00s, with the
// hours and the sign left out.
std::string Countdown(const TimeSpan& t) {
    if (t.TotalHours() < 1) return t.ToString("m'm 'ss's '");
    if (t.TotalDays() < 1) return t.ToString("h'h 'mm'm '");
    return t.ToString("d'd 'hh'h '");
}

}  // namespace

TEST(TimeSpanTest, CountdownPatterns) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    const Case cases[] = {
        {TimeSpan::FromSeconds(59), "0m 59s "},
        {TimeSpan(0, 5, 7), "5m 07s "},
        {TimeSpan(0, 59, 59), "59m 59s "},
        {TimeSpan(1, 0, 0), "1h 00m "},
        {TimeSpan(2, 3, 0), "2h 03m "},
        {TimeSpan(23, 59, 59), "23h 59m "},
        {TimeSpan(1, 0, 0, 0), "1d 00h "},
        {TimeSpan(1, 4, 30, 0), "1d 04h "},
        {TimeSpan(12, 3, 0, 0), "12d 03h "},
        {-TimeSpan(0, 5, 7), "5m 07s "},
        {-TimeSpan(2, 3, 0), "3m 00s "},
    };
    for (const Case& c : cases) EXPECT_EQ(Countdown(c.span), c.text);
}

TEST(TimeSpanTest, PatternSpecifiers) {
    const TimeSpan t(1, 2, 3, 4, 567);
    EXPECT_EQ(t.ToString("hh\\:mm\\:ss"), "02:03:04");
    EXPECT_EQ(t.ToString("d\\.hh\\:mm\\:ss\\.fff"), "1.02:03:04.567");
    EXPECT_EQ(t.ToString("\"days \"ddd"), "days 001");
    // A lone letter is read as a standard format, as with c below, so % marks m as a custom one.
    EXPECT_EQ(t.ToString("%m"), "3");
    // F drops trailing zeros, but the escaped point is plain text and stays.
    EXPECT_EQ(TimeSpan(0, 0, 1).ToString("s\\.FFF"), "1.");
    // Digits are cut, not rounded: .567 gives 56.
    EXPECT_EQ(t.ToString("s\\.FF"), "4.56");
    EXPECT_EQ(t.ToString(), "1.02:03:04.5670000");
    EXPECT_EQ((-TimeSpan(0, 1, 30)).ToString(), "-00:01:30");
    EXPECT_EQ(t.ToString("c"), t.ToString());
    // Separators must be escaped or quoted.
    EXPECT_THROW(t.ToString("hh:mm"), std::invalid_argument);
    EXPECT_THROW(t.ToString("hhh"), std::invalid_argument);
    EXPECT_THROW(t.ToString("'open"), std::invalid_argument);
}

TEST(TimeSpanTest, ComponentsTotalsAndArithmetic) {
    const TimeSpan t = -TimeSpan::FromSeconds(90);
    // Both components carry the sign: -90 s is -1 min and -30 s.
    EXPECT_EQ(t.Minutes(), -1);
    EXPECT_EQ(t.Seconds(), -30);
    EXPECT_DOUBLE_EQ(t.TotalMinutes(), -1.5);
    EXPECT_EQ(TimeSpan::FromSeconds(0.3).Ticks(), 3'000'000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 15'000);
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), TimeSpan::TicksPerDay);
    EXPECT_EQ(TimeSpan(25, 0, 0).Days(), 1);
    EXPECT_EQ(TimeSpan(25, 0, 0).Hours(), 1);
    EXPECT_EQ((TimeSpan(1, 0, 0) / 4.0).TotalMinutes(), 15.0);
    EXPECT_DOUBLE_EQ(TimeSpan(1, 0, 0) / TimeSpan(0, 20, 0), 3.0);
    EXPECT_TRUE(TimeSpan(0, 1, 0) < TimeSpan(0, 0, 61));
    EXPECT_EQ(t.Duration(), TimeSpan::FromSeconds(90));
    // One argument means ticks, so this goes a single tick past the end.
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
    // The minimum lies one tick further from zero than the maximum.
    EXPECT_THROW(TimeSpan::MinValue().Negate(), std::overflow_error);
    EXPECT_THROW(TimeSpan::FromDays(1e20), std::overflow_error);
    EXPECT_THROW(TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

TEST(DateTimeTest, FileTimes) {
    const DateTime d(2010, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    // 149384 days since 1601-01-01, each 864000000000 ticks of 100 ns.
    EXPECT_EQ(d.ToFileTimeUtc(), 129067776000000000);
    EXPECT_EQ(DateTime::FromFileTimeUtc(129067776000000000), d);
    EXPECT_EQ(DateTime::FromFileTimeUtc(129067776000000000).Kind(), DateTimeKind::Utc);
    // Unspecified is read as UTC.
    EXPECT_EQ(DateTime(2010, 1, 1).ToFileTimeUtc(), 129067776000000000);
    EXPECT_EQ(DateTime(1601, 1, 1, DateTimeKind::Utc).ToFileTimeUtc(), 0);
    EXPECT_THROW(DateTime(1600, 12, 31, DateTimeKind::Utc).ToFileTimeUtc(), std::out_of_range);
    EXPECT_THROW(DateTime::FromFileTimeUtc(-1), std::out_of_range);
    // A local time and its UTC twin give one file time.
    const DateTime local = d.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToFileTimeUtc(), d.ToFileTimeUtc());
    EXPECT_EQ(local.ToUniversalTime(), d);
    // Time left from a start, a wait and the current file time.
    const TimeSpan left = TimeSpan(d.ToFileTimeUtc()) + TimeSpan(0, 10, 0) - TimeSpan(d.AddMinutes(20).ToFileTimeUtc());
    // Start plus 10 minutes, less a current time that is 20 minutes after the start.
    EXPECT_EQ(left, -TimeSpan(0, 10, 0));
}

TEST(DateTimeTest, CalendarAndText) {
    const DateTime d(2024, 2, 29, 13, 45, 30, 250, DateTimeKind::Utc);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 13);
    EXPECT_EQ(d.Minute(), 45);
    EXPECT_EQ(d.Second(), 30);
    EXPECT_EQ(d.Millisecond(), 250);
    // 31 days of January plus 29.
    EXPECT_EQ(d.DayOfYear(), 60);
    EXPECT_EQ(d.DayOfWeekValue(), engine::DayOfWeek::Thursday);
    EXPECT_EQ(d.ToString(), "2024-02-29T13:45:30.2500000Z");
    EXPECT_EQ(DateTime(2024, 2, 29).ToString(), "2024-02-29T00:00:00.0000000");
    // 2025 has no 29 February, so the day is pulled back to the 28th.
    EXPECT_EQ(d.AddYears(1).Day(), 28);
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1).Day(), 28);
    EXPECT_EQ(DateTime(2023, 12, 31).AddDays(1), DateTime(2024, 1, 1));
    EXPECT_EQ(DateTime(2000, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, DateTimeKind::Utc).ToUnixTimeSeconds(), 1);
    EXPECT_EQ(d - d.AddHours(-2), TimeSpan(2, 0, 0));
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
    EXPECT_GT(DateTime::UtcNow().Year(), 2000);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
}
