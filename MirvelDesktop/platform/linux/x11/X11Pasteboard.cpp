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
    const auto isPicture = [](const std::string& name) { return clipboard_image::isPictureType(name); };

    // Read in text-first order, kept in the owner's order so the restore offers them as before.
    std::vector<std::optional<std::string>> read(names->size());
    std::size_t bytesLeft = limits.snapshotMaximumBytes;
    bool complete = true;
    bool tooLarge = false;
    for (const std::size_t index : textTargetsFirst(*names)) {
        const auto& name = (*names)[index];
        if (isPicture(name) || clipboard_image::isOwnerPixmap(name)) continue;
        auto target = readTarget(name, deadline, bytesLeft);
        if (!target.bytes) {
            complete = false;
            tooLarge = target.tooLarge;
            break;
        }
        bytesLeft -= target.bytes->size();
        read[index] = std::move(target.bytes);
    }
    // The picture last: the owner encodes it only now and may take all the time left for it.
    // Each type it is asked for may hold the bytes left, since only one of them is kept.
    std::optional<std::string> picture;
    if (complete && std::any_of(names->begin(), names->end(), isPicture)) {
        std::map<std::string, std::string> pictureReads;
        bool aTypeTooLarge = false;
        picture = clipboard_image::readPicture(*names, [&](const std::string& name) {
            // Mirvel's own picture stays in the type it holds, rather than made again here.
            if (clipboard_->awaitsMaking(name)) return false;
            auto target = readTarget(name, deadline, bytesLeft, limits.snapshotTimeout);
            aTypeTooLarge = aTypeTooLarge || target.tooLarge;
            // An empty or broken form is none: the picture is kept in another, and this one made from it.
            if (!target.bytes || !clipboard_image::holdsPicture(*target.bytes, name)) return false;
            pictureReads[name] = std::move(*target.bytes);
            return true;
        });
        complete = picture.has_value();
        tooLarge = !picture && aTypeTooLarge;
        if (picture) {
            const auto position = std::find(names->begin(), names->end(), *picture) - names->begin();
            read[static_cast<std::size_t>(position)] = std::move(pictureReads.at(*picture));
        }
    }
    // Under the owner's own names: a restore then offers exactly what the owner did, where the
    // pasteboard's type names would be served under all their names and encodings.
    PasteboardItem item;
    for (std::size_t index = 0; index < names->size(); ++index) {
        const auto& name = (*names)[index];
        if (read[index]) {
            item.entries.push_back({name, std::move(*read[index])});
        } else if (picture && isPicture(name) && clipboard_image::canMake(name)) {
            // A type that cannot be made again is left out, so a restore never offers it in vain.
            item.entries.push_back({name, {}, *picture});
        }
    }
    if (item.entries.empty()) return {{}, complete, tooLarge};
    return {{std::move(item)}, complete, tooLarge};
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
    return readTarget((*names)[static_cast<std::size_t>(found - types.begin())]).bytes;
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
                                   reads[index].maximumBytes)
                            .bytes;
    }
    return result;
}

std::int64_t X11Pasteboard::clearContents() {
    clipboard_->clear();
    return clipboard_->changeCount();
}

bool X11Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    // The selection holds one item: the first entry of a type wins.
    std::vector<const PasteboardEntry*> entries;
    for (const auto& item : items) {
        for (const auto& entry : item.entries) entries.push_back(&entry);
    }
    // Each entry's bytes, served under its first target; a conversion shares its source's bytes.
    std::map<std::string, std::shared_ptr<const X11Property>> values;
    const auto valueOf = [&](const std::string& name, const std::string& bytes) {
        const auto remembered = forms_.find(name);
        X11Property value{clipboard_->atom(name), 8, bytes};
        if (remembered != forms_.end()
            && bytes.size() % static_cast<std::size_t>(remembered->second.format / 8) == 0)
            value = {remembered->second.type, remembered->second.format, bytes};
        return std::make_shared<const X11Property>(std::move(value));
    };
    for (const auto* entry : entries) {
        const auto name = targetsForPasteboardType(entry->type).front();
        if (entry->convertedFrom.empty() && !values.contains(name)) values[name] = valueOf(name, entry->data);
    }

    std::vector<X11Clipboard::Target> targets;
    const auto isServed = [&](const std::string& name) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const X11Clipboard::Target& target) { return target.name == name; });
    };
    // A conversion is made again from its source when it is first asked for.
    const auto serveConverted = [&](const std::string& name, const PasteboardEntry& converted) {
        const auto source = values.find(targetsForPasteboardType(converted.convertedFrom).front());
        if (source == values.end()) return;
        const Atom type = clipboard_->atom(name);
        targets.push_back({name, nullptr,
                           [source = source->second, from = converted.convertedFrom, name,
                            type]() -> std::optional<X11Property> {
                               auto bytes = clipboard_image::convert(source->bytes, from, name);
                               if (!bytes) return std::nullopt;
                               return X11Property{type, 8, std::move(*bytes)};
                           }});
    };
    for (const auto* entry : entries) {
        const auto name = targetsForPasteboardType(entry->type).front();
        if (isServed(name)) continue;
        if (entry->convertedFrom.empty()) {
            targets.push_back({name, values.at(name)});
        } else {
            serveConverted(name, *entry);
        }
    }
    // Requestors that ask for another name of a type get the same bytes, unless an entry of
    // its own was written under that name; programs that ask for plain text in an older
    // encoding get it in theirs.
    for (const auto* entry : entries) {
        if (!entry->convertedFrom.empty()) continue;
        for (const auto& alias : targetsForPasteboardType(entry->type)) {
            if (!isServed(alias)) targets.push_back({alias, valueOf(alias, entry->data)});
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
    if (transient && !isServed(passwordManagerHint))
        targets.push_back({passwordManagerHint, valueOf(passwordManagerHint, "secret")});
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

std::vector<PasteboardChangeOwner> X11Pasteboard::ownersSince(std::int64_t changeCount,
                                                               const RunningApplication& application) const {
    std::vector<PasteboardChangeOwner> owners;
    for (const Window owner : clipboard_->ownersSince(static_cast<long>(changeCount))) {
        if (owner == clipboard_->window()) {
            owners.push_back(PasteboardChangeOwner::mirvel);
        } else {
            owners.push_back(owner != None && belongsTo(owner, application) ? PasteboardChangeOwner::application
                                                                           : PasteboardChangeOwner::other);
        }
    }
    return owners;
}

bool X11Pasteboard::belongsTo(unsigned long window, const RunningApplication& application) const {
    if (application.windowId) return clipboard_->sameClient(window, static_cast<Window>(*application.windowId));
    return !clipboard_->sameClient(window, clipboard_->window());
}

bool X11Pasteboard::isPlainTextType(std::string_view type) const {
    return Pasteboard::isPlainTextType(type) || isPlainTextTarget(type);
}

X11Pasteboard::TargetRead X11Pasteboard::readTarget(const std::string& target,
                                                    std::chrono::steady_clock::time_point deadline,
                                                    std::size_t maximumBytes,
                                                    std::optional<std::chrono::milliseconds> stepTimeout) const {
    auto read = clipboard_->read(target, {deadline, maximumBytes, stepTimeout});
    if (!read.value) return {std::nullopt, read.tooLarge};
    forms_[target] = {read.value->type, read.value->format};
    return {std::move(read.value->bytes)};
}

}  // namespace mirvel
