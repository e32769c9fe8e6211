// The failure text of any error body of either protocol is never empty and never crashes.
#include "HostedProtocols.h"
#include "llm/EventStreamReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool anthropic = input.ConsumeBool();
    const long status = input.ConsumeIntegralInRange<long>(100, 599);
    const std::string body = input.ConsumeRemainingBytesAsString();
    if (mirvel::EventStreamReader::errorMessage(hostedProtocol(anthropic), body, status).empty()) std::abort();
    return 0;
}
