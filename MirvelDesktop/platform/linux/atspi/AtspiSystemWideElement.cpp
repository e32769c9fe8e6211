/*
 * Answers the two focus attributes through a finder built anew for each call, and wraps the
 * accessible it finds, together with the shared session, in a new AtspiElement; parameterized
 * attributes give nothing.
 */
#include "platform/linux/atspi/AtspiSystemWideElement.h"

#include "platform/linux/atspi/AtspiElement.h"
#include "platform/linux/atspi/AtspiFocusFinder.h"

#include <functional>
#include <string>

namespace mirvel {

std::optional<AccessibilityValue> AtspiSystemWideElement::attribute(std::string_view name) const {
    AtspiFocusFinder finder(*session_);
    glib::ObjectPtr<AtspiAccessible> found;
    if (name == ax::focusedApplication) {
        found = finder.focusedApplication();
    } else if (name == ax::focusedUIElement) {
        found = finder.focusedElement();
    }
    // A name that matches neither branch leaves `found` null and ends here too. The null test
    // comes first, so isOwnProcess is asked only about an accessible that exists.
    if (!found || session_->isOwnProcess(found.get())) return std::nullopt;
    return AccessibilityValue{AtspiElement::make(session_, std::move(found))};
}

std::optional<AccessibilityValue> AtspiSystemWideElement::parameterizedAttribute(std::string_view,
                                                                                 const AccessibilityValue&) const {
    return std::nullopt;
}

std::size_t AtspiSystemWideElement::hash() const {
    // Element hashes come from a bus name and an object path; no bus name has this form.
    return std::hash<std::string>{}("system-wide");
}

}  // namespace mirvel
