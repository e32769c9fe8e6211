#pragma once

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

// Endpoint texts read as URL components: scheme, host, user, password, path, query, fragment.
namespace mirvel::urlComponents {

// The components of the text, or nothing when it does not parse (an invalid percent escape, a
// space, a malformed authority). A text without a scheme parses as a relative reference.
std::optional<QUrl> parse(std::string_view text);

// The host in lower case, an IPv6 literal in brackets ("[::1]"); nothing when there is none.
std::optional<std::string> lowercasedHost(const QUrl& url);

}  // namespace mirvel::urlComponents
