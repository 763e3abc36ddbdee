/*
 * Turns durations into a signed count of ticks, does arithmetic on that count and prints it.
 * Values that come from doubles are rounded and range-checked in FromDoubleTicks, while sums and
 * differences of whole ticks go through Checked, so both routes throw instead of wrapping. Both
 * ToString forms take the unsigned magnitude, split it with division and remainder, and let
 * AppendPadded write the digits. The methods here leave the object they are called on unchanged
 * and return a new value.
 */
#include "engine/math/TimeSpan.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

TimeSpan FromDoubleTicks(double ticks) {
    // NaN must be caught first: it compares false with both limits below, so it would reach the
    // integer cast, which is undefined for it.
    if (std::isnan(ticks)) throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = std::round(ticks);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    // The tests above are uneven because -2^63 is a valid int64 value and 2^63 is not.
    return TimeSpan(static_cast<std::int64_t>(rounded));
}

// Signed overflow is undefined in C++, so the compiler built-ins do the sum and report whether it
// fitted.
std::int64_t Checked(std::int64_t a, std::int64_t b, bool subtract) {
    std::int64_t r = 0;
    const bool overflow = subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r);
    if (overflow) throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    return r;
}

// Pads on the left with zeros but does not cut long values: with minDigits 2, 5 gives "05" and 123
// gives "123".
void AppendPadded(std::string& out, std::uint64_t value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// Being noreturn, it can end a switch case without a break or a return value.
[[noreturn]] void BadFormat() { throw std::invalid_argument("Input string was not in a correct format."); }

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

// Parts may exceed their usual range or differ in sign, since they are simply summed: 1 hour and
// -30 minutes give 30 minutes. For 1 day, 02:03:04 and 5 ms the sum is 93784005 ms, or
// 937840050000 ticks.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // Every term fits easily in 64 bits for 32-bit inputs.
    const std::int64_t ms = (static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
                             static_cast<std::int64_t>(minutes) * 60 + seconds) * 1000 + milliseconds;
    ticks_ = ms * TicksPerMillisecond;
}

