// The diagram view's answers to the view interface over a real document:
// whether commands may run, font sizes, faces and named styles of the
// selection with their undo steps, pages deleted and selected by their tabs,
// the controls shown, caches dropped, and the format toolbar while a
// rich-text frame is edited.
#include "tests/views/diagram/DiagramHarness.h"

#include "foundation/image/BitmapDC.h"
#include "model/richtext/RichTextBox.h"
#include "tests/support/Japanese.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/pages/PageTabControl.h"
#include "views/diagram/DiagramElementServices.h"

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace view_override_test
{

namespace
{

using namespace ElementKind;

constexpr UINT kBold = 32987;
constexpr UINT kItalic = 32988;
constexpr UINT kAlignLeft = 32991;
constexpr UINT kAlignCenter = 32992;
constexpr UINT kAlignJustify = 32994;
constexpr UINT kAlignMiddle = 33154;

class ViewOverrideTest : public DiagramHarness
{
protected:
    COlvoObject* AddSelected(int nKind, const CRect& rect)
    {
        COlvoObject* p = AddElement(nKind, rect);
        p->SetSelect(true);
        return p;
    }
    // The selection cache and a clean document, as after a load.
    void Settle()
    {
        m_doc->GetCurrentPage()->SetFocusObject(nullptr);
        m_pDiagram->SyncSelection();
        m_doc->SetModifiedFlag(FALSE);
    }
    UINT UpdateState(UINT nID, bool& bEnabled)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        bEnabled = ui.m_bEnabled != FALSE;
        return static_cast<UINT>(ui.m_nCheck);
    }
};

TEST_F(ViewOverrideTest, CommandsWaitWhileTheViewHoldsTheMouse)
{
    CDiagramView& view = OpenDiagram();
    EXPECT_TRUE(view.IsIdle());
    EXPECT_TRUE(view.CanExecute(1));
    view.SetCapture();
    EXPECT_FALSE(view.IsIdle());
    EXPECT_FALSE(view.CanExecute(1));
    EXPECT_TRUE(view.CanExecute(0x8000));
    view.ReleaseMouseCapture();
    EXPECT_TRUE(view.CanExecute(1));
}

// Size 0 fits the text to its box: kinds that size their box to the text
// keep theirs; a text frame stops growing with its text.
TEST_F(ViewOverrideTest, FontSizeChangesTheSelectionAsOneUndoStep)
{
    CDiagramView& view = OpenDiagram();
    struct Case
    {
        int nKind;
        bool bChangedBySizeZero;
    };
    const Case cases[] = {{Theme, false}, {Card, false}, {Note, false}, {Rectangle, true}, {TextBox, true}};
    std::vector<COlvoObject*> elements;
    int y = 20;
    for (const Case& c : cases)
    {
        elements.push_back(AddSelected(c.nKind, CRect(20, y, 220, y + 60)));
        y += 80;
    }
    COlvoObject* pIsland = AddSelected(Card, CRect(400, 20, 500, 60));
    COlvoObject* pIslandCard = m_doc->AddChildCard(pIsland);
    ASSERT_NE(pIslandCard, nullptr);
    ASSERT_TRUE(pIsland->IsIsland(true));
    COlvoObject* pUnselected = AddElement(Rectangle, CRect(400, 300, 500, 360));
    elements[4]->SetAutoExpand(1);
    for (COlvoObject* p : {elements[0], elements[1], elements[2], elements[3], elements[4], pIsland, pUnselected})
        p->GetStyle()->FontSize = 105;
    Settle();

    view.SetFontSize(0);
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].nKind);
        EXPECT_EQ(elements[i]->GetStyle()->FontSize, cases[i].bChangedBySizeZero ? 0 : 105);
        EXPECT_EQ((elements[i]->GetStyle()->Modified & StyleData::ModifiedFont) != 0, cases[i].bChangedBySizeZero);
    }
    EXPECT_EQ(pIsland->GetStyle()->FontSize, 105);
    EXPECT_EQ(elements[4]->GetAutoExpand(), 0u);
    EXPECT_EQ(pUnselected->GetStyle()->FontSize, 105);

    view.SetFontSize(140);
    for (COlvoObject* p : {elements[0], elements[1], elements[2], elements[3], elements[4], pIsland})
        EXPECT_EQ(p->GetStyle()->FontSize, 140);
    EXPECT_EQ(pUnselected->GetStyle()->FontSize, 105);
    EXPECT_EQ(m_doc->GetUndoNames().size(), 2u);
}

