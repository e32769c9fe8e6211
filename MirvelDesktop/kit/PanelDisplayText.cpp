#include "kit/PanelDisplayText.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>
#include <vector>

namespace mirvel::displayText {
namespace {

constexpr QChar zeroWidthSpace(0x200B);
// Longer than any word of a language: a run this long is a repeated token, a code or a URL.
constexpr qsizetype longRun = 64;
// Characters between the added break opportunities: a wrapped run leaves at most this much room
// at the end of a line.
constexpr int breakEvery = 8;

// White space after which a line may end; the no-break spaces hold their neighbours together.
bool endsRun(QChar character) {
    return character.isSpace() && character != QChar(0x00A0) && character != QChar(0x2007) &&
           character != QChar(0x202F);
}

}  // namespace

QString withBreakOpportunities(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> longRuns;
    qsizetype runStart = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !endsRun(text[index])) continue;
        if (index - runStart >= longRun) longRuns.emplace_back(runStart, index);
        runStart = index + 1;
    }
    if (longRuns.empty()) return text;

    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    QString broken;
    broken.reserve(text.size() + text.size() / breakEvery + 1);
    qsizetype copied = 0;
    for (const auto& [start, end] : longRuns) {
        characters.setPosition(start);
        int count = 0;
        for (qsizetype next = characters.toNextBoundary(); next != -1 && next < end; next = characters.toNextBoundary()) {
            if (++count % breakEvery != 0) continue;
            broken += QStringView(text).sliced(copied, next - copied);
            broken += zeroWidthSpace;
            copied = next;
        }
    }
    broken += QStringView(text).sliced(copied);
    return broken;
}

QString withoutBreakOpportunities(QString text) { return text.remove(zeroWidthSpace); }

QString capped(const QString& text, int limit) {
    // Every character as a reader counts it takes at least one code unit.
    if (text.size() <= limit) return text;
    // The boundaries are found in a beginning of the text, not all of it: one that ends before the
    // beginning's end depends only on what precedes it. A beginning too short for `limit`
    // characters is doubled, so a text is read at most about twice over.
    for (qsizetype length = 2 * qsizetype(limit);; length *= 2) {
        const bool whole = length >= text.size();
        const QStringView beginning = QStringView(text).first(std::min(length, text.size()));
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, beginning);
        qsizetype end = 0;
        for (int count = 0; count < limit && end != -1; ++count) end = characters.toNextBoundary();
        if (whole && (end == -1 || end == text.size())) return text;
        if (end != -1 && end < beginning.size()) return text.first(end) + QChar(0x2026);
    }
}

QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char16_t lineBreak : {u'\n', u'\r', u'\v', u'\f', u'\u0085', u'\u2028', u'\u2029'}) {
        text.replace(QChar(lineBreak), QChar(u' '));
    }
    return text;
}

}  // namespace mirvel::displayText
