#include "platform/linux/x11/X11ClipboardTextEncoding.h"

#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace mirvel {

std::optional<X11Property> encodeLegacyText(Display* display, std::string_view utf8, std::string_view target) {
    XICCEncodingStyle style = XStringStyle;
    if (target == "COMPOUND_TEXT") {
        style = XCompoundTextStyle;
    } else if (target == "TEXT") {
        style = XStdICCTextStyle;
    } else if (target != "STRING") {
        return std::nullopt;
    }
    // Xlib takes a list of C strings and puts a zero byte between them, so a zero byte in the
    // text survives as the separator it stands for.
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = utf8.find('\0', start);
        parts.emplace_back(utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<char*> list;
    for (auto& part : parts) list.push_back(part.data());

    XTextProperty encoded{};
    // A positive result counts the characters the encoding cannot hold, each replaced.
    if (Xutf8TextListToTextProperty(display, list.data(), static_cast<int>(list.size()), style, &encoded) < 0)
        return std::nullopt;
    X11Property property{encoded.encoding, encoded.format,
                         std::string(reinterpret_cast<const char*>(encoded.value),
                                     encoded.nitems * static_cast<unsigned long>(encoded.format / 8))};
    XFree(encoded.value);
    return property;
}

}  // namespace mirvel
