#pragma once

namespace mirvel {

// The two window kinds of the assist panel: a floating panel that hides when the user works
// elsewhere, or an ordinary window that stays open.
enum class AssistWindowMode { transient, normal };

}  // namespace mirvel
