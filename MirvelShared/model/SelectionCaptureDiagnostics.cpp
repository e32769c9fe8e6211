/*
 * Converts the whole diagnostic tree of a capture to JSON and back. At the top are the candidates
 * and an optional pasteboard record, which holds items, which in turn hold types. Each level has
 * its own toJson and fromJson and names only its own keys, leaving the nested records to theirs.
 * Counts and indexes are carried as stored and are not recomputed from the lists beside them.
 */
#include "model/SelectionCaptureDiagnostics.h"

namespace mirvel {

json::Json SelectionPasteboardTypeDiagnostic::toJson() const {
    // The two lengths are independent optionals, so a type may have one, both or neither. A length
    // of 0 is a value and differs from an absent one.
    return json::ObjectWriter()
        .set("name", name)
        .setIfPresent("stringLength", stringLength)
        .setIfPresent("dataLength", dataLength)
        .take();
}

std::optional<SelectionPasteboardTypeDiagnostic> SelectionPasteboardTypeDiagnostic::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    SelectionPasteboardTypeDiagnostic result{
        .name = reader.required<Text>("name"),
        .stringLength = reader.optional<std::int64_t>("stringLength"),
        .dataLength = reader.optional<std::int64_t>("dataLength"),
    };
    return reader.result(std::move(result));
}

json::Json SelectionPasteboardItemDiagnostic::toJson() const {
    // The index is stored explicitly, so an item keeps its number whatever its position in the
    // list.
    return json::ObjectWriter().set("index", index).set("types", types).take();
}

std::optional<SelectionPasteboardItemDiagnostic> SelectionPasteboardItemDiagnostic::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    SelectionPasteboardItemDiagnostic result{
        .index = reader.required<std::int64_t>("index"),
        .types = reader.required<std::vector<SelectionPasteboardTypeDiagnostic>>("types"),
    };
    return reader.result(std::move(result));
}

json::Json SelectionPasteboardDiagnostics::toJson() const {
    // itemCount is written from its own field, not from items.size(), so code that changes the
    // list must also set the count.
    return json::ObjectWriter().set("itemCount", itemCount).set("items", items).take();
}

std::optional<SelectionPasteboardDiagnostics> SelectionPasteboardDiagnostics::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    SelectionPasteboardDiagnostics result{
        .itemCount = reader.required<std::int64_t>("itemCount"),
        .items = reader.required<std::vector<SelectionPasteboardItemDiagnostic>>("items"),
    };
    return reader.result(std::move(result));
}

// The editability, the selected length and the parent chain are written for every candidate, even
// at their defaults, because fromJson requires them. An element without a parent chain therefore
// carries an empty list.
json::Json SelectionCandidateDiagnostic::toJson() const {
    return json::ObjectWriter()
        .set("index", index)
        .setIfPresent("score", score)
        .setIfPresent("role", role)
        .setIfPresent("subrole", subrole)
        .set("editability", editability)
        .set("selectedTextLength", selectedTextLength)
        .setIfPresent("selectedTextSource", selectedTextSource)
        .setIfPresent("selectedRange", selectedRange)
        .setIfPresent("valueLength", valueLength)
        .setIfPresent("frameDescription", frameDescription)
        .set("parentChain", parentChain)
        .take();
}

std::optional<SelectionCandidateDiagnostic> SelectionCandidateDiagnostic::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    // The in-class defaults, such as unknown editability, do not stand in for missing keys, since
    // these fields are read as required.
    SelectionCandidateDiagnostic result{
        .index = reader.required<std::int64_t>("index"),
        .score = reader.optional<std::int64_t>("score"),
        .role = reader.optional<Text>("role"),
        .subrole = reader.optional<Text>("subrole"),
        .editability = reader.required<SelectionEditability>("editability"),
        .selectedTextLength = reader.required<std::int64_t>("selectedTextLength"),
        .selectedTextSource = reader.optional<Text>("selectedTextSource"),
        .selectedRange = reader.optional<Text>("selectedRange"),
        .valueLength = reader.optional<std::int64_t>("valueLength"),
        .frameDescription = reader.optional<Text>("frameDescription"),
        .parentChain = reader.required<std::vector<Text>>("parentChain"),
    };
    return reader.result(std::move(result));
}

json::Json SelectionCaptureDiagnostics::toJson() const {
    // An absent selectedCandidateIndex says that no candidate was chosen, which index 0 could not
    // express. The candidates are written either way.
    return json::ObjectWriter()
        .setIfPresent("selectedCandidateIndex", selectedCandidateIndex)
        .set("candidates", candidates)
        .setIfPresent("pasteboard", pasteboard)
        .take();
}

std::optional<SelectionCaptureDiagnostics> SelectionCaptureDiagnostics::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    // The index is not compared with the candidates here, so check it before using it to look one
    // up.
    SelectionCaptureDiagnostics result{
        .selectedCandidateIndex = reader.optional<std::int64_t>("selectedCandidateIndex"),
        .candidates = reader.required<std::vector<SelectionCandidateDiagnostic>>("candidates"),
        .pasteboard = reader.optional<SelectionPasteboardDiagnostics>("pasteboard"),
    };
    return reader.result(std::move(result));
}

}  // namespace mirvel
