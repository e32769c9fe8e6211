// The capture of documents of other shapes than plain paragraphs on screen, on the live
// accessibility bus, clipboard, keys and workspace. The accessible-tree helper publishes what a
// word processor or a browser shows of a selection; the helper editor in front holds the whole
// selection as the application's own copy gives it. The text sent is that copy, and a rewrite
// replaces exactly what was sent, or nothing.

// GIO names a struct member "signals", which Qt defines as a keyword: it comes first.
#include <gio/gio.h>

#include "AccessibleHelperProcess.h"
#include "LiveAccessibilityBus.h"
#include "LiveCaptureForms.h"
#include "capture/AccessibilitySelectionReader.h"
#include "core/Unicode.h"
#include "x11/LiveDesktop.h"

#include <QCoro/QCoroTask>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>

namespace mirvel {
namespace {

using live::AccessibleHelperProcess;
using live::LiveAccessibilityBus;
using live::offTheAccessibilityBus;
using testing::HelperProcess;

const auto* const bus = ::testing::AddGlobalTestEnvironment(new LiveAccessibilityBus);

const QString editorWindow = QStringLiteral(MIRVEL_EDITOR_WINDOW);

std::string paragraphNode(const std::string& text, const char* selection, int caret) {
    return R"({"role": "paragraph", "states": ["showing", "editable"], "text": ")" + text + R"(", "selections": [)" +
           selection + R"(], "caret": )" + std::to_string(caret) + (caret >= 0 ? R"(, "id": "caret")" : "") + "}";
}

std::string wordProcessorHolding(const std::string& children) {
    return R"({"name": "Word Processor", "focus": "caret", "windows": [{"role": "frame", "states": ["active", "showing"],
      "children": [{"role": "document text", "states": ["showing", "editable", "focusable"], "children": [)" +
           children + "]}]}]}";
}

std::string cellHolding(const std::string& paragraphs) {
    return R"({"role": "table cell", "states": ["showing"], "children": [)" + paragraphs + "]}";
}

std::string pageHolding(int placeholders, const std::string& children) {
    std::string text;
    for (int index = 0; index < placeholders; ++index) text += "\\uFFFC";
    return R"({"name": "Web Browser", "focus": "page", "windows": [{"role": "frame", "states": ["active", "showing"],
      "children": [{"id": "page", "role": "document web", "states": ["showing", "focusable", "editable"],
       "text": ")" + text + R"(", "selections": [[0, )" + std::to_string(placeholders) + R"(]], "caret": -1,
       "children": [)" + children + "]}]}]}";
}

std::string nestedSections(int levels) {
    if (levels == 0) return paragraphNode("Deep text.", "[0, 10]", 10);
    return R"({"role": "section", "states": ["showing"], "text": "\uFFFC", "selections": [[0, 1]], "caret": -1,
               "children": [)" + nestedSections(levels - 1) + "]}";
}

// Why the replacement failed, or nothing when it pasted: waiting on a task that throws would
// never end.
QCoro::Task<std::optional<ContextCaptureError::Kind>> failureOf(QCoro::Task<void> replacement) {
    try {
        co_await std::move(replacement);
    } catch (const ContextCaptureError& error) {
        co_return error.kind();
    }
    co_return std::nullopt;
}

// One shape: the tree, the editor's whole text as the application copies the selection, and
// the way the capture took.
struct Shape {
    const char* name;
    std::string tree;
    QString copied;
    const char* path;
};

std::vector<Shape> shapes() {
    QString manyParagraphs;
    for (int index = 1; index <= 120; ++index) manyParagraphs += QStringLiteral("Paragraph %1.\n").arg(index);
    return {
        {"a word processor shows the paragraphs on screen only",
         wordProcessorHolding(paragraphNode("Paragraph 1.", "[0, 12]", -1) + "," +
                              paragraphNode("Paragraph 2.", "[0, 12]", -1) + "," +
                              paragraphNode("Paragraph 3.", "[0, 12]", 12)),
         manyParagraphs.trimmed(), "clipboard confirmation"},
        {"a table between two paragraphs",
         wordProcessorHolding(paragraphNode("Before the table.", "[0, 17]", -1) + R"(, {"role": "table",
             "states": ["showing"], "children": [)" + cellHolding(paragraphNode("Cell one.", "[0, 9]", -1)) + "," +
                              cellHolding(paragraphNode("Right cell.", "[0, 11]", -1)) + "]}," +
                              paragraphNode("After the table.", "[0, 16]", 16)),
         QStringLiteral("Before the table.\nCell one.\nRight cell.\nAfter the table."),
         "Accessibility with the copy's edges"},
        {"two paragraphs of a cell",
         wordProcessorHolding(R"({"role": "table", "states": ["showing"], "children": [)" +
                              cellHolding(paragraphNode("Cell line one.", "[0, 14]", -1) + "," +
                                          paragraphNode("Cell line two.", "[0, 14]", 14)) +
                              "]}"),
         QStringLiteral("Cell line one.\nCell line two."), "Accessibility with the copy's edges"},
        {"a rich text area whose paragraph after an emoji reports (0, 0)",
         pageHolding(3, paragraphNode("Alpha bravo.", "[0, 12]", -1) + "," +
                            R"({"role": "paragraph", "states": ["showing", "editable"], "text": "Great job 🎉",
                                "selections": [[0, 11]], "caret": -1, "counting": "selections counted twice"},)" +
                            paragraphNode("Golf hotel.", "[0, 11]", 11)),
         QStringLiteral("Alpha bravo.\n\nGreat job 🎉\n\nGolf hotel."), "clipboard fallback"},
        {"a page nested deeper than a reading goes", pageHolding(1, nestedSections(9)), QStringLiteral("Deep text."),
         "clipboard fallback"},
    };
}

