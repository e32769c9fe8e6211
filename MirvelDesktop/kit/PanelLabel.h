#pragma once

#include "kit/PanelColors.h"
#include "kit/PanelTextStyle.h"

#include <QLabel>

namespace mirvel {

// A title, a label or a short message in a tier or an own font, coloured from the palette; it
// wraps onto as many lines as it needs and is never cut off. A model's text goes in a
// PanelHeadlineText or an AssistPanelParagraphText, which lay out any text in linear time.
class PanelLabel : public QLabel {
    Q_OBJECT

public:
    PanelLabel(const QString& text, AssistPanelTextTier tier, PanelForeground foreground, QWidget* parent = nullptr);
    PanelLabel(const QString& text, const QFont& font, PanelForeground foreground, QWidget* parent = nullptr);

    // Some titles can be selected and copied with the texts around them.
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
