#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace mirvel {

// The answer to the footer's coffee link, an alert in the desktop's manner: a title, a line of
// thanks and a single "Done" that closes it. Nothing is bought and nothing is opened.
class CoffeeThanksAlert final : public QDialog {
    Q_OBJECT

public:
    explicit CoffeeThanksAlert(QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    QPushButton* doneButton() const { return done_; }

private:
    QLabel* title_;
    QLabel* message_;
    QPushButton* done_;
};

}  // namespace mirvel
