#pragma once
// Pieces of URLs: percent-encoding of a value, the host of a URL, and a URL fit for a message.
#include <string>
#include <string_view>

namespace net {

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
std::string UrlEncode(std::string_view value);
// The host of an absolute URL, lower case and without brackets; empty when there is none.
std::string UrlHost(std::string_view url);
// "http" or "https" (lower case) of an absolute URL; empty when it has no scheme.
std::string UrlScheme(std::string_view url);
// The machine itself: localhost, 127.0.0.0/8 or ::1.
bool IsLoopbackHost(std::string_view host);
// The URL with any user name and password removed, for messages and logs.
std::string UrlForMessage(std::string_view url);

}  // namespace net
