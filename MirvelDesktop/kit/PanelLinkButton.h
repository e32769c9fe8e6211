#pragma once

#include "kit/PanelSymbolButton.h"

#include <functional>

namespace mirvel {

// A link-style button: a symbol and a text in the accent colour, no bezel, underlined under the
// pointer. A click runs the action.
class PanelLinkButton : public PanelSymbolButton {
    Q_OBJECT

public:
    PanelLinkButton(const QString& symbol, const QString& text, const QFont& font, std::function<void()> action,
                    QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mirvel
