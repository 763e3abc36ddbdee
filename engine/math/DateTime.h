#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "engine/math/TimeSpan.h"

namespace engine {

enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : int { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Calendar instant in 100-ns ticks since 0001-01-01 00:00 (proleptic Gregorian), valid to 9999-12-31.
// Results outside that range throw std::out_of_range. Comparison looks at the ticks only, not at the kind.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01
    static constexpr std::int64_t FileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01

    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(0); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UtcNow();
    static DateTime Now();  // local, by the process time zone
    static DateTime Today() { return Now().Date(); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    static DateTime SpecifyKind(const DateTime& value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    DayOfWeek DayOfWeekValue() const { return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
    int DayOfYear() const;
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime Add(const TimeSpan& value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(std::int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    DateTime AddMonths(int months) const;  // the day is clipped to the new month's length
    DateTime AddYears(int years) const;
    TimeSpan Subtract(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }

    // Unspecified is taken as local here, and as UTC by ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    // Ticks since 1601-01-01 UTC; local times are converted first, unspecified ones taken as UTC.
    // Before 1601 throws std::out_of_range.
    std::int64_t ToFileTimeUtc() const;
    static DateTime FromFileTimeUtc(std::int64_t fileTime);
    std::int64_t ToUnixTimeSeconds() const;  // of the UTC view, floored

    // Round-trip text for logs: "2010-01-01T00:00:00.0000000Z" (UTC), "+hh:mm" offset (local), nothing (unspecified).
    std::string ToString() const;

    constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    constexpr std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

private:
    void DateParts(int& year, int& month, int& day) const;

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

DateTime operator+(const DateTime& d, const TimeSpan& t);
DateTime operator-(const DateTime& d, const TimeSpan& t);
TimeSpan operator-(const DateTime& a, const DateTime& b);
inline DateTime& operator+=(DateTime& d, const TimeSpan& t) { return d = d + t; }
inline DateTime& operator-=(DateTime& d, const TimeSpan& t) { return d = d - t; }

}  // namespace engine
