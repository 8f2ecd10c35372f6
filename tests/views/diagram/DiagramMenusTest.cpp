// The context menus of a real diagram view: which menu a selection opens,
// how it is pruned, its default item, where it opens, and where a chosen
// command goes. The menus are read as the main frame receives them (the
// popup of WM_INITMENUPOPUP) and items are chosen on the real popup.
#include "framework/core/CodePage.h"
#include "framework/win/Clipboard.h"
#include "framework/win/GlobalMemory.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <QContextMenuEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_menus_test
{

namespace
{

using namespace ElementKind;

// An item of a menu as it was about to show.
struct Item
{
    UINT nID = 0; // 0 for a separator or a popup
    std::string text;
    UINT fType = 0;
    UINT fState = 0;
    std::vector<Item> sub;
    bool bPopup = false;
    // A separator keeps whatever wID the menu gives it, usually 0, so the type flag decides here
    // and not the id.
    bool IsSeparator() const { return (fType & MFT_SEPARATOR) != 0; }
};

// Copies the menu by value, popups included, so the result can still be read once the menu is
// closed and destroyed. Items are taken by position, since separators and popups have no command
// id to ask by. A menu at depth 8 comes back empty, which bounds the recursion.
std::vector<Item> Snapshot(HMENU hMenu, int nDepth = 0)
{
    std::vector<Item> items;
    const int n = GetMenuItemCount(hMenu);
    for (int i = 0; i < n && nDepth < 8; ++i)
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info);
        Item item;
        item.fType = info.fType;
        item.fState = info.fState;
        // The zeroed buffer gives a separator an empty text. The menu's text is in code page 932
        // and becomes UTF-8 here, so it can be compared with the literals in the tests.
        char text[256] = {};
        GetMenuString(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        item.text = Cp932ToUtf8(text);
        if (info.hSubMenu != nullptr)
        {
            item.bPopup = true;
            item.sub = Snapshot(info.hSubMenu, nDepth + 1);
        }
        else
            item.nID = info.wID;
        items.push_back(std::move(item));
    }
    return items;
}

// Searches depth first in menu order and returns the first match. The result points into the given
// vector, so it goes stale as soon as that vector is cleared or refilled. An id of 0 would match
// the first separator.
const Item* Find(const std::vector<Item>& items, UINT nID)
{
    for (const Item& item : items)
    {
        if (!item.bPopup && item.nID == nID)
            return &item;
        if (const Item* p = Find(item.sub, nID))
            return p;
    }
    return nullptr;
}

// Looks at the one level it is given and does not go down into popups; for a nested popup the
// caller passes the sub list of its parent. The text must match whole, mnemonic included, as in
// "倍率(&Z)".
const Item* FindPopup(const std::vector<Item>& items, const char* pszText)
{
    for (const Item& item : items)
    {
        if (item.bPopup && item.text == pszText)
            return &item;
    }
    return nullptr;
}

// Adds to the set without clearing it. A popup contributes the commands inside it but no entry for
// itself, and a command that occurs twice counts once.
void CollectIds(const std::vector<Item>& items, std::set<UINT>& ids)
{
    for (const Item& item : items)
    {
        if (item.bPopup)
            CollectIds(item.sub, ids);
        else if (!item.IsSeparator())
            ids.insert(item.nID);
    }
}

// The commands of a menu resource's first popup.
std::set<UINT> ResourceIds(UINT nMenu)
{
    // The program's menus have to be registered before LoadMenu can find one by its number. If
    // loading fails the expectation is recorded, and the caller gets an empty set when there is no
    // first popup.
    RegisterProgramMenus();
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(nMenu)) << nMenu;
    std::set<UINT> ids;
    if (CMenu* pPopup = menu.GetSubMenu(0))
        CollectIds(Snapshot(pPopup->m_hMenu), ids);
    return ids;
}

// What the main frame saw of the last context menu.
struct Seen
{
    int nMenus = 0;
    std::vector<Item> items;
    CPoint ptMenu;
    bool bFlagWhileOpen = false;
    std::vector<bool> flagAtCommand;
    std::vector<CPoint> pointAtCommand;
};
// State shared by the window procedure and the tests. It lies at file level because a window
// procedure is a plain function with no object to keep it in; SetUp resets it before each test.
Seen g_seen;
// The command the next popup is to choose, or 0 to close it unchosen. FrameProc reads it when the
// menu loop starts, so it has to be set before the menu is opened.
UINT g_nChoose = 0;
// When set, it takes the place of the choosing code for the popup. It then has to close the popup
// itself.
std::function<void(QMenu*)> g_onShown;
WNDPROC g_pfnFrameProc = nullptr;

// Stands in front of the main frame's own procedure and listens to three messages. The start of
// the menu loop counts the menu and arranges what happens once it is up, the first popup message
// records the items, and a command records the pointer state. Nothing is swallowed: each message
// goes on to the kept procedure, so the program behaves as it would without the listener.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    const PointerState& ps = CDiagramView::Pointer();
    // A nonzero wParam says the loop was started by a tracked popup and not by the menu bar, so
    // opening the bar does not count as a context menu.
    if (m == WM_ENTERMENULOOP && w != 0)
    {
        ++g_seen.nMenus;
        // The empty list also serves as a latch: the first popup message after this fills it, and
        // the messages for submenus opened later find it filled and leave it alone.
        g_seen.items.clear();
        if (g_onShown)
            WhenPopupShown(g_onShown);
        else
        {
            // The item is chosen once the popup is up and has the keys.
            const UINT nChoose = g_nChoose;
            // The id is captured by value because the callback runs later, when this function's
            // local is gone. Walking with real key presses tests the path a user takes; the number
            // of key presses is bounded by the number of actions, so a highlight that does not
            // reach the item cannot loop for good.
            WhenPopupShown([nChoose](QMenu* pMenu) {
                // These are the actions of the tracked popup's own level, so a command inside a
                // submenu is not found here and the popup closes unchosen.
                for (QAction* pAction : pMenu->actions())
                {
                    // A greyed item cannot be chosen: the menu closes unchosen.
                    if (nChoose != 0 && pAction->isEnabled() && pAction->data().isValid() &&
                        pAction->data().toUInt() == nChoose)
                    {
                        // Down to it with the arrow key, then Enter.
                        for (int i = 0; i < pMenu->actions().size() && pMenu->activeAction() != pAction; ++i)
                            QTest::keyClick(pMenu, Qt::Key_Down);
                        QTest::keyClick(pMenu, Qt::Key_Return);
                        return;
                    }
                }
                // Reached when nothing was to be chosen, or when the wanted item is absent or
                // greyed. The popup is waiting for input, so it has to be dismissed here for the
                // test to go on.
                pMenu->close();
            });
        }
    }
    else if (m == WM_INITMENUPOPUP && g_seen.items.empty())
    {
        // The tracked popup as the view left it, before any update handler.
        g_seen.items = Snapshot(reinterpret_cast<HMENU>(w));
        // Both values are read while the menu is opening, because the flag is down again by the
        // time a test gets control back.
        g_seen.ptMenu = ps.ptMenu;
        g_seen.bFlagWhileOpen = ps.bMenuOpen;
    }
    else if (m == WM_COMMAND)
    {
        // Recorded before the message is passed on, so it is the state the command's handler will
        // find. Every WM_COMMAND that arrives adds an entry to both lists, which lets a test prove
        // that exactly one came.
        g_seen.flagAtCommand.push_back(ps.bMenuOpen);
        g_seen.pointAtCommand.push_back(ps.ptMenu);
    }
    return CallWindowProc(g_pfnFrameProc, h, m, w, l);
}

class DiagramMenusTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        // The harness comes first because it provides m_pMain, whose window procedure is replaced
        // below.
        DiagramHarness::SetUp();
        GetProgramSettings() = ProgramSettings();
        g_seen = Seen{};
        g_nChoose = 0;
        g_onShown = nullptr;
        // The current procedure is read before the new one goes in; FrameProc passes every message
        // to it, and without it would call through a null pointer.
        g_pfnFrameProc = reinterpret_cast<WNDPROC>(m_pMain->GetWindowLongPtr(GWLP_WNDPROC));
        m_pMain->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc));
        // The page's menu depends on whether the clipboard holds text, so what an earlier test or
        // another program left there must not decide the result.
        EmptyTheClipboard();
    }
    void TearDown() override
    {
        // The callback may hold references to locals of the test that has just ended, as the
        // screenshot test's does.
        g_onShown = nullptr;
        // Puts every key up, so a modifier held by one test does not reach the next.
        BYTE none[256] = {};
        SetKeyboardState(none);
        CDiagramView::SetHeadingAssistantOffered(false);
        // A test's opener also captures locals by reference and must not outlive them. The opener,
        // the assistant's switch and the settings are shared by all tests, so they are put back
        // here.
        CDiagramView::SetDesktopOpener(nullptr);
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
    }

    static void EmptyTheClipboard()
    {
        if (OpenClipboard(nullptr))
        {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    static void PutTextOnClipboard(const char* psz)
    {
        // The assertion leaves this helper but not the test that called it; the failure is still
        // recorded.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        const size_t n = std::strlen(psz) + 1;
        // The clipboard wants movable memory, and CF_TEXT ends with a zero byte, which the added 1
        // makes room for. Once SetClipboardData has taken the handle the system owns it, so it is
        // not freed here.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
        std::memcpy(GlobalLock(h), psz, n);
        GlobalUnlock(h);
        SetClipboardData(CF_TEXT, h);
        CloseClipboard();
    }

    // The document cut down to its first pages.
    void KeepPages(int n)
    {
        // Going to the first page keeps the view off the pages that are about to be deleted. They
        // go from the end, so the pages that stay keep their indices. A refused deletion ends the
        // loop, and the assertion below then reports the wrong count.
        m_pDiagram->SelectPage(0);
        while (m_doc->GetPageCount() > n && m_doc->DeletePage(m_doc->GetPageCount() - 1))
        {
        }
        ASSERT_EQ(m_doc->GetPageCount(), n);
    }
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        // The tests give their rectangles and points for a zoom of 100 and turn the points into
        // client ones with ClientOf, so the zoom is set explicitly and does not depend on how the
        // view opens.
        view.SetZoom(0, 100, nullptr);
        PumpPending();
        return view;
    }
    // Selects the elements as a press would; the last one is current.
    void Select(std::initializer_list<COlvoObject*> elements)
    {
        // The former selection goes first, so the elements given are the whole selection
        // afterwards. The order of the list matters: for {a, b} the current element is b, and the
        // menu key's test relies on that.
        m_doc->DeselectAll();
        for (COlvoObject* p : elements)
            p->SetSelect(true);
        // The page's focus would stand for the current element otherwise.
        m_doc->GetCurrentPage()->SetFocusObject(nullptr);
        // The flags were set directly on the elements and not through the view, so the view is
        // brought up to date by hand before a menu is asked for.
        m_pDiagram->SyncSelection();
        m_pDiagram->CountSelection();
        m_pDiagram->UpdateSelectionInfo();
    }
    // The card with the number of plain cards under it.
    COlvoObject* AddIsland(int nCards, CPoint at = CPoint(100, 100))
    {
        // The head is 80 by 40 and the cards begin 60 below its top, each 10 further right than
        // the one before. With the head at (100, 100), the third card covers (120, 160) to (200,
        // 200). It is the children that make the head an island card; with nCards 0 it would stay
        // a single card.
        COlvoObject* pHead = AddElement(Card, CRect(at.x, at.y, at.x + 80, at.y + 40));
        for (int i = 0; i < nCards; ++i)
        {
            COlvoObject* pCard = AddElement(Card, CRect(at.x + 10 * i, at.y + 60, at.x + 10 * i + 80, at.y + 100));
            pHead->AppendChild(pCard, false);
        }
        return pHead;
    }
    // The menu the selection opens, shown at the client point.
    const std::vector<Item>& OpenSelectionMenu(CPoint at = CPoint(300, 300))
    {
        // Cleared first, so a view that opens no menu leaves an empty list and not the last menu's
        // items. The returned reference is to g_seen.items itself: the next menu refills it, and
        // pointers found in it before then are stale.
        g_seen.items.clear();
        m_pDiagram->ShowSelectionMenu(at.x, at.y);
        PumpPending();
        return g_seen.items;
    }
    // A right click as a person makes it.
    void RightClick(CPoint at) { ClickWith(at, Qt::NoModifier, Qt::RightButton); }
    // A right drag as the window receives it from the toolkit.
    void RightDrag(CPoint from, CPoint to)
    {
        SendMouse(ViewWidget(), QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::RightButton, Qt::RightButton);
        // One move for about every 4 pixels along the longer side, and at least one even for a
        // tiny drag. A drag of 60 across and 80 down gives max(1, 15, 20) = 20 moves of 3 and 4
        // pixels.
        const int n = std::max({1, std::abs(to.x - from.x) / 4, std::abs(to.y - from.y) / 4});
        for (int i = 1; i <= n; ++i)
        {
            // Multiplying before dividing keeps the rounding from adding up, and the last step,
            // where i equals n, lands exactly on the end point.
            const QPoint pt(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n);
            SendMouse(ViewWidget(), QEvent::MouseMove, pt, Qt::NoButton, Qt::RightButton);
        }
        // The button is named as the one that changed but is no longer among those held, which is
        // how the toolkit reports a release. The moves above are the reverse: no button changed,
        // the right one is held.
        SendMouse(ViewWidget(), QEvent::MouseButtonRelease, QPoint(to.x, to.y), Qt::RightButton, Qt::NoButton);
        PumpPending();
    }
    // The command ids of the top level, separators as 0.
    static std::vector<UINT> TopIds(const std::vector<Item>& items)
    {
        std::vector<UINT> ids;
        // One entry per item, so an index here is also an index into the items. A popup is entered
        // as 1, which tells it from a separator's 0.
        for (const Item& item : items)
            ids.push_back(item.bPopup ? 1 : item.nID);
        return ids;
    }
    static UINT DefaultOf(const std::vector<Item>& items)
    {
        // Gives the first default item of the top level, with 1 for a popup as in TopIds. The
        // result 0 means that the menu has no default.
        for (const Item& item : items)
        {
            if ((item.fState & MFS_DEFAULT) != 0)
                return item.bPopup ? 1 : item.nID;
        }
        return 0;
    }
    std::vector<UINT> FrameCommands() const { return m_pMain->commands; }
};

