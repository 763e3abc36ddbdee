#pragma once

#include <string>
#include <string_view>

// UTF-8 in and out of code points. Text lengths, caret positions and the Arabic test all count code points.
namespace LocalizationUtf8 {

// A malformed or truncated sequence becomes one U+FFFD per bad byte, so nothing after it is lost.
std::u32string Decode(std::string_view text);
// Code points past U+10FFFF and surrogates are written as U+FFFD.
std::string Encode(std::u32string_view codePoints);

}  // namespace LocalizationUtf8
