#pragma once

// moc cannot read the C++20 library headers that the platform records bring in.
#ifndef Q_MOC_RUN
#include "platform/AccessibilityTrust.h"
#include "platform/EventMonitors.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/Log.h"
#include "runtime/Scheduler.h"
#include "shortcut/GlobalShortcutService.h"
#include "shortcut/ModifierTapSequenceTracker.h"
#endif

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace mirvel {

// Arms the shortcut on the desktop: a hot key through the hot-key registrar, or a modifier
// double tap recognised from the event monitors. Each firing starts a new main-thread task that
// runs the handler registered at that moment; nothing waits for it or cancels it.
//
// A new shortcut takes over only once it is armed: until then the one armed before stays in
// force, so that a combination another program holds never leaves Mirvel without a shortcut.
//
// A hot key without any of Shift, Control, Option and Command (a bare key, which only a
// hand-edited or older preference can hold) is never armed: grabbed system-wide it would take
// that key away from every application. It is logged as a refused registration instead.
//
// The platform services and the scheduler must outlive the service. Destroying the service
// disarms whatever it armed.
class SystemGlobalShortcutService final : public GlobalShortcutService,
                                          public std::enable_shared_from_this<SystemGlobalShortcutService> {
    Q_OBJECT

public:
    struct Platform {
        HotKeyRegistrar& hotKeys;
        EventMonitors& eventMonitors;
        AccessibilityTrust& accessibilityTrust;
        Scheduler& scheduler;
        Log& log;
    };

    // The signature "MRVL" and number 1 under which the hot key is registered.
    static constexpr HotKeyID hotKeyID{('M' << 24) | ('R' << 16) | ('V' << 8) | 'L', 1};
    // Logged as the status of a bare hot key that was not armed.
    static constexpr int bareKeyStatus = -1;
    // A hot key that the platform refuses (on X11 a grab is exclusive: a copy of Mirvel on its
    // way out may still hold it) is tried again this often, this many times, before it is left
    // unarmed.
    static constexpr std::chrono::milliseconds hotKeyRetryInterval{100};
    static constexpr int hotKeyRetryAttempts = 10;

    static std::shared_ptr<SystemGlobalShortcutService> create(ShortcutDescriptor shortcut, Platform platform);
    ~SystemGlobalShortcutService() override;

    SystemGlobalShortcutService(const SystemGlobalShortcutService&) = delete;
    SystemGlobalShortcutService& operator=(const SystemGlobalShortcutService&) = delete;

    ShortcutDescriptor shortcut() const override { return shortcut_; }
    void registerHandler(ShortcutHandler handler) override;
    void unregister() override;
    void update(const ShortcutDescriptor& shortcut) override;
    ShortcutArming arming() const override { return arming_; }

private:
    SystemGlobalShortcutService(ShortcutDescriptor shortcut, Platform platform);

    bool isArmed() const { return hotKeyRegistered_ || globalMonitor_ || localMonitor_; }
    void registerCurrentShortcut();
    bool installHotKeyHandler();
    void registerHotKey();
    // The platform's status; 0 when armed.
    int armHotKey();
    void retryRefusedHotKey();
    void unregisterHotKey();
    void installModifierTapMonitors();
    void removeModifierTapMonitors();
    void handleHotKey(HotKeyID id);
    void handleModifierEvent(const InputEvent& event);
    void fire();
    // The shortcut asked for is armed now, and whatever was armed before it has given way.
    void takeOver();
    // The shortcut asked for could not be armed; the one in force stays.
    void refuse(ShortcutArming::Outcome outcome);
    void setArming(ShortcutArming arming);

    Platform platform_;
    Logger logger_;
    ShortcutDescriptor shortcut_;
    ShortcutHandler handler_;
    ShortcutArming arming_;
    bool hotKeyHandlerInstalled_ = false;
    // A hot key in force is registered under hotKeyID.
    bool hotKeyRegistered_ = false;
    // Raised at every arming and disarming, so that a pending retry of an earlier arming stops.
    std::uint64_t armingGeneration_ = 0;
    std::optional<EventMonitorToken> globalMonitor_;
    std::optional<EventMonitorToken> localMonitor_;
    // While a double tap is in force.
    std::optional<ModifierTapSequenceTracker> modifierTapTracker_;
};

}  // namespace mirvel
