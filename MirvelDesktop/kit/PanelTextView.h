#pragma once

#include "kit/PanelColors.h"
#include "kit/PanelTextStyle.h"

#include <QStringList>
#include <QTextEdit>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace mirvel {

// A text from a model drawn read-only: it wraps to the width it is given and grows as tall as it
// needs, never scrolling on its own (the window's column scrolls). Words wrap at their
// boundaries and a run wider than a line wraps anywhere, in time that grows with the text's
// length whatever it holds (displayText). Selectable or not; what is copied is the text shown,
// without the breaks added for drawing. A height asked for again at a width it was measured at
// is not laid out again. A long text is laid out exactly only at the width it is shown at and
// without kerning and ligatures where its script needs none: every width asked about costs a
// layout of all of it, and over thousands of characters the shaping is not seen. A long text out
// of view (below the fold of the column it scrolls in) is laid out one text per turn of the event
// loop once the turn that gave it its width is over, or when it is painted, whichever comes
// first: a long answer arriving all at once puts its first screen up without waiting for the rest.
class PanelTextView : public QTextEdit {
    Q_OBJECT

public:
    PanelTextView(const PanelTextStyle& style, PanelForeground foreground, QWidget* parent = nullptr);

    // Selectable text takes clicks and the keyboard focus; other text lets clicks through to
    // what is under it (a floating window moved by its background).
    void setSelectable(bool selectable);
    PanelForeground foreground() const { return foreground_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Shows the blocks, `blockSpacing` apart, each in the style's font with `extraLineSpacing`
    // between its lines and its line breaks kept.
    void showBlocks(const QStringList& blocks, int blockSpacing, int extraLineSpacing);

    QMimeData* createMimeDataFromSelection() const override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static constexpr std::size_t maxMeasuredWidths = 4;
    // From this many characters on a text is long.
    static constexpr int longTextLength = 2000;

    bool isLong() const { return document()->characterCount() >= longTextLength; }
    // A long text's height at a width it was not laid out at: estimated from a width it was laid
    // out at, its lines growing in number as they shrink in width. The width it is then given is
    // laid out exactly, and the layout asks again when the estimate was off.
    int estimatedHeight(int width) const;
    // Lays the text out at the width, leaves it there and notes its height.
    int measure(int width) const;
    std::optional<int> measuredHeight(int width) const;
    void remember(int width, int height) const;
    void resetMeasurements();
    // Whether any of it lies within its window once its ancestors have clipped it; it may not be
    // visible yet (a text being shown is placed before it is visible).
    bool isInView() const;
    void deferLayout();
    // Lays out a text whose layout was deferred at the width it has.
    void layOutDeferred();

    PanelTextStyle style_;
    PanelForeground foreground_;
    bool hasAddedBreaks_ = false;
    bool layoutDeferred_ = false;
    // Heights measured for the text and font shown, by width.
    mutable std::vector<std::pair<int, int>> measuredHeights_;
};

}  // namespace mirvel
