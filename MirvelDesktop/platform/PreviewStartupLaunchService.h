#pragma once

#include "platform/StartupLaunchServicing.h"

namespace mirvel {

// The preview environment's login item: it reports the status it was given and changes nothing.
class PreviewStartupLaunchService final : public StartupLaunchServicing {
public:
    explicit PreviewStartupLaunchService(LaunchAtLoginStatus status) : status_(std::move(status)) {}

    LaunchAtLoginStatus status() const override { return status_; }
    void setEnabled(bool) override {}
    void openSystemSettings() override {}

private:
    LaunchAtLoginStatus status_;
};

}  // namespace mirvel
