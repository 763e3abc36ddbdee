#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace services::backend {

// The length rule of title display names, the same on the client and in the service. Lengths are UTF-16 code
// units: a character of the Basic Multilingual Plane (Latin, Arabic, "<N/A>" and the GUID digits) counts one, a
// character beyond it (most emoji) counts two. A byte that is not part of valid UTF-8 counts one, as the
// replacement character it decodes to would.
inline constexpr int kMinDisplayNameLength = 3;
inline constexpr int kMaxDisplayNameLength = 25;

int DisplayNameLength(std::string_view utf8);

// The length of the UTF-8 sequence at `at`, with its code point in `codePoint`; 0 where the bytes there are not the
// shortest form of a Unicode scalar value.
std::size_t DecodeUtf8At(std::string_view text, std::size_t at, std::uint32_t& codePoint);

inline bool DisplayNameLengthAllowed(std::string_view utf8) {
  const int length = DisplayNameLength(utf8);
  return length >= kMinDisplayNameLength && length <= kMaxDisplayNameLength;
}

}  // namespace services::backend
