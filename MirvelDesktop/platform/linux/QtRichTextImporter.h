#pragma once

#include "platform/RichTextImporter.h"

namespace mirvel {

// HTML through Qt's rich-text document, RTF through a reader of its own (Qt reads no RTF).
class QtRichTextImporter final : public RichTextImporter {
public:
    std::optional<std::string> plainText(std::string_view data, RichTextDocumentType type) const override;
    // On a thread of its own: a large document takes a while to lay out, and the main thread
    // serves the panel and the clipboard meanwhile.
    QCoro::Task<std::optional<std::string>> importPlainText(std::string data, RichTextDocumentType type) const override;
};

}  // namespace mirvel
