#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace services::backend::detail {

// `bytes` bytes from the kernel's random source, as hex text (upper case when asked).
std::string RandomHex(std::size_t bytes, bool upperCase = false);

using Digest = std::array<std::uint8_t, 32>;

// SHA-256. Tickets and tokens are kept only as their digest, so the database file holds no usable secret.
Digest Sha256(std::string_view data);

}  // namespace services::backend::detail
