// What every editing command of a real diagram view shares: the frame of
// steps that drops an undo step nothing used, the selection's bounds and
// its frame on the screen, repainting on a partitioned page, the drawing
// tools' update rule and the status text of a single selection.
#include "foundation/files/TempFiles.h"
#include "framework/win/CmdUI.h"
#include "framework/win/WndPrivate.h"
#include "model/settings/ProgramSettings.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <filesystem>

// This file's own names, apart from those of the files built with it.
namespace diagram_command_rules_test
{

namespace
{

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kNavy = qRgb(0, 0, 128);

struct CEnableCmdUI : CCmdUI
{
};

class DiagramCommandRulesTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        GetProgramSettings() = ProgramSettings();
        std::error_code ec;
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
    }
    void TearDown() override
    {
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
    }
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        PumpPending();
        return view;
    }
    void Select(std::initializer_list<COlvoObject*> elements)
    {
        m_doc->DeselectAll();
        for (COlvoObject* p : elements)
            p->SetSelect(true);
        m_pDiagram->SyncSelection();
    }
    bool Enabled(UINT nID)
    {
        CEnableCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    size_t Steps() const
    {
        CUndoStore::WaitForWriters();
        return m_doc->GetUndoNames().size();
    }
    // What the window is asked to paint, client pixels.
    QRect InvalidBounds() const { return AfxGetWndPrivate(m_pDiagram)->invalid.boundingRect(); }
    // Pixels of a colour along a client rectangle's edges and inside it.
    static int CountColour(const QImage& image, const QRect& area, QRgb colour)
    {
        int n = 0;
        for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        {
            for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
        return n;
    }
};

// ---- the frame of an editing command

TEST_F(DiagramCommandRulesTest, AnEditingCommandDropsItsUndoStepWhenNothingChanged)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 160));
    Select({pBox});
    m_doc->SetModified(FALSE);
    const size_t nBefore = Steps();
    {
        CDiagramView::CEditingCommand command(view, 40245);
        EXPECT_TRUE(command.IsRecorded());
    }
    EXPECT_EQ(Steps(), nBefore);
    EXPECT_FALSE(m_doc->IsModified());

    {
        CDiagramView::CEditingCommand command(view, 40245);
        command.Repaint(pBox);
        pBox->OffsetBy(10, 0);
        command.Repaint(pBox);
    }
    EXPECT_EQ(Steps(), nBefore + 1);
    EXPECT_EQ(U(m_doc->GetUndoNames().back()), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DiagramCommandRulesTest, AnEditingCommandThatAddsAnElementRepaintsTheWholeArea)
{
    CDiagramView& view = OpenAt100();
    AddElement(10, CRect(100, 100, 200, 160));
    PumpPending();
    {
        CDiagramView::CEditingCommand command(view, 40239);
        AddElement(10, CRect(300, 300, 340, 330));
        command.SelectionChanged();
        // Nothing left for a later paint: the command's own repaint counts.
        view.ValidateRect(nullptr);
    }
    // The element nobody repainted by name is on the window all the same.
    EXPECT_EQ(WindowDrawingArea(), FreshRender());
}

// ---- the selection's bounds and frame

TEST_F(DiagramCommandRulesTest, BoundsOfOneElementAnswerMinusOneAndOfSeveralTellWhetherHandlesShow)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pA = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* pB = AddElement(10, CRect(300, 200, 400, 260));
    COlvoObject* pSymbol = AddElement(ElementKind::CauseEffect, CRect(250, 100, 290, 140));
    COlvoObject* pIcon = AddElement(ElementKind::FileIcon, CRect(500, 100, 540, 140));

    CRect rc;
    Select({pA});
    EXPECT_EQ(view.GetSelectionBounds(rc, 100, false), -1);
    CRect expected = pA->GetRect(100, true, true, true, true);
    expected.InflateRect(8, 8);
    EXPECT_EQ(rc, expected);
    EXPECT_TRUE(view.GetSelectionFrameRect().IsRectEmpty());

    Select({});
    EXPECT_EQ(view.GetSelectionBounds(rc, 100, false), -1);

    Select({pA, pB});
    EXPECT_EQ(view.GetSelectionBounds(rc, 100, false), 1);
    CRect a = pA->GetRect(100, true, true, true, true);
    CRect b = pB->GetRect(100, true, true, true, true);
    a.InflateRect(8, 8);
    b.InflateRect(8, 8);
    expected.UnionRect(&a, &b);
    EXPECT_EQ(rc, expected);
    // At 200 % the rectangles double, the widening does not.
    EXPECT_EQ(view.GetSelectionBounds(rc, 200, false), 1);
    EXPECT_EQ(rc.left, pA->GetRect(200, true, true, true, true).left - 8);

    Select({pA, pSymbol});
    EXPECT_EQ(view.GetSelectionBounds(rc, 100, false), 0);
    // A file icon shows no live item: its size stays.
    Select({pA, pIcon});
    EXPECT_EQ(view.GetSelectionBounds(rc, 100, false), 0);
    view.CountSelection();
    EXPECT_EQ(view.GetResizableCount(), 1);
}

