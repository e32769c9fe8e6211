#pragma once

namespace mirvel {

// How a floating window's own area is filled: left clear for the content's translucent
// material while a compositor runs, or painted opaque in the window colour when none does.
enum class WindowFill { translucent, opaque };

}  // namespace mirvel
