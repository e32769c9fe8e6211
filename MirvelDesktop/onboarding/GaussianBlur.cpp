/*
 * Softens an image by running three box averages over it, which together come close to a Gaussian.
 * The spread is first turned into three odd box widths; each width is then applied along the rows
 * into a scratch image and along the columns back again, so the result ends in the image it
 * started from.
 */
#include "onboarding/GaussianBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace mirvel {
namespace {

constexpr int boxPasses = 3;

// The widths of the box passes whose sequence comes closest to a Gaussian of that spread.
std::array<int, boxPasses> boxWidths(double sigma) {
    // For sigma 3 the ideal width is sqrt(37), about 6.08. Its floor 6 is even and drops to 5, as
    // only an odd box has a centre pixel; the count comes to 1.5, rounds to 2, and the widths are
    // 5, 5 and 7.
    const double ideal = std::sqrt(12 * sigma * sigma / boxPasses + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const double lowerCount =
        (12 * sigma * sigma - boxPasses * lower * lower - 4 * boxPasses * lower - 3 * boxPasses) / (-4.0 * lower - 4);
    const int passesAtLower = static_cast<int>(std::lround(lowerCount));
    std::array<int, boxPasses> widths{};
    for (int pass = 0; pass < boxPasses; ++pass) widths[pass] = pass < passesAtLower ? lower : lower + 2;
    return widths;
}

// One box pass along rows (or columns) from source into target, the edge pixels continued.
void boxPass(const QImage& source, QImage& target, int radius, bool alongRows) {
    const int length = alongRows ? source.width() : source.height();
    const int lines = alongRows ? source.height() : source.width();
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int index) {
            index = std::clamp(index, 0, length - 1);
            const uchar* bits = alongRows ? source.constScanLine(line) + 4 * index : source.constScanLine(index) + 4 * line;
            return bits;
        };
        std::array<std::int64_t, 4> sum{};
        for (int index = -radius; index <= radius; ++index) {
            const uchar* bits = pixel(index);
            for (int channel = 0; channel < 4; ++channel) sum[channel] += bits[channel];
        }
        for (int index = 0; index < length; ++index) {
            uchar* out = alongRows ? target.scanLine(line) + 4 * index : target.scanLine(index) + 4 * line;
            // Adding half the window rounds to nearest: with a window of 5, a sum of 13 gives 3.
            for (int channel = 0; channel < 4; ++channel) out[channel] = static_cast<uchar>((sum[channel] + window / 2) / window);
            const uchar* entering = pixel(index + radius + 1);
            const uchar* leaving = pixel(index - radius);
            for (int channel = 0; channel < 4; ++channel) sum[channel] += entering[channel] - leaving[channel];
        }
    }
}

}  // namespace

QImage gaussianBlurred(const QImage& image, double sigma) {
    // Premultiplied channels can be averaged separately; otherwise the colour of clear pixels
    // would bleed into visible ones.
    QImage current = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || current.isNull()) return current;
    QImage scratch(current.size(), current.format());
    for (const int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        boxPass(current, scratch, radius, true);
        boxPass(scratch, current, radius, false);
    }
    return current;
}

}  // namespace mirvel
