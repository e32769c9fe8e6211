#pragma once

#include <QUrl>

#include <string_view>

// The endpoint a user entered, checked and completed into the URL a client posts to.
namespace mirvel::configuredEndpoint {

// The trimmed text as an HTTP or HTTPS URL with a host and without user, password or fragment;
// port, path and query stay as written. Throws ConfiguredLLMClientError (invalidEndpoint,
// naming the provider) otherwise, also for white space inside the text.
QUrl validated(std::string_view text, std::string_view providerName);

// The URL ending in ".../chat/completions": added unless the path already ends with those two
// segments; trailing slashes are dropped.
QUrl appendingChatCompletionsPath(const QUrl& url);

// The URL ending in ".../v1/messages": unchanged when it does, "/messages" after a final "v1",
// "/v1/messages" otherwise.
QUrl appendingMessagesPath(const QUrl& url);

}  // namespace mirvel::configuredEndpoint
