#pragma once

#include "store/ModelContainer.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

namespace mirvel {

// Opens the card store.
namespace MirvelPersistenceStack {

inline constexpr std::string_view configurationName = "MirvelAlphaV3";
inline constexpr SchemaVersion schemaVersion{1, 0, 0};
// Another running copy of Mirvel may hold the write lock for a moment.
inline constexpr std::chrono::milliseconds busyTimeout{5000};

// $XDG_DATA_HOME/mirvel/MirvelAlphaV3.sqlite, else ~/.local/share/mirvel/MirvelAlphaV3.sqlite;
// creates the folder. Fails with a PlatformError when there is no home or the folder cannot
// be made.
std::filesystem::path defaultStoreFile();

// Opens the store in the file, creating it when missing. Fails with a PlatformError when the
// file is corrupt, unreadable or locked past the busy time-out, and with a CardStoreError when
// it holds something other than this version's store; such a file is left untouched.
std::shared_ptr<ModelContainer> makeContainer(const std::filesystem::path& storeFile);

// An empty store that lives as long as the container.
std::shared_ptr<ModelContainer> makeInMemoryContainer();

}  // namespace MirvelPersistenceStack
}  // namespace mirvel
