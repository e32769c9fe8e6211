#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mirvel {

// Opaque bytes stored under a preference key (for example a record's JSON).
struct PreferenceData {
    std::string bytes;

    bool operator==(const PreferenceData&) const = default;
};

// One stored preference: a Boolean, a text or data.
using PreferenceValue = std::variant<bool, std::string, PreferenceData>;

// The user's preferences: typed values under text keys. A missing key and a key that holds a
// value of another type are told apart through value(); the typed readers give nothing in both
// cases. Implementations are safe to use from any thread: the engine reads the prompt options
// and the language-model settings on its worker at every request.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The stored value, or nothing when the key is missing.
    virtual std::optional<PreferenceValue> value(std::string_view key) const = 0;

    // Stores the value and makes it durable at once. Throws PlatformError, with the platform's
    // description, when it could not be made durable; the value still holds for this process.
    virtual void setValue(std::string_view key, PreferenceValue value) = 0;

    // Keeps the contents (what is stored under the key, in a form this version could not read)
    // apart from the preferences, where no later write reaches it, in place of what was kept
    // for the key before; the value under the key itself stays. Returns where it was kept, for
    // the log. Throws PlatformError when it could not be kept.
    virtual std::string keepAside(std::string_view key, std::string_view contents) = 0;

    std::optional<bool> boolean(std::string_view key) const { return typed<bool>(key); }
    std::optional<std::string> text(std::string_view key) const { return typed<std::string>(key); }
    std::optional<PreferenceData> data(std::string_view key) const { return typed<PreferenceData>(key); }

private:
    template <typename T>
    std::optional<T> typed(std::string_view key) const {
        auto stored = value(key);
        if (!stored) return std::nullopt;
        if (auto* typedValue = std::get_if<T>(&*stored)) return std::move(*typedValue);
        return std::nullopt;
    }
};

}  // namespace mirvel
