/*
 * Builds a small fixed-width dialog with an icon, two centred texts and one button, all stacked in
 * a single column. The texts live only in their labels, and the accessors read them back from
 * there.
 */
#include "settingswindow/CoffeeThanksAlert.h"

#include "settingswindow/MirvelSettingsAppIcon.h"
#include "settingswindow/SettingsFonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvel {

CoffeeThanksAlert::CoffeeThanksAlert(QWidget* parent)
    : QDialog(parent),
      title_(new QLabel(QStringLiteral("It\u2019s the thought that counts"), this)),
      message_(new QLabel(QStringLiteral("Thanks anyway \u2764\uFE0F"), this)),
      done_(new QPushButton(QStringLiteral("Done"), this)) {
    // The window title repeats the heading, so the two cannot differ.
    setWindowTitle(title_->text());
    setFixedWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(8);
    layout->addWidget(new MirvelSettingsAppIcon(this), 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    for (QLabel* label : {title_, message_}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        // Keeps QLabel from guessing whether the text is rich text.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    title_->setFont(settingsFont(SettingsTextStyle::sectionTitle));
    message_->setFont(settingsFont(SettingsTextStyle::body));
    layout->addSpacing(8);
    done_->setFont(settingsFont(SettingsTextStyle::body));
    // Return presses the default button.
    done_->setDefault(true);
    layout->addWidget(done_);
    // Closing by the button gives the same Rejected result as Escape, so a caller cannot tell them
    // apart.
    connect(done_, &QPushButton::clicked, this, &QDialog::reject);
}

QString CoffeeThanksAlert::title() const {
    return title_->text();
}

QString CoffeeThanksAlert::message() const {
    return message_->text();
}

}  // namespace mirvel
