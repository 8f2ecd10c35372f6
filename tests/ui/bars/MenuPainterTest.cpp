// The menu painter on a frame: its command-image table, the items it turns
// into owner-drawn ones and back, how it draws them in a real popup, its
// mnemonics and the messages relayed to it by name.
#include "ui/bars/MenuPainter.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/Wnd.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtApp.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_painter_test
{

namespace
{

constexpr UINT ID_OPEN = 100;
constexpr UINT ID_SAVE = 101;
constexpr UINT ID_PRINT = 102;
constexpr UINT ID_CHECK = 200;
constexpr UINT ID_PICTURE = 300;
constexpr UINT ID_FOREIGN = 400;

constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);

// A 16 x 15 strip, one image per colour: a 10 x 9 square of the colour on
// the button face (a shade of it off by 10 must be masked out too).
CBitmap* MakeStrip(std::initializer_list<COLORREF> colours)
{
    const int n = static_cast<int>(colours.size());
    QImage image(16 * n, 15, QImage::Format_RGB32);
    image.fill(qRgb(0xC0 + 10, 0xC0, 0xC0 - 10));
    int i = 0;
    for (COLORREF c : colours)
    {
        for (int y = 3; y < 12; ++y)
            for (int x = 3; x < 13; ++x)
                image.setPixel(16 * i + x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        ++i;
    }
    auto* pStrip = new CBitmap;
    pStrip->CreateFromImage(image);
    return pStrip;
}

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The frame the painter hooks: it notes commands, and draws its own
// owner-drawn item (data that merely starts with "MI").
class CPaintedFrame : public CWnd
{
public:
    std::vector<UINT> commands;
    std::vector<ULONG_PTR> measuredForMe;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
        {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_MEASUREITEM)
        {
            auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measuredForMe.push_back(pMeasure->itemData);
            pMeasure->itemWidth = 30;
            pMeasure->itemHeight = 20;
            return TRUE;
        }
        if (message == WM_DRAWITEM)
        {
            const auto* pDraw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            pDraw->hDC->FillSolidRect(&pDraw->rcItem, RGB(0, 0, 255));
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

const char kForeignData[] = "MI-not-the-painters";

class MenuPainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        painter = std::make_unique<CMenuPainter>();
        ASSERT_TRUE(painter->Install(&frame));
        std::unique_ptr<CBitmap> strip(MakeStrip({RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)}));
        static const UINT kButtons[] = {ID_OPEN, 0, ID_SAVE, ID_PRINT};
        const CToolBarResource resource{9001, 16, 15, 0, kButtons, std::size(kButtons)};
        ASSERT_TRUE(painter->AddToolBarResource(resource, strip.get()));
    }
    void TearDown() override
    {
        painter.reset();
        frame.DestroyWindow();
        PumpPending();
    }

    // Open(Ctrl+O) with image, Save checked with image, Print disabled with
    // image, Check checked without image, a separator, a picture item, and
    // the frame's own owner-drawn item.
    HMENU BuildPopup(CMenu& menu)
    {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_OPEN, "&Open\tCtrl+O");
        menu.AppendMenu(MF_STRING | MF_CHECKED, ID_SAVE, "&Save\tCtrl+S");
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_PRINT, "&Print...");
        menu.AppendMenu(MF_STRING | MF_CHECKED, ID_CHECK, "Chec&k");
        menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
        picture.CreateFromImage([] {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(qRgb(255, 255, 0));
            return image;
        }());
        menu.AppendMenu(MF_BITMAP, ID_PICTURE, reinterpret_cast<LPCSTR>(static_cast<HBITMAP>(picture.m_hObject)));
        menu.AppendMenu(MF_OWNERDRAW, ID_FOREIGN, kForeignData);
        return menu.m_hMenu;
    }

    struct ItemState
    {
        UINT fType;
        CString text;
        ULONG_PTR data;
        HBITMAP hbmp;
        bool operator==(const ItemState&) const = default;
    };
    static std::vector<ItemState> Items(HMENU hMenu)
    {
        std::vector<ItemState> out;
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_BITMAP;
            ::GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info);
            CString text;
            CMenu::FromHandle(hMenu)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            out.push_back({info.fType, text, info.dwItemData, info.hbmpItem});
        }
        return out;
    }

    CPaintedFrame frame;
    std::unique_ptr<CMenuPainter> painter;
    CBitmap picture;
};

