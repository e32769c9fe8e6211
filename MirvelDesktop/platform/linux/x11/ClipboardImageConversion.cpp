#include "platform/linux/x11/ClipboardImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>

namespace mirvel::clipboard_image {
namespace {

constexpr std::string_view png = "image/png";

// One encoding of a picture under all the names toolkits offer it by, with the image writer's
// name for it. Qt names each by one MIME type; GTK offers every name its image loaders list.
struct PictureFormat {
    std::string_view writerFormat;
    std::vector<std::string_view> types;
};

const std::array<PictureFormat, 13>& pictureFormats() {
    static const std::array<PictureFormat, 13> table{{
        {"bmp", {"image/bmp", "image/x-bmp", "image/x-MS-bmp"}},
        // Qt's own name for the picture, which it serves as PNG.
        {"png", {png, "application/x-qt-image"}},
        {"jpeg", {"image/jpeg", "image/jpg", "image/pjpeg"}},
        {"ico",
         {"image/vnd.microsoft.icon", "image/x-icon", "image/x-ico", "image/x-win-bitmap", "image/ico", "image/icon",
          "application/ico", "text/ico"}},
        {"tiff", {"image/tiff"}},
        {"gif", {"image/gif"}},
        {"webp", {"image/webp"}},
        {"avif", {"image/avif"}},
        {"xpm", {"image/x-xpixmap", "image/xpm"}},
        {"xbm", {"image/x-xbitmap", "image/xbm"}},
        {"ppm", {"image/x-portable-pixmap", "image/ppm"}},
        {"pgm", {"image/x-portable-graymap", "image/pgm"}},
        {"pbm", {"image/x-portable-bitmap", "image/pbm"}},
    }};
    return table;
}

// The image writer's name for the target's encoding; empty when there is none.
QByteArray writerFormatOf(std::string_view target) {
    for (const auto& format : pictureFormats()) {
        if (std::find(format.types.begin(), format.types.end(), target) != format.types.end())
            return QByteArray(format.writerFormat.data(), static_cast<qsizetype>(format.writerFormat.size()));
    }
    const QByteArray type(target.data(), static_cast<qsizetype>(target.size()));
    const auto formats = QImageWriter::imageFormatsForMimeType(type);
    if (!formats.isEmpty()) return formats.front();
    // Qt offers each format its image writers know as "image/" and the format's name.
    const QByteArray named = type.startsWith("image/") ? type.mid(6) : QByteArray();
    return QImageWriter::supportedImageFormats().contains(named) ? named : QByteArray();
}

}  // namespace

std::optional<std::string> readPicture(const std::vector<std::string>& targets,
                                       const std::function<bool(const std::string&)>& read) {
    const auto offeredIn = [&](std::initializer_list<std::string_view> names) -> std::optional<std::string> {
        for (const auto name : names) {
            if (std::find(targets.begin(), targets.end(), name) != targets.end()) return std::string(name);
        }
        return std::nullopt;
    };
    const auto quick = offeredIn({"image/bmp", "image/x-bmp", "image/x-MS-bmp"});
    const auto lossless = offeredIn({png, "application/x-qt-image", "image/tiff"});
    const bool quickCame = quick && read(*quick);
    if (lossless && read(*lossless)) return lossless;
    if (quickCame) return quick;

    // Only types that hold the whole picture in colour, the most faithful first: an icon holds a
    // small copy of it, a bitmap or grey map none of its colours.
    for (const auto* format : {"tiff", "ppm", "webp", "jpeg", "avif", "gif"}) {
        for (const auto& target : targets) {
            if (writerFormatOf(target) != format || target == quick || target == lossless) continue;
            if (read(target)) return target;
            // Another name of an encoding that did not come would not come either.
            break;
        }
    }
    return std::nullopt;
}

bool isPictureType(std::string_view target) { return !writerFormatOf(target).isEmpty(); }

bool holdsPicture(std::string_view bytes, std::string_view target) {
    const QByteArray format = writerFormatOf(target);
    if (bytes.empty() || format.isEmpty()) return false;
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Bytes of another encoding under this name would be served as this one: not a picture here.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.canRead() && reader.size().isValid();
}

bool canMake(std::string_view target) {
    const QByteArray format = writerFormatOf(target);
    // Qt's XPM writer takes seconds for a photo, and makes a text many times the photo's size.
    return !format.isEmpty() && format != "xpm" && QImageWriter::supportedImageFormats().contains(format);
}

bool isOwnerPixmap(std::string_view target) { return target == "PIXMAP" || target == "BITMAP"; }

std::optional<std::string> convert(std::string_view source, std::string_view sourceType, std::string_view target) {
    const QByteArray sourceFormat = writerFormatOf(sourceType);
    const QByteArray targetFormat = writerFormatOf(target);
    if (targetFormat.isEmpty()) return std::nullopt;
    if (targetFormat == sourceFormat) return std::string(source);
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(source.data()),
                                          static_cast<int>(source.size()), sourceFormat.constData());
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, targetFormat.constData())) return std::nullopt;
    return bytes.toStdString();
}

}  // namespace mirvel::clipboard_image
