/*
 * Builds the version texts from the two values set at compile time, passing each through the same
 * clean-up so that neither is ever blank.
 */
#include "settingswindow/AppVersionInfo.h"

#include "core/Unicode.h"

namespace mirvel {
namespace {

std::string entryOrUnknown(std::optional<std::string_view> entry) {
    if (entry) {
        // Text of white space alone yields nothing here and falls through to "Unknown", as a
        // missing entry does.
        if (auto trimmed = unicode::trimmedOrNil(*entry)) return std::move(*trimmed);
    }
    return "Unknown";
}

}  // namespace

AppVersionInfo AppVersionInfo::fromEntries(std::optional<std::string_view> shortVersion, std::optional<std::string_view> build) {
    return {entryOrUnknown(shortVersion), entryOrUnknown(build)};
}

std::string AppVersionInfo::versionLine() const {
    return "Version " + shortVersion + " (Build " + build + ")";
}

AppVersionInfo appVersionInfo() {
    return AppVersionInfo::fromEntries(MIRVEL_SHORT_VERSION, MIRVEL_BUILD_VERSION);
}

}  // namespace mirvel
