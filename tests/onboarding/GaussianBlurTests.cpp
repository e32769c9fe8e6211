/*
 * Checks the blur on two small pictures: an even one, which must come out unchanged up to its
 * corners, and a bright spot on a clear ground, which must spread alike in all directions tested
 * and fade out.
 */
#include "onboarding/GaussianBlur.h"

#include <QColor>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(GaussianBlur, KeepsTheEdgesCoveredSoAnEvenPictureStaysEven) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 60));
    // A spread of 22 reaches past the border from anywhere in a picture 40 by 30, so treating the
    // outside as empty would darken the corners.
    const QImage blurred = gaussianBlurred(image, 22);
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(20, 15)}) {
        EXPECT_EQ(blurred.pixelColor(corner), QColor(200, 120, 60)) << corner.x() << "," << corner.y();
    }
}

TEST(GaussianBlur, SpreadsALightSpotEvenlyInEveryDirection) {
    QImage image(61, 61, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The square covers 28 to 32 both ways, which centres it on pixel (30, 30) of the 61.
    for (int y = 28; y <= 32; ++y) {
        for (int x = 28; x <= 32; ++x) image.setPixelColor(x, y, Qt::white);
    }
    const QImage blurred = gaussianBlurred(image, 3);

    const int centre = qAlpha(blurred.pixel(30, 30));
    EXPECT_GT(centre, 0);
    EXPECT_LT(centre, 255);
    for (const QPoint offset : {QPoint(6, 0), QPoint(0, 6), QPoint(4, 4)}) {
        const int right = qAlpha(blurred.pixel(30 + offset.x(), 30 + offset.y()));
        const int left = qAlpha(blurred.pixel(30 - offset.x(), 30 - offset.y()));
        // One level of difference is allowed for rounding.
        EXPECT_LE(std::abs(right - left), 1);
        EXPECT_LT(right, centre);
    }
    // Nothing reaches much beyond three spreads.
    EXPECT_EQ(qAlpha(blurred.pixel(30 + 20, 30)), 0);
}

}  // namespace
}  // namespace mirvel
