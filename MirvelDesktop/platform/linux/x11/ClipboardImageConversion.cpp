#include "platform/linux/x11/ClipboardImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>

namespace mirvel::clipboard_image {
namespace {

// Qt's own name for "the picture", which it serves as PNG.
constexpr std::string_view qtImage = "application/x-qt-image";

}  // namespace

bool isConversionOfPng(const std::vector<std::string>& targets, std::string_view target) {
    const bool isImage = target.starts_with("image/") || target == qtImage;
    return isImage && target != png && std::find(targets.begin(), targets.end(), png) != targets.end();
}

bool isOwnerPixmap(std::string_view target) { return target == "PIXMAP" || target == "BITMAP"; }

std::optional<std::string> convertPng(std::string_view pngData, std::string_view target) {
    if (target == qtImage || target == png) return std::string(pngData);
    const auto formats = QImageWriter::imageFormatsForMimeType(QByteArray(target.data(), static_cast<qsizetype>(target.size())));
    if (formats.isEmpty()) return std::nullopt;
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(pngData.data()),
                                          static_cast<int>(pngData.size()), "PNG");
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, formats.front().constData())) return std::nullopt;
    return bytes.toStdString();
}

}  // namespace mirvel::clipboard_image