// The product is formed in double and only then rounded, so FromSeconds(1.5) gives 15000000 ticks.
// Beyond 2^53 ticks, about 10425 days, a double can't hold every single tick.
TimeSpan TimeSpan::FromDays(double v) { return FromDoubleTicks(v * static_cast<double>(TicksPerDay)); }
TimeSpan TimeSpan::FromHours(double v) { return FromDoubleTicks(v * static_cast<double>(TicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double v) { return FromDoubleTicks(v * static_cast<double>(TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double v) { return FromDoubleTicks(v * static_cast<double>(TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double v) { return FromDoubleTicks(v * static_cast<double>(TicksPerMillisecond)); }

TimeSpan TimeSpan::Duration() const {
    // The int64 range has one more negative value than positive ones, so -2^63 can't be negated.
    if (ticks_ == std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("The duration of the smallest TimeSpan does not fit.");
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::Negate() const {
    if (ticks_ == std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("The negation of the smallest TimeSpan does not fit.");
    return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Add(const TimeSpan& o) const { return TimeSpan(Checked(ticks_, o.ticks_, false)); }
TimeSpan TimeSpan::Subtract(const TimeSpan& o) const { return TimeSpan(Checked(ticks_, o.ticks_, true)); }

TimeSpan operator+(const TimeSpan& a, const TimeSpan& b) { return a.Add(b); }
TimeSpan operator-(const TimeSpan& a, const TimeSpan& b) { return a.Subtract(b); }
TimeSpan operator-(const TimeSpan& a) { return a.Negate(); }
// Scaling goes through double, so very long spans can lose their lowest ticks; a NaN factor throws
// std::invalid_argument.
TimeSpan operator*(const TimeSpan& a, double f) { return FromDoubleTicks(static_cast<double>(a.Ticks()) * f); }
TimeSpan operator*(double f, const TimeSpan& a) { return a * f; }

TimeSpan operator/(const TimeSpan& a, double d) {
    // Tested up front so that a zero span divided by zero also reports overflow; 0.0 / 0.0 would
    // be NaN and throw the other exception type.
    if (d == 0.0) throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    return FromDoubleTicks(static_cast<double>(a.Ticks()) / d);
}

double operator/(const TimeSpan& a, const TimeSpan& b) {
    // A plain ratio without a unit: 90 s over 60 s gives 1.5.
    return static_cast<double>(a.Ticks()) / static_cast<double>(b.Ticks());
}

std::string TimeSpan::ToString() const {
    // Magnitude as unsigned so MinValue has one too.
    const bool negative = ticks_ < 0;
    // Unsigned subtraction wraps modulo 2^64, so -5 ticks give 5 and the minimum gives 2^63
    // without signed overflow.
    const std::uint64_t mag = negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(ticks_)
                                       : static_cast<std::uint64_t>(ticks_);
    const std::uint64_t days = mag / TicksPerDay;
    const std::uint64_t fraction = mag % TicksPerSecond;
    std::string out;
    if (negative) out += '-';
    // The day part appears only when needed: 23 hours print as "23:00:00", 25 hours as
    // "1.01:00:00".
    if (days > 0) {
        out += std::to_string(days);
        out += '.';
    }
    AppendPadded(out, mag / TicksPerHour % 24, 2);
    out += ':';
    AppendPadded(out, mag / TicksPerMinute % 60, 2);
    out += ':';
    AppendPadded(out, mag / TicksPerSecond % 60, 2);
    if (fraction != 0) {
        out += '.';
        // Leading zeros carry the place value: 50000 ticks are 0.005 s and must print as
        // ".0050000".
        AppendPadded(out, fraction, 7);
    }
    return out;
}

std::string TimeSpan::ToString(std::string_view pattern) const {
    // These patterns use the constant form, which does write a minus sign.
    if (pattern.empty() || pattern == "c" || pattern == "t" || pattern == "T") return ToString();
    const std::uint64_t mag = ticks_ < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(ticks_)
                                         : static_cast<std::uint64_t>(ticks_);
    const std::uint64_t days = mag / TicksPerDay;
    const std::uint64_t hours = mag / TicksPerHour % 24;
    const std::uint64_t minutes = mag / TicksPerMinute % 60;
    const std::uint64_t seconds = mag / TicksPerSecond % 60;
    const std::uint64_t fraction = mag % TicksPerSecond;  // 7 digits

    // A one-letter pattern is a standard format; "%x" is how a lone custom specifier is written.
    if (pattern.size() == 1) BadFormat();
    std::string out;
    std::size_t i = 0;
    // Each case moves i past what it consumed or throws, which is what ends the loop.
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Counts equal letters in a row, so "hh" is one specifier of width 2.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c) {
            case 'd':
                // The largest magnitude is 10675199 days, which has 8 digits. A shorter run still
                // prints the whole number.
                if (run > 8) BadFormat();
                AppendPadded(out, days, static_cast<int>(run));
                i += run;
                break;
            case 'h':
            case 'm':
            case 's': {
                if (run > 2) BadFormat();
                const std::uint64_t v = c == 'h' ? hours : (c == 'm' ? minutes : seconds);
                AppendPadded(out, v, static_cast<int>(run));
                i += run;
                break;
            }
            case 'f':
            case 'F': {
                if (run > 7) BadFormat();
                std::uint64_t v = fraction;
                // Drops the digits not asked for, without rounding: 1234567 with "fff" is divided
                // four times and gives 123.
                for (std::size_t k = run; k < 7; ++k) v /= 10;
                std::string digits;
                AppendPadded(digits, v, static_cast<int>(run));
                // The capital form strips trailing zeros, so 500 becomes "5" and a zero fraction
                // writes nothing.
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                }
                out += digits;
                i += run;
                break;
            }
            case '\'':
            case '"': {
                // Only the same quote character closes the literal, so the other kind can stand
                // inside it. A backslash in between is copied as it is.
                const std::size_t end = pattern.find(c, i + 1);
                if (end == std::string_view::npos) BadFormat();
                out.append(pattern.substr(i + 1, end - i - 1));
                i = end + 1;
                break;
            }
            case '\\':
                if (i + 1 >= pattern.size()) BadFormat();
                // The next character is copied whatever it is, which is how "hh\:mm" gets its
                // colon.
                out += pattern[i + 1];
                i += 2;
                break;
            case '%':
                // Marks the next specifier as custom; a second % is an error.
                if (i + 1 >= pattern.size() || pattern[i + 1] == '%') BadFormat();
                // Skips only the percent sign; the next pass handles the specifier, so "%h" prints
                // hours with no padding.
                i += 1;
                break;
            default:
                // Separators such as a colon, dot or space also land here unless they are quoted
                // or escaped.
                BadFormat();
        }
    }
    return out;
}

}  // namespace engine
