// The thumbnail strip over a real document opened from a sample: its layout
// in both modes and at sizes too small for a thumbnail, the presentation
// range, hovering and choosing a page, selecting, double-clicking and
// reordering by a drag with the insertion mark and the scroll at the edges,
// the paced scrolling, the thumbnails and their labels; screenshots of both
// modes.
#include "views/presentation/ThumbnailStrip.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Profile.h"
#include "framework/win/Cursor.h"
#include "framework/win/SystemMetrics.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace thumbnail_strip_test
{

namespace
{

constexpr UINT IDC_STRIP = 1908;
constexpr int s = CThumbnailStrip::kSpacing;

// The strip's parent: writes down what the strip tells it.
class CStripHost : public CWnd
{
public:
    struct Note
    {
        bool bNotify; // WM_NOTIFY rather than WM_COMMAND
        UINT nID;
        UINT nCode;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> notes;

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        notes.push_back({false, LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        notes.push_back({true, static_cast<UINT>(pHdr->idFrom), pHdr->code});
        return TRUE;
    }
};

std::ostream& operator<<(std::ostream& out, const CStripHost::Note& n)
{
    return out << (n.bNotify ? "notify " : "command ") << n.nID << "/" << n.nCode;
}

// A clock that moves one millisecond each time it is read.
DWORD g_nTicks = 0;
int g_nReadings = 0;
DWORD CountingClock()
{
    ++g_nReadings;
    return ++g_nTicks;
}

class ThumbnailStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&m_services);
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        RegisterKindPainters();
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        const std::string sample =
            (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx").string();
        ASSERT_TRUE(m_pDoc->OnOpenDocument(sample.c_str()));
        ASSERT_GE(m_pDoc->GetPageCount(), 1);
    }
    void TearDown() override
    {
        m_pStrip.reset();
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
        SetElementServices(nullptr);
    }

    COlvoDoc& Doc() { return *m_pDoc; }

    // The document with n pages, those added named "P<n>".
    void Pages(int nPages)
    {
        while (Doc().GetPageCount() > nPages)
            Doc().DeletePage(Doc().GetPageCount() - 1);
        while (Doc().GetPageCount() < nPages)
            Doc().InsertPage(Doc().GetPageCount(), ("P" + std::to_string(Doc().GetPageCount() + 1)).c_str());
    }

    void SetRange(LONG nOptions, LONG nFirst, LONG nLast)
    {
        PresentationData& data = Doc().GetPresentationData();
        data.Options = nOptions;
        data.FirstPage = nFirst;
        data.LastPage = nLast;
    }

    // The strip over the whole client area of a host of the size.
    CThumbnailStrip& Make(bool bPresentation, CSize size)
    {
        if (m_host.GetSafeHwnd() == nullptr)
        {
            EXPECT_TRUE(
                m_host.CreateEx(0, nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(CPoint(40, 40), size), nullptr, 0));
        }
        m_pStrip = std::make_unique<CThumbnailStrip>(&Doc(), 3, 4, bPresentation);
        EXPECT_TRUE(
            m_pStrip->Create(CRect(CPoint(0, 0), size), &m_host, bPresentation ? static_cast<UINT>(-1) : IDC_STRIP));
        m_pStrip->ShowWindow(SW_SHOW);
        PumpPending();
        m_host.notes.clear();
        return *m_pStrip;
    }
    QWidget* W() { return m_pStrip->GetWidget(); }

    // Points of an item's thumbnail: its centre, or left or right of it.
    QPoint Centre(int nItem)
    {
        const CPoint c = m_pStrip->GetThumbnailRect(nItem).CenterPoint();
        return QPoint(c.x, c.y);
    }
    QPoint LeftHalf(int nItem) { return Centre(nItem) - QPoint(m_pStrip->GetThumbnailSize().cx / 4, 0); }
    QPoint RightHalf(int nItem) { return Centre(nItem) + QPoint(m_pStrip->GetThumbnailSize().cx / 4, 0); }

    void Press(QPoint at) { MousePress(W(), at); }
    void Drag(QPoint at) { MouseMove(W(), at, Qt::LeftButton); }
    void Release(QPoint at) { MouseRelease(W(), at); }
    // Presses on the item and moves far enough to start a drag.
    void StartDrag(int nItem)
    {
        Press(Centre(nItem));
        Drag(Centre(nItem) + QPoint(1, 0));
        Drag(RightHalf(nItem) + QPoint(2, 0));
    }

    CScratchFolder m_scratch;
    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    CStripHost m_host;
    std::unique_ptr<CThumbnailStrip> m_pStrip;
};

// Columns, rows, thumbnail sizes and the scroll bar for both modes at
// several sizes; a strip too small for a thumbnail still lays out one of a
// pixel in one column and row.
TEST_F(ThumbnailStrip, Layout)
{
    struct Case
    {
        const char* name;
        bool bPresentation;
        int nPages;
        CSize size;
        int nColumns, nRows;
        CSize thumb;
        bool bBar;
    };
    // Labels are 12 high. Presentation, 4 rows in 768: (768 - 20 x 5) / 4 =
    // 167 high, 236 wide; (1024 - 8) / 244 = 4 columns.
    const Case cases[] = {
        {"one page shown", true, 1, CSize(1024, 768), 4, 4, CSize(236, 167), false},
        {"overview of 16", true, 16, CSize(1024, 768), 4, 4, CSize(236, 167), false},
        // 17 pages do not fit: the bar takes 16 pixels, 1008 / 244 = 4.
        {"overview of 17", true, 17, CSize(1024, 768), 4, 4, CSize(236, 167), true},
        {"overview, wider", true, 17, CSize(1300, 768), 5, 4, CSize(236, 167), false},
        // (400 - 100) / 4 = 75 high, 106 wide; 1016 / 114 = 8 columns.
        {"overview, lower", true, 6, CSize(1024, 400), 8, 4, CSize(106, 75), false},
        // List: (300 - 32) / 3 = 89 wide, 63 high; (400 - 8) / 83 = 4 rows.
        {"list", false, 6, CSize(300, 400), 3, 4, CSize(89, 63), false},
        {"list, narrower", false, 6, CSize(240, 400), 3, 5, CSize(69, 49), false},
        // 13 pages: the bar narrows the cells to (284 - 32) / 3 = 84 by 59.
        {"list with a bar", false, 13, CSize(300, 400), 3, 4, CSize(84, 59), true},
        {"tiny list", false, 6, CSize(10, 10), 3, 1, CSize(1, 1), true},
        {"tiny overview", true, 6, CSize(10, 10), 1, 4, CSize(1, 1), true},
        {"empty overview", true, 3, CSize(0, 0), 1, 4, CSize(1, 1), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pages(c.nPages);
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        CThumbnailStrip& strip = Make(c.bPresentation, c.size);
        EXPECT_EQ(strip.GetCount(), c.nPages);
        EXPECT_EQ(strip.GetColumns(), c.nColumns);
        EXPECT_EQ(strip.GetVisibleRows(), c.nRows);
        EXPECT_EQ(strip.GetThumbnailSize(), c.thumb);
        EXPECT_EQ(strip.IsScrollBarShown(), c.bBar);
        W()->grab(); // paints without dividing by anything
    }
}

// Resizing: the list keeps its 3 columns and changes the thumbnail size;
// the overview keeps its 4 rows.
TEST_F(ThumbnailStrip, ResizeKeepsTheAskedCount)
{
    Pages(6);
    for (const bool bPresentation : {false, true})
    {
        SCOPED_TRACE(bPresentation ? "overview" : "list");
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        CThumbnailStrip& strip = Make(bPresentation, CSize(600, 500));
        const CSize before = strip.GetThumbnailSize();
        strip.MoveWindow(0, 0, 450, 380);
        PumpPending();
        EXPECT_NE(strip.GetThumbnailSize(), before);
        if (bPresentation)
            EXPECT_EQ(strip.GetVisibleRows(), 4);
        else
            EXPECT_EQ(strip.GetColumns(), 3);
    }
}

// A show over a range shows the range's pages, marks the shown page, and
// tells the chosen page as its index within the range. A range past the
// pages is cut to them.
TEST_F(ThumbnailStrip, PresentationRange)
{
    Pages(8);
    struct Case
    {
        const char* name;
        LONG nOptions, nFirst, nLast;
        int nFirstShown, nCount;
    };
    const Case cases[] = {
        {"all pages", 0, 2, 5, 0, 8},         {"pages 3 to 6", 1, 2, 5, 2, 4},      {"past the end", 1, 6, 40, 6, 2},
        {"before the start", 1, -5, 1, 0, 2}, {"last before first", 1, 4, 1, 4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetRange(c.nOptions, c.nFirst, c.nLast);
        CThumbnailStrip& strip = Make(true, CSize(1024, 768));
        EXPECT_EQ(strip.GetFirstPage(), c.nFirstShown);
        EXPECT_EQ(strip.GetCount(), c.nCount);
        strip.ScrollToPage(c.nCount - 1);
        EXPECT_EQ(strip.GetCurrentItem(), c.nCount - 1);
        // The pointer goes to the page; a release there chooses it.
        MouseMove(W(), Centre(c.nCount - 1));
        EXPECT_EQ(strip.GetCurSel(), c.nCount - 1);
        MouseClick(W(), Centre(c.nCount - 1));
        EXPECT_EQ(m_host.notes, (std::vector<CStripHost::Note>{{true, static_cast<UINT>(-1), UINT(c.nCount - 1)}}));
    }
}

// Hovering highlights the page under the pointer (thumbnail or label) with
// cursor 229; elsewhere nothing is highlighted, the arrow shows and a
// release chooses nothing. A right release hides the overview.
TEST_F(ThumbnailStrip, PresentationHover)
{
    Pages(5);
    CThumbnailStrip& strip = Make(true, CSize(1024, 768));
    const HCURSOR hPage = ProgramResources().LoadCursor(MAKEINTRESOURCE(229));
    const HCURSOR hArrow = LoadCursor(nullptr, IDC_ARROW);
    const CRect thumb = strip.GetThumbnailRect(1);
    struct Case
    {
        const char* name;
        QPoint at;
        int nItem;
    };
    const Case cases[] = {
        {"thumbnail", Centre(1), 1},
        {"its top-left corner", QPoint(thumb.left, thumb.top), 1},
        {"its label", QPoint(thumb.left + 3, thumb.bottom + 1 + 5), 1},
        {"below the label", QPoint(thumb.left + 3, thumb.bottom + 1 + strip.GetLabelHeight() + 1), -1},
        {"the gap between", QPoint(thumb.left - s / 2, thumb.top + 5), -1},
        {"another page", Centre(4), 4},
        {"past the last page", Centre(4) + QPoint(thumb.Width() + s, 0), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.notes.clear();
        MouseMove(W(), c.at);
        EXPECT_EQ(strip.GetCurSel(), c.nItem);
        EXPECT_EQ(strip.GetCursorInUse(), c.nItem >= 0 ? hPage : hArrow);
        MouseClick(W(), c.at);
        if (c.nItem >= 0)
            EXPECT_EQ(m_host.notes, (std::vector<CStripHost::Note>{{true, static_cast<UINT>(-1), UINT(c.nItem)}}));
        else
            EXPECT_TRUE(m_host.notes.empty());
    }
    SendMouse(W(), QEvent::MouseButtonRelease, Centre(2), Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(strip.IsWindowVisible());

    // Shown again with the pointer over a page: the cursor follows shortly.
    strip.ScrollToPage(3);
    POINT pt{};
    GetCursorPos(&pt);
    CPoint centre = strip.GetThumbnailRect(3).CenterPoint();
    strip.ClientToScreen(&centre);
    EXPECT_EQ(CPoint(pt), centre);
    MouseMove(W(), QPoint(2, 2));
    EXPECT_EQ(strip.GetCursorInUse(), hArrow);
    strip.ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return strip.GetCursorInUse() == hPage; }));
}

// List mode: a press selects and tells the parent once; a double click on
// a page tells code 2; off the pages nothing changes.
TEST_F(ThumbnailStrip, ListSelection)
{
    Pages(6);
    Doc().SelectPage(4);
    CThumbnailStrip& strip = Make(false, CSize(300, 400));
    EXPECT_EQ(strip.GetCurSel(), 4); // the document's current page first
    using N = CStripHost::Note;
    struct Case
    {
        const char* name;
        QPoint at;
        bool bDouble;
        int nSel;
        std::vector<N> notes;
    };
    const Case cases[] = {
        {"press a page", Centre(2), false, 2, {{false, IDC_STRIP, 1}}},
        {"press it again", Centre(2), false, 2, {}},
        {"press off the pages", QPoint(2, 2), false, 2, {}},
        {"double click another", Centre(5), true, 5, {{false, IDC_STRIP, 1}, {false, IDC_STRIP, 2}}},
        {"double click off the pages", QPoint(2, 2), true, 5, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.notes.clear();
        MouseClick(W(), c.at);
        if (c.bDouble)
        {
            SendMouse(W(), QEvent::MouseButtonDblClick, c.at, Qt::LeftButton, Qt::LeftButton);
            MouseRelease(W(), c.at);
        }
        EXPECT_EQ(strip.GetCurSel(), c.nSel);
        EXPECT_EQ(m_host.notes, c.notes);
    }
    m_host.notes.clear();
    strip.SetCurSel(1); // tells nobody
    EXPECT_EQ(strip.GetCurSel(), 1);
    EXPECT_TRUE(m_host.notes.empty());
}

// Dragging a page: the drop position under the pointer (after an item when
// right of its centre), the insertion mark over the gap, the cursor, and the
// notification when the button goes up over a position.
TEST_F(ThumbnailStrip, ReorderDrag)
{
    Pages(6);
    CThumbnailStrip& strip = Make(false, CSize(300, 400));
    const HCURSOR hDrag = ProgramResources().LoadCursor(MAKEINTRESOURCE(296));
    const HCURSOR hNo = LoadCursor(nullptr, IDC_NO);
    struct Case
    {
        const char* name;
        QPoint at;
        int nDrop;
    };
    const Case cases[] = {
        {"left half of the second", LeftHalf(1), 1},
        {"right half of the third", RightHalf(2), 3},
        {"in the gap before the fifth", QPoint(strip.GetThumbnailRect(4).left - 2, Centre(4).y()), 4},
        {"after the last", RightHalf(5), 6},
        {"below every page", QPoint(150, 395), -1},
        {"outside the strip", QPoint(150, 450), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartDrag(0);
        ASSERT_TRUE(strip.IsDragging());
        EXPECT_EQ(strip.GetCursorInUse(), hDrag);
        Drag(c.at);
        EXPECT_EQ(strip.GetDropPosition(), c.nDrop);
        EXPECT_EQ(strip.GetMarkWindow()->IsWindowVisible() != FALSE, c.nDrop >= 0);
        if (c.nDrop >= 0)
        {
            CRect rcMark;
            strip.GetMarkWindow()->GetWindowRect(&rcMark);
            strip.ScreenToClient(&rcMark);
            EXPECT_EQ(rcMark, strip.GetMarkRect(c.nDrop));
            EXPECT_EQ(rcMark.Width(), s);
            EXPECT_EQ(rcMark.Height(), strip.GetThumbnailSize().cy);
        }
        EXPECT_EQ(strip.GetCursorInUse(), c.nDrop >= 0 ? hDrag : hNo);
        m_host.notes.clear();
        Release(c.at);
        EXPECT_FALSE(strip.IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_FALSE(strip.GetMarkWindow()->IsWindowVisible());
        if (c.nDrop >= 0)
            EXPECT_EQ(m_host.notes, (std::vector<CStripHost::Note>{{true, IDC_STRIP, 0}}));
        else
            EXPECT_TRUE(m_host.notes.empty());
    }
    // After the last: the mark stands right of the last thumbnail.
    EXPECT_EQ(strip.GetMarkRect(6).left, strip.GetThumbnailRect(5).right);
    // A small move after the press is no drag.
    Press(Centre(1));
    Drag(Centre(1) + QPoint(GetSystemMetrics(SM_CXDRAG), 0));
    EXPECT_FALSE(strip.IsDragging());
    Release(Centre(1));
}

// Held at the first visible page with rows hidden above, the drag scrolls
// up a row every 500 ms, the drop position following, until the top; the
// drop then lands before the first page.
TEST_F(ThumbnailStrip, ReorderDragScrollsAtTheEdge)
{
    Pages(18);
    CThumbnailStrip& strip = Make(false, CSize(300, 300));
    ASSERT_TRUE(strip.IsScrollBarShown());
    const int nColumns = strip.GetColumns();
    strip.ScrollToPage(17);
    ASSERT_GT(strip.GetTopRow(), 1);
    const int nTop = strip.GetTopRow();
    const int nLast = nTop * nColumns + nColumns; // the first page of the second visible row
    StartDrag(nLast);
    Drag(LeftHalf(nTop * nColumns));
    EXPECT_EQ(strip.GetDropPosition(), nTop * nColumns);
    ASSERT_TRUE(PumpUntil([&] { return strip.GetTopRow() == nTop - 1; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return strip.GetTopRow() == 0; }, 10000));
    PumpPending();
    EXPECT_EQ(strip.GetDropPosition(), 0);
    m_host.notes.clear();
    Release(LeftHalf(0));
    EXPECT_EQ(m_host.notes, (std::vector<CStripHost::Note>{{true, IDC_STRIP, 0}}));
    EXPECT_EQ(strip.GetDropPosition(), 0);
}

// A scroll down during a drag moves the drop position a row on, but never
// past the count.
TEST_F(ThumbnailStrip, DropPositionStaysWithinTheCount)
{
    Pages(13);
    CThumbnailStrip& strip = Make(false, CSize(300, 400));
    ASSERT_EQ(strip.GetVisibleRows(), 4);
    ASSERT_TRUE(strip.IsScrollBarShown());
    StartDrag(0);
    Drag(RightHalf(11)); // after the last visible page
    ASSERT_EQ(strip.GetDropPosition(), 12);
    strip.SendMessage(WM_TIMER, CThumbnailStrip::kTimerScrollDown, 0);
    EXPECT_EQ(strip.GetTopRow(), 1);
    EXPECT_EQ(strip.GetDropPosition(), 13);
    Release(RightHalf(11));
    EXPECT_GE(strip.GetDropPosition(), 0);
    EXPECT_LE(strip.GetDropPosition(), 13);
}

// Scrolling by the bar, the wheel and pages: row by row, within the range;
// the list paces two steps to a millisecond, the overview does not wait.
TEST_F(ThumbnailStrip, Scrolling)
{
    Pages(30);
    struct Case
    {
        const char* name;
        bool bPresentation;
    };
    for (const Case& c : {Case{"list", false}, Case{"overview", true}})
    {
        SCOPED_TRACE(c.name);
        CThumbnailStrip& strip = Make(c.bPresentation, c.bPresentation ? CSize(600, 400) : CSize(300, 300));
        ASSERT_TRUE(strip.IsScrollBarShown());
        const int nRows = strip.GetVisibleRows();
        const int nMax = (30 + strip.GetColumns() - 1) / strip.GetColumns() - nRows;
        const CThumbnailStrip::Clock old = CThumbnailStrip::SetClock(&CountingClock);
        g_nTicks = 0;
        g_nReadings = 0;
        strip.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        const int nRowHeight = strip.GetThumbnailSize().cy + strip.GetLabelHeight() + s;
        if (c.bPresentation)
            EXPECT_LE(g_nReadings, 1);
        else
            EXPECT_GE(static_cast<int>(g_nTicks), nRowHeight / 2);
        CThumbnailStrip::SetClock(old);
        struct Step
        {
            UINT nCode;
            UINT nPos;
            int nTop;
        };
        const Step steps[] = {
            {SB_LINEUP, 0, 0},
            {SB_LINEUP, 0, 0},
            {SB_PAGEDOWN, 0, std::min(nMax, std::max(1, nRows - 1))},
            {SB_THUMBTRACK, 99, nMax},
            {SB_LINEDOWN, 0, nMax},
            {SB_PAGEUP, 0, std::max(0, nMax - std::max(1, nRows - 1))},
        };
        for (const Step& step : steps)
        {
            // The bar's own messages name it as lParam.
            strip.SendMessage(WM_VSCROLL, MAKEWPARAM(step.nCode, step.nPos), 0);
            EXPECT_EQ(strip.GetTopRow(), step.nTop) << step.nCode;
        }
        strip.ScrollToPage(0);
        EXPECT_EQ(strip.GetTopRow(), 0);
        QWheelEvent down(QPointF(50, 50), W()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(W(), &down);
        EXPECT_EQ(strip.GetTopRow(), 1);
    }
}

// The thumbnail: the page drawn small and centred; a paper without a side
// gives a blank one. Insert and remove keep the count and the layout.
TEST_F(ThumbnailStrip, ThumbnailsInsertAndRemove)
{
    Pages(3);
    CThumbnailStrip& strip = Make(false, CSize(300, 400));
    auto inked = [](CBitmap* pBitmap) {
        const QImage image = pBitmap->ToImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return n;
    };
    std::unique_ptr<CBitmap> pSample(strip.MakeThumbnail(0));
    EXPECT_EQ(pSample->ToImage().size(), QSize(89, 63));
    EXPECT_GT(inked(pSample.get()), 50);

    struct Case
    {
        const char* name;
        LONG nWidth, nHeight;
    };
    for (const Case& c : {Case{"no width", 0, 2100}, Case{"no height", 2970, 0}, Case{"negative", -10, -10}})
    {
        SCOPED_TRACE(c.name);
        PageModeData& form = Doc().GetPage(0)->GetFormBlock();
        const PageModeData saved = form;
        form.Form.Width = c.nWidth;
        form.Form.Height = c.nHeight;
        std::unique_ptr<CBitmap> pBlank(strip.MakeThumbnail(0));
        EXPECT_EQ(inked(pBlank.get()), 0);
        EXPECT_EQ(pBlank->ToImage().size(), QSize(89, 63));
        form = saved;
    }

    Doc().InsertPage(1, "inserted");
    strip.InsertPage(1, nullptr);
    EXPECT_EQ(strip.GetCount(), 4);
    auto* pMine = new CBitmap;
    pMine->CreateCompatibleBitmap(nullptr, 5, 5, RGB(255, 0, 0));
    strip.InsertPage(99, pMine); // at the end
    EXPECT_EQ(strip.GetCount(), 5);
    std::unique_ptr<CBitmap> pBack(strip.RemovePage(4));
    EXPECT_EQ(pBack.get(), pMine);
    EXPECT_EQ(strip.RemovePage(7), nullptr);
    EXPECT_EQ(strip.RemovePage(-1), nullptr);
    std::unique_ptr<CBitmap> pFirst(strip.RemovePage(0));
    EXPECT_NE(pFirst, nullptr);
    EXPECT_EQ(strip.GetCount(), 3);
}

// Long page names are cut at the label's edge, not wrapped; short ones are
// centred under the thumbnail.
TEST_F(ThumbnailStrip, Labels)
{
    Pages(3);
    Doc().SetPageName(0, "ab");
    Doc().SetPageName(1, "a page name far too long for the label");
    CThumbnailStrip& strip = Make(false, CSize(300, 400));
    strip.SetCurSel(2);
    const QImage image = W()->grab().toImage();
    const int l = strip.GetLabelHeight();
    // Inked columns and rows of the label band (and the band below it).
    auto ink = [&](int nItem, int& left, int& right, int& nBelow) {
        const CRect rc = strip.GetThumbnailRect(nItem);
        left = INT_MAX;
        right = INT_MIN;
        nBelow = 0;
        for (int y = rc.bottom + 1; y < rc.bottom + 1 + l + s / 2; ++y)
            for (int x = rc.left - s / 2 + 1; x < rc.right + s / 2; ++x)
            {
                if (qGray(image.pixel(x, y)) > 128)
                    continue;
                if (y >= rc.bottom + 1 + l)
                    ++nBelow;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    };
    int left = 0, right = 0, nBelow = 0;
    const CRect rc0 = strip.GetThumbnailRect(0);
    ink(0, left, right, nBelow);
    EXPECT_NEAR((left + right + 1) / 2.0, rc0.CenterPoint().x, 1.5);
    const CRect rc1 = strip.GetThumbnailRect(1);
    ink(1, left, right, nBelow);
    EXPECT_LE(left, rc1.left + 2);
    EXPECT_LT(right, rc1.right);
    EXPECT_EQ(nBelow, 0);
}

// Both modes, for a person to look at: the overview with a page shown and
// one under the pointer, the list with a selection and a drag's mark.
TEST_F(ThumbnailStrip, Screenshots)
{
    Pages(9);
    Doc().SetPageName(3, "a page name far too long for the label");
    {
        CThumbnailStrip& strip = Make(true, CSize(1024, 768));
        strip.ScrollToPage(2);
        PumpPending(); // the pointer moved to the page shown
        MouseMove(W(), Centre(5));
        PumpPending();
        ASSERT_TRUE(
            W()->grab().toImage().save(QStringLiteral(TIVANE_BINARY_DIR "/views-thumbnail-strip-overview.png")));
    }
    m_host.DestroyWindow();
    {
        CThumbnailStrip& strip = Make(false, CSize(300, 400));
        strip.ScrollToPage(1);
        MouseClick(W(), Centre(4));
        StartDrag(4);
        Drag(RightHalf(6));
        PumpPending();
        ASSERT_TRUE(W()->grab().toImage().save(QStringLiteral(TIVANE_BINARY_DIR "/views-thumbnail-strip-list.png")));
        Release(RightHalf(6));
    }
}

} // namespace

} // namespace thumbnail_strip_test
