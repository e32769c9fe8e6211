/*
 * Checks the panel's widgets by building them offscreen from any real window of the application,
 * letting Qt lay them out, and reading back sizes, colours, text and window state. Layout results
 * arrive as posted events, so a test that changes a text or a size first delivers events and only
 * then measures. Long texts also put work on one queue shared by the whole process, which tests
 * drain turn by turn. The recurring measure of a correct text is that the widget is as tall as its
 * document, rounded up to whole pixels.
 */
#include "kit/AssistPanelBulletRow.h"
#include "kit/AssistPanelParagraphText.h"
#include "kit/AssistPanelQuotedSourceTextBlock.h"
#include "kit/AssistPanelSourceParagraphText.h"
#include "kit/OnePerTurnQueue.h"
#include "kit/PanelColors.h"
#include "kit/PanelDisplayText.h"
#include "kit/PanelHeadlineText.h"
#include "kit/PanelIconButton.h"
#include "kit/PanelLabel.h"
#include "kit/PanelSymbolView.h"
#include "kit/PanelSymbols.h"
#include "kit/QuietCallout.h"
#include "kit/WindowStacking.h"

#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace mirvel {
namespace {

TEST(PanelSymbolsTest, EverySymbolTheWindowsNameIsOursAndTakesTheTint) {
    const QColor tint(0x12, 0x80, 0xf0);
    for (const char* symbol : {"xmark", "pin", "pin.fill", "sparkles", "exclamationmark.triangle.fill", "gearshape",
                               "bookmark", "checkmark.circle.fill", "chevron.down", "chevron.up"}) {
        SCOPED_TRACE(symbol);
        const QImage image = panelSymbols::pixmap(symbol, tint, 16, 2).toImage();
        // A symbol of 16 logical pixels at a device ratio of 2 gives 16 × 2 = 32 real pixels a
        // side.
        ASSERT_EQ(image.size(), QSize(32, 32));
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Smoothed edges are partly transparent and their colour can be rounded, so only
                // nearly opaque pixels must match the tint exactly.
                if (pixel.alpha() < 250) continue;
                ++covered;
                EXPECT_EQ(pixel.rgb(), tint.rgb());
            }
        }
        // Without this count an empty image would pass, as the loop would compare nothing.
        EXPECT_GT(covered, 20);
    }
    // An unknown name gives a null pixmap, which is also how a misspelt symbol would show up.
    EXPECT_TRUE(panelSymbols::pixmap("no.such.symbol", tint, 16, 1).isNull());
}

TEST(AssistPanelParagraphTextTest, ShowsParagraphsAndKeepsASelectionWhenTheTextStaysTheSame) {
    AssistPanelParagraphText text("first line\nsecond line\n\nnext paragraph", AssistPanelTextTier::body,
                                  PanelForeground::primary, 12);
    // A single line break stays inside a paragraph; only the blank line starts a new one.
    EXPECT_EQ(text.paragraphs(), (QStringList{"first line\nsecond line", "next paragraph"}));
    EXPECT_EQ(text.font().pixelSize(), 15);

    text.selectAll();
    // Showing an equal text must leave the document alone, since filling it again would drop what
    // the user has selected.
    text.showText("first line\nsecond line\n\nnext paragraph");
    EXPECT_TRUE(text.textCursor().hasSelection());

    text.showText("replaced");
    EXPECT_EQ(text.paragraphs(), QStringList{"replaced"});
}

TEST(AssistPanelParagraphTextTest, WrapsToItsWidthInsteadOfCuttingOff) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    // The sixty words can wrap at their spaces, but the last run of 8 + 80 = 88 characters has
    // none and must be broken inside.
    auto* text = new AssistPanelParagraphText(QString("word ").repeated(60) + "unbroken" + QString("x").repeated(80),
                                              AssistPanelTextTier::body, PanelForeground::primary, 12);
    layout->addWidget(text);
    column.resize(320, 10);
    column.show();
    const int narrow = text->heightForWidth(200);
    EXPECT_GT(narrow, text->heightForWidth(600));
    EXPECT_GT(text->heightForWidth(600), 30);
    // The column starts 10 pixels high, so it is given the height its layout asks for at this
    // width before the text's own height is judged.
    column.resize(320, column.heightForWidth(320));
    QApplication::processEvents();
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));

    // A new text takes the height of its own lines.
    text->showText(QString("word ").repeated(150));
    column.resize(320, column.heightForWidth(320));
    QApplication::processEvents();
    // The document's height can be a fraction while a widget's is whole, so the exact height is
    // the next whole pixel.
    EXPECT_EQ(text->height(), static_cast<int>(std::ceil(text->document()->size().height())));
}

// A text in a column of a fixed width, laid out and shown.
template <typename Text>
struct InColumn {
    // The layout makes the text a child of the column, which then owns and deletes it; callers
    // pass a new widget and keep no ownership. The second resize needs the layout in place,
    // because only then can the column say how high it must be at that width.
    explicit InColumn(Text* shown, int width = 320) : text(shown) {
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text);
        column.resize(width, 10);
        column.show();
        column.resize(width, column.heightForWidth(width));
        QApplication::processEvents();
    }
    // What the user copies after selecting everything.
    QString copiedAll() {
        // This goes through the real clipboard, so it overwrites what was there and shows the text
        // as another program would receive it.
        text->selectAll();
        text->copy();
        return QApplication::clipboard()->text();
    }
    QWidget column;
    Text* text;
};

TEST(PanelTextViewTest, ATokenRepeatedForKilobytesWrapsWithinTheWidthAndCopiesAsGiven) {
    // Five letters repeated 20,000 times make 100,000 characters without a single space.
    const QString word = QString("token").repeated(20'000);
    InColumn paragraphs(new AssistPanelParagraphText(word, AssistPanelTextTier::body, PanelForeground::primary, 12));
    // The ideal width is that of the widest line actually laid out, so this fails if even one line
    // runs past the viewport.
    EXPECT_LE(paragraphs.text->document()->idealWidth(), paragraphs.text->viewport()->width());
    EXPECT_GE(paragraphs.text->height(), paragraphs.text->heightForWidth(320));
    const QString shownParagraph = word.first(displayText::paragraphLimit) + QChar(0x2026);
    // The widget remembers the whole text it was given, while its paragraphs and what is copied
    // stop at the limit and end with an ellipsis.
    EXPECT_EQ(paragraphs.text->shownText(), word);
    EXPECT_EQ(paragraphs.text->paragraphs(), QStringList{shownParagraph});
    EXPECT_EQ(paragraphs.copiedAll(), shownParagraph);

    InColumn headline(new PanelHeadlineText(word, AssistPanelTextTier::display, PanelForeground::primary));
    EXPECT_LE(headline.text->document()->idealWidth(), headline.text->viewport()->width());
    EXPECT_EQ(headline.text->text(), word);
    const QString shown = word.first(displayText::headlineLimit) + QChar(0x2026);
    // The headline's document still holds the invisible break characters, so they are removed
    // before comparing. The copied text on the next line must already be free of them.
    EXPECT_EQ(displayText::withoutBreakOpportunities(headline.text->toPlainText()), shown);
    EXPECT_EQ(headline.copiedAll(), shown);
}

TEST(PanelTextViewTest, AHeadlineKeepsItsLineBreaksAndOrdinaryTextIsShownAsGiven) {
    InColumn headline(new PanelHeadlineText("first line\r\nsecond line", AssistPanelTextTier::display,
                                            PanelForeground::primary));
    // The line break stays within one text block, so the headline is not split into separate
    // paragraphs, and the carriage return is gone from the text.
    EXPECT_EQ(headline.text->document()->blockCount(), 1);
    EXPECT_EQ(headline.text->toPlainText(), "first line\nsecond line");
    // Being higher than one line of its font shows that the break is really drawn.
    EXPECT_GT(headline.text->heightForWidth(320), QFontMetrics(headline.text->font()).height());
    EXPECT_EQ(headline.copiedAll(), "first line\nsecond line");
}

TEST(PanelTextViewTest, TextThatCannotBeSelectedLetsClicksThroughToWhatIsUnderIt) {
    QWidget surface;
    auto* layout = new QVBoxLayout(&surface);
    auto* headline = new PanelHeadlineText("A card's headline", AssistPanelTextTier::display, PanelForeground::primary);
    headline->setSelectable(false);
    layout->addWidget(headline);
    surface.resize(320, 120);
    surface.show();
    QApplication::processEvents();
    // childAt passes over widgets that are transparent to the mouse, so a null result means a
    // click here reaches the surface itself.
    EXPECT_EQ(surface.childAt(headline->geometry().center()), nullptr);
    EXPECT_EQ(headline->focusPolicy(), Qt::NoFocus);
    headline->setSelectable(true);
    EXPECT_NE(surface.childAt(headline->geometry().center()), nullptr);
}

// A long text is measured exactly only at the width it is shown at, and ends up as tall as its
// lines there whatever the layout was told before; a very long one shows its beginning.
TEST(AssistPanelParagraphTextTest, ALongTextTakesTheHeightOfItsLinesAtItsWidthAndShowsItsBeginning) {
    const QString sentence = QString::fromUtf8("I\u2019d like to follow up on the proposal we discussed. ");
    // The second length is three times the limit, so it is certain to be cut; the branch below
    // decides by length which outcome to expect.
    for (const qsizetype length : {qsizetype(3000), qsizetype(displayText::paragraphLimit) * 3}) {
        SCOPED_TRACE(length);
        // One copy too many is made and then cut, which gives exactly the wanted length. The
        // sentence has 52 characters, so 3000 takes 3000 / 52 + 1 = 58 copies, 3016 characters,
        // cut to 3000.
        const QString long_ = sentence.repeated(length / sentence.size() + 1).left(length);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* first = new AssistPanelParagraphText("short", AssistPanelTextTier::body, PanelForeground::primary, 12);
        auto* text = new AssistPanelParagraphText(long_, AssistPanelTextTier::body, PanelForeground::primary, 12);
        layout->addWidget(first);
        layout->addWidget(text);
        layout->addStretch(1);
        // The column is far higher than the texts need and the stretch takes the rest, so the
        // layout never has to squeeze a text.
        column.resize(420, 200000);
        column.show();
        // Work put off to later turns needs several passes of the event loop before the sizes
        // settle.
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();

        // Equal widths show that the lines were laid out for the width on screen and not for an
        // earlier guess.
        EXPECT_EQ(text->document()->textWidth(), text->viewport()->width());
        EXPECT_EQ(text->height(), static_cast<int>(std::ceil(text->document()->size().height())));
        EXPECT_EQ(text->shownText(), long_);
        const QString shown = text->paragraphs().join("");
        if (length > displayText::paragraphLimit) {
            // The one character beyond the limit is the ellipsis. With it chopped off, the rest
            // must be an unaltered beginning of the text.
            EXPECT_EQ(shown.size(), displayText::paragraphLimit + 1);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            EXPECT_TRUE(long_.startsWith(shown.chopped(1)));
        } else {
            EXPECT_EQ(shown, long_.trimmed());
        }

        // A new text for a paragraph already shown is laid out at its width at once.
        text->showText(long_.left(2500));
        for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
        EXPECT_EQ(text->height(), static_cast<int>(std::ceil(text->document()->size().height())));
    }
}

// The number of turns is bounded so that a queue that never empties makes the checks after it fail
// instead of hanging the run.
void runTurnsUntilTheQueueIsEmpty() {
    for (int turn = 0; turn < 20 && !OnePerTurnQueue::shared().isEmpty(); ++turn) QApplication::processEvents();
}

TEST(OnePerTurnQueueTest, RunsOnePiecePerTurnInOrderAndDropsThePiecesOfObjectsThatWent) {
    QObject first;
    QObject second;
    auto gone = std::make_unique<QObject>();
    std::vector<QString> ran;
    // The queue belongs to the process, so pieces left over from another test would take turns
    // here; tests that fill it drain it again.
    OnePerTurnQueue& queue = OnePerTurnQueue::shared();
    queue.enqueue(first, [&] { ran.push_back("first"); });
    queue.enqueue(second, [&] { ran.push_back("second"); });
    queue.enqueue(*gone, [&] { ran.push_back("gone"); });
    // Queued again, a piece keeps its place and does the newer work.
    queue.enqueue(first, [&] { ran.push_back("first again"); });
    // The object goes while its piece is still waiting, and that piece must then never run.
    gone.reset();

    QApplication::processEvents();
    // A single pass ran a single piece. The first object's newer work replaced the older in the
    // same place, so "first" itself never appears.
    EXPECT_EQ(ran, std::vector<QString>{"first again"});
    runTurnsUntilTheQueueIsEmpty();
    EXPECT_EQ(ran, (std::vector<QString>{"first again", "second"}));
    EXPECT_TRUE(queue.isEmpty());
}

// A long text below the fold does not hold up the turn that shows the texts in view: it is laid
// out in the turns that follow, or at once when it is painted first (scrolled into view). Either
// way it ends as tall as its lines.
TEST(PanelTextViewTest, LongTextsOutOfViewAreLaidOutAfterTheTextsInViewOrWhenPainted) {
    const QString sentence = QString::fromUtf8("I\u2019d like to follow up on the proposal we discussed. ");
    const auto exactHeight = [](PanelTextView* text) {
        return static_cast<int>(std::ceil(text->document()->size().height()));
    };
    QScrollArea area;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    std::vector<AssistPanelParagraphText*> texts;
    for (int index = 0; index < 4; ++index) {
        texts.push_back(new AssistPanelParagraphText(sentence.repeated(60), AssistPanelTextTier::body,
                                                     PanelForeground::primary, 12));
        layout->addWidget(texts.back());
    }
    area.setWidget(column);
    area.setWidgetResizable(true);
    // A scroll bar that came and went with the column's height would change the viewport's width
    // and wrap the texts anew, so it is kept off.
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(360, 240);
    area.show();
    // The layout that places the texts, then the one that takes the height measured in view.
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents();
    // Four texts of 60 sentences are far higher than the 240 pixel window, so only the front one
    // is sure to be in view and measured at once.
    EXPECT_EQ(texts.front()->height(), exactHeight(texts.front()));
    // Posted events alone are delivered up to here, not whole turns, so the texts further down are
    // still waiting.
    EXPECT_FALSE(OnePerTurnQueue::shared().isEmpty());

    runTurnsUntilTheQueueIsEmpty();
    // Work done in the last turn can post another layout request, which must be delivered before
    // heights are compared.
    QApplication::sendPostedEvents();
    for (auto* text : texts) EXPECT_EQ(text->height(), exactHeight(text));

    // New texts out of view, scrolled into view and painted before their turn comes.
    for (auto* text : texts) text->showText(sentence.repeated(80));
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // repaint draws immediately, without going back to the event loop, so the last text is painted
    // while its piece still waits in the queue.
    area.repaint();
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents();
    EXPECT_EQ(texts.back()->height(), exactHeight(texts.back()));
    EXPECT_EQ(texts.back()->document()->textWidth(), texts.back()->viewport()->width());

    // Hidden before their turn came, they take it when shown again.
    area.verticalScrollBar()->setValue(0);
    for (auto* text : texts) text->showText(sentence.repeated(70));
    // The queue runs empty while nothing is visible. Showing the area again has to bring the
    // missing layout back, or the texts would keep stale heights.
    area.hide();
    runTurnsUntilTheQueueIsEmpty();
    area.show();
    runTurnsUntilTheQueueIsEmpty();
    QApplication::sendPostedEvents();
    for (auto* text : texts) EXPECT_EQ(text->height(), exactHeight(text));
}

TEST(AssistPanelParagraphTextTest, BlankTextTakesNoRoomAndComesBackWhenFilled) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* text = new AssistPanelParagraphText(" \n ", AssistPanelTextTier::body, PanelForeground::secondary, 12);
    layout->addWidget(text);
    column.show();
    QApplication::processEvents();
    // Blank text hides the widget itself, so the column leaves no gap where it would stand.
    EXPECT_FALSE(text->isVisible());
    text->showText("now there is text");
    // No events are processed in between: the widget shows itself as soon as it has text.
    EXPECT_TRUE(text->isVisible());
}

TEST(PanelTextColourTest, SecondaryTextFollowsTheInheritedThemeAndPrimaryMatchesIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* secondary = new PanelLabel("Usage", AssistPanelTextTier::meta, PanelForeground::secondary);
    auto* primary = new AssistPanelSourceParagraphText("text");
    layout->addWidget(secondary);
    layout->addWidget(primary);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
    dark.setColor(QPalette::WindowText, QColor(0xec, 0xec, 0xee));
    // The palette is set on the window alone, after the texts were added, so both must pick it up
    // by inheritance.
    window.setPalette(dark);
    QApplication::processEvents();
    EXPECT_EQ(secondary->palette().color(QPalette::Text), panelColors::secondary(dark));
    // Secondary text has the theme's own text colour and differs only in its opacity, which lets
    // it fit light and dark windows alike.
    EXPECT_EQ(secondary->palette().color(QPalette::Text).rgb(), QColor(0xec, 0xec, 0xee).rgb());
    EXPECT_LT(secondary->palette().color(QPalette::Text).alphaF(), 0.7);
    EXPECT_EQ(primary->palette().color(QPalette::Text), QColor(0xec, 0xec, 0xee));
}

TEST(PanelIconButtonTest, RunsItsActionOncePerClickAndCarriesItsTooltip) {
    int clicks = 0;
    PanelIconButton button("pin", "Pin panel", [&] { ++clicks; });
    EXPECT_EQ(button.toolTip(), "Pin panel");
    EXPECT_EQ(button.size(), QSize(22, 22));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Symbol and tooltip change together, so the button never offers to pin what is already
    // pinned.
    button.setSymbol("pin.fill", "Unpin panel");
    EXPECT_EQ(button.symbol(), "pin.fill");
    EXPECT_EQ(button.toolTip(), "Unpin panel");
}

