/*
 * Turns a byte count into a short decimal text, dividing by a thousand until the rounded value
 * fits its unit.
 */
#include "settingswindow/ByteCountText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace mirvel {
namespace {

struct Unit {
    std::string_view name;
    int decimals;
};

constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

std::string withoutTrailingZeros(std::string number) {
    // Without a point the zeros are part of the number: "100" must stay "100".
    if (number.find('.') == std::string::npos) return number;
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number;
}

}  // namespace

std::string byteCountText(std::int64_t bytes) {
    if (bytes <= 0) return "Zero KB";
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes) / 1000.0;
    for (std::size_t index = 0; index < units.size(); ++index) {
        const Unit& unit = units[index];
        const double scale = std::pow(10.0, unit.decimals);
        // The rounded value picks the unit: 999,999 bytes round to 1000 KB, so the loop goes on to
        // 0.999999 MB, which prints as "1.0" and is trimmed to "1".
        const double rounded = std::round(value * scale) / scale;
        // A value that rounds up to a thousand is shown in the next unit ("1 MB", not "1000 KB").
        if (rounded < 1000.0 || index + 1 == units.size()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", unit.decimals, rounded);
            return withoutTrailingZeros(text) + " " + std::string(unit.name);
        }
        value /= 1000.0;
    }
    // Not reached, since the last unit takes any value.
    return {};
}

}  // namespace mirvel
