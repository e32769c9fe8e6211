#pragma once

#include "kit/PanelTint.h"

#include <QWidget>

namespace mirvel {

// One symbol centred in a fixed square, optionally over a rounded badge of its own colour.
class PanelSymbolView : public QWidget {
    Q_OBJECT

public:
    struct Badge {
        qreal cornerRadius = 0;
        qreal fillOpacity = 0;
    };

    PanelSymbolView(const QString& symbol, int symbolSize, int frameSize, PanelTint tint, QWidget* parent = nullptr);

    void setBadge(Badge badge);
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int symbolSize_;
    PanelTint tint_;
    Badge badge_;
};

}  // namespace mirvel
