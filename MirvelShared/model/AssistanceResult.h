#pragma once

#include "model/ReadingAssistResult.h"
#include "model/WritingAssistResult.h"

#include <variant>

namespace mirvel {

// The parsed answer: help for writing or for reading, following the request's effective mode.
class AssistanceResult {
public:
    AssistanceResult(WritingAssistResult writing) : value_(std::move(writing)) {}
    AssistanceResult(ReadingAssistResult reading) : value_(std::move(reading)) {}

    const WritingAssistResult* writing() const { return std::get_if<WritingAssistResult>(&value_); }
    const ReadingAssistResult* reading() const { return std::get_if<ReadingAssistResult>(&value_); }

    // The rewrite for writing, the meaning for reading.
    const Text& primaryText() const;
    const std::vector<Text>& alternatives() const;

    bool operator==(const AssistanceResult&) const = default;

private:
    std::variant<WritingAssistResult, ReadingAssistResult> value_;
};

}  // namespace mirvel
