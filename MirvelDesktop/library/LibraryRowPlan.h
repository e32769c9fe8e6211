#pragma once

#include "model/ScenarioCard.h"

#include <string>

namespace mirvel {

// One row of the Library's sidebar list, made only for the rows being drawn.
struct LibraryRowPlan {
    std::string symbol;
    std::string headline;  // on one line, and no longer than a row can show
    std::string caption;  // "Writing - Mail · Gmail Web - Mar 3, 2026"
    bool operator==(const LibraryRowPlan&) const = default;

    static LibraryRowPlan make(const ScenarioCard& card);
};

}  // namespace mirvel
