#pragma once

#include "platform/AccessibilityValue.h"

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace mirvel {

// The accessibility attribute names the capture reads. They keep the names the selection
// rules compare, so the live form translates its own toolkit into these once.
namespace ax {
inline constexpr std::string_view focusedApplication = "AXFocusedApplication";
inline constexpr std::string_view focusedUIElement = "AXFocusedUIElement";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view parent = "AXParent";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view visibleChildren = "AXVisibleChildren";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view editable = "AXEditable";
inline constexpr std::string_view value = "AXValue";
inline constexpr std::string_view selectedText = "AXSelectedText";
inline constexpr std::string_view selectedTextRange = "AXSelectedTextRange";
inline constexpr std::string_view selectedTextMarkerRange = "AXSelectedTextMarkerRange";
inline constexpr std::string_view frame = "AXFrame";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view document = "AXDocument";
inline constexpr std::string_view url = "AXURL";

// Parameterized attributes.
inline constexpr std::string_view stringForTextMarkerRange = "AXStringForTextMarkerRange";
inline constexpr std::string_view attributedStringForTextMarkerRange = "AXAttributedStringForTextMarkerRange";
inline constexpr std::string_view attributedStringForRange = "AXAttributedStringForRange";

// Roles and subroles (the live form maps its toolkit's roles onto these).
inline constexpr std::string_view textFieldRole = "AXTextField";
inline constexpr std::string_view textAreaRole = "AXTextArea";
inline constexpr std::string_view comboBoxRole = "AXComboBox";
inline constexpr std::string_view staticTextRole = "AXStaticText";
inline constexpr std::string_view linkRole = "AXLink";
inline constexpr std::string_view webAreaRole = "AXWebArea";
inline constexpr std::string_view documentRole = "AXDocument";
inline constexpr std::string_view searchFieldSubrole = "AXSearchField";
inline constexpr std::string_view secureTextFieldSubrole = "AXSecureTextField";
}  // namespace ax

// A handle to one element of another application's accessibility tree.
//
// Every read is a synchronous call on the main thread. A read that fails, times out or finds
// nothing returns nothing; reads never throw. Texts are UTF-8; ranges and lengths are UTF-16
// code units. The live form never calls synchronously into Mirvel's own process and bounds
// each call by a time-out of its own.
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;

    virtual std::optional<AccessibilityValue> attribute(std::string_view name) const = 0;
    virtual std::optional<AccessibilityValue> parameterizedAttribute(std::string_view name,
                                                                     const AccessibilityValue& parameter) const = 0;

    // Identity: two handles with equal hashes are the same element, and no other comparison
    // is ever made. Stable for the element's life.
    virtual std::size_t hash() const = 0;

    // The process that owns the element, when it can be told.
    virtual std::optional<pid_t> processIdentifier() const = 0;
};

}  // namespace mirvel
