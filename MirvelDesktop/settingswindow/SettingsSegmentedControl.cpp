/*
 * Wraps checkable buttons in an exclusive button group, which unchecks the old segment when
 * another is checked. Each button's group id is its position in the titles, so the group's
 * idClicked signal is forwarded as chosen without translation.
 */
#include "settingswindow/SettingsSegmentedControl.h"

#include "settingswindow/SettingsFonts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace mirvel {

SettingsSegmentedControl::SettingsSegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int index = 0; index < titles.size(); ++index) {
        auto* segment = new QPushButton(titles[index], this);
        segment->setCheckable(true);
        segment->setFont(settingsFont(SettingsTextStyle::body));
        segment->setFocusPolicy(Qt::TabFocus);
        group_->addButton(segment, index);
        layout->addWidget(segment, 1);
    }
    connect(group_, &QButtonGroup::idClicked, this, &SettingsSegmentedControl::chosen);
}

void SettingsSegmentedControl::showChoice(int index) {
    const QSignalBlocker blocker(group_);
    // An index without a segment yields a null button and leaves the current choice as it is.
    if (QAbstractButton* segment = group_->button(index)) segment->setChecked(true);
}

int SettingsSegmentedControl::choice() const {
    // This is -1 until a segment is first clicked or shown, because none starts out checked.
    return group_->checkedId();
}

QStringList SettingsSegmentedControl::titles() const {
    QStringList result;
    for (const QAbstractButton* segment : group_->buttons()) result << segment->text();
    return result;
}

}  // namespace mirvel
