// Measuring, pagination and painting of the document view: the record
// fields a paint writes, spacing, indentation, marks, sheets and the status
// pane.
#include "tests/support/GoldenPicture.h"
#include "tests/views/outline/OutlineHarness.h"

#include <filesystem>

// This file's own names, apart from those of the files built with it.
namespace outline_layout_test
{

namespace
{

// Lays out and paints the document view, then checks what that leaves behind: sheet numbers,
// places and rectangles in the objects' records, and the view's own lists of painted paragraphs
// and clickable marks. OpenOutline has to come before Paint, which works through the view pointer
// it sets. Cards added or changed later reach the records only with another Paint, since Repaint
// does not measure. Expected positions are mostly built from other measured values, because text
// heights depend on the font. The last test compares whole pictures instead.
class OutlineViewLayout : public OutlineHarness
{
protected:
    // Makes the page's title, which is painted ahead of the cards. The rectangle is its place in
    // the diagram and has no bearing on its position on the sheet.
    COlvoObject* Theme(const char* utf8)
    {
        COlvoObject* p = AddElement(ElementKind::Theme, CRect(10, 10, 200, 40));
        p->SetText(J(utf8));
        return p;
    }
    // Good only after a Paint, and in pixels at the zoom of that paint.
    static int Height(const COlvoObject* p)
    {
        return p->m_ObjectData.DocumentDispPos.bottom - p->m_ObjectData.DocumentDispPos.top;
    }
    // Saves a picture for looking at and compares nothing.
    void ShootAll(const std::string& name)
    {
        const QImage image = OutlineShown();
        SaveShot(image, name);
    }
};

TEST_F(OutlineViewLayout, APaintWritesSheetPositionAndPlacesIntoTheRecords)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* pTitle = Theme("企画書");
    COlvoObject* a = Card("第一の見出し");
    COlvoObject* a1 = Child(a, "子の段落");
    COlvoObject* a2 = Child(a, "二つ目の子");
    COlvoObject* b = Card("second");
    Paint();

    EXPECT_EQ(view.GetSheetTotal(), 1);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"企画書", "第一の見出し", "子の段落", "二つ目の子", "second"}));
    for (COlvoObject* p : {pTitle, a, a1, a2, b})
        EXPECT_EQ(p->m_ObjectData.DocumetPageNo, 1);
    // Places count from 1 among the children of one parent.
    EXPECT_EQ(a1->m_ObjectData.DocumentSeqNo, 1);
    EXPECT_EQ(a2->m_ObjectData.DocumentSeqNo, 2);
    // At 100 %: the title starts at 1 and is followed by 4 pixels, each
    // paragraph by 2.
    EXPECT_EQ(pTitle->m_ObjectData.DocumentDispPos.top, 1);
    // With a title 20 pixels high, for example, the first card would start at 1 + 20 + 4 = 25.
    EXPECT_EQ(a->m_ObjectData.DocumentDispPos.top, 1 + Height(pTitle) + 4);
    EXPECT_EQ(a1->m_ObjectData.DocumentDispPos.top, a->m_ObjectData.DocumentDispPos.bottom + 2);
    EXPECT_EQ(b->m_ObjectData.DocumentDispPos.top, a2->m_ObjectData.DocumentDispPos.bottom + 2);
    // Children stand 32 pixels further in, after their numbers.
    EXPECT_EQ(view.GetNumberRect(a).left, 1);
    EXPECT_EQ(view.GetNumberRect(a1).left, 33);
    // The number's rectangle ends where the text begins, with no gap between them.
    EXPECT_EQ(a1->m_ObjectData.DocumentDispPos.left, view.GetNumberRect(a1).right);
    EXPECT_GT(view.GetNumberRect(a1).Width(), 0);
    // The island's head has an open mark that can be clicked; leaves not.
    EXPECT_EQ(view.GetMarkObjects(), (std::vector<COlvoObject*>{a}));
    ShootAll("outline-layout");
}

TEST_F(OutlineViewLayout, APageWithoutCardsIsOneSheet)
{
    CDocumentView& view = OpenOutline();
    Theme("表題だけ");
    Paint();
    // The total never drops to 0 here: the title alone still takes up a sheet, and it counts as a
    // paragraph in the list below.
    EXPECT_EQ(view.GetSheetTotal(), 1);
    EXPECT_EQ(view.GetParagraphs().size(), 1u);
}