// A table or a nine-cell frame with selected cells changes those cells
// alone, and the document knows it changed.
TEST_F(ViewOverrideTest, SelectedCellsAloneTakeTheSizeAndMarkTheDocument)
{
    CDiagramView& view = OpenDiagram();
    for (const int nKind : {Table, Grid})
    {
        SCOPED_TRACE(nKind);
        m_doc->DeselectAll();
        COlvoObject* pOwner = AddSelected(nKind, CRect(40, 40, 400, 300));
        pOwner->CreateCells();
        if (nKind == Table)
            pOwner->SetTableSize(3, 2, true);
        const int nCells = nKind == Table ? pOwner->GetTableEntryCount() : COlvoObject::GridCellCount;
        ASSERT_GE(nCells, 4);
        auto cell = [&](int i) { return nKind == Table ? pOwner->GetCellAt(i) : pOwner->GetGridCell(i); };
        for (int i = 0; i < nCells; ++i)
            cell(i)->GetStyle()->FontSize = 90;
        if (nKind == Table)
            pOwner->SelectCell(1, true);
        else
            pOwner->SelectGridCell(1, true);
        Settle();
        ASSERT_EQ(view.GetSelectedCount(), 1);
        ASSERT_EQ(view.GetCurrentObject(), pOwner);

        view.SetFontSize(200);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(LastUndo(), "属性変更");
        for (int i = 0; i < nCells; ++i)
            EXPECT_EQ(cell(i)->GetStyle()->FontSize, i == 1 ? 200 : 90) << i;
        EXPECT_EQ(view.IsTableCellSelection(), nKind == Table);
    }
}

TEST_F(ViewOverrideTest, NineCellFrameWithoutSelectedCellsChangesEveryCell)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pGrid = AddSelected(Grid, CRect(40, 40, 400, 300));
    pGrid->CreateCells();
    Settle();
    view.SetFontSize(160);
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        EXPECT_EQ(pGrid->GetGridCell(i)->GetStyle()->FontSize, 160) << i;
}

TEST_F(ViewOverrideTest, FontFaceSetsTheLatinRecordAndTheJapaneseOneForAFarEastFace)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pCard = AddSelected(Card, CRect(20, 20, 200, 80));
    pCard->GetStyle()->FontSize = 120;
    std::strcpy(pCard->GetStyle()->Japan.Name, "Before");
    Settle();

    CFontFaceEntry latin;
    latin.strFace = "Latin Face";
    latin.nCharSet = ANSI_CHARSET;
    view.SetFont(latin);
    EXPECT_STREQ(pCard->GetStyle()->AlNum.Name, "Latin Face");
    EXPECT_STREQ(pCard->GetStyle()->Japan.Name, "Before");
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
    // The card alone is selected: the size combo is told there is no other.
    EXPECT_EQ(m_pMain->Last("UpdateFontSizeCombo"), "UpdateFontSizeCombo 12");

    CFontFaceEntry japanese;
    japanese.strFace = "Gothic";
    japanese.nCharSet = SHIFTJIS_CHARSET;
    view.SetFont(japanese);
    EXPECT_STREQ(pCard->GetStyle()->AlNum.Name, "Gothic");
    EXPECT_STREQ(pCard->GetStyle()->Japan.Name, "Gothic");
    EXPECT_EQ(pCard->GetStyle()->Japan.CharSet, SHIFTJIS_CHARSET);
}

