/*
 * Turns loosely typed JSON values into fixed-width numbers and parses text that must be an object.
 * ReadNumber in the header first gets a double from Number and then narrows it with the Assign
 * overload for the field's type, so range handling sits in Assign alone.
 */
#include "app/settings/LenientJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/NumberFormat.h"

namespace LenientJson {

namespace {

// Leaves out unchanged when it returns false, so callers must look at the result first.
template<class Json>
bool NumberOf(const Json& value, double& out) {
  if (value.is_number()) {
    out = value.template get<double>();
    return true;
  }
  if (value.is_string()) {
    if (auto parsed = engine::ParseDouble(value.template get_ref<const std::string&>())) {
      out = *parsed;
      return true;
    }
  }
  return false;
}

}  // namespace

bool Number(const nlohmann::json& value, double& out) { return NumberOf(value, out); }
bool Number(const nlohmann::ordered_json& value, double& out) { return NumberOf(value, out); }

void Assign(double number, float& out) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // NaN is tested first because it fails both range comparisons and would otherwise reach the
  // cast.
  if (std::isnan(number)) {
    out = std::numeric_limits<float>::quiet_NaN();
  } else if (number > kMax) {
    // Casting a double outside the float range is undefined behaviour, so 1e39 becomes infinity
    // explicitly.
    out = std::numeric_limits<float>::infinity();
  } else if (number < -kMax) {
    out = -std::numeric_limits<float>::infinity();
  } else {
    out = static_cast<float>(number);
  }
}

void Assign(double number, std::int32_t& out) { out = engine::Mathf::ToIntClamped(number); }

void Assign(double number, std::uint32_t& out) {
  if (std::isnan(number) || number <= 0.0) {
    out = 0;
  } else if (number >= 4294967295.0) {
    out = std::numeric_limits<std::uint32_t>::max();
  } else {
    out = static_cast<std::uint32_t>(number);
  }
}

void Assign(double number, std::int64_t& out) { out = engine::Mathf::ToInt64Clamped(number); }

double Float(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char text[32];
  // to_chars without a precision writes the shortest text that reads back as the same float: 0.1f
  // becomes "0.1", which is then read as the double 0.1.
  const auto written = std::to_chars(text, text + sizeof(text), value);
  double out = static_cast<double>(value);
  std::from_chars(text, written.ptr, out);
  return out;
}

nlohmann::ordered_json ParseObject(std::string_view text) {
  // The false argument makes parse return a discarded value instead of throwing the library's own
  // exception, so both failures surface as std::invalid_argument.
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded()) throw std::invalid_argument("JSON parse error: the text is not valid JSON");
  if (!parsed.is_object()) throw std::invalid_argument("JSON parse error: the text is not a JSON object");
  return parsed;
}

}  // namespace LenientJson