TEST(QuietCalloutTest, ContentWithoutAFontOfItsOwnTakesTheBodyTierUnderAMetaTitle) {
    // The label is given no font, so the 15 pixels checked below can only come from the callout;
    // the title has 12.
    auto* content = new QLabel("Press Double-tap Alt anytime to open Mirvel.");
    QuietCallout callout("sparkles", panelColors::blue, "Welcome to Mirvel", content);
    EXPECT_EQ(callout.title().text(), "Welcome to Mirvel");
    EXPECT_EQ(callout.title().font().pixelSize(), 12);
    EXPECT_EQ(callout.title().font().weight(), QFont::DemiBold);
    EXPECT_EQ(callout.title().foreground(), PanelForeground::primary);
    EXPECT_EQ(content->font().pixelSize(), 15);
    EXPECT_EQ(callout.symbol().symbol(), "sparkles");
}

TEST(AssistPanelBulletRowTest, OneBulletBesideAllParagraphsOfItsText) {
    AssistPanelBulletRow row("first\n\nsecond", PanelForeground::secondary);
    const QList<QLabel*> labels = row.findChildren<QLabel*>();
    // The search goes through all descendants, so a second bullet for the second paragraph would
    // be counted here.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QString::fromUtf8("\u2022"));
    EXPECT_EQ(row.text().paragraphs(), (QStringList{"first", "second"}));
    EXPECT_EQ(row.text().foreground(), PanelForeground::secondary);
}

