// A picture saved from the clipboard as BMP is made again in the types requestors ask for. The
// cost of a photo's PNG, the type asked for most, at full HD and 4K: what a requestor waits and
// a worker thread spends, which the main thread would otherwise stand still for.

#include "platform/linux/x11/ClipboardImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <string>

namespace mirvel {
namespace {

// A photo-like picture: noise, which leaves PNG nothing to compress.
std::string photoAsBmp(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = noise.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes.toStdString();
}

void photoFromBmpToPng(benchmark::State& state) {
    const std::string bmp = photoAsBmp(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(clipboard_image::convert(bmp, "image/bmp", "image/png"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bmp.size()));
}
BENCHMARK(photoFromBmpToPng)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvel
