#pragma once

#include "kit/PanelTint.h"

#include <QWidget>

namespace mirvel {

// The thin upright bar beside a quoted text: 3 px wide, fully rounded ends, as tall as the text
// beside it.
class LibraryQuoteBar final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryQuoteBar(PanelTint tint, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {3, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelTint tint_;
};

}  // namespace mirvel
