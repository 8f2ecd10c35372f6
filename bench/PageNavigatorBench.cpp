// The page navigator in a 240 x 320 window over a view of an A4 page of
// 1,000 cards with 20-character Japanese captions: RenderPage (the page
// drawn at the fitting zoom with its margin lines and paper frame; goal
// 10 ms) and Redraw (the scroll bars read, the tinted miniature with its
// frame painted; goal 1 ms), each run beside the toolkit's painter drawing
// the same into a QImage, the two alternating in one run. Each benchmark's
// time is ours; the closing lines give both sides' best run, their ratio
// and the goal.
#include "bench/CardScene.h"
#include "bench/SideBySide.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/FontFace.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramResources.h"
#include "views/PageDrawing.h"
#include "views/base/OlvoView.h"
#include "views/navigator/PageNavigator.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The card count should stay a multiple of the columns: 1,000 / 25 gives 40 full rows, and a
// remainder would start a row below the area the pitch is worked out for.
constexpr int kCards = 1000;
constexpr int kColumns = 25;
constexpr int kCaptionChars = 20;
constexpr int kBoxW = 240, kBoxH = 320;
constexpr double kRenderGoalMs = 10;
constexpr double kRedrawGoalMs = 1;

// The view the navigator shows: its page drawn through the view interface.
class CBenchView : public COlvoView
{
public:
    // BuildToolkit repeats this desk space of 8 as its gap, so the two have to change together.
    CBenchView()
    {
        m_nDeskSpaceX = 8;
        m_nDeskSpaceY = 8;
    }
    // Forwards the caller's zoom and flags to the page drawing, so the time of RenderPage includes
    // drawing all the cards. Needs an attached document.
    void DrawPage(CDC* pDC, int nZoom, int nFlags) override
    {
        COlvoDoc* pDoc = GetDocument();
        CPageDrawing(pDoc).DrawPaper(pDC, *pDoc->GetCurrentPage(), nullptr, nZoom, static_cast<DWORD>(nFlags), true);
    }
};

// The same scene for the toolkit's painter, at the navigator's zoom: the
// cards' rounded frames and captions, the margin lines and the paper frame;
// then the tinted miniature with its white frame and the page multiplied in.
struct ToolkitScene
{
    // boxes and texts run in parallel: the caption at an index belongs to the box at the same
    // index. The rectangles are in pixels of the miniature, already scaled, so drawing does no
    // zoom arithmetic.
    std::vector<QRect> boxes;
    std::vector<QString> texts;
    QFont font;
    QRect paper, margins, frame;

    void DrawPage(QImage& image) const
    {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setFont(font);
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            p.setPen(QColor(0, 0, 128));
            p.setBrush(QColor(255, 255, 220));
            p.drawRoundedRect(boxes[i], 2, 2);
            p.setPen(Qt::black);
            p.drawText(boxes[i], Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, texts[i]);
        }
        // Without this the paper rectangle below would be filled with the card colour and cover
        // the page.
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(192, 192, 192));
        p.drawLine(paper.left(), margins.top(), paper.right(), margins.top());
        p.drawLine(paper.left(), margins.bottom(), paper.right(), margins.bottom());
        p.drawLine(margins.left(), paper.top(), margins.left(), paper.bottom());
        p.drawLine(margins.right(), paper.top(), margins.right(), paper.bottom());
        p.setPen(Qt::black);
        // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and height.
        // For a paper 100 wide the -1 keeps the outline on pixels 0 to 99.
        p.drawRect(paper.adjusted(0, 0, -1, -1));
    }
    void Paint(QImage& window, const QImage& page) const
    {
        QPainter p(&window);
        p.fillRect(window.rect(), QColor(192, 192, 192));
        // Centres the page in the window; a page larger than the window would give a negative
        // corner and be clipped.
        const QRect mini((window.width() - page.width()) / 2, (window.height() - page.height()) / 2, page.width(),
                         page.height());
        p.fillRect(mini, QColor(223, 223, 223));
        // frame is relative to the miniature's corner, so it is moved there first, then cut to the
        // miniature.
        p.fillRect(frame.translated(mini.topLeft()).intersected(mini), Qt::white);
        // A bitwise AND of the colours: white page pixels leave the tint or the white frame as it
        // is, black ones stay black, and a card's blue of 220 over the tint of 223 gives 220.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(mini.topLeft(), page);
        // Back to plain drawing before the borders; under the AND a white pen would change
        // nothing.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QColor(128, 128, 128));
        // Two rings just outside the miniature. For one covering pixels 0 to 99 the grey ring lies
        // on -2 and 101, the white one below on -1 and 100.
        p.drawRect(mini.adjusted(-2, -2, 1, 1));
        p.setPen(Qt::white);
        p.drawRect(mini.adjusted(-1, -1, 0, 0));
    }
};

