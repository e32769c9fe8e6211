#pragma once

#include "core/Json.h"
#include "platform/PreferencesStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace mirvel {

// The standard preferences domain: one JSON file, read when the store is opened and replaced
// atomically on every change, so that a crash in the middle of a write leaves either the old or
// the new file and never a torn one. Booleans and texts are stored as JSON values, data as an
// object {"data": base64}. Entries of any other shape read as missing but are written back as
// they were; one that a value is written over is first kept aside. Two running copies share the
// file: each change locks its folder, reads the file again and changes only its own key, so
// neither copy undoes the other's changes.
//
// What is kept aside goes beside the file: the whole file to "<path>.unreadable", one entry to
// "<path>.<key>.unreadable", each readable by the user only.
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    // Opens the file at the path. A file that is not a JSON object is moved aside to
    // "<path>.unreadable" instead of being overwritten, and the store starts empty.
    explicit JsonFilePreferencesStore(std::string path);

    // $XDG_CONFIG_HOME/mirvel/preferences.json (~/.config when the variable is unset).
    static std::string standardPath();

    const std::string& path() const { return path_; }

    std::optional<PreferenceValue> value(std::string_view key) const override;
    void setValue(std::string_view key, PreferenceValue value) override;
    std::string keepAside(std::string_view key, std::string_view contents) override;

private:
    // What the file holds now, when it is a JSON object; nothing when there is no file. A file
    // that is not a JSON object is moved aside. Touches no member.
    std::optional<json::Json> readDocument() const;
    // Takes the document's entries in place of those held. The values' lock is held.
    void take(const json::Json& document);
    // The file's text for the entries held. The values' lock is held.
    std::string fileContents() const;
    std::string keepEntryAside(const std::string& key, std::string_view contents) const;

    const std::string path_;
    // One write of this process at a time; held while the file is read and written.
    std::mutex writeMutex_;
    // Guards the entries below, never held while the disk is used.
    mutable std::mutex mutex_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
    // Entries that are none of the three kinds, exactly as they were read.
    std::map<std::string, json::Json, std::less<>> otherEntries_;
};

}  // namespace mirvel
