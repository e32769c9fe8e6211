#include "platform/linux/x11/TerminalWindowClass.h"

#include "core/Unicode.h"

#include <algorithm>
#include <array>

namespace mirvel {
namespace {

// "terminal" covers the desktops' own (gnome-terminal-server, xfce4-terminal, mate-terminal,
// lxterminal, qterminal, io.elementary.terminal); the rest are named for themselves.
constexpr std::array<std::string_view, 17> terminalWords{
    "terminal", "xterm",   "rxvt",     "konsole",   "alacritty", "kitty",
    "tilix",    "foot",    "wezterm",  "guake",     "yakuake",   "sakura",
    "terminology", "st-256color", "cool-retro-term", "contour", "ghostty",
};

}  // namespace

bool isTerminalWindowClass(std::string_view windowClass) {
    const std::string lowered = unicode::lowercased(windowClass);
    return std::any_of(terminalWords.begin(), terminalWords.end(), [&](std::string_view word) {
        return lowered.find(word) != std::string::npos;
    });
}

}  // namespace mirvel
