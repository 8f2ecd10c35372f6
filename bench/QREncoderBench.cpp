// QR encoding speed: the texts diagrams carry (URLs at level M) and the
// largest symbol. Where libqrencode is installed, it encodes the same texts in
// the same run (8-bit mode, same level, so both pick comparable versions) and
// the ratios are printed at the end.
#include "model/qr/QREncoder.h"

#include "bench/FastestReporter.h"

#include <benchmark/benchmark.h>

#ifdef TIVANE_HAVE_LIBQRENCODE
#include <qrencode.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

// Two workloads go through one CQREncoder per benchmark, with libqrencode given the same strings
// when it is compiled in. The texts come from fixed arithmetic and are kept in function-local
// statics, so both sides read the same objects. Compared adds a "min" aggregate over five
// repetitions, and main later asks the reporter for these results by benchmark name. A ratio line
// is printed only when both names of a pair yield a time. The three EncodeLargest benchmarks stand
// apart and are in no pair.
constexpr int kLevelM = 1;

// Deterministic URLs of 30 to about 130 bytes, mostly lower case, as a
// diagram's links are.
std::vector<std::string> MakeUrls()
{
    static const char* const hosts[] = {"www.example.com", "intranet.example.co.jp", "docs.example.org", "example.net",
                                        "shop.example.jp"};
    static const char* const words[] = {"products", "item", "search", "news", "2024",  "docs",
                                        "guide",    "ja",   "view",   "page", "files", "report"};
    std::vector<std::string> urls;
    unsigned seed = 12345;
    // A linear congruential step; unsigned overflow wraps, so the sequence is the same on every
    // run. Bits 16 to 30 are returned, 0 to 32767, because the low bits of such a generator repeat
    // quickly and the callers take small remainders.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 1000; i++)
    {
        // Three of the four remainders are non-zero, so about three URLs in four start with https.
        std::string url = next() % 4 ? "https://" : "http://";
        url += hosts[next() % 5];
        int depth = 1 + static_cast<int>(next() % 5);
        for (int d = 0; d < depth; d++)
        {
            url += '/';
            url += words[next() % 12];
        }
        if (next() % 2)
        {
            // The id has at most six digits: 32767 * 7 + 999 = 230368.
            url += "?id=" + std::to_string(next() * 7 + i);
            url += "&ref=";
            // 0 to 23 letters; with 0 the URL ends in "&ref=".
            int n = static_cast<int>(next() % 24);
            for (int k = 0; k < n; k++)
                url += static_cast<char>('a' + next() % 26);
        }
        urls.push_back(url);
    }
    return urls;
}

const std::vector<std::string>& Urls()
{
    static const std::vector<std::string> urls = MakeUrls();
    return urls;
}

// Lower-case letters only: one 8-bit segment in both encoders, version 40 at
// level M.
const std::string& Version40Text()
{
    // 2300 bytes lie between the 8-bit capacities of version 39 (2213) and version 40 (2331) at
    // level M, so a changed length must stay in that range.
    static const std::string text = [] {
        std::string t;
        // Without i / 7 the letters would repeat every 26 characters, since 11 and 26 share no
        // factor.
        for (int i = 0; i < 2300; i++)
            t += static_cast<char>('a' + (i * 11 + i / 7) % 26);
        return t;
    }();
    return text;
}

