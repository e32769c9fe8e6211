#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/linux/atspi/AtspiSession.h"

#include <memory>
#include <string>
#include <vector>

namespace mirvel {

// One element of another application's AT-SPI tree, answering the AX attributes the capture
// reads. Identity is the application's bus name with the element's object path.
class AtspiElement final : public AccessibilityElement {
public:
    AtspiElement(std::shared_ptr<AtspiSession> session, glib::ObjectPtr<AtspiAccessible> accessible);

    static AccessibilityElementRef make(const std::shared_ptr<AtspiSession>& session,
                                        glib::ObjectPtr<AtspiAccessible> accessible);

    std::optional<AccessibilityValue> attribute(std::string_view name) const override;
    // The parameterized reads are text-marker and attributed-string reads that AT-SPI has no
    // counterpart for; the selected-text read answers for text elements before they are needed.
    std::optional<AccessibilityValue> parameterizedAttribute(std::string_view name,
                                                             const AccessibilityValue& parameter) const override;
    std::size_t hash() const override;
    std::optional<pid_t> processIdentifier() const override;

private:
    using Read = std::optional<AccessibilityValue> (AtspiElement::*)() const;

    std::optional<AccessibilityValue> role() const;
    std::optional<AccessibilityValue> subrole() const;
    std::optional<AccessibilityValue> editable() const;
    std::optional<AccessibilityValue> title() const;
    std::optional<AccessibilityValue> value() const;
    std::optional<AccessibilityValue> selectedText() const;
    std::optional<AccessibilityValue> selectedTextRange() const;
    std::optional<AccessibilityValue> parent() const;
    std::optional<AccessibilityValue> children() const;
    std::optional<AccessibilityValue> visibleChildren() const;
    std::optional<AccessibilityValue> frame() const;
    std::optional<AccessibilityValue> position() const;
    std::optional<AccessibilityValue> size() const;
    std::optional<AccessibilityValue> document() const;
    std::optional<AccessibilityValue> url() const;
    std::optional<AccessibilityValue> focusedUIElement() const;
    std::optional<AccessibilityValue> focusedWindow() const;

    std::optional<AtspiRect> extents() const;
    // The element's role and children, read once per handle: a walk asks for them several
    // times in a row (the role for each attribute, the children visible and all).
    std::optional<AtspiRole> atspiRole() const;
    const std::optional<std::vector<glib::ObjectPtr<AtspiAccessible>>>& childList() const;
    std::optional<std::string> documentAttribute(const char* name) const;
    AccessibilityValue element(glib::ObjectPtr<AtspiAccessible> accessible) const;

    std::shared_ptr<AtspiSession> session_;
    glib::ObjectPtr<AtspiAccessible> accessible_;
    mutable std::optional<std::optional<AtspiRole>> role_;
    mutable std::optional<std::optional<std::vector<glib::ObjectPtr<AtspiAccessible>>>> children_;
};

}  // namespace mirvel
