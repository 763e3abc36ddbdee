/*
 * Expands a pattern in one left-to-right pass. FormatArgs copies literal text and resolves
 * placeholders, and Apply picks between an argument's ready-made text and its number rendered
 * again by Fixed or Digits. Malformed placeholders and specifiers raise no error: they are copied
 * as written or fall back to the plain text. Inserted text is not scanned again.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace engine::detail {
namespace {

std::optional<std::size_t> ParseIndex(std::string_view digits) {
  // Nine digits keep the value below one billion, so the multiplication below can't overflow.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// Precision digits after a specifier letter; empty means the letter's default.
std::optional<int> ParsePrecision(std::string_view digits, int def) {
  if (digits.empty()) return def;
  auto index = ParseIndex(digits);
  // Above 99 the specifier counts as unknown, so F100 prints the plain text.
  if (!index || *index > 99) return std::nullopt;
  return static_cast<int>(*index);
}

double AsDouble(const FormatArg& arg) {
  switch (arg.kind) {
    case FormatArg::Kind::Signed: return static_cast<double>(arg.signedValue);
    case FormatArg::Kind::Unsigned: return static_cast<double>(arg.unsignedValue);
    // Apply returns early for Text, so this is the Floating case.
    default: return arg.floatingValue;
  }
}

std::string Fixed(double value, int decimals) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  if (n < 0) return {};
  // snprintf reports the full length even when it truncates, so a longer result is printed again
  // into a string of that size plus the terminator.
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

std::string Digits(const FormatArg& arg, int minDigits) {
  bool negative = arg.kind == FormatArg::Kind::Signed && arg.signedValue < 0;
  unsigned long long magnitude = arg.kind == FormatArg::Kind::Unsigned ? arg.unsignedValue
                                 : negative ? 0ULL - static_cast<unsigned long long>(arg.signedValue)
                                            : static_cast<unsigned long long>(arg.signedValue);
  std::string digits = std::to_string(magnitude);
  // The sign isn't counted as a digit: -7 with D3 gives -007.
  if (digits.size() < static_cast<std::size_t>(minDigits)) {
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  return negative ? "-" + digits : digits;
}

// Specifiers we know: F<n> (fixed decimals) and D<n> (integer, zero padded). Anything else prints the plain text.
std::string Apply(const FormatArg& arg, std::string_view fmt) {
  if (fmt.empty() || arg.kind == FormatArg::Kind::Text) return arg.text;
  char letter = fmt.front();
  std::string_view rest = fmt.substr(1);
  if (letter == 'F' || letter == 'f') {
    if (auto decimals = ParsePrecision(rest, 2)) return Fixed(AsDouble(arg), *decimals);
  } else if ((letter == 'D' || letter == 'd') && arg.kind != FormatArg::Kind::Floating) {
    if (auto digits = ParsePrecision(rest, 0)) return Digits(arg, *digits);
  }
  // Also reached by a bad precision such as F2x, and by D on a floating value.
  return arg.text;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(pattern.size() + 16 * count);
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '{') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      std::size_t close = pattern.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = pattern.substr(i + 1, close - i - 1);
        std::size_t colon = inner.find(':');
        // Without a colon the count is npos, which takes the whole inner text.
        auto index = ParseIndex(inner.substr(0, colon));
        if (index && *index < count) {
          std::string_view fmt = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
          out += Apply(args[*index], fmt);
          i = close + 1;
          continue;
        }
        if (index) {
          // No such argument: keep the placeholder as written.
          out.append(pattern.substr(i, close - i + 1));
          i = close + 1;
          continue;
        }
      }
      // An unclosed brace or a non-numeric index, as in {name}, is literal. Only the brace is
      // consumed, so a placeholder further on still expands.
      out += '{';
      ++i;
      continue;
    }
    // Only a pair collapses; a lone closing brace is copied below. With argument 5, {{{0}}} gives
    // {5}.
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string NumberText(double value) {
  char buf[64];
  // to_chars writes no terminator, so result.ptr marks the end of the text.
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string NumberText(float value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

}  // namespace engine::detail
