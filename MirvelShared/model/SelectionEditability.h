/*
 * Gives the editability of a selection three states, so that "could not tell" stays apart from
 * "read-only", and pairs each state with a fixed text name through `EnumNames`.
 */
#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// Whether the element holding the selection accepts typing.
enum class SelectionEditability {
    editable,
    readOnly,
    unknown,
};

template <>
struct EnumNames<SelectionEditability> {
    static constexpr std::array cases{
        std::pair{SelectionEditability::editable, std::string_view("editable")},
        std::pair{SelectionEditability::readOnly, std::string_view("readOnly")},
        std::pair{SelectionEditability::unknown, std::string_view("unknown")},
    };
};

}  // namespace mirvel