// ---- which menu a selection opens

TEST_F(DiagramMenusTest, EachKindOfSelectionOpensItsMenu)
{
    OpenAt100();
    struct Case
    {
        const char* what;
        std::function<void(COlvoObject*&)> make; // sets the selection
        UINT nMenu;
    };
    // Builds the maker for a case with one element. The kind is copied into the returned function,
    // which runs later in the loop below.
    const auto one = [this](int nKind) {
        return [this, nKind](COlvoObject*& p) {
            p = AddElement(nKind, CRect(100, 100, 220, 180));
            Select({p});
        };
    };
    const Case cases[] = {
        {"rectangle", one(Rectangle), 501},
        {"rounded rectangle", one(RoundRect), 501},
        {"ellipse", one(Ellipse), 501},
        {"bridge symbol", one(Bridge), 501},
        {"polygon", one(Polygon), 406},
        {"polyline", one(Polyline), 825},
        {"Bezier curve", one(Bezier), 825},
        {"sector", one(Sector), 411},
        {"bow", one(Bow), 411},
        {"arc", one(Arc), 411},
        {"picture frame", one(PictureBox), 409},
        {"table", one(Table), 474},
        {"connecting line", one(ConnectLine), 498},
        {"relation symbol", one(CauseEffect), 521},
        {"ripple symbol", one(Ripple), 521},
        {"bracket", one(HorzSquareBracket), 502},
        {"page view", one(PageView), 863},
        {"text frame", one(TextBox), 137},
        {"single card", one(Card), 294},
        {"two cards",
         [this](COlvoObject*& p) {
             COlvoObject* a = AddElement(Card, CRect(100, 100, 180, 140));
             p = AddElement(Card, CRect(300, 100, 380, 140));
             Select({a, p});
         },
         295},
        {"a card and a rectangle",
         [this](COlvoObject*& p) {
             COlvoObject* a = AddElement(Card, CRect(100, 100, 180, 140));
             p = AddElement(Rectangle, CRect(300, 100, 380, 140));
             // One card with another kind of element gives the same menu as two cards.
             Select({a, p});
         },
         295},
        {"an island card",
         [this](COlvoObject*& p) {
             p = AddIsland(2);
             Select({p});
         },
         469},
        {"an island card by a handle",
         [this](COlvoObject*& p) {
             p = AddIsland(2);
             Select({p});
             // The same island as in the case before. The pressed handle alone changes the menu
             // from 469 to 826.
             CDiagramView::Pointer().nHandle = 3;
         },
         826},
        {"a table with one selected cell",
         [this](COlvoObject*& p) {
             p = AddElement(Table, CRect(100, 100, 300, 200));
             p->SetTableSize(3, 3, true);
             p->UpdateLayout(false);
             Select({p});
             // The number of selected cells decides: a table with none opens 474, with one 488,
             // and with two 580.
             p->SelectCell(0, true);
         },
         488},
        {"a table with two selected cells",
         [this](COlvoObject*& p) {
             p = AddElement(Table, CRect(100, 100, 300, 200));
             p->SetTableSize(3, 3, true);
             p->UpdateLayout(false);
             Select({p});
             p->SelectCell(0, true);
             p->SelectCell(1, true);
         },
         580},
        {"a polygon's point in point-edit mode",
         [this](COlvoObject*& p) {
             p = AddElement(Polygon, CRect(100, 100, 220, 180));
             p->SetPointEditMode(true);
             Select({p});
             // Point editing alone does not decide; the handle does too. The same polygon gives
             // 408 for handle 9 here and 406 for handle 2 further down, the menu it has outside
             // this mode.
             CDiagramView::Pointer().nHandle = 9;
         },
         408},
        {"a polyline's point in point-edit mode",
         [this](COlvoObject*& p) {
             p = AddElement(Polyline, CRect(100, 100, 220, 180));
             p->SetPointEditMode(true);
             Select({p});
             CDiagramView::Pointer().nHandle = 9;
         },
         407},
        {"a Bezier point in point-edit mode",
         [this](COlvoObject*& p) {
             p = AddElement(Bezier, CRect(100, 100, 220, 180));
             p->SetPointEditMode(true);
             Select({p});
             CDiagramView::Pointer().nHandle = 9;
         },
         826},
        {"a polygon's box handle in point-edit mode",
         [this](COlvoObject*& p) {
             p = AddElement(Polygon, CRect(100, 100, 220, 180));
             p->SetPointEditMode(true);
             Select({p});
             CDiagramView::Pointer().nHandle = 2;
         },
         406},
        {"a frame's centre cell",
         [this](COlvoObject*& p) {
             p = AddElement(Grid, CRect(100, 100, 400, 310));
             Select({p});
             // The cells are cleared first so that exactly one is selected. They are counted row
             // by row from 0 in a frame of three by three, so 4 is the centre and 7 the middle of
             // the bottom row.
             p->SelectAllGridCells(false);
             p->SelectGridCell(4, true);
         },
         864},
        {"a frame's outer cell",
         [this](COlvoObject*& p) {
             p = AddElement(Grid, CRect(100, 100, 400, 310));
             Select({p});
             p->SelectAllGridCells(false);
             p->SelectGridCell(7, true);
         },
         952},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pointer state is shared by the whole program and ChooseSelectionMenu depends on the
        // handle. It is reset before and after each case, or one case's handle would pick the next
        // one's menu.
        CDiagramView::Pointer().nHandle = -1;
        COlvoObject* p = nullptr;
        c.make(p);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(m_pDiagram->ChooseSelectionMenu(), c.nMenu);

        // The menu that opens is that resource's, pruned.
        const std::vector<Item>& items = OpenSelectionMenu();
        ASSERT_FALSE(items.empty());
        std::set<UINT> shown;
        CollectIds(items, shown);
        // The check goes one way. What is shown must come from the resource, but commands of the
        // resource may be missing, because the menu is pruned for the selection.
        std::set<UINT> allowed = ResourceIds(c.nMenu);
        for (const UINT nID : shown)
        {
            // Arrangements and page lists come from elsewhere.
            if ((nID >= 33075 && nID <= 33125) || (nID >= 33566 && nID <= 33581))
                continue;
            EXPECT_TRUE(allowed.count(nID) != 0) << nID << " is not in menu " << c.nMenu;
        }
        CDiagramView::Pointer().nHandle = -1;
        // The elements of earlier cases stay on the page; it is enough that none of them is still
        // selected.
        m_doc->DeselectAll();
        m_pDiagram->SyncSelection();
    }
}