TEST_F(MenuPainterTest, TheImageTableKeepsTheFirstImageOfACommandUntilReplaced)
{
    // Open has image 0 (red); the separator takes none; Save blue, Print green.
    EXPECT_EQ(painter->GetCommandImage(ID_OPEN), 0);
    EXPECT_EQ(painter->GetCommandImage(ID_SAVE), 1);
    EXPECT_EQ(painter->GetCommandImage(ID_PRINT), 2);
    EXPECT_EQ(painter->GetCommandBitmap(ID_CHECK, TRUE), nullptr);
    const auto centre = [this](UINT nID) {
        std::unique_ptr<CBitmap> pBitmap(painter->GetCommandBitmap(nID, TRUE));
        const QImage image = pBitmap->ToImage();
        return std::pair<QRgb, QRgb>(image.pixel(8, 7) & 0xFFFFFF, image.pixel(0, 0) & 0xFFFFFF);
    };
    // The masked background comes back as the button face.
    EXPECT_EQ(centre(ID_OPEN), (std::pair<QRgb, QRgb>(0xFF0000, Rgb(kFace) & 0xFFFFFF)));

    // A toolbar with the same command keeps Open red and gives Save's
    // neighbour its image; a disabled button's image is not lent.
    std::unique_ptr<CBitmap> strip(MakeStrip({RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255)}));
    const CToolBarButtonImage buttons[] = {{ID_OPEN, 0}, {0, 1}, {500, 0x00040000u}, {501, 0}};
    int bar = 0;
    ASSERT_TRUE(painter->AddToolBarImages(&bar, CSize(16, 15), strip.get(), buttons));
    EXPECT_EQ(centre(ID_OPEN).first, 0xFF0000u);
    EXPECT_EQ(painter->GetCommandImage(500), -1);
    EXPECT_EQ(centre(501).first, 0x00FFFFu);

    // AddCommandBitmap replaces.
    std::unique_ptr<CBitmap> single(MakeStrip({RGB(0, 0, 0)}));
    EXPECT_GE(painter->AddCommandBitmap(ID_OPEN, single.get()), 0);
    EXPECT_EQ(centre(ID_OPEN).first, 0x000000u);

    // Sources of another image size are refused.
    QImage big(20 * 2, 20, QImage::Format_RGB32);
    big.fill(Qt::red);
    CBitmap bigStrip;
    bigStrip.CreateFromImage(big);
    static const UINT kBig[] = {600, 601};
    EXPECT_FALSE(painter->AddToolBarResource(CToolBarResource{9002, 20, 20, 0, kBig, 2}, &bigStrip));
    EXPECT_FALSE(painter->AddToolBarImages(&bar, CSize(20, 20), &bigStrip, buttons));
    EXPECT_EQ(painter->GetCommandImage(600), -1);
}

TEST_F(MenuPainterTest, ItemsAreOwnerDrawnWhileOpenAndComeBackAsTheyWere)
{
    CMenu menu;
    const HMENU hMenu = BuildPopup(menu);
    const std::vector<ItemState> before = Items(hMenu);

    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
    const std::vector<ItemState> open = Items(hMenu);
    for (size_t i = 0; i + 1 < open.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(open[i].fType & MFT_OWNERDRAW);
        EXPECT_TRUE(CMenuPainter::IsPainterItem(open[i].data));
    }
    EXPECT_TRUE(open[4].fType & MFT_SEPARATOR);
    // The frame's own item, whose data starts like a record, is left alone
    // and is still measured by the frame.
    EXPECT_EQ(open.back(), before.back());
    EXPECT_FALSE(CMenuPainter::IsPainterItem(open.back().data));
    MEASUREITEMSTRUCT mi{ODT_MENU, 0, ID_FOREIGN, 0, 0, open.back().data};
    frame.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
    EXPECT_EQ(frame.measuredForMe, std::vector<ULONG_PTR>{reinterpret_cast<ULONG_PTR>(kForeignData)});
    EXPECT_EQ(mi.itemHeight, 20u);

    // The picture item got an image of its own for the menu.
    EXPECT_GE(painter->GetCommandImage(ID_PICTURE), 0);

    frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Items(hMenu), before);
    EXPECT_FALSE(CMenuPainter::IsPainterItem(open[0].data));
}

