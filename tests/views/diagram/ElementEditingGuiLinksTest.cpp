// Links and card arrangements driven as a person drives them: a button of
// the easy-connect palette makes a linked card typed through the input
// method, the link-object menu picks the next element's kind without
// changing the drawing tool, and an island's context menu arranges its
// cards; the 33 arrangements on one sheet as a golden picture.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/bars/OlvoToolBar.h"
#include "views/diagram/DiagramElementServices.h"
#include "views/editing/CardArrangements.h"
#include "views/editing/LinkCommands.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_editing_gui_links_test
{

namespace
{

// Each test builds a LinksGui on its stack; its constructor does the fixture's set-up and its
// destructor the taking down. Input then goes in as mouse events, key events or WM_COMMAND to the
// main frame, which posts drawing tools on to the active view and leaves other commands to its
// base. Since posted messages wait in the queue, the input helpers pump it before a test looks at
// the result. Tests set the program-wide AutoEntry list before opening the view, then read the
// page in order: the source element, the new one, the line between them.
const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "editing-golden";

// The main frame handing a drawing tool to the active view, as the
// program's main frame does with every tool command it receives.
class CToolForwardingFrame : public CRecordingFrame
{
public:
    // A command is taken here only when it comes without a control handle, has a tool cursor and
    // finds an active view. Anything else goes to the recording base unchanged.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT nID = LOWORD(wParam);
        if (lParam != 0 || GetToolCursor(static_cast<int>(nID)) == -1 || pActiveView == nullptr)
            return CRecordingFrame::OnCommand(wParam, lParam);
        // The base is not reached on this path, so the tool is recorded here; the link-object menu
        // test counts on finding its pick exactly once.
        commands.push_back(nID);
        // Posting returns before the view has acted, so a caller sees the effect only after
        // pumping messages, as Command() does.
        pActiveView->PostMessage(WM_COMMAND, wParam, 0);
        return TRUE;
    }
};

// The suite spans the files of several areas, so each test makes its own
// harness.
class LinksGui : public DiagramHarness
{
public:
    // The base set-up is called by its qualified name and the remaining steps are done by hand, so
    // that m_pMain can be the forwarding frame. The order matters: kinds, resources and toolbars
    // are registered before the frame is created, and the document comes after the application has
    // its main window.
    LinksGui()
    {
        // The view harness's set-up with a frame that forwards tools.
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
        RegisterProgramResources();
        RegisterProgramToolBars();
        m_app = std::make_unique<CWinApp>("Tivane");
        m_pMain = new CToolForwardingFrame;
        EXPECT_TRUE(m_pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
        m_app->m_pMainWnd = m_pMain;
        m_doc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document. With auto-delete left on, an MFC document deletes
        // itself when its last view closes, and it would then be freed twice.
        m_doc->m_bAutoDelete = FALSE;
        StartAsTheProgram();
        // The program keeps a pointer to this object's member, so the destructor must withdraw it
        // before the member goes.
        SetElementServices(&m_services);
        // The edit state is static and outlives a harness; it is reset here and again in the
        // destructor so that no test inherits another's.
        COlvoObject::ResetEditState();
    }
    // The order is deliberate: end any open editor while the view exists, deliver what is still
    // queued, drop the palette, wait for the undo writers, and only then tear down the frame and
    // document.
    ~LinksGui() override
    {
        // The view pointer is null when a test never opened a diagram.
        if (m_pDiagram != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        PumpPending();
        // As a member the palette would otherwise be destroyed after this body, when TearDown has
        // already run; it is a child of the main frame and has to go first.
        m_pPalette.reset();
        CUndoStore::WaitForWriters();
        TearDown();
        COlvoObject::ResetEditState();
        SetElementServices(nullptr);
    }
    // The test framework declares TestBody pure virtual; the empty body lets the fixture be
    // created as a plain local object.
    void TestBody() override {}
    using DiagramHarness::LastUndo;
    using DiagramHarness::m_doc;
    using DiagramHarness::m_pMain;
    using DiagramHarness::UndoNames;

    // The zoom matches the 100 that Body() passes to GetRect, and the grid is set to zeros, so the
    // tests can compare positions such as a gap of 32 exactly.
    CDiagramView& OpenAt100(CSize client = CSize(800, 600))
    {
        CDiagramView& view = OpenDiagram(client);
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        m_pDiagram->RedrawAll();
        PumpPending();
        return view;
    }
    COlvoObject* Add(int nKind, const CRect& rc) { return AddElement(nKind, rc); }
    CPoint ClientAt(CPoint ptDoc) { return ClientOf(ptDoc); }
    void Click(CPoint pt)
    {
        Press(pt);
        Release(pt);
        PumpPending();
    }
    // The release event carries no held buttons, because Qt reports the state after the button has
    // gone up.
    void RightClick(CPoint pt)
    {
        SendMouse(ViewWidget(), QEvent::MouseButtonPress, QPoint(pt.x, pt.y), Qt::RightButton, Qt::RightButton);
        SendMouse(ViewWidget(), QEvent::MouseButtonRelease, QPoint(pt.x, pt.y), Qt::RightButton, Qt::NoButton);
        PumpPending();
    }
    // SendMessage returns once the frame has handled the command, but a tool is only posted on by
    // the frame, so the pump is what delivers it to the view.
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    std::vector<COlvoObject*> PageOrder()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            out.push_back(p);
        return out;
    }
    // The result follows page order, not the order in which elements were selected.
    std::vector<COlvoObject*> Selected()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p : PageOrder())
        {
            if (p->IsSelected())
                out.push_back(p);
        }
        return out;
    }
    // The easy-connect palette as the main frame makes it: nine buttons in
    // three rows, owned by the main frame.
    COlvoToolBar& Palette()
    {
        // A second call replaces the first bar, so a reference returned earlier is no longer
        // valid.
        m_pPalette = std::make_unique<COlvoToolBar>();
        EXPECT_TRUE(m_pPalette->CreateEx(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_FIXED, TBSTYLE_FLAT));
        EXPECT_TRUE(m_pPalette->LoadToolBar(462));
        // A wrap after indexes 2 and 5 breaks the nine buttons into rows 0-2, 3-5 and 6-8.
        for (int nIndex : {2, 5})
            m_pPalette->SetButtonStyle(nIndex, m_pPalette->GetButtonStyle(nIndex) | TBBS_WRAPPED);
        const CSize size = m_pPalette->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
        m_pPalette->MoveWindow(0, 0, size.cx, size.cy);
        PumpPending();
        return *m_pPalette;
    }
    // The palette's buttons enabled as the idle update enables them.
    void UpdatePalette() { m_pPalette->OnUpdateCmdUI(m_pMain, FALSE); }
    // This reads the stored style, which changes only when UpdatePalette() runs; call that first
    // after a change of selection.
    bool IsPaletteButtonEnabled(UINT nID)
    {
        return (m_pPalette->GetButtonStyle(m_pPalette->CommandToIndex(nID)) & TBBS_DISABLED) == 0;
    }
    // A mouse click at the button's centre is used instead of sending the command, so a disabled
    // button gets the chance to refuse it.
    void ClickPaletteButton(UINT nID)
    {
        CRect rc;
        m_pPalette->GetItemRect(m_pPalette->CommandToIndex(nID), &rc);
        MouseClick(m_pPalette->GetWidget(), QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
        PumpPending();
    }
    // Every measurement goes through the same GetRect flags, so rectangles of different elements
    // can be compared with each other.
    static CRect Body(COlvoObject* p) { return p->GetRect(100, true, false, true, false); }
    // Only direct children are listed, from the first child along its younger siblings; cards
    // nested deeper are left out.
    static std::vector<COlvoObject*> Children(COlvoObject* pHead)
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = pHead->GetChild(); p != nullptr; p = p->GetYounger())
            out.push_back(p);
        return out;
    }
    // A heading card at the point with cards of a few sizes.
    COlvoObject* AddIsland(CPoint at, int nCards)
    {
        COlvoObject* pHead = AddElement(ElementKind::Card, CRect(at.x, at.y, at.x + 20, at.y + 20));
        pHead->SetCardSizeAndMinimum(4, 1);
        for (int i = 0; i < nCards; ++i)
        {
            COlvoObject* pCard = m_doc->AddChildCard(pHead);
            // The sizes vary so that cell width and row height are put to the test: four cards get
            // (3, 1), (4, 2), (5, 1) and (3, 2).
            pCard->SetCardSizeAndMinimum(3 + i % 3, 1 + i % 2);
        }
        pHead->ArrangeChildren();
        pHead->InvalidateBounds();
        return pHead;
    }
    QImage Fresh() { return FreshRender(); }
    QImage Window() { return Shown(); }

    CDiagramElementServices m_services;
    std::unique_ptr<COlvoToolBar> m_pPalette;
};

} // namespace