// A right release without a drag opens the menu at the release; over empty
// space the page's menu, whatever the tool.
TEST_F(DiagramMenusTest, ARightClickOpensThePageMenuOverEmptySpaceAndTheSelectionsOverAnElement)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* a = AddElement(Ellipse, CRect(100, 100, 220, 180));
    // Set explicitly, so that the click with the zoom tool does not depend on the setting's
    // default.
    GetProgramSettings().SystemConfig.RButtonInZoom = 0;
    view.SendMessage(WM_COMMAND, ID_TOOL_ZOOM_IN, 0);
    PumpPending();

    RightClick(ClientOf(CPoint(500, 400)));
    EXPECT_EQ(g_seen.nMenus, 1);
    ASSERT_FALSE(g_seen.items.empty());
    // The view adds its two tool lists at the end of the page's menu, so the last text shows which
    // menu opened.
    EXPECT_EQ(g_seen.items.back().text, "処理 - 種類別表示(&Y)");
    EXPECT_EQ(g_seen.ptMenu, ClientOf(CPoint(500, 400)));
    EXPECT_TRUE(g_seen.bFlagWhileOpen);
    // The flag covers the time the menu is open and no more.
    EXPECT_FALSE(CDiagramView::Pointer().bMenuOpen);

    view.SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
    // Nothing is selected beforehand: the click itself has to select the ellipse and then open the
    // ellipse's menu.
    RightClick(ClientOf(CPoint(150, 140)));
    EXPECT_EQ(g_seen.nMenus, 2);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_NE(Find(g_seen.items, 33208), nullptr); // the shape pop-up of menu 501
    EXPECT_EQ(g_seen.ptMenu, ClientOf(CPoint(150, 140)));
}

// ---- the page menu

TEST_F(DiagramMenusTest, ThePageMenuAppendsBothToolListsWithoutSealsAndMacrosAndSplitsTheList)
{
    OpenAt100();
    m_pDiagram->ShowBackgroundMenu(200, 150);
    const std::vector<Item>& items = g_seen.items;
    ASSERT_GE(items.size(), 2u);
    // The two tool lists are found from the end, so items added earlier in the menu do not disturb
    // the test.
    const Item& list = items[items.size() - 2];
    const Item& kinds = items.back();
    EXPECT_EQ(list.text, "処理 - 一覧表示(&L)");
    EXPECT_EQ(kinds.text, "処理 - 種類別表示(&Y)");
    for (const Item* p : {&list, &kinds})
    {
        EXPECT_EQ(Find(p->sub, 32802), nullptr);
        EXPECT_EQ(Find(p->sub, 32803), nullptr);
        EXPECT_NE(Find(p->sub, 32785), nullptr); // rectangle
    }
    // The item that starts the second column. With an odd count the first column is the longer
    // one: 7 items give 4, so items 0 to 3 stand left and 4 to 6 right. The loop also proves that
    // no other item carries a break.
    const size_t nBreak = (list.sub.size() + 1) / 2;
    for (size_t i = 0; i < list.sub.size(); ++i)
        EXPECT_EQ((list.sub[i].fType & MFT_MENUBARBREAK) != 0, i == nBreak) << i;
    ASSERT_NE(FindPopup(kinds.sub, "かっこ"), nullptr);
    EXPECT_NE(Find(FindPopup(kinds.sub, "かっこ")->sub, 32957), nullptr);
}

TEST_F(DiagramMenusTest, PastingAsAnElementIsOfferedOnlyWithTextOnTheClipboard)
{
    // SetUp has emptied the clipboard, so this first menu is the one without text to paste.
    OpenAt100();
    m_pDiagram->ShowBackgroundMenu(200, 150);
    EXPECT_EQ(FindPopup(g_seen.items, "オブジェクトを選択して貼り付け(&B)"), nullptr);
    // The separator after scroll lock stays.
    const std::vector<UINT> without = TopIds(g_seen.items);
    ASSERT_GE(without.size(), 5u);
    EXPECT_EQ(without[3], 33430u);
    EXPECT_EQ(without[4], 0u);

    PutTextOnClipboard("card text");
    m_pDiagram->ShowBackgroundMenu(200, 150);
    const Item* pPasteAs = FindPopup(g_seen.items, "オブジェクトを選択して貼り付け(&B)");
    ASSERT_NE(pPasteAs, nullptr);
    EXPECT_NE(Find(pPasteAs->sub, 33349), nullptr);
    // The separator that stood at index 4 is now at 5, as the paste popup has come in before it.
    EXPECT_EQ(TopIds(g_seen.items)[5], 0u);
}

TEST_F(DiagramMenusTest, TheZoomItemsFollowThePagesDisplayBasis)
{
    OpenAt100();
    struct Case
    {
        int nBasis;
        int nZoom;
        UINT nChecked;
    } cases[] = {
        {0, 25, 32806},  {0, 100, 32809}, {0, 200, 32812}, {0, 800, 32815},
        {0, 130, 32818}, {1, 100, 32816}, {2, 100, 32817},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nBasis) + " " + std::to_string(c.nZoom));
        // With basis 0 the zoom picks the item, and 130, which matches none of the fixed steps,
        // checks 32818. With basis 1 or 2 the zoom no longer counts: 100 then checks 32816 or
        // 32817 and not 32809.
        m_doc->SetDisplayBasis(c.nBasis);
        m_doc->SetPercentage(c.nZoom);
        m_pDiagram->ShowBackgroundMenu(200, 150);
        const Item* pZoom = FindPopup(g_seen.items, "倍率(&Z)");
        ASSERT_NE(pZoom, nullptr);
        // Gathers all checked items and not just the expected one, so a mark left on a second item
        // fails as well.
        std::vector<UINT> checked;
        for (const Item& item : pZoom->sub)
        {
            if ((item.fState & MFS_CHECKED) != 0)
                checked.push_back(item.nID);
        }
        EXPECT_EQ(checked, std::vector<UINT>{c.nChecked});
        // The text of 32816 depends on which way of fitting gives the larger zoom. When both are
        // equal it names the page's height.
        const CSize fit = m_pDiagram->GetFitZooms();
        EXPECT_EQ(Find(pZoom->sub, 32816)->text,
                  fit.cy >= fit.cx ? "ページの縦に合わせる(&S)" : "ページの横に合わせる(&S)");
    }
}

// ---- the keyboard's menu

TEST_F(DiagramMenusTest, TheMenuKeyOpensAtThePointerOrAtTheCurrentElementsCentre)
{
    OpenAt100();
    COlvoObject* a = AddElement(Card, CRect(100, 100, 180, 140));
    COlvoObject* b = AddElement(Card, CRect(300, 100, 400, 160));
    Select({a, b});
    ASSERT_EQ(m_pDiagram->GetCurrentObject(), b);

    // The request at a point on the current element opens there.
    CPoint inside = ClientOf(b->GetRect(100, true, false, false, false).TopLeft() + CSize(4, 4));
    // The message carries screen coordinates while ptMenu holds client ones, so the point is kept
    // in both forms.
    CPoint screen = inside;
    m_pDiagram->ClientToScreen(&screen);
    m_pDiagram->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pDiagram->GetSafeHwnd()),
                            MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(g_seen.nMenus, 1);
    EXPECT_EQ(g_seen.ptMenu, inside);
    // Menu 295 for the two cards; no data exchange for plain cards.
    EXPECT_NE(Find(g_seen.items, 32837), nullptr);
    EXPECT_EQ(Find(g_seen.items, 33380), nullptr);

    // The menu key itself: at the centre of the current element.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), ViewWidget()->mapToGlobal(QPoint(5, 5)));
    // The event's own position, (5, 5), is away from both cards. The menu must not open there when
    // the keyboard asked for it.
    QCoreApplication::sendEvent(ViewWidget(), &key);
    PumpPending();
    EXPECT_EQ(g_seen.nMenus, 2);
    // Cards fit their text: the centre is that of the card as it stands.
    EXPECT_EQ(g_seen.ptMenu, ClientOf(b->GetRect(100, true, false, false, false).CenterPoint()));

    // Not while the mouse is held.
    m_pDiagram->SetCapture();
    // sendEvent does not take the event over, so the same one can be sent again. The count staying
    // at 2 shows that no menu opened.
    QCoreApplication::sendEvent(ViewWidget(), &key);
    PumpPending();
    EXPECT_EQ(g_seen.nMenus, 2);
    // Given back here so that the capture does not last into the teardown.
    ReleaseCapture();
}

