// The learning peek as it comes up over the desktop: a saved card collapsed and expanded, the
// empty store's message and the failure to read the cards, each at the size the peek takes on
// a 1440 x 900 screen.
#include "ScreenshotScene.h"

#include "core/Error.h"
#include "kit/PanelColors.h"
#include "peek/LearningPeekModel.h"
#include "peek/LearningPeekRootView.h"
#include "store/InMemoryScenarioCardRepository.h"

#include <QPainter>

#include <cmath>

namespace mirvel::screenshots {
namespace {

// The strip of desktop left on each side of the peek, in logical pixels.
constexpr int desktopMargin = 24;

ScenarioCard sampleCard() {
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = "circle back on this";
    card.explanation = "To return to a topic later, once there is more to say or more time to talk about it.";
    card.usageNote = "In work messages, when you want to postpone a point without dropping it. It signals that you "
                     "will be the one who brings the topic up again.";
    card.toneRegisterNote = "Friendly and professional; a little informal for legal or academic writing.";
    card.examples = {"Let's circle back on the budget once finance has shared the numbers.",
                     "I'll circle back on this after the release.",
                     "Can we circle back on hiring next week, when Dana is back?"};
    card.sourceType = SourceType::writing;
    card.sourceText = "can we talk about the budget later when we know more";
    card.sourceAppHint = Text("Slack");
    // A fixed time, so that a date drawn from it does not change from run to run.
    card.createdAt = Instant::fromUnixSeconds(1'772'500'000.0);
    return card;
}

// A repository whose read fails, as a locked or damaged store does.
class FailingRepository final : public ScenarioCardRepository {
public:
    // PeekOnDesktop has no try around reload(), so the scene counts on the model to catch this
    // error and keep it for the view to show.
    std::vector<ScenarioCard> fetchCards() override { throw PlatformError("The card store could not be opened: disk I/O error."); }
    // The remaining methods answer like an empty store and drop what they are given, so that
    // reading the cards is the one thing that fails.
    std::vector<ReviewItem> fetchDueReviewItems(Instant) override { return {}; }
    std::optional<ReviewState> reviewState(const Uuid&) override { return std::nullopt; }
    std::optional<ScenarioCard> card(const Uuid&) override { return std::nullopt; }
    void save(const ScenarioCard&) override {}
    void updateUserNote(const std::optional<Text>&, const Uuid&) override {}
    void deleteCard(const Uuid&) override {}
    void saveReviewState(const Uuid&, const ReviewState&) override {}
};

// The peek over a plain stretch of desktop, at the size it takes on the screen.
class PeekOnDesktop final : public QWidget {
public:
    PeekOnDesktop(std::shared_ptr<ScenarioCardRepository> repository, bool expanded)
        : model_(std::move(repository)), root_(new LearningPeekRootView(model_, {}, this)) {
        // The order matters: the card is loaded, then expanded if asked, and only then measured,
        // so that the size fits what will be drawn.
        model_.reload();
        if (expanded) model_.toggleExpansion();
        const ScreenSize size = root_->fittingContentSize({0, 0, 1440, 875});
        // The width is cut to whole pixels and the height is rounded. A size of 360 x 212.6 gives
        // a root of 360 x 213, and with 24 on each side a widget of 408 x 261.
        root_->setGeometry(desktopMargin, desktopMargin, int(size.width), int(std::lround(size.height)));
        resize(root_->width() + 2 * desktopMargin, root_->height() + 2 * desktopMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Fills the whole widget; Qt paints the child view on top afterwards. The shade follows
        // the palette, so the light and dark pictures each get a fitting desktop.
        painter.fillRect(rect(), panelColors::isDark(palette()) ? QColor(0x3a, 0x3f, 0x4b) : QColor(0xc9, 0xd3, 0xe0));
    }

private:
    // Declared before root_, because members are initialised in this order and the view is built
    // on the model.
    LearningPeekModel model_;
    // Owned by this widget as its Qt parent, so it is not deleted here.
    LearningPeekRootView* root_;
};

// No review states are given. An empty vector makes the store behind the empty message.
std::shared_ptr<ScenarioCardRepository> storeWith(std::vector<ScenarioCard> cards) {
    return std::make_shared<InMemoryScenarioCardRepository>(cards, std::map<Uuid, ReviewState>{});
}

const SceneRegistration collapsed{"peek-card", [] { return std::make_unique<PeekOnDesktop>(storeWith({sampleCard()}), false); }};

// The same card as in the collapsed scene; only the flag differs, so the two pictures show what
// expanding adds.
const SceneRegistration expanded{"peek-card-expanded",
                                 [] { return std::make_unique<PeekOnDesktop>(storeWith({sampleCard()}), true); }};

const SceneRegistration empty{"peek-empty", [] { return std::make_unique<PeekOnDesktop>(storeWith({}), false); }};

const SceneRegistration failed{"peek-failed",
                               [] { return std::make_unique<PeekOnDesktop>(std::make_shared<FailingRepository>(), false); }};

}  // namespace
}  // namespace mirvel::screenshots
