#pragma once

#include "platform/linux/atspi/AtspiSession.h"

namespace mirvel {

// Finds where the keyboard focus is. Focus events give the answer at once; when none arrived
// (Mirvel started after the focus moved, or the application stays silent), the active window of
// an application and the focused element inside it stand in.
class AtspiFocusFinder {
public:
    explicit AtspiFocusFinder(AtspiSession& session) : session_(session) {}

    // The focused element of the desktop, outside Mirvel's own process.
    glib::ObjectPtr<AtspiAccessible> focusedElement();
    // The application that holds the focus, outside Mirvel's own process.
    glib::ObjectPtr<AtspiAccessible> focusedApplication();

    // The focused element inside the given application.
    glib::ObjectPtr<AtspiAccessible> focusedElement(AtspiAccessible* application);
    // The active top-level window of the given application.
    glib::ObjectPtr<AtspiAccessible> activeWindow(AtspiAccessible* application);

private:
    glib::ObjectPtr<AtspiAccessible> applicationOf(AtspiAccessible* element);
    // The element of a focus event, while it still holds the focus.
    glib::ObjectPtr<AtspiAccessible> held(glib::ObjectPtr<AtspiAccessible> tracked);
    glib::ObjectPtr<AtspiAccessible> windowMarkedActive(AtspiAccessible* application);
    glib::ObjectPtr<AtspiAccessible> topLevelWindowOf(AtspiAccessible* element);
    glib::ObjectPtr<AtspiAccessible> focusedDescendant(AtspiAccessible* window);
    std::vector<glib::ObjectPtr<AtspiAccessible>> children(AtspiAccessible* element);

    AtspiSession& session_;
};

}  // namespace mirvel
