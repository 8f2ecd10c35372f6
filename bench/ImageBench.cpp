// Decoding a 4000 x 3000 photo-sized JPEG and PNG, both made at start-up by
// our own writers from a synthetic picture with smooth gradients and detail.
#include "foundation/image/ImageWriters.h"
#include "foundation/image/JpegImage.h"
#include "foundation/image/PngReader.h"

#include "framework/gdi/Dib.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr int kWidth = 4000, kHeight = 3000;

// Makes both files on the first call, whichever is asked for, and keeps them for later calls.
// Testing jpegBytes alone is enough, because a failure of either writer ends the program.
const std::vector<BYTE>& Encoded(bool png)
{
    static std::vector<BYTE> jpegBytes, pngBytes;
    if (jpegBytes.empty())
    {
        int stride = Dib::Stride(kWidth, 24);
        std::vector<BYTE> rows(static_cast<size_t>(stride) * kHeight);
        unsigned seed = 1;
        for (int y = 0; y < kHeight; ++y)
        {
            BYTE* r = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int x = 0; x < kWidth; ++x)
            {
                // A fixed seed and wrapping unsigned arithmetic give the same picture on every
                // run. Three bits of the state serve as noise from 0 to 7.
                seed = seed * 1103515245u + 12345u;
                int noise = static_cast<int>((seed >> 16) & 7);
                // The gradient reaches 254 at x = 3999, so noise above 1 passes 255 and wraps in
                // the cast: 254 + 7 is stored as 5.
                r[3 * x] = static_cast<BYTE>(x * 255 / kWidth + noise);
                r[3 * x + 1] = static_cast<BYTE>(y * 255 / kHeight + noise);
                // Squares of 64 pixels, alternating between 0 and 128, give the picture hard edges
                // beside the gradients.
                r[3 * x + 2] = static_cast<BYTE>(((x / 64 + y / 64) & 1) * 128 + noise);
            }
        }
        BITMAP bm{};
        bm.bmWidth = kWidth;
        bm.bmHeight = kHeight;
        bm.bmWidthBytes = stride;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 24;
        if (!EncodeJpeg(rows.data(), bm, 85, jpegBytes) || !EncodePng(rows.data(), bm, pngBytes))
            std::abort();
    }
    return png ? pngBytes : jpegBytes;
}

void BM_DecodeJpeg4000x3000(benchmark::State& state)
{
    // Fetched before the loop, so the encoding is not timed.
    const std::vector<BYTE>& bytes = Encoded(false);
    for (auto _ : state)
    {
        CPackedDib dib = DecodeJpegBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(dib.data());
    }
    // Counts the decoded pixels, 36,000,000 bytes a pass, not the size of the file. The cast comes
    // first because the product would overflow an int from 60 passes on.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond);

void BM_DecodePng4000x3000(benchmark::State& state)
{
    const std::vector<BYTE>& bytes = Encoded(true);
    for (auto _ : state)
    {
        CPackedDib dib = DecodePngBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(dib.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_DecodePng4000x3000)->Unit(benchmark::kMillisecond);

} // namespace
