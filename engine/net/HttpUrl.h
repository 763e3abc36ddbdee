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
  // A redirect's Location read against this address: absolute, "//host/path", "/path", "?query" or a path relative
  // to this one's folder. Null when the result is not an address Parse takes.
  std::optional<HttpUrl> Resolve(std::string_view reference) const;

  // Null for anything but an absolute http or https address with a host and a valid port. The host is a name of
  // letters, digits and "-._~" or a bracketed IPv6 address; control characters are refused anywhere.
  static std::optional<HttpUrl> Parse(std::string_view url);
};

}  // namespace engine
