#include "platform/linux/x11/X11Clipboard.h"

#include "core/Error.h"
#include "platform/Pasteboard.h"
#include "platform/linux/x11/X11ClipboardTextEncoding.h"
#include "platform/linux/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <QSocketNotifier>
#include <QtConcurrent/QtConcurrentRun>

#include <poll.h>

#include <algorithm>
#include <array>

namespace mirvel {
namespace {

// Targets that describe the conversion rather than the content: they are never offered as
// content, and the owner answers them itself.
constexpr std::array protocolTargets{"TARGETS",  "TIMESTAMP",        "MULTIPLE",
                                     "SAVE_TARGETS", "DELETE",       "INSERT_SELECTION",
                                     "INSERT_PROPERTY"};

bool isProtocolTarget(const std::string& name) {
    return std::find(protocolTargets.begin(), protocolTargets.end(), name) != protocolTargets.end();
}

// Far more changes than come while Mirvel waits on one copy or paste, or watches after one.
constexpr std::size_t rememberedOwners = 256;

// Requestors from before ICCCM name no property and expect the target's name to be used.
Atom replyProperty(const XSelectionRequestEvent& request) {
    return request.property == None ? request.target : request.property;
}

// Never mapped: it owns the selection and receives the answers and pieces of transfers.
Window makeSelectionWindow(const X11Connection& connection) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                         CopyFromParent, CWEventMask, &attributes);
}

}  // namespace

X11Clipboard::X11Clipboard(ClipboardLimits limits, QObject* parent)
    : QObject(parent),
      limits_(limits),
      window_(makeSelectionWindow(connection_)),
      transferProperties_(connection_, window_, limits_.abandonedReadRest) {
    Display* display = connection_.display();
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &fixesEventBase_, &errorBase))
        throw PlatformError("The X server does not offer the XFixes extension.");
    clipboard_ = connection_.atom("CLIPBOARD");
    XFixesSelectSelectionInput(display, window_, clipboard_,
                               XFixesSetSelectionOwnerNotifyMask
                                   | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    XSync(display, False);

    // Owned by this object as its Qt parent.
    auto* notifier = new QSocketNotifier(connection_.fileDescriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11Clipboard::processPendingEvents);

    transferSweep_.setInterval(limits_.outgoingTransferTimeout);
    connect(&transferSweep_, &QTimer::timeout, this, &X11Clipboard::dropStalledTransfers);
}

X11Clipboard::~X11Clipboard() {
    handOverToClipboardManager();
    XDestroyWindow(connection_.display(), window_);
    XSync(connection_.display(), False);
}

long X11Clipboard::changeCount() {
    // A round trip brings every owner change made before this call into the queue.
    XSync(connection_.display(), False);
    processPendingEvents();
    return changeCount_;
}

std::vector<Window> X11Clipboard::ownersSince(long changeCount) {
    const long latest = this->changeCount();
    const long firstRemembered = latest - static_cast<long>(recentOwners_.size()) + 1;
    std::vector<Window> owners;
    for (long change = std::max(changeCount + 1, 1L); change <= latest; ++change) {
        owners.push_back(change < firstRemembered ? None
                                                  : recentOwners_[static_cast<std::size_t>(change - firstRemembered)]);
    }
    return owners;
}

void X11Clipboard::countChange(Window owner) {
    ++changeCount_;
    recentOwners_.push_back(owner);
    if (recentOwners_.size() > rememberedOwners) recentOwners_.pop_front();
}

bool X11Clipboard::sameClient(Window first, Window second) const { return connection_.sameClient(first, second); }

std::optional<X11Property> X11Clipboard::encodeText(std::string_view utf8, std::string_view target) const {
    return encodeLegacyText(connection_.display(), utf8, target);
}

bool X11Clipboard::ownsSelection() const {
    return owned_ && XGetSelectionOwner(connection_.display(), clipboard_) == window_;
}

