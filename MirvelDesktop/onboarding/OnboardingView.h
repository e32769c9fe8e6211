#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "onboarding/OnboardingViewModel.h"
#endif

#include <QWidget>

#include <memory>

class QCheckBox;

namespace mirvel {

class OnboardingAccessCard;
class OnboardingBackdrop;
class OnboardingButton;

// The whole content of the onboarding window, 1000 by 674: the product name, the poster beside
// the three modes, the System Access step and the bottom bar with "Don't show this again" and
// Start, on the warm backdrop. It keeps the permission's state current while it is shown (when
// it first shows, whenever Mirvel becomes active, on Refresh) and lets the user start only
// with the permission given. Every text in it can be selected and copied.
class OnboardingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 1000;
    static constexpr int height = 674;

    explicit OnboardingView(std::unique_ptr<OnboardingViewModel> model, QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingViewModel& model() const { return *model_; }

    OnboardingAccessCard& accessCard() const { return *accessCard_; }
    QCheckBox& suppressionBox() const { return *suppressionBox_; }
    OnboardingButton& startButton() const { return *startButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Return and Enter press Start while it is enabled: it is the window's default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildMiddle();
    QWidget* buildBottom();
    void apply();

    std::unique_ptr<OnboardingViewModel> model_;
    OnboardingBackdrop* backdrop_ = nullptr;
    OnboardingAccessCard* accessCard_ = nullptr;
    QCheckBox* suppressionBox_ = nullptr;
    OnboardingButton* startButton_ = nullptr;
    bool hasAppeared_ = false;
};

}  // namespace mirvel
