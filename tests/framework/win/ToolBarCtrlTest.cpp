// The toolbar control driven with the mouse: which command or notification
// reaches its parent, its layout in rows, hot tracking and what it paints.
#include "framework/win/ToolBarCtrl.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ImageList.h"
#include "framework/win/ToolTipCtrl.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_ctrl_test
{

namespace
{

// The bar's control id inside its parent. The button commands start at 10, so a logged "C" entry
// cannot be mistaken for it.
constexpr UINT IDC_BAR = 200;

// What arrives at the toolbar's parent: "C<id>" commands, "D<id>" drop-downs,
// "T<id>" tooltip requests.
class CRecordingParent : public CWnd
{
public:
    std::vector<std::string> log;
    // Answer to TBN_DROPDOWN. These tests leave it at TBDDRET_DEFAULT, so the toolbar takes a
    // drop-down as handled.
    LRESULT dropAnswer = TBDDRET_DEFAULT;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
        {
            log.push_back("C" + std::to_string(LOWORD(wParam)));
            return 0;
        }
        if (message == WM_NOTIFY)
        {
            // NMTOOLBAR and NMTTDISPINFO both begin with an NMHDR, so the code is read through the
            // common header first and the larger structure is used only once the code names it.
            auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
            if (pHdr->code == TBN_DROPDOWN)
            {
                log.push_back("D" + std::to_string(reinterpret_cast<NMTOOLBAR*>(lParam)->iItem));
                return dropAnswer;
            }
            if (pHdr->code == TTN_NEEDTEXT)
            {
                log.push_back("T" + std::to_string(pHdr->idFrom));
                std::strcpy(reinterpret_cast<NMTTDISPINFO*>(lParam)->szText, "tip");
                return 0;
            }
        }
        // Other notification codes pass on without an entry, so an exact comparison of the log
        // speaks only of the three kinds above.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// iString is -1 for "no text", because 0 would be a valid string index. With no text the button
// keeps its plain 24 x 22 size, on which the expected rectangles rest.
TBBUTTON Button(int id, BYTE style = TBSTYLE_BUTTON, BYTE state = TBSTATE_ENABLED, int image = 0)
{
    TBBUTTON b{};
    b.iBitmap = image;
    b.idCommand = id;
    b.fsState = state;
    b.fsStyle = style;
    b.iString = -1;
    return b;
}

// For a separator the iBitmap field holds its width instead of an image index. Width 0 asks for
// kToolBarDefaultSeparator, which is 8 here: the row test has one start at 24 and the next item at
// 32.
TBBUTTON Separator(int width = 0)
{
    return Button(0, TBSTYLE_SEP, 0, width);
}

// Solid images: red, green, blue, each with a black square in the middle.
void FillImages(CImageList& list)
{
    list.Create(16, 15, ILC_COLOR24 | ILC_MASK, 0, 4);
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)})
    {
        QImage img(16, 15, QImage::Format_RGB32);
        img.fill(c);
        // The painter is a temporary, so painting has ended before the image is copied into the
        // bitmap. The square covers 6 x 6 = 36 pixels, x 5 to 10 and y 4 to 9, which the paint
        // test subtracts.
        QPainter(&img).fillRect(5, 4, 6, 6, Qt::black);
        CBitmap bm;
        bm.CreateFromImage(img);
        // The mask colour does not occur in the images, so no pixel turns transparent and the full
        // 16 x 15 area can be counted.
        list.Add(&bm, RGB(192, 192, 192));
    }
}

class ToolBarCtrlTest : public ::testing::Test
{
protected:
    CRecordingParent parent;
    CToolBarCtrl bar;
    CImageList images;

    void SetUp() override
    {
        EnsureQtApp();
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs. That is why
        // TearDown asks for a window handle before it destroys the parent.
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
        // CCS_NORESIZE keeps the bar at 380 x 80 instead of fitting it to the parent, which leaves
        // room for several rows and for empty space to hit.
        ASSERT_TRUE(bar.Create(WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE, CRect(0, 0, 380, 80),
                               &parent, IDC_BAR));
        FillImages(images);
        bar.SetImageList(&images);
    }
    void TearDown() override
    {
        if (parent.GetSafeHwnd() != nullptr)
            parent.DestroyWindow();
    }

