// Dragging a part from the palette into the view with the mouse: dropped in
// the drawing area it becomes one selected combination headed by its first
// element, its top-left corner at the point less half the part, in one undo
// step; dropped outside, while the page is not in view mode 0, or for a part
// that cannot be read, nothing changes and no undo step is recorded. The
// drag image follows the mouse on its overlay.
#include "PaletteTestSupport.h"

#include "framework/win/Cursor.h"
#include "tests/support/MouseInput.h"

// This file's own names, apart from those of the files built with it.
namespace parts_drag_test
{

namespace
{

class PartsDrag : public PaletteTest
{
protected:
    void SetUp() override
    {
        PaletteTest::SetUp();
        // Two cards and a line; the part is 282 x 152 with its margin.
        WritePart("ar@1.iop", "三つ",
                  {{ElementKind::Card, CRect(0, 0, 80, 40)},
                   {ElementKind::Card, CRect(200, 100, 280, 150)},
                   {ElementKind::Line, CRect(80, 20, 200, 120)}});
        WriteHeaderOnly("ar@2.iop", "読めない");
        WriteConfig({"[-CATEGORY-]", "1=矢印, 1", "[1]", "0=ar@*.iop"});
        MakeDocument();
        MakePalette(CSize(300, 300));
        pPalette->WaitForThumbnails();
    }

    QWidget* Palette() { return pPalette->GetWidget(); }

    // Presses the item of the current list and moves the pressed mouse until
    // the list begins its drag.
    void PressAndDrag(int nItem)
    {
        QWidget* pViewport = nullptr;
        QPoint at;
        ASSERT_TRUE(FindItemPoint(pPalette->GetCategory(pPalette->GetCurrentCategory()), nItem, pViewport, at));
        MousePress(pViewport, at);
        MouseMove(pViewport, at + QPoint(6, 0), Qt::LeftButton);
        MouseMove(pViewport, at + QPoint(12, 0), Qt::LeftButton);
    }
    // The palette holds the mouse while a part is dragged.
    void MoveTo(CPoint ptScreen)
    {
        MouseMove(Palette(), Palette()->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y)), Qt::LeftButton);
    }
    void ReleaseAt(CPoint ptScreen)
    {
        MouseRelease(Palette(), Palette()->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y)));
    }
    std::vector<COlvoObject*> PageElements()
    {
        std::vector<COlvoObject*> elements;
        for (COlvoObject* p = doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            elements.push_back(p);
        return elements;
    }
    // Drags item nItem to the screen point and lets go there.
    void DragTo(int nItem, CPoint ptScreen)
    {
        PressAndDrag(nItem);
        MoveTo(ptScreen);
        ReleaseAt(ptScreen);
    }
};

TEST_F(PartsDrag, ADroppedPartIsOneSelectedCombinationCentredOnThePoint)
{
    COlvoObject* pOld = doc->GetCurrentPage()->GetFirstObject();
    const size_t nBefore = PageElements().size();
    const size_t nUndo = doc->GetUndoNames().size();

    PressAndDrag(0);
    EXPECT_EQ(CWnd::GetCapture(), pPalette.get());
    QWidget* pOverlay = CImageList::GetDragImageWindow();
    ASSERT_NE(pOverlay, nullptr) << "the drag image shows";
    // Over the view the image follows the mouse; outside view and list it
    // stays where it was, under the no-entry cursor.
    const CRect rcView = site.GetDrawingRect();
    MoveTo(CPoint(rcView.left + 50, rcView.top + 60));
    const QPoint shown = pOverlay->geometry().topLeft();
    MoveTo(CPoint(rcView.left + 80, rcView.top + 90));
    EXPECT_EQ(pOverlay->geometry().topLeft(), shown + QPoint(30, 30));
    MoveTo(CPoint(rcView.right + 40, rcView.top - 50));
    EXPECT_EQ(pOverlay->geometry().topLeft(), shown + QPoint(30, 30));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));

    const CPoint ptDrop(rcView.left + 300, rcView.top + 200);
    MoveTo(ptDrop);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    ReleaseAt(ptDrop);
    EXPECT_EQ(CImageList::GetDragImageWindow(), nullptr) << "the drag image went";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    const std::vector<COlvoObject*> elements = PageElements();
    ASSERT_EQ(elements.size(), nBefore + 3);
    COlvoObject* pHead = elements[nBefore];
    EXPECT_EQ(pHead->GetCombineNext(true), elements[nBefore + 1]);
    EXPECT_EQ(elements[nBefore + 1]->GetCombineNext(true), elements[nBefore + 2]);
    EXPECT_EQ(elements[nBefore + 2]->GetCombineNext(true), nullptr);
    for (size_t i = nBefore + 1; i < elements.size(); ++i)
        EXPECT_EQ(elements[i]->GetCombineHead(true), pHead) << i;
    EXPECT_EQ(site.pSelected, pHead);
    for (COlvoObject* p : elements)
        EXPECT_EQ(p->IsSelected(), p == pHead);
    const CRect rc = pHead->GetRect(100, true, false, true, false);
    EXPECT_EQ(rc.TopLeft(), CPoint(300 - 282 / 2, 200 - 152 / 2));
    EXPECT_EQ(doc->GetUndoNames().size(), nUndo + 1);
    EXPECT_EQ(U(doc->GetUndoNames().back()), "追加");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_GE(site.nRedraws, 1);
    if (pOld != nullptr)
    {
        EXPECT_EQ(elements.front(), pOld);
    }
}

TEST_F(PartsDrag, NothingIsInsertedOutsideTheViewInAnotherModeOrForAnUnreadablePart)
{
    struct Case
    {
        const char* what;
        int nItem;
        int nViewMode;
        bool bInside;
        bool bDrags; // whether the drag begins at all
    };
    const Case cases[] = {
        {"dropped beside the view", 0, 0, false, true},
        {"the page in view mode 1", 0, 1, true, false},
        {"a part that cannot be read", 1, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        doc->GetCurrentPage()->SetViewMode(c.nViewMode);
        const size_t nBefore = PageElements().size();
        const size_t nUndo = doc->GetUndoNames().size();
        const CRect rcView = site.GetDrawingRect();
        const CPoint pt = c.bInside ? rcView.CenterPoint() : CPoint(rcView.right + 30, rcView.top + 10);
        PressAndDrag(c.nItem);
        EXPECT_EQ(CWnd::GetCapture() == pPalette.get(), c.bDrags);
        MoveTo(pt);
        ReleaseAt(pt);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(PageElements().size(), nBefore);
        EXPECT_EQ(doc->GetUndoNames().size(), nUndo);
        EXPECT_FALSE(doc->IsModified());
        doc->GetCurrentPage()->SetViewMode(0);
    }
}

} // namespace

} // namespace parts_drag_test