TEST_F(DiagramMenusTest, TheMenuKeyWithNothingSelectedCentresThePageMenu)
{
    OpenAt100();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), ViewWidget()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(ViewWidget(), &key);
    PumpPending();
    ASSERT_EQ(g_seen.nMenus, 1);
    CRect rcDraw;
    m_pDiagram->GetDrawingRect(&rcDraw);
    // The text is narrower and the menu shorter than the drawing area:
    // both margins are positive and the menu stands in the middle.
    EXPECT_GT(g_seen.ptMenu.x, 0);
    EXPECT_GT(g_seen.ptMenu.y, 0);
    // A centred menu starts at half the space left over. One 200 wide in an area of 800 starts at
    // 300, which lies between 0 and 400; the bound holds for any menu of positive width that fits.
    EXPECT_LT(g_seen.ptMenu.x, rcDraw.Width() / 2);
    EXPECT_LT(g_seen.ptMenu.y, rcDraw.Height() / 2);
    EXPECT_EQ(g_seen.items.back().text, "処理 - 種類別表示(&Y)");
}

TEST_F(DiagramMenusTest, ForOneElementTheMenuKeyChoosesByWhetherItCanEditText)
{
    // The keyboard may lead to another menu than the mouse. A right click gives a rectangle 501
    // and a picture frame 409, but here they get 137 and 485; the card has 294 both ways.
    OpenAt100();
    struct Case
    {
        int nKind;
        UINT nSignature; // a command only that menu has
        UINT nNotShown;
    } cases[] = {
        {Card, 33126, 33208},       // 294
        {Rectangle, 32927, 33208},  // 137, not 501
        {PictureBox, 33219, 33042}, // 485, not 409
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        COlvoObject* p = AddElement(c.nKind, CRect(100, 100, 200, 160));
        Select({p});
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), ViewWidget()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(ViewWidget(), &key);
        PumpPending();
        EXPECT_NE(Find(g_seen.items, c.nSignature), nullptr);
        EXPECT_EQ(Find(g_seen.items, c.nNotShown), nullptr);
        // The next element goes to the same place, so this one is hidden to leave it there alone.
        p->SetStatusBits(ObjectData::StatusHidden, true);
    }
}

// ---- pruning for the selection

TEST_F(DiagramMenusTest, AnIslandCardOffersTheArrangementsForItsCountOfCards)
{
    OpenAt100();
    struct Case
    {
        int nCards;
        bool bIslandAmongThem;
        UINT nArrangement; // 0: the plain item stays
    } cases[] = {
        {4, false, 33080}, {2, false, 33075}, {10, false, 33120}, {11, false, 0}, {1, false, 0}, {4, true, 0},
    };
    // Each island is placed 130 below the last, so the third one, in row 2, has its head at y = 40
    // + 260 = 300.
    int nRow = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nCards) + (c.bIslandAmongThem ? " with an island" : ""));
        COlvoObject* pHead = AddIsland(c.nCards, CPoint(40, 40 + 130 * nRow++));
        // Gives the first card a card of its own, which makes it an island too. The count is still
        // 4, yet no arrangements are expected, unlike the first case.
        if (c.bIslandAmongThem)
            pHead->GetChild()->AppendChild(AddElement(Card, CRect(600, 600, 680, 640)), false);
        Select({pHead});
        const std::vector<Item>& items = OpenSelectionMenu();
        const Item* pArrangement = FindPopup(items, "カードの配置(&C)");
        if (c.nArrangement == 0)
        {
            EXPECT_EQ(pArrangement, nullptr);
            // With 1 card, with 11, or with an island among them there is no popup, and the plain
            // command stays in the menu under its own text.
            ASSERT_NE(Find(items, 32909), nullptr);
            EXPECT_EQ(Find(items, 32909)->text, "自動配置(&Y)");
        }
        else
        {
            ASSERT_NE(pArrangement, nullptr);
            // The plain command is not lost when the popup comes: it moves in as its first item,
            // ahead of the arrangements for the count.
            EXPECT_EQ(pArrangement->sub.front().nID, 32909u);
            EXPECT_NE(Find(pArrangement->sub, c.nArrangement), nullptr);
            // In the placeholder's place: just before the partial diagram.
            const std::vector<UINT> top = TopIds(items);
            // Both lists have one entry per item, so the position found among the ids is also the
            // position in the items. The end is ruled out before it is used as an index.
            const auto at = std::find(top.begin(), top.end(), 33347u);
            ASSERT_NE(at, top.end());
            EXPECT_EQ(items[static_cast<size_t>(at - top.begin() - 1)].text, "カードの配置(&C)");
        }
        // Alignment makes no sense for one island card.
        EXPECT_EQ(items[6].text, "整列(&N)");
        // The item is greyed and not removed, so it keeps its place at index 6.
        EXPECT_NE(items[6].fState & MFS_GRAYED, 0u);
        pHead->SetStatusBits(ObjectData::StatusHidden, true);
    }
    // InsertArrangementMenu on a menu without the placeholder finds nothing.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "x");
    // A refusal must also leave the menu as it was, hence the count after it.
    EXPECT_FALSE(CDiagramView::InsertArrangementMenu(&menu, 451));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
}

TEST_F(DiagramMenusTest, AnIslandsMenuKeepsThePartialDiagramItemThatAppliesAndTheAssistantOnlyWhenOffered)
{
    OpenAt100();
    COlvoObject* pHead = AddIsland(3);
    Select({pHead});
    OpenSelectionMenu();
    EXPECT_NE(Find(g_seen.items, 33347), nullptr);
    EXPECT_EQ(Find(g_seen.items, 33348), nullptr);
    EXPECT_EQ(Find(g_seen.items, 33162), nullptr);
    // Not an island-cards menu: 32895/32894 stay for island cards.
    EXPECT_NE(Find(g_seen.items, 32895), nullptr);

    // The part number decides between the two commands: the new island offers 33347, and with the
    // number 7 it offers 33348 instead.
    pHead->SetPartID(7);
    CDiagramView::SetHeadingAssistantOffered(true);
    OpenSelectionMenu();
    EXPECT_EQ(Find(g_seen.items, 33347), nullptr);
    EXPECT_NE(Find(g_seen.items, 33348), nullptr);
    EXPECT_NE(Find(g_seen.items, 33162), nullptr);

    // Two island cards: neither partial-diagram item, and no arrangements.
    COlvoObject* pOther = AddIsland(2, CPoint(400, 100));
    Select({pHead, pOther});
    OpenSelectionMenu();
    EXPECT_EQ(Find(g_seen.items, 33347), nullptr);
    EXPECT_EQ(Find(g_seen.items, 33348), nullptr);
    EXPECT_EQ(FindPopup(g_seen.items, "カードの配置(&C)"), nullptr);
    // With two elements there is something to align, so the item greyed for a single island is
    // available again.
    EXPECT_EQ(g_seen.items[6].fState & MFS_GRAYED, 0u);
}

