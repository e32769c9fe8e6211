#pragma once

#include "settingswindow/SettingsMenuPlan.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace mirvel {

// The one choice control of the settings: a borderless pop-up list of fixed width that shows
// the chosen title at its trailing edge before its arrow, or only the arrow. Choosing an entry
// emits activated(index), also for the entry already chosen; applying a plan never does.
class SettingsMenu final : public QComboBox {
    Q_OBJECT

public:
    // How a menu that cannot be used is drawn.
    static constexpr double disabledOpacity = 0.45;

    explicit SettingsMenu(QWidget* parent = nullptr);

    // Rebuilds the entries from scratch and selects the plan's entry (none when it has none).
    template <typename Value>
    void apply(const SettingsMenuPlan<Value>& plan) {
        std::vector<std::string> titles;
        titles.reserve(plan.options.size());
        for (const auto& option : plan.options) titles.push_back(option.title);
        applyEntries(titles, plan.selectedIndex ? static_cast<int>(*plan.selectedIndex) : -1, plan.width,
                     plan.showsSelectionTitle, plan.isEnabled);
    }

    bool showsSelectionTitle() const { return showsSelectionTitle_; }
    // The title drawn on the control: the chosen entry's, or nothing.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyEntries(const std::vector<std::string>& titles, int selectedIndex, int width, bool showsSelectionTitle,
                      bool isEnabled);

    bool showsSelectionTitle_ = true;
};

}  // namespace mirvel
