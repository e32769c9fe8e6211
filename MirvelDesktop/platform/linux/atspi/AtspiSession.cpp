#include "platform/linux/atspi/AtspiSession.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

namespace mirvel {

namespace {

// A desktop with more applications than this is not one a person works in; the bound keeps a
// broken registry from making the lookup endless.
constexpr int maximumApplications = 256;
constexpr std::size_t maximumRememberedApplications = 64;

struct EventFree {
    void operator()(AtspiEvent* event) const { g_boxed_free(ATSPI_TYPE_EVENT, event); }
};

}  // namespace

AtspiSession::AtspiSession(AtspiCallTiming timing) : timing_(timing), ownProcess_(getpid()) {
    // libatspi keeps one bus connection per process and cannot be initialised twice, so the
    // connection lives as long as the process; a session only adds its listener and its rules.
    const int initialised = atspi_init();
    connected_ = initialised == 0 || initialised == 1;
    if (!connected_) {
        // A failed start leaves libatspi marked as started without a bus, and its next call
        // would abort the process; taking it down lets a later session try again.
        atspi_exit();
        return;
    }
    atspi_set_timeout(static_cast<gint>(timing_.perCall.count()), static_cast<gint>(timing_.startup.count()));

    focusListener_.reset(atspi_event_listener_new(&AtspiSession::onFocusEvent, this, nullptr));
    glib::ErrorSlot error;
    if (!atspi_event_listener_register(focusListener_.get(), "object:state-changed:focused", error.out()))
        focusListener_.reset();
}

AtspiSession::~AtspiSession() {
    if (focusListener_)
        atspi_event_listener_deregister(focusListener_.get(), "object:state-changed:focused", nullptr);
}

void AtspiSession::onFocusEvent(AtspiEvent* event, void* session) {
    const std::unique_ptr<AtspiEvent, EventFree> owned(event);
    auto& self = *static_cast<AtspiSession*>(session);
    if (!event->source) return;
    // Each application keeps its own focus: an element that gains it elsewhere, in a window that
    // does not take the keyboard, leaves the application's element focused, and the application
    // has no reason to say so again.
    const auto application = busName(event->source);
    if (event->detail1 != 0) {
        if (self.trackedFocus_.size() >= maximumRememberedApplications && !self.trackedFocus_.contains(application))
            self.trackedFocus_.clear();
        self.trackedFocus_.insert_or_assign(application, FocusGain{glib::retained(event->source), ++self.focusGains_});
    } else if (const auto tracked = self.trackedFocus_.find(application);
               tracked != self.trackedFocus_.end() && isSameElement(tracked->second.element.get(), event->source)) {
        // A word processor says that its paragraph lost the focus when the caret moves to one it
        // does not publish (off screen, after select all), and says nothing more: the element
        // stays the application's own, for as long as it still says it has the focus.
        tracked->second.lost = true;
    }
}

glib::ObjectPtr<AtspiAccessible> AtspiSession::trackedFocus() {
    const FocusGain* latest = nullptr;
    for (const auto& [application, gain] : trackedFocus_) {
        // Mirvel's own windows take the toolkit's focus when clicked, though the keyboard stays
        // with the application the user works in.
        if (!gain.lost && (!latest || gain.order > latest->order) && !isOwnProcess(gain.element.get())) latest = &gain;
    }
    return latest ? glib::retained(latest->element.get()) : nullptr;
}

glib::ObjectPtr<AtspiAccessible> AtspiSession::trackedFocus(AtspiAccessible* application) const {
    const auto tracked = trackedFocus_.find(busName(application));
    return tracked == trackedFocus_.end() ? nullptr : glib::retained(tracked->second.element.get());
}

glib::ObjectPtr<AtspiAccessible> AtspiSession::rememberedFocus(AtspiAccessible* application) const {
    const auto found = rememberedFocus_.find(busName(application));
    return found == rememberedFocus_.end() ? nullptr : glib::retained(found->second.get());
}

void AtspiSession::rememberFocus(AtspiAccessible* application, glib::ObjectPtr<AtspiAccessible> focused) {
    // Applications come and go under new bus names; the memory of those long gone is dropped.
    if (rememberedFocus_.size() >= maximumRememberedApplications) rememberedFocus_.clear();
    rememberedFocus_.insert_or_assign(busName(application), std::move(focused));
}

std::string AtspiSession::busName(AtspiAccessible* accessible) {
    const auto* object = ATSPI_OBJECT(accessible);
    return object->app && object->app->bus_name ? object->app->bus_name : std::string();
}

std::string AtspiSession::objectPath(AtspiAccessible* accessible) {
    const auto* object = ATSPI_OBJECT(accessible);
    return object->path ? object->path : std::string();
}

bool AtspiSession::isSameElement(AtspiAccessible* first, AtspiAccessible* second) {
    return busName(first) == busName(second) && objectPath(first) == objectPath(second);
}

std::optional<pid_t> AtspiSession::processIdentifier(AtspiAccessible* accessible) {
    if (!accessible || !connected_) return std::nullopt;
    const auto bus = busName(accessible);
    if (bus.empty()) return std::nullopt;
    if (const auto known = processByBusName_.find(bus); known != processByBusName_.end()) return known->second;
    glib::ErrorSlot error;
    const auto process = static_cast<pid_t>(atspi_accessible_get_process_id(accessible, error.out()));
    if (error || process <= 0) return std::nullopt;
    // Unique bus names are never reused while the bus lives, so the answer stays true.
    processByBusName_.emplace(bus, process);
    return process;
}

bool AtspiSession::isOwnProcess(AtspiAccessible* accessible) {
    return processIdentifier(accessible) == ownProcess_;
}

bool AtspiSession::permitsCallsInto(AtspiAccessible* accessible) {
    if (!accessible || !connected_ || readTime_.isUsedUp()) return false;
    // An element whose owner cannot be told may be our own: calling it could wait on ourselves.
    const auto process = processIdentifier(accessible);
    if (!process || *process == ownProcess_) return false;
    const auto paused = pausedUntil_.find(busName(accessible));
    if (paused == pausedUntil_.end()) return true;
    if (std::chrono::steady_clock::now() < paused->second) return false;
    pausedUntil_.erase(paused);
    return true;
}

std::chrono::milliseconds AtspiSession::startCall() {
    const auto left = readTime_.left();
    if (!left || *left >= timing_.perCall) return timing_.perCall;
    const auto shortened = std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(*left));
    atspi_set_timeout(static_cast<gint>(shortened.count()), static_cast<gint>(shortened.count()));
    return shortened;
}