TEST(ElementEditingGui, LinkPaletteButtonMakesALinkedCardTypedInPlace)
{
    LinksGui h;
    // Cards are typed as soon as they are made.
    GetProgramSettings().SystemInformation.AutoEntry = {ElementKind::Card};
    CDiagramView& view = h.OpenAt100();
    COlvoObject* pFrom = h.Add(ElementKind::Card, CRect(100, 100, 120, 120));
    const CRect rcFrom = h.Body(pFrom);
    h.Palette();

    // Nothing selected: the palette is off and its buttons do nothing.
    h.UpdatePalette();
    EXPECT_FALSE(h.IsPaletteButtonEnabled(33106));
    EXPECT_FALSE(h.IsPaletteButtonEnabled(33105));
    // The click is made although the button is off; the page must still hold the source card
    // alone.
    h.ClickPaletteButton(33106);
    EXPECT_EQ(h.PageOrder().size(), 1u);

    h.Click(h.ClientAt(rcFrom.CenterPoint()));
    ASSERT_EQ(h.Selected(), std::vector<COlvoObject*>{pFrom});
    // The buttons keep their disabled style until this second update, even though a card is now
    // selected.
    h.UpdatePalette();
    for (UINT nID : {33101u, 33102u, 33103u, 33104u, 33105u, 33106u, 33108u, 33109u, 33110u})
        EXPECT_TRUE(h.IsPaletteButtonEnabled(nID)) << nID;
    h.ClickPaletteButton(33106);

    const std::vector<COlvoObject*> page = h.PageOrder();
    // The source comes first, then the new card, and the line last; the other link tests index the
    // page in the same way.
    ASSERT_EQ(page.size(), 3u);
    COlvoObject* pNew = page[1];
    COlvoObject* pLine = page[2];
    EXPECT_EQ(pNew->GetType(), ElementKind::Card);
    EXPECT_EQ(pLine->GetType(), ElementKind::ConnectLine);
    const CRect rcNew = h.Body(pNew);
    // The new card stands 32 to the right with the middles level: a source 40 high and a new card
    // 30 high would put the new top 5 below the source's.
    EXPECT_EQ(rcNew.TopLeft(), CPoint(rcFrom.right + 32, rcFrom.top + (rcFrom.Height() - rcNew.Height()) / 2));
    EXPECT_EQ(pLine->GetLinkFromObject(), pFrom);
    EXPECT_EQ(pLine->GetLinkToObject(), pNew);
    // No arrow mode was set in this test, so the line gets 0; the next test sets mode 3 and finds
    // 3 here.
    EXPECT_EQ(pLine->GetFigureWidth(), 0);
    EXPECT_EQ(h.Selected(), std::vector<COlvoObject*>{pNew});
    EXPECT_EQ(view.GetCurrentObject(), pNew);
    EXPECT_EQ(view.GetSelectedCount(), 1);
    EXPECT_TRUE(h.m_doc->IsModified());

    // Its editor is open at once and takes the input method's text.
    ASSERT_EQ(view.GetEditedElement(), pNew);
    CWnd* pEditor = pNew->GetEditWindow();
    ASSERT_NE(pEditor, nullptr);
    // The composing text is hiragana and the committed text katakana, so the check on the card's
    // text shows that only the commit is kept.
    QInputMethodEvent preedit(QString::fromUtf8("かーど"), {});
    QCoreApplication::sendEvent(pEditor->GetWidget(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("カード"));
    QCoreApplication::sendEvent(pEditor->GetWidget(), &commit);
    SaveShot(h.Window(), "links-linked-card-typing");
    // Escape closes the editor and keeps what was typed, as the text and the "編集" step below
    // confirm.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(pEditor->GetWidget(), &esc);
    PumpPending();
    EXPECT_EQ(view.GetEditedElement(), nullptr);
    EXPECT_EQ(U(pNew->GetText(false)), "カード");
    // The newest step comes first. The card and its line together make one "追加", and the source
    // card put there by Add() leaves no step.
    EXPECT_EQ(h.UndoNames(), (std::vector<std::string>{"編集", "追加"}));
}

TEST(ElementEditingGui, LinkWithAnEmptyAutoEntryListOpensNoEditor)
{
    LinksGui h;
    GetProgramSettings().SystemInformation.AutoEntry.clear();
    CDiagramView& view = h.OpenAt100();
    COlvoObject* pFrom = h.Add(ElementKind::Card, CRect(300, 300, 320, 320));
    h.Click(h.ClientAt(h.Body(pFrom).CenterPoint()));
    ASSERT_EQ(view.GetCurrentObject(), pFrom);
    // The mode is set before the link is made, since the new line takes it as its figure width.
    view.SetEasyConnectArrowMode(3);
    h.Command(33102);
    const std::vector<COlvoObject*> page = h.PageOrder();
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(view.GetEditedElement(), nullptr);
    EXPECT_EQ(h.Selected(), std::vector<COlvoObject*>{page[1]});
    // Above: centred over the card, 32 above it.
    EXPECT_EQ(h.Body(page[1]).bottom, h.Body(pFrom).top - 32);
    EXPECT_EQ(page[2]->GetFigureWidth(), 3);
    // With no editor opened there is no "編集" step after the "追加".
    EXPECT_EQ(h.UndoNames(), std::vector<std::string>{"追加"});
}

TEST(ElementEditingGui, LinkAutoEntryListInOrderWithTheAnyKindEntry)
{
    // The new element is typed in place when "AutoEntry" lists its kind, or
    // 0xFFFF and the element takes text.
    struct Case
    {
        const char* name;
        std::vector<WORD> list;
        UINT nTool;
        bool bEdited;
    };
    // The cases cover a match through 0xFFFF alone, a list without the new element's kind, and a
    // match that is not the list's first entry.
    const Case cases[] = {
        {"any kind, a rectangle", {0xFFFF}, 32785, true},
        {"another kind only", {ElementKind::Ellipse}, 32785, false},
        {"the card listed", {ElementKind::Rectangle, ElementKind::Card}, 32780, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A new harness for each case gives an empty page, so the indexes 1 and 2 below hold every
        // time.
        LinksGui h;
        GetProgramSettings().SystemInformation.AutoEntry = k.list;
        CDiagramView& view = h.OpenAt100();
        COlvoObject* pFrom = h.Add(ElementKind::Rectangle, CRect(300, 200, 360, 240));
        h.Click(h.ClientAt(h.Body(pFrom).CenterPoint()));
        ASSERT_EQ(view.GetCurrentObject(), pFrom);
        CDiagramView::Pointer().bToolPicking = true;
        // While bToolPicking is set, a tool command chooses what the next link makes. It is sent
        // straight to the view, so it is handled before the flag drops; through the main frame it
        // would be posted and arrive too late.
        view.SendMessage(WM_COMMAND, k.nTool, 0);
        CDiagramView::Pointer().bToolPicking = false;
        ASSERT_EQ(view.GetLinkObjectCommand(), k.nTool);
        h.Command(33104);
        const std::vector<COlvoObject*> page = h.PageOrder();
        ASSERT_EQ(page.size(), 3u);
        EXPECT_EQ(view.GetEditedElement() == page[1], k.bEdited);
        EXPECT_EQ(h.Body(page[1]).right, h.Body(pFrom).left - 32);
    }
}

TEST(ElementEditingGui, LinkObjectMenuPicksAnEllipseAndTheToolStays)
{
    LinksGui h;
    GetProgramSettings().SystemInformation.AutoEntry.clear();
    CDiagramView& view = h.OpenAt100();
    COlvoObject* pFrom = h.Add(ElementKind::Rectangle, CRect(200, 150, 300, 200));
    h.Click(h.ClientAt(h.Body(pFrom).CenterPoint()));
    ASSERT_EQ(h.Selected(), std::vector<COlvoObject*>{pFrom});
    const UINT nTool = view.GetCurrentTool();
    ASSERT_EQ(view.GetLinkObjectCommand(), kDefaultLinkObjectTool);

    // The menu opens under the palette's centre button.
    COlvoToolBar& palette = h.Palette();
    CRect rcButton;
    palette.GetItemRect(palette.CommandToIndex(33105), &rcButton);
    // A popup menu's geometry is in screen coordinates, so the button's rectangle is converted
    // before the two are compared.
    palette.ClientToScreen(&rcButton);
    std::vector<std::string> items;
    QPoint ptMenu;
    // The handler is in place before the command that opens the menu, and it fills locals of this
    // test, which are read once Command() has returned.
    WhenPopupShown([&items, &ptMenu](QMenu* pMenu) {
        ptMenu = pMenu->geometry().topLeft();
        QAction* pEllipse = nullptr;
        for (QAction* a : pMenu->actions())
        {
            items.push_back(a->isSeparator() ? std::string("-") : a->text().toStdString());
            // Separators carry no data, and the ellipse is found by its command number, not by its
            // caption.
            if (a->data().isValid() && a->data().toUInt() == 32787)
                pEllipse = a;
        }
        if (pEllipse != nullptr)
            pEllipse->trigger();
        // The menu is closed whether or not the ellipse was found, so a missing item shows up in
        // the checks below instead of leaving the popup open.
        pMenu->close();
    });
    // Earlier calls are dropped so that the counts below cover this pick alone.
    h.m_pMain->calls.clear();
    h.Command(33105);
    EXPECT_EQ(items, (std::vector<std::string>{"カード(&C)", "矩形(&R)", "角丸矩形(&U)", "楕円(&E)", "ブリッジ記号(&B)",
                                               "テキスト枠(&T)", "-", "矢印のない線(&L)", "リンク先を矢印(&O)",
                                               "リンク元へ矢印(&F)", "両方へ矢印(&H)"}));
    EXPECT_EQ(ptMenu, QPoint(rcButton.left, rcButton.bottom));
    // The choice reached the main frame as an ordinary command.
    EXPECT_EQ(std::count(h.m_pMain->commands.begin(), h.m_pMain->commands.end(), 32787u), 1);
    // The pick changed what the next link makes and the button's image,
    // not the drawing tool.
    EXPECT_EQ(view.GetLinkObjectCommand(), 32787u);
    EXPECT_EQ(view.GetCurrentTool(), nTool);
    EXPECT_EQ(h.m_pMain->Calls("GetCommandBitmap"), std::vector<std::string>{"GetCommandBitmap 32787"});
    EXPECT_EQ(h.m_pMain->Calls("SetEasyConnectImage").size(), 1u);
    EXPECT_TRUE(h.m_pMain->Calls("SetToolButtonState").empty());
    EXPECT_TRUE(h.UndoNames().empty());

    // About 100 ms after the menu closed a tool is a tool again.
    QTest::qWait(300);
    EXPECT_FALSE(CDiagramView::Pointer().bToolPicking);

    h.Command(33108);
    const std::vector<COlvoObject*> page = h.PageOrder();
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[1]->GetType(), ElementKind::Ellipse);
    const CRect rcFrom = h.Body(pFrom);
    const CRect rcNew = h.Body(page[1]);
    EXPECT_EQ(rcNew.TopLeft(), CPoint(rcFrom.left + (rcFrom.Width() - rcNew.Width()) / 2, rcFrom.bottom + 32));
    EXPECT_EQ(view.GetCurrentTool(), nTool);
}

TEST(ElementEditingGui, ArrangeCardsFromTheIslandHeadingsContextMenu)
{
    LinksGui h;
    CDiagramView& view = h.OpenAt100();
    COlvoObject* pHead = h.AddIsland(CPoint(200, 120), 4);
    view.RedrawAll();
    PumpPending();
    // The corner is kept from before the arrangement, to check at the end that the island has not
    // moved.
    const CPoint corner = h.Body(pHead).TopLeft();
    const std::vector<COlvoObject*> cards = h.Children(pHead);
    // The point lies in the heading's title, so the click selects the island's head and not one of
    // its cards.
    const CPoint ptHeading = h.ClientAt(pHead->GetIslandTitleRect(100, true).CenterPoint());
    h.Click(ptHeading);
    ASSERT_EQ(h.Selected(), std::vector<COlvoObject*>{pHead});

    // The popup is opened from the keyboard and its item chosen there, as a
    // person would.
    std::string popup;
    std::vector<UINT> commands;
    WhenPopupShown([&popup, &commands](QMenu* pMenu) {
        QAction* pArrange = nullptr;
        for (QAction* a : pMenu->actions())
        {
            if (a->menu() != nullptr && a->text() == QString::fromUtf8("カードの配置(&C)"))
                pArrange = a;
        }
        if (pArrange == nullptr)
        {
            pMenu->close();
            return;
        }
        popup = pArrange->text().toStdString();
        // The submenu's handler is registered before the Right key below opens it.
        WhenPopupShown([&commands](QMenu* pSub) {
            QAction* pChosen = nullptr;
            for (QAction* b : pSub->actions())
            {
                if (!b->data().isValid())
                    continue;
                // The loop runs on after the wanted item is found, because the whole list of
                // commands is compared later.
                commands.push_back(b->data().toUInt());
                // "横３枚×縦２枚に並べる(&2)": three across, the fourth
                // under the middle one.
                if (b->data().toUInt() == 33081)
                    pChosen = b;
            }
            if (pChosen == nullptr)
            {
                pSub->close();
                return;
            }
            pSub->setActiveAction(pChosen);
            QTest::keyClick(pSub, Qt::Key_Return);
        });
        pMenu->setActiveAction(pArrange);
        QTest::keyClick(pMenu, Qt::Key_Right);
    });
    h.RightClick(ptHeading);
    EXPECT_EQ(popup, "カードの配置(&C)");
    EXPECT_EQ(commands, (std::vector<UINT>{32909, 33080, 33081, 33082, 33083}));
    EXPECT_EQ(h.UndoNames(), std::vector<std::string>{"移動"});

    // Cells are as wide as the widest card, with 6 between them: with W = 60 the columns start 0,
    // 66 and 132 from the first card, and the fourth card stands at 66.
    const int W = GetMaxCardSize(cards);
    const CPoint origin = h.Body(cards[0]).TopLeft();
    EXPECT_EQ(h.Body(cards[1]).TopLeft(), CPoint(origin.x + W + 6, origin.y));
    EXPECT_EQ(h.Body(cards[2]).TopLeft(), CPoint(origin.x + 2 * (W + 6), origin.y));
    // The second row starts below the tallest card of the first, not below the card directly above
    // it.
    const int nRow = std::max({h.Body(cards[0]).Height(), h.Body(cards[1]).Height(), h.Body(cards[2]).Height()});
    EXPECT_EQ(h.Body(cards[3]).TopLeft(), CPoint(origin.x + W + 6, origin.y + nRow + 6));
    // The head's bounds are marked stale first, so that the rectangle read next reflects the
    // cards' new places.
    pHead->InvalidateBounds();
    EXPECT_EQ(h.Body(pHead).TopLeft(), corner);
    SaveShot(h.Window(), "links-arranged-4-cards");
}

TEST(ElementEditingGui, ArrangementsSheetGoldenPicture)
{
    // Every arrangement once, on one page at 50 %: row by row in menu order.
    LinksGui h;
    CDiagramView& view = h.OpenAt100(CSize(1000, 760));
    const std::vector<CCardArrangement>& all = GetCardArrangements();
    std::vector<COlvoObject*> islands;
    // Islands stand six to a row, 260 apart across and 190 down: index 7 lands at (290, 220) and
    // the last of 33, index 32, at (550, 980).
    for (size_t i = 0; i < all.size(); ++i)
        islands.push_back(
            h.AddIsland(CPoint(30 + static_cast<int>(i % 6) * 260, 30 + static_cast<int>(i / 6) * 190), all[i].nCards));
    for (size_t i = 0; i < all.size(); ++i)
    {
        SCOPED_TRACE("command " + std::to_string(all[i].nCommand));
        // Selected and made the page's active element, as a click does.
        h.m_doc->DeselectAll();
        // The island is selected through the document because the sheet is larger than the window:
        // the sixth column starts at x = 1330 and the client is 1000 wide.
        islands[i]->SetSelect(true);
        h.m_doc->GetCurrentPage()->SetFocusObject(islands[i]);
        view.SyncSelection();
        ASSERT_EQ(view.GetCurrentObject(), islands[i]);
        const std::vector<COlvoObject*> cards = h.Children(islands[i]);
        // The cell width and the corner are read before the command moves anything.
        const int W = GetMaxCardSize(cards);
        const CPoint corner = h.Body(islands[i]).TopLeft();
        h.Command(all[i].nCommand);
        ASSERT_EQ(h.UndoNames().front(), "移動");
        // The second card stands one cell right of the first, or under it
        // in a single column.
        const CRect a = h.Body(cards[0]);
        const CRect b = h.Body(cards[1]);
        // Only the first step's column count matters, since it places the first two cards; every
        // arrangement must therefore have at least two.
        const bool bColumn = all[i].steps[0].nColumns == 1;
        EXPECT_EQ(b.TopLeft(), bColumn ? CPoint(a.left, a.bottom + 6) : CPoint(a.left + W + 6, a.top));
        islands[i]->InvalidateBounds();
        EXPECT_EQ(h.Body(islands[i]).TopLeft(), corner);
    }
    // Selection and focus are cleared so that the picture does not depend on which island was
    // handled last.
    h.m_doc->DeselectAll();
    h.m_doc->GetCurrentPage()->SetFocusObject(nullptr);
    view.SyncSelection();
    // At half size the farthest island starts, 1330 across and 980 down, come to 665 and 490,
    // inside the 1000 by 760 client.
    h.m_doc->SetPercentage(50);
    view.RedrawAll();
    PumpPending();
    EXPECT_TRUE(MatchesGoldenPicture(h.Fresh(), kGoldenDir / "arrangements.png", "links-arrangements"));
}

} // namespace element_editing_gui_links_test
