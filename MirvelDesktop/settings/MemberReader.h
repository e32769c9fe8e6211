#pragma once

#include "core/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Reads a stored record member by member, each on its own: a member that is absent or null
// keeps the value its target has (its default), and so does one whose value does not decode,
// which is noted by its path ("selectedProvider", "openAI.model"). One value that this version
// cannot read (a kind written by a newer version, a hand edit) so costs that value alone.
class MemberReader {
public:
    // The paths of the members that did not decode are added to `unreadable`.
    MemberReader(const json::Json& object, std::vector<std::string>& unreadable, std::string pathPrefix = {})
        : object_(object), unreadable_(unreadable), pathPrefix_(std::move(pathPrefix)) {}

    template <typename T>
    void read(std::string_view key, T& target) {
        const json::Json* value = present(key);
        if (value == nullptr) return;
        if (auto decoded = json::decode<T>(*value)) {
            target = std::move(*decoded);
        } else {
            note(key);
        }
    }

    // A nested record of text members, read member by member; a value that is no object keeps
    // the whole record as it was.
    template <typename Record>
    void readRecord(std::string_view key, Record& record) {
        const json::Json* value = present(key);
        if (value == nullptr) return;
        if (!value->is_object()) {
            note(key);
            return;
        }
        MemberReader members(*value, unreadable_, path(key) + ".");
        for (const auto& [name, member] : Record::members) members.read(name, record.*member);
    }

private:
    const json::Json* present(std::string_view key) const {
        const auto found = object_.find(key);
        if (found == object_.end() || found->is_null()) return nullptr;
        return &*found;
    }
    std::string path(std::string_view key) const { return pathPrefix_ + std::string(key); }
    void note(std::string_view key) { unreadable_.push_back(path(key)); }

    const json::Json& object_;
    std::vector<std::string>& unreadable_;
    std::string pathPrefix_;
};

}  // namespace mirvel
