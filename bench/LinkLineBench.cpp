// Routing connecting lines: 10,000 routed lines, each between two boxes
// scattered over a large page with every kind of side attachment, set up
// once and then laid again one after the other, as after a move of every
// box. The counter gives the time per line; the goal is 3 us for a line
// without text. Lines with a short label are timed too: their text is
// measured again after every route.
#include "model/element/OlvoObject.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kLines = 10000;
constexpr int kBoxes = 2000;

// The same pseudo-random scene every run.
struct Random
{
    std::uint32_t seed = 12345;
    int Next(int lo, int hi)
    {
        seed = seed * 1664525u + 1013904223u;
        return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo));
    }
};

// A label in the program's default face at its default size.
void Label(COlvoObject& line, int i)
{
    static const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    StyleData& style = line.m_ObjectData.DiagramStyle;
    std::strcpy(style.Japan.Name, kGothic);
    std::strcpy(style.AlNum.Name, kGothic);
    style.Japan.CharSet = style.AlNum.CharSet = SHIFTJIS_CHARSET;
    style.FontSize = 105;
    const char* labels[] = {"1:n", "\x88\xf6\x89\xca", "A-12"}; // 因果
    line.SetText(labels[i % 3]);
}

struct Scene
{
    std::vector<std::unique_ptr<COlvoObject>> boxes;
    std::vector<std::unique_ptr<COlvoObject>> lines;

    explicit Scene(bool bLabelled = false)
    {
        Random random;
        for (int i = 0; i < kBoxes; ++i)
        {
            auto box = std::make_unique<COlvoObject>();
            box->m_ObjectData.Type = ElementKind::TextBox;
            const int x = random.Next(0, 8000);
            const int y = random.Next(0, 8000);
            box->m_ObjectData.Rect = RECT{x, y, x + random.Next(40, 200), y + random.Next(20, 120)};
            boxes.push_back(std::move(box));
        }
        // Sides 0-6 give the automatic, either-facing and fixed sides.
        for (int i = 0; i < kLines; ++i)
        {
            auto line = std::make_unique<COlvoObject>();
            line->m_ObjectData.Type = ElementKind::ConnectLine;
            COlvoObject* from = boxes[random.Next(0, kBoxes)].get();
            COlvoObject* to = boxes[random.Next(0, kBoxes)].get();
            line->SetLinkFrom(from, random.Next(0, 7));
            line->SetLinkTo(to, random.Next(0, 7));
            line->m_ObjectData.Property.Figure.LinkType = 1;
            if (bLabelled)
                Label(*line, i);
            lines.push_back(std::move(line));
        }
    }
};

void RecalcAll(benchmark::State& state, bool bLabelled)
{
    Scene scene(bLabelled);
    for (auto _ : state)
    {
        for (auto& line : scene.lines)
            line->RecalcLinkLine();
        benchmark::ClobberMemory();
    }
    state.counters["per_line"] =
        benchmark::Counter(kLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RecalcLinkLine(benchmark::State& state)
{
    RecalcAll(state, false);
}
BENCHMARK(BM_RecalcLinkLine)->Unit(benchmark::kMillisecond);

void BM_RecalcLabelledLinkLine(benchmark::State& state)
{
    RecalcAll(state, true);
}
BENCHMARK(BM_RecalcLabelledLinkLine)->Unit(benchmark::kMillisecond);

} // namespace
