#pragma once

#include "core/Error.h"

#include <string>
#include <string_view>

namespace mirvel {

// Why an existing file cannot serve as the card store. Failures of SQLite itself (a corrupt or
// unreadable file, a full disk) are PlatformErrors instead.
class CardStoreError : public Error {
public:
    static CardStoreError notACardStore() {
        return CardStoreError("The file is not a Mirvel card store.");
    }
    static CardStoreError unsupportedSchemaVersion(std::string_view version) {
        return CardStoreError("The card store has schema version " + std::string(version) +
                              ", which this version of Mirvel cannot open.");
    }

private:
    explicit CardStoreError(std::string message) : Error(std::move(message)) {}
};

}  // namespace mirvel