class DocumentCaptureLive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LiveAccessibilityBus::available()) GTEST_SKIP() << LiveAccessibilityBus::unavailableReason();
    }

    // The editor in front holding the text, all of it selected, beside the tree; once the tree's
    // focus shows, so that what it publishes is read.
    RunningApplication editorInFront(const AccessibleHelperProcess& tree, const HelperProcess& editor) {
        const auto frontmost = forms_.workspace.frontmostApplication();
        EXPECT_TRUE(frontmost && frontmost->processIdentifier == static_cast<pid_t>(editor.processId()));
        const AccessibilitySelectionReader reader(forms_.accessibility);
        EXPECT_TRUE(live::waitUntil([&] {
            const auto focused = reader.focusedElements(*frontmost);
            return !focused.empty() && focused.front()->processIdentifier() == tree.processIdentifier();
        })) << "the tree's focus never showed";
        return *frontmost;
    }

    std::string capturePath() const {
        for (const auto& line : forms_.log.messages()) {
            if (line.starts_with("Captured selection through ")) {
                const auto from = line.find(" from ");
                return line.substr(27, from - 27);
            }
        }
        return {};
    }

    testing::ScratchFolder scratch_;
    live::LiveCaptureForms forms_;
};

TEST_F(DocumentCaptureLive, TheTextSentIsTheApplicationsOwnCopyAndARewriteReplacesExactlyThat) {
    for (const auto& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        forms_.log.clear();
        AccessibleHelperProcess tree(live::PublishedTree{shape.tree});
        ASSERT_TRUE(tree.isReady());
        const QString out = scratch_.path(QString::fromUtf8(shape.name).replace(' ', '-'));
        HelperProcess editor(editorWindow, {"--text", shape.copied, "--out", out}, offTheAccessibilityBus());
        ASSERT_TRUE(editor.waitForLine("ready"));
        const auto application = editorInFront(tree, editor);

        auto capture = forms_.service.captureSelection(application);
        const auto context = QCoro::waitFor(capture);
        EXPECT_EQ(context.selectedText, Text(unicode::trimmed(shape.copied.toStdString())));
        EXPECT_FALSE(context.unconfirmed);
        EXPECT_EQ(capturePath(), shape.path);

        EXPECT_EQ(QCoro::waitFor(failureOf(forms_.service.replaceSelection("REWRITE", application, context))),
                  std::nullopt);
        const QByteArray expected = QByteArray::fromStdString(context.selectionEdges.around("REWRITE"));
        EXPECT_TRUE(testing::runEventsUntil([&] { return testing::readWholeFile(out) == expected; }))
            << testing::readWholeFile(out).toStdString();
    }
}

// No copy comes (the application is busy when it is asked for one): the reading is answered,
// unconfirmed, and a rewrite is not pasted over a selection that may hold more than was sent.
TEST_F(DocumentCaptureLive, WithoutACopyAnUnconfirmedReadingIsAnsweredButNeverPastedOver) {
    const auto shape = shapes().front();
    AccessibleHelperProcess tree(live::PublishedTree{shape.tree});
    ASSERT_TRUE(tree.isReady());
    const QString out = scratch_.path(QStringLiteral("busy"));
    HelperProcess editor(editorWindow, {"--text", shape.copied, "--out", out}, offTheAccessibilityBus());
    ASSERT_TRUE(editor.waitForLine("ready"));
    const auto application = editorInFront(tree, editor);

    const auto pid = static_cast<pid_t>(editor.processId());
    ::kill(pid, SIGSTOP);
    auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
    auto capture = forms_.service.captureSelection(application);
    const auto context = QCoro::waitFor(capture);
    resume.dismiss();
    ::kill(pid, SIGCONT);
    EXPECT_EQ(context.selectedText, Text("Paragraph 1.\nParagraph 2.\nParagraph 3."));
    EXPECT_TRUE(context.unconfirmed);

    EXPECT_EQ(QCoro::waitFor(failureOf(forms_.service.replaceSelection("REWRITE", application, context))),
              ContextCaptureError::Kind::selectionNotConfirmed);
    testing::runEventsFor(std::chrono::milliseconds(500));
    EXPECT_NE(testing::readWholeFile(out), "REWRITE");
}

}  // namespace
}  // namespace mirvel
