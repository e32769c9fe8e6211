// Feeds arbitrary bytes to the stored shortcut: reading never crashes, and what reads gives a
// display text (never empty, never a dangling "+") and writes back to a record that reads the
// same.
#include "shortcut/ShortcutDescriptor.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = mirvel::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    const auto descriptor = mirvel::ShortcutDescriptor::fromJson(*document);
    if (!descriptor) return 0;
    const std::string text = descriptor->displayText();
    if (text.empty() || text.back() == '+') std::abort();
    const auto again = mirvel::ShortcutDescriptor::fromJson(*mirvel::json::parse(mirvel::json::dump(descriptor->toJson())));
    if (!again || !(*again == *descriptor)) std::abort();
    return 0;
}
