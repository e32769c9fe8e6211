/*
 * Splits a text into lines and feeds them to a collector, which joins lines until a blank one
 * closes the paragraph. The last paragraph has no blank line after it, so a final close is needed.
 */
#include "kit/PanelParagraphs.h"

#include "core/Unicode.h"

namespace mirvel {
namespace {

class ParagraphCollector {
public:
    explicit ParagraphCollector(std::vector<std::string>& output) : output_(output) {}

    void addLine(std::string_view line) {
        if (unicode::trimmedView(line).empty()) {
            close();
            return;
        }
        if (!lines_.empty()) lines_ += '\n';
        lines_ += unicode::trimmedView(line, unicode::isSpaceOrTab);
    }

    void close() {
        // The view points into lines_, so the paragraph is copied out before lines_ is cleared.
        if (const std::string_view paragraph = unicode::trimmedView(lines_); !paragraph.empty()) {
            output_.emplace_back(paragraph);
        }
        lines_.clear();
    }

private:
    std::vector<std::string>& output_;
    std::string lines_;
};

}  // namespace

std::vector<std::string> panelParagraphs(std::string_view text) {
    std::vector<std::string> paragraphs;
    ParagraphCollector collector(paragraphs);
    // A carriage return ends a line on its own or with the line feed after it.
    std::size_t lineStart = 0;
    // Runs one step past the end, so a last line without a line ending is added too.
    for (std::size_t index = 0; index <= text.size(); ++index) {
        if (index < text.size() && text[index] != '\n' && text[index] != '\r') continue;
        collector.addLine(text.substr(lineStart, index - lineStart));
        // Skips the line feed of a pair: "a\r\nb" gives lines "a" and "b" with no blank line
        // between, hence one paragraph.
        if (index + 1 < text.size() && text[index] == '\r' && text[index + 1] == '\n') ++index;
        lineStart = index + 1;
    }
    collector.close();
    return paragraphs;
}

}  // namespace mirvel
