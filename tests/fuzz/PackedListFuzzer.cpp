// Reads arbitrary stored bytes as the card store's packed lists (examples and grade histories):
// a damaged list reads as some list, never a crash, what reads packs back to itself, and the
// direct reading of the store's own form agrees with the general JSON reader.
#include "model/ReviewGrade.h"
#include "store/PackedList.h"

#include <cstdlib>
#include <string_view>

namespace {

void directReadingAgrees(std::string_view bytes) {
    const auto direct = mirvel::packedList::readCompactStrings(bytes);
    if (!direct) return;
    const auto document = mirvel::json::parse(bytes);
    if (!document || mirvel::json::decode<std::vector<std::string>>(*document) != direct) std::abort();
}

template <typename Element>
void roundTrip(std::string_view bytes) {
    const auto elements = mirvel::packedList::unpack<Element>(bytes);
    if (mirvel::packedList::unpack<Element>(mirvel::packedList::pack(elements)) != elements) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    directReadingAgrees(bytes);
    roundTrip<mirvel::Text>(bytes);
    roundTrip<mirvel::ReviewGrade>(bytes);
    return 0;
}
