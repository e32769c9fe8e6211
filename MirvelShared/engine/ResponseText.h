#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace mirvel {

// The answer text received so far, as one streamed event carries it. Every event holds the
// whole text up to its moment, yet copying one is constant-time: all snapshots of a run share
// one append-only buffer and differ only in their length.
class ResponseText {
public:
    ResponseText() = default;

    std::string_view view() const { return {storage_ ? storage_->bytes.get() : "", size_}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Canonical equivalence, like every other text of the records; two snapshots of one run
    // normalise only what follows the shorter one.
    friend bool operator==(const ResponseText& lhs, const ResponseText& rhs);

private:
    friend class ResponseTextBuilder;

    struct Storage {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
    };

    ResponseText(std::shared_ptr<const Storage> storage, std::size_t size) : storage_(std::move(storage)), size_(size) {}

    std::shared_ptr<const Storage> storage_;
    std::size_t size_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, const ResponseText& text) { return out << text.view(); }

// Appends to the shared buffer on the producing thread. Bytes are only ever written past the
// length of every snapshot taken so far, so snapshots handed to another thread never see a
// write; a full buffer is replaced by a larger copy while older snapshots keep the old one.
class ResponseTextBuilder {
public:
    void append(std::string_view chunk);
    ResponseText snapshot() const { return ResponseText(storage_, size_); }
    std::string_view view() const { return snapshot().view(); }

private:
    std::shared_ptr<ResponseText::Storage> storage_;
    std::size_t size_ = 0;
};

}  // namespace mirvel
