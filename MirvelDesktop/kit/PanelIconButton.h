#pragma once

#include "kit/PanelSymbolButton.h"

#include <functional>

namespace mirvel {

// The round header button of the panel: a small symbol on a faint circle, with a tooltip. A
// click runs the action once, at once, on the main thread.
class PanelIconButton : public PanelSymbolButton {
    Q_OBJECT

public:
    PanelIconButton(const QString& symbol, const QString& tooltip, std::function<void()> action,
                    QWidget* parent = nullptr);

    // The pin button changes both when the panel is pinned or unpinned.
    void setSymbol(const QString& symbol, const QString& tooltip);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mirvel
