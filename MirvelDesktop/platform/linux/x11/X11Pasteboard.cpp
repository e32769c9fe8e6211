#include "platform/linux/x11/X11Pasteboard.h"

#include "platform/linux/x11/ClipboardImageConversion.h"
#include "platform/linux/x11/ClipboardTypeNames.h"
#include "platform/linux/x11/X11Clipboard.h"
#include "platform/linux/x11/X11ClipboardTextEncoding.h"

#include <algorithm>

namespace mirvel {
namespace {

// The convention by which clipboard managers with a history leave an entry out of it.
constexpr const char* passwordManagerHint = "x-kde-passwordManagerHint";

bool hasEntryOfType(const PasteboardItem& item, std::string_view type) {
    return std::any_of(item.entries.begin(), item.entries.end(),
                       [&](const PasteboardEntry& entry) { return entry.type == type; });
}

}  // namespace

X11Pasteboard::X11Pasteboard(ClipboardLimits limits)
    : clipboard_(std::make_unique<X11Clipboard>(limits)) {}

X11Pasteboard::~X11Pasteboard() = default;

std::int64_t X11Pasteboard::changeCount() const { return clipboard_->changeCount(); }

PasteboardContents X11Pasteboard::copyContents() const {
    const auto& limits = clipboard_->limits();
    const auto deadline = std::chrono::steady_clock::now() + limits.snapshotTimeout;
    const auto names = clipboard_->targetNames(deadline);
    if (!names) return {{}, false};
    const auto types = pasteboardTypesForTargets(*names);

    // Read in text-first order, kept in the owner's order so the restore offers them as before.
    std::vector<std::optional<std::string>> read(names->size());
    std::size_t bytesLeft = limits.snapshotMaximumBytes;
    bool complete = true;
    const auto isKeptUnread = [&](const std::string& name) {
        return clipboard_image::isConversionOfPng(*names, name) || clipboard_image::isOwnerPixmap(name);
    };
    for (const std::size_t index : textTargetsFirst(*names)) {
        if (isKeptUnread((*names)[index])) continue;
        read[index] = readTarget((*names)[index], deadline, bytesLeft);
        if (!read[index]) {
            complete = false;
            break;
        }
        bytesLeft -= read[index]->size();
    }
    PasteboardItem item;
    for (std::size_t index = 0; index < names->size(); ++index) {
        if (read[index]) item.entries.push_back({types[index], std::move(*read[index])});
        if (complete && clipboard_image::isConversionOfPng(*names, (*names)[index]))
            item.entries.push_back({types[index], {}, std::string(clipboard_image::png)});
    }
    if (item.entries.empty()) return {{}, complete};
    return {{std::move(item)}, complete};
}

std::optional<std::vector<std::vector<std::string>>> X11Pasteboard::itemTypes() const {
    const auto names = clipboard_->targetNames();
    if (!names) return std::nullopt;
    if (names->empty()) return std::vector<std::vector<std::string>>{};
    return std::vector<std::vector<std::string>>{pasteboardTypesForTargets(*names)};
}

std::vector<std::string> X11Pasteboard::types() const {
    const auto names = clipboard_->targetNames();
    if (!names) return {};
    return pasteboardTypesForTargets(*names);
}

std::optional<std::string> X11Pasteboard::data(std::string_view type) const {
    const auto names = clipboard_->targetNames();
    if (!names) return std::nullopt;
    const auto types = pasteboardTypesForTargets(*names);
    const auto found = std::find(types.begin(), types.end(), type);
    if (found == types.end()) return std::nullopt;
    return readTarget((*names)[static_cast<std::size_t>(found - types.begin())]);
}

std::vector<std::optional<std::string>> X11Pasteboard::readData(const std::vector<PasteboardRead>& reads,
                                                               std::chrono::milliseconds within) const {
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::vector<std::optional<std::string>> result(reads.size());
    const auto names = clipboard_->targetNames(deadline);
    if (!names) return result;
    const auto types = pasteboardTypesForTargets(*names);
    for (std::size_t index = 0; index < reads.size(); ++index) {
        const auto found = std::find(types.begin(), types.end(), reads[index].type);
        if (found == types.end() || std::chrono::steady_clock::now() >= deadline) continue;
        result[index] = readTarget((*names)[static_cast<std::size_t>(found - types.begin())], deadline,
                                   reads[index].maximumBytes);
    }
    return result;
}

std::int64_t X11Pasteboard::clearContents() {
    clipboard_->clear();
    return clipboard_->changeCount();
}

bool X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    std::vector<X11Clipboard::Target> targets;
    const auto isServed = [&](const std::string& name) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const X11Clipboard::Target& target) { return target.name == name; });
    };
    const auto serve = [&](const std::string& name, const std::string& bytes) {
        const auto remembered = forms_.find(name);
        X11Property value{clipboard_->atom(name), 8, bytes};
        if (remembered != forms_.end()
            && bytes.size() % static_cast<std::size_t>(remembered->second.format / 8) == 0)
            value = {remembered->second.type, remembered->second.format, bytes};
        targets.push_back({name, std::make_shared<const X11Property>(std::move(value))});
    };
    const auto sourceOf = [&](const PasteboardEntry& converted) -> const PasteboardEntry* {
        for (const auto& item : items) {
            for (const auto& entry : item.entries) {
                if (entry.type == converted.convertedFrom && entry.convertedFrom.empty()) return &entry;
            }
        }
        return nullptr;
    };
    // A conversion is made again from its source when it is first asked for.
    const auto serveConverted = [&](const PasteboardEntry& converted) {
        const PasteboardEntry* source = sourceOf(converted);
        if (!source) return;
        const Atom type = clipboard_->atom(converted.type);
        targets.push_back({converted.type, nullptr,
                           [data = source->data, name = converted.type, type]() -> std::optional<X11Property> {
                               auto bytes = clipboard_image::convertPng(data, name);
                               if (!bytes) return std::nullopt;
                               return X11Property{type, 8, std::move(*bytes)};
                           }});
    };
    // The selection holds one item: the first entry of a type wins.
    std::vector<const PasteboardEntry*> entries;
    for (const auto& item : items) {
        for (const auto& entry : item.entries) entries.push_back(&entry);
    }
    for (const auto* entry : entries) {
        const auto name = targetsForPasteboardType(entry->type).front();
        if (isServed(name)) continue;
        if (entry->convertedFrom.empty()) {
            serve(name, entry->data);
        } else {
            serveConverted(*entry);
        }
    }
    // Requestors that ask for another name of a type get the same bytes, unless an entry of
    // its own was written under that name; programs that ask for plain text in an older
    // encoding get it in theirs.
    for (const auto* entry : entries) {
        if (!entry->convertedFrom.empty()) continue;
        for (const auto& alias : targetsForPasteboardType(entry->type)) {
            if (!isServed(alias)) serve(alias, entry->data);
        }
        if (entry->type != pasteboard_type::plainText) continue;
        for (const auto legacy : legacyTextTargets) {
            const std::string name(legacy);
            if (isServed(name)) continue;
            if (auto encoded = clipboard_->encodeText(entry->data, name))
                targets.push_back({name, std::make_shared<const X11Property>(std::move(*encoded))});
        }
    }
    const bool transient = std::any_of(items.begin(), items.end(), [](const PasteboardItem& item) {
        return hasEntryOfType(item, pasteboard_type::transient);
    });
    if (transient && !isServed(passwordManagerHint)) serve(passwordManagerHint, "secret");
    return clipboard_->write(std::move(targets));
}

