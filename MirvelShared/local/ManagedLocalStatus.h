#pragma once

#include "core/Text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>

namespace mirvel {

// What one managed model's files and memory hold, or what is happening to them.
struct ManagedLocalStatus {
    struct Checking {
        bool operator==(const Checking&) const = default;
    };
    struct NotDownloaded {
        bool operator==(const NotDownloaded&) const = default;
    };
    struct Downloading {
        // 0 to 1; absent when unknown. A fraction that is not a number equals nothing.
        std::optional<double> progress;
        bool operator==(const Downloading&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Available {
        std::int64_t sizeBytes = 0;
        bool loadedInMemory = false;
        bool operator==(const Available&) const = default;
    };
    struct Deleting {
        bool operator==(const Deleting&) const = default;
    };
    struct Failed {
        Text message;
        bool operator==(const Failed&) const = default;
    };
    using State = std::variant<Checking, NotDownloaded, Downloading, Loading, Available, Deleting, Failed>;

    State state;
    std::string repositoryID;
    std::filesystem::path cacheDirectory;

    bool operator==(const ManagedLocalStatus&) const = default;
};

}  // namespace mirvel
