/*
 * Turns a response body into a page: the document is parsed once and both possible lists go
 * through the same entry reader. Trouble inside a list is reported through one shared flag, judged
 * with the top-level reader at the end.
 */
#include "llm/HostedModelPage.h"

#include "core/Json.h"

namespace mirvel {
namespace {

using json::Json;

// An absent or null list gives nothing and leaves `ok` alone; an empty array gives an empty
// vector.
std::optional<std::vector<HostedModelPage::Entry>> readEntries(const Json* list, bool& ok) {
    if (list == nullptr || list->is_null()) return std::nullopt;
    if (!list->is_array()) {
        ok = false;
        return std::nullopt;
    }
    std::vector<HostedModelPage::Entry> entries;
    entries.reserve(list->size());
    for (const Json& item : *list) {
        json::ObjectReader reader(item);
        HostedModelPage::Entry entry{
            .id = reader.optional<std::string>("id"),
            .name = reader.optional<std::string>("name"),
            .supportedGenerationMethods = reader.optional<std::vector<std::string>>("supportedGenerationMethods"),
        };
        // Once false, `ok` stays false, whatever later entries hold.
        ok = ok && reader.ok();
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::optional<HostedModelPage> HostedModelPage::read(std::string_view body) {
    const auto document = json::parse(body);
    if (!document) return std::nullopt;
    json::ObjectReader reader(*document);
    bool ok = reader.ok();
    HostedModelPage page{
        .data = readEntries(reader.find("data"), ok),
        .models = readEntries(reader.find("models"), ok),
        .nextPageToken = reader.optional<std::string>("nextPageToken"),
    };
    // The reader is asked again because the token was read after `ok` got its first value.
    if (!ok || !reader.ok()) return std::nullopt;
    return page;
}

}  // namespace mirvel
