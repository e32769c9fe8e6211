/*
 * Shows text as a read-only document with one block per paragraph. The constructor and showText
 * store the text and rebuild the document from it, and the layout then asks heightForWidth how
 * tall the result is. Measuring and showing share that document, so its text width is state that
 * both must keep right.
 */
#include "panel/kit/AssistPanelParagraphText.h"

#include "panel/kit/PanelParagraphs.h"
#include "panel/kit/PanelVisibility.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

#include <cmath>

namespace mirvel {

AssistPanelParagraphText::AssistPanelParagraphText(const QString& text, AssistPanelTextTier tier,
                                                   PanelForeground foreground, int paragraphSpacing, QWidget* parent)
    : AssistPanelParagraphText(text, panelTextStyle(tier), foreground, paragraphSpacing, parent) {}

AssistPanelParagraphText::AssistPanelParagraphText(const QString& text, const PanelTextStyle& style,
                                                   PanelForeground foreground, int paragraphSpacing, QWidget* parent)
    : QTextEdit(parent), style_(style), foreground_(foreground), paragraphSpacing_(paragraphSpacing) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFont(style_.font);
    document()->setDefaultFont(style_.font);
    // Qt's default margin would inset the text and add to the measured height.
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag layouts would not ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    panelColors::applyTextForeground(*this, foreground_);
    // Set directly, because showText would take an empty text as unchanged and skip the rebuild.
    text_ = text;
    rebuildDocument();
}

void AssistPanelParagraphText::showText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    rebuildDocument();
}

QStringList AssistPanelParagraphText::paragraphs() const {
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty()) result << block.text().replace(QChar::LineSeparator, u'\n');
    }
    return result;
}

void AssistPanelParagraphText::rebuildDocument() {
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    const std::vector<std::string> parts = panelParagraphs(text_.toStdString());
    for (std::size_t index = 0; index < parts.size(); ++index) {
        QTextBlockFormat format;
        format.setLineHeight(style_.extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        // The last paragraph gets no space below: three paragraphs with a spacing of 8 have
        // margins of 8, 8 and 0.
        format.setBottomMargin(index + 1 < parts.size() ? paragraphSpacing_ : 0);
        // A cleared document still holds one block; inserting another for the first paragraph
        // would leave an empty line on top.
        if (index == 0) {
            cursor.setBlockFormat(format);
        } else {
            cursor.insertBlock(format);
        }
        // A plain "\n" would start a new block and so count as a paragraph; the line separator
        // breaks the line within the block, and paragraphs() turns it back.
        cursor.insertText(QString::fromStdString(parts[index]).replace(u'\n', QChar::LineSeparator));
    }
    // An empty text shows nothing and takes no room.
    setPresent(*this, !parts.empty());
    updateGeometry();
}


int AssistPanelParagraphText::heightForWidth(int width) const {
    // Even an empty document measures one line high.
    if (text_.isEmpty()) return 0;
    QTextDocument* doc = document();
    // The width in use is put back after measuring, so asking about another width doesn't rewrap
    // the shown text. Rounding up, such as 40.2 to 41, keeps the last line whole.
    const qreal shownWidth = doc->textWidth();
    doc->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(doc->size().height()));
    doc->setTextWidth(shownWidth);
    return height;
}

QSize AssistPanelParagraphText::sizeHint() const {
    // A widget that is still narrow is measured as if 120 wide, so the hint doesn't become a very
    // tall column.
    const int width = std::max(this->width(), 120);
    return {width, heightForWidth(width)};
}

QSize AssistPanelParagraphText::minimumSizeHint() const { return {0, 0}; }

void AssistPanelParagraphText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) panelColors::applyTextForeground(*this, foreground_);
}

void AssistPanelParagraphText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    document()->setTextWidth(viewport()->width());
}

// The panel's column scrolls, not the text; a zoom by Ctrl+wheel would change one block alone.
void AssistPanelParagraphText::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace mirvel
