/*
 * Turns the kind of a failed capture or replacement into the sentence shown to the user. The
 * constructor hands that sentence to the Error base and keeps the kind beside it, so a caller can
 * branch on kind() while the wording stays in one switch.
 */
#include "capture/ContextCaptureError.h"

namespace mirvel {

// The base is built before kind_ is set, so the text is looked up from the parameter, through a
// static function that needs no finished object.
ContextCaptureError::ContextCaptureError(Kind kind) : Error(std::string(userFacingText(kind))), kind_(kind) {}

std::string_view ContextCaptureError::userFacingText(Kind kind) {
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // kind without a sentence. The views refer to string literals and stay valid for the whole
    // run.
    switch (kind) {
    case Kind::accessibilityPermissionDenied:
        return "Mirvel needs Accessibility access in System Settings to read the current selection.";
    case Kind::unsupportedAppState:
        return "Live accessibility capture is not wired yet, so Mirvel is using preview scenarios during initialization.";
    case Kind::missingFrontmostApp:
        return "Mirvel could not determine which app currently owns the selection.";
    case Kind::missingSelection:
        return "Mirvel could not capture any selected text from the current app.";
    case Kind::replacementFailed:
        return "Mirvel could not replace the selected text in the original app.";
    case Kind::selectionChanged:
        return "The selection changed in the original app, so Mirvel did not paste the rewrite there.";
    case Kind::rewriteNotTaken:
        return "The original app did not take the rewrite in time, so Mirvel put your clipboard back.";
    case Kind::clipboardNotSaved:
        return "Mirvel could not save your clipboard in full, so it did not paste the rewrite.";
    case Kind::selectionNotConfirmed:
        return "Mirvel could not confirm that it read all of your selection, so it did not paste the rewrite over it. "
               "Select the rewrite here and copy it instead.";
    case Kind::clipboardTooLarge:
        return "Your clipboard is too large for Mirvel to keep, so it did not paste the rewrite.";
    case Kind::selectionNotCopied:
        return "Mirvel could not save your clipboard in full, so it did not copy the selection, to keep your "
               "clipboard safe.";
    case Kind::selectionNotCopiedClipboardTooLarge:
        return "Your clipboard is too large for Mirvel to keep, so it did not copy the selection, to keep your "
               "clipboard safe.";
    }
    // Reached only by a value that matches none of the cases above; the text is then empty.
    return {};
}

}  // namespace mirvel
