#pragma once

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace mirvel {

// The rounded translucent ground that the card and the messages sit on: a fill in place of a
// blurred heads-up material (opaque unless its window is translucent), corners of radius 20,
// and a faint light border inside the edge. The content keeps clear of the corners by its
// padding; the window's own rounding clips the rest.
class LearningPeekSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 20;
    // Around the content of the card and of the messages.
    static constexpr QMargins contentPadding{20, 20, 20, 18};

    explicit LearningPeekSurface(QWidget* parent = nullptr);

    // The column the content goes in, without margins of its own.
    QVBoxLayout* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* content_;
};

}  // namespace mirvel
