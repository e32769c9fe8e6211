#pragma once

#include "platform/Pasteboard.h"
#include "platform/linux/x11/ClipboardLimits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace mirvel {

class X11Clipboard;

// The pasteboard as the X11 CLIPBOARD selection: one item whose representations are the
// owner's targets under the pasteboard's type names.
class X11Pasteboard final : public Pasteboard {
public:
    // Throws PlatformError when no display is reachable.
    explicit X11Pasteboard(ClipboardLimits limits = {});
    ~X11Pasteboard() override;

    std::int64_t changeCount() const override;
    // Text targets first, within one time and byte budget for the whole copy; the entries keep
    // the owner's target names, so that writing them back offers exactly what the owner did. A
    // picture is kept in one of its types, the others made from it again. A copy that stops at
    // a target above the bytes left, or at a picture that came in no type for that reason among
    // others, is too large.
    PasteboardContents copyContents() const override;
    std::optional<std::vector<std::vector<std::string>>> itemTypes() const override;
    std::vector<std::string> types() const override;
    std::optional<std::string> data(std::string_view type) const override;
    std::vector<std::optional<std::string>> readData(const std::vector<PasteboardRead>& reads,
                                                     std::chrono::milliseconds within) const override;
    std::int64_t clearContents() override;
    // Each pasteboard type (plain text, HTML, RTF) is served under every target that carries it,
    // plain text also in the older encodings; any other name, such as the owner's targets that a
    // copy keeps, under that name alone. An item marked transient is also marked secret for the
    // clipboard managers that keep a history, so a paste made on the user's behalf is not kept
    // there.
    bool writeItems(const std::vector<PasteboardItem>& items) override;
    bool hasDelivered(std::string_view type, const RunningApplication& application) const override;
    std::vector<PasteboardChangeOwner> ownersSince(std::int64_t changeCount,
                                                   const RunningApplication& application) const override;
    bool isPlainTextType(std::string_view type) const override;

private:
    // Whether the window belongs to the application: to the client of its window when that is
    // known, else to any client but Mirvel's own.
    bool belongsTo(unsigned long window, const RunningApplication& application) const;

    // How a target was last delivered: its property type (an atom) and item size.
    struct PropertyForm {
        unsigned long type = 0;
        int format = 8;
    };

    // A target's bytes, or nothing and whether that was because they are more than the read
    // may take.
    struct TargetRead {
        std::optional<std::string> bytes;
        bool tooLarge = false;
    };

    // Within the time and byte bounds of one read; the per-target limits apply besides, the
    // time for each step unless one is given.
    TargetRead readTarget(const std::string& target,
                                          std::chrono::steady_clock::time_point deadline =
                                              std::chrono::steady_clock::time_point::max(),
                                          std::size_t maximumBytes = SIZE_MAX,
                                          std::optional<std::chrono::milliseconds> stepTimeout = std::nullopt) const;

    std::unique_ptr<X11Clipboard> clipboard_;
    // Data read from one owner is served again with the same property type and item size.
    mutable std::map<std::string, PropertyForm> forms_;
};

}  // namespace mirvel