// Receives one value per repetition. The list must not be empty, because the result of min_element
// is dereferenced.
double MinOf(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

void BM_UrlsTivane(benchmark::State& state)
{
    CQREncoder enc;
    long versions = 0;
    for (auto _ : state)
    {
        // Reset on every pass, so the counter is the mean version of one pass over the URLs and
        // does not grow with the iteration count.
        versions = 0;
        for (const std::string& url : Urls())
        {
            BOOL ok = enc.Encode(kLevelM, 0, TRUE, -1, url.data(), static_cast<int>(url.size()));
            // Keeps the compiler from dropping an encode whose result is otherwise unused.
            benchmark::DoNotOptimize(ok);
            versions += enc.GetVersion();
        }
    }
    state.counters["version"] = static_cast<double>(versions) / Urls().size();
}

void BM_Version40Tivane(benchmark::State& state)
{
    CQREncoder enc;
    const std::string& text = Version40Text();
    for (auto _ : state)
    {
        BOOL ok = enc.Encode(kLevelM, 0, TRUE, -1, text.data(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(ok);
        // A symbol of another size would make the time meaningless, so the run is reported as an
        // error instead.
        if (!ok || enc.GetVersion() != 40)
            state.SkipWithError("not a version-40 symbol");
    }
}

#ifdef TIVANE_HAVE_LIBQRENCODE
void BM_UrlsLibqrencode(benchmark::State& state)
{
    long versions = 0;
    for (auto _ : state)
    {
        versions = 0;
        for (const std::string& url : Urls())
        {
            // Version 0 lets the library choose the smallest version that fits. The call reads up
            // to the terminating zero, which works because the texts hold no zero bytes.
            QRcode* code = QRcode_encodeString(url.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
            benchmark::DoNotOptimize(code);
            if (code != nullptr)
                versions += code->version;
            // Every call allocates a new symbol, so freeing it is part of the measured time; a
            // null pointer is accepted.
            QRcode_free(code);
        }
    }
    state.counters["version"] = static_cast<double>(versions) / Urls().size();
}

void BM_Version40Libqrencode(benchmark::State& state)
{
    const std::string& text = Version40Text();
    for (auto _ : state)
    {
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
        benchmark::DoNotOptimize(code);
        // The version has to be read before the symbol is freed.
        bool ok = code != nullptr && code->version == 40;
        QRcode_free(code);
        if (!ok)
            state.SkipWithError("not a version-40 symbol");
    }
}
#endif

// Several repetitions each; the minimum is the figure least disturbed by
// other work on the machine.
void Compared(benchmark::internal::Benchmark* b)
{
    // With aggregates only, the display reporter that main passes in receives the statistics and
    // not the single repetitions.
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", MinOf)->DisplayAggregatesOnly(true);
}

// The function names become the benchmark names, and the pairs in main look them up as strings;
// rename both together.
BENCHMARK(BM_UrlsTivane)->Apply(Compared);
#ifdef TIVANE_HAVE_LIBQRENCODE
BENCHMARK(BM_UrlsLibqrencode)->Apply(Compared);
#endif
BENCHMARK(BM_Version40Tivane)->Apply(Compared);
#ifdef TIVANE_HAVE_LIBQRENCODE
BENCHMARK(BM_Version40Libqrencode)->Apply(Compared);
#endif

// The largest texts that version 40 holds at level L, one per mode.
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
    // 7089 digits fill version 40 at level L exactly; one more would not fit.
    std::string text;
    for (int i = 0; i < 7089; i++)
        text += static_cast<char>('0' + (i * 7) % 10);
    EncodeLargest(state, text);
}
BENCHMARK(BM_QREncodeVersion40Digits)->Unit(benchmark::kMillisecond);

void BM_QREncodeVersion40Bytes(benchmark::State& state)
{
    // Lower-case letters are outside the QR alphanumeric set, so they need byte mode, where 2953
    // is the limit.
    std::string text;
    for (int i = 0; i < 2953; i++)
        text += static_cast<char>('a' + (i * 11) % 26);
    EncodeLargest(state, text);
}
BENCHMARK(BM_QREncodeVersion40Bytes)->Unit(benchmark::kMillisecond);

void BM_QREncodeVersion40Kanji(benchmark::State& state)
{
    // Two Shift_JIS characters alternate, written as byte escapes so that the source encoding does
    // not matter. 1817 characters make 3634 bytes, and the encoder is given the byte count.
    std::string text;
    for (int i = 0; i < 1817; i++)
        text += i % 2 ? "\x8A\xBF" : "\x93\x5F";
    EncodeLargest(state, text);
}
BENCHMARK(BM_QREncodeVersion40Kanji)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Pair
    {
        const char* label;
        const char* ours;
        const char* theirs;
        // Encodes per iteration, used to turn an iteration's time into a time per symbol.
        int symbols;
    };
    static const Pair pairs[] = {
        {"1000 URLs, level M", "BM_UrlsTivane", "BM_UrlsLibqrencode", 1000},
        {"version 40, level M", "BM_Version40Tivane", "BM_Version40Libqrencode", 1},
    };
    for (const Pair& p : pairs)
    {
        double ours = 0, theirs = 0;
        // Times are taken as seconds: 0.05 s for the URL set is 50000 us, or 50 us for each of its
        // 1000 symbols. The symbol count cancels out in the ratio, and a ratio below 1 means ours
        // is faster.
        if (reporter.Fastest(p.ours, ours) && reporter.Fastest(p.theirs, theirs))
            std::printf("%-20s  ours %9.2f us/symbol  libqrencode %9.2f us/symbol  ratio %.2f\n", p.label,
                        ours * 1e6 / p.symbols, theirs * 1e6 / p.symbols, ours / theirs);
    }
    benchmark::Shutdown();
    return 0;
}
