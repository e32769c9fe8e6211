#include "platform/linux/x11/X11TransferProperties.h"

#include <algorithm>
#include <string>

namespace mirvel {
namespace {

constexpr const char* transferPropertyName = "MIRVEL_SELECTION";

// A property as it stands, without its bytes: its type, its first 32-bit items when asked for,
// and how many bytes it holds beyond them.
struct PropertyHead {
    Atom type = None;
    unsigned long items = 0;
    long firstItem = 0;
    unsigned long bytesBeyond = 0;
};

PropertyHead readHead(Display* display, Window window, Atom property, long items32) {
    PropertyHead head;
    int format = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, property, 0, items32, False, AnyPropertyType, &head.type, &format,
                       &head.items, &head.bytesBeyond, &data);
    if (data && format == 32 && head.items > 0) head.firstItem = reinterpret_cast<const long*>(data)[0];
    if (data) XFree(data);
    return head;
}

}  // namespace

X11TransferProperties::X11TransferProperties(const X11Connection& connection, Window window,
                                             std::chrono::milliseconds rest)
    : connection_(connection), window_(window), rest_(rest) {
    unstartedTransfersEnd_.setSingleShot(true);
    QObject::connect(&unstartedTransfersEnd_, &QTimer::timeout, &unstartedTransfersEnd_,
                     [this] { endUnstartedTransfers(); });
}

Atom X11TransferProperties::take() {
    // Also here, in case the loop has not come round to it yet.
    endUnstartedTransfers();
    const auto now = Clock::now();
    const auto free = std::find_if(properties_.begin(), properties_.end(), [&](const Property& property) {
        return property.use != Use::holdingUnstartedTransfer && property.restsUntil <= now;
    });
    if (free != properties_.end()) {
        free->use = Use::resting;
        XDeleteProperty(connection_.display(), window_, free->atom);
        return free->atom;
    }
    std::string name = transferPropertyName;
    if (!properties_.empty()) name.append(1, '_').append(std::to_string(properties_.size()));
    properties_.push_back({connection_.atom(name.c_str()), Use::resting, now, None});
    return properties_.back().atom;
}

void X11TransferProperties::awaitLateAnswer(Atom property, Window owner) {
    setUse(property, Use::awaitingLateAnswer, owner);
}

void X11TransferProperties::leaveUnstarted(Atom property, Window owner) {
    setUse(property, Use::holdingUnstartedTransfer, owner);
    if (!unstartedTransfersEnd_.isActive()) unstartedTransfersEnd_.start(rest_);
}

void X11TransferProperties::discardRest(Atom property, Window owner) {
    // The next piece comes only once the read has taken the last one, and is announced by an event.
    setUse(property, Use::discardingTransfer, owner);
}

bool X11TransferProperties::isDiscardingFrom(Window owner) const {
    const auto now = Clock::now();
    return std::any_of(properties_.begin(), properties_.end(), [&](const Property& property) {
        return property.use == Use::discardingTransfer && property.owner == owner && property.restsUntil > now;
    });
}

void X11TransferProperties::handle(const XEvent& event) {
    if (event.type == SelectionNotify && event.xselection.requestor == window_) {
        Property* property = find(event.xselection.property);
        if (property && property->use == Use::awaitingLateAnswer) takeLateAnswer(*property);
        return;
    }
    if (event.type == PropertyNotify && event.xproperty.window == window_
        && event.xproperty.state == PropertyNewValue) {
        Property* property = find(event.xproperty.atom);
        if (property && property->use == Use::discardingTransfer) discardPiece(*property);
    }
}

X11TransferProperties::Property* X11TransferProperties::find(Atom atom) {
    const auto found = std::find_if(properties_.begin(), properties_.end(),
                                    [&](const Property& property) { return property.atom == atom; });
    return found == properties_.end() ? nullptr : &*found;
}

void X11TransferProperties::setUse(Atom atom, Use use, Window owner) {
    Property* property = find(atom);
    if (!property) return;
    property->owner = owner;
    setAside(*property, use);
}

void X11TransferProperties::setAside(Property& property, Use use) {
    property.use = use;
    property.restsUntil = Clock::now() + rest_;
}

void X11TransferProperties::setFree(Property& property) {
    property.use = Use::resting;
    property.restsUntil = Clock::now();
}

void X11TransferProperties::takeLateAnswer(Property& property) {
    Display* display = connection_.display();
    // The head alone: a late value is of no use, and only an announcement's size matters.
    const PropertyHead head = readHead(display, window_, property.atom, 1);
    if (head.type == connection_.atom("INCR")) {
        // A size known: refused as any read refuses a transfer it does not take. None known (the
        // owner may never give up on it): started, to be taken off to its end.
        if (head.firstItem > 0) {
            leaveUnstarted(property.atom, property.owner);
            return;
        }
        XDeleteProperty(display, window_, property.atom);
        setAside(property, Use::discardingTransfer);
        return;
    }
    if (head.type != None) XDeleteProperty(display, window_, property.atom);
    setFree(property);
}

void X11TransferProperties::discardPiece(Property& property) {
    Display* display = connection_.display();
    const PropertyHead head = readHead(display, window_, property.atom, 0);
    // Taken off on an earlier event already.
    if (head.type == None) return;
    XDeleteProperty(display, window_, property.atom);
    // The empty last piece ends the transfer; any other shows the owner still at it.
    if (head.bytesBeyond == 0) {
        setFree(property);
    } else {
        setAside(property, Use::discardingTransfer);
    }
}

void X11TransferProperties::endUnstartedTransfers() {
    const auto now = Clock::now();
    auto next = Clock::time_point::max();
    for (auto& property : properties_) {
        if (property.use != Use::holdingUnstartedTransfer) continue;
        if (property.restsUntil > now) {
            next = std::min(next, property.restsUntil);
            continue;
        }
        // An owner still waiting takes this for the request of the first piece.
        XDeleteProperty(connection_.display(), window_, property.atom);
        setAside(property, Use::discardingTransfer);
    }
    connection_.flush();
    if (next == Clock::time_point::max()) return;
    unstartedTransfersEnd_.start(std::chrono::ceil<std::chrono::milliseconds>(next - now));
}

}  // namespace mirvel
