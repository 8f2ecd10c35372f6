// Text on the raster device against the toolkit's painter: 500 captions of
// 20 Japanese characters at 12 points on a full-HD RGB32 surface, drawn from
// the same font file by both, in whole pixels (the toolkit's aliased text)
// and antialiased. Each round draws ours and the toolkit's in turn; the
// counters give both sides' best round and their ratio, and the ratios are
// printed once all have run.
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/GdiObject.h"
#include "tests/support/GdiTestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int kCaptions = 500;
constexpr int kChars = 20;
constexpr int kPixelHeight = 16; // 12 points at 96 pixels per inch

// Characters a diagram's captions are made of: kana and common kanji.
const char* const kPool = "工程管理表作成計画設計開発試験運用保守会議資料確認承認報告書予定実績担当者部門品質"
                          "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわを"
                          "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ";

struct Caption
{
    int x, y;
    std::string cp932;
    QString text;
};

const std::vector<Caption>& Captions()
{
    static const std::vector<Caption> captions = [] {
        QString pool = QString::fromUtf8(kPool);
        std::vector<Caption> out;
        for (int i = 0; i < kCaptions; ++i)
        {
            QString s;
            for (int k = 0; k < kChars; ++k)
                s += pool.at((i * 7 + k * 13) % pool.size());
            CString bytes = FromQString(s);
            out.push_back(Caption{(i * 97) % (1920 - kChars * kPixelHeight), (i * 53) % (1080 - kPixelHeight),
                                  std::string(static_cast<LPCSTR>(bytes), static_cast<size_t>(bytes.GetLength())), s});
        }
        return out;
    }();
    return captions;
}

// Best rounds of each quality, for the summary.
std::map<bool, std::pair<double, double>>& Best()
{
    static std::map<bool, std::pair<double, double>> best;
    return best;
}

double Milliseconds(auto&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Captions(benchmark::State& state, bool antialias)
{
    CFaceMatch m = FindFaceFile("IPAGothic", false, false, true);
    int id = QFontDatabase::addApplicationFont(QString::fromStdString(m.path));
    QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
    {
        state.SkipWithError("the font file cannot be loaded");
        return;
    }
    QFont qfont(families.first());
    qfont.setPixelSize(kPixelHeight);
    qfont.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    QImage image(1920, 1080, QImage::Format_RGB32);
    const int ascent = QFontMetrics(qfont).ascent();

    BenchSurface dst(1920, 1080, RGB(255, 255, 255));
    LOGFONT lf{};
    lf.lfHeight = -kPixelHeight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfQuality = antialias ? ANTIALIASED_QUALITY : DRAFT_QUALITY;
    std::strcpy(lf.lfFaceName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"); // ＭＳ ゴシック
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dst.dc.SelectObject(&font);
    dst.dc.SetBkMode(TRANSPARENT);
    dst.dc.SetTextColor(RGB(20, 30, 90));

    double bestOurs = 1e300, bestToolkit = 1e300;
    for (auto _ : state)
    {
        double o = Milliseconds([&] {
            for (const Caption& c : Captions())
                dst.dc.TextOut(c.x, c.y, c.cp932.data(), static_cast<int>(c.cp932.size()));
        });
        image.fill(Qt::white);
        double t = Milliseconds([&] {
            QPainter p(&image);
            p.setFont(qfont);
            p.setPen(QColor(20, 30, 90));
            for (const Caption& c : Captions())
                p.drawText(c.x, c.y + ascent, c.text);
        });
        bestOurs = std::min(bestOurs, o);
        bestToolkit = std::min(bestToolkit, t);
        state.SetIterationTime(o / 1000);
    }
    dst.dc.SelectObject(old);
    state.counters["ours_ms"] = bestOurs;
    state.counters["qpainter_ms"] = bestToolkit;
    state.counters["ratio"] = bestOurs / bestToolkit;
    state.SetItemsProcessed(state.iterations() * kCaptions);
    Best()[antialias] = {bestOurs, bestToolkit};
}

void BM_CaptionsDraft(benchmark::State& state)
{
    Captions(state, false);
}

void BM_CaptionsAntialiased(benchmark::State& state)
{
    Captions(state, true);
}

BENCHMARK(BM_CaptionsDraft)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CaptionsAntialiased)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the painter's text needs the font database
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [antialias, best] : Best())
        std::printf("%d captions of %d characters, %-11s  ours %8.2f ms  QPainter %8.2f ms  ratio %.2f (goal 1.5)\n",
                    kCaptions, kChars, antialias ? "antialiased" : "draft", best.first, best.second,
                    best.first / best.second);
    benchmark::Shutdown();
    return 0;
}