// The real popup: how the items look, and where the commands go.
TEST_F(MenuPainterTest, APopupShowsImagesChecksAndDisabledItemsAsButtons)
{
    CMenu menu;
    BuildPopup(menu);
    QImage shot;
    std::vector<QRect> rects;
    WhenPopupShown([&](QMenu* pMenu) {
        shot = pMenu->grab().toImage();
        for (QAction* pAction : pMenu->actions())
            rects.push_back(pMenu->actionGeometry(pAction));
        QTest::keyClick(pMenu, Qt::Key_Escape);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, &frame), 0);
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(rects.size(), 7u);
    shot = shot.convertToFormat(QImage::Format_RGB32);
    const int column = 16 + 2;
    const auto px = [&](const QRect& r, int x, int y) { return shot.pixel(r.left() + x, r.top() + y) & 0xFFFFFF; };
    const QRgb menuColour = Rgb(GetSysColor(COLOR_MENU)) & 0xFFFFFF;
    const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW)) & 0xFFFFFF;
    const QRgb hilite = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)) & 0xFFFFFF;

    // Every item but the separator is as high as an image + 2, at least a menu row.
    EXPECT_EQ(rects[0].height(), std::max(15 + 2, GetSystemMetrics(SM_CYMENU)));
    // Open: its red image centred in the column, no frame at rest.
    EXPECT_EQ(px(rects[0], column / 2, rects[0].height() / 2), 0xFF0000u);
    EXPECT_EQ(px(rects[0], 0, 0), menuColour);
    // Save (checked, with image): the column sunk (shadow at the top left,
    // highlight at the bottom right) and dithered around its blue image.
    EXPECT_EQ(px(rects[1], 0, 0), shadow);
    EXPECT_EQ(px(rects[1], column - 1, rects[1].height() - 1), hilite);
    EXPECT_NE(px(rects[1], 1, 1), px(rects[1], 2, 1));
    EXPECT_EQ(px(rects[1], column / 2, rects[1].height() / 2), 0x0000FFu);
    // Print (disabled, with image): embossed, no green left; grey text with
    // a white shadow.
    bool bGreen = false;
    for (int y = 0; y < rects[2].height(); ++y)
        for (int x = 0; x < column; ++x)
            bGreen = bGreen || px(rects[2], x, y) == 0x008000u;
    EXPECT_FALSE(bGreen);
    int nWhite = 0;
    int nGrey = 0;
    int nBlack = 0;
    for (int y = 0; y < rects[2].height(); ++y)
        for (int x = column + 4; x < rects[2].width() - 20; ++x)
        {
            const QRgb c = px(rects[2], x, y);
            nWhite += c == 0xFFFFFFu;
            nGrey += c == (Rgb(GetSysColor(COLOR_GRAYTEXT)) & 0xFFFFFF);
            nBlack += c == 0u;
        }
    EXPECT_GT(nWhite, 0);
    EXPECT_GT(nGrey, 0);
    EXPECT_EQ(nBlack, 0);
    // Check (checked, no image): the check mark in black.
    int nMark = 0;
    for (int y = 0; y < rects[3].height(); ++y)
        for (int x = 1; x < column - 1; ++x)
            nMark += px(rects[3], x, y) == 0u;
    EXPECT_GT(nMark, 5);
    // The frame drew its own item.
    EXPECT_EQ(px(rects[6], rects[6].width() / 2, rects[6].height() / 2), 0x0000FFu);
}

TEST_F(MenuPainterTest, AMenuWithoutAcceleratorsIsNarrowerByTheirColumn)
{
    const auto widthOf = [this](const char* text) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_OPEN, text);
        int width = 0;
        WhenPopupShown([&width](QMenu* pMenu) {
            width = pMenu->actionGeometry(pMenu->actions()[0]).width();
            QTest::keyClick(pMenu, Qt::Key_Escape);
        });
        menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &frame);
        return width;
    };
    const int with = widthOf("&Open\tCtrl+O");
    const int without = widthOf("&Open");
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    CFont font;
    font.CreateFontIndirect(&metrics.lfMenuFont);
    CFont* pOld = dc.SelectObject(&font);
    CRect rc(0, 0, 0, 0);
    dc.DrawText(CString("Ctrl+O"), &rc, DT_SINGLELINE | DT_CALCRECT);
    dc.SelectObject(pOld);
    EXPECT_EQ(with - without, rc.Width() + GetSystemMetrics(SM_CXMENUCHECK) + 4);
}

