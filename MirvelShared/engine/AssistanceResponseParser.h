#pragma once

#include "core/Error.h"
#include "model/AssistanceResult.h"
#include "model/InteractionMode.h"

#include <stop_token>
#include <string_view>

namespace mirvel {

class AssistanceResponseParserError : public Error {
public:
    enum class Kind { invalidJSON };

    static AssistanceResponseParserError invalidJSON() {
        return AssistanceResponseParserError(Kind::invalidJSON, "Mirvel could not understand the model response.");
    }

    Kind kind() const { return kind_; }

private:
    AssistanceResponseParserError(Kind kind, std::string message) : Error(std::move(message)), kind_(kind) {}

    Kind kind_;
};

// Reads the model's whole answer into a writing or reading result. Models wrap their JSON in
// prose, fences or reasoning, answer lists where one text was asked for and pad or blank out
// values; all of that is tolerated, and only an answer without any usable object fails.
class AssistanceResponseParser {
public:
    // `writing` decodes a writing answer, any other mode a reading answer; a reading answer
    // carries a translation only when `includesTranslation` is set. Throws
    // AssistanceResponseParserError::invalidJSON, or CancellationError once stop is requested.
    // Linear in the text, whatever it holds.
    AssistanceResult parse(std::string_view text, InteractionMode mode, bool includesTranslation,
                           std::stop_token stop = {}) const;
};

}  // namespace mirvel
