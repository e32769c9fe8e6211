/*
 * Finds the element, window and application that have the keyboard focus, from two sources: the
 * session's last focus event and the states that the trees report. The event is tried first
 * because it costs few calls. Without a usable one, the search looks for an application with an
 * active window and then walks that window for a focused element. Every question to another
 * process goes through session_.read, and a failed answer counts as "no", zero or null, so one
 * silent application does not end the search.
 */
#include "platform/linux/atspi/AtspiFocusFinder.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace mirvel {

namespace {

// Bounds of the search for a focused element inside a window: deep enough for the nesting of
// real toolkits, small enough that a window with a huge tree costs little.
constexpr int maximumSearchDepth = 16;
constexpr int maximumVisitedElements = 400;
constexpr int maximumChildrenPerElement = 64;
// Limits the climb towards the application, so a parent chain that loops still ends.
constexpr int maximumAncestors = 64;

// Two proxies can stand for the same remote object, so bus name and object path are compared
// instead of pointers.
bool sameElement(AtspiAccessible* lhs, AtspiAccessible* rhs) {
    return AtspiSession::busName(lhs) == AtspiSession::busName(rhs) &&
           AtspiSession::objectPath(lhs) == AtspiSession::objectPath(rhs);
}

}  // namespace

bool AtspiFocusFinder::hasState(AtspiAccessible* element, AtspiStateType state) {
    const auto states = session_.read(element, [&](GError**) {
        return glib::ObjectPtr<AtspiStateSet>(atspi_accessible_get_state_set(element));
    });
    // Both levels are checked: the read may fail, and a read that succeeds may still bring back no
    // state set.
    return states && *states && atspi_state_set_contains(states->get(), state);
}

int AtspiFocusFinder::childCount(AtspiAccessible* element) {
    return session_.read(element, [&](GError** error) { return atspi_accessible_get_child_count(element, error); })
        .value_or(0);
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::child(AtspiAccessible* element, int index) {
    auto found = session_.read(element, [&](GError** error) {
        return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_child_at_index(element, index, error));
    });
    return found ? std::move(*found) : nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::applicationOf(AtspiAccessible* element) {
    auto found = session_.read(element, [&](GError** error) {
        return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_application(element, error));
    });
    return found ? std::move(*found) : nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedElement() {
    // The last focus event counts only while its element still says it has the focus: an
    // application that never reports losing it would otherwise keep the focus for ever.
    if (auto tracked = session_.trackedFocus(); tracked && hasState(tracked.get(), ATSPI_STATE_FOCUSED))
        return tracked;
    // Reached when no tracked element still claims the focus. An application may be found here and
    // the result still be null, when its active window shows no focused element within the search
    // bounds.
    if (auto application = focusedApplication()) return focusedElement(application.get());
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedApplication() {
    if (auto tracked = session_.trackedFocus(); tracked && hasState(tracked.get(), ATSPI_STATE_FOCUSED))
        return applicationOf(tracked.get());
    for (auto& application : session_.applications()) {
        // Mirvel's own windows are passed over in this scan, so having one of them active does not
        // make Mirvel the answer.
        if (session_.isOwnProcess(application.get())) continue;
        if (activeWindow(application.get())) return std::move(application);
    }
    return nullptr;
}

// Matches by bus name, which the elements of one application share. The focus state is not checked
// here: focusedElement checks it, while activeWindow also accepts an element that has since lost
// the focus.
glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::trackedFocusIn(AtspiAccessible* application) {
    auto tracked = session_.trackedFocus();
    if (!tracked || AtspiSession::busName(tracked.get()) != AtspiSession::busName(application)) return nullptr;
    return tracked;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedElement(AtspiAccessible* application) {
    if (auto tracked = trackedFocusIn(application); tracked && hasState(tracked.get(), ATSPI_STATE_FOCUSED))
        return tracked;
    if (auto window = activeWindow(application)) return focusedDescendant(window.get());
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::activeWindow(AtspiAccessible* application) {
    const int count = std::min(childCount(application), maximumChildrenPerElement);
    for (int index = 0; index < count; ++index) {
        auto window = child(application, index);
        if (window && hasState(window.get(), ATSPI_STATE_ACTIVE)) return window;
    }
    // No window examined says it is active, so the window around the last tracked focus stands in
    // for it.
    if (auto tracked = trackedFocusIn(application)) return topLevelWindowOf(tracked.get());
    return nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::topLevelWindowOf(AtspiAccessible* element) {
    auto current = glib::retained(element);
    for (int step = 0; step < maximumAncestors && current; ++step) {
        auto parent = session_.read(current.get(), [&](GError** error) {
            return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_parent(current.get(), error));
        });
        // The chain broke or ended before an application was met, so the element reached is not
        // known to be a top-level window.
        if (!parent || !*parent) return nullptr;
        const auto parentRole = session_.read(parent->get(), [&](GError** error) {
            return atspi_accessible_get_role(parent->get(), error);
        });
        // The window is the last element below the application: from a button in a panel in a
        // frame, the climb returns the frame.
        if (parentRole == ATSPI_ROLE_APPLICATION) return current;
        current = std::move(*parent);
    }
    return nullptr;
}

// Searches breadth first, so a focused element near the window is found before the budget goes on
// deep branches. The window itself is tested too, at depth 0.
glib::ObjectPtr<AtspiAccessible> AtspiFocusFinder::focusedDescendant(AtspiAccessible* window) {
    std::deque<std::pair<glib::ObjectPtr<AtspiAccessible>, int>> queue;
    queue.emplace_back(glib::retained(window), 0);
    for (int visited = 0; !queue.empty() && visited < maximumVisitedElements; ++visited) {
        // The pair is moved out before the pop, which would otherwise destroy the element while it
        // is in use.
        auto [element, depth] = std::move(queue.front());
        queue.pop_front();
        if (hasState(element.get(), ATSPI_STATE_FOCUSED)) return std::move(element);
        // An element at the maximum depth is still tested for focus, but its children are not
        // fetched.
        if (depth >= maximumSearchDepth) continue;
        const int count = std::min(childCount(element.get()), maximumChildrenPerElement);
        for (int index = 0; index < count; ++index) {
            // An element that lists itself as a child is skipped. Longer loops are not detected,
            // but the depth and visit limits end them.
            if (auto next = child(element.get(), index); next && !sameElement(next.get(), element.get()))
                queue.emplace_back(std::move(next), depth + 1);
        }
    }
    return nullptr;
}

}  // namespace mirvel
