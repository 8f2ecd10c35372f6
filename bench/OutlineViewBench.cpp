// The document view over a page of 2,000 paragraphs (400 cards with four
// children each, 20-character Japanese texts) on A4: Layout (every
// paragraph measured; goal 100 ms), PaintSheet (sheet 1 painted into the
// window's image as a paint does; goal 8 ms) and Keystroke (a character
// typed into the in-place entry: the paragraph measured again and the rest
// of the sheet repainted at once; goal 8 ms). The closing lines give each
// best run beside its goal.
#include "bench/CardScene.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/ProgramResources.h"
#include "ui/controls/TextEntry.h"
#include "views/outline/DocumentView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace
{

// The cards and their children make 400 * (1 + 4) = 2,000 paragraphs. The label kLayout in main
// spells that total out, so a change here needs one there.
constexpr int kCards = 400;
constexpr int kChildren = 4;
constexpr int kChars = 20;

// Lowest time in milliseconds by label, filled by Time and read by main after the runs. Inserting
// into a std::map leaves references to its other entries valid, so Time can hold one through its
// loop.
std::map<std::string, double>& Best()
{
    static std::map<std::string, double> best;
    return best;
}

// Measures by its own clock, so a benchmark that calls it has to be registered with UseManualTime.
void Time(benchmark::State& state, const char* name, const std::function<void()>& work)
{
    // 1e300 stands for "no run yet", so the first measured time replaces it. try_emplace leaves an
    // existing entry alone, so a repeated benchmark goes on improving the same best.
    double& best = Best().try_emplace(name, 1e300).first->second;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, ms);
        // The library takes seconds: a run of 8 ms is passed as 0.008.
        state.SetIterationTime(ms / 1000.0);
    }
}

// doc is declared before parent and so is destroyed after it; the view's window is gone before the
// document it shows.
struct Scene
{
    COlvoDoc doc;
    CWnd parent;
    CDocumentView* pView = nullptr;
    COlvoObject* pTyped = nullptr;