    void Add(std::vector<TBBUTTON> buttons) { bar.AddButtons(static_cast<int>(buttons.size()), buttons.data()); }
    // For shown items. GetItemRect answers FALSE for a hidden one, which the row test asks for
    // directly.
    CRect Rect(int nIndex)
    {
        CRect rc;
        bar.GetItemRect(nIndex, &rc);
        return rc;
    }
    // Pending events run first, so that layout and state changes have settled before the widget is
    // drawn into the image. Callers index the image with item rectangles.
    QImage Shot()
    {
        PumpPending();
        return bar.GetWidget()->grab().toImage();
    }
};

} // namespace

TEST_F(ToolBarCtrlTest, ClicksReachTheParentAsCommandsOrDropDowns)
{
    struct Case
    {
        const char* name;
        TBBUTTON button;
        DWORD dwExStyle;
        int xFromRight; // where the click lands, from the item's right edge
        std::vector<std::string> log;
        // The whole state byte is compared, so a pressed bit left behind after the release fails
        // the case as well as a wrong check.
        BYTE stateAfter;
    };
    const BYTE E = TBSTATE_ENABLED;
    const Case cases[] = {
        {"plain button", Button(10), 0, 12, {"C10"}, E},
        {"disabled button", Button(11, TBSTYLE_BUTTON, 0), 0, 12, {}, 0},
        {"check box checks", Button(12, TBSTYLE_CHECK), 0, 12, {"C12"}, E | TBSTATE_CHECKED},
        {"check box unchecks", Button(13, TBSTYLE_CHECK, E | TBSTATE_CHECKED), 0, 12, {"C13"}, E},
        {"drop-down body", Button(14, TBSTYLE_DROPDOWN), TBSTYLE_EX_DRAWDDARROWS, 20, {"C14"}, E},
        {"drop-down arrow", Button(15, TBSTYLE_DROPDOWN), TBSTYLE_EX_DRAWDDARROWS, 3, {"D15"}, E},
        {"drop-down without arrows", Button(16, TBSTYLE_DROPDOWN), 0, 12, {"D16"}, E},
        {"whole drop-down", Button(17, TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN), TBSTYLE_EX_DRAWDDARROWS, 20, {"D17"}, E},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One toolbar serves the whole table, so the buttons of the case before are removed from
        // the front until none is left.
        while (bar.GetButtonCount() > 0)
            bar.DeleteButton(0);
        bar.SetExtendedStyle(c.dwExStyle);
        TBBUTTON b = c.button;
        // The separator in front puts the button at index 1 and moves its left edge away from 0,
        // so index and position both have to be right.
        Add({Separator(), b});
        parent.log.clear();
        const CRect rc = Rect(1);
        // The plain button spans x 8 to 32 after the default separator, so 12 from the right is x
        // 20. With arrows shown, 3 from the right lands on the arrow and 20 lands on the body.
        MouseClick(bar.GetWidget(), QPoint(rc.right - c.xFromRight, rc.top + 5));
        EXPECT_EQ(parent.log, c.log);
        EXPECT_EQ(bar.GetState(b.idCommand), c.stateAfter);
    }
}

TEST_F(ToolBarCtrlTest, PressLeftAndReleasedElsewhereSendsNothing)
{
    Add({Button(10), Button(11), Separator(), Button(12)});
    QWidget* w = bar.GetWidget();
    const CRect rc0 = Rect(0);
    MousePress(w, QPoint(rc0.left + 5, 5));
    // Being pressed is a state bit of its own; it must not cost the button its enabled bit.
    EXPECT_TRUE(bar.IsButtonEnabled(10));
    MouseMove(w, QPoint(Rect(1).left + 5, 5), Qt::LeftButton);
    MouseRelease(w, QPoint(Rect(1).left + 5, 5));
    // A separator takes no click either.
    MouseClick(w, QPoint(Rect(2).left + 2, 5));
    EXPECT_TRUE(parent.log.empty());
    // Back over the button before letting go counts.
    MousePress(w, QPoint(rc0.left + 5, 5));
    MouseMove(w, QPoint(Rect(1).left + 5, 5), Qt::LeftButton);
    // The release point is one pixel off the press point: what counts is the item under the
    // pointer, not the exact spot.
    MouseMove(w, QPoint(rc0.left + 6, 6), Qt::LeftButton);
    MouseRelease(w, QPoint(rc0.left + 6, 6));
    EXPECT_EQ(parent.log, std::vector<std::string>{"C10"});
}

