#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An absolute http(s) address split the way the HTTP client wants it.
struct HttpUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // without brackets for IPv6
  int port = 0;        // the scheme's default when the address names none
  std::string target;  // path and query, "/" at least

  // "scheme://host:port", the client's base address.
  std::string Origin() const;

  // Null for anything but an absolute http or https address with a host and a valid port. The host is a name of
  // letters, digits and "-._~" or a bracketed IPv6 address; control characters are refused anywhere.
  static std::optional<HttpUrl> Parse(std::string_view url);
};

}  // namespace engine