TEST_F(ViewOverrideTest, NamedStyleGoesToTheSelectionAndItsCombination)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pHead = AddSelected(Rectangle, CRect(20, 20, 120, 80));
    COlvoObject* pMember = AddElement(Ellipse, CRect(140, 20, 240, 80));
    pHead->SetCombineNext(pMember);
    COlvoObject* pOther = AddElement(Rectangle, CRect(20, 200, 120, 260));
    StyleEntry* pStyle = m_doc->GetStyleTable().GetAt(0);
    ASSERT_NE(pStyle, nullptr);
    pStyle->Foreground = RGB(1, 2, 3);
    const CString strName = pStyle->Name;

    // Nothing current: nothing happens, not even an undo step.
    view.ApplyStyle(strName);
    EXPECT_TRUE(m_doc->GetUndoNames().empty());

    Settle();
    view.ApplyStyle("no such style");
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(m_doc->GetUndoNames().empty());

    view.ApplyStyle(strName);
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(pHead->GetStyle()->Foreground, RGB(1, 2, 3));
    EXPECT_EQ(pMember->GetStyle()->Foreground, RGB(1, 2, 3));
    EXPECT_NE(pOther->GetStyle()->Foreground, RGB(1, 2, 3));
}

// A nine-cell frame deleted with its page leaves no cell on another page
// pointing at it.
TEST_F(ViewOverrideTest, DeletedPageTakesItsFrameOutOfTheCellThatHeldIt)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pMainGrid = AddElement(Grid, CRect(20, 20, 320, 240));
    pMainGrid->CreateCells();
    COlvoObject* pCell = pMainGrid->GetGridCell(4);
    ASSERT_NE(pCell, nullptr);
    view.SelectPage(1);
    COlvoObject* pSubGrid = AddElement(Grid, CRect(20, 20, 320, 240));
    pSubGrid->CreateCells();
    pSubGrid->SetOwner(pCell);
    pCell->SetAttachedGrid(pSubGrid);
    pSubGrid->SetAttachedGrid(pCell);
    view.SelectPage(0);

    EXPECT_TRUE(view.DeletePage(1));
    EXPECT_EQ(m_doc->GetPageCount(), 3);
    EXPECT_EQ(pCell->GetAttachedGrid(), nullptr);
}

TEST_F(ViewOverrideTest, PageTabSelectionClearsTheSelectionAndCountsPages)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pCard = AddSelected(Card, CRect(20, 20, 200, 80));
    Settle();
    // The first update showed the page count already.
    m_pMain->calls.clear();
    NMPAGETAB tab{};
    tab.hdr.code = PTN_CLICK;
    tab.nTab = 0;
    LRESULT result = 1;
    view.OnPageTabSelect(&tab.hdr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(pCard->IsSelected()) << "the page shown is no change";
    EXPECT_TRUE(m_pMain->Calls("SetStatusInfoText").empty());

    tab.nTab = 2;
    view.OnPageTabSelect(&tab.hdr, &result);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 2);
    EXPECT_FALSE(pCard->IsSelected());
    EXPECT_EQ(m_pMain->Last("SetStatusInfoText"), "SetStatusInfoText 3/4");
}

// Which bars show is the frame's: the program's frame tests follow them
// across view switches. Here the page count in the status bar and the
// mouse let go when the view is hidden.
TEST_F(ViewOverrideTest, ShownControlsShowThePageCountAndHiddenOnesLetTheMouseGo)
{
    CDiagramView& view = OpenDiagram();
    m_pMain->calls.clear();
    view.ShowViewControls(true, true);
    EXPECT_EQ(m_pMain->Last("SetStatusInfoText"), "SetStatusInfoText 1/4");

    m_pMain->calls.clear();
    view.ShowViewControls(true, false);
    EXPECT_TRUE(m_pMain->Calls("SetStatusInfoText").empty());

    view.SetCapture();
    view.ShowViewControls(false, false);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ViewOverrideTest, ResetDropsTheDrawingCachesOfEveryPage)
{
    CDiagramView& view = OpenDiagram();
    std::vector<COlvoObject*> elements;
    for (int nPage = 0; nPage < 2; ++nPage)
    {
        view.SelectPage(nPage);
        COlvoObject* p = AddElement(Rectangle, CRect(20, 20, 120, 80));
        p->m_pDrawCache = new CBitmapDC(nullptr, 4, 4, RGB(255, 255, 255));
        elements.push_back(p);
    }
    view.ResetDrawCaches();
    for (COlvoObject* p : elements)
        EXPECT_EQ(p->m_pDrawCache, nullptr);
}

