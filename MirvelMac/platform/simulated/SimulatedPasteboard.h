#pragma once

#include "platform/Pasteboard.h"

namespace mirvel {

// An in-memory pasteboard with a change counter.
class SimulatedPasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::vector<PasteboardItem>> items() const override;
    std::optional<std::vector<std::vector<std::string>>> itemTypes() const override;
    std::vector<std::string> types() const override;
    std::optional<std::string> data(std::string_view type) const override;
    std::int64_t clearContents() override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;

    // What another program (or the user) puts there: a clear and a write, as a copy does.
    void replaceContents(std::vector<PasteboardItem> items);
    void replaceWithText(std::string text);

    const std::vector<PasteboardItem>& contents() const { return items_; }
    // The plain text of the first item that has one.
    std::optional<std::string> plainText() const { return data(pasteboard_type::plainText); }

    // Scripted faults: the next writes refused, and an owner that offers no item list.
    int writesToRefuse = 0;
    bool hidesItemList = false;

private:
    std::vector<PasteboardItem> items_;
    std::int64_t changeCount_ = 0;
};

}  // namespace mirvel
