#pragma once

#include <QPixmap>
#include <QSize>

#include <functional>

namespace mirvel {

// A picture that is costly to make (a blur, a rendered drawing), kept for the size and device
// pixel ratio it was made for and made anew only when either changes: paints reuse it.
class PixmapPerSize {
public:
    using Make = std::function<QPixmap(QSize logicalSize, qreal devicePixelRatio)>;

    explicit PixmapPerSize(Make make) : make_(std::move(make)) {}

    const QPixmap& pixmap(QSize logicalSize, qreal devicePixelRatio);

private:
    Make make_;
    QSize size_;
    qreal devicePixelRatio_ = 0;
    QPixmap pixmap_;
};

}  // namespace mirvel
