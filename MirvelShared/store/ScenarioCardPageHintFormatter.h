#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The human names of page hints.
namespace ScenarioCardPageHintFormatter {

// A known web application's name ("gmail_web" is "Gmail Web"), matched ignoring case and
// surrounding white space; any other hint split at "_" and white space, each word capitalised.
// Nothing for a missing or blank hint.
std::optional<std::string> displayName(const std::optional<std::string_view>& pageHint);

}  // namespace ScenarioCardPageHintFormatter
}  // namespace mirvel
