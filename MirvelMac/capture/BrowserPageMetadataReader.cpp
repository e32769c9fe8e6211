/*
 * Gathers the accessibility elements around an application's focus and searches them for the
 * page's title, document and URL. pageMetadata builds the list once and runs one search of it for
 * each attribute, so the three values may come from different elements. The order of the list is
 * therefore the order of preference: the focused window, then the focused elements, then what
 * walking them finds.
 */
#include "capture/BrowserPageMetadataReader.h"

#include "core/Unicode.h"

namespace mirvel {

element_reads::Elements BrowserPageMetadataReader::pageMetadataElements(
    const RunningApplication& application, const element_reads::Elements& focusedElements) const {
    const auto applicationElement = accessibility_->applicationElement(application.processIdentifier);
    element_reads::Elements elements{
        applicationElement ? element_reads::elementAttribute(ax::focusedWindow, *applicationElement) : nullptr};
    elements.insert(elements.end(), focusedElements.begin(), focusedElements.end());
    for (const auto& focused : focusedElements) {
        // The walks go in after all the focused elements, so a value on any focused element wins
        // over one found deeper.
        for (auto& walked : element_reads::walkElements(focused)) elements.push_back(std::move(walked));
    }
    return element_reads::uniqueElements(elements);
}

std::optional<std::string> BrowserPageMetadataReader::firstTextAttribute(std::string_view attribute,
                                                                        const element_reads::Elements& elements) {
    // A missing, blank or differently typed value moves the search on: with a title of spaces on
    // the window and " Inbox " on the next element, the answer is "Inbox".
    for (const auto& element : elements) {
        const auto value = element->attribute(attribute);
        if (!value) continue;
        std::optional<std::string> text;
        if (const auto* plain = value->as<std::string>()) text = *plain;
        if (const auto* url = value->as<AccessibilityUrl>()) text = url->absoluteString;
        if (!text) continue;
        if (auto trimmed = unicode::trimmedOrNil(*text)) return trimmed;
    }
    return std::nullopt;
}

BrowserPageMetadata BrowserPageMetadataReader::pageMetadata(const RunningApplication& application,
                                                            const element_reads::Elements& focusedElements) const {
    const auto elements = pageMetadataElements(application, focusedElements);
    return {
        .browserAppName = application.localizedName,
        .bundleIdentifier = application.bundleIdentifier,
        .title = firstTextAttribute(ax::title, elements),
        .document = firstTextAttribute(ax::document, elements),
        .url = firstTextAttribute(ax::url, elements),
    };
}

}  // namespace mirvel