bool X11Pasteboard::hasDelivered(std::string_view type, const RunningApplication& application) const {
    clipboard_->changeCount();  // serves the requests that are waiting
    return std::any_of(clipboard_->deliveries().begin(), clipboard_->deliveries().end(),
                       [&](const X11Clipboard::Delivery& delivery) {
                           return carriesPasteboardType(delivery.target, type)
                               && belongsTo(delivery.requestor, application);
                       });
}

bool X11Pasteboard::isOwnedBy(const RunningApplication& application) const {
    const auto owner = clipboard_->owner();
    return owner != None && !clipboard_->ownsSelection() && belongsTo(owner, application);
}

bool X11Pasteboard::belongsTo(unsigned long window, const RunningApplication& application) const {
    if (application.windowId) return clipboard_->sameClient(window, static_cast<Window>(*application.windowId));
    return !clipboard_->sameClient(window, clipboard_->window());
}

bool X11Pasteboard::isPlainTextType(std::string_view type) const {
    return Pasteboard::isPlainTextType(type) || isPlainTextTarget(type);
}

std::optional<std::string> X11Pasteboard::readTarget(const std::string& target,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     std::size_t maximumBytes) const {
    auto value = clipboard_->read(target, {deadline, maximumBytes});
    if (!value) return std::nullopt;
    forms_[target] = {value->type, value->format};
    return std::move(value->bytes);
}

}  // namespace mirvel
