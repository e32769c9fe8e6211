/*
 * Sets a painted dot beside a wrapping text. The dot has a fixed size and a column of its own, so
 * a longer text makes the row higher without stretching the dot.
 */
#include "peek/LearningPeekExampleRow.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelColors.h"
#include "peek/LearningPeekText.h"
#include "peek/LearningPeekTextStyles.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mirvel {
namespace {

constexpr int dotSize = 4;
// Puts the dot at the middle of the first line.
constexpr int dotTopPadding = 8;
constexpr int dotSpacing = 10;
constexpr qreal dotOpacity = 0.6;

class ExampleDot final : public QWidget {
public:
    explicit ExampleDot(QWidget* parent) : QWidget(parent) { setFixedSize(dotSize, dotSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour comes from the palette at each paint, so nothing has to be stored or
        // refreshed when the palette changes.
        painter.setBrush(panelColors::withOpacity(panelColors::secondary(palette()), dotOpacity));
        painter.drawEllipse(rect());
    }
};

}  // namespace

LearningPeekExampleRow::LearningPeekExampleRow(const std::string& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(dotSpacing);
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, dotTopPadding, 0, 0);
    dotColumn->addWidget(new ExampleDot(this));
    // Takes the height left under the dot, which keeps it by the first line when the text wraps.
    dotColumn->addStretch();
    row->addLayout(dotColumn);
    text_ = makeLearningPeekText(text, learningPeekTextStyles::example(), PanelForeground::secondary, this);
    // The stretch factor hands the text the width left after the dot's 4 pixels and the gap's 10.
    row->addWidget(text_, 1);
}

}  // namespace mirvel
