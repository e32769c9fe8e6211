#pragma once

#include <QCoro/QCoroTask>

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
    // The same from a main-thread coroutine, which a form whose import is heavy resumes once the
    // work is done elsewhere; at once by default.
    virtual QCoro::Task<std::optional<std::string>> importPlainText(std::string data, RichTextDocumentType type) const {
        co_return plainText(data, type);
    }
};

}  // namespace mirvel
