/*
 * Moves window properties between the server and a byte string in wire form. Reading gathers a
 * property piece by piece and narrows Xlib's longs to 4 bytes; writing widens them again, and
 * items32 and fromItems32 do the same for callers that work with numbers such as atoms or window
 * ids.
 */
#include "platform/linux/x11/X11Property.h"

#include <X11/Xatom.h>

#include <cstdint>
#include <cstring>

namespace mirvel {
namespace {

std::size_t wireItemSize(int format) { return static_cast<std::size_t>(format / 8); }

// Xlib hands 32-bit items to the client as longs; the wire form is what gets stored.
void appendItems(std::string& bytes, const unsigned char* data, unsigned long count, int format) {
    if (format != 32) {
        bytes.append(reinterpret_cast<const char*>(data), count * wireItemSize(format));
        return;
    }
    // A long takes 8 bytes on 64-bit systems, so copying the buffer as it stands would store 4
    // extra bytes with each item.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long index = 0; index < count; ++index) {
        const auto item = static_cast<std::uint32_t>(items[index]);
        bytes.append(reinterpret_cast<const char*>(&item), sizeof item);
    }
}

}  // namespace

std::optional<X11Property> X11Property::read(Display* display, Window window, Atom property,
                                             bool deleteAfterReading) {
    X11Property result;
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Lengths and offsets are in 32-bit units; a large property comes in several reads.
        const int status = XGetWindowProperty(display, window, property, offset, 1 << 20, False,
                                              AnyPropertyType, &type, &format, &count,
                                              &remaining, &data);
        // A missing property is reported as Success with type None. A failure in a later round
        // also drops the pieces gathered so far.
        if (status != Success || type == None) {
            if (data) XFree(data);
            return std::nullopt;
        }
        result.type = type;
        result.format = format;
        appendItems(result.bytes, data, count, format);
        XFree(data);
        if (remaining == 0) break;
        // Counted from the stored wire bytes, not from Xlib's longs: after a full first piece of
        // 4194304 bytes the next offset is 1048576. While data remains, a piece is a whole number
        // of 4-byte units, so the division is exact.
        offset = static_cast<long>(result.bytes.size() / 4);
    }
    // Deleted only after the last piece, since the rounds above still need the property.
    if (deleteAfterReading) XDeleteProperty(display, window, property);
    return result;
}

void X11Property::write(Display* display, Window window, Atom property) const {
    writeRange(display, window, property, 0, bytes.size());
}

// Offset and length are in wire bytes and must lie within the stored bytes. Each call replaces the
// property, so successive ranges do not add up in it; a length of 0 leaves it present but empty.
void X11Property::writeRange(Display* display, Window window, Atom property, std::size_t offset,
                             std::size_t length) const {
    const std::size_t itemSize = wireItemSize(format);
    // Rounds down to whole items: 10 bytes at format 32 make 2 items, and the last 2 bytes are not
    // written.
    const auto count = static_cast<int>(length / itemSize);
    if (format != 32) {
        XChangeProperty(display, window, property, type, format, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data() + offset), count);
        return;
    }
    std::vector<long> items(static_cast<std::size_t>(count));
    for (std::size_t index = 0; index < items.size(); ++index) {
        std::uint32_t item = 0;
        // Copied with memcpy because the offset into the string need not be aligned for a 32-bit
        // read.
        std::memcpy(&item, bytes.data() + offset + index * 4, sizeof item);
        items[index] = static_cast<long>(item);
    }
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), count);
}

std::vector<unsigned long> X11Property::items32() const {
    std::vector<unsigned long> items;
    // Another format gives an empty list, just as a 32-bit property without items does.
    if (format != 32) return items;
    for (std::size_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
        std::uint32_t item = 0;
        std::memcpy(&item, bytes.data() + offset, sizeof item);
        items.push_back(item);
    }
    return items;
}

X11Property X11Property::fromItems32(Atom type, const std::vector<unsigned long>& items) {
    X11Property property{type, 32, {}};
    for (const unsigned long item : items) {
        // Keeps the low 32 bits, which is all the wire form has room for.
        const auto wire = static_cast<std::uint32_t>(item);
        property.bytes.append(reinterpret_cast<const char*>(&wire), sizeof wire);
    }
    return property;
}

}  // namespace mirvel
