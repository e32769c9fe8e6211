#pragma once

#include "platform/linux/x11/X11Property.h"

#include <array>
#include <optional>
#include <string_view>

namespace mirvel {

// The targets by which programs from before UTF8_STRING ask for plain text: STRING holds ISO
// Latin-1, COMPOUND_TEXT switches between character sets by escape sequences, and TEXT is
// whichever of the two the owner finds fit.
inline constexpr std::array<std::string_view, 3> legacyTextTargets{"STRING", "TEXT", "COMPOUND_TEXT"};

// UTF-8 text in a legacy target's encoding, as Xlib makes it: STRING with "?" for each character
// outside Latin-1, TEXT as STRING when the whole text fits it and as COMPOUND_TEXT otherwise.
// Zero bytes separate the text's parts, as the protocol has it. Nothing for another target.
std::optional<X11Property> encodeLegacyText(Display* display, std::string_view utf8, std::string_view target);

}  // namespace mirvel
