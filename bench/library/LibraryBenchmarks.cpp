// The Library's search as the user types, and its reload after a change, measured through the
// model and the window's views: one keystroke is the search text set, then the event loop's
// turn that draws the plan (list rows, selection, detail column). A plain baseline in the same
// run looks the typed text up in haystacks built once, which the Library deliberately does not
// keep: every keystroke rebuilds each card's searched text, its saved date included.

#include "environment/CardChangeNotifier.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryRootView.h"
#include "library/LibrarySearch.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/NoopSyncCoordinator.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirvel {
namespace {

// The store's limit.
constexpr int cardCount = 200;

ScenarioCard benchmarkCard(int index) {
    static const std::array<const char*, 8> phrases{"circle back", "on the same page", "a tall order", "touch base",
                                                    "hit the ground running", "the ball is in your court",
                                                    "bite the bullet", "break the ice"};
    const std::string phrase = phrases[static_cast<std::size_t>(index) % phrases.size()];
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = phrase + " (" + std::to_string(index) + ")";
    card.explanation = "A common English expression people use at work to say something politely and briefly.";
    card.usageNote = "In meetings, chat threads and follow-up emails, when you want to sound natural.";
    card.toneRegisterNote = "Neutral to informal; fine with colleagues, a little casual for formal letters.";
    card.examples = {Text("Let's " + phrase + " after the release."), Text("We should " + phrase + " next week.")};
    card.sourceType = index % 2 == 0 ? SourceType::writing : SourceType::reading;
    card.sourceText = "we should talk about the quarterly numbers again when finance has them";
    if (index % 2 == 0) card.rewrittenText = Text("Let's revisit the quarterly numbers once finance has them.");
    card.sourceAppHint = Text(index % 3 == 0 ? "Mail" : "Slack");
    card.sourcePageHint = Text(index % 3 == 0 ? "gmail_web" : "slack_web");
    card.createdAt = Instant::fromUnixSeconds(1'772'500'000.0 - index * 3'600.0);
    if (index % 4 == 0) card.userNote = Text("Sounds friendlier than saying later.");
    return card;
}

std::vector<ScenarioCard> benchmarkCards() {
    std::vector<ScenarioCard> cards;
    for (int index = 0; index < cardCount; ++index) cards.push_back(benchmarkCard(index));
    return cards;
}

// Typing "circle back" one letter at a time and deleting it again, as the search field sends it.
std::vector<std::string> keystrokes() {
    const std::string word = "circle back";
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= word.size(); ++length) texts.push_back(word.substr(0, length));
    for (std::size_t length = word.size(); length-- > 0;) texts.push_back(word.substr(0, length));
    return texts;
}

// The Library window on screen (offscreen), loaded with the store's 200 cards.
struct ShownLibrary {
    ShownLibrary()
        : repository(std::make_shared<InMemoryScenarioCardRepository>(benchmarkCards(), std::map<Uuid, ReviewState>{})),
          window(repository, std::make_shared<NoopSyncCoordinator>(), [] {}) {
        window.show();
        settle();
    }

    static void settle() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }

    std::shared_ptr<InMemoryScenarioCardRepository> repository;
    LibraryRootView window;
};

void BM_KeystrokeWithListUpdated(benchmark::State& state) {
    ShownLibrary library;
    const std::vector<std::string> texts = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        library.window.model().setSearchText(texts[next++ % texts.size()]);
        QCoreApplication::processEvents();
    }
    state.SetLabel("200 cards, model and widgets");
}
BENCHMARK(BM_KeystrokeWithListUpdated)->Unit(benchmark::kMillisecond);

void BM_KeystrokeFilterOnly(benchmark::State& state) {
    auto repository = std::make_shared<InMemoryScenarioCardRepository>(benchmarkCards(), std::map<Uuid, ReviewState>{});
    LibraryBrowserModel model(repository, std::make_shared<NoopSyncCoordinator>());
    QCoro::waitFor(model.reload());
    const std::vector<std::string> texts = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        model.setSearchText(texts[next++ % texts.size()]);
        benchmark::DoNotOptimize(model.filteredCards());
    }
    state.SetLabel("200 cards, model only, filtered twice");
}
BENCHMARK(BM_KeystrokeFilterOnly)->Unit(benchmark::kMillisecond);

void BM_BaselinePlainContainsOverKeptHaystacks(benchmark::State& state) {
    const std::vector<ScenarioCard> cards = benchmarkCards();
    const QLocale locale;
    std::vector<QString> haystacks;
    for (const ScenarioCard& card : cards) haystacks.push_back(locale.toLower(QString::fromStdString(searchHaystack(card))));
    const std::vector<std::string> texts = keystrokes();
    std::size_t next = 0;
    for (auto _ : state) {
        const QString needle = locale.toLower(QString::fromStdString(texts[next++ % texts.size()]));
        int matches = 0;
        for (const QString& haystack : haystacks) matches += haystack.contains(needle) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.SetLabel("200 haystacks built once, lookup only");
}
BENCHMARK(BM_BaselinePlainContainsOverKeptHaystacks)->Unit(benchmark::kMillisecond);

void BM_ReloadAfterChange(benchmark::State& state) {
    ShownLibrary library;
    const std::vector<ScenarioCard> cards = library.repository->fetchCards();
    std::size_t next = 0;
    for (auto _ : state) {
        const ScenarioCard& changed = cards[next % cards.size()];
        library.repository->updateUserNote(Text("note " + std::to_string(next++)), changed.id);
        CardChangeNotifier::shared().post(changed.id);
        QCoreApplication::processEvents();  // the announcement: reload, then the drawing
        QCoreApplication::processEvents();
    }
    state.SetLabel("200 cards, announcement to list and detail redrawn");
}
BENCHMARK(BM_ReloadAfterChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvel
