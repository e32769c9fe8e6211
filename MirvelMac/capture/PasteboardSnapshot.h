#pragma once

#include "platform/Pasteboard.h"

#include <vector>

namespace mirvel {

// Free-standing copies of every item on the pasteboard with all their data, taken before a
// copy or paste made on the user's behalf and written back afterwards.
class PasteboardSnapshot {
public:
    static PasteboardSnapshot take(const Pasteboard& pasteboard);

    // Clears the pasteboard, then writes the items back (an empty snapshot leaves it cleared).
    void restore(Pasteboard& pasteboard) const;

    const std::vector<PasteboardItem>& items() const { return items_; }

private:
    explicit PasteboardSnapshot(std::vector<PasteboardItem> items) : items_(std::move(items)) {}

    std::vector<PasteboardItem> items_;
};

}  // namespace mirvel
