/*
 * Builds display texts from a card's hints, source type and creation date. Hints are cleaned
 * first, by trimming for the application and by the page hint formatter for the page, and a
 * missing or blank one drops out together with its joining words. `savedCaption` assembles its
 * sentence from the other helpers, while dates go through a formatter kept per thread.
 */
#include "store/ScenarioCardCaptions.h"

#include "core/Unicode.h"
#include "store/ScenarioCardPageHintFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace mirvel::ScenarioCardCaptions {
namespace {

// Treats missing text and text that is blank after trimming alike, so callers test for one case
// only.
std::optional<std::string> trimmedOrNil(const std::optional<Text>& text) {
    if (!text) return std::nullopt;
    return unicode::trimmedOrNil(text->str());
}

std::optional<std::string> appPart(const ScenarioCard& card) { return trimmedOrNil(card.sourceAppHint); }

std::optional<std::string> pagePart(const ScenarioCard& card) {
    if (!card.sourcePageHint) return std::nullopt;
    return ScenarioCardPageHintFormatter::displayName(card.sourcePageHint->str());
}

// The abbreviated date format of the user's locale and time zone. Making one costs as much as
// formatting dozens of dates, and the Library's search formats one date per card at every
// keystroke; so each thread keeps its format and makes it again only when the default locale
// or time zone is another.
const icu::DateFormat* mediumDateFormat() {
    struct KeptFormat {
        std::string locale;
        icu::UnicodeString timeZone;
        std::unique_ptr<icu::DateFormat> format;
    };
    // Being per thread, the formatter needs no lock. The returned pointer stays owned by `kept`
    // and is good only until a later call on the same thread replaces the format, so callers must
    // not delete or store it.
    thread_local KeptFormat kept;
    const icu::Locale& locale = icu::Locale::getDefault();
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString timeZone;
    zone->getID(timeZone);
    // The time zone is compared by its ID. A format that could not be made stays null, so the next
    // call tries again.
    if (!kept.format || kept.locale != locale.getName() || kept.timeZone != timeZone) {
        kept.format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
        kept.locale = locale.getName();
        kept.timeZone = timeZone;
    }
    return kept.format.get();
}

}  // namespace

std::optional<std::string> sourceLine(const ScenarioCard& card) {
    const auto app = appPart(card);
    const auto page = pagePart(card);
    // U+00B7 is the middle dot. With only one part present no separator is written, and with
    // neither the result is empty.
    if (app && page) return *app + " \u00B7 " + *page;
    return app ? app : page;
}

std::string savedCaption(const ScenarioCard& card) {
    // With neither hint present the sentence ends after the context phrase, as in "Saved Mar 3,
    // 2026 while reading."
    std::string caption = "Saved " + savedDateText(card) + " " + savedContextPhrase(card);
    if (const auto page = pagePart(card)) caption += " in " + *page;
    if (const auto app = appPart(card)) caption += " on " + *app;
    return caption + ".";
}

std::string sourceTypeTitle(const ScenarioCard& card) {
    return card.sourceType == SourceType::writing ? "Writing" : "Reading";
}

std::string savedContextPhrase(const ScenarioCard& card) {
    return card.sourceType == SourceType::writing ? "while writing" : "while reading";
}

std::string savedDateText(const ScenarioCard& card) {
    const icu::DateFormat* format = mediumDateFormat();
    // Without a formatter the date text is empty rather than an error.
    if (!format) return {};
    icu::UnicodeString formatted;
    // ICU counts dates in milliseconds since the Unix epoch, hence the factor of 1000.
    format->format(card.createdAt.unixSeconds() * 1000.0, formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

std::optional<std::string> trimmedSourceText(const ScenarioCard& card) { return unicode::trimmedOrNil(card.sourceText.str()); }

std::optional<std::string> trimmedRewrittenText(const ScenarioCard& card) { return trimmedOrNil(card.rewrittenText); }

}  // namespace mirvel::ScenarioCardCaptions
