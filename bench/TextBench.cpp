// Text on the raster device against the toolkit's painter: 500 captions of
// 20 Japanese characters at 12 points, antialiased, on a full-HD RGB32
// surface, drawn from the same font file by both. The ratio is printed once
// both have run.
#include "bench/FastestReporter.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/GdiObject.h"
#include "tests/support/GdiTestSupport.h"

#include "bench/FastestReporter.h"
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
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

void BM_CaptionsTivane(benchmark::State& state)
{
    BenchSurface dst(1920, 1080, RGB(255, 255, 255));
    LOGFONT lf{};
    lf.lfHeight = -kPixelHeight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"); // ＭＳ ゴシック
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dst.dc.SelectObject(&font);
    dst.dc.SetBkMode(TRANSPARENT);
    dst.dc.SetTextColor(RGB(20, 30, 90));
    for (auto _ : state)
        for (const Caption& c : Captions())
            dst.dc.TextOut(c.x, c.y, c.cp932.data(), static_cast<int>(c.cp932.size()));
    dst.dc.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * kCaptions);
}

void BM_CaptionsQPainter(benchmark::State& state)
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    img.fill(Qt::white);
    CFaceMatch m = FindFaceFile("IPAGothic", false, false, true);
    int id = QFontDatabase::addApplicationFont(QString::fromStdString(m.path));
    QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
    {
        state.SkipWithError("the font file cannot be loaded");
        return;
    }
    QFont font(families.first());
    font.setPixelSize(kPixelHeight);
    font.setStyleStrategy(QFont::PreferAntialias);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(QColor(20, 30, 90));
    int ascent = QFontMetrics(font).ascent();
    for (auto _ : state)
        for (const Caption& c : Captions())
            p.drawText(c.x, c.y + ascent, c.text);
    state.SetItemsProcessed(state.iterations() * kCaptions);
}

BENCHMARK(BM_CaptionsTivane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionsQPainter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the painter's text needs the font database
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CFastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0, theirs = 0;
    if (reporter.Fastest("BM_CaptionsTivane", ours) && reporter.Fastest("BM_CaptionsQPainter", theirs))
        std::printf("%d captions of %d characters  ours %8.2f ms  QPainter %8.2f ms  ratio %.2f\n", kCaptions, kChars,
                    ours * 1e3, theirs * 1e3, ours / theirs);
    benchmark::Shutdown();
    return 0;
}
