#pragma once

#include "settingswindow/SettingsLayout.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace mirvel {

// One section of the grouped settings form: an optional heading over a rounded box that holds
// the section's rows, with a hairline between two rows.
class SettingsSection final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSection(const QString& heading = {}, QWidget* parent = nullptr);

    // The heading drawn over the box; empty for a section without one.
    QString heading() const { return heading_; }
    void addRow(QWidget* row);

private:
    class Box;

    QString heading_;
    Box* box_;
};

// A row of the form: its title on the left taking the remaining width, its control in a column
// of fixed width at the right edge, trailing-aligned; the controls of all rows line up in it. The
// title is also the accessible name of the row's switch or text field.
class SettingsRow final : public QWidget {
    Q_OBJECT

public:
    SettingsRow(const QString& title, QWidget* control, int columnWidth = settingsControlColumnWidth, QWidget* parent = nullptr);

    QString title() const;
    QWidget* control() const { return control_; }
    QWidget* column() const { return column_; }

private:
    QWidget* control_;
    QWidget* column_;
};

}  // namespace mirvel
