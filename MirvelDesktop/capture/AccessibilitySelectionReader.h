#pragma once

#include "capture/AccessibilityElementReads.h"
#include "model/SelectionContext.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirvel {

// The selected text of one element and the read that produced it.
struct SelectedTextCapture {
    std::string text;
    std::string source;
    std::optional<std::string> selectedRange;
    std::optional<std::int64_t> valueLength;
    // The element holds a selection that cannot be read exactly or whole; `text` is empty.
    bool inexact = false;
    // The element cannot show that `text` is the whole selection: a copy of it must confirm.
    bool unconfirmed = false;
    bool operator==(const SelectedTextCapture&) const = default;
};

// Turns the accessibility tree around an application's focus into one selection: every element
// of the walk that carries a selection is judged and scored, and the best one wins. It only
// reads, and keeps nothing between calls.
class AccessibilitySelectionReader {
public:
    explicit AccessibilitySelectionReader(const Accessibility& accessibility) : accessibility_(&accessibility) {}

    // Up to three: the desktop's focused element, the application's, and its focused window.
    element_reads::Elements focusedElements(const RunningApplication& application) const;

    std::optional<SelectionContext> readAccessibilitySelection(const element_reads::Elements& focusedElements,
                                                               const std::optional<std::string>& sourceAppHint,
                                                               const std::optional<std::string>& sourcePageHint,
                                                               bool sourceIsBrowser) const;
    std::optional<SelectionContext> readAccessibilitySelection(const element_reads::FocusNeighbourhood& focus,
                                                               const std::optional<std::string>& sourceAppHint,
                                                               const std::optional<std::string>& sourcePageHint,
                                                               bool sourceIsBrowser) const;

    static std::optional<SelectedTextCapture> selectedTextCapture(const AccessibilityElement& element);

private:
    const Accessibility* accessibility_;
};

}  // namespace mirvel
