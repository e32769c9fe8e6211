#include "platform/linux/atspi/AtspiFocusFinder.h"

#include <deque>
#include <optional>
#include <utility>

namespace mirvel {

namespace {

// Bounds of the search for a focused element inside a window: deep enough for the nesting of
// real toolkits, small enough that a window with a huge tree costs little.
constexpr int maximumSearchDepth = 16;
constexpr int maximumVisitedElements = 400;
constexpr int maximumChildrenPerElement = 64;
constexpr int maximumAncestors = 64;

}  // namespace

std::vector<glib::ObjectPtr<AtspiAccessible>> AtspiFocusFinder::children(AtspiAccessible* element) {
    auto found = session_.children(element, maximumChildrenPerElement);
    return found ? std::move(*found) : std::vector<glib::ObjectPtr<AtspiAccessible>>();
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::applicationOf(AtspiAccessible* element) {
    auto found = session_.read(element, [&](GError** error) {
        return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_application(element, error));
    });
    return found ? std::move(*found) : nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::held(glib::ObjectPtr<AtspiAccessible> tracked) {
    // A focus event counts only while its element still says it has the focus: an application
    // that never reports losing it would otherwise keep the focus for ever.
    if (tracked && session_.hasState(tracked.get(), ATSPI_STATE_FOCUSED)) return tracked;
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedElement() {
    if (auto focused = held(session_.trackedFocus())) return focused;
    if (auto application = focusedApplication()) return focusedElement(application.get());
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedApplication() {
    if (auto focused = held(session_.trackedFocus())) return applicationOf(focused.get());
    for (auto& application : session_.applications()) {
        if (session_.isOwnProcess(application.get())) continue;
        if (windowMarkedActive(application.get())) return std::move(application);
    }
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedElement(AtspiAccessible* application) {
    if (auto focused = held(session_.trackedFocus(application))) return focused;
    // Some toolkits send no focus events at all: the focus found last time is checked before
    // the whole window is searched again.
    if (auto remembered = session_.rememberedFocus(application);
        remembered && session_.hasState(remembered.get(), ATSPI_STATE_FOCUSED))
        return remembered;
    auto window = activeWindow(application);
    if (!window) return nullptr;
    auto found = focusedDescendant(window.get());
    if (found) session_.rememberFocus(application, glib::retained(found.get()));
    return found;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::windowMarkedActive(AtspiAccessible* application) {
    for (auto& window : children(application)) {
        if (session_.hasState(window.get(), ATSPI_STATE_ACTIVE)) return std::move(window);
    }
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::activeWindow(AtspiAccessible* application) {
    if (auto window = windowMarkedActive(application)) return window;
    // Some toolkits never mark a window active; the window around the focus stands in.
    if (auto focused = held(session_.trackedFocus(application))) return topLevelWindowOf(focused.get());
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::topLevelWindowOf(AtspiAccessible* element) {
    auto current = glib::retained(element);
    for (int step = 0; step < maximumAncestors && current; ++step) {
        auto parent = session_.parent(current.get());
        if (!parent) return nullptr;
        if (session_.role(parent.get()) == ATSPI_ROLE_APPLICATION) return current;
        current = std::move(parent);
    }
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedDescendant(AtspiAccessible* window) {
    // Some toolkits mark tabs, fillers and buttons as focused besides the real editor, which
    // lies deeper: every focused element of the window is looked at, and one that takes text
    // wins over the others, the deeper over the shallower.
    struct Found {
        glib::ObjectPtr<AtspiAccessible> element;
        bool takesText;
        int depth;
    };
    std::optional<Found> best;
    std::deque<std::pair<glib::ObjectPtr<AtspiAccessible>, int>> queue;
    queue.emplace_back(glib::retained(window), 0);
    for (int visited = 0; !queue.empty() && visited < maximumVisitedElements; ++visited) {
        auto [element, depth] = std::move(queue.front());
        queue.pop_front();
        const auto states = session_.states(element.get());
        if (!states) continue;
        if (atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED)) {
            const bool takesText = atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE) ||
                                   session_.implements(element.get(), "Text");
            if (!best || std::pair(takesText, depth) > std::pair(best->takesText, best->depth))
                best = Found{glib::retained(element.get()), takesText, depth};
        }
        // A container that manages its descendants (a long list, a table) may have thousands of
        // them; its focus is told by events only.
        if (depth >= maximumSearchDepth || atspi_state_set_contains(states.get(), ATSPI_STATE_MANAGES_DESCENDANTS))
            continue;
        for (auto& next : children(element.get())) {
            if (!AtspiSession::isSameElement(next.get(), element.get())) queue.emplace_back(std::move(next), depth + 1);
        }
    }
    if (!best) return nullptr;
    return std::move(best->element);
}

}  // namespace mirvel
