/*
 * Works out a browser page's title, document and address from the accessibility elements around
 * the focus, and passes them to the page hint rules. The elements are first put in one order of
 * preference, web document before window before the rest, and each value is then looked up along
 * that list on its own. So the title may come from one element and the address from another. The
 * browser check comes before the element walk, and nothing is kept between calls.
 */
#include "capture/BrowserPageMetadataReader.h"

#include "capture/PageHints.h"
#include "core/Unicode.h"

namespace mirvel {
namespace {

// Web content nests deeply: a field in a page sits a dozen levels or more below the document.
constexpr std::size_t webAreaSearchDepth = 32;

// A value of any other type gives nothing, so the searches below pass over that element and go on
// to the next.
std::optional<std::string> textOrUrl(const AccessibilityValue& value) {
    if (const auto* plain = value.as<std::string>()) return *plain;
    if (const auto* url = value.as<AccessibilityUrl>()) return url->absoluteString;
    return std::nullopt;
}

// The first non-blank address among the elements that names a web page.
std::optional<std::string> firstPageAddress(std::string_view attribute, const element_reads::Elements& elements) {
    for (const auto& element : elements) {
        const auto value = element->attribute(attribute);
        if (!value) continue;
        const auto text = textOrUrl(*value);
        if (!text) continue;
        auto trimmed = unicode::trimmedOrNil(*text);
        // An internal address does not end the search: with "about:blank" on the first element and
        // a web address on the second, the second is returned.
        if (trimmed && !page_hints::isInternalAddress(*trimmed)) return trimmed;
    }
    return std::nullopt;
}

}  // namespace

AccessibilityElementRef BrowserPageMetadataReader::focusedWebArea(const element_reads::Elements& focusedElements) {
    for (const auto& focused : focusedElements) {
        // The order of the focused elements outranks closeness: a web area far above the first one
        // wins over a nearer one above the second.
        for (const auto& element : element_reads::ancestorChain(focused, webAreaSearchDepth)) {
            if (element_reads::stringAttribute(ax::role, *element) == ax::webAreaRole) return element;
        }
    }
    return nullptr;
}

element_reads::Elements BrowserPageMetadataReader::pageMetadataElements(
    const RunningApplication& application, const element_reads::FocusNeighbourhood& focus) const {
    const auto applicationElement = accessibility_->applicationElement(application.processIdentifier);
    // The web area and the window may both be null here, while the lookups dereference each entry
    // unchecked, so no null may remain in the returned list.
    element_reads::Elements elements{
        focusedWebArea(focus.focused()),
        applicationElement ? element_reads::elementAttribute(ax::focusedWindow, *applicationElement) : nullptr};
    elements.insert(elements.end(), focus.focused().begin(), focus.focused().end());
    elements.insert(elements.end(), focus.walked().begin(), focus.walked().end());
    return element_reads::uniqueElements(elements);
}

std::optional<std::string> BrowserPageMetadataReader::firstTextAttribute(std::string_view attribute,
                                                                        const element_reads::Elements& elements) {
    // Unlike firstPageAddress, this applies no address filter, which suits titles.
    for (const auto& element : elements) {
        const auto value = element->attribute(attribute);
        if (!value) continue;
        const auto text = textOrUrl(*value);
        if (!text) continue;
        if (auto trimmed = unicode::trimmedOrNil(*text)) return trimmed;
    }
    return std::nullopt;
}

BrowserPageMetadata BrowserPageMetadataReader::pageMetadata(const RunningApplication& application,
                                                            const element_reads::FocusNeighbourhood& focus) const {
    const auto elements = pageMetadataElements(application, focus);
    return {
        .browserAppName = application.localizedName,
        .bundleIdentifier = application.bundleIdentifier,
        .title = firstTextAttribute(ax::title, elements),
        .document = firstPageAddress(ax::document, elements),
        .url = firstPageAddress(ax::url, elements),
    };
}

std::optional<std::string> BrowserPageMetadataReader::pageHint(const RunningApplication& application,
                                                               const element_reads::FocusNeighbourhood& focus) const {
    // The walk costs as much as the selection reading itself, and only a browser gets a hint.
    if (!page_hints::isBrowser(application.localizedName, application.bundleIdentifier)) return std::nullopt;
    return page_hints::pageHint(pageMetadata(application, focus));
}

}  // namespace mirvel
