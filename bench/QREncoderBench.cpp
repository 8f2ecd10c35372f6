#include "model/qr/QREncoder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// The largest texts that version 40 holds at level L, with the mask chosen
// from all eight patterns.
void EncodeLargest(benchmark::State& state, const std::string& text)
{
    CQREncoder enc;
    for (auto _ : state)
    {
        BOOL ok = enc.Encode(0, 0, TRUE, -1, text.data(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(ok);
        if (!ok || enc.GetVersion() != 40)
            state.SkipWithError("not a version-40 symbol");
    }
}

void BM_QREncodeVersion40Digits(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 7089; i++)
        text += static_cast<char>('0' + (i * 7) % 10);
    EncodeLargest(state, text);
}
BENCHMARK(BM_QREncodeVersion40Digits)->Unit(benchmark::kMillisecond);

void BM_QREncodeVersion40Bytes(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 2953; i++)
        text += static_cast<char>('a' + (i * 11) % 26);
    EncodeLargest(state, text);
}
BENCHMARK(BM_QREncodeVersion40Bytes)->Unit(benchmark::kMillisecond);

void BM_QREncodeVersion40Kanji(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 1817; i++)
        text += i % 2 ? "\x8A\xBF" : "\x93\x5F";
    EncodeLargest(state, text);
}
BENCHMARK(BM_QREncodeVersion40Kanji)->Unit(benchmark::kMillisecond);

} // namespace
