#pragma once

#include "panel/kit/PanelColors.h"
#include "panel/kit/PanelTextStyle.h"

#include <QStringList>
#include <QTextEdit>

#include <optional>
#include <utility>

namespace mirvel {

// A text from a model drawn read-only: it wraps to the width it is given and grows as tall as it
// needs, never scrolling on its own (the window's column scrolls). Words wrap at their
// boundaries and a run wider than a line wraps anywhere, in time that grows with the text's
// length whatever it holds (displayText). Selectable or not; what is copied is the text shown,
// without the breaks added for drawing. A height asked for again at the same width is not laid
// out again.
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
    void wheelEvent(QWheelEvent* event) override;

private:
    PanelTextStyle style_;
    PanelForeground foreground_;
    bool hasAddedBreaks_ = false;
    // The height of the shown text at one width, as last measured.
    mutable std::optional<std::pair<int, int>> measuredHeight_;
};

}  // namespace mirvel
