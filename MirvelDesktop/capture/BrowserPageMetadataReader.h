#pragma once

#include "capture/AccessibilityElementReads.h"
#include "capture/BrowserPageMetadata.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"

namespace mirvel {

// Reads the title, document and URL of the page around an application's focus.
class BrowserPageMetadataReader {
public:
    explicit BrowserPageMetadataReader(const Accessibility& accessibility) : accessibility_(&accessibility) {}

    // The page hint of a browser's focused page; nothing, without reading anything, for an
    // application that is no browser.
    std::optional<std::string> pageHint(const RunningApplication& application,
                                        const element_reads::FocusNeighbourhood& focus) const;

    // The values come from the web document that holds the focus when there is one, else from
    // the first element around the focus that has them. Addresses of the browser's own
    // interface (chrome:, about:, ...) count as absent: they name no page.
    BrowserPageMetadata pageMetadata(const RunningApplication& application,
                                     const element_reads::FocusNeighbourhood& focus) const;
    // The focused web document, the focused window, the focused elements, then their walks,
    // each element once.
    element_reads::Elements pageMetadataElements(const RunningApplication& application,
                                                 const element_reads::FocusNeighbourhood& focus) const;
    // The nearest "AXWebArea" at or above the first focused element that is inside one.
    static AccessibilityElementRef focusedWebArea(const element_reads::Elements& focusedElements);

    // The first non-blank text (or URL) value of the attribute among the elements, trimmed.
    static std::optional<std::string> firstTextAttribute(std::string_view attribute,
                                                         const element_reads::Elements& elements);

private:
    const Accessibility* accessibility_;
};

}  // namespace mirvel
