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

    BrowserPageMetadata pageMetadata(const RunningApplication& application,
                                     const element_reads::Elements& focusedElements) const;
    // The focused window, the focused elements, then their walks, each element once.
    element_reads::Elements pageMetadataElements(const RunningApplication& application,
                                                 const element_reads::Elements& focusedElements) const;

    // The first non-blank text (or URL) value of the attribute among the elements, trimmed.
    static std::optional<std::string> firstTextAttribute(std::string_view attribute,
                                                         const element_reads::Elements& elements);

private:
    const Accessibility* accessibility_;
};

}  // namespace mirvel