std::optional<std::vector<std::string>> X11Clipboard::targetNames(Clock::time_point deadline) {
    std::vector<std::string> names;
    if (ownsSelection()) {
        for (const auto& target : content_) names.push_back(target.name);
        return names;
    }
    const Window owner = XGetSelectionOwner(connection_.display(), clipboard_);
    if (owner == None) return names;
    const auto list = convertFromOwner(connection_.atom("TARGETS"), owner, {deadline, limits_.maximumBytes}).value;
    if (!list) return std::nullopt;
    for (const unsigned long atom : list->items32()) {
        std::string name = connection_.atomName(atom);
        const bool seen = std::find(names.begin(), names.end(), name) != names.end();
        if (!name.empty() && !seen && !isProtocolTarget(name)) names.push_back(std::move(name));
    }
    return names;
}

X11Clipboard::ReadResult X11Clipboard::read(const std::string& targetName, ReadBounds bounds) {
    if (ownsSelection()) {
        Target* target = ownedTarget(targetName);
        const auto value = target ? valueOf(*target) : nullptr;
        if (!value) return {};
        if (value->bytes.size() > bounds.maximumBytes) return {.tooLarge = true};
        return {*value};
    }
    const Window owner = XGetSelectionOwner(connection_.display(), clipboard_);
    if (owner == None) return {};
    return convertFromOwner(connection_.atom(targetName.c_str()), owner, bounds);
}

bool X11Clipboard::awaitsMaking(const std::string& targetName) const {
    const Target* target = ownsSelection() ? ownedTarget(targetName) : nullptr;
    return target && !target->value && target->make;
}

bool X11Clipboard::write(std::vector<Target> targets) {
    Display* display = connection_.display();
    const Time time = connection_.serverTime(window_);
    content_ = std::move(targets);
    ++pendingOwnChanges_;
    XSetSelectionOwner(display, clipboard_, window_, time);
    if (XGetSelectionOwner(display, clipboard_) != window_) {
        --pendingOwnChanges_;
        owned_ = false;
        content_.clear();
        return false;
    }
    owned_ = true;
    ownedSince_ = time;
    ++contentGeneration_;
    deliveries_.clear();
    countChange(window_);
    processPendingEvents();
    return true;
}

void X11Clipboard::handOverToClipboardManager() {
    // An entry marked transient (a paste made on the user's behalf) is not worth keeping.
    if (!ownsSelection() || content_.empty() || ownedTarget(std::string(pasteboard_type::transient))) return;
    Display* display = connection_.display();
    const Atom manager = connection_.atom("CLIPBOARD_MANAGER");
    if (XGetSelectionOwner(display, manager) == None) return;

    // Targets made on request are left out: making them all would hold up the exit.
    std::vector<unsigned long> saved;
    for (const auto& target : content_) {
        if (target.value) saved.push_back(connection_.atom(target.name.c_str()));
    }
    const Atom property = connection_.atom("MIRVEL_SAVE_TARGETS");
    X11Property::fromItems32(XA_ATOM, saved).write(display, window_, property);

    const Atom saveTargets = connection_.atom("SAVE_TARGETS");
    XConvertSelection(display, manager, saveTargets, property, window_,
                      connection_.serverTime(window_));
    // The manager asks for each target while we wait; dispatching serves those requests.
    awaitEvent(
        [&](const XEvent& event) {
            return event.type == SelectionNotify && event.xselection.selection == manager;
        },
        std::chrono::steady_clock::now() + limits_.handOverTimeout);
}

void X11Clipboard::processPendingEvents() {
    Display* display = connection_.display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        dispatch(event);
    }
}

