// One whole capture of a word processor's selection, live: the shortcut's settling pause, the
// accessibility reading and, where the reading cannot show that it is the whole selection, the
// copy that confirms it, on a private display, accessibility bus and clipboard. The accessible-tree
// helper publishes the document; the helper editor in front answers the copy. A phrase inside one
// paragraph is read alone; a selection across paragraphs is confirmed by a copy, which should add
// the copy's own time and nothing more (no pause of the stabilisation). The copy alone is timed
// beside them. Each case runs ten times; the median is the figure to compare.
//
// Run by scripts/bench.sh under xvfb-run and dbus-run-session.

// GIO names a struct member "signals", which Qt defines as a keyword: it comes first.
#include <gio/gio.h>

#include "AccessibleHelperProcess.h"
#include "LiveCaptureForms.h"
#include "PrivateAccessibilityBus.h"
#include "PublishedTrees.h"
#include "capture/AccessibilitySelectionReader.h"
#include "x11/LiveDesktop.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace mirvel {
namespace {

using live::AccessibleHelperProcess;
using testing::HelperProcess;

// A phrase inside the second paragraph, the caret at its end: nothing beyond it can be selected.
constexpr const char* phraseInsideAParagraph = R"({"name": "Word Processor", "windows": [{
  "id": "window", "role": "frame", "name": "Report - Writer", "states": ["active", "showing", "visible"],
  "children": [{"id": "document", "role": "document text", "states": ["showing", "editable", "focusable"], "children": [
    {"id": "p1", "role": "paragraph", "states": ["showing", "editable"], "text": "An opening line.", "caret": -1},
    {"id": "p2", "role": "paragraph", "states": ["showing", "editable", "focusable", "focused"],
     "text": "A middle line.", "selections": [[2, 8]], "caret": 8},
    {"id": "p3", "role": "paragraph", "states": ["showing", "editable"], "text": "A closing line.", "caret": -1}
  ]}]}]})";

// The document and the editor in front holding its selection, with the capture on the live
// forms; the rich texts of a copy are not imported, as the editor's plain text decides.
class LiveDocument {
public:
    LiveDocument(const char* tree, const char* selection)
        : tree_(live::PublishedTree{tree}),
          editor_(QStringLiteral(MIRVEL_EDITOR_WINDOW), {QStringLiteral("--text"), QString::fromUtf8(selection)},
                  live::offTheAccessibilityBus()) {}

    // The editor in front, and the document's focus known: what is timed is the capture alone.
    bool isReady() {
        if (!tree_.isReady() || !editor_.waitForLine("ready")) return false;
        const auto frontmost = forms_.workspace.frontmostApplication();
        if (!frontmost || frontmost->processIdentifier != static_cast<pid_t>(editor_.processId())) return false;
        application_ = *frontmost;
        const AccessibilitySelectionReader reader(forms_.accessibility);
        return live::waitUntil([&] {
            const auto focused = reader.focusedElements(*application_);
            return !focused.empty() && focused.front()->processIdentifier() == tree_.processIdentifier();
        });
    }

    SelectionContext capture() { return QCoro::waitFor(forms_.service.captureSelection(application_)); }
    std::optional<SelectionContext> copy() {
        return QCoro::waitFor(forms_.backend->captureClipboardSelection(*application_)).context;
    }

private:
    AccessibleHelperProcess tree_;
    HelperProcess editor_;
    std::optional<RunningApplication> application_;
    live::LiveCaptureForms forms_;
};

enum class Timed { capture, copyAlone };

void timeCase(benchmark::State& state, const char* tree, const char* selection, const char* expected, Timed timed) {
    LiveDocument document(tree, selection);
    if (!document.isReady()) {
        state.SkipWithError("the document or the editor never came up");
        return;
    }
    for (auto _ : state) {
        const auto captured = timed == Timed::capture ? std::optional(document.capture()) : document.copy();
        if (!captured || captured->selectedText.str() != expected || captured->unconfirmed) {
            state.SkipWithError("a capture read something else");
            return;
        }
    }
}

void registerCase(const char* name, const char* tree, const char* selection, const char* expected, Timed timed) {
    benchmark::RegisterBenchmark(name, [=](benchmark::State& state) { timeCase(state, tree, selection, expected, timed); })
        ->Iterations(1)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace
}  // namespace mirvel

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const mirvel::live::PrivateAccessibilityBus bus;
    if (bus.unavailableReason()) {
        std::cerr << bus.unavailableReason() << "\n";
        return 1;
    }
    using mirvel::Timed;
    mirvel::registerCase("DocumentCapture/APhraseInsideAParagraphReadAlone", mirvel::phraseInsideAParagraph, "middle",
                         "middle", Timed::capture);
    mirvel::registerCase("DocumentCapture/AcrossParagraphsConfirmedByACopy", mirvel::live::wordProcessorDocument,
                         mirvel::live::wordProcessorSelection, mirvel::live::wordProcessorSelection, Timed::capture);
    mirvel::registerCase("DocumentCapture/TheCopyAlone", mirvel::live::wordProcessorDocument,
                         mirvel::live::wordProcessorSelection, mirvel::live::wordProcessorSelection, Timed::copyAlone);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
