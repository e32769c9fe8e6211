#pragma once

#include "platform/Pasteboard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace mirvel {

// An in-memory pasteboard with a change counter.
class SimulatedPasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return changeCount_; }
    PasteboardContents copyContents() const override;
    std::optional<std::vector<std::vector<std::string>>> itemTypes() const override;
    std::vector<std::string> types() const override;
    std::optional<std::string> data(std::string_view type) const override;
    // Takes no time; the bounds on size hold.
    std::vector<std::optional<std::string>> readData(const std::vector<PasteboardRead>& reads,
                                                     std::chrono::milliseconds within) const override;
    std::int64_t clearContents() override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;
    bool hasDelivered(std::string_view type, const RunningApplication& application) const override;
    std::vector<PasteboardChangeOwner> ownersSince(std::int64_t changeCount,
                                                   const RunningApplication& application) const override;

    // What another program (or the user) puts there: a clear and a write, as a copy does, and
    // one change of owner. The owner is the process that made the copy, when a test tells it.
    void replaceContents(std::vector<PasteboardItem> items, std::optional<pid_t> owner = std::nullopt);
    void replaceWithText(std::string text);
    // Another program fetches the type's data, as a paste does.
    std::optional<std::string> fetch(std::string_view type, pid_t requestor);

    const std::vector<PasteboardItem>& contents() const { return items_; }
    // The plain text of the first item that has one.
    std::optional<std::string> plainText() const { return data(pasteboard_type::plainText); }

    // Scripted faults: the next writes refused, an owner that offers no item list, types whose
    // data cannot be read, contents larger than a copy may hold (every type's data together),
    // and another program writing while a copy of the contents is taken.
    int writesToRefuse = 0;
    bool hidesItemList = false;
    std::set<std::string, std::less<>> unreadableTypes;
    std::size_t copyMaximumBytes = SIZE_MAX;
    std::function<void()> duringCopy;

private:
    // Who took the contents at a change: nobody told for Mirvel's own changes.
    struct Change {
        std::int64_t changeCount = 0;
        bool byMirvel = false;
        std::optional<pid_t> owner;
    };

    std::vector<PasteboardItem> items_;
    std::int64_t changeCount_ = 0;
    // Nothing while the contents are Mirvel's own.
    std::optional<pid_t> owner_;
    std::vector<std::pair<std::string, pid_t>> deliveries_;
    std::vector<Change> changes_;
};

}  // namespace mirvel
