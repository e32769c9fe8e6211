/*
 * Arms the current shortcut as a grabbed hot key or as modifier-tap monitors, and runs the handler
 * when it fires. registerHandler and update lead to registerCurrentShortcut, which picks the way
 * by kind; success ends in takeOver and failure in refuse, and both report through setArming. On a
 * change, the old arming is taken down only once its successor works, so a refusal leaves the
 * earlier shortcut in force. Callbacks hold the service weakly, while a run started by fire owns
 * it. armingGeneration_ tells a waiting retry that its request is out of date.
 */
#include "shortcut/SystemGlobalShortcutService.h"

#include "runtime/MainTask.h"

#include <chrono>
#include <string>

namespace mirvel {
namespace {

// Lets the current event finish and every task already queued on the main thread run first.
QCoro::Task<void> yieldToMainLoop(Scheduler& scheduler) { co_await scheduler.sleep(std::chrono::milliseconds(0)); }

// Why a key combination was not grabbed, as far as the registrar's status tells.
std::string grabFailure(int status) {
    const std::string code = "status " + std::to_string(status);
    return status == HotKeyRegistrar::takenStatus ? "another program holds it (" + code + ")" : code;
}

}  // namespace

std::shared_ptr<SystemGlobalShortcutService> SystemGlobalShortcutService::create(ShortcutDescriptor shortcut, Platform platform) {
    // Shared ownership is needed from the start: the callbacks use weak_from_this, and fire uses
    // shared_from_this, which throws on an object that no shared_ptr owns.
    return std::shared_ptr<SystemGlobalShortcutService>(new SystemGlobalShortcutService(std::move(shortcut), platform));
}

SystemGlobalShortcutService::SystemGlobalShortcutService(ShortcutDescriptor shortcut, Platform platform)
    : platform_(platform), logger_(platform.log, "GlobalShortcut"), shortcut_(std::move(shortcut)) {}

SystemGlobalShortcutService::~SystemGlobalShortcutService() {
    // Callbacks that still arrive find their weak pointer expired. The platform is called directly
    // here, so no armingChanged is emitted during destruction.
    if (hotKeyRegistered_) platform_.hotKeys.unregisterHotKey(hotKeyID);
    if (globalMonitor_) platform_.eventMonitors.removeMonitor(*globalMonitor_);
    if (localMonitor_) platform_.eventMonitors.removeMonitor(*localMonitor_);
    if (hotKeyHandlerInstalled_) platform_.hotKeys.removePressedHandler();
}

void SystemGlobalShortcutService::registerHandler(ShortcutHandler handler) {
    handler_ = std::move(handler);
    logger_.debug("Register shortcut requested for " + shortcut_.displayText() + ".");
    // With listeners in place, storing the new handler is enough, because fire reads handler_ when
    // a run is about to call it.
    if (!isArmed()) {
        registerCurrentShortcut();
    } else {
        logger_.debug("Skipping registration because listeners already exist for " + shortcut_.displayText() + ".");
    }
}

void SystemGlobalShortcutService::unregister() {
    logger_.debug("Unregistering shortcut " + shortcut_.displayText() + ".");
    // Raising the generation ends a retry that is still waiting; otherwise it could grab the key
    // again after this call.
    ++armingGeneration_;
    unregisterHotKey();
    removeModifierTapMonitors();
    if (hotKeyHandlerInstalled_) {
        platform_.hotKeys.removePressedHandler();
        hotKeyHandlerInstalled_ = false;
    }
    handler_ = nullptr;
    setArming({});
}

void SystemGlobalShortcutService::update(const ShortcutDescriptor& shortcut) {
    if (shortcut == shortcut_) return;
    const std::string previousText = shortcut_.displayText();
    shortcut_ = shortcut;
    logger_.info("Updated shortcut from " + previousText + " to " + shortcut_.displayText() + ".");
    if (handler_) registerCurrentShortcut();
}

void SystemGlobalShortcutService::registerCurrentShortcut() {
    ++armingGeneration_;
    logger_.debug("Registering current shortcut " + shortcut_.displayText() + ".");
    switch (shortcut_.kind) {
    case ShortcutDescriptorKind::doubleTapModifier: installModifierTapMonitors(); break;
    case ShortcutDescriptorKind::hotKey:
        if (installHotKeyHandler()) {
            registerHotKey();
        } else {
            refuse(ShortcutArming::Outcome::unavailable);
        }
        break;
    }
}

bool SystemGlobalShortcutService::installHotKeyHandler() {
    // Installed once and kept across shortcut changes, a switch to a double tap included; while no
    // hot key is registered, handleHotKey ignores presses.
    if (hotKeyHandlerInstalled_) return true;
    // The handler refers to the service without owning it: the service outlives every press.
    const int status = platform_.hotKeys.installPressedHandler([weakSelf = weak_from_this()](HotKeyID id) {
        if (const auto self = weakSelf.lock()) self->handleHotKey(id);
    });
    if (status != 0) {
        logger_.error("Installing the key combination handler failed with status " + std::to_string(status) + ".");
        return false;
    }
    hotKeyHandlerInstalled_ = true;
    return true;
}

void SystemGlobalShortcutService::registerHotKey() {
    // armHotKey reads the key code unchecked, so a record without one has to stop here.
    if (!shortcut_.keyCode) {
        refuse(ShortcutArming::Outcome::unavailable);
        return;
    }
    const int status = armHotKey();
    if (status == 0) return;
    logger_.error("Grabbing the key combination " + shortcut_.displayText() + " failed: " + grabFailure(status) + ".");
    refuse(status == HotKeyRegistrar::takenStatus ? ShortcutArming::Outcome::taken : ShortcutArming::Outcome::unavailable);
    // Positive statuses count as passing and are tried again; negative ones are final.
    if (status > 0) retryRefusedHotKey();
}

int SystemGlobalShortcutService::armHotKey() {
    // If no shortcut modifier remains after the mask, the bare key is refused without asking the
    // registrar.
    const std::uint64_t modifiers = shortcut_.modifierFlagsRawValue & modifierFlags::shortcutModifiers;
    // Under the one id: the registrar puts the new combination in place of a hot key in force.
    const int status = modifiers == 0 ? bareKeyStatus : platform_.hotKeys.registerHotKey(*shortcut_.keyCode, modifiers, hotKeyID);
    if (status != 0) return status;
    hotKeyRegistered_ = true;
    logger_.debug("Registered shortcut " + shortcut_.displayText() + ".");
    // The monitors go only after the grab has worked, so an earlier double tap keeps firing while
    // the new key is refused.
    removeModifierTapMonitors();
    takeOver();
    return 0;
}

void SystemGlobalShortcutService::retryRefusedHotKey() {
    MainTask::start([weakSelf = weak_from_this(), &scheduler = platform_.scheduler,
                     generation = armingGeneration_](CancellationFlag) -> QCoro::Task<void> {
        for (int attempt = 0; attempt < hotKeyRetryAttempts; ++attempt) {
            co_await scheduler.sleep(hotKeyRetryInterval);
            // This strong pointer lives for one pass, so the service is not kept alive during the
            // sleep. A failed pass changes no arming state; a success reports itself through
            // takeOver inside armHotKey.
            const auto self = weakSelf.lock();
            if (!self || self->armingGeneration_ != generation) co_return;
            // Armed, or refused for a reason that waiting does not change.
            if (self->armHotKey() <= 0) co_return;
        }
    });
}

void SystemGlobalShortcutService::unregisterHotKey() {
    if (!hotKeyRegistered_) return;
    platform_.hotKeys.unregisterHotKey(hotKeyID);
    hotKeyRegistered_ = false;
    // While hotKeyRegistered_ is set, inForce must hold a shortcut. Callers therefore unregister
    // before they record the next arming, or this line would name the wrong shortcut or read an
    // empty optional.
    logger_.debug("Unregistered hot key shortcut " + arming_.inForce->displayText() + ".");
}

void SystemGlobalShortcutService::installModifierTapMonitors() {
    const auto modifier = shortcut_.tappedModifier();
    if (!modifier) {
        refuse(ShortcutArming::Outcome::unavailable);
        return;
    }

    const std::string modifierName(displayName(*modifier));
    logger_.debug("Installing modifier tap monitors for " + modifierName + ".");
    // Missing access is logged but does not stop the installation.
    if (!platform_.accessibilityTrust.isProcessTrusted()) {
        logger_.error("Modifier shortcut " + modifierName +
                      " requires Accessibility access to work globally while Mirvel is in the background.");
    }

    const std::weak_ptr<SystemGlobalShortcutService> weakSelf = weak_from_this();
    // Monitors left from an earlier double tap are reused: they carry no modifier of their own,
    // which the tracker holds.
    if (!globalMonitor_) {
        // Events of other applications are handled a moment later, in the order they came.
        globalMonitor_ = platform_.eventMonitors.addGlobalMonitor(
            inputEventMask::keysAndFlags, [weakSelf, &scheduler = platform_.scheduler](const InputEvent& event) {
                // The event is captured by value because the task outlives this callback. The
                // delay does not distort the tap, as the tracker compares the events' own
                // timestamps.
                MainTask::start([weakSelf, &scheduler, event](CancellationFlag) -> QCoro::Task<void> {
                    co_await yieldToMainLoop(scheduler);
                    if (const auto self = weakSelf.lock()) self->handleModifierEvent(event);
                });
            });
    }
    if (!localMonitor_) {
        localMonitor_ = platform_.eventMonitors.addLocalMonitor(inputEventMask::keysAndFlags, [weakSelf](const InputEvent& event) {
            if (const auto self = weakSelf.lock()) self->handleModifierEvent(event);
        });
    }
    if (!globalMonitor_ && !localMonitor_) {
        refuse(ShortcutArming::Outcome::unavailable);
        return;
    }
    // A fresh sequence: half a double tap never survives a change of shortcut.
    modifierTapTracker_.emplace(*modifier);
    unregisterHotKey();
    takeOver();
}

void SystemGlobalShortcutService::removeModifierTapMonitors() {
    if (globalMonitor_) platform_.eventMonitors.removeMonitor(*globalMonitor_);
    if (localMonitor_) platform_.eventMonitors.removeMonitor(*localMonitor_);
    globalMonitor_.reset();
    localMonitor_.reset();
    // Without a tracker, global events still queued are dropped by handleModifierEvent.
    modifierTapTracker_.reset();
}

void SystemGlobalShortcutService::handleHotKey(HotKeyID id) {
    if (id != hotKeyID || !hotKeyRegistered_) return;
    logger_.debug("Detected hot key shortcut " + arming_.inForce->displayText() + ".");
    fire();
}

void SystemGlobalShortcutService::handleModifierEvent(const InputEvent& event) {
    // The tracker lives while a double tap is in force.
    if (!modifierTapTracker_) return;
    bool completed = false;
    switch (event.type) {
    case InputEventType::keyDown: modifierTapTracker_->handleKeyDown(event); break;
    case InputEventType::flagsChanged: completed = modifierTapTracker_->handleFlagsChanged(event); break;
    default: break;
    }
    if (!completed) return;
    logger_.debug("Detected modifier tap shortcut " + arming_.inForce->displayText() + ".");
    fire();
}

void SystemGlobalShortcutService::takeOver() { setArming({ShortcutArming::Outcome::armed, shortcut_}); }

// Keeps what still fires: with Alt+Space armed, a change to Super+Shift+L that another program
// holds gives taken, with Alt+Space in force.
void SystemGlobalShortcutService::refuse(ShortcutArming::Outcome outcome) { setArming({outcome, arming_.inForce}); }

void SystemGlobalShortcutService::setArming(ShortcutArming arming) {
    // An unchanged arming emits no signal; a new one is stored before the signal goes out.
    if (arming == arming_) return;
    arming_ = std::move(arming);
    emit armingChanged();
}

void SystemGlobalShortcutService::fire() {
    // Owning self keeps the service alive until the run ends. Each call starts its own run without
    // waiting for an earlier one, and an unregister() during the yield leaves no handler to call.
    MainTask::start([self = shared_from_this()](CancellationFlag) -> QCoro::Task<void> {
        co_await yieldToMainLoop(self->platform_.scheduler);
        // A copy: the handler may be replaced or dropped while this run is suspended, and its
        // captures must live until the run ends.
        const ShortcutHandler handler = self->handler_;
        if (handler) co_await handler();
    });
}

}  // namespace mirvel
