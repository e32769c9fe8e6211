/*
 * Reports a selection that holds no text to work on; the private constructor leaves it to the
 * factory to pair kind and message.
 */
#pragma once

#include "core/Error.h"

namespace mirvel {

class MirvelAssistanceError : public Error {
public:
    enum class Kind { emptySelection };

    static MirvelAssistanceError emptySelection() {
        return MirvelAssistanceError(Kind::emptySelection, "Select some text before invoking Mirvel.");
    }

    Kind kind() const { return kind_; }

private:
    MirvelAssistanceError(Kind kind, std::string message) : Error(std::move(message)), kind_(kind) {}

    Kind kind_;
};

}  // namespace mirvel
