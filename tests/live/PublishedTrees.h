#pragma once

// Accessibility trees for the accessible-tree helper in the shapes of real applications, shared
// by the live tests and the live benchmark.
#include <string>

namespace mirvel::live {

// A web page in a browser, as browsers publish it: the focused document's text is one U+FFFC
// per paragraph, each paragraph holds its own part of the selection, and a link inside the
// second paragraph is embedded the same way. The window is the browser's own interface
// document, with an address of an internal scheme.
inline std::string webPage(bool hypertext = true, const std::string& focused = "page") {
    return R"({"name": "Web Browser", "windows": [{
      "id": "window", "role": "frame", "name": "Notes about tea - Web Browser", "states": ["active", "showing", "visible"],
      "document": {"DocURL": "chrome://browser/content/browser.xhtml"},
      "children": [
        {"id": "toolbar", "role": "tool bar", "states": ["showing"], "children": [
          {"id": "address", "role": "entry", "states": ["showing", "editable", "focusable"],
           "text": "https://mail.google.com/mail/u/0/"}]},
        {"id": "page", "role": "document web", "name": "Notes about tea", "states": ["focusable", "showing", "read only"],
         "document": {"DocURL": "https://mail.google.com/mail/u/0/"},
         "text": "\uFFFC\uFFFC\uFFFC", "selections": [[0, 3]], "hypertext": )" +
           std::string(hypertext ? "true" : "false") + R"(,
         "children": [
           {"id": "first", "role": "paragraph", "states": ["showing"], "text": "First paragraph about tea.",
            "selections": [[6, 26]]},
           {"id": "second", "role": "paragraph", "states": ["showing"], "text": "Second one with a \uFFFC inside.",
            "selections": [[0, 27]],
            "children": [{"id": "link", "role": "link", "states": ["showing", "focusable"], "text": "link"}]},
           {"id": "third", "role": "paragraph", "states": ["showing"], "text": "Third and last.", "selections": [[0, 5]]}
         ]}
      ]}], "focus": ")" + focused + R"("})";
}
inline constexpr const char* webPageSelection = "paragraph about tea.\nSecond one with a link inside.\nThird";

// A word processor's document: no text of its own, one paragraph element per paragraph, each
// with its part of the selection; the paragraph with the caret holds the focus, the others say
// they have no caret.
inline constexpr const char* wordProcessorDocument = R"({"name": "Word Processor", "windows": [{
  "id": "window", "role": "frame", "name": "Report - Writer", "states": ["active", "showing", "visible"],
  "children": [{"id": "document", "role": "document text", "states": ["showing", "editable", "focusable"], "children": [
    {"id": "p1", "role": "paragraph", "states": ["showing", "editable"], "text": "An opening line.", "selections": [[3, 16]],
     "caret": -1},
    {"id": "p2", "role": "paragraph", "states": ["showing", "editable", "focusable", "focused"], "text": "A middle line.",
     "selections": [[0, 14]], "caret": 14},
    {"id": "p3", "role": "paragraph", "states": ["showing", "editable"], "text": "A closing line.", "selections": [[0, 9]],
     "caret": -1},
    {"id": "p4", "role": "paragraph", "states": ["showing", "editable"], "text": "Not selected.", "caret": -1}
  ]}]}]})";
inline constexpr const char* wordProcessorSelection = "opening line.\nA middle line.\nA closing";

}  // namespace mirvel::live
