#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Between X11 selection targets and the pasteboard type names the capture compares. Each
// target gets one type, so a snapshot keeps every target apart and a restore serves each one
// again: the preferred text, HTML and RTF targets take the platform names, all others (and the
// further text targets) keep their own.
std::vector<std::string> pasteboardTypesForTargets(const std::vector<std::string>& targets);

// The targets that carry a pasteboard type, the one it is stored under first; the others are
// what requestors may ask for instead and are served too when no entry claims them.
std::vector<std::string> targetsForPasteboardType(std::string_view type);

}  // namespace mirvel