TEST_F(ToolBarCtrlTest, CheckGroupKeepsOneButtonChecked)
{
    // The separator ends the group: 10, 11 and 12 exclude one another, while 13 beyond it keeps
    // its own check.
    Add({Button(10, TBSTYLE_CHECKGROUP, TBSTATE_ENABLED | TBSTATE_CHECKED), Button(11, TBSTYLE_CHECKGROUP),
         Button(12, TBSTYLE_CHECKGROUP), Separator(), Button(13, TBSTYLE_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED)});
    MouseClick(bar.GetWidget(), QPoint(Rect(2).left + 5, 5));
    EXPECT_FALSE(bar.IsButtonChecked(10));
    EXPECT_FALSE(bar.IsButtonChecked(11));
    EXPECT_TRUE(bar.IsButtonChecked(12));
    EXPECT_TRUE(bar.IsButtonChecked(13)); // another group
    MouseClick(bar.GetWidget(), QPoint(Rect(2).left + 5, 5));
    EXPECT_TRUE(bar.IsButtonChecked(12)); // a group button stays checked
    EXPECT_EQ(parent.log, (std::vector<std::string>{"C12", "C12"}));
}

TEST_F(ToolBarCtrlTest, RowsFollowWrapBitsSeparatorsAndHiddenButtons)
{
    bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    const int dd = AfxToolBarDropDownWidth();
    // The first row runs 0-24, 24-32, 32-(56 + dd) and, past the hidden button, (56 + dd)-(80 +
    // dd), where the wrap bit ends it. The second row starts with the separator at 0-6 and then
    // the last button at 6-30. The hidden button keeps its index 3, so the button after it is 4.
    Add({Button(10), Separator(), Button(11, TBSTYLE_DROPDOWN),
         Button(12, TBSTYLE_BUTTON, TBSTATE_ENABLED | TBSTATE_HIDDEN),
         Button(13, TBSTYLE_BUTTON, TBSTATE_ENABLED | TBSTATE_WRAP), Separator(6), Button(14)});
    EXPECT_EQ(Rect(0), CRect(0, 0, 24, 22));
    EXPECT_EQ(Rect(1), CRect(24, 0, 24 + kToolBarDefaultSeparator, 22));
    EXPECT_EQ(Rect(2), CRect(32, 0, 32 + 24 + dd, 22));
    CRect hidden;
    EXPECT_FALSE(bar.GetItemRect(3, &hidden));
    EXPECT_EQ(Rect(4), CRect(56 + dd, 0, 80 + dd, 22));
    EXPECT_EQ(Rect(6), CRect(6, 22, 30, 44));
    EXPECT_EQ(bar.GetRows(), 2);
    CSize size;
    bar.GetMaxSize(&size);
    EXPECT_EQ(size, CSize(80 + dd, 44));

    // A wrapped separator puts its width between the rows.
    TBBUTTON sep{};
    // The wrap bit is set on a copy, so the item is deleted and inserted again at the same index.
    // The separator then closes a row of its own: 22 + 22 + 6 puts the last button's top at 50.
    bar.GetButton(5, &sep);
    sep.fsState |= TBSTATE_WRAP;
    bar.DeleteButton(5);
    bar.InsertButton(5, &sep);
    EXPECT_EQ(Rect(6), CRect(0, 22 + 22 + 6, 24, 22 + 22 + 6 + 22));
    EXPECT_EQ(bar.GetRows(), 3);

    // The last point lies inside the 380 x 80 bar but to the right of the buttons. For it and the
    // separator just the sign of the answer is tested, as a negative value means no button.
    POINT onButton{Rect(2).left + 3, 5}, onSeparator{Rect(1).left + 1, 5}, nowhere{300, 70};
    EXPECT_EQ(bar.HitTest(&onButton), 2);
    EXPECT_LT(bar.HitTest(&onSeparator), 0);
    EXPECT_LT(bar.HitTest(&nowhere), 0);
}

TEST_F(ToolBarCtrlTest, SetRowsWrapsIntoTheRowsAskedFor)
{
    Add({Button(10), Button(11), Button(12), Button(13), Button(14), Button(15)});
    CRect rc;
    // Six buttons of 24 make two rows of three, 72 x 44. Asking for one row afterwards gives 144 x
    // 22, so the wrap bits of the first call must be cleared.
    bar.SetRows(2, FALSE, &rc);
    EXPECT_EQ(bar.GetRows(), 2);
    EXPECT_EQ(rc, CRect(0, 0, 72, 44));
    bar.SetRows(1, FALSE, &rc);
    EXPECT_EQ(bar.GetRows(), 1);
    EXPECT_EQ(rc, CRect(0, 0, 144, 22));
}

