#pragma once

#include "kit/QuietInsetFrame.h"
#include "kit/PanelTint.h"

namespace mirvel {

class PanelLabel;
class PanelSymbolView;

// The frame of the panel's message cards: an accent symbol on a tinted badge beside a title and
// the content, inside the quiet inset. The content column's default font is the body tier.
class QuietCallout : public QuietInsetFrame {
    Q_OBJECT

public:
    QuietCallout(const QString& symbol, PanelTint accent, const QString& title, QWidget* content,
                 QWidget* parent = nullptr);

    const PanelSymbolView& symbol() const { return *symbol_; }
    const PanelLabel& title() const { return *title_; }
    QWidget& calloutContent() const { return *content_; }

private:
    PanelSymbolView* symbol_;
    PanelLabel* title_;
    QWidget* content_;
};

}  // namespace mirvel
