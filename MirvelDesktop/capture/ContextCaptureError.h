#pragma once

#include "core/Error.h"

#include <string_view>

namespace mirvel {

// Why a capture or a replacement failed, in the words the assist panel shows.
class ContextCaptureError : public Error {
public:
    enum class Kind {
        accessibilityPermissionDenied,
        unsupportedAppState,
        missingFrontmostApp,
        missingSelection,
        replacementFailed,
        // Why a replacement did not paste, beyond the general failure.
        selectionChanged,
        rewriteNotTaken,
        clipboardNotSaved,
        selectionNotConfirmed,
        clipboardTooLarge,
        // Why a capture did not copy the selection, where nothing else gave it.
        selectionNotCopied,
        selectionNotCopiedClipboardTooLarge,
    };

    explicit ContextCaptureError(Kind kind);

    Kind kind() const { return kind_; }
    static std::string_view userFacingText(Kind kind);

    bool operator==(const ContextCaptureError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

}  // namespace mirvel
