#pragma once

#include <QLabel>

namespace mirvel {

// A value shown on one line: a text longer than the label's width loses its middle, so that a
// path or identifier keeps its start and its end. The text can be selected and copied.
class SettingsValueLabel final : public QLabel {
    Q_OBJECT

public:
    SettingsValueLabel(const QFont& font, QWidget* parent = nullptr);

    void setValue(const QString& value);
    const QString& value() const { return value_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString value_;
};

}  // namespace mirvel
