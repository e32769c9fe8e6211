#pragma once

namespace mirvel {

// Whether Mirvel may read other applications' accessibility trees and post key events to them.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;

    // The trust state now, without any prompt or side effect. Synchronous and cheap.
    virtual bool isProcessTrusted() const = 0;
    // Asks the system to show its permission prompt (or turns the permission on where that
    // needs no user). Returns at once; it never waits for the user.
    virtual void requestTrustWithPrompt() = 0;
};

}  // namespace mirvel
