#pragma once

#include "engine/AssistanceStreamEvent.h"
#include "model/AssistanceOutcome.h"

#include <string>
#include <variant>

namespace mirvel {

// What the assist panel shows: an answer arriving, a finished answer, a failure, or nothing
// asked yet. Two states are equal when their cases and payloads are.
class AssistPanelViewState {
public:
    enum class Kind { streaming, loaded, failed, idle };

    static AssistPanelViewState streaming(AssistanceStreamProgress progress) { return {std::move(progress)}; }
    static AssistPanelViewState loaded(AssistanceOutcome outcome) { return {std::move(outcome)}; }
    static AssistPanelViewState failed(std::string message) { return {std::move(message)}; }
    static AssistPanelViewState idle() { return {std::monostate{}}; }

    Kind kind() const;
    // The progress of `streaming`; nothing otherwise.
    const AssistanceStreamProgress* progress() const { return std::get_if<AssistanceStreamProgress>(&payload_); }
    // The outcome of `loaded`; nothing otherwise.
    const AssistanceOutcome* outcome() const { return std::get_if<AssistanceOutcome>(&payload_); }
    // The message of `failed`, shown unchanged; nothing otherwise.
    const std::string* failureMessage() const { return std::get_if<std::string>(&payload_); }

    bool operator==(const AssistPanelViewState&) const = default;

private:
    using Payload = std::variant<std::monostate, AssistanceStreamProgress, AssistanceOutcome, std::string>;

    AssistPanelViewState(Payload payload) : payload_(std::move(payload)) {}

    Payload payload_;
};

}  // namespace mirvel
