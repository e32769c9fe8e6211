// A toolkit program that owns a picture on the clipboard, as image viewers and screenshot tools
// do, for the live tests:
//   picture-owner [--transparent] [--empty-png] WIDTHxHEIGHT FILE  puts a photo-like picture of
//       that size on the clipboard through QClipboard::setImage, writes the same picture to FILE
//       in the type its suffix names and prints "owned" once it owns the clipboard. Its noise
//       leaves PNG nothing to compress, so encoding it is as costly as for a photo. --transparent
//       gives the picture an alpha channel, as noisy as its colours, and pixel (0, 0) none at
//       all. --empty-png offers the picture as a BMP and a JPEG beside an empty PNG, as an owner
//       whose PNG encoder failed does.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace {

QByteArray encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments();
    const bool transparent = arguments.removeAll("--transparent") > 0;
    const bool emptyPng = arguments.removeAll("--empty-png") > 0;
    if (arguments.size() != 3) return 2;
    const QStringList size = arguments[1].split('x');
    QImage picture(size.value(0).toInt(), size.value(1).toInt(),
                   transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) line[x] = noise.generate() | (transparent ? 0u : 0xff000000u);
    }
    if (transparent) picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    if (!picture.save(arguments[2])) return 3;
    if (emptyPng) {
        // The clipboard takes the data over.
        auto* data = new QMimeData;
        data->setData("image/png", QByteArray());
        data->setData("image/bmp", encoded(picture, "BMP"));
        data->setData("image/jpeg", encoded(picture, "JPEG"));
        QGuiApplication::clipboard()->setMimeData(data);
    } else {
        QGuiApplication::clipboard()->setImage(picture);
    }

    QTimer ownership;
    QObject::connect(&ownership, &QTimer::timeout, &application, [&] {
        if (!QGuiApplication::clipboard()->ownsClipboard()) return;
        ownership.stop();
        std::puts("owned");
        std::fflush(stdout);
    });
    ownership.start(10);
    return QGuiApplication::exec();
}
