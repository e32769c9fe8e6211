#pragma once

#include "platform/ReadTimeAccount.h"
#include "platform/linux/atspi/AtspiTextOffsets.h"
#include "platform/linux/atspi/GLibPointers.h"

#include <atspi/atspi.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace mirvel {

// The time bounds of calls into other applications. libatspi keeps one time-out for the whole
// process, so the session made last sets it.
struct AtspiCallTiming {
    // How long one call may take before it counts as failed.
    std::chrono::milliseconds perCall{500};
    // The same bound for an application in its first moments on the bus.
    std::chrono::milliseconds startup{1500};
    // How long calls into an application are skipped after one of them timed out.
    std::chrono::milliseconds pauseAfterTimeout{3000};
};

// The connection to the accessibility bus and the rules every call into another application
// obeys: a time-out of its own, no synchronous call into Mirvel's own process (its main thread
// would be the one waiting for the answer), and a short pause for an application that has just
// let a call time out, so that one hung application costs one time-out rather than one per
// element of a walk. Main thread only, like libatspi itself; its events arrive through the GLib
// main context, which Qt's event loop runs.
class AtspiSession {
public:
    explicit AtspiSession(AtspiCallTiming timing = {});
    AtspiSession(const AtspiSession&) = delete;
    AtspiSession& operator=(const AtspiSession&) = delete;
    ~AtspiSession();

    // Whether the accessibility bus could be reached when the session started.
    bool isConnected() const { return connected_; }

    // Runs one libatspi call into the application that owns `accessible`. `call` receives the
    // GError slot and returns an owning value; a failed, skipped or timed-out call gives nothing.
    template <typename Call>
    auto read(AtspiAccessible* accessible, Call&& call) -> std::optional<std::invoke_result_t<Call, GError**>> {
        if (!permitsCallsInto(accessible)) return std::nullopt;
        const auto timeout = startCall();
        glib::ErrorSlot error;
        const auto started = std::chrono::steady_clock::now();
        auto result = std::forward<Call>(call)(error.out());
        endCall(accessible, timeout, std::chrono::steady_clock::now() - started);
        if (error) return std::nullopt;
        return result;
    }

    // The read time budget of Accessibility::startReadTimeBudget: the calls' own durations count.
    std::uint64_t startReadTimeBudget(std::chrono::milliseconds total) { return readTime_.start(total); }
    void endReadTimeBudget(std::uint64_t key) { readTime_.end(key); }
    void setReadTimeBudgetAside(std::uint64_t key, bool aside) { readTime_.setAside(key, aside); }

    // The structural reads that both the elements and the focus search make.
    std::optional<AtspiRole> role(AtspiAccessible* accessible);
    bool hasState(AtspiAccessible* accessible, AtspiStateType state);
    glib::ObjectPtr<AtspiStateSet> states(AtspiAccessible* accessible);
    glib::ObjectPtr<AtspiAccessible> parent(AtspiAccessible* accessible);
    // The first `limit` children; nothing when the element cannot be read. A child that cannot be
    // read is left out, unless `each` asks for all of them: then it gives nothing.
    std::optional<std::vector<glib::ObjectPtr<AtspiAccessible>>> children(AtspiAccessible* accessible, int limit,
                                                                          bool each = false);
    bool implements(AtspiAccessible* accessible, std::string_view interfaceName);
    // The element's text, unless it has none or it is a password field's; the role, when the
    // caller knows it already, saves reading it again.
    glib::ObjectPtr<AtspiText> textInterface(AtspiAccessible* accessible,
                                             std::optional<AtspiRole> knownRole = std::nullopt);
    // The first `limit` selected ranges, in character offsets; nothing when they cannot be read.
    std::optional<std::vector<AtspiRange>> selections(AtspiAccessible* accessible, AtspiText* textInterface, int limit);
    // The text between two offsets as the toolkit counts them (-1 for the end).
    std::optional<std::string> text(AtspiAccessible* accessible, AtspiText* textInterface, int start, int end);
    // The element's whole text with these ranges of it and its caret in characters, however its
    // toolkit counts them; nothing when a read fails, and no offsets when the element's numbers
    // do not tell how it counts.
    struct CountedText {
        std::string whole;
        std::optional<atspi_text::CountedOffsets> offsets;
    };
    std::optional<CountedText> countedText(AtspiAccessible* accessible, AtspiText* textInterface,
                                           const std::vector<AtspiRange>& ranges);
    std::optional<int> caret(AtspiAccessible* accessible, AtspiText* textInterface);
    // The length of the element's text as the toolkit counts it.
    std::optional<int> characterCount(AtspiAccessible* accessible, AtspiText* textInterface);
    // The run of text with the attributes of the character at the offset: where it ends, as the
    // toolkit counts offsets, and the attributes it sets beyond the element's defaults.
    struct AttributeRun {
        int end = 0;
        std::map<std::string, std::string> attributes;
        bool operator==(const AttributeRun&) const = default;
    };
    std::optional<AttributeRun> attributeRun(AtspiAccessible* accessible, AtspiText* textInterface, int offset);

