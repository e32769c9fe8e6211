#pragma once

#include <QWidget>

namespace mirvel {

// The System Access step once the permission is there: a green check and "Allowed", in place of
// the button that asks for it. Not a button.
class OnboardingAllowedBadge final : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingAllowedBadge(QWidget* parent = nullptr);
};

}  // namespace mirvel
