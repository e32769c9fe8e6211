#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// A window property as the server holds it: its type, its format (8, 16 or 32) and its items in
// wire size (32-bit items as 4 bytes each, not as Xlib's longs), so data read here can be
// written back byte for byte.
struct X11Property {
    Atom type = None;
    int format = 8;
    std::string bytes;

    bool operator==(const X11Property&) const = default;

    static std::optional<X11Property> read(Display* display, Window window, Atom property,
                                           bool deleteAfterReading);
    void write(Display* display, Window window, Atom property) const;
    void writeRange(Display* display, Window window, Atom property, std::size_t offset,
                    std::size_t length) const;

    std::vector<unsigned long> items32() const;
    static X11Property fromItems32(Atom type, const std::vector<unsigned long>& items);
};

}  // namespace mirvel
