// Reads arbitrary bodies as event streams of either protocol, with a success or a failure
// status. The reading must not crash, and it must not depend on how the body is cut into
// pieces: the whole body at once and the same body in small pieces give the same chunks and the
// same failure.
#include "HostedProtocols.h"
#include "llm/EventStreamReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::vector<std::string> chunks;
    std::optional<std::string> failure;
    bool operator==(const Outcome&) const = default;
};

Outcome read(const mirvel::HostedLLMProtocol& protocol, long status, std::string_view body, std::size_t pieceSize) {
    Outcome outcome;
    try {
        mirvel::EventStreamReader reader(protocol, status, [&](std::string chunk) { outcome.chunks.push_back(std::move(chunk)); });
        bool more = true;
        for (std::size_t offset = 0; more && offset < body.size(); offset += pieceSize) {
            more = reader.feed(body.substr(offset, pieceSize));
        }
        reader.finish();
    } catch (const mirvel::Error& error) {
        outcome.failure = error.message();
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool anthropic = input.ConsumeBool();
    const long status = input.ConsumeBool() ? 200 : 500;
    const std::size_t pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string body = input.ConsumeRemainingBytesAsString();
    const auto& protocol = hostedProtocol(anthropic);
    if (read(protocol, status, body, body.size() + 1) != read(protocol, status, body, pieceSize)) std::abort();
    return 0;
}
