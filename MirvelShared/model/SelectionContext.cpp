/*
 * Builds the record of one selection and converts it to JSON and back. make() is the way in for a
 * new capture and fills in the length when the caller has none; the two previews go through it
 * with fixed sample text. In JSON, the edges and the unconfirmed flag are written only when they
 * say something, and fromJson restores their plain values when they are absent.
 */
#include "model/SelectionContext.h"

#include "core/Unicode.h"

namespace mirvel {

// Takes its texts by value and moves them into the record. It doesn't set selectionEdges or
// unconfirmed, so a caller that needs them assigns them afterwards.
SelectionContext SelectionContext::make(Text selectedText, std::optional<Text> sourceAppHint,
                                        std::optional<Text> sourcePageHint, SelectionEditability editability,
                                        std::optional<std::int64_t> selectionLength, LanguageMix languageMix,
                                        std::optional<Text> focusedElementRole,
                                        std::optional<Text> focusedElementSubrole, Instant capturedAt,
                                        std::optional<SelectionCaptureDiagnostics> captureDiagnostics) {
    // Counted only when not given: value_or would count every selection, however long.
    const std::int64_t length = selectionLength ? *selectionLength : unicode::graphemeCount(selectedText.str());
    // The length must be settled before this point, because selectedText is moved from here and
    // could no longer be counted.
    return SelectionContext{
        .selectedText = std::move(selectedText),
        .sourceAppHint = std::move(sourceAppHint),
        .sourcePageHint = std::move(sourcePageHint),
        .editability = editability,
        .selectionLength = length,
        .languageMix = languageMix,
        .focusedElementRole = std::move(focusedElementRole),
        .focusedElementSubrole = std::move(focusedElementSubrole),
        .capturedAt = capturedAt,
        .captureDiagnostics = std::move(captureDiagnostics),
    };
}

SelectionContext SelectionContext::previewWriting(Instant capturedAt) {
    // No length is passed, so make() counts the sample: 57 graphemes, one for each ASCII
    // character.
    return make("Can you help me polish this message so it sounds natural?", Text("Messages"), std::nullopt,
                SelectionEditability::editable, std::nullopt, LanguageMix::english, std::nullopt, std::nullopt,
                capturedAt);
}

SelectionContext SelectionContext::previewReading(Instant capturedAt) {
    // Counted in the same way, this sample gives a length of 58. It differs from the writing
    // preview in being read-only, with a browser as its source.
    return make("Let's circle back once the requirements are fully aligned.", Text("Safari"), std::nullopt,
                SelectionEditability::readOnly, std::nullopt, LanguageMix::english, std::nullopt, std::nullopt,
                capturedAt);
}

json::Json SelectionContext::toJson() const {
    // Empty edges become an absent value so that their key is left out.
    const auto edges = selectionEdges.empty() ? std::nullopt : std::optional<SelectionEdges>(selectionEdges);
    // unconfirmed is likewise passed on only when true; a false flag and a missing key mean the
    // same to fromJson.
    return json::ObjectWriter()
        .set("selectedText", selectedText)
        .setIfPresent("sourceAppHint", sourceAppHint)
        .setIfPresent("sourcePageHint", sourcePageHint)
        .set("editability", editability)
        .set("selectionLength", selectionLength)
        .set("languageMix", languageMix)
        .setIfPresent("focusedElementRole", focusedElementRole)
        .setIfPresent("focusedElementSubrole", focusedElementSubrole)
        .set("capturedAt", capturedAt)
        .setIfPresent("captureDiagnostics", captureDiagnostics)
        .setIfPresent("selectionEdges", edges)
        .setIfPresent("unconfirmed", unconfirmed ? std::optional(true) : std::nullopt)
        .take();
}

std::optional<SelectionContext> SelectionContext::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    // The stored selectionLength is taken as it is and not counted again, so a length the caller
    // gave to make() survives the round trip even if it differs from the text's own count.
    SelectionContext result{
        .selectedText = reader.required<Text>("selectedText"),
        .sourceAppHint = reader.optional<Text>("sourceAppHint"),
        .sourcePageHint = reader.optional<Text>("sourcePageHint"),
        .editability = reader.required<SelectionEditability>("editability"),
        .selectionLength = reader.required<std::int64_t>("selectionLength"),
        .languageMix = reader.required<LanguageMix>("languageMix"),
        .focusedElementRole = reader.optional<Text>("focusedElementRole"),
        .focusedElementSubrole = reader.optional<Text>("focusedElementSubrole"),
        .capturedAt = reader.required<Instant>("capturedAt"),
        .captureDiagnostics = reader.optional<SelectionCaptureDiagnostics>("captureDiagnostics"),
        .selectionEdges = reader.optional<SelectionEdges>("selectionEdges").value_or(SelectionEdges{}),
        .unconfirmed = reader.optional<bool>("unconfirmed").value_or(false),
    };
    return reader.result(std::move(result));
}

}  // namespace mirvel
