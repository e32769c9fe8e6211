#pragma once

#include <QIcon>
#include <QWidget>

namespace mirvel {

// The application's logo in the onboarding header: 34 by 34 with continuous corners of radius 8.
// Decoration: the name beside it says what it shows.
class OnboardingAppLogo final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 34;

    explicit OnboardingAppLogo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon image_;
};

}  // namespace mirvel
