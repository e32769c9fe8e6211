#pragma once

#include "core/Error.h"

namespace mirvel {

// Ends an answer that was still arriving when a newer press of the shortcut took over and then
// left the panel's content alone (no permission yet, or nothing selected): without it the panel
// would show the half-received answer as arriving for good.
class InterruptedAnswerError : public Error {
public:
    InterruptedAnswerError() : Error("Mirvel stopped this answer because the shortcut was pressed again.") {}
};

}  // namespace mirvel
