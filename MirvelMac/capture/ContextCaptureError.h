/*
 * Represents a failed capture or replacement as one of a fixed set of kinds, each with a
 * user-facing text and a name for use in code. The kind is the only state added to the base error.
 */
#pragma once

#include "core/EnumNames.h"
#include "core/Error.h"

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
    };

    explicit ContextCaptureError(Kind kind);

    Kind kind() const { return kind_; }
    // Static, so the text for a kind can be had without making an error.
    static std::string_view userFacingText(Kind kind);

    // Only the kinds are compared.
    bool operator==(const ContextCaptureError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

template <>
struct EnumNames<ContextCaptureError::Kind> {
    using Kind = ContextCaptureError::Kind;
    // A kind added to the enum needs its own pair here to have a name.
    static constexpr std::array cases{
        std::pair{Kind::accessibilityPermissionDenied, std::string_view("accessibilityPermissionDenied")},
        std::pair{Kind::unsupportedAppState, std::string_view("unsupportedAppState")},
        std::pair{Kind::missingFrontmostApp, std::string_view("missingFrontmostApp")},
        std::pair{Kind::missingSelection, std::string_view("missingSelection")},
        std::pair{Kind::replacementFailed, std::string_view("replacementFailed")},
    };
};

}  // namespace mirvel
