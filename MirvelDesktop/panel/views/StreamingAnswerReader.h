#pragma once

#include "model/CandidateCardContent.h"
#include "model/InteractionMode.h"
#include "panel/views/PartialAnswerLookup.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Reads single fields out of an answer that is still arriving: the beginning of the JSON object
// the prompt asks for, cut off anywhere. A field's value is given only once it is complete in
// the text and decodes by the JSON rules; nothing otherwise, whether it has not arrived yet or
// never will. A value found once is found the same way in every longer text.
//
// The reader keeps where each lookup stopped: given a text that goes on from the one it read
// last, every lookup walks on through the new part only, and a value is decoded once, when it
// has become whole. Any other text starts the reader afresh. So the reads of an answer that
// grows chunk by chunk cost time in proportion to its length, not to its length times the
// number of chunks.
class StreamingAnswerReader {
public:
    StreamingAnswerReader() = default;
    explicit StreamingAnswerReader(std::string_view text) { read(text); }

    // The text received so far.
    void read(std::string_view text);

    // The key's text value.
    std::optional<std::string> stringValue(std::string_view key);
    // The rewrite (writing) or the meaning (reading and ambiguous).
    std::optional<std::string> primaryText(InteractionMode mode);
    // The rationale (writing) or the usage note (reading and ambiguous).
    std::optional<std::string> supportingText(InteractionMode mode);
    // "translation", or while that gives nothing, the older key "chineseInterpretation".
    std::optional<std::string> translationText();
    // The key's list of texts, each trimmed, blank ones dropped; possibly empty. Nothing until
    // the list is closed, and for a list holding anything but texts.
    std::optional<std::vector<std::string>> stringArrayValue(std::string_view key);
    // The key's learning card, in the card's exact JSON form only (all five fields, with their
    // types; other keys ignored); texts as decoded.
    std::optional<CandidateCardContent> candidateCardValue(std::string_view key);

private:
    // One key's lookup and, once its value is whole, what the value decodes to.
    struct Field {
        std::string key;
        char open;
        partialAnswer::PartialAnswerLookup lookup;
        bool decoded = false;
        std::optional<std::string> text;
        std::optional<std::vector<std::string>> list;
        std::optional<CandidateCardContent> card;
    };

    // The field of the key's value opening with `open`, walked through all the text read; its
    // value, once whole, is handed to `decode` the first time.
    template <typename Decode>
    Field& field(std::string_view key, char open, char close, Decode decode);

    std::string text_;
    std::deque<Field> fields_;
};

}  // namespace mirvel