std::optional<XEvent> X11Clipboard::awaitEvent(const std::function<bool(const XEvent&)>& matches,
                                               Clock::time_point deadline) {
    Display* display = connection_.display();
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (matches(event)) return event;
            dispatch(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd descriptor{connection_.fileDescriptor(), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}

void X11Clipboard::dispatch(const XEvent& event) {
    if (event.type == fixesEventBase_ + XFixesSelectionNotify) {
        noteOwnerChange(event);
        return;
    }
    switch (event.type) {
    case SelectionNotify:
        transferProperties_.handle(event);
        break;
    case SelectionRequest:
        serve(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == clipboard_ && event.xselectionclear.window == window_) {
            owned_ = false;
            content_.clear();
        }
        break;
    case PropertyNotify:
        if (event.xproperty.state == PropertyDelete) {
            continueTransfer(event.xproperty);
        } else {
            transferProperties_.handle(event);
        }
        break;
    case DestroyNotify:
        // A requestor that went away mid-transfer will never ask for the rest.
        std::erase_if(transfers_, [&](const auto& transfer) {
            return transfer.first.first == event.xdestroywindow.window;
        });
        if (transfers_.empty()) transferSweep_.stop();
        break;
    default:
        break;
    }
}

void X11Clipboard::noteOwnerChange(const XEvent& event) {
    const auto& change = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (change.selection != clipboard_) return;
    // Our own takeovers were counted when they were made; their late notifications must not
    // count again, or a restore would look like another program's write.
    if (change.subtype == XFixesSetSelectionOwnerNotify && change.owner == window_
        && pendingOwnChanges_ > 0) {
        --pendingOwnChanges_;
        return;
    }
    countChange(change.subtype == XFixesSetSelectionOwnerNotify ? change.owner : None);
}

void X11Clipboard::serve(const XSelectionRequestEvent& request) {
    // The requestor may vanish at any moment; its errors must not reach anyone else.
    X11ErrorTrap trap(connection_.display());
    const bool owned = request.selection == clipboard_ && ownsSelection();
    const std::string name = owned ? connection_.atomName(request.target) : std::string();
    const Target* target = owned ? ownedTarget(name) : nullptr;
    if (target && !target->value && target->make) {
        makeThenAnswer(*target, request);
        return;
    }
    answer(request, owned && convert(request.requestor, name, replyProperty(request)));
    trap.firstError();
}

void X11Clipboard::answer(const XSelectionRequestEvent& request, bool converted) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = connection_.display();
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = converted ? replyProperty(request) : None;
    XSendEvent(connection_.display(), request.requestor, False, NoEventMask, &reply);
}

void X11Clipboard::makeThenAnswer(const Target& target, const XSelectionRequestEvent& request) {
    const std::pair key{contentGeneration_, target.name};
    auto& waiting = awaitingMade_[key];
    waiting.push_back(request);
    if (waiting.size() > 1) return;
    QtConcurrent::run(target.make).then(this, [this, key](std::optional<X11Property> made) {
        const auto waiting = awaitingMade_.extract(key);
        const std::shared_ptr<const X11Property> value =
            made ? std::make_shared<const X11Property>(std::move(*made)) : nullptr;
        Target* target = key.first == contentGeneration_ ? ownedTarget(key.second) : nullptr;
        if (target && target->make) {
            target->value = value;
            target->make = nullptr;
        }
        // Each request is answered with the content it was made for, even if that changed since.
        {
            X11ErrorTrap trap(connection_.display());
            for (const auto& request : waiting.mapped()) {
                answer(request, value && send(request.requestor, key.second, value, replyProperty(request)));
            }
        }
        // The trap's round trips may have queued events that the socket will not announce again.
        processPendingEvents();
    });
}

bool X11Clipboard::convert(Window requestor, const std::string& name, Atom property) {
    Display* display = connection_.display();
    if (name == "TARGETS") {
        ownedTargetList().write(display, requestor, property);
        return true;
    }
    if (name == "TIMESTAMP") {
        X11Property::fromItems32(XA_INTEGER, {ownedSince_}).write(display, requestor, property);
        return true;
    }
    if (name == "MULTIPLE") return convertMultiple(requestor, property);

    Target* owned = ownedTarget(name);
    const auto value = owned ? valueOf(*owned) : nullptr;
    return value && send(requestor, name, value, property);
}

bool X11Clipboard::send(Window requestor, const std::string& name, std::shared_ptr<const X11Property> value,
                        Atom property) {
    Display* display = connection_.display();
    if (value->bytes.size() <= chunkSize()) {
        value->write(display, requestor, property);
        deliveries_.push_back({name, requestor});
        return true;
    }
    XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
    const std::size_t size = value->bytes.size();
    transfers_[{requestor, property}] = OutgoingTransfer{name, std::move(value), 0, Clock::now()};
    if (!transferSweep_.isActive()) transferSweep_.start();
    X11Property::fromItems32(connection_.atom("INCR"), {size}).write(display, requestor, property);
    return true;
}

bool X11Clipboard::convertMultiple(Window requestor, Atom property) {
    Display* display = connection_.display();
    auto pairs = X11Property::read(display, requestor, property, false);
    if (!pairs || pairs->format != 32) return false;
    auto items = pairs->items32();
    for (std::size_t index = 0; index + 1 < items.size(); index += 2) {
        // A target made on request is made here and now: the one answer covers every pair.
        const bool converted = items[index] != connection_.atom("MULTIPLE")
            && convert(requestor, connection_.atomName(items[index]), items[index + 1]);
        if (!converted) items[index + 1] = None;
    }
    X11Property::fromItems32(pairs->type, items).write(display, requestor, property);
    return true;
}

void X11Clipboard::continueTransfer(const XPropertyEvent& event) {
    const auto found = transfers_.find({event.window, event.atom});
    if (found == transfers_.end()) return;
    Display* display = connection_.display();
    auto& transfer = found->second;
    X11ErrorTrap trap(display);
    const std::size_t length = std::min(chunkSize(), transfer.value->bytes.size() - transfer.offset);
    // The last write has no data: it tells the requestor that the transfer is complete.
    transfer.value->writeRange(display, event.window, event.atom, transfer.offset, length);
    transfer.offset += length;
    transfer.lastProgress = Clock::now();
    const bool failed = trap.firstError().has_value();
    if (length == 0 && !failed) deliveries_.push_back({transfer.target, event.window});
    if (length == 0 || failed) endTransfer(found);
}

void X11Clipboard::endTransfer(std::map<std::pair<Window, Atom>, OutgoingTransfer>::iterator transfer) {
    const Window requestor = transfer->first.first;
    transfers_.erase(transfer);
    const bool windowHasMore = std::any_of(transfers_.begin(), transfers_.end(), [&](const auto& other) {
        return other.first.first == requestor;
    });
    if (!windowHasMore) {
        // The requestor may be gone already; that is no one else's error.
        X11ErrorTrap trap(connection_.display());
        XSelectInput(connection_.display(), requestor, NoEventMask);
        trap.firstError();
    }
    if (transfers_.empty()) transferSweep_.stop();
}

void X11Clipboard::dropStalledTransfers() {
    // A requestor that stopped reading would otherwise keep the bytes alive for as long as its
    // window lives.
    const auto stalledSince = Clock::now() - limits_.outgoingTransferTimeout;
    for (auto transfer = transfers_.begin(); transfer != transfers_.end();) {
        const auto next = std::next(transfer);
        if (transfer->second.lastProgress <= stalledSince) endTransfer(transfer);
        transfer = next;
    }
}

bool X11Clipboard::awaitCondition(const std::function<bool()>& holds, Clock::time_point deadline) {
    while (!holds()) {
        // Every event is served as it comes, so that the condition is looked at after each.
        const auto event = awaitEvent([](const XEvent&) { return true; }, deadline);
        if (!event) return false;
        dispatch(*event);
    }
    return true;
}

X11Clipboard::ReadResult X11Clipboard::convertFromOwner(Atom target, Window owner, ReadBounds bounds) {
    auto result = awaitConversion(target, owner, bounds);
    // What a read given up on leaves to do goes out now, not with whatever request comes next;
    // and the round trips may have queued events that the socket will not announce again.
    processPendingEvents();
    return result;
}

X11Clipboard::ReadResult X11Clipboard::awaitConversion(Atom target, Window owner, ReadBounds bounds) {
    Display* display = connection_.display();
    const auto answerDeadline = std::min(Clock::now() + bounds.stepTimeout.value_or(limits_.timeout), bounds.deadline);
    // An owner may ignore a request that comes while one of its transfers is unfinished, as
    // xclip does: what is left of one given up on is taken off first, within the time to answer.
    if (!awaitCondition([&] { return !transferProperties_.isDiscardingFrom(owner); }, answerDeadline)) return {};
    const Atom property = transferProperties_.take();
    XConvertSelection(display, clipboard_, target, property, window_, connection_.serverTime(window_));
    const auto notification = awaitEvent(
        [&](const XEvent& event) {
            return event.type == SelectionNotify && event.xselection.requestor == window_
                && event.xselection.selection == clipboard_ && event.xselection.target == target
                && (event.xselection.property == property || event.xselection.property == None);
        },
        answerDeadline);
    if (!notification) {
        transferProperties_.awaitLateAnswer(property, owner);
        return {};
    }
    if (notification->xselection.property == None) return {};

    auto value = X11Property::read(display, window_, property, false);
    if (!value) return {};
    const std::size_t maximumBytes = std::min(limits_.maximumBytes, bounds.maximumBytes);
    if (value->type == connection_.atom("INCR")) {
        // The owner may announce at least how many bytes it will send. More than the bounds
        // allow is refused at once, and the announcement left in place: deleting it would ask
        // the owner to start sending.
        const auto announced = value->items32();
        if (!announced.empty() && announced.front() > maximumBytes) {
            transferProperties_.leaveUnstarted(property, owner);
            return {.tooLarge = true};
        }
        XDeleteProperty(display, window_, property);
        auto whole = readIncrementally(property, bounds);
        if (!whole.value) transferProperties_.discardRest(property, owner);
        return whole;
    }
    XDeleteProperty(display, window_, property);
    if (value->bytes.size() > maximumBytes) return {.tooLarge = true};
    return {std::move(value)};
}

X11Clipboard::ReadResult X11Clipboard::readIncrementally(Atom property, ReadBounds bounds) {
    Display* display = connection_.display();
    const auto transferDeadline = std::min(Clock::now() + limits_.transferTimeout, bounds.deadline);
    const std::size_t maximumBytes = std::min(limits_.maximumBytes, bounds.maximumBytes);
    X11Property result;
    for (;;) {
        // Deleting the property (done by every read) asks the owner for the next piece.
        const auto piece = awaitEvent(
            [&](const XEvent& event) {
                return event.type == PropertyNotify && event.xproperty.window == window_
                    && event.xproperty.atom == property
                    && event.xproperty.state == PropertyNewValue;
            },
            std::min(Clock::now() + bounds.stepTimeout.value_or(limits_.timeout), transferDeadline));
        if (!piece) return {};
        auto chunk = X11Property::read(display, window_, property, true);
        if (!chunk) return {};
        result.type = chunk->type;
        result.format = chunk->format;
        if (chunk->bytes.empty()) return {std::move(result)};
        if (result.bytes.size() + chunk->bytes.size() > maximumBytes) return {.tooLarge = true};
        result.bytes += chunk->bytes;
    }
}

X11Clipboard::Target* X11Clipboard::ownedTarget(const std::string& name) {
    const auto found = std::find_if(content_.begin(), content_.end(),
                                    [&](const Target& target) { return target.name == name; });
    return found == content_.end() ? nullptr : &*found;
}

std::shared_ptr<const X11Property> X11Clipboard::valueOf(Target& target) {
    if (!target.value && target.make) {
        if (auto made = target.make()) target.value = std::make_shared<const X11Property>(std::move(*made));
        target.make = nullptr;
    }
    return target.value;
}

const X11Clipboard::Target* X11Clipboard::ownedTarget(const std::string& name) const {
    const auto found = std::find_if(content_.begin(), content_.end(),
                                    [&](const Target& target) { return target.name == name; });
    return found == content_.end() ? nullptr : &*found;
}

X11Property X11Clipboard::ownedTargetList() const {
    std::vector<unsigned long> atoms{connection_.atom("TARGETS"), connection_.atom("TIMESTAMP"),
                                     connection_.atom("MULTIPLE")};
    for (const auto& target : content_) atoms.push_back(connection_.atom(target.name.c_str()));
    return X11Property::fromItems32(XA_ATOM, atoms);
}

std::size_t X11Clipboard::chunkSize() const {
    // Stays well inside the largest request the server accepts, in whole 32-bit items.
    const auto requestBytes = static_cast<std::size_t>(XMaxRequestSize(connection_.display())) * 4;
    return std::min<std::size_t>(requestBytes - 1024, 256 * 1024) / 4 * 4;
}

}  // namespace mirvel