// Mnemonics of drawn items: one match chooses, several select.
TEST_F(MenuPainterTest, MnemonicKeysChooseOrSelectAndCommandsReachTheFrame)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_OPEN, "&Open\tCtrl+O");
    menu.AppendMenu(MF_STRING, ID_SAVE, "&Save");
    menu.AppendMenu(MF_STRING, ID_PRINT, "&Print");
    menu.AppendMenu(MF_STRING, ID_CHECK, "&Preview");
    struct Case
    {
        std::vector<Qt::Key> keys;
        UINT expected;
    };
    const Case cases[] = {
        {{Qt::Key_S}, ID_SAVE},                              // one match: chosen at once
        {{Qt::Key_P, Qt::Key_Return}, ID_PRINT},             // two: the first is selected
        {{Qt::Key_Up, Qt::Key_P, Qt::Key_Return}, ID_CHECK}, // the highlighted one stays
        {{Qt::Key_Z, Qt::Key_Escape}, 0},                    // none: nothing happens
    };
    for (const Case& c : cases)
    {
        frame.commands.clear();
        WhenPopupShown([&c](QMenu* pMenu) {
            for (Qt::Key key : c.keys)
            {
                if (pMenu->isVisible())
                    QTest::keyClick(pMenu, key);
            }
            if (pMenu->isVisible())
                pMenu->close();
        });
        menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &frame);
        PumpPending();
        EXPECT_EQ(frame.commands, c.expected != 0 ? std::vector<UINT>{c.expected} : std::vector<UINT>{});
    }
}

// The messages the in-place frame relays answer as the window messages do,
// with 1 telling the sender that the painter drew.
TEST_F(MenuPainterTest, TheRelayedMessagesActLikeTheirWindowMessages)
{
    UINT nsx[6];
    for (int i = 0; i < 6; ++i)
        nsx[i] = RegisterWindowMessage((std::string("NSX00") + char('0' + i)).c_str());
    CMenu menu;
    const HMENU hMenu = BuildPopup(menu);
    const std::vector<ItemState> before = Items(hMenu);
    EXPECT_EQ(frame.SendMessage(nsx[0], reinterpret_cast<WPARAM>(hMenu), 0), 0);
    const std::vector<ItemState> open = Items(hMenu);
    EXPECT_TRUE(open[0].fType & MFT_OWNERDRAW);

    MEASUREITEMSTRUCT mine{ODT_MENU, 0, ID_OPEN, 0, 0, open[0].data};
    EXPECT_EQ(frame.SendMessage(nsx[1], 0, reinterpret_cast<LPARAM>(&mine)), 1);
    EXPECT_GT(mine.itemWidth, 0u);
    MEASUREITEMSTRUCT theirs{ODT_MENU, 0, ID_FOREIGN, 0, 0, open.back().data};
    EXPECT_EQ(frame.SendMessage(nsx[1], 0, reinterpret_cast<LPARAM>(&theirs)), 0);

    QImage image(200, 20, QImage::Format_RGB32);
    CDC dc;
    dc.CreateForImage(&image);
    DRAWITEMSTRUCT di{ODT_MENU,        0,           ID_OPEN, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(hMenu), &dc,
                      {0, 0, 200, 20}, open[0].data};
    EXPECT_EQ(frame.SendMessage(nsx[2], 0, reinterpret_cast<LPARAM>(&di)), 1);
    EXPECT_EQ(frame.SendMessage(nsx[4], MAKEWPARAM('o', MF_POPUP), reinterpret_cast<LPARAM>(hMenu)),
              static_cast<LRESULT>(MAKELONG(0, MNC_EXECUTE)));
    NMHDR custom{&frame, 0, static_cast<UINT>(-12)};
    EXPECT_EQ(frame.SendMessage(nsx[5], 0, reinterpret_cast<LPARAM>(&custom)), 1);
    EXPECT_EQ(frame.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&custom)), 1);

    frame.SendMessage(nsx[3], MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Items(hMenu), before);
    // A system menu is not converted.
    frame.SendMessage(nsx[0], reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, 1));
    EXPECT_EQ(Items(hMenu), before);
}

// An open popup with images, checks, a disabled item, accelerators, a
// separator and a submenu, for a person to look at.
TEST_F(MenuPainterTest, Screenshot)
{
    CMenu menu;
    BuildPopup(menu);
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, ID_SAVE, "&Save");
    menu.InsertMenu(4, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&More");
    menu.SetDefaultItem(ID_OPEN);
    QImage shot;
    WhenPopupShown([&](QMenu* pMenu) {
        QTest::keyClick(pMenu, Qt::Key_Down);
        PumpPending();
        shot = pMenu->grab().toImage();
        QTest::keyClick(pMenu, Qt::Key_Escape);
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, &frame);
    ASSERT_FALSE(shot.isNull());
    const QImage big = shot.scaled(shot.size() * 2);
    EXPECT_TRUE(big.save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/ui-bars-menu-popup.png"));
}

} // namespace

} // namespace menu_painter_test
