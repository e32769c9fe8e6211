#pragma once

#include "model/SelectionContext.h"

#include <optional>

namespace mirvel {

// What a copy of the selection through the pasteboard gave.
struct CopiedSelection {
    std::optional<SelectionContext> context;
    // Nothing was copied: the user's clipboard could not be saved in full first, and a copy
    // would have lost the rest of it.
    bool clipboardNotSaved = false;
    // Of those, the clipboard held more than Mirvel may keep.
    bool clipboardTooLarge = false;

    bool operator==(const CopiedSelection&) const = default;
};

}  // namespace mirvel
