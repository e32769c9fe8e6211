#pragma once

#include <QIcon>
#include <QWidget>

namespace mirvel {

// A picture in a fixed square, clipped to rounded corners: the application's logo in a window's
// header. Decoration only: it carries no text for assistive technologies.
class RoundedImageView : public QWidget {
    Q_OBJECT

public:
    // Circular arcs, or corners that ease into the edges (ContinuousRoundedRect.h).
    enum class Corners { circular, continuous };

    RoundedImageView(QIcon image, int side, qreal cornerRadius, Corners corners, QWidget* parent = nullptr);

    const QIcon& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
    qreal cornerRadius_;
    Corners corners_;
};

}  // namespace mirvel
