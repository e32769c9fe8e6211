/*
 * Looks up plain text by the pair of document type and exact bytes, so the same data defined under
 * another type is not found.
 */
#pragma once

#include "platform/RichTextImporter.h"

#include <map>
#include <utility>

namespace mirvel {

// Imports only the documents a test defined; anything else fails to import.
class SimulatedRichTextImporter final : public RichTextImporter {
public:
    std::optional<std::string> plainText(std::string_view data, RichTextDocumentType type) const override {
        const auto found = documents_.find({type, std::string(data)});
        if (found == documents_.end()) return std::nullopt;
        return found->second;
    }

    void define(RichTextDocumentType type, std::string data, std::string plainText) {
        // Defining the same type and data again replaces the earlier text.
        documents_.insert_or_assign({type, std::move(data)}, std::move(plainText));
    }

private:
    std::map<std::pair<RichTextDocumentType, std::string>, std::string> documents_;
};

}  // namespace mirvel
