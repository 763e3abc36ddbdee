/*
 * Turns numbers into text by format string and parses text back into numbers. Formatting first
 * converts the value to decimal digits with an exponent, so scaling and rounding happen on the
 * digits that would be printed, not on binary fractions. A dispatcher then picks a standard
 * specifier, the plain shortest form, or a custom pattern, which is split into sections, analysed
 * for its layout and finally rendered. Parsing strips surrounding whitespace and returns an empty
 * optional unless the whole remaining text is a number in range.
 */
#include "engine/math/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

// Decimal value 0.d1d2d3... * 10^exponent; digits hold no leading or trailing zeros, empty for zero.
struct Decimal {
    // With exponent 1, "25" means 2.5; with exponent -1, "5" means 0.05.
    std::string digits;
    int exponent = 0;
    // Can remain set on a zero, from -0.0 or after rounding, so code that writes a minus also
    // checks IsZero.
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
};

// Dropping a leading zero moves the point, so the exponent falls with it; trailing zeros cost
// nothing. "0025" with exponent 3 becomes "25" with exponent 1, still 2.5.
void Trim(Decimal& d) {
    std::size_t start = 0;
    while (start < d.digits.size() && d.digits[start] == '0') ++start;
    d.digits.erase(0, start);
    d.exponent -= static_cast<int>(start);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// Shortest digits that read back as the same double, so 2.5 and 0.125 round as written.
Decimal FromDouble(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    const double mag = std::fabs(value);
    if (mag == 0.0) return d;
    char buf[64];
    // Without a precision argument this writes the shortest round-trip digits, so 123.45 gives
    // "1.2345e+02", well within the buffer.
    const auto res = std::to_chars(buf, buf + sizeof(buf), mag, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    int exp10 = 0;
    // from_chars does not accept a leading plus, so it is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
    // Scientific notation has one digit before the point, this form has none, hence the extra one:
    // 123.45 gets exponent 3.
    d.exponent = exp10 + 1;
    Trim(d);
    return d;
}

Decimal FromInt(std::int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Subtracting in unsigned arithmetic gives the magnitude of the smallest 64-bit value too,
    // which signed negation could not hold.
    const std::uint64_t mag = d.negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value)
                                         : static_cast<std::uint64_t>(value);
    d.digits = std::to_string(mag);
    // Set from the full length before trimming, so 1200 becomes "12" with exponent 4.
    d.exponent = static_cast<int>(d.digits.size());
    Trim(d);
    return d;
}

void Shift(Decimal& d, int powerOfTen) {
    if (!d.IsZero()) d.exponent += powerOfTen;
}

// Keeps `fraction` digits after the point, half away from zero.
void RoundTo(Decimal& d, int fraction) {
    if (d.IsZero()) return;
    // Counts the digits that survive, starting from the first. For 2.345 with two fraction digits
    // it is 1 + 2 = 3, and the following 5 rounds the result to 2.35.
    const long keep = static_cast<long>(d.exponent) + fraction;
    // Below zero, even the first digit lies past the rounding position, so the value is under half
    // a unit: 0.004 to one place is 0. At exactly zero the first digit still decides, so 0.06
    // becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (keep >= static_cast<long>(d.digits.size())) return;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // The carry ran off the front: 9.99 to one place leaves "00", becomes "100" with exponent
        // 2, and trims to 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent += 1;
        } else {
            d.digits[static_cast<std::size_t>(i)]++;
        }
    }
    // Removes zeros left by the cut or the carry, and resets the exponent if no digits remain.
    Trim(d);
}

// Returns an empty string for magnitudes below 1; callers decide whether a "0" is shown. Trimmed
// zeros come back here, so "12" with exponent 4 yields "1200".
std::string IntegerDigits(const Decimal& d) {
    if (d.IsZero() || d.exponent <= 0) return "";
    std::string s = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), static_cast<std::size_t>(d.exponent)));
    s.append(static_cast<std::size_t>(d.exponent) - s.size(), '0');
    return s;
}

