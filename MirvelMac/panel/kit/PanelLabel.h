#pragma once

#include "panel/kit/PanelColors.h"
#include "panel/kit/PanelTextStyle.h"

#include <QLabel>

namespace mirvel {

// A single panel text (a title, a headline, a label) in a tier or an own font, coloured from
// the palette; it wraps onto as many lines as it needs and is never cut off.
class PanelLabel : public QLabel {
    Q_OBJECT

public:
    PanelLabel(const QString& text, AssistPanelTextTier tier, PanelForeground foreground, QWidget* parent = nullptr);
    PanelLabel(const QString& text, const QFont& font, PanelForeground foreground, QWidget* parent = nullptr);

    // Answer texts (a card's headline) can be selected and copied; titles cannot.
    void setSelectable(bool selectable);

    PanelForeground foreground() const { return foreground_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    PanelForeground foreground_;
};

// A label whose text can be selected and copied.
PanelLabel* selectablePanelLabel(const QString& text, const QFont& font, PanelForeground foreground, QWidget* parent);

}  // namespace mirvel
