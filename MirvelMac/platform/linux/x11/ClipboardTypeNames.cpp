/*
 * Translates between X11 target names and pasteboard type names through one table, used in both
 * directions. Names outside the table pass through unchanged.
 */
#include "platform/linux/x11/ClipboardTypeNames.h"

#include "platform/Pasteboard.h"

#include <algorithm>
#include <array>

namespace mirvel {
namespace {

struct TypeTargets {
    std::string_view type;
    std::vector<std::string> targets;
};

// The order of the targets is their preference: the first one present gets the platform name.
const std::array<TypeTargets, 3>& knownTypes() {
    static const std::array<TypeTargets, 3> table{{
        {pasteboard_type::plainText, {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}},
        {pasteboard_type::html, {"text/html"}},
        {pasteboard_type::rtf, {"text/rtf", "application/rtf", "text/richtext"}},
    }};
    return table;
}

}  // namespace

std::vector<std::string> pasteboardTypesForTargets(const std::vector<std::string>& targets) {
    // The result keeps the length and order of the input, so index i describes the same target in
    // both. From text/plain and UTF8_STRING, the second takes the plain text type and text/plain
    // keeps its name.
    std::vector<std::string> types = targets;
    for (const auto& known : knownTypes()) {
        for (const auto& target : known.targets) {
            const auto found = std::find(targets.begin(), targets.end(), target);
            if (found == targets.end()) continue;
            types[static_cast<std::size_t>(found - targets.begin())] = std::string(known.type);
            break;
        }
    }
    return types;
}

std::vector<std::string> targetsForPasteboardType(std::string_view type) {
    for (const auto& known : knownTypes()) {
        if (known.type == type) return known.targets;
    }
    return {std::string(type)};
}

}  // namespace mirvel