TEST(AssistPanelQuotedSourceTextBlockTest, QuotesTheSelectionInTheSourceStyle) {
    AssistPanelQuotedSourceTextBlock block("  quoted\r\nselection  ");
    EXPECT_EQ(block.sourceText().paragraphs(), QStringList{"quoted\nselection"});
    EXPECT_EQ(block.sourceText().font().pixelSize(), 16);
    EXPECT_EQ(block.content()->contentsMargins(), QMargins(16, 14, 16, 14));
}

TEST(WindowStackingTest, AMinimisedWindowComesBackInItsOwnStateAndAShownOneStaysWhereItIs) {
    QWidget window;
    // This is a window that was minimised from its maximised state. Only the minimised flag may be
    // cleared, or it would return at its normal size.
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    window.show();
    bringToFront(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());

    QWidget shown;
    shown.setGeometry(120, 90, 200, 100);
    shown.show();
    // A native window that was destroyed and made again would get another identifier, so comparing
    // it detects a hidden re-creation.
    const WId native = shown.winId();
    bringToFront(shown);
    EXPECT_EQ(shown.winId(), native);
    EXPECT_EQ(shown.geometry(), QRect(120, 90, 200, 100));
}

TEST(WindowStackingTest, AShownWindowIsKeptAboveAndPutBackInPlace) {
    QWidget window;
    window.show();
    const WId native = window.winId();
    // Asking for true twice covers the request that changes nothing; false then takes the flag
    // away again.
    for (const bool keptAbove : {true, true, false}) {
        setKeptAbove(window, keptAbove);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), keptAbove);
        // The widget and its native window each hold flags and must agree. Changing flags through
        // the widget alone hides a shown window, which is why visibility and identifier are
        // checked too.
        EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), keptAbove);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.winId(), native);
    }

    QWidget unshown;
    // This window has no native counterpart yet, so the flag has to be kept on the widget until it
    // is shown.
    setKeptAbove(unshown, true);
    EXPECT_TRUE(unshown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace mirvel
