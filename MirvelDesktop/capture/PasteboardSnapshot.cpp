/*
 * Copies the pasteboard between two readings of its change count, so that a change during the copy
 * shows, and writes the items back on restore.
 */
#include "capture/PasteboardSnapshot.h"

#include <algorithm>

namespace mirvel {

PasteboardSnapshot PasteboardSnapshot::take(const Pasteboard& pasteboard) {
    const std::int64_t changeCountBefore = pasteboard.changeCount();
    auto contents = pasteboard.copyContents();
    const std::int64_t changeCountAfter = pasteboard.changeCount();
    // Items without data leave nothing to write back; dropping them does not make the snapshot
    // incomplete.
    std::erase_if(contents.items, [](const PasteboardItem& item) { return item.entries.empty(); });
    // Contents that changed hands while they were read may mix two owners' data.
    const bool complete = contents.complete && changeCountBefore == changeCountAfter;
    return PasteboardSnapshot(std::move(contents.items), complete, contents.tooLarge, changeCountAfter);
}

void PasteboardSnapshot::restore(Pasteboard& pasteboard) const {
    pasteboard.clearContents();
    if (!items_.empty()) pasteboard.writeItems(items_);
}

}  // namespace mirvel
