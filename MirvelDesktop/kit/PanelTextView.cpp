#include "kit/PanelTextView.h"

#include "kit/OnePerTurnQueue.h"
#include "kit/PanelDisplayText.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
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
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !selectable);
}

void PanelTextView::showBlocks(const QStringList& blocks, int blockSpacing, int extraLineSpacing) {
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    // One edit: the text is laid out once it is all in, not after each block and format.
    cursor.beginEditBlock();
    hasAddedBreaks_ = false;
    qsizetype length = 0;
    for (const QString& block : blocks) length += block.size();
    QTextCharFormat characters;
    if (length >= longTextLength) characters.setFontStyleStrategy(QFont::PreferNoShaping);
    for (qsizetype index = 0; index < blocks.size(); ++index) {
        QTextBlockFormat format;
        format.setLineHeight(extraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        format.setBottomMargin(index + 1 < blocks.size() ? blockSpacing : 0);
        if (index == 0) {
            cursor.setBlockFormat(format);
        } else {
            cursor.insertBlock(format);
        }
        const QString shown = displayText::withBreakOpportunities(blocks[index]);
        hasAddedBreaks_ = hasAddedBreaks_ || shown.size() != blocks[index].size();
        cursor.insertText(QString(shown).replace(u'\n', QChar::LineSeparator), characters);
    }
    cursor.endEditBlock();
    resetMeasurements();
    updateGeometry();
}

int PanelTextView::heightForWidth(int width) const {
    QTextDocument* doc = document();
    if (doc->isEmpty()) return 0;
    if (isLong()) {
        if (const auto known = measuredHeight(width)) return *known;
        return estimatedHeight(width);
    }
    // A short text is laid out at the width asked about and, once on screen, back at the width it
    // is shown at; one not shown yet has no such width (laying it out at none would put every
    // word on a line of its own) and gets its own when it is shown. Only a text on screen keeps
    // what it measured: one not shown yet may still take the font and style it is shown with.
    if (const auto known = measuredHeight(width); known && isVisible()) return *known;
    const qreal shownWidth = doc->textWidth();
    if (shownWidth != width) doc->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(doc->size().height()));
    if (!isVisible()) return height;
    if (shownWidth != width) doc->setTextWidth(shownWidth);
    remember(width, height);
    return height;
}

int PanelTextView::estimatedHeight(int width) const {
    auto [knownWidth, knownHeight] = measuredHeights_.empty() ? std::pair<int, int>() : measuredHeights_.back();
    if (measuredHeights_.empty()) {
        // All the text on one line of average characters.
        const QFontMetrics metrics(document()->defaultFont());
        knownWidth = static_cast<int>(
            std::min<qint64>(qint64(document()->characterCount()) * metrics.averageCharWidth(), INT_MAX));
        knownHeight = metrics.lineSpacing();
    }
    return static_cast<int>(std::max<qint64>(qint64(knownHeight) * knownWidth / std::max(width, 1), 1));
}

int PanelTextView::measure(int width) const {
    if (document()->textWidth() != width) document()->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(document()->size().height()));
    remember(width, height);
    return height;
}

std::optional<int> PanelTextView::measuredHeight(int width) const {
    const auto measured = std::find_if(measuredHeights_.begin(), measuredHeights_.end(),
                                       [width](const auto& entry) { return entry.first == width; });
    if (measured == measuredHeights_.end()) return std::nullopt;
    return measured->second;
}

void PanelTextView::remember(int width, int height) const {
    if (measuredHeights_.size() == maxMeasuredWidths) measuredHeights_.erase(measuredHeights_.begin());
    measuredHeights_.emplace_back(width, height);
}

void PanelTextView::resetMeasurements() {
    measuredHeights_.clear();
    layoutDeferred_ = false;
    if (!isLong() || !isVisible()) return;
    // Shown already: the width it has is laid out, so the layout never keeps an estimate.
    if (isInView()) {
        measure(viewport()->width());
    } else {
        deferLayout();
    }
}

bool PanelTextView::isInView() const {
    QRect area = rect();
    for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        area = area.translated(widget->pos()) & widget->parentWidget()->rect();
        if (area.isEmpty()) return false;
    }
    return true;
}

void PanelTextView::deferLayout() {
    layoutDeferred_ = true;
    OnePerTurnQueue::shared().enqueue(*this, [this] {
        if (layoutDeferred_ && isVisible()) layOutDeferred();
    });
}

void PanelTextView::layOutDeferred() {
    layoutDeferred_ = false;
    if (measure(viewport()->width()) != height()) updateGeometry();
}

QSize PanelTextView::sizeHint() const {
    const int width = std::max(this->width(), 120);
    return {width, heightForWidth(width)};
}

QSize PanelTextView::minimumSizeHint() const { return {0, 0}; }

QMimeData* PanelTextView::createMimeDataFromSelection() const {
    if (!hasAddedBreaks_) return QTextEdit::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(displayText::withoutBreakOpportunities(textCursor().selection().toPlainText()));
    return data;
}

void PanelTextView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) panelColors::applyTextForeground(*this, foreground_);
    if (event->type() == QEvent::FontChange) resetMeasurements();
}

void PanelTextView::resizeEvent(QResizeEvent* event) {
    // A text shown before its layout placed it has a made-up size; laying it out at that width
    // would be thrown away as soon as the layout gives it its own.
    if (!testAttribute(Qt::WA_Resized)) {
        QAbstractScrollArea::resizeEvent(event);
        return;
    }
    const int width = viewport()->width();
    if (isLong() && !measuredHeight(width) && !isInView()) {
        QAbstractScrollArea::resizeEvent(event);
        deferLayout();
        return;
    }
    QTextEdit::resizeEvent(event);
    if (!isLong() || measuredHeight(width)) {
        // Setting the width the document already has would lay it all out again.
        if (document()->textWidth() != width) document()->setTextWidth(width);
    } else if (measure(width) != height()) {
        // The layout gave this width an estimated height: it asks again.
        updateGeometry();
    }
}

void PanelTextView::paintEvent(QPaintEvent* event) {
    if (layoutDeferred_) layOutDeferred();
    QTextEdit::paintEvent(event);
}

// The whole text is always in view, so there is no cursor to scroll to; looking for it would lay
// the text out at whatever width it has when first shown. A text hidden before its deferred
// layout came takes its turn again.
void PanelTextView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (layoutDeferred_) deferLayout();
}

// The window's column scrolls, not the text; a zoom by Ctrl+wheel would change one block alone.
void PanelTextView::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace mirvel
