#pragma once

#include "floating/LearningPeekPresenting.h"

#include <string>
#include <vector>

namespace mirvel::testing {

// A learning peek that only remembers what it was asked.
class RecordingPeek final : public LearningPeekPresenting {
public:
    void show(bool passive) override { calls.push_back(passive ? "show passive" : "show"); }
    void hide() override { calls.push_back("hide"); }
    void handleBecomeActive() override { calls.push_back("become active"); }
    void handleResignActive() override { calls.push_back("resign active"); }

    std::vector<std::string> calls;
};

}  // namespace mirvel::testing
