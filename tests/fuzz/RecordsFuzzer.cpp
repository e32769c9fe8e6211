// Feeds arbitrary bytes to the JSON forms of the records: reading must never crash or throw,
// and whatever reads must write back to a document that reads as the same record.
#include "model/ReadingAssistResult.h"
#include "model/ReviewState.h"
#include "model/ScenarioCard.h"
#include "model/SelectionContext.h"
#include "model/WritingAssistResult.h"

#include <cstdlib>
#include <string_view>

namespace {

template <typename Record>
void roundTrip(const mirvel::json::Json& document) {
    const auto record = Record::fromJson(document);
    if (!record) return;
    const auto again = Record::fromJson(*mirvel::json::parse(mirvel::json::dump(record->toJson())));
    if (!again || !(*again == *record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = mirvel::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    roundTrip<mirvel::SelectionContext>(*document);
    roundTrip<mirvel::WritingAssistResult>(*document);
    roundTrip<mirvel::ReadingAssistResult>(*document);
    roundTrip<mirvel::ScenarioCard>(*document);
    roundTrip<mirvel::ReviewState>(*document);
    return 0;
}
