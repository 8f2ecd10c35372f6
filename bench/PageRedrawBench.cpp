// A 1920 x 1080 page redrawn as the diagram view redraws it, through
// CPageDrawing::DrawPaper on a surface shown on the screen of a desktop that
// smooths its fonts (a fontconfig file of the benchmark's own turns
// antialiasing on over the system's settings), against the toolkit's
// painter drawing the same frames and wrapped captions from the same font
// file with antialiased text, the two alternating in one run. Three pages: 1,000 cards as the card tool
// makes them in a new document (the style table and card size a first start
// gives), the same 1,000 cards made from a record in a style of our own, and
// 40 islands of a heading and 24 cards (1,000 elements). Each benchmark's
// time is ours; its counters and the closing lines give both sides' best run
// (thread CPU time) and their ratio.
#include "bench/CardScene.h"
#include "bench/SideBySide.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/RealFont.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "views/PageDrawing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kPageW = 1920, kPageH = 1080;
constexpr int kCards = 1000;
constexpr int kIslands = 40;
constexpr int kIslandCards = 24;
constexpr int kCaptionChars = 20;
// The program-made cards' goal: at most this many times the painter's time.
constexpr double kProgramCardGoal = 1.2;

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// What the toolkit's painter draws for one element: an outline (a rounded
// box or an island's polygon) and its text wrapped in a box.
struct ToolkitElement
{
    QRect box;
    QPolygon outline; // an island's frame when not empty
    int corner = 0;
    QPen pen;
    QBrush brush;
    QRect textBox;
    QString text;
};

// A document of one page the size of the surface, holding the scene.
struct PageScene
{
    COlvoDoc doc;
    std::vector<ToolkitElement> toolkit;
    QFont font;

    PageScene()
    {
        RegisterKindPainters();
        COlvoPage& page = Page();
        PageModeData& m = page.GetFormBlock();
        // Tenths of a millimetre that come to the surface's pixels at 100 %.
        m.Form.Width = kPageW * 254 / 86 + 1;
        m.Form.Height = kPageH * 254 / 86 + 1;
        m.Form.Margin = RECT{0, 0, 0, 0};
        m.Form.Background = PageBackgroundNone;
        page.SetGrid(0, 0, 0, 0, 0);
    }

    COlvoPage& Page() { return *doc.GetPage(0); }
    CStyleTable* Styles() { return &doc.GetStyleTable(); }

    // The painter's font: the cards' face from the same file, smoothed.
    void TakeFont(const StyleData& s)
    {
        CFaceMatch m = FindFaceFile(Cp932ToUtf8(s.Japan.Name), false, false, true);
        int id = QFontDatabase::addApplicationFont(QString::fromStdString(m.path));
        QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            std::abort();
        font = QFont(families.first());
        font.setPixelSize(s.FontSize * 3 / 2 / 10);
        font.setStyleStrategy(QFont::PreferAntialias);
    }

    void AddToolkitCard(COlvoObject& card)
    {
        const StyleData& s = *card.GetStyle();
        ToolkitElement e;
        // The frame round the text grid, as the card painter finds it.
        CRect text = card.GetCardRect(true);
        text.NormalizeRect();
        const CSize margin = card.GetFrameMargin(100);
        CRect frame = text;
        frame.InflateRect(margin.cx / 4 + 2, margin.cy / 4 + 2);
        e.box = QRect(frame.left, frame.top, frame.Width() - 1, frame.Height() - 1);
        e.corner = margin.cx;
        e.pen = QPen(ColorOf(s.Foreground), std::max<int>(s.Width, 1));
        e.brush = s.Background == CLR_NONE ? QBrush(Qt::NoBrush) : QBrush(ColorOf(s.Background));
        e.textBox = QRect(text.left, text.top, text.Width(), text.Height());
        e.text = Cp932ToQString(card.GetText());
        toolkit.push_back(e);
    }

    void AddToolkitIsland(COlvoObject& head)
    {
        ToolkitElement e;
        std::vector<POINT> pts;
        head.GetIslandOutline(pts, true, 6, true);
        for (const POINT& p : pts)
            e.outline << QPoint(p.x, p.y);
        const StyleData& s = *head.GetStyle();
        e.pen = QPen(ColorOf(s.Foreground), std::max<int>(s.Width, 1));
        e.brush = s.Background == CLR_NONE ? QBrush(Qt::NoBrush) : QBrush(ColorOf(s.Background));
        const CRect title = head.GetIslandTitleRect(100, false);
        e.textBox = QRect(title.left, title.top, title.Width(), title.Height());
        e.text = Cp932ToQString(head.GetText());
        toolkit.push_back(e);
    }

