#pragma once

// Qt first: Xlib's macros (KeyPress, None, Bool) would otherwise break Qt's own declarations.
#include <QTimer>

#include "platform/linux/x11/X11Connection.h"

#include <chrono>
#include <vector>

namespace mirvel {

// The window properties on Mirvel's window that its reads of another owner's targets go to. A
// read that Mirvel gives up on leaves its property to the owner until the owner is done with it,
// and later reads go to other properties meanwhile, so that nothing the owner still writes lands
// in them. An owner whose transfer in pieces was given up on is never left waiting: the rest of
// the transfer is taken off the property piece by piece, unread, from the event loop, since an
// owner that waits for each piece to be taken, however long that takes, serves no one else
// meanwhile. A transfer refused as soon as it is announced is never started; the owner drops it
// in its own time, and once the rest is over the announcement is taken off too, ending the
// transfer as above for an owner that did not. Each read given up on names the window that owned
// the selection when it was made.
class X11TransferProperties {
public:
    using Clock = std::chrono::steady_clock;

    // The window must select PropertyChangeMask; `rest` is how long an owner may go on with a
    // read given up on without being heard from.
    X11TransferProperties(const X11Connection& connection, Window window, std::chrono::milliseconds rest);

    // An empty property that no owner writes to.
    Atom take();

    // The read gave up before the owner answered: a late answer is taken off when it comes, and
    // an announced transfer in pieces left unstarted or ended as when a read gives it up.
    void awaitLateAnswer(Atom property, Window owner);
    // The read refused the transfer in pieces announced there, leaving it unstarted.
    void leaveUnstarted(Atom property, Window owner);
    // The read gave up during the transfer in pieces going to the property.
    void discardRest(Atom property, Window owner);
    // Whether pieces of a transfer from the owner are still being taken off.
    bool isDiscardingFrom(Window owner) const;

    // Answers and pieces arriving on Mirvel's window; events for other properties are left alone.
    void handle(const XEvent& event);

private:
    enum class Use {
        // Free once its rest is over: reads or transfers given up on may still write to it until then.
        resting,
        awaitingLateAnswer,
        holdingUnstartedTransfer,
        discardingTransfer,
    };
    struct Property {
        Atom atom = None;
        Use use = Use::resting;
        Clock::time_point restsUntil;
        Window owner = None;
    };

    Property* find(Atom atom);
    void setUse(Atom atom, Use use, Window owner);
    // Kept from later reads, in this use, until the rest is over.
    void setAside(Property& property, Use use);
    void setFree(Property& property);
    void takeLateAnswer(Property& property);
    // Takes off the piece the property holds, if any; the transfer is over at its empty last piece.
    void discardPiece(Property& property);
    // Ends the unstarted transfers whose rest is over, and waits for the next one.
    void endUnstartedTransfers();

    const X11Connection& connection_;
    Window window_;
    std::chrono::milliseconds rest_;
    std::vector<Property> properties_;
    QTimer unstartedTransfersEnd_;
};

}  // namespace mirvel