TEST_F(ViewOverrideTest, InsertedPageIsShown)
{
    CDiagramView& view = OpenDiagram();
    view.InsertPage(1, CString("new"));
    EXPECT_EQ(m_doc->GetPageCount(), 5);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    EXPECT_EQ(view.GetSelectedCount(), 0);
}

// While a rich-text frame is edited the format buttons follow its
// selection and act on it; other edits disable them; without an edit they
// follow the selection.
TEST_F(ViewOverrideTest, FormatToolbarFollowsTheEditedRichText)
{
    CDiagramElementServices editors;
    SetElementServices(&editors);
    CDiagramView& view = OpenDiagram();
    auto* pFrame = new COlvoObject(RichTextBox, &m_doc->GetStyleTable(), COlvoObject::DefaultCardChars,
                                   COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, &view);
    pFrame->SetRect(CRect(20, 20, 300, 200));
    m_doc->AddObject(pFrame);
    CRichTextBox* pBox = GetRichTextBox(*pFrame);
    ASSERT_NE(pBox, nullptr);
    pBox->ReplaceSel(QString("abcdef"));
    pBox->SetSel(0, 3);
    COlvoObject* pCard = AddElement(Card, CRect(20, 300, 200, 360));
    Settle();

    bool bEnabled = true;
    UpdateState(kBold, bEnabled);
    EXPECT_FALSE(bEnabled) << "nothing selected, nothing edited";
    UpdateState(kAlignJustify, bEnabled);
    EXPECT_FALSE(bEnabled);

    ASSERT_NE(pCard->BeginInPlaceEdit(&view, 100, false, false), nullptr);
    UpdateState(kBold, bEnabled);
    EXPECT_FALSE(bEnabled) << "a card's edit has no rich text";
    pCard->EndInPlaceEdit();

    ASSERT_EQ(pFrame->BeginInPlaceEdit(&view, 100, false, false), pBox);
    pBox->SetSel(0, 3);
    EXPECT_EQ(UpdateState(kBold, bEnabled), 0u);
    EXPECT_TRUE(bEnabled);
    view.ToggleRichTextEffect(1);
    EXPECT_EQ(UpdateState(kBold, bEnabled), 1u);
    EXPECT_EQ(UpdateState(kItalic, bEnabled), 0u);
    view.ToggleRichTextEffect(1);
    EXPECT_EQ(UpdateState(kBold, bEnabled), 0u);

    EXPECT_EQ(UpdateState(kAlignLeft, bEnabled), 1u);
    view.SetRichTextAlignment(3);
    EXPECT_EQ(UpdateState(kAlignCenter, bEnabled), 1u);
    EXPECT_EQ(UpdateState(kAlignLeft, bEnabled), 0u);
    UpdateState(kAlignJustify, bEnabled);
    EXPECT_FALSE(bEnabled);
    UpdateState(kAlignMiddle, bEnabled);
    EXPECT_FALSE(bEnabled);

    // Sizes and faces go to the edited text, not to the elements.
    view.SetFontSize(240);
    EXPECT_DOUBLE_EQ(pBox->GetSelectionFormat().fontPointSize(), 24.0);
    EXPECT_TRUE(m_doc->GetUndoNames().empty());
    pFrame->EndInPlaceEdit();
    SetElementServices(&services);
}

} // namespace

} // namespace view_override_test