TEST_F(OutlineViewLayout, ManyParagraphsSpreadOverSheetsAndTheButtonsMoveBetweenThem)
{
    CDocumentView& view = OpenOutline();
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 150; ++i)
        cards.push_back(Card(("段落 " + std::to_string(i + 1)).c_str()));
    Paint();
    // How many sheets 150 cards fill depends on the font, so the rest of the test is written in
    // terms of this total and only needs at least three.
    const int nTotal = view.GetSheetTotal();
    ASSERT_GE(nTotal, 3);
    EXPECT_EQ(cards.front()->m_ObjectData.DocumetPageNo, 1);
    EXPECT_EQ(cards.back()->m_ObjectData.DocumetPageNo, nTotal);
    // Every paragraph of sheet 2 starts again from the top.
    const auto first2 =
        std::find_if(cards.begin(), cards.end(), [](COlvoObject* p) { return p->m_ObjectData.DocumetPageNo == 2; });
    ASSERT_NE(first2, cards.end());
    // Positions are relative to the paragraph's own sheet, not to the whole document, so the top
    // is 1 again.
    EXPECT_EQ((*first2)->m_ObjectData.DocumentDispPos.top, 1);
    EXPECT_EQ(m_pMain->Last("SetStatusInfoText"), "SetStatusInfoText 1/" + std::to_string(nTotal));

    // The next-sheet button under the scroll bar.
    CButton& next = view.GetSheetButton(2);
    ASSERT_TRUE(next.IsWindowVisible());
    // Sent in the form a real button uses: the command id in the low word, the notification code
    // in the high word and the button's handle as the second parameter.
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SHEET_NEXT, BN_CLICKED), reinterpret_cast<LPARAM>(next.GetSafeHwnd()));
    PumpPending();
    // Moving to another sheet needs no new measuring. After this paint the paragraph list starts
    // with sheet 2's first card.
    Repaint();
    EXPECT_EQ(view.GetCurrentSheet(), 2);
    EXPECT_EQ(view.GetParagraphs().front(), *first2);
    EXPECT_EQ(m_pMain->Last("SetStatusInfoText"), "SetStatusInfoText 2/" + std::to_string(nTotal));
    ShootAll("outline-sheet-2-of-" + std::to_string(nTotal));

    // The go-to dialog with the total; back one sheet with the first button.
    CScriptedOutlineDialogs dialogs;
    // The scripted dialog fills in this sheet number and accepts. Left at 0, it would act as
    // cancelled.
    dialogs.nSheetAnswer = nTotal;
    SetOutlineDialogs(&dialogs);
    OutlineCommand(IDC_SHEET_GOTO);
    EXPECT_EQ(dialogs.nPageSelectTotal, nTotal);
    EXPECT_EQ(view.GetCurrentSheet(), nTotal);
    // On the last sheet the next command has no effect, so the step back that follows ends at
    // nTotal - 1.
    OutlineCommand(IDC_SHEET_NEXT);
    EXPECT_EQ(view.GetCurrentSheet(), nTotal);
    OutlineCommand(IDC_SHEET_PREV);
    EXPECT_EQ(view.GetCurrentSheet(), nTotal - 1);
}

TEST_F(OutlineViewLayout, DeepHeadingsHaveNoNumberAndKeepTheirIndentation)
{
    CDocumentView& view = OpenOutline();
    COlvoObject* p = Card("root");
    std::vector<COlvoObject*> chain{p};
    // Each new card hangs under the one before, so chain[n] lies at depth n, from the root at 0
    // down to 11.
    for (int i = 0; i < 11; ++i)
        chain.push_back(Child(chain.back(), ("depth " + std::to_string(i + 1)).c_str()));
    Paint();
    COlvoPage& page = *m_doc->GetCurrentPage();
    ASSERT_EQ(Outline::HeadingDepth(page, *chain[10]), 10);
    const CRect rc = view.GetNumberRect(chain[10]);
    // The indentation goes on growing past the last numbered level: 10 * 32 + 1 = 321. Having no
    // number, the text starts at that same x.
    EXPECT_EQ(rc.left, 10 * 32 + 1);
    EXPECT_EQ(rc.Width(), 0);
    EXPECT_EQ(chain[10]->m_ObjectData.DocumentDispPos.left, rc.left);
    // No number: its mark has no side and cannot be clicked.
    EXPECT_EQ(CDocumentView::CalcMarkRect(rc, 0, 100).Width(), 0);
    // Depth 9 still has a number, which fixes the limit between 9 and 10.
    EXPECT_GT(view.GetNumberRect(chain[9]).Width(), 0);
}

