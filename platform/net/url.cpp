/*
 * Percent-encodes values and takes absolute URLs apart by plain text search. Host lookup and
 * credential removal both rest on one helper that finds the span between "://" and the next "/",
 * "?" or "#"; text without "://" has no such span, which gives an empty host and an unchanged
 * message. The functions share no state and can be called in any order.
 */
#include "platform/net/url.h"

#include <cctype>

namespace net {

std::string UrlEncode(std::string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Unsigned bytes keep isalnum defined and both hex indexes within 0 to 15: byte 0xC3 gives
  // "%C3".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

// [begin, end) of the authority ("user:pw@host:port") of an absolute URL; npos begin when none.
std::pair<size_t, size_t> Authority(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {std::string_view::npos, 0};
  size_t begin = scheme + 3;
  size_t end = url.find_first_of("/?#", begin);
  return {begin, end == std::string_view::npos ? url.size() : end};
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string UrlScheme(std::string_view url) {
  size_t scheme = url.find("://");
  return scheme == std::string_view::npos ? std::string() : Lower(url.substr(0, scheme));
}

std::string UrlHost(std::string_view url) {
  auto [begin, end] = Authority(url);
  if (begin == std::string_view::npos) return {};
  std::string_view host = url.substr(begin, end - begin);
  // The last "@" ends the user part, so a password holding a raw "@" adds nothing to the host.
  if (size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  // Brackets come before the port search because an IPv6 address has colons itself: "[::1]:80"
  // gives "::1".
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    return Lower(host.substr(1, close == std::string_view::npos ? host.size() - 1 : close - 1));
  }
  if (size_t colon = host.find(':'); colon != std::string_view::npos) host = host.substr(0, colon);
  return Lower(host);
}

// Expects the form UrlHost returns; upper case or brackets do not match.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return dots == 3;
}

std::string UrlForMessage(std::string_view url) {
  auto [begin, end] = Authority(url);
  if (begin == std::string_view::npos) return std::string(url);
  std::string_view authority = url.substr(begin, end - begin);
  size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, begin)) + std::string(url.substr(begin + at + 1));
}

}  // namespace net