    // The process that owns the element, asked of the bus daemon (never of the application).
    std::optional<pid_t> processIdentifier(AtspiAccessible* accessible);
    bool isOwnProcess(AtspiAccessible* accessible);

    // The applications registered on the bus, Mirvel's own included.
    std::vector<glib::ObjectPtr<AtspiAccessible>> applications();
    glib::ObjectPtr<AtspiAccessible> application(pid_t processIdentifier);

    // Of the elements that gained focus outside Mirvel's own process and have not reported
    // losing it, the one that gained it last.
    glib::ObjectPtr<AtspiAccessible> trackedFocus();
    // The element that last gained focus in the application, even one it said lost it without
    // naming another: whatever gains the focus elsewhere without taking the keyboard from it (a
    // click into Mirvel's own panel) changes nothing here. Callers check that it still says it
    // has the focus.
    glib::ObjectPtr<AtspiAccessible> trackedFocus(AtspiAccessible* application) const;

    // The focused element last found by searching the application's window, per application.
    glib::ObjectPtr<AtspiAccessible> rememberedFocus(AtspiAccessible* application) const;
    void rememberFocus(AtspiAccessible* application, glib::ObjectPtr<AtspiAccessible> focused);

    static std::string busName(AtspiAccessible* accessible);
    static std::string objectPath(AtspiAccessible* accessible);
    // Two proxies stand for one element when they name the same object of the same application.
    static bool isSameElement(AtspiAccessible* first, AtspiAccessible* second);

private:
    struct FocusGain {
        glib::ObjectPtr<AtspiAccessible> element;
        // Its place in the order of the desktop's focus gains.
        std::uint64_t order;
        // The application said that the element lost the focus, and named no other.
        bool lost = false;
    };

    bool permitsCallsInto(AtspiAccessible* accessible);
    // The time-out of the call about to be made: the per-call one, or less when the read time
    // budget has less left.
    std::chrono::milliseconds startCall();
    void endCall(AtspiAccessible* accessible, std::chrono::milliseconds timeout, std::chrono::steady_clock::duration duration);
    static void onFocusEvent(AtspiEvent* event, void* session);

    AtspiCallTiming timing_;
    ReadTimeAccount readTime_;
    bool connected_ = false;
    pid_t ownProcess_;
    std::unordered_map<std::string, pid_t> processByBusName_;
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> pausedUntil_;
    glib::ObjectPtr<AtspiEventListener> focusListener_;
    std::uint64_t focusGains_ = 0;
    std::unordered_map<std::string, FocusGain> trackedFocus_;
    std::unordered_map<std::string, glib::ObjectPtr<AtspiAccessible>> rememberedFocus_;
};

}  // namespace mirvel
