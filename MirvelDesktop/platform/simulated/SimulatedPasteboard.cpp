/*
 * Keeps the items beside a change counter and a log of who made each change. A clear or an
 * accepted write by Mirvel advances the counter by one, a replacement from outside by two, and
 * each adds one log entry for ownersSince to read. Fetches are recorded while no owner is set, and
 * both clearing and replacing forget them, so hasDelivered speaks only of fetches since then.
 */
#include "platform/simulated/SimulatedPasteboard.h"

#include <algorithm>

namespace mirvel {

PasteboardContents SimulatedPasteboard::copyContents() const {
    // Runs before any state is read, so contents the hook replaces are the ones copied.
    if (duringCopy) duringCopy();
    if (hidesItemList) return {{}, false};
    PasteboardContents copy;
    // One allowance for all items together. With 10 bytes, entries of 6 and 5 bytes leave 4 after
    // the first, so the second ends the copy, which returns incomplete with the first entry in it.
    std::size_t bytesLeft = copyMaximumBytes;
    for (const auto& item : items_) {
        auto& copied = copy.items.emplace_back();
        for (const auto& entry : item.entries) {
            // Comparing with what is left, not with a running sum, keeps the subtraction below
            // from wrapping around.
            const bool tooLarge = entry.data.size() > bytesLeft;
            if (tooLarge || unreadableTypes.contains(entry.type)) {
                copy.complete = false;
                copy.tooLarge = tooLarge;
                return copy;
            }
            bytesLeft -= entry.data.size();
            copied.entries.push_back(entry);
        }
    }
    return copy;
}

std::optional<std::vector<std::vector<std::string>>> SimulatedPasteboard::itemTypes() const {
    if (hidesItemList) return std::nullopt;
    std::vector<std::vector<std::string>> result;
    for (const auto& item : items_) {
        auto& types = result.emplace_back();
        for (const auto& entry : item.entries) types.push_back(entry.type);
    }
    return result;
}

std::vector<std::string> SimulatedPasteboard::types() const {
    std::vector<std::string> result;
    for (const auto& item : items_) {
        for (const auto& entry : item.entries) {
            // Each type is listed once, in the order of its first appearance across the items.
            if (std::find(result.begin(), result.end(), entry.type) == result.end()) result.push_back(entry.type);
        }
    }
    return result;
}

std::optional<std::string> SimulatedPasteboard::data(std::string_view type) const {
    if (unreadableTypes.contains(type)) return std::nullopt;
    for (const auto& item : items_) {
        for (const auto& entry : item.entries) {
            if (entry.type == type) return entry.data;
        }
    }
    return std::nullopt;
}

std::vector<std::optional<std::string>> SimulatedPasteboard::readData(const std::vector<PasteboardRead>& reads,
                                                                    std::chrono::milliseconds) const {
    std::vector<std::optional<std::string>> result;
    for (const auto& read : reads) {
        auto found = data(read.type);
        // Data of exactly the maximum size passes. A failed read still takes its place in the
        // result, so answers line up with the requests by index.
        if (found && found->size() > read.maximumBytes) found.reset();
        result.push_back(std::move(found));
    }
    return result;
}

std::int64_t SimulatedPasteboard::clearContents() {
    items_.clear();
    owner_.reset();
    deliveries_.clear();
    changes_.push_back({++changeCount_, true, std::nullopt});
    return changeCount_;
}

bool SimulatedPasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (writesToRefuse > 0) {
        --writesToRefuse;
        return false;
    }
    // Appends without clearing: a clear followed by a write moves the counter from 0 to 2 and logs
    // two changes.
    items_.insert(items_.end(), items.begin(), items.end());
    changes_.push_back({++changeCount_, true, std::nullopt});
    return true;
}

bool SimulatedPasteboard::hasDelivered(std::string_view type, const RunningApplication& application) const {
    return std::any_of(deliveries_.begin(), deliveries_.end(), [&](const auto& delivery) {
        return delivery.first == type && delivery.second == application.processIdentifier;
    });
}

std::vector<PasteboardChangeOwner> SimulatedPasteboard::ownersSince(std::int64_t changeCount,
                                                                     const RunningApplication& application) const {
    std::vector<PasteboardChangeOwner> owners;
    for (const auto& change : changes_) {
        if (change.changeCount <= changeCount) continue;
        if (change.byMirvel) {
            owners.push_back(PasteboardChangeOwner::mirvel);
        } else {
            // A change whose owner is unknown counts as another's, since an empty optional never
            // equals a process identifier.
            owners.push_back(change.owner == application.processIdentifier ? PasteboardChangeOwner::application
                                                                           : PasteboardChangeOwner::other);
        }
    }
    return owners;
}

void SimulatedPasteboard::replaceContents(std::vector<PasteboardItem> items, std::optional<pid_t> owner) {
    items_ = std::move(items);
    owner_ = owner;
    deliveries_.clear();
    // Two steps but one log entry: from 4 the counter goes to 6, and ownersSince(4) reports a
    // single owner.
    changeCount_ += 2;
    changes_.push_back({changeCount_, false, owner});
}

std::optional<std::string> SimulatedPasteboard::fetch(std::string_view type, pid_t requestor) {
    auto found = data(type);
    if (found && !owner_) deliveries_.emplace_back(std::string(type), requestor);
    return found;
}

void SimulatedPasteboard::replaceWithText(std::string text) {
    replaceContents({PasteboardItem{{PasteboardEntry{std::string(pasteboard_type::plainText), std::move(text)}}}});
}

}  // namespace mirvel
