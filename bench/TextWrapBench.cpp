// Wrapping a card's text: about 2,000 bytes of Japanese with Latin words,
// laid out in the Gothic face as cards and text frames are.
#include "foundation/draw/StyleData.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextBlock.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace
{

// Appends only whole paragraphs, so no two-byte character is cut, then pads with single bytes to
// exactly 2000. The paragraph is 211 bytes in CP932: nine copies make 1899, a tenth would make
// 2110, so 101 letters x follow as one unbroken word. The converted paragraph must not be empty,
// or the first loop would never end.
CString CardText()
{
    const char* paragraph = "図表の作成では、カードごとに文字の大きさと行の折り返しを決めます。"
                            "Tivane draws every card with the same line breaks on screen and paper. "
                            "日本語と English が混ざった文章でも、二バイト文字を分けずに折り返します。\n";
    CString one = Utf8ToCp932(paragraph);
    CString text;
    while (text.GetLength() + one.GetLength() <= 2000)
        text += one;
    while (text.GetLength() < 2000)
        text += 'x';
    return text;
}

// The context is given the addresses of dc and style, so it is declared after them and destroyed
// before them. Each benchmark builds its own Setup ahead of its loop, which keeps this cost out of
// the timing.
struct Setup
{
    CDC dc;
    StyleData style{};
    std::unique_ptr<CFontContext> context;
    CString text = CardText();

    Setup()
    {
        dc.CreateCompatibleDC(nullptr);
        CString face = Utf8ToCp932("ＭＳ ゴシック");
        // Copying at most one byte less than the array leaves the last zero from style{} in place,
        // so the name stays terminated.
        std::strncpy(style.Japan.Name, face.GetString(), sizeof(style.Japan.Name) - 1);
        std::strcpy(style.AlNum.Name, "Arial");
        style.Japan.CharSet = 128;
        style.FontSize = 105;
        context = std::make_unique<CFontContext>(&dc, &style, 100, false, false, 0, 1);
    }
};

void BM_CountWrappedLines(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountWrappedLines(&s.dc, s.context.get(), s.text.GetString(), 240));
    // Counts the whole 2000-byte text for each iteration, so the benchmarks' bytes per second can
    // be compared.
    state.SetBytesProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(BM_CountWrappedLines);

void BM_MeasureWrappedText(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureWrappedText(&s.dc, s.context.get(), s.text.GetString(), 240));
    state.SetBytesProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(BM_MeasureWrappedText);

void BM_WrapTextByColumns(benchmark::State& state)
{
    Setup s;
    // Unlike the two benchmarks above, this call gets no device context, only the main font held
    // by the context.
    for (auto _ : state)
        benchmark::DoNotOptimize(WrapTextByColumns(s.text.GetString(), 40, 200, s.context->m_pMainFont, 0, true));
    state.SetBytesProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(BM_WrapTextByColumns);

void BM_ParagraphEndPosition(benchmark::State& state)
{
    Setup s;
    // The box is 240 wide, the same width the first two benchmarks wrap to.
    RECT box{0, 0, 240, 4000};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetParagraphEndPosition(s.context.get(), box, s.text.GetString(), 100, 0, 0, 0, nullptr, 100));
    state.SetBytesProcessed(state.iterations() * s.text.GetLength());
}
BENCHMARK(BM_ParagraphEndPosition);

} // namespace
