#pragma once

// Qt first: Xlib's macros (KeyPress, None, Bool) would otherwise break Qt's own declarations.
#include <QObject>
#include <QTimer>

#include "platform/linux/x11/ClipboardLimits.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11Property.h"
#include "platform/linux/x11/X11TransferProperties.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvel {

// The CLIPBOARD selection on Mirvel's own connection: reading another owner's targets (with
// INCR transfers, a time-out and a size cap), owning the selection to serve saved targets byte
// for byte, and an exact count of owner changes. Every call is synchronous and made on the
// main thread; between calls a socket notifier serves requestors without blocking the loop.
class X11Clipboard : public QObject {
    Q_OBJECT

public:
    // A target Mirvel serves. Its bytes are shared with the transfers that serve them, so a
    // large value exists once however many requestors read it at a time. A target without a
    // value is made by `make` when it is first asked for (nothing: refused), and kept. A
    // requestor's conversion is made on a worker thread and answered when it is done, so that
    // making a large picture never holds up the main thread: `make` must not use the connection.
    struct Target {
        std::string name;
        std::shared_ptr<const X11Property> value;
        std::function<std::optional<X11Property>()> make = {};
    };

    using Clock = std::chrono::steady_clock;

    // How far one read of another owner may go: the time it must be over by, and its bytes.
    struct ReadBounds {
        Clock::time_point deadline = Clock::time_point::max();
        std::size_t maximumBytes = SIZE_MAX;
        // How long the owner may take to answer, and between the pieces of an INCR transfer,
        // when that may be longer than the limits' timeout: a target the owner encodes only
        // when it is asked for, such as a picture.
        std::optional<std::chrono::milliseconds> stepTimeout = std::nullopt;
    };

    // What one read of a target gave: its value, or nothing and whether that was because the
    // value is larger than the read may take, rather than refused, late or gone.
    struct ReadResult {
        std::optional<X11Property> value;
        bool tooLarge = false;
    };

    // Throws PlatformError when no display is reachable or the server lacks XFixes.
    explicit X11Clipboard(ClipboardLimits limits = {}, QObject* parent = nullptr);
    // Hands what Mirvel owns to the clipboard manager, so a copy outlives the process.
    ~X11Clipboard() override;

    // Counts every change of the selection's owner, Mirvel's own included at once.
    long changeCount();
    // The window that took the selection at each change after the count, oldest first: None
    // where the owner's going left it without one, and for each change before the latest ones
    // remembered.
    std::vector<Window> ownersSince(long changeCount);

    // The owner's targets without the protocol's own (TARGETS, MULTIPLE, ...): none when the
    // selection has no owner, nothing when the owner does not answer by the deadline.
    std::optional<std::vector<std::string>> targetNames(Clock::time_point deadline = Clock::time_point::max());
    // Nothing when the owner refuses the target, does not answer in time, or has more than the
    // bounds allow; each step (unless the bounds give it longer) and each INCR transfer also
    // keep to the limits' own times. A transfer larger than the bounds is refused when the
    // owner announces its size, and otherwise read only as far as the bounds go; either way the
    // owner is never left waiting on it (see X11TransferProperties).
    ReadResult read(const std::string& targetName, ReadBounds bounds);
    // Whether Mirvel owns the selection and makes this target on request, not made yet: reading
    // it would make it on the main thread.
    bool awaitsMaking(const std::string& targetName) const;
    const ClipboardLimits& limits() const { return limits_; }

    // Takes the selection and serves these targets; an empty list leaves the clipboard empty
    // while still owned, so no manager puts an older entry back in its place.
    bool write(std::vector<Target> targets);
    bool clear() { return write({}); }

    // The UTF-8 text in the encoding of one of the plain-text targets of older programs
    // (STRING, TEXT, COMPOUND_TEXT); nothing for another target.
    std::optional<X11Property> encodeText(std::string_view utf8, std::string_view target) const;

    bool ownsSelection() const;
    void handOverToClipboardManager();
    // Mirvel's own window, which owns the selection when Mirvel does.
    Window window() const { return window_; }

    // The requestor windows that fetched each target of what Mirvel last wrote, in order; a
    // transfer in pieces counts once its last piece was taken. The lists of targets and the
    // other protocol targets do not count.
    struct Delivery {
        std::string target;
        Window requestor = None;
    };
    const std::vector<Delivery>& deliveries() const { return deliveries_; }
    // Whether two windows were made by one client of the server, so belong to one program.
    bool sameClient(Window first, Window second) const;

    Atom atom(const std::string& name) const { return connection_.atom(name.c_str()); }

private:
    struct OutgoingTransfer {
        std::string target;
        std::shared_ptr<const X11Property> value;
        std::size_t offset = 0;
        Clock::time_point lastProgress;
    };

    void processPendingEvents();
    std::optional<XEvent> awaitEvent(const std::function<bool(const XEvent&)>& matches, Clock::time_point deadline);
    void dispatch(const XEvent& event);
    void noteOwnerChange(const XEvent& event);
    void countChange(Window owner);
    void serve(const XSelectionRequestEvent& request);
    void answer(const XSelectionRequestEvent& request, bool converted);
    void makeThenAnswer(const Target& target, const XSelectionRequestEvent& request);
    bool convert(Window requestor, const std::string& name, Atom property);
    bool send(Window requestor, const std::string& name, std::shared_ptr<const X11Property> value, Atom property);
    bool convertMultiple(Window requestor, Atom property);
    void continueTransfer(const XPropertyEvent& event);
    void endTransfer(std::map<std::pair<Window, Atom>, OutgoingTransfer>::iterator transfer);
    void dropStalledTransfers();
    // Serves the connection until the condition holds or the deadline passes; whether it holds.
    bool awaitCondition(const std::function<bool()>& holds, Clock::time_point deadline);
    ReadResult convertFromOwner(Atom target, Window owner, ReadBounds bounds);
    ReadResult awaitConversion(Atom target, Window owner, ReadBounds bounds);
    ReadResult readIncrementally(Atom property, ReadBounds bounds);
    Target* ownedTarget(const std::string& name);
    const Target* ownedTarget(const std::string& name) const;
    // The target's value, made now if it is made on request; nothing when it cannot be.
    std::shared_ptr<const X11Property> valueOf(Target& target);
    X11Property ownedTargetList() const;
    std::size_t chunkSize() const;

    ClipboardLimits limits_;
    X11Connection connection_;
    Window window_ = None;
    X11TransferProperties transferProperties_;
    Atom clipboard_ = None;
    int fixesEventBase_ = 0;

    long changeCount_ = 0;
    // The owners of the latest changes, the last one's last.
    std::deque<Window> recentOwners_;
    int pendingOwnChanges_ = 0;
    bool owned_ = false;
    Time ownedSince_ = CurrentTime;
    std::vector<Target> content_;
    // Grows with every write, so that a value made for an older content is not kept as the
    // newer one's.
    std::uint64_t contentGeneration_ = 0;
    // The requests waiting for a target made on a worker thread, by content generation and
    // target name.
    std::map<std::pair<std::uint64_t, std::string>, std::vector<XSelectionRequestEvent>> awaitingMade_;
    std::vector<Delivery> deliveries_;
    std::map<std::pair<Window, Atom>, OutgoingTransfer> transfers_;
    QTimer transferSweep_;
};

}  // namespace mirvel
