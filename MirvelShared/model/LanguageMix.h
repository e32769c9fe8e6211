#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// How much of the selection is in Chinese script, as judged by the capture.
enum class LanguageMix {
    english,
    mixed,
    chineseHeavy,
    unknown,
};

template <>
struct EnumNames<LanguageMix> {
    static constexpr std::array cases{
        std::pair{LanguageMix::english, std::string_view("english")},
        std::pair{LanguageMix::mixed, std::string_view("mixed")},
        std::pair{LanguageMix::chineseHeavy, std::string_view("chineseHeavy")},
        std::pair{LanguageMix::unknown, std::string_view("unknown")},
    };
};

}  // namespace mirvel
