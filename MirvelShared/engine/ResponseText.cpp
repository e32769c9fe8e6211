#include "engine/ResponseText.h"

#include "core/Unicode.h"

#include <algorithm>
#include <cstring>

namespace mirvel {

bool operator==(const ResponseText& lhs, const ResponseText& rhs) {
    // Snapshots of one buffer agree in all of the shorter one's bytes.
    if (lhs.storage_ && lhs.storage_ == rhs.storage_) {
        return unicode::canonicallyEqual(lhs.view(), rhs.view(), std::min(lhs.size(), rhs.size()));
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
