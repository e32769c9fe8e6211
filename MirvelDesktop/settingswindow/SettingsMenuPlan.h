#pragma once

#include "settingswindow/SettingsMenuOption.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace mirvel {

// What one settings choice menu shows: its options in menu order, which one is selected (the
// first whose value equals the bound value; none when no option does), how wide it is and
// whether it shows the chosen title or only its arrow.
template <typename Value>
struct SettingsMenuPlan {
    int width = 0;
    std::vector<SettingsMenuOption<Value>> options;
    std::optional<std::size_t> selectedIndex;
    bool showsSelectionTitle = true;
    bool isEnabled = true;

    bool operator==(const SettingsMenuPlan&) const = default;

    static SettingsMenuPlan make(int width, std::vector<SettingsMenuOption<Value>> options, const Value& selection,
                                 bool showsSelectionTitle = true) {
        SettingsMenuPlan plan{.width = width, .options = std::move(options), .showsSelectionTitle = showsSelectionTitle};
        const auto found = std::find_if(plan.options.begin(), plan.options.end(),
                                        [&selection](const auto& option) { return option.value == selection; });
        if (found != plan.options.end()) plan.selectedIndex = static_cast<std::size_t>(found - plan.options.begin());
        return plan;
    }

    // The value of a chosen entry; nothing for an index the menu does not hold.
    std::optional<Value> valueAt(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= options.size()) return std::nullopt;
        return options[static_cast<std::size_t>(index)].value;
    }
};

}  // namespace mirvel
