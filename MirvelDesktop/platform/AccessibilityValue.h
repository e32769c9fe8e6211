#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mirvel {

class AccessibilityElement;
using AccessibilityElementRef = std::shared_ptr<const AccessibilityElement>;

// An attributed string reduced to what the capture uses: its plain characters (UTF-8).
struct AccessibilityAttributedText {
    std::string plainText;
    bool operator==(const AccessibilityAttributedText&) const = default;
};

// A URL attribute value, as its absolute string.
struct AccessibilityUrl {
    std::string absoluteString;
    bool operator==(const AccessibilityUrl&) const = default;
};

// A range of text in UTF-16 code units, as accessibility ranges are counted.
struct AccessibilityRange {
    // The location that means "no position".
    static constexpr std::int64_t notFound = INT64_MAX;

    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const AccessibilityRange&) const = default;
};

// Screen geometry in logical pixels, origin at the top left.
struct AccessibilityPoint {
    double x = 0;
    double y = 0;
    bool operator==(const AccessibilityPoint&) const = default;
};

struct AccessibilitySize {
    double width = 0;
    double height = 0;
    bool operator==(const AccessibilitySize&) const = default;
};

struct AccessibilityRect {
    AccessibilityPoint origin;
    AccessibilitySize size;
    bool operator==(const AccessibilityRect&) const = default;
};

// An opaque text-marker range: only ever handed back to the element that produced it, as the
// parameter of a text-marker read.
struct AccessibilityTextMarkerRange {
    std::string token;
    bool operator==(const AccessibilityTextMarkerRange&) const = default;
};

// A value the element holds but that cannot be read exactly: a selected text whose offsets the
// element counts in units its own numbers do not tell, or part of which lies in an element that
// cannot be read or found, or beyond the bounds of a reading. Read as it is, it would come out
// shifted, lengthened or cut short; a reader that meets it takes the selection some other way.
struct AccessibilityInexactValue {
    bool operator==(const AccessibilityInexactValue&) const = default;
};

// A selected text that the element cannot show to be the whole selection: one it joined from
// several elements (a word processor's paragraphs, a page's embedded children), which need not
// show all of it (a word processor shows only the paragraphs on screen), or the part of a larger
// text (a paragraph, a cell, a link) that the selection reaches the start or the end of, where it
// may go on in the element beside it. The application's own copy of the selection tells.
struct AccessibilityUnconfirmedSelection {
    std::string text;
    bool operator==(const AccessibilityUnconfirmedSelection&) const = default;
};

struct AccessibilityValue;
using AccessibilityValueList = std::vector<AccessibilityValue>;

// The value of an accessibility attribute. Each kind is a separate alternative so that a read
// can tell "the value is text" from "the value is an element" exactly as the reader needs.
struct AccessibilityValue {
    using Storage = std::variant<std::string, AccessibilityAttributedText, bool, double, AccessibilityElementRef,
                                 AccessibilityValueList, AccessibilityRange, AccessibilityPoint, AccessibilitySize,
                                 AccessibilityRect, AccessibilityUrl, AccessibilityTextMarkerRange,
                                 AccessibilityInexactValue, AccessibilityUnconfirmedSelection>;
    Storage storage;

    template <typename T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }
};

inline bool operator==(const AccessibilityValue& lhs, const AccessibilityValue& rhs) { return lhs.storage == rhs.storage; }

}  // namespace mirvel
