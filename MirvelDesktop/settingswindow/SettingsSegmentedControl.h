#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace mirvel {

// A row of equally wide segments of which exactly one is chosen. Choosing a segment emits
// chosen(index); showing a choice never does.
class SettingsSegmentedControl final : public QWidget {
    Q_OBJECT

public:
    SettingsSegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    void showChoice(int index);
    int choice() const;
    QStringList titles() const;

signals:
    void chosen(int index);

private:
    QButtonGroup* group_;
};

}  // namespace mirvel
