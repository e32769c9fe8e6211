/*
 * Keeps the full text in value_ and gives the base label only a shortened copy, made again
 * whenever the value or the width changes. The tooltip carries the full text.
 */
#include "settingswindow/SettingsValueLabel.h"

namespace mirvel {

SettingsValueLabel::SettingsValueLabel(const QFont& font, QWidget* parent) : QLabel(parent) {
    setFont(font);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SettingsValueLabel::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    setToolTip(value);
    elide();
}

QSize SettingsValueLabel::minimumSizeHint() const {
    // Without the zero width, the text currently shown would set a minimum and keep the label from
    // shrinking.
    return {0, QLabel::minimumSizeHint().height()};
}

void SettingsValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void SettingsValueLabel::elide() {
    setText(fontMetrics().elidedText(value_, Qt::ElideMiddle, contentsRect().width()));
}

}  // namespace mirvel
