#pragma once

#include "capture/BrowserPageMetadata.h"

#include <optional>
#include <string>
#include <string_view>

// The browser test and the page hint of a browser page: a known web application by host, path
// or window title, else a short name made from the host.
namespace mirvel::page_hints {

bool isBrowser(const std::optional<std::string>& appName, const std::optional<std::string>& bundleIdentifier);
std::optional<std::string> pageHint(const BrowserPageMetadata& metadata);

// An address of the browser's own interface or of an extension (chrome:, about:, resource:,
// moz-extension:, chrome-extension:), which names no web page.
bool isInternalAddress(std::string_view address);

std::optional<std::string> pageHintForUrl(std::string_view url);
std::optional<std::string> servicePageHint(std::string_view host, std::string_view path);
std::optional<std::string> hostPageHint(std::string_view host);
std::optional<std::string> titlePageHint(const std::optional<std::string>& title);

// The word occurs with no letter or digit right before or after it.
bool containsWholeWord(std::string_view word, std::string_view text);
// As a whole word, with "@" and "." also counting as part of a word.
bool containsTitleTerm(std::string_view term, std::string_view text);

}  // namespace mirvel::page_hints
