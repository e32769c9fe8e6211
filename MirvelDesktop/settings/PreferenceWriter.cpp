/*
 * Queues each preference write as a work item that runs apart from the caller and hands back a
 * delivery, which reports a failure if there was one.
 */
#include "settings/PreferenceWriter.h"

#include "core/Error.h"

#include <optional>

namespace mirvel {

PreferenceWriter::PreferenceWriter(std::shared_ptr<PreferencesStore> preferences,
                                   std::function<void(const std::string&)> failed)
    : preferences_(std::move(preferences)), failed_(std::move(failed)) {}

void PreferenceWriter::write(std::string key, PreferenceValue value) {
    writes_.submit([this, preferences = preferences_, key = std::move(key), value = std::move(value)]() mutable
                       -> SerialWorkQueue::Delivery {
        std::optional<std::string> failure;
        try {
            preferences->setValue(key, std::move(value));
        } catch (const PlatformError& error) {
            failure = error.message();
        }
        // A successful write delivers an empty function, so failed_ is called only for a
        // PlatformError.
        if (!failure) return [] {};
        return [this, failure = std::move(*failure)] { failed_(failure); };
    });
}

}  // namespace mirvel
