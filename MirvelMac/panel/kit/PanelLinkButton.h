#pragma once

#include "panel/kit/PanelTint.h"

#include <QAbstractButton>

#include <functional>

namespace mirvel {

// A link-style button: a symbol and a text in the accent colour, no bezel, underlined under the
// pointer. A click runs the action.
class PanelLinkButton : public QAbstractButton {
    Q_OBJECT

public:
    PanelLinkButton(const QString& symbol, const QString& text, const QFont& font, std::function<void()> action,
                    QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    std::function<void()> action_;
};

}  // namespace mirvel
