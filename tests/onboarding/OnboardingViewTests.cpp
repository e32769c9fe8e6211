/*
 * Draws the whole onboarding window offscreen and checks its layout, its backdrop and its reaction
 * to the permission. The fixture builds the view on a model without access; the test measures that
 * state first, then grants trust, clicks refresh and checks that the controls swap and Start
 * works. The order matters, because the first picture is kept for comparison with the second.
 */
#include "onboarding/OnboardingAccessCard.h"
#include "onboarding/OnboardingAllowedBadge.h"
#include "onboarding/OnboardingBackdrop.h"
#include "onboarding/OnboardingButton.h"
#include "onboarding/OnboardingFixture.h"
#include "onboarding/OnboardingModeCard.h"
#include "onboarding/OnboardingPosterHero.h"
#include "onboarding/OnboardingStatusLine.h"
#include "onboarding/OnboardingView.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::OnboardingFixture;

class OnboardingView : public ::testing::Test, protected OnboardingFixture {
protected:
    // A child's own geometry is relative to its parent, so positions are mapped to the view before
    // they are compared.
    QRect placed(const QWidget& widget) const { return QRect(widget.mapTo(view.get(), QPoint(0, 0)), widget.size()); }

    // The inherited fixture is built before this member and destroyed after it, so the model's
    // callbacks stay valid as long as the view.
    std::unique_ptr<mirvel::OnboardingView> view =
        std::make_unique<mirvel::OnboardingView>(makeModel(CaptureReadiness::needsAccessibilityPermission));
};

// Drawn offscreen in both states of the permission: the composition fills the window exactly,
// the backdrop covers every pixel with its blur made once, and Start follows the permission.
TEST_F(OnboardingView, RendersTheWholeCompositionAndFollowsThePermission) {
    view->show();
    const QImage picture = view->grab().toImage();
    // The grabbed picture is measured in device pixels, hence the scaling of the logical size.
    ASSERT_EQ(picture.size(), QSize(1000, 674) * view->devicePixelRatioF());
    for (int y = 0; y < picture.height(); y += 7) {
        for (int x = 0; x < picture.width(); x += 7) ASSERT_EQ(qAlpha(picture.pixel(x, y)), 255) << x << "," << y;
    }

    auto& backdrop = *view->findChild<OnboardingBackdrop*>();
    // The cache key changes with the image's content, so the same key after another paint shows
    // that the blur was kept.
    const qint64 blurred = backdrop.blurredPoster().cacheKey();
    view->grab();
    EXPECT_EQ(backdrop.blurredPoster().cacheKey(), blurred);
    EXPECT_EQ(backdrop.size(), view->size());

    EXPECT_EQ(placed(*view->findChild<OnboardingPosterHero*>()), QRect(32, 92, 588, 420));
    const auto cards = view->findChildren<OnboardingModeCard*>();
    ASSERT_EQ(cards.size(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(cards[index]->mode(), allOnboardingModes[static_cast<std::size_t>(index)]);
        EXPECT_GE(cards[index]->height(), 100);
        // The cards start at 644, and 324 of width takes them to 968, which leaves the same 32 on
        // the right as on the left.
        EXPECT_EQ(placed(*cards[index]).left(), 32 + 588 + 24);
        EXPECT_EQ(cards[index]->width(), 324);
        if (index > 0) {
            // QRect's bottom() is the last row inside, one less than top plus height; the 1 makes
            // up for that, and 10 is the gap.
            EXPECT_EQ(placed(*cards[index]).top(), placed(*cards[index - 1]).bottom() + 1 + 10);
        }
    }
    // The last card ends level with the hero, at 512.
    EXPECT_EQ(placed(*cards[2]).bottom() + 1, 92 + 420);
    EXPECT_EQ(placed(view->accessCard()), QRect(32, 532, 936, 70));
    // Start spans 820 to 952, so it ends 16 short of the access card's right side at 968.
    EXPECT_EQ(placed(view->startButton()), QRect(1000 - 32 - 16 - 132, 622, 132, 32));

    for (const QLabel* label : view->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse) << label->text().toStdString();
    }
    const auto& status = view->accessCard().statusLine();
    // The shown text equals the full one, so the line is not shortened at this width.
    EXPECT_EQ(status.text(), status.fullText());
    EXPECT_TRUE(view->accessCard().openSettingsButton().isVisible());
    EXPECT_FALSE(view->accessCard().allowedBadge().isVisible());
    EXPECT_FALSE(view->startButton().isEnabled());
    // Return must not get past the disabled Start; the same key finishes onboarding once access is
    // there.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(finishes.empty());

    trust().trusted = true;
    view->accessCard().refreshButton().click();
    EXPECT_FALSE(view->accessCard().openSettingsButton().isVisible());
    EXPECT_TRUE(view->accessCard().allowedBadge().isVisible());
    EXPECT_TRUE(view->startButton().isEnabled());
    EXPECT_EQ(view->startButton().look().fill.alphaF(), 1.0f);
    EXPECT_NE(view->grab().toImage(), picture);
    QTest::keyClick(view.get(), Qt::Key_Return);
    // The box was left unticked, so the single finish is later.
    EXPECT_EQ(finishes, std::vector{OnboardingCompletion::later});
}

}  // namespace
}  // namespace mirvel