std::string FractionDigits(const Decimal& d) {
    if (d.IsZero()) return "";
    std::string s;
    // Restores the zeros between the point and the first digit: exponent -1 with "5" yields "05".
    if (d.exponent < 0) s.append(static_cast<std::size_t>(-d.exponent), '0');
    const std::size_t start = d.exponent > 0 ? static_cast<std::size_t>(d.exponent) : 0;
    if (start < d.digits.size()) s += d.digits.substr(start);
    return s;
}

std::string Group(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three, so 1234567 is
        // split after 1 and after 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

[[noreturn]] void BadFormat() { throw std::invalid_argument("Format specifier was invalid."); }

// Expects an upper-case kind; a negative precision means that none was given. The value is taken
// by copy because scaling and rounding change it.
std::string Standard(char kind, int precision, Decimal d, bool isInteger) {
    switch (kind) {
        case 'D': {
            if (!isInteger) BadFormat();
            std::string digits = IntegerDigits(d);
            // Precision is a minimum width here, so 42 with D5 gives 00042 and longer numbers are
            // never cut.
            if (static_cast<int>(digits.size()) < precision) digits.insert(0, precision - digits.size(), '0');
            if (digits.empty()) digits.assign(1, '0');
            std::string out = d.negative && !d.IsZero() ? "-" : "";
            out += digits;
            return out;
        }
        case 'N':
        case 'F':
        case 'P': {
            if (precision < 0) precision = 2;
            // Scaling must come before rounding: 0.1234 with P1 becomes 12.34 and then 12.3,
            // whereas the reverse order would lose digits.
            if (kind == 'P') Shift(d, 2);
            RoundTo(d, precision);
            std::string integer = IntegerDigits(d);
            if (integer.empty()) integer.assign(1, '0');
            if (kind != 'F') integer = Group(integer);
            std::string fraction = FractionDigits(d);
            // Only pads, because rounding has already limited the fraction to this many digits.
            fraction.resize(static_cast<std::size_t>(precision), '0');
            // The sign is decided after rounding, so -0.001 with F2 prints 0.00 without a minus.
            std::string out = d.negative && !d.IsZero() ? "-" : "";
            out += integer;
            if (precision > 0) {
                out += '.';
                out += fraction;
            }
            if (kind == 'P') out += " %";
            return out;
        }
        default: BadFormat();
    }
}

// Splits a custom pattern at unquoted ';'.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            // Skips the escaped character, so an escaped semicolon or quote has no effect on the
            // split.
            ++i;
        } else if (c == ';' && out.size() < 2) {
            // Splitting stops after two separators, giving at most three sections; later
            // semicolons remain in the third and print as ordinary text.
            out.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(format.substr(start));
    return out;
}

// Summary of one pattern section. "#,##0.0#" has four integer places with the first zero at index
// 3, two fraction places with the last zero at index 0, and grouping on.
struct Layout {
    int integerPlaces = 0;
    int firstIntegerZero = -1;  // index among integer places
    int fractionPlaces = 0;
    int lastFractionZero = -1;  // index among fraction places
    bool grouping = false;
    int scaleThousands = 0;
    int percents = 0;
};

// Scans quotes and escapes by the same rules as Render; the two must stay in step, or the counted
// places would not match those written.
Layout Analyse(std::string_view section) {
    Layout l;
    bool inFraction = false;
    // A comma's meaning depends on what follows it, so it is held back until then. "#,##0,,"
    // therefore yields grouping plus two thousands scalings.
    int pendingCommas = 0;  // commas seen after the latest integer place
    char quote = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
            case '\'':
            case '"': quote = c; break;
            case '\\': ++i; break;
            case '%': ++l.percents; break;
            case '.':
                if (!inFraction) {
                    inFraction = true;
                    l.scaleThousands += pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case ',':
                if (!inFraction && l.integerPlaces > 0) ++pendingCommas;
                break;
            case '0':
            case '#':
                if (inFraction) {
                    if (c == '0') l.lastFractionZero = l.fractionPlaces;
                    ++l.fractionPlaces;
                } else {
                    // Another integer place after the comma makes it a grouping mark, and the held
                    // count is dropped.
                    if (pendingCommas > 0) l.grouping = true;
                    pendingCommas = 0;
                    if (c == '0' && l.firstIntegerZero < 0) l.firstIntegerZero = l.integerPlaces;
                    ++l.integerPlaces;
                }
                break;
            default: break;
        }
    }
    // A section without a point ends its integer part here, so trailing commas scale as they would
    // before a point.
    if (!inFraction) l.scaleThousands += pendingCommas;
    return l;
}

