#include "platform/linux/JsonFilePreferencesStore.h"

#include "core/Error.h"
#include "core/Json.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace mirvel {
namespace {

constexpr std::string_view dataMember = "data";

// The preferences may hold what the user would not show others (an endpoint, an organization,
// a key still waiting for the keyring): the file and the folders made for it are the user's only.
constexpr QFile::Permissions userOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions userOnlyFolder = userOnlyFile | QFile::ExeOwner;

// Makes the folder and any missing folders above it, each readable by the user only.
bool makeFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) return true;
    if (info.exists()) return false;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makeFolder(parent)) return false;
    return QDir().mkdir(info.absoluteFilePath(), userOnlyFolder) || QFileInfo(folder).isDir();
}

json::Json encodeValue(const PreferenceValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    const auto& bytes = std::get<PreferenceData>(value).bytes;
    const QByteArray base64 = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    return json::Json::object({{std::string(dataMember), base64.toStdString()}});
}

std::optional<PreferenceValue> decodeValue(const json::Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) return value.get<std::string>();
    if (!value.is_object() || value.size() != 1) return std::nullopt;
    const auto found = value.find(dataMember);
    if (found == value.end() || !found->is_string()) return std::nullopt;
    const auto& base64 = found->get_ref<const std::string&>();
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(base64),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return PreferenceData{decoded.decoded.toStdString()};
}

// Replaces the file at the path by one with the contents, atomically and readable by the user
// only (which also narrows a file that an earlier version left readable by others). The
// platform's reason when that failed.
std::optional<QString> saveUserOnlyFile(const QString& path, std::string_view contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(userOnlyFile)) return file.errorString();
    if (file.write(contents.data(), static_cast<qint64>(contents.size())) != static_cast<qint64>(contents.size())) {
        return file.errorString();
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

QString asidePath(const std::string& path) {
    return QString::fromStdString(path) + QStringLiteral(".unreadable");
}

// Held while the file is read again and replaced, so two running copies change it one after
// the other. The lock is on the folder: the file itself is replaced by a new one at each write.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : descriptor_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor_ < 0) return;
        while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }

private:
    int descriptor_;
};

}  // namespace

JsonFilePreferencesStore::JsonFilePreferencesStore(std::string path) : path_(std::move(path)) {
    if (const auto document = readDocument()) take(*document);
}

std::string JsonFilePreferencesStore::standardPath() {
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configHome).filePath(QStringLiteral("mirvel/preferences.json")).toStdString();
}

std::optional<PreferenceValue> JsonFilePreferencesStore::value(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void JsonFilePreferencesStore::setValue(std::string_view key, PreferenceValue value) {
    // The file is read and written without holding the values, so that readers never wait for
    // the disk; writers of this process go one at a time.
    const std::lock_guard writing(writeMutex_);
    const std::string keyText(key);
    const QString folder = QFileInfo(QString::fromStdString(path_)).absolutePath();
    if (!makeFolder(folder)) {
        const std::lock_guard lock(mutex_);
        values_.insert_or_assign(keyText, std::move(value));
        throw PlatformError("Mirvel could not save its settings to " + path_ + ": the folder could not be created.");
    }
    const FolderLock folderLock(folder);
    const auto document = readDocument();
    std::optional<std::string> unknownShape;
    {
        const std::lock_guard lock(mutex_);
        if (document) take(*document);
        values_.insert_or_assign(keyText, std::move(value));
        if (const auto other = otherEntries_.find(keyText); other != otherEntries_.end()) {
            unknownShape = json::dump(other->second);
        }
    }
    // A later version, or a person editing the file, wrote what this version cannot read.
    if (unknownShape) keepEntryAside(keyText, *unknownShape);
    std::string contents;
    {
        const std::lock_guard lock(mutex_);
        otherEntries_.erase(keyText);
        contents = fileContents();
    }
    if (const auto failure = saveUserOnlyFile(QString::fromStdString(path_), contents)) {
        throw PlatformError("Mirvel could not save its settings to " + path_ + ": " + failure->toStdString());
    }
}

std::string JsonFilePreferencesStore::keepAside(std::string_view key, std::string_view contents) {
    return keepEntryAside(std::string(key), contents);
}

std::string JsonFilePreferencesStore::keepEntryAside(const std::string& key, std::string_view contents) const {
    const std::string where = asidePath(path_ + "." + key).toStdString();
    if (const auto failure = saveUserOnlyFile(QString::fromStdString(where), contents)) {
        throw PlatformError("Mirvel could not keep the unreadable value of " + key + " in " + where + ": " +
                            failure->toStdString());
    }
    return where;
}

std::optional<json::Json> JsonFilePreferencesStore::readDocument() const {
    const QString filePath = QString::fromStdString(path_);
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray contents = file.readAll();
    file.close();
    auto document = json::parse(std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())));
    if (!document || !document->is_object()) {
        // Keep what could not be read for the user to recover rather than writing over it.
        const QString aside = asidePath(path_);
        QFile::remove(aside);
        if (QFile::rename(filePath, aside)) QFile::setPermissions(aside, userOnlyFile);
        return std::nullopt;
    }
    return document;
}

void JsonFilePreferencesStore::take(const json::Json& document) {
    values_.clear();
    otherEntries_.clear();
    for (const auto& [key, stored] : document.items()) {
        if (auto decoded = decodeValue(stored)) {
            values_.emplace(key, std::move(*decoded));
        } else {
            otherEntries_.emplace(key, stored);
        }
    }
}

std::string JsonFilePreferencesStore::fileContents() const {
    json::Json document = json::Json::object();
    for (const auto& [key, stored] : otherEntries_) document[key] = stored;
    for (const auto& [key, value] : values_) document[key] = encodeValue(value);
    return json::dump(document);
}

}  // namespace mirvel
