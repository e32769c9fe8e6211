/*
 * Checks the text functions that prepare long or odd strings for display: adding invisible places
 * to break a line, cutting to a number of characters, and joining lines. A character here is what
 * a reader sees as one, which may be several code units, so helpers find its edges with Qt's
 * grapheme finder. The break tests compare the changed text with the original through those edges,
 * and removing the breaks must restore the original exactly.
 */
#include "kit/PanelDisplayText.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <set>

namespace mirvel {
namespace {

const QChar zeroWidthSpace(0x200B);
// One visible character of two code points, four code units in all.
const QString wavingHand = QString::fromUtf8("\U0001F44B\U0001F3FD");                    // with a skin tone
// One visible character of eight code units: three people of two units each and two joiners
// between them.
const QString family = QString::fromUtf8("\U0001F469\u200D\U0001F469\u200D\U0001F467");  // joined people
const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");

// Gives positions in code units, including 0 and the end of the text; the finder answers -1 once
// it is past the end.
std::set<qsizetype> characterBoundaries(const QString& text) {
    std::set<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at != -1; at = finder.toNextBoundary()) boundaries.insert(at);
    return boundaries;
}

// The longest stretch, in characters, that the text leaves without a place to break the line.
int longestUnbreakable(const QString& text) {
    int longest = 0;
    int current = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0, next = finder.toNextBoundary(); next != -1; at = next, next = finder.toNextBoundary()) {
        // The first code unit decides what kind of character this is, and a whole emoji counts as
        // one however many units it has.
        const QChar first = text[at];
        if (first == zeroWidthSpace || first.isSpace()) {
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    return longest;
}

struct BreakCase {
    const char* name;
    QString text;
    bool changed;
    friend void PrintTo(const BreakCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class DisplayTextBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(DisplayTextBreaks, OnlyRunsLongerThanAnyWordGetBreaksAndOnlyBetweenCharacters) {
    const QString& text = GetParam().text;
    const QString broken = displayText::withBreakOpportunities(text);
    EXPECT_EQ(broken != text, GetParam().changed);
    EXPECT_EQ(displayText::withoutBreakOpportunities(broken), text);
    // For a text that must stay as it is, equality has been checked and no breaks are left to
    // examine.
    if (!GetParam().changed) return;
    EXPECT_LE(longestUnbreakable(broken), 8);
    // Every break stands where the text itself has a boundary between two characters.
    const std::set<qsizetype> boundaries = characterBoundaries(text);
    qsizetype inserted = 0;
    for (qsizetype at = 0; at < broken.size(); ++at) {
        if (broken[at] != zeroWidthSpace) continue;
        // Breaks inserted earlier shift later positions, so they are subtracted to get the place
        // in the original: a break at index 17 with one before it stands at 16.
        EXPECT_TRUE(boundaries.contains(at - inserted)) << at;
        ++inserted;
    }
}

// Length is not judged by visible characters alone: 63 letters stay unbroken, while 40 waving
// hands, 160 code units, get breaks. Spaces never form a run, however many there are.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayTextBreaks,
    testing::Values(BreakCase{"ordinary words", "Let's circle back on the quarterly numbers", false},
                    BreakCase{"a long real word", "Rechtsschutzversicherungsgesellschaften", false},
                    BreakCase{"a run just short of the limit", QString("x").repeated(63), false},
                    BreakCase{"a line of spaces", "Before" + QString(' ').repeated(100'000) + "after", false},
                    BreakCase{"a repeated token", QString("token").repeated(20'000), true},
                    BreakCase{"no-break spaces hold a run together", QString("ab\u00A0").repeated(30), true},
                    BreakCase{"emoji with skin tones", wavingHand.repeated(40), true},
                    BreakCase{"joined emoji", family.repeated(40), true},
                    BreakCase{"right-to-left letters and emoji", (hebrew + wavingHand + family).repeated(20), true},
                    BreakCase{"accents on their letters", QString::fromUtf8("e\u0301\u0302").repeated(50), true}));

TEST(DisplayTextCap, KeepsTheFirstCharactersWholeAndEndsWithAnEllipsis) {
    EXPECT_EQ(displayText::capped("short", 10), "short");
    // The limit is inclusive, so ten of ten characters stay without an ellipsis, while eleven lose
    // the last one and gain it.
    EXPECT_EQ(displayText::capped("exactly10!", 10), "exactly10!");
    EXPECT_EQ(displayText::capped("eleven char", 10), QString("eleven cha") + QChar(0x2026));
    // Ten characters of four code units each stay whole.
    EXPECT_EQ(displayText::capped(wavingHand.repeated(10), 10), wavingHand.repeated(10));
    // Ten of the twelve families are kept whole, 80 code units, since the limit counts visible
    // characters.
    EXPECT_EQ(displayText::capped(family.repeated(12), 10), family.repeated(10) + QChar(0x2026));
    EXPECT_EQ(displayText::capped(QString("token").repeated(20'000), 1000).size(), 1001);
    // The third character's accent lies past the first stretch of text looked at: it stays on it.
    EXPECT_EQ(displayText::capped(QString::fromUtf8("a\u0301\u0301b\u0301c\u0301dddd"), 3),
              QString::fromUtf8("a\u0301\u0301b\u0301c\u0301") + QChar(0x2026));
}

TEST(DisplayTextOneLine, DrawsEveryKindOfLineBreakAsOneSpace) {
    // The carriage return and line feed pair counts as one break, so it gives one space and not
    // two.
    EXPECT_EQ(displayText::oneLine(QString::fromUtf8("one\ntwo\r\nthree\rfour\u2028five\u2029six\vseven\u0085eight")),
              "one two three four five six seven eight");
    EXPECT_EQ(displayText::oneLine("no breaks"), "no breaks");
}

}  // namespace
}  // namespace mirvel
