/*
 * Reduces a stream to a plain value, so a test can compare chunks and error in one expectation
 * against delivered() or failedWith().
 */
#pragma once

#include "core/AsyncStream.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mirvel::testing {

// Everything a consumer saw of a text stream: its chunks and the text of the error it ended with.
struct StreamOutcome {
    std::vector<std::string> chunks;
    std::optional<std::string> error;

    bool operator==(const StreamOutcome&) const = default;
};

// Chunks read before a throw stay in the outcome, so a stream failing after two chunks yields both
// plus the error text. Exceptions not derived from std::exception pass through.
inline StreamOutcome drain(AsyncStream<std::string> stream) {
    StreamOutcome outcome;
    try {
        while (auto chunk = stream.next()) outcome.chunks.push_back(std::move(*chunk));
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    return outcome;
}

inline StreamOutcome delivered(std::vector<std::string> chunks) { return {std::move(chunks), std::nullopt}; }
inline StreamOutcome failedWith(std::string error, std::vector<std::string> chunks = {}) {
    return {std::move(chunks), std::move(error)};
}

// GoogleTest prints mismatches with this, for example: chunks ["a" "b" ] error "x".
inline std::ostream& operator<<(std::ostream& out, const StreamOutcome& outcome) {
    out << "chunks [";
    for (const auto& chunk : outcome.chunks) out << '"' << chunk << "\" ";
    out << "]";
    if (outcome.error) out << " error \"" << *outcome.error << '"';
    return out;
}

}  // namespace mirvel::testing