TEST_F(DiagramCommandRulesTest, TheFrameOfSeveralIsDottedBlueWithNavyHandlesUnlessARelationSymbolIsIn)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pA = AddElement(10, CRect(100, 100, 200, 160));
    COlvoObject* pB = AddElement(10, CRect(300, 200, 400, 260));
    COlvoObject* pSymbol = AddElement(ElementKind::CauseEffect, CRect(250, 300, 290, 340));
    const struct
    {
        const char* name;
        std::initializer_list<COlvoObject*> selection;
        bool bHandles;
    } cases[] = {
        {"keys-frame-two-boxes", {pA, pB}, true},
        {"keys-frame-with-symbol", {pA, pB, pSymbol}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Select(c.selection);
        view.Invalidate(FALSE);
        const QImage shown = ShownDrawingArea();
        SaveShot(shown, c.name);
        CRect rc = view.GetSelectionFrameRect();
        ASSERT_FALSE(rc.IsRectEmpty());
        rc.OffsetRect(-view.GetScrollPosition());
        CRect draw;
        view.GetDrawingRect(&draw);
        rc.OffsetRect(-draw.TopLeft());
        // The top edge: dotted, so blue on some pixels and not on others.
        const int nTop = CountColour(shown, QRect(rc.left + 12, rc.top, rc.Width() - 24, 1), kBlue);
        EXPECT_GT(nTop, rc.Width() / 4);
        EXPECT_LT(nTop, rc.Width() - 24);
        // The top-left handle: navy outline, white inside, only with handles.
        const QRect handle(rc.left + 1 - 8, rc.top + 1 - 8, 8, 8);
        EXPECT_EQ(CountColour(shown, handle, kNavy) > 0, c.bHandles);
        if (c.bHandles)
        {
            EXPECT_EQ(shown.pixel(handle.center()) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(
                view.HitTestSelectionFrame(CPoint(rc.left - 4, rc.top - 4) + view.GetScrollPosition() + draw.TopLeft()),
                0);
        }
        else
        {
            // No handles to grab either.
            EXPECT_EQ(
                view.HitTestSelectionFrame(CPoint(rc.left - 4, rc.top - 4) + view.GetScrollPosition() + draw.TopLeft()),
                -1);
        }
    }
    // Erased, the frame's edges show the page again.
    Select({pA, pB});
    view.Invalidate(FALSE);
    ShownDrawingArea();
    view.EraseSelectionFrame();
    const QImage erased = WindowDrawingArea();
    SaveShot(erased, "keys-frame-erased");
    CRect rc = view.GetSelectionFrameRect();
    rc.OffsetRect(-view.GetScrollPosition());
    EXPECT_EQ(CountColour(erased, QRect(rc.left, rc.top, rc.Width(), 1), kBlue), 0);
    EXPECT_EQ(CountColour(erased, QRect(rc.left, rc.bottom - 1, rc.Width(), 1), kBlue), 0);
    CRect handles[8];
    CDiagramView::FrameHandleRects(CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1), handles);
    // No handle's outline (28 pixels) is left; a mark of an element may
    // reach into one.
    for (const CRect& h : handles)
        EXPECT_LT(CountColour(erased, QRect(h.left, h.top, h.Width(), h.Height()), kNavy), 8);
}

// ---- repainting

TEST_F(DiagramCommandRulesTest, RepaintingAnElementOnAPartitionedPageRepaintsTheWholeArea)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pBox = AddElement(10, CRect(100, 100, 140, 130));
    Select({pBox});
    CRect draw;
    view.GetDrawingRect(&draw);
    const QRect whole(draw.left, draw.top, draw.Width(), draw.Height());
    for (bool bPartitioned : {false, true})
    {
        SCOPED_TRACE(bPartitioned);
        m_doc->SetPartitioned(bPartitioned);
        ShownDrawingArea();
        view.InvalidateObject(pBox, false, true, false);
        const QRect invalid = InvalidBounds();
        EXPECT_EQ(invalid.contains(whole), bPartitioned);
        EXPECT_TRUE(
            invalid.intersects(QRect(100 - view.GetScrollPosition().x, 100 - view.GetScrollPosition().y, 40, 30)));
    }
    m_doc->SetPartitioned(false);
}

// ---- the drawing tools

TEST_F(DiagramCommandRulesTest, TheThemeToolIsDisabledOnlyOnAPageThatHoldsAThemeFrame)
{
    OpenAt100();
    m_doc->InsertPage(1, "second");
    m_pDiagram->RebuildPageTabs();
    AddElement(ElementKind::Theme, CRect(100, 100, 300, 160));
    EXPECT_FALSE(Enabled(ID_TOOL_THEME));
    EXPECT_TRUE(Enabled(ID_TOOL_CARD));
    EXPECT_TRUE(Enabled(ID_TOOL_SELECT));
    EXPECT_TRUE(Enabled(ID_TOOL_POLYLINE));
    m_pDiagram->SelectPage(1);
    PumpPending();
    EXPECT_TRUE(Enabled(ID_TOOL_THEME));
    m_pDiagram->SelectPage(0);
    PumpPending();
    EXPECT_FALSE(Enabled(ID_TOOL_THEME));
}

// ---- the status text of a single selection

TEST_F(DiagramCommandRulesTest, APressOnOneElementShowsItsNumberAndText)
{
    OpenAt100();
    COlvoObject* pCard = AddElement(10, CRect(100, 100, 200, 160));
    pCard->SetID(7);
    pCard->SetText("abc");
    const CPoint at = ClientOf(CPoint(150, 130));
    Press(at);
    Release(at);
    EXPECT_EQ(m_pMain->Last("SetMessageText"), "SetMessageText 0007: abc");
}

} // namespace

} // namespace diagram_command_rules_test