    void DrawOurs(CDC& dc) { CPageDrawing(&doc).DrawPaper(&dc, Page(), nullptr, 100, DrawModeColor, true); }

    void DrawToolkit(QImage& image)
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(font);
        p.fillRect(image.rect(), Qt::white);
        for (const ToolkitElement& e : toolkit)
        {
            p.setPen(e.pen);
            p.setBrush(e.brush);
            if (!e.outline.isEmpty())
                p.drawPolygon(e.outline);
            else
                p.drawRoundedRect(e.box, e.corner, e.corner);
            p.setPen(QColor(0, 0, 0));
            p.drawText(e.textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, e.text);
        }
    }
};

std::unique_ptr<PageScene> CardPage()
{
    auto scene = std::make_unique<PageScene>();
    COlvoPage& page = scene->Page();
    const StyleData style = CardScene::CardStyle(RGB(255, 255, 220), 0);
    // 25 columns by 40 rows; a card is wider than its column, so each one
    // partly covers the one to its left.
    constexpr int kColumns = 25, kPitchX = kPageW / kColumns, kPitchY = kPageH / (kCards / kColumns);
    const int textW = kCaptionChars * (style.FontSize * 3 / 4 / 10), textH = 2 * (style.FontSize * 3 / 2 / 10);
    for (int i = 0; i < kCards; ++i)
    {
        const int x = (i % kColumns) * kPitchX + 4, y = (i / kColumns) * kPitchY + 2;
        COlvoObject* card = CardScene::MakeCard(RECT{x, y, x + textW, y + textH}, style, kCaptionChars, 2,
                                                FromQString(CardScene::CaptionOf(i, kCaptionChars)))
                                .release();
        page.AppendObject(card);
        scene->AddToolkitCard(*card);
    }
    scene->TakeFont(style);
    return scene;
}

// Cards made as the card tool makes them (CDiagramView::CreateObjectForTool)
// in a document opened after a first start: the document's style table is
// the program's defaults, the card takes its kind's style and the page's
// level, and has the settings' size of text grid.
std::unique_ptr<PageScene> ProgramCardPage()
{
    auto scene = std::make_unique<PageScene>();
    COlvoDoc& doc = scene->doc;
    COlvoPage& page = scene->Page();
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    constexpr int kColumns = 25, kPitchX = kPageW / kColumns, kPitchY = kPageH / (kCards / kColumns);
    for (int i = 0; i < kCards; ++i)
    {
        auto* card = new COlvoObject(ElementKind::Card, &doc.GetStyleTable(), info.CardCharCount, info.CardLineCount,
                                     COlvoObject::DefaultHandleSize);
        card->SetCardSizeAndMinimum(info.CardCharCount, info.CardLineCount);
        card->SetCardExpand(info.CardExpand);
        card->SetLevel(doc.GetObjectCountField());
        const CSize size = card->GetCardTextSize(100);
        const int x = (i % kColumns) * kPitchX + 4, y = (i / kColumns) * kPitchY + 2;
        card->SetRect(RECT{x, y, x + size.cx, y + size.cy});
        card->SetText(FromQString(CardScene::CaptionOf(i, kCaptionChars)));
        page.AppendObject(card);
        scene->AddToolkitCard(*card);
    }
    scene->TakeFont(*page.GetFirstObject()->GetStyle());
    return scene;
}

const char* const kIslandTexts[] = {"顧客の声", "計画", "設計の見直し", "試験計画", "納期", "承認待ち"};

std::unique_ptr<PageScene> IslandPage()
{
    auto scene = std::make_unique<PageScene>();
    COlvoPage& page = scene->Page();
    // 8 columns by 5 rows of islands, each a heading over 6 by 4 cards.
    constexpr int kColumns = 8, kIslandW = kPageW / kColumns, kIslandH = kPageH / (kIslands / kColumns);
    constexpr int kCardColumns = 6, kCardPitchX = 38, kCardPitchY = 34;
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < kIslands; ++i)
    {
        const int x = (i % kColumns) * kIslandW + 6, y = (i / kColumns) * kIslandH + 10;
        const std::string caption = "島 " + std::to_string(i + 1) + " の見出し";
        COlvoObject* head =
            CardScene::MakeCard(RECT{x, y, x + 120, y + 26}, CardScene::CardStyle(RGB(255, 255, 255), 0), 20, 2,
                                Utf8ToCp932(caption.c_str()))
                .release();
        page.AppendObject(head);
        std::vector<COlvoObject*> children;
        for (int k = 0; k < kIslandCards; ++k)
        {
            // Parent-relative places below the caption.
            const int cx = (k % kCardColumns) * kCardPitchX + 4, cy = (k / kCardColumns) * kCardPitchY + 36;
            COlvoObject* card = CardScene::MakeCard(RECT{cx, cy, cx + 36, cy + 26},
                                                    CardScene::CardStyle(RGB(255, 240 - k % 3 * 20, 200), 0), 6, 2,
                                                    Utf8ToCp932(kIslandTexts[(i + k) % std::size(kIslandTexts)]))
                                    .release();
            page.AppendObject(card);
            children.push_back(card);
        }
        LinkChildren(head, children);
        scene->AddToolkitIsland(*head);
        cards.insert(cards.end(), children.begin(), children.end());
    }
    for (COlvoObject* card : cards)
        scene->AddToolkitCard(*card);
    scene->TakeFont(CardScene::CardStyle(0, 0));
    return scene;
}

