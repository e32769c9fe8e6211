#pragma once

#include "environment/AppEnvironment.h"

#include <optional>
#include <string>

namespace mirvel {

// The environment the process runs with, and why it is not the live one when it is not.
struct EnvironmentChoice {
    AppEnvironment environment;
    std::optional<std::string> liveFailure;

    // The live environment on this session; the preview one when the live one cannot be built
    // (no X display, no session bus, a card store that does not open). A failure is logged at
    // error level: in the preview environment nothing the user does is kept, and the user must
    // be told so, once.
    static EnvironmentChoice make(std::shared_ptr<Log> log, std::shared_ptr<Scheduler> scheduler);

    // What the user is told when the live environment could not be built.
    static constexpr const char* previewNoticeTitle = "Mirvel is running in preview mode";
    static std::string previewNotice(const std::string& liveFailure);
};

}  // namespace mirvel
