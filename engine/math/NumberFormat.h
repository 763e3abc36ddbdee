#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Number text in the invariant culture: "," groups thousands, "." is the decimal point, "-" the minus.
// Standard formats: N/n, F/f, D/d, P/p with an optional digit count (N2, F0, D5, P1; N, F and P default to 2).
// Anything else is a custom pattern: 0 and # digit places, "," grouping (or scaling when it ends the integer part),
// "." decimal point, "%" times 100, 'quoted' / "quoted" / \c literals, up to three ';' sections
// (positive;negative;zero). Rounding is half away from zero; a value rounding to zero carries no minus sign.
std::string FormatNumber(std::string_view format, double value);
std::string FormatNumber(std::string_view format, std::int64_t value);
inline std::string FormatNumber(std::string_view format, int value) {
    return FormatNumber(format, static_cast<std::int64_t>(value));
}

// Locale-independent parsing: surrounding white space allowed, a leading + or -, no group separators.
// Floats accept decimals and exponents plus "Infinity", "-Infinity" and "NaN"; out-of-range values give nothing.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace engine
