#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Signed duration in 100-nanosecond ticks. Arithmetic that leaves the 64-bit range throws std::overflow_error.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 600'000'000;
    static constexpr std::int64_t TicksPerHour = 36'000'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    // Rounded to the nearest tick; NaN throws std::invalid_argument, out of range std::overflow_error.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Components carry the sign of the span (-90 s has Minutes -1 and Seconds -30).
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    TimeSpan Duration() const;  // absolute value
    TimeSpan Negate() const;
    TimeSpan Add(const TimeSpan& other) const;
    TimeSpan Subtract(const TimeSpan& other) const;

    // Constant form "[-][d.]hh:mm:ss[.fffffff]".
    std::string ToString() const;
    // Custom pattern: d..dddddddd, h/hh, m/mm, s/ss, f..fffffff, F..FFFFFFF, 'literal', "literal", \c, and "c" alone
    // for the constant form. Components are those of the absolute value; no sign is written.
    // An unknown specifier throws std::invalid_argument.
    std::string ToString(std::string_view pattern) const;

    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

TimeSpan operator+(const TimeSpan& a, const TimeSpan& b);
TimeSpan operator-(const TimeSpan& a, const TimeSpan& b);
TimeSpan operator-(const TimeSpan& a);
TimeSpan operator*(const TimeSpan& a, double factor);
TimeSpan operator*(double factor, const TimeSpan& a);
TimeSpan operator/(const TimeSpan& a, double divisor);  // divisor 0 throws std::overflow_error
double operator/(const TimeSpan& a, const TimeSpan& b);
inline TimeSpan& operator+=(TimeSpan& a, const TimeSpan& b) { return a = a + b; }
inline TimeSpan& operator-=(TimeSpan& a, const TimeSpan& b) { return a = a - b; }

}  // namespace engine
