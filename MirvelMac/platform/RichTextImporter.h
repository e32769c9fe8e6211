#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

enum class RichTextDocumentType { rtf, html };

// Reads RTF or HTML data as a styled document and gives its plain characters, the way the
// pasteboard fallback compares rich copies with the plain one.
class RichTextImporter {
public:
    virtual ~RichTextImporter() = default;

    // Nothing when the data cannot be imported.
    virtual std::optional<std::string> plainText(std::string_view data, RichTextDocumentType type) const = 0;
};

}  // namespace mirvel
