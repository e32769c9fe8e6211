// How long the views that draw a model's text take to show odd texts: one 100 KB word (a model
// repeating one token), a 100 KB run of spaces, and 100 KB of right-to-left words and emoji,
// beside an ordinary headline. Each iteration builds the view with the text at the width it has
// on screen, lays it out and draws it once, as showing it does. The texts go where a model's
// words land: a card's headline (Library detail, list row and delete confirmation, the panel's
// suggested card, the learning peek) and an answer's paragraphs.

#include "kit/AssistPanelParagraphText.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryCardListModel.h"
#include "library/LibraryDetailView.h"
#include "library/LibraryRowDelegate.h"
#include "library/LibraryWorkspaceController.h"
#include "library/LibraryWorkspaceView.h"
#include "panel/views/CandidateCardBlock.h"
#include "peek/LearningPeekCardView.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/NoopSyncCoordinator.h"

#include <QApplication>
#include <QListView>
#include <QMessageBox>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mirvel {
namespace {

constexpr std::size_t oddTextBytes = 100 * 1024;

std::string repeatedTo(const std::string& piece, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) text += piece;
    return text;
}

enum class Shape { ordinary, longWord, spaces, mixedScripts };

std::string textOfShape(Shape shape) {
    switch (shape) {
    case Shape::ordinary: return "Let's circle back on the quarterly numbers";
    case Shape::longWord: return repeatedTo("token", oddTextBytes);
    case Shape::spaces: return "Before" + std::string(oddTextBytes, ' ') + "after";
    case Shape::mixedScripts:
        return repeatedTo("hello \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \U0001F44B\U0001F3FD ", oddTextBytes);
    }
    return {};
}

const char* shapeLabel(Shape shape) {
    switch (shape) {
    case Shape::ordinary: return "ordinary headline";
    case Shape::longWord: return "100 KB word";
    case Shape::spaces: return "100 KB of spaces";
    case Shape::mixedScripts: return "100 KB right-to-left and emoji";
    }
    return "";
}

ScenarioCard cardWithHeadline(const std::string& headline) {
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = headline;
    card.explanation = "A common English expression people use at work to say something politely and briefly.";
    card.usageNote = "In meetings, chat threads and follow-up emails.";
    card.toneRegisterNote = "Neutral to informal.";
    card.examples = {Text("Let's circle back after the release.")};
    card.sourceType = SourceType::reading;
    card.sourceText = "we should talk about the quarterly numbers again";
    card.createdAt = Instant::fromUnixSeconds(1'772'500'000.0);
    return card;
}

// The Library's model over a store holding the one card.
struct LibraryOfOneCard {
    explicit LibraryOfOneCard(const ScenarioCard& card)
        : model(std::make_shared<InMemoryScenarioCardRepository>(std::vector{card}, std::map<Uuid, ReviewState>{}),
                std::make_shared<NoopSyncCoordinator>()) {
        QCoro::waitFor(model.reload());
    }
    LibraryBrowserModel model;
};

// Shows the widget at a size, lets the layout settle and draws it once.
void showAndDraw(QWidget& widget, int width, int height) {
    widget.resize(width, height);
    widget.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(widget.grab());
}

void runShapes(benchmark::State& state, const std::function<void(const std::string&)>& showOnce) {
    const auto shape = static_cast<Shape>(state.range(0));
    const std::string text = textOfShape(shape);
    for (auto _ : state) showOnce(text);
    state.SetLabel(shapeLabel(shape));
}

void BM_LibraryDetailHeadline(benchmark::State& state) {
    runShapes(state, [](const std::string& headline) {
        const ScenarioCard card = cardWithHeadline(headline);
        LibraryOfOneCard library(card);
        LibraryDetailView view(card, library.model);
        showAndDraw(view, 840, 760);
    });
}

void BM_LibraryRowHeadline(benchmark::State& state) {
    runShapes(state, [](const std::string& headline) {
        LibraryCardListModel rows;
        rows.setCards({cardWithHeadline(headline)});
        QListView list;
        list.setModel(&rows);
        list.setItemDelegate(new LibraryRowDelegate(&list));
        showAndDraw(list, 280, 120);
    });
}

void BM_LibraryDeleteConfirmation(benchmark::State& state) {
    runShapes(state, [](const std::string& headline) {
        const ScenarioCard card = cardWithHeadline(headline);
        LibraryOfOneCard library(card);
        LibraryWorkspaceView view(library.model, [] {}, false, [] {});
        view.resize(1120, 760);
        view.controller().requestDeletion(card);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.deletionConfirmation()->grab());
    });
}

void BM_PanelCandidateCardHeadline(benchmark::State& state) {
    runShapes(state, [](const std::string& headline) {
        CandidateCardContent content;
        content.headlinePhrase = headline;
        content.explanation = "A polite way to say you will talk about it later.";
        CandidateCardBlock block(content, true, false, [] {});
        showAndDraw(block, 420, 400);
    });
}

void BM_PeekCardHeadline(benchmark::State& state) {
    runShapes(state, [](const std::string& headline) {
        LearningPeekCardView card(LearningPeekCardPlan::make(cardWithHeadline(headline), true), [] {}, false);
        benchmark::DoNotOptimize(card.heightForWidth(340));  // the peek sizes itself to its card
        showAndDraw(card, 340, 400);
    });
}

void BM_AnswerParagraphs(benchmark::State& state) {
    runShapes(state, [](const std::string& text) {
        AssistPanelParagraphText view(QString::fromStdString(text), AssistPanelTextTier::body, PanelForeground::primary, 12);
        benchmark::DoNotOptimize(view.heightForWidth(420));
        showAndDraw(view, 420, 400);
    });
}

#define MIRVEL_TEXT_SHAPES DenseRange(0, 3)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LibraryDetailHeadline)->MIRVEL_TEXT_SHAPES;
BENCHMARK(BM_LibraryRowHeadline)->MIRVEL_TEXT_SHAPES;
BENCHMARK(BM_LibraryDeleteConfirmation)->MIRVEL_TEXT_SHAPES;
BENCHMARK(BM_PanelCandidateCardHeadline)->MIRVEL_TEXT_SHAPES;
BENCHMARK(BM_PeekCardHeadline)->MIRVEL_TEXT_SHAPES;
BENCHMARK(BM_AnswerParagraphs)->MIRVEL_TEXT_SHAPES;

}  // namespace
}  // namespace mirvel