Decimal Prepare(const Layout& l, Decimal d) {
    // Each percent sign multiplies by 100 and each scaling comma divides by 1000. With "0,,",
    // 1234567 becomes 1.234567 and rounds to 1.
    Shift(d, 2 * l.percents - 3 * l.scaleThousands);
    RoundTo(d, l.fractionPlaces);
    return d;
}

std::string Render(std::string_view section, const Layout& l, const Decimal& d) {
    std::string integer = IntegerDigits(d);
    // Every place from the first zero rightwards must print a digit, so "#00" requires two.
    const int minInteger = l.firstIntegerZero < 0 ? 0 : l.integerPlaces - l.firstIntegerZero;
    if (static_cast<int>(integer.size()) < minInteger) integer.insert(0, minInteger - integer.size(), '0');
    std::string fraction = FractionDigits(d);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Fraction places up to the last zero must print, so missing digits are filled; later '#'
    // places stay optional.
    if (static_cast<int>(fraction.size()) < l.lastFractionZero + 1) fraction.resize(l.lastFractionZero + 1, '0');

    const int n = static_cast<int>(integer.size());
    auto emitDigit = [&](std::string& out, int p) {
        out += integer[static_cast<std::size_t>(p)];
        // Grouping counts the digits remaining to the right in the whole number, so literals
        // within the pattern do not shift the commas.
        if (l.grouping && p < n - 1 && (n - 1 - p) % 3 == 0) out += ',';
    };

    std::string out;
    bool inFraction = false;
    int integerIndex = 0;
    int fractionIndex = 0;
    char quote = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                out += c;
            }
            continue;
        }
        switch (c) {
            case '\'':
            case '"': quote = c; break;
            case '\\':
                if (i + 1 < section.size()) out += section[++i];
                break;
            case '.':
                if (!inFraction) {
                    inFraction = true;
                    // With no integer places to carry them, the integer digits are written at the
                    // point: ".00" renders 12.5 as 12.50.
                    if (l.integerPlaces == 0) {
                        for (int k = 0; k < n; ++k) emitDigit(out, k);
                    }
                    // The point vanishes when no fraction digits remain, so "0.##" prints 3 as
                    // just 3.
                    if (!fraction.empty()) out += '.';
                } else {
                    out += c;
                }
                break;
            case ',':
                if (inFraction) out += c;  // grouping and scaling commas write nothing themselves
                break;
            case '0':
            case '#':
                if (inFraction) {
                    if (fractionIndex < static_cast<int>(fraction.size())) out += fraction[fractionIndex];
                    ++fractionIndex;
                } else {
                    // Places line up with digits from the right. "00-00" with 12345 starts at p =
                    // 1, so the surplus 1 is written first and the result is 123-45. If there are
                    // more places than digits, p starts negative and those places print nothing.
                    const int p = n - l.integerPlaces + integerIndex;
                    if (integerIndex == 0) {
                        for (int k = 0; k < p && k < n; ++k) emitDigit(out, k);  // digits beyond the places
                    }
                    if (p >= 0) emitDigit(out, p);
                    ++integerIndex;
                }
                break;
            default: out += c; break;
        }
    }
    return out;
}

// Chooses a section by sign: the first is the default, the second serves negatives and the third
// zeros. An empty section falls back to the first.
std::string Custom(std::string_view format, const Decimal& value) {
    const std::vector<std::string_view> sections = Sections(format);
    std::size_t index = 0;
    if (value.negative && !value.IsZero() && sections.size() >= 2 && !sections[1].empty()) index = 1;
    if (value.IsZero() && sections.size() == 3 && !sections[2].empty()) index = 2;
    Layout layout = Analyse(sections[index]);
    Decimal d = Prepare(layout, value);
    // Rounding can turn a nonzero value into zero, which then belongs to the zero section: 0.01
    // with "0.0;-0.0;zero" prints "zero". The layout must be analysed again because the section
    // changed.
    if (d.IsZero() && !value.IsZero() && sections.size() == 3 && !sections[2].empty()) {
        index = 2;
        layout = Analyse(sections[2]);
        d = Prepare(layout, Decimal{});
    }
    std::string out;
    // Only the first section writes the minus itself; a negative section carries its own text.
    if (index == 0 && d.negative && !d.IsZero()) out += '-';
    out += Render(sections[index], layout, d);
    return out;
}