// Pixels of the caption boxes that are neither the ink (black) nor the
// box's corner colour: blended edges of smoothed text.
long BlendedCaptionPixels(const QImage& image, const PageScene& scene)
{
    long n = 0;
    for (const ToolkitElement& e : scene.toolkit)
    {
        const QRect r = e.textBox & image.rect();
        if (r.isEmpty())
            continue;
        const QRgb back = image.pixel(r.topLeft());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
            {
                const QRgb c = image.pixel(x, y) & 0xFFFFFFu;
                n += c != 0 && c != (back & 0xFFFFFFu) ? 1 : 0;
            }
    }
    return n;
}

void SideBySidePage(benchmark::State& state, PageScene& scene, const char* name)
{
    RasterFixture ours(kPageW, kPageH);
    ours.dc.SetShownOnScreen(true);
    QImage image(kPageW, kPageH, QImage::Format_RGB32);
    SideBySide::Run(
        state, name, [&] { scene.DrawOurs(ours.dc); }, [&] { scene.DrawToolkit(image); });
    // Both sides must have smoothed their text for the ratio to mean anything.
    const QImage* pOurs = ours.dc.GetPixels();
    const long oursBlended = pOurs != nullptr ? BlendedCaptionPixels(*pOurs, scene) : 0;
    const long toolkitBlended = BlendedCaptionPixels(image, scene);
    state.counters["blended_ours"] = static_cast<double>(oursBlended);
    state.counters["blended_qpainter"] = static_cast<double>(toolkitBlended);
    if (oursBlended == 0 || toolkitBlended == 0)
        state.SkipWithError("the text is not smoothed on both sides");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The settings and style table of a first start, from an empty profile.
    CScratchFolder scratch;
    // The system's fonts and settings, antialiasing turned on over them,
    // before anything reads fontconfig.
    const std::string fontConfig =
        scratch
            .WriteFile("fonts.conf",
                       std::string("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                   "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                   "  <match target=\"font\">\n"
                                   "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
                                   "  </match>\n"
                                   "</fontconfig>\n"))
            .string();
    setenv("FONTCONFIG_FILE", fontConfig.c_str(), 1);
    CRealFont::FollowDesktopSmoothing(true);
    QApplication app(argc, argv); // the painter's text needs the font database
    OpenProgramProfile();
    ReadProgramSettings();
    std::unique_ptr<PageScene> programCards = ProgramCardPage(), cards = CardPage(), islands = IslandPage();
    const char* const kProgramCardName = "1,000 program cards";
    const char* const kCardName = "1,000 cards";
    const char* const kIslandName = "40 islands of 25 cards";
    benchmark::RegisterBenchmark("BM_ProgramCardPage",
                                 [&](benchmark::State& s) { SideBySidePage(s, *programCards, kProgramCardName); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("BM_CardPage", [&](benchmark::State& s) { SideBySidePage(s, *cards, kCardName); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("BM_IslandPage",
                                 [&](benchmark::State& s) { SideBySidePage(s, *islands, kIslandName); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [name, best] : SideBySide::Results())
        std::printf("%-24s ours %8.2f ms  QPainter %8.2f ms  ratio %.2f\n", name.c_str(), best.ours, best.toolkit,
                    best.ours / best.toolkit);
    const auto program = SideBySide::Results().find(kProgramCardName);
    if (program != SideBySide::Results().end())
    {
        const double ratio = program->second.ours / program->second.toolkit;
        std::printf("goal: %s at most %.1fx QPainter: %s\n", kProgramCardName, kProgramCardGoal,
                    ratio <= kProgramCardGoal ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
