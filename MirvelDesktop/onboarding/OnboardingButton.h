#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace mirvel {

// The onboarding's own buttons, without the desktop style's chrome: a 132 by 32 rounded fill
// with a hairline border, and a label of an optional symbol and a text, all in the colours of
// its look.
class OnboardingButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int width = 132;
    static constexpr int height = 32;

    struct Look {
        QColor fill;
        QColor border;
        QColor label;
        QFont font;
        // A symbol of resources/icons before the text; none when empty.
        QString symbol;
        bool operator==(const Look&) const = default;
    };

    OnboardingButton(const QString& text, Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(Look look);

    QSize sizeHint() const override { return {width, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Look look_;
    // The focus ring shows only for focus that came from the keyboard, not for the focus a
    // window hands its first button when it opens.
    bool showsFocusRing_ = false;
};

}  // namespace mirvel