TEST_F(DiagramMenusTest, OneElementsMenuLosesWhatItCannotDo)
{
    OpenAt100();
    COlvoObject* pRect = AddElement(Rectangle, CRect(100, 100, 200, 160));
    Select({pRect});
    OpenSelectionMenu();
    for (const UINT nGone : {32893u, 32934u, 32896u, 57872u, 32895u, 32894u, 33380u, 33354u})
        EXPECT_EQ(Find(g_seen.items, nGone), nullptr) << nGone;
    for (const UINT nKept : {32927u, 33219u, 33208u, 33037u, 33373u, 32770u})
        EXPECT_NE(Find(g_seen.items, nKept), nullptr) << nKept;
    // Nothing pruned leaves a separator at either end or two in a row.
    const std::function<void(const std::vector<Item>&)> tidy = [&](const std::vector<Item>& items) {
        ASSERT_FALSE(items.empty());
        EXPECT_FALSE(items.front().IsSeparator());
        EXPECT_FALSE(items.back().IsSeparator());
        for (size_t i = 1; i < items.size(); ++i)
            EXPECT_FALSE(items[i].IsSeparator() && items[i - 1].IsSeparator()) << i;
        for (const Item& item : items)
        {
            if (item.bPopup)
                tidy(item.sub);
        }
    };
    tidy(g_seen.items);

    // A card in an island can be taken out; a polygon can be point-edited.
    COlvoObject* pHead = AddIsland(1, CPoint(400, 300));
    // The card selected is the one under the head. Having a parent is what brings 32893 back,
    // which the lone rectangle above did not have.
    Select({pHead->GetChild()});
    OpenSelectionMenu();
    EXPECT_NE(Find(g_seen.items, 32893), nullptr);
    // A text frame has no points to edit.
    COlvoObject* pText = AddElement(TextBox, CRect(500, 100, 600, 200));
    Select({pText});
    OpenSelectionMenu();
    EXPECT_EQ(Find(g_seen.items, 33037), nullptr);
    EXPECT_NE(Find(g_seen.items, 32927), nullptr);

    // Two work cards may exchange their data.
    COlvoObject* w1 = AddElement(WorkCard, CRect(100, 400, 200, 440));
    COlvoObject* w2 = AddElement(WorkCard, CRect(300, 400, 400, 440));
    Select({w1, w2});
    OpenSelectionMenu();
    // Two plain cards did not get this command in the menu key's test, so it is the kind of card
    // that counts and not the number.
    EXPECT_NE(Find(g_seen.items, 33380), nullptr);
    for (const UINT nGone : {32893u, 32896u, 32934u})
        EXPECT_EQ(Find(g_seen.items, nGone), nullptr) << nGone;
}

TEST_F(DiagramMenusTest, TheDefaultItemFollowsTheHyperlinkAndDoubleClickSettings)
{
    OpenAt100();
    COlvoObject* p = AddElement(Rectangle, CRect(100, 100, 200, 160));
    Select({p});
    // A reference to the live settings, so each case takes effect with the next menu and no reload
    // is needed.
    SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    struct Case
    {
        const char* pszLink;
        BOOL bHyperLink;
        int nDblclk;
        UINT nDefault;
    } cases[] = {
        {"http://example.org/", TRUE, 0, 33354},
        {"http://example.org/", FALSE, 0, 32927},
        {"", TRUE, 0, 32927},
        {"", TRUE, 1, 33219},
        {"", TRUE, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszLink) + " " + std::to_string(c.bHyperLink) + " " + std::to_string(c.nDblclk));
        // A link wins only while the HyperLink setting is on. Otherwise the double-click setting
        // decides: 0 makes 32927 the default, 1 makes it 33219, and 2 leaves the menu without one.
        p->SetHyperLink(c.pszLink);
        info.HyperLink = c.bHyperLink;
        info.DblclkOperation = c.nDblclk;
        OpenSelectionMenu();
        EXPECT_EQ(DefaultOf(g_seen.items), c.nDefault);
        // The link's command depends on the link text alone. The second case has the setting off
        // and still expects the command, though not as the default.
        EXPECT_EQ(Find(g_seen.items, 33354) != nullptr, *c.pszLink != '\0');
    }
}

TEST_F(DiagramMenusTest, AFrameCellsMenuKeepsOnlyTheCommandsForThatCell)
{
    OpenAt100();
    COlvoObject* pGrid = AddElement(Grid, CRect(100, 100, 400, 310));
    // Indexed by cell, row by row, while the ids run clockwise from the top left corner: cells 0,
    // 1, 2, 5, 8, 7, 6, 3 have 33584 to 33591. The centre has no move of its own, so its entry is
    // 0 and the loop leaves it out.
    const UINT kMoves[9] = {33584, 33585, 33586, 33591, 0, 33587, 33590, 33589, 33588};
    for (int nCell : {0, 1, 2, 3, 5, 6, 7, 8})
    {
        SCOPED_TRACE(nCell);
        Select({pGrid});
        pGrid->SelectAllGridCells(false);
        pGrid->SelectGridCell(nCell, true);
        const std::vector<Item>& items = OpenSelectionMenu();
        const Item* pMoves = FindPopup(items, "セルの移動");
        ASSERT_NE(pMoves, nullptr);
        // There are eight moves for the outer cells, and the one that belongs to the cell itself
        // is taken out, which leaves seven.
        EXPECT_EQ(pMoves->sub.size(), 7u);
        EXPECT_EQ(Find(pMoves->sub, kMoves[nCell]), nullptr);
        // Without a lower frame it can be shown, not closed; nothing about
        // the whole frame.
        std::set<UINT> ids;
        CollectIds(items, ids);
        EXPECT_EQ(ids.count(33443), 1u);
        for (const UINT nGone : {33444u, 33445u, 33446u, 33448u, 33463u, 33464u, 33465u})
            EXPECT_EQ(ids.count(nGone), 0u) << nGone;
    }
    // The centre of a top-level frame: shows and closes all, deletes no cell.
    Select({pGrid});
    pGrid->SelectAllGridCells(false);
    pGrid->SelectGridCell(4, true);
    std::set<UINT> ids;
    CollectIds(OpenSelectionMenu(), ids);
    // Compared as a whole set, so a command too many fails just as one too few does.
    EXPECT_EQ(ids, (std::set<UINT>{57635, 57634, 32899, 32927, 33445, 33446, 33449}));
}