// Shortest round-trip text, exponent form for very large or small magnitudes.
std::string General(double value) {
    Decimal d = FromDouble(value);
    if (d.IsZero()) return "0";
    std::string out = d.negative ? "-" : "";
    // Converts back to the scientific exponent, with one digit before the point.
    const int exp10 = d.exponent - 1;
    // 0.00001 still prints in full, while 0.000001 becomes 1E-06 and 1e15 becomes 1E+15.
    if (exp10 >= 15 || exp10 < -5) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += exp10 < 0 ? "E-" : "E+";
        std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
        if (e.size() < 2) e.insert(0, 1, '0');
        return out + e;
    }
    std::string integer = IntegerDigits(d);
    out += integer.empty() ? "0" : integer;
    const std::string fraction = FractionDigits(d);
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

std::string Format(std::string_view format, const Decimal& d, bool isInteger, double original) {
    if (!format.empty() && std::string_view("NnFfDdPp").find(format[0]) != std::string_view::npos) {
        // A standard specifier is one letter with at most two digits. Longer text, or text with
        // other characters, is treated as a custom pattern even if it starts with one of these
        // letters.
        bool digitsOnly = format.size() <= 3;
        for (std::size_t i = 1; i < format.size(); ++i)
            if (format[i] < '0' || format[i] > '9') digitsOnly = false;
        if (digitsOnly) {
            int precision = -1;
            if (format.size() > 1) std::from_chars(format.data() + 1, format.data() + format.size(), precision);
            // Clearing this bit maps an ASCII lower-case letter to upper case.
            const char kind = static_cast<char>(format[0] & ~0x20);
            if (kind == 'D' && precision < 0) precision = 0;
            return Standard(kind, precision, d, isInteger);
        }
    }
    if (format.empty() || format == "G" || format == "g" || format == "R" || format == "r") {
        // Integers print from their exact digits, since the double copy cannot hold every 64-bit
        // value.
        if (isInteger) {
            std::string digits = IntegerDigits(d);
            std::string out = d.negative && !d.IsZero() ? "-" : "";
            out += digits.empty() ? std::string("0") : digits;
            return out;
        }
        return General(original);
    }
    return Custom(format, d);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> ParseIntegral(std::string_view text) {
    text = Strip(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Requires a digit straight after the optional sign, which rejects empty text, a lone sign and
    // "+-5".
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Parse the magnitude wider so the most negative value fits.
    std::uint64_t mag = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), mag);
    // Stopping before the end means trailing characters, as in "12abc"; a magnitude beyond 64 bits
    // reports an error instead.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    // The negative side reaches one further: for int, "-2147483648" is accepted but "2147483648"
    // is not.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1
                                         : static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (mag > limit) return std::nullopt;
    // The unsigned subtraction wraps, and the signed cast then reads it as the negative value, so
    // the minimum needs no special case.
    if (negative) return static_cast<T>(static_cast<std::int64_t>(0 - mag));
    return static_cast<T>(mag);
}

}  // namespace

std::string FormatNumber(std::string_view format, double value) {
    // Non-finite values must be handled first, because the digit conversion depends on finding an
    // exponent in the text.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Format(format, FromDouble(value), false, value);
}

std::string FormatNumber(std::string_view format, std::int64_t value) {
    return Format(format, FromInt(value), true, static_cast<double>(value));
}

namespace {

template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Strip(text);
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Once the plus is removed, "+-5" would otherwise parse as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    // from_chars would take "inf" and "nan" spellings; only digits, sign, point and exponent pass.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    }
    T value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Rejects leftovers such as the "e" in "1.5e", and values outside the type's range such as
    // "1e999".
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
// Parses straight to float, which avoids rounding twice by way of double.
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<int> ParseInt(std::string_view text) { return ParseIntegral<int>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseIntegral<std::int64_t>(text); }

}  // namespace engine
