/*
 * Builds the grouped look of the form from two widgets. A section stacks an optional heading over
 * a private box, and rows added to the section go straight into the box's layout, which also
 * decides where the separators are painted. A row puts its title beside a fixed-width column
 * holding the control and, while being constructed, passes the title on as accessible name to the
 * inputs it finds. A control should therefore be fully assembled before its row is made.
 */
#include "settingswindow/SettingsSection.h"

#include "kit/ContinuousRoundedRect.h"
#include "settingswindow/SettingsFonts.h"
#include "settingswindow/SettingsPalette.h"
#include "settingswindow/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr int boxRadius = 8;
constexpr int rowInset = 10;

// A switch or a text field shows no text of its own that could name it to a screen reader (a
// field's prompt is no name): the row's title does.
void nameUnnamedInputs(QWidget& control, const QString& title) {
    QList<QWidget*> widgets = control.findChildren<QWidget*>();
    // findChildren() returns descendants only, so the control itself is added for rows whose
    // control is a bare switch or field.
    widgets.prepend(&control);
    for (QWidget* widget : widgets) {
        const bool showsNoName = qobject_cast<SettingsSwitch*>(widget) || qobject_cast<QLineEdit*>(widget);
        // A name set earlier wins, so a control with several inputs can name them individually
        // before it is put into a row.
        if (showsNoName && widget->accessibleName().isEmpty()) widget->setAccessibleName(title);
    }
}

}  // namespace

// The rounded box behind a section's rows, with the separators between them.
class SettingsSection::Box final : public QWidget {
public:
    explicit Box(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
        layout_->setContentsMargins(rowInset, 0, rowInset, 0);
        layout_->setSpacing(0);
    }

    void addRow(QWidget* row) {
        // The gap between rows is made of these margins, as the layout's spacing is 0. They
        // replace any contents margins the row widget had.
        row->setContentsMargins(0, 7, 0, 7);
        layout_->addWidget(row);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintContinuousRoundedRect(painter, QRectF(rect()), boxRadius, settingsBoxColour(palette()),
                                   settingsSeparatorColour(palette()));
        painter.setPen(QPen(settingsSeparatorColour(palette()), 1));

        // A hairline under every visible row but the last.
        QWidget* previous = nullptr;
        for (int index = 0; index < layout_->count(); ++index) {
            QWidget* row = layout_->itemAt(index)->widget();
            // Hidden rows take no space in the layout; counting them would draw a line at a stale
            // position or under the last visible row.
            if (row == nullptr || row->isHidden()) continue;
            if (previous != nullptr) {
                // bottom() is the last pixel inside a row, one less than top plus height, hence
                // the added half. With a row covering 0 to 29 and the next starting at 30, y is
                // 29.5 + 0.5 = 30, the shared edge.
                const double y = (previous->geometry().bottom() + row->geometry().top()) / 2.0 + 0.5;
                painter.drawLine(QPointF(rowInset, y), QPointF(width() - rowInset, y));
            }
            previous = row;
        }
    }

private:
    QVBoxLayout* layout_;
};

SettingsSection::SettingsSection(const QString& heading, QWidget* parent)
    : QWidget(parent), heading_(heading), box_(new Box(this)) {
    // Exactly as tall as its rows: extra height of the form goes below the last section.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!heading.isEmpty()) {
        auto* title = new QLabel(heading, this);
        title->setObjectName(QStringLiteral("sectionHeading"));
        title->setFont(settingsFont(SettingsTextStyle::sectionTitle));
        title->setContentsMargins(rowInset, 0, 0, 0);
        layout->addWidget(title);
    }
    layout->addWidget(box_);
}

void SettingsSection::addRow(QWidget* row) {
    box_->addRow(row);
}

SettingsRow::SettingsRow(const QString& title, QWidget* control, int columnWidth, QWidget* parent)
    : QWidget(parent), control_(control), column_(new QWidget(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    titleLabel->setFont(settingsFont(SettingsTextStyle::body));
    layout->addWidget(titleLabel, 1);

    column_->setFixedWidth(columnWidth);
    auto* columnLayout = new QHBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the column's spare width and so pushes the control against the right edge.
    columnLayout->addStretch(1);
    columnLayout->addWidget(control, 0, Qt::AlignVCenter);
    layout->addWidget(column_, 0, Qt::AlignVCenter);
    nameUnnamedInputs(*control, title);
}

QString SettingsRow::title() const {
    // The title is read back from the label, found by its object name, so that name must stay the
    // same here and in the constructor.
    return findChild<QLabel*>(QStringLiteral("rowTitle"), Qt::FindDirectChildrenOnly)->text();
}

}  // namespace mirvel
