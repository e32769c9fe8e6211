/*
 * Replaces a real model in tests with a script of chunks, an optional failure and an optional
 * wait. complete joins the chunks into one response while stream yields them one at a time, and
 * both record the prompt first so a test can inspect it afterwards.
 */
#pragma once

#include "core/Cancellation.h"
#include "core/Error.h"
#include "model/LLMClient.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel::testing {

// A client that streams fixed chunks, then ends, fails, or waits until it is cancelled.
class ScriptedLLMClient final : public LLMClient {
public:
    struct Script {
        std::vector<std::string> chunks;
        std::optional<std::string> failure;
        bool waitForCancellation = false;
    };

    explicit ScriptedLLMClient(Script script) : script_(std::move(script)) {}

    LLMResponse complete(const AssistancePrompt& prompt, std::stop_token stop) const override {
        *lastPrompt_ = prompt;
        // The wait comes before the failure here, while stream tests the failure first, so a
        // script with both set behaves differently in the two.
        if (script_.waitForCancellation) interruptibleSleep(std::chrono::hours(1), stop);
        if (script_.failure) throw Error(*script_.failure);
        std::string whole;
        for (const auto& chunk : script_.chunks) whole += chunk;
        return LLMResponse{whole};
    }

    AsyncStream<std::string> stream(const AssistancePrompt& prompt) const override {
        *lastPrompt_ = prompt;
        // The producer copies the script and shares the flag, so it does not depend on this client
        // staying alive.
        return AsyncStream<std::string>::launch([script = script_, cancelled = cancelled_](auto& producer) {
            for (const auto& chunk : script.chunks) producer.yield(chunk);
            if (script.failure) throw Error(*script.failure);
            if (script.waitForCancellation) {
                try {
                    interruptibleSleep(std::chrono::hours(1), producer.stopToken());
                } catch (const CancellationError&) {
                    *cancelled = true;
                    // Rethrown so that the stream still sees the cancellation.
                    throw;
                }
            }
        });
    }

    // Set by a cancelled stream only, not by complete.
    bool sawCancellation() const { return *cancelled_; }
    AssistancePrompt lastPrompt() const { return *lastPrompt_; }

private:
    Script script_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<AssistancePrompt> lastPrompt_ = std::make_shared<AssistancePrompt>();
};

}  // namespace mirvel::testing