TEST_F(OutlineViewLayout, MarksShowTheStateOfEachParagraph)
{
    struct Case
    {
        int d;
        int side;
    };
    // The side from the number's height, in steps of thirds.
    const Case cases[] = {{0, 0}, {3, 3}, {9, 9}, {12, 9}, {14, 9}, {15, 9}, {16, 12}, {22, 18}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d);
        const CRect rc = CDocumentView::CalcMarkRect(CRect(40, 0, 60, c.d), 100, 100);
        EXPECT_EQ(rc.Width(), c.side);
        EXPECT_EQ(rc.right, 40 - 3);
        // The mark is centred on the number, and an odd pixel left over goes above it. For a
        // height of 12 and a side of 9 the spare is 3, so (3 + 1) / 2 = 2 pixels lie above and 1
        // below.
        EXPECT_EQ(rc.top, 100 + (c.d - c.side + 1) / 2);
    }

    CDocumentView& view = OpenOutline();
    COlvoObject* open = Card("open");
    Child(open, "shown child");
    COlvoObject* closed = Card("collapsed");
    Child(closed, "hidden child");
    // The status bit is set directly in the record, so the next Paint has to pick it up from
    // there.
    closed->m_ObjectData.Status |= ObjectData::StatusCollapsed;
    Card("leaf");
    Paint();
    EXPECT_EQ(Painted(), (std::vector<std::string>{"open", "shown child", "collapsed", "leaf"}));
    // A collapsed card keeps its mark, or there would be nothing to click to open it again. The
    // leaf has none.
    EXPECT_EQ(view.GetMarkObjects(), (std::vector<COlvoObject*>{open, closed}));
    ShootAll("outline-marks");

    // Without marks none is drawn or clickable; the menu item shows it.
    EXPECT_EQ(OutlineChecked(ID_VIEW_OPEN_CLOSE_MARKS), 1);
    OutlineCommand(ID_VIEW_OPEN_CLOSE_MARKS);
    Repaint();
    EXPECT_EQ(OutlineChecked(ID_VIEW_OPEN_CLOSE_MARKS), 0);
    EXPECT_TRUE(view.GetMarkObjects().empty());
}

TEST_F(OutlineViewLayout, AFormWithoutATextAreaShowsNothing)
{
    CDocumentView& view = OpenOutline();
    Card("a");
    Card("b");
    for (bool bWidth : {true, false})
    {
        SCOPED_TRACE(bWidth);
        // A reference to the document's own form. The copy below is put back at the end of each
        // pass, so the second one fails on its height alone.
        FormData& form = m_doc->GetPageForm()->Form;
        const FormData saved = form;
        if (bWidth)
            form.Width = 0;
        else
            form.Height = form.Margin.top + form.Margin.bottom;
        Paint();
        EXPECT_TRUE(view.GetParagraphs().empty());
        // Even with nothing to paint, the total stays at one sheet.
        EXPECT_EQ(view.GetSheetTotal(), 1);
        form = saved;
    }
}

TEST_F(OutlineViewLayout, HalfZoomHalvesTheSheet)
{
    CDocumentView& view = OpenOutline();
    Theme("表題");
    COlvoObject* a = Card("見出し");
    Child(a, "子");
    Paint();
    const int nAt100 = a->m_ObjectData.DocumentDispPos.right;
    view.ZoomTo(50);
    Paint();
    EXPECT_EQ(m_doc->GetPercentage(), 50);
    // One pixel of tolerance for rounding: an odd edge such as 701 halves to 350 in integers but
    // could also be rounded to 351.
    EXPECT_NEAR(a->m_ObjectData.DocumentDispPos.right, nAt100 / 2, 1);
    ShootAll("outline-zoom-50");
}

} // namespace

namespace
{

// The sheet as the view paints it, every kind of paragraph on it: the
// title, the note's items, three levels, each kind of mark and a selection.
TEST_F(OutlineViewLayout, TheSheetMatchesItsGoldenPictureAtFullAndHalfZoom)
{
    // The stored pictures belong to this client size, so changing it calls for new ones.
    CDocumentView& view = OpenOutline(CSize(640, 480));
    COlvoObject* pTitle = Theme("企画書の表題");
    (void)pTitle;
    COlvoObject* pNote = AddElement(ElementKind::Note, CRect(300, 10, 400, 60));
    char shown[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    CString names[8] = {J("作成者"), J("日付")};
    CString texts[8] = {J("山田"), J("2026/12/17")};
    pNote->SetDataInfoItems(shown, names, texts, nullptr);
    COlvoObject* a = Card("第一の見出し");
    COlvoObject* a1 = Child(a, "子の段落");
    Child(a1, "孫の段落");
    COlvoObject* b = Card("閉じた見出し");
    Child(b, "見えない子");
    b->m_ObjectData.Status |= ObjectData::StatusCollapsed;
    Card("Latin text 123");
    for (int nZoom : {100, 50})
    {
        SCOPED_TRACE(nZoom);
        view.ZoomTo(nZoom);
        Paint();
        // Selected after the paint, so the picture grabbed next has to show the selection as well.
        view.SelectParagraph(a1);
        const QImage image = OutlineShown();
        const std::string name = "outline-golden-" + std::to_string(nZoom);
        // One stored picture per zoom, "outline-golden-100.png" and "outline-golden-50.png". A
        // mismatch does not end the test, so the shot below is still saved for comparison.
        EXPECT_TRUE(MatchesGoldenPicture(
            image, std::filesystem::path(TIVANE_FIXTURES) / "outline-view" / (name + ".png"), name));
        ShootAll(name);
        // Cleared so that the next zoom is laid out and painted without a selection, as the first
        // one was.
        view.SelectParagraph(nullptr);
    }
}

} // namespace

} // namespace outline_layout_test
