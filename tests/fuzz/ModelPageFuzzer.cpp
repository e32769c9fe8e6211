// Reads arbitrary bodies as pages of a provider's model list.
#include "llm/HostedModelPage.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)mirvel::HostedModelPage::read(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
