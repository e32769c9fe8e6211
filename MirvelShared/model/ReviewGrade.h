/*
 * Lists the grades a review can end with and gives each the name that stands for it in text.
 */
#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// The user's answer to one review.
enum class ReviewGrade {
    again,
    hard,
    easy,
};

// A new grade needs its own pair here as well.
template <>
struct EnumNames<ReviewGrade> {
    static constexpr std::array cases{
        std::pair{ReviewGrade::again, std::string_view("again")},
        std::pair{ReviewGrade::hard, std::string_view("hard")},
        std::pair{ReviewGrade::easy, std::string_view("easy")},
    };
};

}  // namespace mirvel
