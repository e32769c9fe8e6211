#pragma once

// Qt first: Xlib's macros (KeyPress, None, Bool) would otherwise break Qt's own declarations.
#include <QObject>

#include "platform/linux/x11/ClipboardLimits.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11Property.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The CLIPBOARD selection on Mirvel's own connection: reading another owner's targets (with
// INCR transfers, a time-out and a size cap), owning the selection to serve saved targets byte
// for byte, and an exact count of owner changes. Every call is synchronous and made on the
// main thread; between calls a socket notifier serves requestors without blocking the loop.
class X11Clipboard : public QObject {
    Q_OBJECT

public:
    struct Target {
        std::string name;
        X11Property value;
        bool operator==(const Target&) const = default;
    };

    // Throws PlatformError when no display is reachable or the server lacks XFixes.
    explicit X11Clipboard(ClipboardLimits limits = {}, QObject* parent = nullptr);
    // Hands what Mirvel owns to the clipboard manager, so a copy outlives the process.
    ~X11Clipboard() override;

    // Counts every change of the selection's owner, Mirvel's own included at once.
    long changeCount();

    // The owner's targets without the protocol's own (TARGETS, MULTIPLE, ...): none when the
    // selection has no owner, nothing when the owner does not answer.
    std::optional<std::vector<std::string>> targetNames();
    std::optional<X11Property> read(const std::string& targetName);
    // Whether the last read ended because the owner did not answer in time: an owner that
    // stalls once is not asked for its other targets in the same breath.
    bool lastReadTimedOut() const { return lastReadTimedOut_; }

    // Takes the selection and serves these targets; an empty list leaves the clipboard empty
    // while still owned, so no manager puts an older entry back in its place.
    bool write(std::vector<Target> targets);
    bool clear() { return write({}); }

    bool ownsSelection() const;
    void handOverToClipboardManager();

    Atom atom(const std::string& name) const { return connection_.atom(name.c_str()); }

private:
    struct OutgoingTransfer {
        X11Property value;
        std::size_t offset = 0;
    };

    void processPendingEvents();
    std::optional<XEvent> awaitEvent(const std::function<bool(const XEvent&)>& matches,
                                     std::chrono::steady_clock::time_point deadline);
    void dispatch(const XEvent& event);
    void noteOwnerChange(const XEvent& event);
    void serve(const XSelectionRequestEvent& request);
    bool convert(Window requestor, Atom target, Atom property);
    bool convertMultiple(Window requestor, Atom property);
    void continueTransfer(const XPropertyEvent& event);
    std::optional<X11Property> convertFromOwner(Atom selection, Atom target,
                                                Atom property);
    std::optional<X11Property> readIncrementally(Atom property);
    const Target* ownedTarget(const std::string& name) const;
    X11Property ownedTargetList() const;
    std::size_t chunkSize() const;

    ClipboardLimits limits_;
    X11Connection connection_;
    Window window_ = None;
    Atom clipboard_ = None;
    int fixesEventBase_ = 0;

    long changeCount_ = 0;
    int pendingOwnChanges_ = 0;
    bool owned_ = false;
    Time ownedSince_ = CurrentTime;
    std::vector<Target> content_;
    bool lastReadTimedOut_ = false;
    std::map<std::pair<Window, Atom>, OutgoingTransfer> transfers_;
};

}  // namespace mirvel