// The constructor works in a fixed order: page, view, navigator, then the toolkit's copy, which
// reads the zoom and rectangles the navigator has settled on.
struct Scene
{
    COlvoDoc doc;
    CWnd parent;
    CWnd box;
    CBenchView* pView = nullptr; // deletes itself with its window
    CPageNavigator nav;
    ToolkitScene toolkit;

    Scene()
    {
        // doc is a member, so the framework must not delete it along with its last view.
        doc.m_bAutoDelete = FALSE;
        COlvoPage& page = *doc.GetCurrentPage();
        PageModeData& m = page.GetFormBlock();
        m.Form.Width = 2100;
        m.Form.Height = 2970;
        m.Form.Margin = RECT{200, 200, 200, 200};
        // No background and no grid, as the toolkit's side draws neither.
        m.Form.Background = PageBackgroundNone;
        page.SetGrid(0, 0, 0, 0, 0);
        const StyleData style = CardScene::CardStyle(RGB(255, 255, 220), 0);
        const PagePixels px = CPageDrawing::MeasurePage(page, 100);
        // The pitch divides the area inside the margins and rounds down, so the grid never
        // outgrows it: 590 pixels over 25 columns would give 23, and cards 21 wide with a gap of
        // 2.
        const int pitchX = (px.nPaperWidth - px.nLeft - px.nRight) / kColumns;
        const int pitchY = (px.nPaperHeight - px.nTop - px.nBottom) / (kCards / kColumns);
        for (int i = 0; i < kCards; ++i)
        {
            // Card 26 falls in column 1 of row 1. Positions count from the corner inside the
            // margins, which BuildToolkit adds back.
            const int x = (i % kColumns) * pitchX, y = (i / kColumns) * pitchY;
            page.AppendObject(CardScene::MakeCard(RECT{x, y, x + pitchX - 2, y + pitchY - 2}, style, 4, 2,
                                                  FromQString(CardScene::CaptionOf(i, kCaptionChars)))
                                  .release());
        }
        parent.CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        pView = new CBenchView;
        pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &parent, AFX_IDW_PANE_FIRST,
                      &context);
        pView->SetZoom(0, 200, nullptr);
        box.CreateEx(0, nullptr, "box", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, kBoxW, kBoxH), nullptr, 0);
        // The navigator is given the client area as measured, not the nominal 240 x 320.
        CRect client;
        box.GetClientRect(&client);
        nav.Create(WS_VISIBLE, client, &box, 1);
        nav.SetView(pView);
        BuildToolkit(page, style);
    }
    ~Scene()
    {
        // The navigator goes first, while the view it shows still exists; destroying parent then
        // takes the view with it.
        nav.DestroyWindow();
        box.DestroyWindow();
        parent.DestroyWindow();
    }

    // Works out the toolkit's scene once, outside the timed runs. It reads the navigator's zoom
    // and rectangles, so SetView has to come before it.
    void BuildToolkit(COlvoPage& page, const StyleData& style)
    {
        const int z = nav.GetZoom();
        const PagePixels px = CPageDrawing::MeasurePage(page, z);
        // The view's desk space at the zoom, rounded down: 8 at 30 % is 2 pixels.
        const int gap = 8 * z / 100;
        const QPoint corner(gap + px.nLeft, gap + px.nTop);
        int nWalk = 0;
        for (COlvoObject* p = page.GetFirstObject(); p != nullptr && nWalk < kCards; p = p->GetNext(), ++nWalk)
        {
            // Multiplying before dividing keeps the precision: a left edge of 23 at 30 % is 690 /
            // 100 = 6, where 30 / 100 first would give 0. Width and height are scaled by
            // themselves, not taken from scaled edges.
            const RECT& r = p->m_ObjectData.Rect;
            toolkit.boxes.emplace_back(corner.x() + r.left * z / 100, corner.y() + r.top * z / 100,
                                       (r.right - r.left) * z / 100, (r.bottom - r.top) * z / 100);
            toolkit.texts.push_back(Cp932ToQString(p->GetText()));
        }
        toolkit.paper = QRect(gap, gap, px.nPaperWidth, px.nPaperHeight);
        toolkit.margins = QRect(corner.x(), corner.y(), px.nPaperWidth - px.nLeft - px.nRight,
                                px.nPaperHeight - px.nTop - px.nBottom);
        // Stored relative to the miniature, since Paint works out the miniature's place itself.
        const CRect frame = nav.GetFrameRect() - nav.GetMiniatureRect().TopLeft();
        toolkit.frame = QRect(frame.left, frame.top, frame.Width(), frame.Height());
        // The cards' face from the same file, at the zoom.
        CFaceMatch match = FindFaceFile(Cp932ToUtf8(style.Japan.Name), false, false, true);
        // A file that cannot be loaded yields no families, and the default font is used instead.
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(match.path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        toolkit.font = families.isEmpty() ? QFont() : QFont(families.first());
        // Integer steps from left to right: a FontSize of 90 gives 270, 135, 13 and, at 30 %, 3
        // pixels. The floor of 1 is needed because setPixelSize accepts only sizes above zero.
        toolkit.font.setPixelSize(std::max(1, style.FontSize * 3 / 2 / 10 * z / 100));
        toolkit.font.setStyleStrategy(QFont::NoAntialias);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, which reads it; a platform chosen by the caller is
    // kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Scene creates windows and may draw, so painters and resources are registered before it.
    RegisterKindPainters();
    RegisterProgramResources();
    Scene scene;
    // Without a zoom the miniature has no size, and the images below would be empty.
    if (scene.nav.GetZoom() <= 0)
    {
        std::fprintf(stderr, "the navigator drew no miniature\n");
        return 1;
    }
    const CSize mini = scene.nav.GetMiniatureRect().Size();
    // As large as the navigator's miniature, so both sides fill the same number of pixels.
    QImage page(mini.cx, mini.cy, QImage::Format_RGB32);
    QImage window(kBoxW, kBoxH, QImage::Format_RGB32);
    const char* const kRender = "RenderPage, 1,000 cards";
    const char* const kRedraw = "Redraw";
    // Registered first because its toolkit side draws into page, which the toolkit's side of
    // BM_Redraw then blends into the window.
    benchmark::RegisterBenchmark("BM_RenderPage",
                                 [&](benchmark::State& s) {
                                     SideBySide::Run(
                                         s, kRender, [&] { scene.nav.RenderPage(); },
                                         [&] { scene.toolkit.DrawPage(page); });
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::RegisterBenchmark("BM_Redraw",
                                 [&](benchmark::State& s) {
                                     SideBySide::Run(
                                         s, kRedraw, [&] { scene.nav.Redraw(); },
                                         [&] { scene.toolkit.Paint(window, page); });
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The keys are the labels passed to SideBySide::Run; at() throws for a result without a goal.
    const std::map<std::string, double> goals = {{kRender, kRenderGoalMs}, {kRedraw, kRedrawGoalMs}};
    for (const auto& [name, best] : SideBySide::Results())
    {
        const double goal = goals.at(name);
        // A ratio below 1 means ours is faster: 4 ms against 8 ms prints 0.50, and with a goal of
        // 10 ms, 0.40 of it.
        std::printf("%-24s ours %8.3f ms  QPainter %8.3f ms  ratio %.2f  goal %.0f ms (%.2f of it)\n", name.c_str(),
                    best.ours, best.toolkit, best.ours / best.toolkit, goal, best.ours / goal);
    }
    benchmark::Shutdown();
    return 0;
}
