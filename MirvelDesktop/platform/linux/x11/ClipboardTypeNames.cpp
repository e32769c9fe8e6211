/*
 * One table ties three pasteboard types to their X11 targets, in order of preference, and both
 * directions of the mapping read it. From targets to types, a row renames the best target present;
 * from a type to targets, the whole row comes back. Plain text is also recognized by a separate,
 * wider test that takes in encodings the table leaves out.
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

const std::array<TypeTargets, 3>& knownTypes() {
    static const std::array<TypeTargets, 3> table{{
        {pasteboard_type::plainText, {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}},
        {pasteboard_type::html, {"text/html"}},
        {pasteboard_type::rtf, {"text/rtf", "application/rtf", "text/richtext"}},
    }};
    return table;
}

}  // namespace

// The result runs parallel to the input, same length and order: {"image/png", "text/plain",
// "UTF8_STRING"} changes at position 2 alone, as UTF8_STRING stands first in its row.
std::vector<std::string> pasteboardTypesForTargets(const std::vector<std::string>& targets) {
    std::vector<std::string> types = targets;
    for (const auto& known : knownTypes()) {
        for (const auto& target : known.targets) {
            const auto found = std::find(targets.begin(), targets.end(), target);
            if (found == targets.end()) continue;
            types[static_cast<std::size_t>(found - targets.begin())] = std::string(known.type);
            // Going on would give a second target the same type, and the two could no longer be
            // told apart.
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

bool carriesPasteboardType(std::string_view target, std::string_view type) {
    if (type == pasteboard_type::plainText && isPlainTextTarget(target)) return true;
    const auto targets = targetsForPasteboardType(type);
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

bool isPlainTextTarget(std::string_view target) {
    constexpr std::array<std::string_view, 5> encodedTextTargets{"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT",
                                                                 "C_STRING"};
    // The semicolon admits parameters such as a charset without admitting longer subtype names.
    return std::find(encodedTextTargets.begin(), encodedTextTargets.end(), target) != encodedTextTargets.end()
        || target == "text/plain" || target.starts_with("text/plain;");
}

std::vector<std::size_t> textTargetsFirst(const std::vector<std::string>& targets) {
    const auto isText = [](const std::string& target) {
        return isPlainTextTarget(target) || target.starts_with("text/") || target == "application/rtf";
    };
    std::vector<std::size_t> order(targets.size());
    for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
    // Stable, so the owner's order holds within both groups: {"image/png", "UTF8_STRING",
    // "text/html"} gives {1, 2, 0}.
    std::stable_partition(order.begin(), order.end(), [&](std::size_t index) { return isText(targets[index]); });
    return order;
}

}  // namespace mirvel
