#pragma once

#include <QString>

// How a text that came from a model (or was pasted from anywhere) is prepared for drawing, so
// that laying it out costs time in proportion to its length whatever it holds: a token repeated
// for kilobytes, a run of spaces, mixed scripts and emoji.
namespace mirvel::displayText {

// A headline or title draws at most this many characters; the rest gives way to an ellipsis.
inline constexpr int headlineLimit = 1000;
// An answer's paragraphs draw at most this many characters together: a model can answer with
// megabytes, and laying all of that out would hold the panel up for seconds. A rewrite that is
// chosen is still put in place whole.
inline constexpr int paragraphLimit = 10000;

// The text with an invisible break opportunity (ZERO WIDTH SPACE) after every few characters of
// a run that has none of its own and is longer than any word: such a run then wraps where the
// line ends instead of being measured again to its end for every line it fills. Text without
// such runs comes back unchanged.
QString withBreakOpportunities(const QString& text);

// The text as given, without the break opportunities added for drawing.
QString withoutBreakOpportunities(QString text);

// The first `limit` characters as a reader counts them (an emoji or a letter with its accents
// is one), followed by "…" when more followed; the text itself when it is no longer.
QString capped(const QString& text, int limit);

// Every line break (of any platform, and the Unicode line and paragraph separators) as a space:
// for a text drawn on one line.
QString oneLine(QString text);

}  // namespace mirvel::displayText
