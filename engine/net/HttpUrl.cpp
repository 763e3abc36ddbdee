/*
 * Splits an http or https address into scheme, host, port and target, and puts redirect targets
 * onto a base address. Resolve only builds text and hands it to Parse, so first and redirected
 * addresses pass the same checks. Parse refuses control characters before it splits anything, so
 * the pieces need no second look.
 */
#include "engine/net/HttpUrl.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

// Would end the request line or a header early.
bool IsControl(char c) {
  // As a signed char, bytes from 0x80 up would be negative and pass for control characters.
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// A host name as the resolver and the Host header take it; anything else is not rebuilt the same.
bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsIpv6Literal(const std::string& text) {
  unsigned char bytes[16];
  return inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

}  // namespace

std::string HttpUrl::Origin() const {
  const bool ipv6 = host.find(':') != std::string::npos;
  return scheme + "://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<HttpUrl> HttpUrl::Resolve(std::string_view reference) const {
  const auto schemeEnd = reference.find("://");
  if (schemeEnd != std::string_view::npos && schemeEnd < reference.find_first_of("/?#")) return Parse(reference);
  if (reference.starts_with("//")) return Parse(scheme + ":" + std::string(reference));
  if (reference.starts_with("/")) return Parse(Origin() + std::string(reference));
  const std::string_view path = std::string_view(target).substr(0, target.find('?'));
  if (reference.empty() || reference.front() == '#') return Parse(Origin() + target);
  if (reference.front() == '?') return Parse(Origin() + std::string(path) + std::string(reference));
  // The query is already cut off, so its slashes do not count: "c" against "/a/b?x=1/2" gives
  // "/a/c". The target starts with a slash, so rfind finds one.
  const std::string_view folder = path.substr(0, path.rfind('/') + 1);
  return Parse(Origin() + std::string(folder) + std::string(reference));
}

std::optional<HttpUrl> HttpUrl::Parse(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), IsControl)) return std::nullopt;
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  HttpUrl out;
  out.scheme = std::string(url.substr(0, schemeEnd));
  std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (out.scheme == "http") {
    out.port = 80;
  } else if (out.scheme == "https") {
    out.port = 443;
  } else {
    return std::nullopt;
  }

  std::string_view rest = url.substr(schemeEnd + 3);
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view target = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // User info is never sent by this client; drop it rather than treat it as the host.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    if (!IsIpv6Literal(out.host)) return std::nullopt;
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    // The last colon splits off the port; "a:b:80" leaves "a:b" as the host, which the character
    // check below refuses.
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
      out.host = std::string(authority.substr(0, colon));
      portText = authority.substr(colon + 1);
    } else {
      out.host = std::string(authority);
    }
  }
  if (out.host.empty()) return std::nullopt;
  if (authority.front() != '[' && !std::all_of(out.host.begin(), out.host.end(), IsHostNameChar)) return std::nullopt;
  if (!portText.empty()) {
    int port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check refuses trailing text such as "80x", and ec reports a number too large for
    // int.
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) return std::nullopt;
    out.port = port;
  }

  // The fragment stays on this side.
  if (const auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  out.target = std::string(target);
  if (out.target.empty() || out.target.front() == '?') out.target = "/" + out.target;
  return out;
}

}  // namespace engine
