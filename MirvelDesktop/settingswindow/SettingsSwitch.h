#pragma once

#include <QAbstractButton>

namespace mirvel {

// The on/off switch of the settings' Boolean rows: a rounded track with a sliding knob.
class SettingsSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit SettingsSwitch(QWidget* parent = nullptr);

    // Shows the value without emitting toggled() or clicked().
    void showValue(bool isOn);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mirvel
