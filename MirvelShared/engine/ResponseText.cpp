#include "engine/ResponseText.h"

#include "core/Unicode.h"

#include <algorithm>
#include <cstring>

namespace mirvel {

bool operator==(const ResponseText& lhs, const ResponseText& rhs) {
    // Snapshots of one buffer agree in all of the shorter one's bytes. What the longer one adds
    // is a character more, since normalisation removes none, unless it only goes on with a
    // character the shorter one cut short and still leaves it unfinished: fewer than four bytes.
    if (lhs.storage_ && lhs.storage_ == rhs.storage_) {
        const std::size_t shorter = std::min(lhs.size(), rhs.size());
        if (std::max(lhs.size(), rhs.size()) - shorter >= 4) return false;
        return unicode::canonicallyEqual(lhs.view(), rhs.view(), shorter);
    }
    return unicode::canonicallyEqual(lhs.view(), rhs.view());
}

void ResponseTextBuilder::append(std::string_view chunk) {
    if (chunk.empty()) return;
    const std::size_t required = size_ + chunk.size();
    if (!storage_ || required > storage_->capacity) {
        auto grown = std::make_shared<ResponseText::Storage>();
        grown->capacity = std::max<std::size_t>({required, storage_ ? storage_->capacity * 2 : 0, 256});
        grown->bytes = std::make_unique_for_overwrite<char[]>(grown->capacity);
        if (size_ > 0) std::memcpy(grown->bytes.get(), storage_->bytes.get(), size_);
        storage_ = std::move(grown);
    }
    std::memcpy(storage_->bytes.get() + size_, chunk.data(), chunk.size());
    size_ = required;
}

}  // namespace mirvel
