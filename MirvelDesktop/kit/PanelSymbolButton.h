#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

class QPainter;

namespace mirvel {

// What the kit's bezel-less buttons share beneath their looks: a symbol of our own, a pointing
// hand, a repaint as the pointer comes and goes, reached by Tab; a click runs the action once, at
// once, on the main thread. Each kind draws itself.
class PanelSymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    const QString& symbol() const { return symbol_; }

protected:
    PanelSymbolButton(const QString& symbol, std::function<void()> action, QWidget* parent);

    // Shows another symbol from the next paint on.
    void showSymbol(const QString& symbol);

    // Draws the symbol in a colour, centred in a frame, sharp at this button's pixel ratio.
    void paintSymbol(QPainter& painter, const QRectF& frame, const QColor& color, int logicalSize) const;

private:
    QString symbol_;
    std::function<void()> action_;
};

}  // namespace mirvel
