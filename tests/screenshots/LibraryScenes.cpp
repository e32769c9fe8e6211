// The Library window in the states people see most: a list with a selected card, an empty
// store, a search that finds nothing, and a note being written.
#include "ScreenshotScene.h"

#include "kit/PanelIconButton.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryDetailView.h"
#include "library/LibraryRootView.h"
#include "library/LibraryWorkspaceView.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/NoopSyncCoordinator.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace mirvel::screenshots {
namespace {

// Saved on consecutive days, newest first.
ScenarioCard savedCard(int daysAgo, SourceType sourceType, std::string headline, std::string explanation,
                       std::string usage, std::string tone, std::vector<Text> examples, std::string sourceText,
                       std::optional<std::string> appHint, std::optional<std::string> pageHint) {
    ScenarioCard card;
    // The id is new on each call, so two runs share no ids. Nothing in a scene may depend on a
    // particular one.
    card.id = Uuid::random();
    card.headlinePhrase = std::move(headline);
    card.explanation = std::move(explanation);
    card.usageNote = std::move(usage);
    card.toneRegisterNote = std::move(tone);
    card.examples = std::move(examples);
    card.sourceType = sourceType;
    card.sourceText = std::move(sourceText);
    // A missing hint leaves the field as a new card has it, so "no hint" stays distinct from a
    // hint with empty text.
    if (appHint) card.sourceAppHint = Text(*appHint);
    if (pageHint) card.sourcePageHint = Text(*pageHint);
    // Counts back from a fixed instant instead of the current time, so the saved dates are the
    // same on every run. With daysAgo 13 the card gets 1,772,500,000 - 13 * 86,400 = 1,771,376,800
    // seconds.
    card.createdAt = Instant::fromUnixSeconds(1'772'500'000.0 - daysAgo * 86'400.0);
    return card;
}

// The ages passed are 0, 1, 2, 3, 5, 8 and 13 days, listed from newest to oldest. The cards also
// differ in what they lack, so that the list covers optional parts: "touch base" has no examples
// and no page hint, "a tall order" has only a page hint, and "bite the bullet" has neither hint.
std::vector<ScenarioCard> sampleCards() {
    // Kept in a variable because it needs two fields that savedCard does not take, the rewrite and
    // the user's note. It is the only sample with either of them.
    ScenarioCard circleBack = savedCard(
        0, SourceType::writing, "circle back on this",
        "To return to a topic later, once there is more to say or more time to talk about it.",
        "In work messages, when you want to postpone a point without dropping it.\n\nIt signals that you will be the one "
        "who brings the topic up again.",
        "Friendly and professional; common in offices, a little informal for legal or academic writing.",
        {"Let's circle back on the budget once finance has shared the numbers.",
         "I'll circle back on this after the release."},
        "can we talk about the budget later when we know more", "Slack", "slack_web");
    circleBack.rewrittenText = Text("Could we circle back on the budget once we know more?");
    circleBack.userNote = Text("Good for postponing without sounding dismissive. Pairs well with a date.");
    return {
        circleBack,
        savedCard(1, SourceType::reading, "on the same page",
                  "Sharing the same understanding of a situation or a plan.",
                  "Before a decision, to check that everyone agrees on the facts.",
                  "Neutral, everyday.", {"Before we start, let's make sure we're all on the same page."},
                  "I just want to make sure we're on the same page about the deadline.", "Thunderbird", "gmail_web"),
        savedCard(2, SourceType::reading, "a tall order", "A task or request that is very hard to fulfil.",
                  "When someone asks for something ambitious and you want to say so politely.",
                  "Understated; softer than saying it is impossible.", {"Shipping all of that by Friday is a tall order."},
                  "Delivering the migration in a week is a tall order.", std::nullopt, "notion"),
        savedCard(3, SourceType::writing, "touch base", "To make brief contact with someone to exchange news.",
                  "When you want a short check-in rather than a full meeting.", "Casual business English.", {},
                  "i want to talk quickly with you tomorrow", "Mail", std::nullopt),
        savedCard(5, SourceType::reading, "hit the ground running",
                  "To start something new and make progress at once, without a slow start.",
                  "About new jobs, projects or teams.", "Energetic, positive.",
                  {"She hit the ground running and shipped her first feature in week one."},
                  "We need someone who can hit the ground running.", "Firefox", "google_docs"),
        savedCard(8, SourceType::writing, "the ball is in your court",
                  "It is now the other person's turn to act or decide.",
                  "After you have done your part and wait for an answer.", "Slightly informal; can sound pushy in writing.",
                  {"I've sent the proposal, so the ball is in your court."}, "i sent it, now you decide", "Slack",
                  "slack_web"),
        savedCard(13, SourceType::reading, "bite the bullet",
                  "To make yourself do something unpleasant that cannot be avoided.",
                  "When a hard decision has been put off for too long.", "Informal.",
                  {"We finally bit the bullet and rewrote the importer."}, "Time to bite the bullet and upgrade.",
                  std::nullopt, std::nullopt),
    };
}

// A Library window on a store holding the cards, already loaded as it is when shown.
std::unique_ptr<LibraryRootView> libraryWindow(const std::vector<ScenarioCard>& cards) {
    // The empty map means that no card has a review state yet. The cards are handed over here,
    // before the first reload, so a scene picks its content only through the argument: an empty
    // vector gives the empty store.
    auto window = std::make_unique<LibraryRootView>(
        std::make_shared<InMemoryScenarioCardRepository>(cards, std::map<Uuid, ReviewState>{}),
        std::make_shared<NoopSyncCoordinator>(), [] {});
    // reload() is a coroutine, and waitFor runs an event loop until it has finished. Without the
    // wait the window could be returned, and its picture taken, before the cards are in the model.
    QCoro::waitFor(window->model().reload());
    // Handles the events the reload left in the queue, so that a scene which goes on to change the
    // window starts from a settled one.
    QCoreApplication::processEvents();
    return window;
}

// This object is set up before main creates the QApplication, and widgets cannot exist without
// one. The window must therefore be made inside the lambda, when the scene is built, and not in a
// variable beside it. The same holds for the other scenes.
const SceneRegistration list{"library-list", [] { return libraryWindow(sampleCards()); }};

const SceneRegistration empty{"library-empty", [] { return libraryWindow({}); }};

const SceneRegistration noResults{"library-no-results", [] {
                                      auto window = libraryWindow(sampleCards());
                                      // The search is set on a full, loaded list, so the empty
                                      // result comes from the search and not from an empty store
                                      // as in the scene above. No sample card contains this
                                      // phrase; a new sample must not contain it either.
                                      window->model().setSearchText("quarterly synergy");
                                      QCoreApplication::processEvents();
                                      return window;
                                  }};

const SceneRegistration noteEditing{"library-note-editing", [] {
                                        auto window = libraryWindow(sampleCards());
                                        LibraryDetailView* detail = window->workspace().detailView();
                                        // Asks for a PanelIconButton without a name, so which one
                                        // is clicked depends on how the detail view arranges its
                                        // children. Another button of this type in that view may
                                        // be found instead. The result is used at once, so there
                                        // has to be one.
                                        detail->findChild<PanelIconButton*>()->click();
                                        // Looked up by object name and only after the click, which
                                        // has to have brought the editor into being by now.
                                        // Renaming "noteEditor" in the view breaks this scene.
                                        detail->findChild<QPlainTextEdit*>("noteEditor")->setPlainText(
                                            "Good for postponing without sounding dismissive. Pairs well with a date:\n"
                                            "\"Let's circle back on Thursday.\"");
                                        // Laid out, then scrolled down to the editor and the provenance.
                                        window->setAttribute(Qt::WA_DontShowOnScreen);
                                        // The scroll range is known only once the view has been
                                        // laid out, which takes a shown window and a round of
                                        // events. Reading maximum() earlier could give 0 and leave
                                        // the view at the top. The attribute has to be set before
                                        // this call, so that no window appears on the desktop.
                                        window->show();
                                        QCoreApplication::processEvents();
                                        detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
                                        return window;
                                    }};

}  // namespace
}  // namespace mirvel::screenshots