// ---- the page-view menu

TEST_F(DiagramMenusTest, APageViewInAOnePageDocumentGreysItsPageList)
{
    OpenAt100();
    // The document has to be down to the one page that holds the page view, so that there is no
    // other page to show.
    KeepPages(1);
    COlvoObject* pView = AddElement(PageView, CRect(100, 100, 300, 240));
    Select({pView});
    const std::vector<Item>& items = OpenSelectionMenu();
    const Item* pPages = FindPopup(items, "表示するページ(&V)");
    ASSERT_NE(pPages, nullptr);
    EXPECT_NE(pPages->fState & MFS_GRAYED, 0u);
    EXPECT_EQ(DefaultOf(items), 33582u);

    // With a second page it can be chosen.
    m_doc->InsertPage(1, "second");
    OpenSelectionMenu();
    // Looked up again because opening the menu has refilled the list the old pointer led into.
    pPages = FindPopup(g_seen.items, "表示するページ(&V)");
    ASSERT_NE(pPages, nullptr);
    EXPECT_EQ(pPages->fState & MFS_GRAYED, 0u);
    ASSERT_EQ(pPages->sub.size(), 1u);
    EXPECT_EQ(pPages->sub[0].nID, 33567u);
    // The id and the mnemonic count differently. The id is 33566 plus the page's index, so page 1
    // has 33567; the digit is the place in the list, so the first page listed has 1.
    EXPECT_EQ(pPages->sub[0].text, "second(&1)");
}

TEST_F(DiagramMenusTest, APageViewListsTheFirstSixteenOtherPagesAndMarksTheOneItShows)
{
    OpenAt100();
    KeepPages(1);
    for (int i = 1; i < 17; ++i)
        m_doc->InsertPage(i, J(("頁" + std::to_string(i)).c_str()));
    ASSERT_EQ(m_doc->GetPageCount(), 17);
    // The page view goes on the last of the 17 pages. The current page is not offered, so exactly
    // the 16 pages before it remain, with indices 0 to 15.
    m_pDiagram->SelectPage(16);
    COlvoObject* pView = AddElement(PageView, CRect(100, 100, 300, 240));
    const LONG nShownId = m_doc->GetPage(3)->GetPageId();
    // The page view refers to its page by id and not by index. The id is copied in as bytes
    // because the property is a raw byte area.
    std::memcpy(pView->m_ObjectData.Property.Bytes, &nShownId, sizeof nShownId);
    Select({pView});
    const Item* pList = FindPopup(OpenSelectionMenu(), "表示するページ(&V)");
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->fState & MFS_GRAYED, 0u);
    const std::vector<Item>& pages = pList->sub;
    ASSERT_EQ(pages.size(), 16u);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        EXPECT_EQ(pages[i].nID, 33566u + i);
        EXPECT_EQ(pages[i].text,
                  U(CString(m_doc->GetPageName(static_cast<int>(i)))) + "(&" + std::to_string(i + 1) + ")");
        EXPECT_EQ((pages[i].fState & MFS_CHECKED) != 0, i == 3) << i;
    }
    EXPECT_NE(pages[3].fType & MFT_RADIOCHECK, 0u);

    // A page that holds a page view is not offered, nor the current one.
    m_pDiagram->SelectPage(5);
    // Page 5 now holds a page view itself, so its id, 33566 + 5 = 33571, must drop out of the
    // list.
    AddElement(PageView, CRect(100, 100, 300, 240));
    m_pDiagram->SelectPage(0);
    COlvoObject* pView0 = AddElement(PageView, CRect(100, 100, 300, 240));
    Select({pView0});
    pList = FindPopup(OpenSelectionMenu(), "表示するページ(&V)");
    ASSERT_NE(pList, nullptr);
    std::set<UINT> ids;
    CollectIds(pList->sub, ids);
    EXPECT_EQ(ids.count(33566), 0u);
    EXPECT_EQ(ids.count(33571), 0u);
    EXPECT_EQ(ids.count(33567), 1u);
    // Of the 17 pages three are out: page 0 is the current one, page 5 holds a page view, and page
    // 16 still holds the one from the first half of the test.
    EXPECT_EQ(ids.size(), 14u);
}

// ---- the drop menu

TEST_F(DiagramMenusTest, ARightDragOfALineEndWithoutATargetOffersOnlyTransformAndCancel)
{
    OpenAt100();
    COlvoObject* pLine = AddElement(Line, CRect(100, 300, 300, 300));
    Select({pLine});
    // The drag starts on the right end of the line and not in its middle, so it moves an end and
    // not the whole line.
    RightDrag(ClientOf(CPoint(300, 300)), ClientOf(CPoint(360, 380)));
    ASSERT_EQ(g_seen.nMenus, 1);
    EXPECT_EQ(TopIds(g_seen.items), (std::vector<UINT>{32937, 32923}));
    EXPECT_EQ(g_seen.items[0].text, "変形(&T)");
    EXPECT_EQ(g_seen.items[1].text, "キャンセル");
    EXPECT_EQ(DefaultOf(g_seen.items), 32937u);
    EXPECT_EQ(g_seen.ptMenu, ClientOf(CPoint(360, 380)));
    EXPECT_FALSE(CDiagramView::Pointer().bMenuOpen);

    // With a target the ends can be linked by position.
    PointerState& ps = CDiagramView::Pointer();
    COlvoObject* pTarget = AddElement(Rectangle, CRect(400, 400, 500, 460));
    // The handle and the target are set by hand in place of a drag, and ShowDropMenu reads them
    // from the shared pointer state.
    ps.nHandle = 1;
    ps.pLinkTarget = pTarget;
    m_pDiagram->ShowDropMenu(360, 380);
    const Item* pLinks = FindPopup(g_seen.items, "関係付け(&L)");
    ASSERT_NE(pLinks, nullptr);
    EXPECT_NE(Find(pLinks->sub, 32939), nullptr);
    // The pointer state outlives this document, so it must not keep pointing at one of its
    // elements.
    ps.pLinkTarget = nullptr;
}

TEST_F(DiagramMenusTest, ARightDragOfAnElementOffersMoveCopyAndCancel)
{
    OpenAt100();
    AddElement(Rectangle, CRect(100, 100, 200, 160));
    // The rectangle was not selected before; the press on its middle has to pick it up. A whole
    // element can be moved or copied, while a line's end could only be transformed.
    RightDrag(ClientOf(CPoint(150, 130)), ClientOf(CPoint(250, 230)));
    ASSERT_EQ(g_seen.nMenus, 1);
    EXPECT_EQ(TopIds(g_seen.items), (std::vector<UINT>{32921, 32922, 32923}));
    EXPECT_EQ(g_seen.items[0].text, "ここに移動(&M)");
    EXPECT_EQ(DefaultOf(g_seen.items), 32921u);

    // Onto a card the drop menu offers going into it.
    COlvoObject* pCard = AddElement(Card, CRect(400, 400, 480, 440));
    CDiagramView::Pointer().pCardTarget = pCard;
    m_pDiagram->ShowDropMenu(250, 230);
    // The two commands for the card come before the usual three, which keep their order.
    EXPECT_EQ(TopIds(g_seen.items), (std::vector<UINT>{32935, 32936, 32921, 32922, 32923}));
    CDiagramView::Pointer().pCardTarget = nullptr;
}

