#pragma once

#include "core/SharedValue.h"
#include "engine/ResponseText.h"
#include "model/AssistanceOutcome.h"
#include "model/AssistanceRequest.h"

#include <variant>

namespace mirvel {

// Where a streamed run stands: the routed request, all answer text received so far and the
// translation option of the run.
struct AssistanceStreamProgress {
    // Shared by every progress of one run: a long answer sends one per chunk.
    SharedValue<AssistanceRequest> request;
    ResponseText responseText;
    bool includesReadingTranslation = false;

    bool operator==(const AssistanceStreamProgress&) const = default;
};

// One step of a streamed run: started and updated carry the progress, completed the outcome.
class AssistanceStreamEvent {
public:
    enum class Kind { started, updated, completed };

    static AssistanceStreamEvent started(AssistanceStreamProgress progress) {
        return {Kind::started, std::move(progress)};
    }
    static AssistanceStreamEvent updated(AssistanceStreamProgress progress) {
        return {Kind::updated, std::move(progress)};
    }
    static AssistanceStreamEvent completed(AssistanceOutcome outcome) {
        return {Kind::completed, SharedValue<AssistanceOutcome>(std::move(outcome))};
    }

    Kind kind() const { return kind_; }
    // The progress of started and updated; nothing for completed.
    const AssistanceStreamProgress* progress() const { return std::get_if<AssistanceStreamProgress>(&payload_); }
    // The outcome of completed; nothing otherwise.
    const AssistanceOutcome* outcome() const {
        const auto* outcome = std::get_if<SharedValue<AssistanceOutcome>>(&payload_);
        return outcome ? &**outcome : nullptr;
    }

    bool operator==(const AssistanceStreamEvent&) const = default;

private:
    // The outcome, many times the size of a progress, is held apart: a stream's buffer holds
    // events by value, one per chunk of a long answer. (In this order GCC 12 does not warn
    // falsely of an uninitialised progress where events are moved.)
    using Payload = std::variant<SharedValue<AssistanceOutcome>, AssistanceStreamProgress>;

    AssistanceStreamEvent(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;
};

}  // namespace mirvel
