/*
 * Lays out read-only text blocks in a frameless QTextEdit and tells the layout how tall they are
 * at a given width. showBlocks fills the document and drops the remembered height, heightForWidth
 * measures and remembers it, and resizeEvent keeps the document as wide as the viewport. Breaks
 * added for drawing are noted while filling, so that copying can take them out again.
 */
#include "panel/kit/PanelTextView.h"

#include "panel/kit/PanelDisplayText.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include <cmath>

namespace mirvel {

PanelTextView::PanelTextView(const PanelTextStyle& style, PanelForeground foreground, QWidget* parent)
    : QTextEdit(parent), style_(style), foreground_(foreground) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFont(style_.font);
    document()->setDefaultFont(style_.font);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    panelColors::applyTextForeground(*this, foreground_);
    setSelectable(true);
}

void PanelTextView::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, !selectable);
    // Mouse events of a scroll area arrive at its viewport, a separate child widget, so the flag
    // must be set on both.
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !selectable);
}

void PanelTextView::showBlocks(const QStringList& blocks, int blockSpacing, int extraLineSpacing) {
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    hasAddedBreaks_ = false;
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        QTextBlockFormat format;
        format.setLineHeight(extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        // The gap hangs below every block but the last: three blocks 8 apart add 16 to the height,
        // with nothing trailing.
        format.setBottomMargin(index + 1 < blocks.size() ? blockSpacing : 0);
        // A cleared document still holds one empty block, which the first text takes over;
        // inserting one here would leave a blank line on top.
        if (index == 0) {
            cursor.setBlockFormat(format);
        } else {
            cursor.insertBlock(format);
        }
        const QString shown = displayText::withBreakOpportunities(blocks[index]);
        hasAddedBreaks_ = hasAddedBreaks_ || shown.size() != blocks[index].size();
        // A plain '\n' would start a new block, with its own bottom margin; the line separator
        // breaks the line within the block.
        cursor.insertText(QString(shown).replace(u'\n', QChar::LineSeparator));
    }
    measuredHeight_.reset();
    updateGeometry();
}

int PanelTextView::heightForWidth(int width) const {
    QTextDocument* doc = document();
    if (doc->isEmpty()) return 0;
    if (measuredHeight_ && measuredHeight_->first == width) return measuredHeight_->second;
    const qreal shownWidth = doc->textWidth();
    // Measuring borrows the live document: its width is changed for the measurement and then put
    // back, so asking about 200 while 300 is shown leaves the drawn layout at 300. The height is
    // rounded up, 40.2 to 41, so the last line is not clipped.
    if (shownWidth != width) doc->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(doc->size().height()));
    if (shownWidth != width) doc->setTextWidth(shownWidth);
    measuredHeight_ = {width, height};
    return height;
}

QSize PanelTextView::sizeHint() const {
    const int width = std::max(this->width(), 120);
    return {width, heightForWidth(width)};
}

QSize PanelTextView::minimumSizeHint() const { return {0, 0}; }

QMimeData* PanelTextView::createMimeDataFromSelection() const {
    // The rich formats of the base class would carry the added breaks along, so in that case only
    // cleaned plain text is offered.
    if (!hasAddedBreaks_) return QTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(displayText::withoutBreakOpportunities(textCursor().selection().toPlainText()));
    return data;
}

void PanelTextView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) panelColors::applyTextForeground(*this, foreground_);
    // The remembered height is keyed by width alone, so a new font has to discard it.
    if (event->type() == QEvent::FontChange) measuredHeight_.reset();
}

void PanelTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (document()->textWidth() != viewport()->width()) document()->setTextWidth(viewport()->width());
}

// The window's column scrolls, not the text; a zoom by Ctrl+wheel would change one block alone.
void PanelTextView::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace mirvel
