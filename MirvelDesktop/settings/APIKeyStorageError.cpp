/*
 * Builds the two wordings of a key storage failure, a full message naming the provider and a short
 * note, from one kind and one reason. Both pass the reason through the same punctuation step, so
 * they end alike.
 */
#include "settings/APIKeyStorageError.h"

#include "platform/CredentialStoreError.h"

namespace mirvel {
namespace {

// "No keyring is available" gains a full stop, while "Locked!" stays as it is; an empty reason
// becomes just ".".
std::string sentence(const std::string& text) {
    if (!text.empty() && (text.back() == '.' || text.back() == '!')) return text;
    return text + ".";
}

std::string describe(APIKeyStorageError::Kind kind, ProviderSlot slot, const std::string& reason) {
    const std::string what = kind == APIKeyStorageError::Kind::notStored ? " could not be stored: " : " could not be read: ";
    return "The " + std::string(providerName(slot)) + " API key" + what + sentence(reason);
}

}  // namespace

// The base class is initialised first, so describe() reads the reason before it is moved into the
// member.
APIKeyStorageError::APIKeyStorageError(Kind kind, ProviderSlot slot, std::string reason)
    : Error(describe(kind, slot, reason)), kind_(kind), slot_(slot), reason_(std::move(reason)) {}

std::string APIKeyStorageError::fieldNote() const {
    return (kind_ == Kind::notStored ? "Not stored: " : "Could not be read: ") + sentence(reason_);
}

std::string APIKeyStorageError::reasonOf(const PlatformError& failure) {
    // A store error's bare reason is preferred because describe() and fieldNote() put their own
    // introduction before it.
    if (const auto* storeFailure = dynamic_cast<const CredentialStoreError*>(&failure)) return storeFailure->reason();
    return failure.message();
}

}  // namespace mirvel
