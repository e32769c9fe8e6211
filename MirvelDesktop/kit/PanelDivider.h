#pragma once

#include <QWidget>

namespace mirvel {

// A 1-px horizontal rule in the palette's text colour at a low opacity.
class PanelDivider : public QWidget {
    Q_OBJECT

public:
    explicit PanelDivider(qreal opacity = 0.1, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal opacity_;
};

}  // namespace mirvel
