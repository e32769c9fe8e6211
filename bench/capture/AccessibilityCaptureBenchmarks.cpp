// One accessibility capture, live: the backend's reading of the selection (with the page hint
// and the browser decision) from real applications on a private display and accessibility bus.
// The Qt helper's editors are read as their toolkit publishes them; the accessible-tree helper
// stands in for a browser page and a word processor's document, whose selections across
// paragraphs are put together from one element per paragraph. Each capture is timed on its
// own, twenty times; the median is the figure to compare (goal: under 150 ms).
//
// Run by scripts/bench.sh under xvfb-run and dbus-run-session.
#include "AccessibleHelperProcess.h"
#include "PrivateAccessibilityBus.h"
#include "PublishedTrees.h"
#include "capture/LiveContextCaptureBackend.h"
#include "helpers/AccessibleTextHelperContent.h"
#include "platform/linux/atspi/AtspiAccessibility.h"
#include "platform/simulated/SimulatedDesktop.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {
namespace {

using live::AccessibleHelperProcess;

// One application on the bus with the capture's backend on the live accessibility form; the
// pasteboard, keys and workspace, which an accessibility capture does not touch, are simulated.
class LiveCapture {
public:
    LiveCapture(std::unique_ptr<AccessibleHelperProcess> helper, std::string expectedSelection,
                std::optional<std::string> applicationName, std::optional<std::string> bundleIdentifier)
        : helper_(std::move(helper)),
          expectedSelection_(std::move(expectedSelection)),
          application_{.processIdentifier = helper_->processIdentifier(),
                       .localizedName = std::move(applicationName),
                       .bundleIdentifier = std::move(bundleIdentifier)},
          backend_(std::make_shared<LiveContextCaptureBackend>(
              CapturePlatform{accessibility_, trust_, desktop_.pasteboard, desktop_.keyboard, desktop_.workspace,
                              desktop_.eventMonitors, desktop_.richText, desktop_.scheduler, desktop_.log})) {}

    // Until the helper's selection and focus have reached the bus there is nothing to time.
    bool isReady() {
        return helper_->isReady() && live::waitUntil([&] { return capture(); });
    }
    bool capture() const {
        const auto captured = backend_->captureAccessibilitySelection(application_);
        return captured && captured->selectedText.str() == expectedSelection_;
    }

private:
    std::unique_ptr<AccessibleHelperProcess> helper_;
    std::string expectedSelection_;
    RunningApplication application_;
    AtspiAccessibility accessibility_;
    SimulatedDesktop desktop_;
    SimulatedAccessibilityTrust trust_;
    std::shared_ptr<LiveContextCaptureBackend> backend_;
};

using CaptureFactory = std::unique_ptr<LiveCapture> (*)();

// The applications stay up across the twenty runs of a case; they go before the bus does.
std::vector<std::unique_ptr<LiveCapture>> running;

// A case's application, started at its first run.
struct Slot {
    bool started = false;
    LiveCapture* capture = nullptr;
};

void captureOnce(benchmark::State& state, CaptureFactory make, Slot& slot) {
    if (!slot.started) {
        slot.started = true;
        auto made = make();
        if (made->isReady()) slot.capture = made.get();
        running.push_back(std::move(made));
    }
    if (!slot.capture) {
        state.SkipWithError("the helper's selection never reached the accessibility bus");
        return;
    }
    for (auto _ : state) {
        if (!slot.capture->capture()) {
            state.SkipWithError("a capture read something else");
            return;
        }
    }
}

std::unique_ptr<LiveCapture> qtHelper(const char* focus, const char* selection) {
    return std::make_unique<LiveCapture>(std::make_unique<AccessibleHelperProcess>(QString::fromUtf8(focus)), selection,
                                         test_helper::applicationName, std::nullopt);
}

std::unique_ptr<LiveCapture> treeHelper(std::string tree, const char* selection, const char* name,
                                        std::optional<std::string> bundleIdentifier) {
    return std::make_unique<LiveCapture>(std::make_unique<AccessibleHelperProcess>(live::PublishedTree{std::move(tree)}),
                                         selection, name, std::move(bundleIdentifier));
}

void registerCase(const char* name, CaptureFactory make) {
    benchmark::RegisterBenchmark(name, [make, slot = Slot()](benchmark::State& state) mutable {
        captureOnce(state, make, slot);
    })
        ->Iterations(1)
        ->Repetitions(20)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void registerCases() {
    registerCase("AccessibilityCapture/QtPlainTextEditor",
                 [] { return qtHelper("editor", test_helper::editorSelection); });
    registerCase("AccessibilityCapture/QtRichTextEditor", [] { return qtHelper("rich", test_helper::richSelection); });
    registerCase("AccessibilityCapture/QtLineEdit", [] { return qtHelper("field", test_helper::fieldSelection); });
    registerCase("AccessibilityCapture/BrowserPageAcrossParagraphs",
                 [] { return treeHelper(live::webPage(), live::webPageSelection, "Chromium", "chromium"); });
    registerCase("AccessibilityCapture/WordProcessorAcrossParagraphs", [] {
        return treeHelper(live::wordProcessorDocument, live::wordProcessorSelection, "Writer", std::nullopt);
    });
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
    mirvel::registerCases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mirvel::running.clear();
    return 0;
}
