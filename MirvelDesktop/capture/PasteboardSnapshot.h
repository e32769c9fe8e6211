#pragma once

#include "platform/Pasteboard.h"

#include <cstdint>
#include <vector>

namespace mirvel {

// Free-standing copies of every item on the pasteboard with all their data, taken before a
// copy or paste made on the user's behalf and written back afterwards.
class PasteboardSnapshot {
public:
    // Takes the copy and the change count after it: a copy the user makes while the snapshot
    // is taken is then not mistaken for the one Mirvel is about to make.
    static PasteboardSnapshot take(const Pasteboard& pasteboard);

    // Whether the copy holds everything the pasteboard held while it was taken. Nothing may
    // replace the user's clipboard when it does not: the restore would lose the rest.
    bool isComplete() const { return complete_; }
    // Whether it is incomplete because the pasteboard held more than a copy may.
    bool isTooLarge() const { return tooLarge_; }
    // The pasteboard's change count once the copy was taken.
    std::int64_t changeCount() const { return changeCount_; }

    // Clears the pasteboard, then writes the items back (an empty snapshot leaves it cleared).
    void restore(Pasteboard& pasteboard) const;

    const std::vector<PasteboardItem>& items() const { return items_; }

private:
    PasteboardSnapshot(std::vector<PasteboardItem> items, bool complete, bool tooLarge, std::int64_t changeCount)
        : items_(std::move(items)), complete_(complete), tooLarge_(tooLarge), changeCount_(changeCount) {}

    std::vector<PasteboardItem> items_;
    bool complete_;
    bool tooLarge_;
    std::int64_t changeCount_;
};

}  // namespace mirvel
