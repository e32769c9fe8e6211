#pragma once

#include <string>

namespace mirvel {

// How far the card store's synchronisation is; only `failed` carries a message.
struct SyncStatus {
    enum class Kind {
        failed,
        idle,
        syncing,
        ready,
    };

    Kind kind = Kind::idle;
    std::string message;

    static SyncStatus failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static SyncStatus idle() { return {Kind::idle, {}}; }
    static SyncStatus syncing() { return {Kind::syncing, {}}; }
    static SyncStatus ready() { return {Kind::ready, {}}; }

    bool operator==(const SyncStatus&) const = default;
};

}  // namespace mirvel
