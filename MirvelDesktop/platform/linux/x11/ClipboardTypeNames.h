#pragma once

#include <cstddef>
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

// Whether a fetch of the target is a fetch of the pasteboard type: one of the type's targets,
// and for plain text any target that carries it, whatever its encoding.
bool carriesPasteboardType(std::string_view target, std::string_view type);

// The targets by which X11 owners offer plain text, in whatever encoding (UTF8_STRING, STRING,
// TEXT, COMPOUND_TEXT, text/plain and its charsets).
bool isPlainTextTarget(std::string_view target);

// The positions of the targets in the order to read them: text of every kind first, so the
// user's words come before any image or file list that may be slow to transfer.
std::vector<std::size_t> textTargetsFirst(const std::vector<std::string>& targets);

}  // namespace mirvel
