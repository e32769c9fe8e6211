#pragma once

#include "shortcut/GlobalShortcutService.h"

namespace mirvel {

// The preview environment's service: it keeps what it is given, never arms and never fires.
class NoopGlobalShortcutService final : public GlobalShortcutService {
public:
    explicit NoopGlobalShortcutService(ShortcutDescriptor shortcut) : shortcut_(std::move(shortcut)) {}

    ShortcutDescriptor shortcut() const override { return shortcut_; }
    void registerHandler(ShortcutHandler handler) override { handler_ = std::move(handler); }
    void unregister() override { handler_ = nullptr; }
    void update(const ShortcutDescriptor& shortcut) override { shortcut_ = shortcut; }
    ShortcutArming arming() const override { return {}; }

private:
    ShortcutDescriptor shortcut_;
    ShortcutHandler handler_;
};

}  // namespace mirvel