// ---- commands chosen

TEST_F(DiagramMenusTest, AFileIconsVerbOpensItsFileWithTheDesktopsHandler)
{
    OpenAt100();
    std::vector<std::string> opened;
    // Stands in for the desktop, so no real program starts. The path is copied because the pointer
    // need not stay valid after the call.
    CDiagramView::SetDesktopOpener([&](const char* p) {
        opened.emplace_back(p);
        return true;
    });
    COlvoObject* pIcon = AddElement(FileIcon, CRect(100, 100, 140, 140));
    pIcon->SetText("notes.txt");
    // The size given below is that of the text without a terminator, 10 bytes. The cast takes the
    // const away because the parameter is a plain BYTE pointer.
    const std::string bytes = "file bytes";
    pIcon->SetInherentData(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<DWORD>(bytes.size()),
                           true);
    Select({pIcon});
    // Has to be set before the menu opens, since FrameProc takes its copy when the menu loop
    // starts.
    g_nChoose = 57872;
    OpenSelectionMenu();
    ASSERT_NE(Find(g_seen.items, 57872), nullptr);
    EXPECT_EQ(Find(g_seen.items, 57872)->text, "開く(&O)");
    EXPECT_EQ(Find(g_seen.items, 32927), nullptr);
    EXPECT_EQ(std::count(m_pMain->commands.begin(), m_pMain->commands.end(), 57872u), 1);
    // It reached the main frame while the menu flag still told where the
    // menu opened.
    EXPECT_EQ(g_seen.flagAtCommand, std::vector<bool>{true});
    // Equality of the whole list also shows that a single command arrived. The point is the client
    // point at which OpenSelectionMenu opens the menu by default.
    EXPECT_EQ(g_seen.pointAtCommand, std::vector<CPoint>{CPoint(300, 300)});
    EXPECT_FALSE(CDiagramView::Pointer().bMenuOpen);
    ASSERT_EQ(opened.size(), 1u);
    // Looks for the file's name within the path, because the folder it is written to is not fixed
    // here.
    EXPECT_NE(opened[0].find("notes.txt"), std::string::npos);

    // Another element keeps text editing and has no verb.
    COlvoObject* pRect = AddElement(Rectangle, CRect(300, 100, 400, 160));
    Select({pRect});
    // Back to closing the popup unchosen; this menu is only read.
    g_nChoose = 0;
    OpenSelectionMenu();
    EXPECT_EQ(Find(g_seen.items, 57872), nullptr);
}

TEST_F(DiagramMenusTest, TheEditMenusVerbItemNamesNoObjectUnlessAFileIconIsSelected)
{
    OpenAt100();
    RegisterProgramMenus();
    COlvoObject* pIcon = AddElement(FileIcon, CRect(100, 100, 140, 140));
    pIcon->SetText("notes.txt");
    COlvoObject* pRect = AddElement(Rectangle, CRect(300, 100, 400, 160));
    struct Case
    {
        const char* name;
        std::vector<COlvoObject*> selection;
        const char* text;
        bool bEnabled;
    };
    const Case cases[] = {
        {"nothing selected", {}, "オブジェクト(&O)", false},
        {"a file icon", {pIcon}, "開く(&O)", true},
        {"a rectangle after the icon", {pRect}, "オブジェクト(&O)", false},
        {"both", {pIcon, pRect}, "オブジェクト(&O)", false},
    };
    // One menu opened again and again, as the menu bar keeps its menu.
    CMenu menu;
    // The menu is loaded once, outside the loop. A text or state that one case leaves behind is
    // still there for the next, so the rectangle after the icon proves that the item is put back.
    ASSERT_TRUE(menu.LoadMenu(129));
    CMenu* pEdit = menu.GetSubMenu(1);
    ASSERT_NE(pEdit, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same steps as Select, written out because that helper takes a braced list and not a
        // vector, and because the first case selects nothing.
        m_doc->DeselectAll();
        for (COlvoObject* p : c.selection)
            p->SetSelect(true);
        m_doc->GetCurrentPage()->SetFocusObject(nullptr);
        m_pDiagram->SyncSelection();
        m_pDiagram->CountSelection();
        m_pDiagram->UpdateSelectionInfo();
        // The lParam gives the popup's position in the bar, which is 1 here as in GetSubMenu
        // above.
        m_pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pEdit->m_hMenu), 1);
        // Taken after SendMessage has returned, so the frame's update handlers have already run.
        // The items in g_seen are recorded before them and would not show the new text.
        const std::vector<Item> items = Snapshot(pEdit->m_hMenu);
        const Item* pVerb = Find(items, 57872);
        ASSERT_NE(pVerb, nullptr);
        EXPECT_EQ(pVerb->text, c.text);
        EXPECT_EQ((pVerb->fState & MFS_GRAYED) == 0, c.bEnabled);
    }
}

TEST_F(DiagramMenusTest, AMenuOpenedWithAnotherToolClearsTheSelectionAfterwards)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* p = AddElement(Rectangle, CRect(100, 100, 200, 160));
    Select({p});
    view.SendMessage(WM_COMMAND, ID_TOOL_SELECT, 0);
    OpenSelectionMenu();
    EXPECT_TRUE(p->IsSelected());
    // Switching the tool comes before selecting again, so the selection is certain to be there
    // when the menu opens.
    view.SendMessage(WM_COMMAND, 32785, 0); // the rectangle tool
    Select({p});
    OpenSelectionMenu();
    EXPECT_FALSE(p->IsSelected());
    // The view's count must follow too, and not just the flag on the element.
    EXPECT_EQ(view.GetSelectedCount(), 0);
}

// ---- how they look

TEST_F(DiagramMenusTest, ScreenshotsOfThePageMenuAndOfASelectionMenu)
{
    OpenAt100();
    QImage page;
    // The picture has to be taken while the popup is up, so it is grabbed in the callback and kept
    // in a local for the checks that follow. The callback then closes the popup, as the usual
    // choosing code does not run.
    g_onShown = [&](QMenu* pMenu) {
        page = pMenu->grab().toImage();
        pMenu->close();
    };
    m_pDiagram->ShowBackgroundMenu(100, 100);
    ASSERT_FALSE(page.isNull());
    SaveShot(page, "diagram-page-menu");

    COlvoObject* pHead = AddIsland(4);
    Select({pHead});
    QImage island;
    // Replaces the first callback, which would otherwise draw this menu into the other picture.
    g_onShown = [&](QMenu* pMenu) {
        island = pMenu->grab().toImage();
        pMenu->close();
    };
    OpenSelectionMenu();
    ASSERT_FALSE(island.isNull());
    SaveShot(island, "diagram-island-menu");
    // Taller than wide, with every item a row of its own.
    EXPECT_GT(island.height(), 200);
}

} // namespace

} // namespace diagram_menus_test