void AtspiSession::endCall(AtspiAccessible* accessible, std::chrono::milliseconds timeout,
                           std::chrono::steady_clock::duration duration) {
    readTime_.spend(duration);
    if (timeout != timing_.perCall) {
        atspi_set_timeout(static_cast<gint>(timing_.perCall.count()), static_cast<gint>(timing_.startup.count()));
        // A call cut short by the budget says nothing about whether the application answers.
        return;
    }
    // A call that used up (nearly) its whole time-out met an application that does not answer;
    // telling that from the error text would depend on wording that libdbus may change.
    if (duration < timing_.perCall * 9 / 10) return;
    pausedUntil_[busName(accessible)] = std::chrono::steady_clock::now() + timing_.pauseAfterTimeout;
}

std::optional<AtspiRole> AtspiSession::role(AtspiAccessible* accessible) {
    return read(accessible, [&](GError** error) { return atspi_accessible_get_role(accessible, error); });
}

glib::ObjectPtr<AtspiStateSet> AtspiSession::states(AtspiAccessible* accessible) {
    auto states = read(accessible, [&](GError**) {
        return glib::ObjectPtr<AtspiStateSet>(atspi_accessible_get_state_set(accessible));
    });
    return states ? std::move(*states) : nullptr;
}

bool AtspiSession::hasState(AtspiAccessible* accessible, AtspiStateType state) {
    const auto set = states(accessible);
    return set && atspi_state_set_contains(set.get(), state);
}

glib::ObjectPtr<AtspiAccessible> AtspiSession::parent(AtspiAccessible* accessible) {
    auto parent = read(accessible, [&](GError** error) {
        return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_parent(accessible, error));
    });
    return parent ? std::move(*parent) : nullptr;
}

std::optional<std::vector<glib::ObjectPtr<AtspiAccessible>>> AtspiSession::children(AtspiAccessible* accessible,
                                                                                     int limit, bool each) {
    const auto count =
        read(accessible, [&](GError** error) { return atspi_accessible_get_child_count(accessible, error); });
    if (!count) return std::nullopt;
    std::vector<glib::ObjectPtr<AtspiAccessible>> result;
    for (int index = 0; index < std::min(*count, limit); ++index) {
        auto child = read(accessible, [&](GError** error) {
            return glib::ObjectPtr<AtspiAccessible>(atspi_accessible_get_child_at_index(accessible, index, error));
        });
        if (child && *child)
            result.push_back(std::move(*child));
        else if (each)
            return std::nullopt;
    }
    return result;
}

bool AtspiSession::implements(AtspiAccessible* accessible, std::string_view interfaceName) {
    const auto names = read(accessible, [&](GError**) { return glib::ArrayPtr(atspi_accessible_get_interfaces(accessible)); });
    if (!names || !*names) return false;
    bool found = false;
    for (guint index = 0; index < (*names)->len; ++index) {
        const glib::StringPtr name(g_array_index(names->get(), gchar*, index));
        found = found || (name && interfaceName == name.get());
    }
    return found;
}

