#pragma once

namespace mirvel {

// The identifier of the Library window: the Library's root view gives it to the window that
// hosts it as the window's objectName, and the shell looks for a visible top-level window with
// it before it opens the Library again.
inline constexpr const char* libraryWindowIdentifier = "library";

}  // namespace mirvel
