// Feeds arbitrary bytes to the readers of copied and accessibility text: the RTF reader, the
// layout, same-text and proper-part rules, the flattened-list test and the page-hint rules never
// crash, and the same-text test holds for any text with characters left after compacting.
#include "capture/ClipboardSelectionTextReader.h"
#include "capture/PageHints.h"
#include "capture/SelectionTextRules.h"
#include "platform/linux/RtfPlainText.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    namespace reader = mirvel::ClipboardSelectionTextReader;

    if (const auto text = mirvel::rtfPlainText(input)) (void)reader::layoutScore(*text);
    if (reader::layoutScore(input) < 0) std::abort();
    if (!reader::compactText(input).empty() && !reader::hasSameText(input, input)) std::abort();
    // No text is a proper part of itself; any with characters is one of itself and more.
    if (reader::isProperPartOf(input, input)) std::abort();
    if (!reader::compactText(input).empty() && !reader::isProperPartOf(input, std::string(input) + "+")) std::abort();
    (void)mirvel::selection_text::looksLayoutFlattened(input);
    (void)mirvel::selection_text::languageMix(input);
    (void)mirvel::page_hints::pageHintForUrl(input);
    (void)mirvel::page_hints::hostPageHint(input);
    (void)mirvel::page_hints::titlePageHint(std::string(input));
    (void)mirvel::page_hints::isInternalAddress(input);
    return 0;
}
