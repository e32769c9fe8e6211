/*
 * Turns rich text into plain text: RTF goes to rtfPlainText, while HTML is first decoded to a
 * QString and then parsed by a QTextDocument. The asynchronous import runs the same plainText
 * through offMainThread, so both ways give the same result.
 */
#include "platform/linux/QtRichTextImporter.h"

#include "platform/linux/RtfPlainText.h"
#include "runtime/OffMainThread.h"

#include <QTextDocument>

namespace mirvel {
namespace {

// Clipboard HTML comes as UTF-8, or as UTF-16 with a byte-order mark from some browsers.
QString decodeHtml(std::string_view data) {
    const auto startsWith = [&](std::string_view mark) { return data.substr(0, mark.size()) == mark; };
    const bool littleEndian = startsWith("\xFF\xFE");
    if (littleEndian || startsWith("\xFE\xFF")) {
        std::u16string units;
        // Starts after the two-byte mark and takes whole pairs only: FF FE 41 00 42 gives "A", and
        // the odd last byte is dropped.
        for (std::size_t index = 2; index + 1 < data.size(); index += 2) {
            // Without the unsigned casts, a byte from 0x80 up could be sign-extended and overwrite
            // the other half of the unit.
            const auto first = static_cast<unsigned char>(data[index]);
            const auto second = static_cast<unsigned char>(data[index + 1]);
            units.push_back(static_cast<char16_t>(littleEndian ? (second << 8 | first) : (first << 8 | second)));
        }
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }
    if (startsWith("\xEF\xBB\xBF")) data.remove_prefix(3);
    return QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
}

}  // namespace

std::optional<std::string> QtRichTextImporter::plainText(std::string_view data, RichTextDocumentType type) const {
    switch (type) {
    case RichTextDocumentType::rtf:
        return rtfPlainText(data);
    case RichTextDocumentType::html: {
        QTextDocument document;
        document.setHtml(decodeHtml(data));
        return document.toPlainText().toStdString();
    }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<std::string>> QtRichTextImporter::importPlainText(std::string data,
                                                                            RichTextDocumentType type) const {
    // The closure owns the text and uses an importer of its own, so the work relies on neither the
    // caller's buffer nor this object.
    auto import = offMainThread([data = std::move(data), type] { return QtRichTextImporter().plainText(data, type); });
    co_return co_await import;
}

}  // namespace mirvel
