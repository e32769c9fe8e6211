#pragma once

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace mirvel {

// A container drawn as a rounded shape with continuous corners, tinted with the palette's text
// colour: fill and border are opacities of it (0 draws nothing). Its content is a column.
class RoundedCard : public QWidget {
    Q_OBJECT

public:
    struct Look {
        qreal cornerRadius = 12;
        QMargins padding;
        qreal fillOpacity = 0;
        qreal borderOpacity = 0;
    };

    explicit RoundedCard(Look look, QWidget* parent = nullptr);

    // The column the content goes in; children are laid out top to bottom.
    QVBoxLayout* content() const { return content_; }

    const Look& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    QVBoxLayout* content_;
};

}  // namespace mirvel
