/*
 * Builds a string from a pattern and arguments of mixed types. Format turns each argument into a
 * FormatArg, choosing the conversion at compile time, then passes the array to the non-template
 * FormatArgs, which does the parsing. Text is made for an argument even if no placeholder uses it.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace detail {

// One argument of Format, turned into text up front; numbers keep their value for "{0:F2}"-style specifiers.
struct FormatArg {
  enum class Kind { Text, Signed, Unsigned, Floating };
  Kind kind = Kind::Text;
  std::string text;
  // Only the field that matches kind is filled in; the others stay zero.
  long long signedValue = 0;
  unsigned long long unsignedValue = 0;
  double floatingValue = 0.0;
};

std::string FormatArgs(std::string_view pattern, const FormatArg* args, std::size_t count);
// Shortest text that reads back as the same value.
std::string NumberText(double value);
std::string NumberText(float value);

template<class T>
concept HasToStringMember = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};

template<class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

// The order of the tests matters: bool and char are integral too, so they must be caught before
// the integer branches, and a ToString member wins over operator<<.
template<class T>
FormatArg MakeFormatArg(const T& value) {
  FormatArg arg;
  if constexpr (std::is_pointer_v<T> && std::is_convertible_v<const T&, std::string_view>) {
    // A null C string becomes empty text, as assigning it to a std::string would be undefined.
    if (value != nullptr) arg.text = value;
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    arg.text = std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    arg.text = value ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    arg.text = std::string(1, value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    arg.kind = FormatArg::Kind::Signed;
    arg.signedValue = value;
    arg.text = std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    arg.kind = FormatArg::Kind::Unsigned;
    arg.unsignedValue = value;
    arg.text = std::to_string(static_cast<unsigned long long>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    arg.kind = FormatArg::Kind::Floating;
    arg.floatingValue = static_cast<double>(value);
    // Widened to double first, 0.1f would print as 0.10000000149011612.
    if constexpr (std::is_same_v<T, float>) {
      arg.text = NumberText(value);
    } else {
      arg.text = NumberText(static_cast<double>(value));
    }
  } else if constexpr (HasToStringMember<T>) {
    arg.text = std::string(value.ToString());
  } else if constexpr (std::is_enum_v<T>) {
    // An enum is formatted as its underlying type, so a value of 3 over int prints 3 and accepts
    // D3.
    return MakeFormatArg(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (Streamable<T>) {
    std::ostringstream os;
    os << value;
    arg.text = os.str();
  } else {
    // Depends on T, so it fires only when this branch is instantiated.
    static_assert(Streamable<T>, "Format: argument type has no text form");
  }
  return arg;
}

}  // namespace detail

// "{0}", "{1}" placeholders, "{0:F2}" / "{0:D3}" numeric specifiers, "{{" and "}}" escapes.
// A placeholder whose index has no argument is left as written.
template<class... A>
std::string Format(std::string_view pattern, const A&... args) {
  // An array can't have zero elements, so this case passes none; brace escapes are still
  // processed.
  if constexpr (sizeof...(A) == 0) {
    return detail::FormatArgs(pattern, nullptr, 0);
  } else {
    const detail::FormatArg list[] = {detail::MakeFormatArg(args)...};
    return detail::FormatArgs(pattern, list, sizeof...(A));
  }
}

}  // namespace engine
