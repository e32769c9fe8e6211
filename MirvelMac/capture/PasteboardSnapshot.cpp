/*
 * Copies the pasteboard's items for writing back later; a pasteboard that gives no item list
 * yields an empty snapshot, and items without entries are dropped.
 */
#include "capture/PasteboardSnapshot.h"

#include <algorithm>

namespace mirvel {

PasteboardSnapshot PasteboardSnapshot::take(const Pasteboard& pasteboard) {
    auto items = pasteboard.items().value_or(std::vector<PasteboardItem>{});
    std::erase_if(items, [](const PasteboardItem& item) { return item.entries.empty(); });
    return PasteboardSnapshot(std::move(items));
}

void PasteboardSnapshot::restore(Pasteboard& pasteboard) const {
    pasteboard.clearContents();
    if (!items_.empty()) pasteboard.writeItems(items_);
}

}  // namespace mirvel
