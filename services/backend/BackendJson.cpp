/*
 * Checks and converts single JSON values for the codec's templates, and parses text and
 * timestamps. A converter writes its output only after its checks pass; on a mismatch it fills the
 * error with the field's path and returns false, which stops the decoding above it. Broken input
 * is answered through the return value, not by an exception.
 */
#include "services/backend/BackendJson.h"

#include <cctype>
#include <exception>

namespace services::backend::json {

namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  if (at + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

std::string FormatDateTime(const engine::DateTime& value) {
  // The value is marked as UTC whatever its kind, so callers must pass UTC time.
  return engine::DateTime::SpecifyKind(value, engine::DateTimeKind::Utc).ToString();
}

std::optional<engine::DateTime> ParseDateTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The first Digits call checks its own bounds; the length test right after it must come before
  // the fixed indexes such as text[4].
  if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') ||
      !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
      !Digits(text, 17, 2, second)) {
    return std::nullopt;
  }
  std::size_t at = 19;
  std::int64_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      if (digits == 7) return std::nullopt;
      fraction = fraction * 10 + (text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    // Pads to seven digits, making the fraction a count of 100 ns ticks: ".5" is read as 5 and
    // becomes 5000000, half a second.
    for (; digits < 7; ++digits) fraction *= 10;
  }
  if (at < text.size() && text[at] == 'Z') ++at;
  if (at != text.size()) return std::nullopt;
  // The digit checks alone let month 13 through; an exception from the constructor turns into an
  // empty result.
  try {
    return engine::DateTime(year, month, day, hour, minute, second, engine::DateTimeKind::Utc).AddTicks(fraction);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool FromJson(const Json& j, std::string& out, const std::string& path, FieldError& error) {
  if (!j.is_string()) {
    error = {path, path + " must be a string"};
    return false;
  }
  out = j.get<std::string>();
  return true;
}

bool FromJson(const Json& j, bool& out, const std::string& path, FieldError& error) {
  if (!j.is_boolean()) {
    error = {path, path + " must be a boolean"};
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool FromJson(const Json& j, double& out, const std::string& path, FieldError& error) {
  if (!j.is_number()) {
    error = {path, path + " must be a number"};
    return false;
  }
  out = j.get<double>();
  return true;
}

bool FromJson(const Json& j, engine::DateTime& out, const std::string& path, FieldError& error) {
  std::optional<engine::DateTime> parsed;
  if (j.is_string()) parsed = ParseDateTime(j.get_ref<const std::string&>());
  if (!parsed) {
    error = {path, path + " must be a date and time"};
    return false;
  }
  out = *parsed;
  return true;
}

bool FromJson(const Json& j, Json& out, const std::string&, FieldError&) {
  out = j;
  return true;
}

bool IntegerFromJson(const Json& j, std::int64_t min, std::uint64_t max, std::int64_t& out, const std::string& path,
                     FieldError& error) {
  // Tested first because is_number_integer() is also true for unsigned values, and parsed text
  // stores a non-negative integer as unsigned. 1.0 is a float and fails both tests.
  if (j.is_number_unsigned()) {
    const std::uint64_t v = j.get<std::uint64_t>();
    if (v > max) {
      error = {path, path + " is out of range"};
      return false;
    }
    // Above the int64 maximum this wraps to a negative number; the caller's cast back to a 64-bit
    // unsigned type restores it.
    out = static_cast<std::int64_t>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const std::int64_t v = j.get<std::int64_t>();
    if (v < min || (v >= 0 && static_cast<std::uint64_t>(v) > max)) {
      error = {path, path + " is out of range"};
      return false;
    }
    out = v;
    return true;
  }
  error = {path, path + " must be an integer"};
  return false;
}

std::optional<Json> Parse(std::string_view text, FieldError& error) {
  // The false turns exceptions off: broken text gives a discarded value instead.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = {"", "The body is not valid JSON"};
    return std::nullopt;
  }
  return j;
}

}  // namespace services::backend::json