glib::ObjectPtr<AtspiText> AtspiSession::textInterface(AtspiAccessible* accessible, std::optional<AtspiRole> knownRole) {
    if (!implements(accessible, "Text")) return nullptr;
    // A password field gives none of its text, as a secure text field does not: some toolkits
    // publish the characters themselves rather than their bullets.
    if ((knownRole ? knownRole : role(accessible)) == ATSPI_ROLE_PASSWORD_TEXT) return nullptr;
    return glib::ObjectPtr<AtspiText>(atspi_accessible_get_text_iface(accessible));
}

std::optional<std::vector<AtspiRange>> AtspiSession::selections(AtspiAccessible* accessible, AtspiText* textInterface,
                                                                int limit) {
    const auto count = read(accessible, [&](GError** error) { return atspi_text_get_n_selections(textInterface, error); });
    if (!count) return std::nullopt;
    std::vector<AtspiRange> ranges;
    for (int index = 0; index < std::min(*count, limit); ++index) {
        const auto range = read(accessible, [&](GError** error) {
            return glib::FreePtr<AtspiRange>(atspi_text_get_selection(textInterface, index, error));
        });
        if (!range || !*range || (*range)->start_offset < 0 || (*range)->end_offset < (*range)->start_offset)
            return std::nullopt;
        ranges.push_back(**range);
    }
    return ranges;
}

std::optional<std::string> AtspiSession::text(AtspiAccessible* accessible, AtspiText* textInterface, int start, int end) {
    auto read = this->read(accessible, [&](GError** error) {
        return glib::takeString(atspi_text_get_text(textInterface, start, end, error));
    });
    if (!read || !*read) return std::nullopt;
    return std::move(**read);
}

std::optional<int> AtspiSession::caret(AtspiAccessible* accessible, AtspiText* textInterface) {
    return read(accessible, [&](GError** error) { return atspi_text_get_caret_offset(textInterface, error); });
}

std::optional<int> AtspiSession::characterCount(AtspiAccessible* accessible, AtspiText* textInterface) {
    return read(accessible, [&](GError** error) { return atspi_text_get_character_count(textInterface, error); });
}

std::optional<AtspiSession::AttributeRun> AtspiSession::attributeRun(AtspiAccessible* accessible,
                                                                     AtspiText* textInterface, int offset) {
    auto run = read(accessible, [&](GError** error) {
        gint start = 0;
        AttributeRun found;
        const glib::HashTablePtr attributes(
            atspi_text_get_attribute_run(textInterface, offset, FALSE, &start, &found.end, error));
        if (!attributes) return found;
        GHashTableIter entries;
        gpointer name = nullptr;
        gpointer value = nullptr;
        g_hash_table_iter_init(&entries, attributes.get());
        while (g_hash_table_iter_next(&entries, &name, &value)) {
            found.attributes.emplace(static_cast<const char*>(name), value ? static_cast<const char*>(value) : "");
        }
        return found;
    });
    if (!run || run->end <= offset) return std::nullopt;
    return run;
}

std::optional<AtspiSession::CountedText> AtspiSession::countedText(AtspiAccessible* accessible,
                                                                   AtspiText* textInterface,
                                                                   const std::vector<AtspiRange>& ranges) {
    auto whole = text(accessible, textInterface, 0, -1);
    if (!whole) return std::nullopt;
    std::vector<atspi_text::CharacterRange> reported;
    for (const auto& range : ranges) reported.push_back({range.start_offset, range.end_offset});
    // Only characters beyond the basic plane are counted differently by toolkits; the caret
    // tells them apart, and stands for an empty selection.
    const bool countsDiffer = atspi_text::holdsCharactersBeyondBasicPlane(*whole);
    const auto count = countsDiffer ? characterCount(accessible, textInterface) : std::optional<int>(0);
    const auto caretOffset = countsDiffer || ranges.empty() ? caret(accessible, textInterface) : std::optional<int>(-1);
    if (!count || !caretOffset) return std::nullopt;
    auto offsets = atspi_text::countedOffsets(*whole, *count, *caretOffset, reported);
    return CountedText{std::move(*whole), std::move(offsets)};
}

std::vector<glib::ObjectPtr<AtspiAccessible>> AtspiSession::applications() {
    if (!connected_) return {};
    const glib::ObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return {};
    auto found = children(desktop.get(), maximumApplications);
    return found ? std::move(*found) : std::vector<glib::ObjectPtr<AtspiAccessible>>();
}

glib::ObjectPtr<AtspiAccessible> AtspiSession::application(pid_t processIdentifier) {
    for (auto& candidate : applications()) {
        if (this->processIdentifier(candidate.get()) == processIdentifier) return std::move(candidate);
    }
    return nullptr;
}

}  // namespace mirvel
