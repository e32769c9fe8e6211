/*
 * Hands out the stored picture, running the maker first when that picture is null or was made for
 * another size or ratio.
 */
#include "onboarding/PixmapPerSize.h"

namespace mirvel {

const QPixmap& PixmapPerSize::pixmap(QSize logicalSize, qreal devicePixelRatio) {
    if (pixmap_.isNull() || logicalSize != size_ || devicePixelRatio != devicePixelRatio_) {
        size_ = logicalSize;
        devicePixelRatio_ = devicePixelRatio;
        pixmap_ = make_(logicalSize, devicePixelRatio);
    }
    return pixmap_;
}

}  // namespace mirvel
