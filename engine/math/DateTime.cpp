/*
 * Calendar arithmetic on a single tick count, with a kind that says how to read it. Constructors
 * turn validated date and time fields into ticks, and DateParts reverses the date half for the
 * getters, month arithmetic and text. Tick arithmetic funnels through AddTicks, which rejects
 * results out of range, whereas the zone conversions clamp to the range instead. Conversions
 * between local and UTC ask the C library for the offset at a given instant, so they depend on the
 * process time zone.
 */
#include "engine/math/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace engine {

namespace {

// Days before each month, with a thirteenth entry for the year's length, so that days[m] - days[m
// - 1] is the length of month m, December included.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

[[noreturn]] void OutOfRange() {
    throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
}

std::int64_t CheckTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks) OutOfRange();
    return ticks;
}

// Counts whole days since 0001-01-01 from the completed years, with the Gregorian leap
// corrections, plus the days before this one in the year. For 1970-01-01, y is 1969 and n is
// 718685 + 492 - 19 + 4 = 719162, which matches UnixEpochTicks.
std::int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1])
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    const std::int64_t y = year - 1;
    const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

// Second 60 is refused, so leap seconds cannot be represented. The result always stays below one
// day, which is why the constructor can add it to a date without another range check.
std::int64_t TimeToTicks(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    return ((static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * 1000 + millisecond) *
           TimeSpan::TicksPerMillisecond;
}

// Halfway values round away from zero, so 0.00005 ms becomes one tick.
std::int64_t RoundTicks(double value, double scale) {
    const double ticks = std::round(value * scale);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // It must precede the cast, since converting an out-of-range double to an integer is
    // undefined.
    if (!(ticks > -static_cast<double>(DateTime::MaxTicks) - 1.0 && ticks < static_cast<double>(DateTime::MaxTicks) + 1.0))
        OutOfRange();
    return static_cast<std::int64_t>(ticks);
}

// Offset of local time from UTC, in ticks, at a UTC instant.
std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks) {
    const std::int64_t seconds = (utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // With no local breakdown available, local time is treated as UTC.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// The digit count is a minimum width: shorter numbers get leading zeros and longer ones are kept
// whole. Callers pass non-negative values, as padding would land before a minus sign.
void AppendDigits(std::string& out, std::int64_t value, int digits) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits) out.append(digits - s.size(), '0');
    out += s;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw std::out_of_range("Year must be between 1 and 9999.");
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    // The month indexes the table, so it is checked here; IsLeapYear checks the year.
    if (month < 1 || month > 12) throw std::out_of_range("Month must be between one and twelve.");
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(CheckTicks(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, millisecond)), kind_(kind) {}

DateTime DateTime::UtcNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // The clock's own resolution varies by platform, so its count is converted to 100-ns ticks
    // before the epoch offset is added.
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
    return DateTime(UnixEpochTicks + ticks.count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

// Peels off 400-, 100-, 4- and 1-year blocks from the zero-based day number, then finds the month
// in the table. What remains in n after the last block is the zero-based day of the year.
void DateTime::DateParts(int& year, int& month, int& day) const {
    std::int64_t n = ticks_ / TimeSpan::TicksPerDay;
    const std::int64_t y400 = n / 146097;
    n -= y400 * 146097;
    std::int64_t y100 = n / 36524;
    // The last day of a 400-year cycle, n = 146096, divides to 4 because the final century has an
    // extra day; it still belongs to century 3.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    const std::int64_t y4 = n / 1461;
    n -= y4 * 1461;
    std::int64_t y1 = n / 365;
    // Likewise, day 1460 of a four-year block is 31 December of its leap year, not the start of a
    // fifth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    // The fourth year of a block is leap, except in the last block of a century, unless that
    // century closes the 400-year cycle.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // In a common year, n = 59 starts at month 2, moves on to 3 because 59 >= days[2], and gives 1
    // March.
    int m = static_cast<int>(n >> 5) + 1;  // n / 32 + 1 never overshoots the month
    while (n >= days[m]) ++m;
    month = m;
    day = static_cast<int>(n - days[m - 1] + 1);
}

int DateTime::Year() const {
    int y, m, d;
    DateParts(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    DateParts(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    DateParts(y, m, d);
    return d;
}

int DateTime::DayOfYear() const {
    int y, m, d;
    DateParts(y, m, d);
    return (IsLeapYear(y) ? kDaysToMonth366 : kDaysToMonth365)[m - 1] + d;
}

DateTime DateTime::AddTicks(std::int64_t value) const {
    std::int64_t r = 0;
    // The sum is checked for 64-bit overflow first, since a wrapped value could fall back into the
    // valid range.
    if (__builtin_add_overflow(ticks_, value, &r)) OutOfRange();
    return DateTime(CheckTicks(r), kind_);
}

DateTime DateTime::AddMilliseconds(double v) const { return AddTicks(RoundTicks(v, TimeSpan::TicksPerMillisecond)); }
DateTime DateTime::AddSeconds(double v) const { return AddTicks(RoundTicks(v, TimeSpan::TicksPerSecond)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(RoundTicks(v, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(RoundTicks(v, TimeSpan::TicksPerHour)); }
DateTime DateTime::AddDays(double v) const { return AddTicks(RoundTicks(v, TimeSpan::TicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
    // Bounds the input so that the int sum below cannot overflow.
    if (months < -120000 || months > 120000) OutOfRange();
    int y, m, d;
    DateParts(y, m, d);
    // Months since January of year 1, which lets division and remainder carry across years for
    // negative steps as well.
    int total = (y - 1) * 12 + (m - 1) + months;
    if (total < 0 || total >= 9999 * 12) OutOfRange();
    y = total / 12 + 1;
    m = total % 12 + 1;
    const int dim = DaysInMonth(y, m);
    // 31 January 2023 plus one month becomes 28 February; the time of day is added back unchanged.
    if (d > dim) d = dim;
    return DateTime(DateToTicks(y, m, d) + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10000 || years > 10000) OutOfRange();
    // Goes through months, so 29 February lands on the 28th in a common year.
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset belongs to the UTC instant, so refine once from a first guess.
    std::int64_t guess = ticks_ - LocalOffsetAtUtc(ticks_);
    // The first guess looked up the offset as if local ticks were UTC, which can pick the wrong
    // side of a daylight-saving change.
    guess = ticks_ - LocalOffsetAtUtc(guess);
    if (guess < 0) guess = 0;
    if (guess > MaxTicks) guess = MaxTicks;
    return DateTime(guess, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    std::int64_t local = ticks_ + LocalOffsetAtUtc(ticks_);
    if (local < 0) local = 0;
    if (local > MaxTicks) local = MaxTicks;
    return DateTime(local, DateTimeKind::Local);
}

std::int64_t DateTime::ToFileTimeUtc() const {
    const std::int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
    const std::int64_t fileTime = utc - FileTimeEpochTicks;
    if (fileTime < 0) throw std::out_of_range("Not a valid file time.");
    return fileTime;
}

DateTime DateTime::FromFileTimeUtc(std::int64_t fileTime) {
    // The upper limit is reduced by the epoch so that the addition below cannot pass MaxTicks.
    if (fileTime < 0 || fileTime > MaxTicks - FileTimeEpochTicks) throw std::out_of_range("Not a valid file time.");
    return DateTime(fileTime + FileTimeEpochTicks, DateTimeKind::Utc);
}

std::int64_t DateTime::ToUnixTimeSeconds() const {
    const std::int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
    const std::int64_t diff = utc - UnixEpochTicks;
    std::int64_t seconds = diff / TimeSpan::TicksPerSecond;
    // Division truncates toward zero, so times before 1970 need a step down: one tick before the
    // epoch gives -1, not 0.
    if (diff % TimeSpan::TicksPerSecond < 0) --seconds;
    return seconds;
}

std::string DateTime::ToString() const {
    int y, m, d;
    DateParts(y, m, d);
    std::string out;
    // 27 characters of date and time plus 6 for a local offset.
    out.reserve(33);
    AppendDigits(out, y, 4);
    out += '-';
    AppendDigits(out, m, 2);
    out += '-';
    AppendDigits(out, d, 2);
    out += 'T';
    AppendDigits(out, Hour(), 2);
    out += ':';
    AppendDigits(out, Minute(), 2);
    out += ':';
    AppendDigits(out, Second(), 2);
    out += '.';
    // A second holds ten million ticks, so seven padded digits show the fraction without loss.
    AppendDigits(out, ticks_ % TimeSpan::TicksPerSecond, 7);
    if (kind_ == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        // The offset is recovered as local minus UTC; the sign is split off so that 330 minutes
        // prints as +05:30 and -330 as -05:30.
        const std::int64_t offsetMinutes = (ticks_ - ToUniversalTime().ticks_) / TimeSpan::TicksPerMinute;
        const std::int64_t mag = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        out += offsetMinutes < 0 ? '-' : '+';
        AppendDigits(out, mag / 60, 2);
        out += ':';
        AppendDigits(out, mag % 60, 2);
    }
    return out;
}

DateTime operator+(const DateTime& d, const TimeSpan& t) { return d.Add(t); }

DateTime operator-(const DateTime& d, const TimeSpan& t) {
    // The minimum value has no positive counterpart, so negating it would overflow.
    if (t.Ticks() == INT64_MIN) throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return d.AddTicks(-t.Ticks());
}

TimeSpan operator-(const DateTime& a, const DateTime& b) { return a.Subtract(b); }

}  // namespace engine
