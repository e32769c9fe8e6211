#include "store/ScenarioCardCaptions.h"

#include "core/Unicode.h"
#include "store/ScenarioCardPageHintFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace mirvel::ScenarioCardCaptions {
namespace {

std::optional<std::string> trimmedOrNil(const std::optional<Text>& text) {
    if (!text) return std::nullopt;
    return unicode::trimmedOrNil(text->str());
}

std::optional<std::string> appPart(const ScenarioCard& card) { return trimmedOrNil(card.sourceAppHint); }

std::optional<std::string> pagePart(const ScenarioCard& card) {
    if (!card.sourcePageHint) return std::nullopt;
    return ScenarioCardPageHintFormatter::displayName(card.sourcePageHint->str());
}

}  // namespace

std::optional<std::string> sourceLine(const ScenarioCard& card) {
    const auto app = appPart(card);
    const auto page = pagePart(card);
    if (app && page) return *app + " \u00B7 " + *page;
    return app ? app : page;
}

std::string savedCaption(const ScenarioCard& card) {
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
    const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium));
    if (!format) return {};
    icu::UnicodeString formatted;
    format->format(card.createdAt.unixSeconds() * 1000.0, formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

std::optional<std::string> trimmedSourceText(const ScenarioCard& card) { return unicode::trimmedOrNil(card.sourceText.str()); }

std::optional<std::string> trimmedRewrittenText(const ScenarioCard& card) { return trimmedOrNil(card.rewrittenText); }

}  // namespace mirvel::ScenarioCardCaptions
