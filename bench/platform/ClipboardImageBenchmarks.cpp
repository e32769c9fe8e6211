// A picture saved from the clipboard in one type is made again in the others when requestors
// ask for them: at full HD and 4K, the cost of a photo's BMP made from the owner's PNG, which a
// copy keeps whenever the owner gives it in time, and of its PNG made from the BMP kept when the
// owner does not. What a requestor waits and a worker thread spends, which the main thread would
// otherwise stand still for. Besides, what the main thread spends judging whether a form the
// owner gave holds the picture, side by side with decoding that form whole.

#include "platform/linux/x11/ClipboardImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace mirvel {
namespace {

// A photo-like picture in the given format: noise, which leaves PNG nothing to compress.
std::string photo(int width, int height, const char* format) {
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = noise.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}

void photoMadeAgain(benchmark::State& state, const char* keptFormat, std::string_view keptType,
                    std::string_view madeType) {
    const std::string kept = photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), keptFormat);
    for (auto _ : state) benchmark::DoNotOptimize(clipboard_image::convert(kept, keptType, madeType));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kept.size()));
}
BENCHMARK_CAPTURE(photoMadeAgain, bmpFromKeptPng, "PNG", "image/png", "image/bmp")
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(photoMadeAgain, pngFromKeptBmp, "BMP", "image/bmp", "image/png")
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void photoJudged(benchmark::State& state, const char* format, std::string_view type) {
    const std::string bytes = photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), format);
    for (auto _ : state) benchmark::DoNotOptimize(clipboard_image::holdsPicture(bytes, type));
}
void photoDecodedWhole(benchmark::State& state, const char* format) {
    const std::string bytes = photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), format));
    }
}
BENCHMARK_CAPTURE(photoJudged, png, "PNG", "image/png")->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(photoDecodedWhole, png, "PNG")->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(photoJudged, bmp, "BMP", "image/bmp")->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(photoDecodedWhole, bmp, "BMP")->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(photoJudged, jpeg, "JPEG", "image/jpeg")->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(photoDecodedWhole, jpeg, "JPEG")->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvel
