#pragma once

// What the accessible-text helper shows, shared with the tests that read it back.
namespace mirvel::test_helper {

inline constexpr const char* applicationName = "mirvel-accessible-text-helper";
inline constexpr const char* windowTitle = "Accessible text helper";

// The emoji before the selection takes two UTF-16 units but one character, so the range's
// location shows whether offsets were converted.
inline constexpr const char* editorText = "Dear team \xF0\x9F\x8E\x89,\nthe launch moved to Friday.\nRegards";
inline constexpr const char* editorSelection = "the launch moved to Friday.\nRegards";
inline constexpr long editorSelectionUtf16Location = 14;
inline constexpr long editorSelectionUtf16Length = 35;

// The image stands in the text as an object replacement character, which a selection read
// must not hand on.
inline constexpr const char* richHtml = "Order <img src=\"parcel.png\"> shipped today";
inline constexpr const char* richSelection = "Order  shipped today";

inline constexpr const char* fieldText = "Subject: quarterly numbers";
inline constexpr const char* fieldSelection = "quarterly numbers";

inline constexpr const char* passwordText = "hunter2-correct-horse";

inline constexpr const char* viewerText = "Terms apply to every order placed online.";
inline constexpr const char* viewerSelection = "every order placed";

inline constexpr const char* labelText = "Delivery within three days";

}  // namespace mirvel::test_helper