    Scene()
    {
        // The document is a member of Scene, so closing its last view must not delete it.
        doc.m_bAutoDelete = FALSE;
        COlvoPage& page = *doc.GetCurrentPage();
        PageModeData& m = page.GetFormBlock();
        // Lengths are in tenths of a millimetre: 2100 x 2970 is A4, and the margins of 200 are 20
        // mm.
        m.Form.Width = 2100;
        m.Form.Height = 2970;
        m.Form.Margin = RECT{200, 200, 200, 200};
        m.Percentage = 100;
        m.DisplayBasis = 0;
        const StyleData style = CardScene::CardStyle(RGB(255, 255, 220), 0);
        for (int i = 0; i < kCards; ++i)
        {
            // Twenty cards to a row at a pitch of 100: card 21 lands at x = 100, y = 100. At 90 x
            // 60 the cards leave gaps of 10 and 40 between them.
            const int x = (i % 20) * 100;
            const int y = (i / 20) * 100;
            COlvoObject* pCard = CardScene::MakeCard(RECT{x, y, x + 90, y + 60}, style, 4, 2,
                                                     FromQString(CardScene::CaptionOf(i, kChars)))
                                     .release();
            // The outline draws with the document style.
            pCard->m_ObjectData.DocumentStyle = style;
            page.AppendObject(pCard);
            for (int k = 0; k < kChildren; ++k)
            {
                COlvoObject* pChild = doc.AddChildCard(pCard);
                // Card 0's children take the caption indexes 7 to 10 and card 1's 11 to 14, so no
                // two children share an index.
                pChild->SetText(FromQString(CardScene::CaptionOf(i * kChildren + k + 7, kChars)));
                pChild->m_ObjectData.DocumentStyle = style;
            }
        }
        parent.CreateEx(0, nullptr, "bench", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1000, 800), nullptr, 0);
        // The context is how the view learns its document while it is being created.
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        pView = new CDocumentView;
        pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 760), &parent, AFX_IDW_PANE_FIRST,
                      &context);
        // No frame window manages this view, so the initial update is called by hand, once the
        // window exists.
        pView->OnInitialUpdate();
        pView->Layout();
        // Pending paints and events are worked off here, so that they don't fall into the first
        // timed run.
        pView->UpdateWindow();
        QApplication::processEvents();
        // An element counts once the layout has given it a height. A layout that measured nothing
        // would show as 0 on stderr, apart from the results on stdout.
        int nMeasured = 0;
        for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
            nMeasured += p->m_ObjectData.DocumentDispPos.bottom > p->m_ObjectData.DocumentDispPos.top ? 1 : 0;
        std::fprintf(stderr, "%d elements measured\n", nMeasured);
    }
    ~Scene()
    {
        // The entry has to be closed while the view still exists. The view is a child window of
        // parent and goes with it.
        pView->EndInPlaceEdit(true);
        parent.DestroyWindow();
    }

    void PaintSheet(QImage& image)
    {
        CDC dc;
        dc.CreateForImage(&image);
        pView->OnDraw(&dc);
    }
    // Opens the entry over the third paragraph of the sheet.
    bool OpenEntry()
    {
        QImage image(900, 760, QImage::Format_RGB32);
        PaintSheet(image);
        const auto& objects = pView->GetParagraphs();
        // The entry goes over index 2, so a shorter list counts as failure.
        if (objects.size() < 3)
            return false;
        pTyped = objects[2];
        const CRect rc(pTyped->m_ObjectData.DocumentDispPos);
        // The paragraph's place is on the sheet, the click's in the window: with left 50, top 100,
        // height 20 and a vertical scroll of 60, the click goes to (54, 50).
        const CPoint at = CPoint(rc.left + 4, rc.top + rc.Height() / 2) - pView->GetScrollPosition();
        // SendMessage returns only after the click has been handled, so GetEntry can be asked
        // right away.
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        if (pView->GetEntry() == nullptr)
            std::fprintf(stderr, "no entry over paragraph at %d,%d\n", at.x, at.y);
        return pView->GetEntry() != nullptr;
    }
    // Needs an open entry, which BM_Keystroke makes sure of before timing. sendEvent delivers at
    // once, so the key's handling falls within the timed run, as does the occasional reset of the
    // text.
    void Keystroke()
    {
        CTextEntry* pEntry = pView->GetEntry();
        // As the toolkit delivers a typed key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(pEntry->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(pEntry->GetWidget(), &release);
        // Keeps the paragraph at one line, so every run does the same work.
        if (pEntry->GetWindowTextLength() > 40)
            pEntry->SetWindowText(FromQString(CardScene::CaptionOf(3, kChars)));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform when constructed. The 0 keeps a value
    // the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Painters, resources and services are in place before Scene, whose constructor already lays
    // out and paints.
    RegisterKindPainters();
    RegisterProgramResources();
    // The element services open the in-place entry, as in the program.
    CProgramElementServices services;
    SetElementServices(&services);
    Scene scene;
    QImage image(900, 760, QImage::Format_RGB32);
    const char* const kLayout = "Layout, 2,000 paragraphs";
    const char* const kPaint = "PaintSheet";
    const char* const kKey = "Keystroke in place";
    benchmark::RegisterBenchmark("BM_Layout",
                                 [&](benchmark::State& s) { Time(s, kLayout, [&] { scene.pView->Layout(); }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_PaintSheet",
                                 [&](benchmark::State& s) { Time(s, kPaint, [&] { scene.PaintSheet(image); }); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
    benchmark::RegisterBenchmark("BM_Keystroke",
                                 [&](benchmark::State& s) {
                                     // The entry is opened outside the timed work and stays open
                                     // for later calls.
                                     if (scene.pView->GetEntry() == nullptr && !scene.OpenEntry())
                                     {
                                         s.SkipWithError("no entry");
                                         return;
                                     }
                                     Time(s, kKey, [&] { scene.Keystroke(); });
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; whatever is left ends the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Keyed by the labels given to Time; at() throws for a label without a goal. A benchmark that
    // was filtered out has no entry in Best() and prints no line.
    const std::map<std::string, double> goals = {{kLayout, 100}, {kPaint, 8}, {kKey, 8}};
    for (const auto& [name, best] : Best())
        std::printf("%-26s best %8.3f ms  goal %6.1f ms\n", name.c_str(), best, goals.at(name));
    return 0;
}