TEST_F(ToolBarCtrlTest, HotItemFollowsThePointerOverEnabledButtons)
{
    Add({Button(10), Button(11, TBSTYLE_BUTTON, 0), Button(12)});
    QWidget* w = bar.GetWidget();
    MouseMove(w, QPoint(Rect(0).left + 4, 4));
    EXPECT_EQ(bar.GetHotItem(), 0);
    MouseMove(w, QPoint(Rect(1).left + 4, 4));
    EXPECT_EQ(bar.GetHotItem(), -1); // disabled buttons do not light up
    MouseMove(w, QPoint(Rect(2).left + 4, 4));
    EXPECT_EQ(bar.GetHotItem(), 2);
    bar.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(bar.GetHotItem(), -1);
    // SetHotItem returns the previous hot item, here -1. Set by the program, even the disabled
    // button becomes hot, unlike under the pointer.
    EXPECT_EQ(bar.SetHotItem(1), -1);
    EXPECT_EQ(bar.GetHotItem(), 1);
}

TEST_F(ToolBarCtrlTest, TooltipTextIsAskedOfTheParentByCommand)
{
    Add({Button(10), Button(11)});
    CToolTipCtrl* pTip = bar.GetToolTips();
    ASSERT_NE(pTip, nullptr);
    EXPECT_EQ(pTip->GetToolCount(), 2);
    // The tip asks the toolbar, which asks its parent.
    NMTTDISPINFO di{};
    // idFrom carries the command id, not the button's index 1. The text comes back in the same
    // structure, because the toolbar hands the request on to its parent.
    di.hdr = NMHDR{pTip, 11, TTN_NEEDTEXT};
    di.lpszText = di.szText;
    bar.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&di));
    EXPECT_EQ(parent.log, std::vector<std::string>{"T11"});
    EXPECT_STREQ(di.szText, "tip");
}

TEST_F(ToolBarCtrlTest, PaintsImagesEmbossedWhenDisabledAndDitheredWhenChecked)
{
    Add({Button(10, TBSTYLE_BUTTON, TBSTATE_ENABLED, 0), Button(11, TBSTYLE_BUTTON, 0, 0),
         Button(12, TBSTYLE_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED, 1)});
    const QImage shot = Shot();
    // The alpha byte is masked off before comparing. Right and bottom are exclusive, as in the
    // rectangles themselves.
    auto countColour = [&shot](const CRect& rc, QRgb c) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += (shot.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colours are rebuilt
    // from their parts.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), hilite = GetSysColor(COLOR_BTNHIGHLIGHT);
    const QRgb qShadow = qRgb(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow));
    const QRgb qHilite = qRgb(GetRValue(hilite), GetGValue(hilite), GetBValue(hilite));
    // Enabled: the red image with its black square, centred (4, 3).
    EXPECT_EQ(countColour(Rect(0), qRgb(255, 0, 0)), 16 * 15 - 36);
    EXPECT_EQ(QColor(shot.pixel(Rect(0).left + 4 + 7, 3 + 6)), QColor(Qt::black));
    // Disabled: no colour of the image; its dark pixels (all of them) in
    // the shadow colour with their highlight one pixel down and right.
    EXPECT_EQ(countColour(Rect(1), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(countColour(Rect(1), qRgb(0, 0, 0)), 0);
    EXPECT_EQ(countColour(Rect(1), qShadow), 16 * 15);
    EXPECT_EQ(QColor(shot.pixel(Rect(1).left + 4, 3)), QColor(qShadow));
    // The image's last pixel (15, 14), moved by one, is (16, 15). The highlight shows there
    // because the shadow copy, drawn over the rest, ends one pixel earlier.
    EXPECT_EQ(QColor(shot.pixel(Rect(1).left + 4 + 16, 3 + 15)), QColor(qHilite));
    // Checked: the image moved one pixel down and right, in a sunken frame.
    EXPECT_EQ(QColor(shot.pixel(Rect(2).left + 5, 4)), QColor(0, 160, 0));
    EXPECT_EQ(QColor(shot.pixel(Rect(2).left, Rect(2).top)), QColor(qShadow));
    EXPECT_EQ(QColor(shot.pixel(Rect(2).right - 1, Rect(2).bottom - 1)), QColor(qHilite));
}

} // namespace tool_bar_ctrl_test
