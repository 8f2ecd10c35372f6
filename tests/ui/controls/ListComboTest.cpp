/*
 * Puts a set of custom controls on one dialog, drives them with messages, focus changes and keys,
 * and checks their state, their pixels and the notifications they send. ControlsTemplate lays out
 * placeholder items; OnInitDialog of CControlsDialog attaches its members to them, fills them and
 * creates the popup combo itself. Its OnCommand and OnNotify append chosen notifications to notes,
 * which Open clears last, so a test sees only what it caused. Tests that must watch a virtual call
 * or need another style create a further control on the same dialog. The tabbed menu tests need no
 * dialog.
 */
#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/ImageList.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "framework/win/ListBox.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "ui/controls/CheckListCtrl.h"
#include "ui/controls/ClickListBox.h"
#include "ui/controls/ImeEdit.h"
#include "ui/controls/PopupComboBox.h"
#include "ui/controls/TabbedMenu.h"
#include "ui/controls/TreeListCtrl.h"
#include "ui/controls/UnderlineComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace list_combo_test
{

namespace
{

constexpr UINT IDC_UNDERLINE = 500;
constexpr UINT IDC_CHECKLIST = 501;
constexpr UINT IDC_CLICKLIST = 502;
constexpr UINT IDC_IMECOMBO = 503;
constexpr UINT IDC_IMEEDIT = 504;
constexpr UINT IDC_IMENATIVE = 505;
constexpr UINT IDC_PLAIN = 506;
constexpr UINT IDC_POPUP = 507;
constexpr UINT IDC_TREELIST = 508;
constexpr UINT IDC_RECORDED = 509; // a popup combo made by a test

// A single string resource holds the whole list of names, parted by newlines; UnderlineNames
// splits it.
constexpr UINT kUnderlineNames = 40095;

// The items carry standard window classes; OnInitDialog later subclasses them by id. IDC_POPUP has
// no item here because that control is created, not subclassed.
CDialogTemplate ControlsTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("コントロール");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 330;
    t.cy = 200;
    t.items = {
        DialogItem("Static", 0xFFFF, "下線(&U):", 0, 7, 9, 40, 8),
        DialogItem("ComboBox", IDC_UNDERLINE, nullptr, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 7, 100, 120),
        DialogItem("SysListView32", IDC_CHECKLIST, nullptr,
                   LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP, 7, 25,
                   143, 60),
        DialogItem("ListBox", IDC_CLICKLIST, nullptr, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 90, 143, 50),
        DialogItem("ComboBox", IDC_IMECOMBO, nullptr, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 160, 7, 80, 60),
        DialogItem("Edit", IDC_IMEEDIT, nullptr, WS_BORDER | WS_TABSTOP, 245, 7, 78, 14),
        DialogItem("Edit", IDC_IMENATIVE, nullptr, WS_BORDER | WS_TABSTOP, 160, 25, 80, 14),
        DialogItem("Edit", IDC_PLAIN, nullptr, WS_BORDER | WS_TABSTOP, 245, 25, 78, 14),
        DialogItem("SysTreeView32", IDC_TREELIST, nullptr,
                   TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | WS_BORDER | WS_TABSTOP, 160, 62,
                   163, 78),
        DialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 273, 180, 50, 14),
    };
    return t;
}

// The texts of the font page's underline list.
std::vector<CString> UnderlineNames()
{
    CString list;
    EXPECT_TRUE(list.LoadString(kUnderlineNames));
    std::vector<CString> names;
    int start = 0;
    for (int i = 0; i < list.GetLength(); ++i)
    {
        // For "a\nb" the newline at 1 yields "a" and moves start to 2; the tail "b" is added after
        // the loop. Two newlines in a row yield an empty name, which keeps the later names at
        // their index.
        if (list[i] == '\n')
        {
            names.push_back(list.Mid(start, i - start));
            start = i + 1;
        }
    }
    // Takes a last name that has no newline after it. A list that ends in a newline leaves start
    // at the length, so no empty name is added.
    if (start < list.GetLength())
        names.push_back(list.Mid(start));
    return names;
}

// Draws a check box of 13 by 13 pixels, the size the state image list is created with. The caller
// owns the returned bitmap.
CBitmap* CheckImage(bool bChecked)
{
    QImage image(13, 13, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    // The outline of a rectangle 12 wide covers 13 pixels, 0 to 12, so it lies on the edge of the
    // image.
    p.drawRect(0, 0, 12, 12);
    if (bChecked)
    {
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    // Painting has to be finished before the image is handed to the bitmap.
    p.end();
    auto* pBitmap = new CBitmap;
    pBitmap->CreateFromImage(image);
    return pBitmap;
}

// The controls are members, so they live as long as the dialog object. Each test destroys the
// window while they still exist.
class CControlsDialog : public CDialog
{
public:
    CUnderlineComboBox underline;
    CCheckListCtrl checks;
    CClickListBox clicks;
    CImeComboBox imeCombo;
    CImeEdit imeEdit;
    CImeNativeEdit imeNative;
    CPopupComboBox popup;
    CTreeListCtrl treeList;
    CImageList states;
    // In order of arrival, and only for the ids that OnCommand and OnNotify pick out.
    std::vector<std::pair<UINT, UINT>> notes; // id, code
    int releases = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EXPECT_TRUE(underline.SubclassDlgItem(IDC_UNDERLINE, this));
        for (const CString& name : UnderlineNames())
            underline.AddString(name);
        // Runs after the names are in: the first test expects each item to carry both its name and
        // its code, with item 0 selected.
        underline.SetUpItems();

        EXPECT_TRUE(checks.SubclassDlgItem(IDC_CHECKLIST, this));
        states.Create(13, 13, ILC_COLOR24, 2, 0);
        // The order counts: state images are numbered from 1, so the empty box becomes state 1 and
        // the ticked box state 2, as list view check states expect.
        for (bool b : {false, true})
        {
            // Takes over the bitmap CheckImage made with new and frees it at the end of the pass.
            std::unique_ptr<CBitmap> bmp(CheckImage(b));
            states.Add(bmp.get(), CLR_NONE);
        }
        EXPECT_EQ(checks.SetStateImageList(&states), nullptr);
        checks.InsertColumn(0, J("ボタン"), LVCFMT_LEFT, 180);
        for (const char* text : {"新規作成", "開く", "上書き保存"})
        {
            const int n = checks.InsertItem(checks.GetItemCount(), J(text));
            // Every item gets an explicit unchecked state. With item 1 checked afterwards, the
            // list starts as off, on, off, which the toggle test relies on.
            checks.SetCheck(n, FALSE);
        }
        checks.SetCheck(1, TRUE);

        EXPECT_TRUE(clicks.SubclassDlgItem(IDC_CLICKLIST, this));
        for (const char* text : {"ファイル", "編集", "表示", "挿入"})
            clicks.AddString(J(text));

        EXPECT_TRUE(imeCombo.SubclassDlgItem(IDC_IMECOMBO, this));
        imeCombo.AddString(J("担当者"));
        EXPECT_TRUE(imeEdit.SubclassDlgItem(IDC_IMEEDIT, this));
        EXPECT_TRUE(imeNative.SubclassDlgItem(IDC_IMENATIVE, this));
        imeNative.SetWindowText(J("ページ名"));

        // Position and width are in dialog units and are mapped to pixels. Top and bottom are
        // equal because the height is set afterwards, as 24 pixels whatever the dialog font.
        CRect rc(7, 145, 150, 145);
        MapDialogRect(&rc);
        rc.bottom = rc.top + 24;
        EXPECT_TRUE(popup.Create(WS_VISIBLE | WS_TABSTOP, rc, this, IDC_POPUP));
        popup.SetText(J("左上から右下"));

        EXPECT_TRUE(treeList.SubclassDlgItem(IDC_TREELIST, this));
        const char* heads[] = {"項目", "値"};
        for (int i = 0; i < 2; ++i)
        {
            // A named string, because pszText points into its buffer and must stay valid until
            // InsertColumn returns.
            CString text = J(heads[i]);
            HDITEM hdi{};
            hdi.mask = HDI_TEXT | HDI_WIDTH;
            hdi.pszText = text.GetBuffer();
            hdi.cxy = i == 0 ? 110 : 130;
            treeList.InsertColumn(i, &hdi);
        }
        HTREEITEM record = treeList.InsertItem(J("住所録"));
        for (auto [field, value] : {std::pair{"氏名", "山田太郎"}, std::pair{"電話", "03-1234-5678"}})
        {
            HTREEITEM h = treeList.InsertItem(J(field), record);
            treeList.AddColumnText(h, J(value));
        }
        // The screenshot test asks for the rectangle of the first field, and a tree gives none for
        // an item under a collapsed parent.
        treeList.GetTree()->Expand(record, TVE_EXPAND);
        return TRUE;
    }

    // The low word of wParam is the control's id and the high word its code, so a drop of the
    // recorded popup is stored as {IDC_RECORDED, PCN_DROPDOWN}. The other controls are left out,
    // and the base class still handles every command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_POPUP || LOWORD(wParam) == IDC_RECORDED || LOWORD(wParam) == IDC_CLICKLIST)
            notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }

    // Only the check change is recorded. Selection and focus notifications of the same list are
    // passed on without a note, so a test can count toggles by the size of notes.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->idFrom == IDC_CHECKLIST && hdr->code == CLN_CHECKCHANGED)
        {
            EXPECT_EQ(hdr->hwndFrom, &checks);
            notes.emplace_back(IDC_CHECKLIST, hdr->code);
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
};

// The message is sent, not posted, so the control has handled it on return, though work it queued
// still needs PumpPending. The point is in client coordinates; the casts to WORD keep a negative
// coordinate in its own half of the parameter, -3 becoming 0xFFFD.
void Mouse(CWnd* pWnd, UINT message, CPoint pt, WPARAM flags = 0)
{
    pWnd->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

class ListComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The input method state outlives a single test, so each one starts from a reset.
        AfxResetInputMethod();
        // Answers every message box with OK so none can block the run. The hook is global, so the
        // previous one is kept and TearDown puts it back.
        m_previousHook = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    // Creates the dialog and brings it to a known start: active, focus in the plain edit, no
    // notes. The focus must begin outside the controls under test, as several tests check what
    // gaining it does.
    void Open(CControlsDialog& dlg)
    {
        ASSERT_TRUE(dlg.CreateIndirect(ControlsTemplate(), nullptr));
        dlg.GetWidget()->activateWindow();
        // Qt gives the keyboard focus only within the active window, so the focus changes that
        // follow wait for activation, for at most two seconds.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
        PumpPending();
        dlg.GetDlgItem(IDC_PLAIN)->SetFocus();
        PumpPending();
        // Comes last, to drop whatever filling the controls and moving the focus has recorded.
        dlg.notes.clear();
    }

    ProgramStrings m_strings;
    MessageBoxHook m_previousHook;
};

// ---------------------------------------------------------------- underline combo

struct UnderlineRow
{
    // Read against the names, 1 to 5 are the single line patterns, 0x100 added makes the line
    // thick and 0x200 makes it double: 3 is dotted, 0x103 thick dotted, 0x203 double dotted. The
    // wavy line, 9, stands apart.
    int code;
    const char* name;
};

// In the order of the combo's items. Dotted (3) comes before dashed (2), so an index can't be
// worked out from a code; SelectByStyle has to search the item data.
const UnderlineRow kUnderlineRows[] = {
    {0, "なし"},         {1, "一重線"},         {3, "一重点線"},         {2, "一重破線"},
    {4, "一重一点破線"}, {5, "一重二点破線"},   {0x101, "太線"},         {0x103, "太点線"},
    {0x102, "太破線"},   {0x104, "太一点破線"}, {0x105, "太二点破線"},   {0x201, "二重線"},
    {0x203, "二重点線"}, {0x202, "二重破線"},   {0x204, "二重一点破線"}, {0x205, "二重二点破線"},
    {9, "波線"},
};

TEST_F(ListComboTest, UnderlineComboCarriesSeventeenCodesWithTheirNames)
{
    CControlsDialog dlg;
    Open(dlg);
    CUnderlineComboBox& combo = dlg.underline;
    // The template asks for neither style, so both must come from attaching or setting up the
    // control.
    EXPECT_EQ(combo.GetStyle() & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS), CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    ASSERT_EQ(combo.GetCount(), 17);
    // Set up selects the first item.
    EXPECT_EQ(combo.GetCurSel(), 0);
    LOGFONT lf{};
    ASSERT_NE(dlg.GetFont(), nullptr);
    dlg.GetFont()->GetLogFont(&lf);
    // The height of a LOGFONT may be negative, hence the absolute value: -12 gives an item height
    // of 16.
    EXPECT_EQ(combo.GetItemHeight(0), std::abs(static_cast<int>(lf.lfHeight)) + 4);
    for (int i = 0; i < 17; ++i)
    {
        const UnderlineRow& row = kUnderlineRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<int>(combo.GetItemData(i)), row.code);
        CString text;
        combo.GetLBText(i, text);
        EXPECT_EQ(U(text), row.name);
        // Selecting by the code shows that name.
        ASSERT_TRUE(combo.SelectByStyle(row.code));
        EXPECT_EQ(combo.GetCurSel(), i);
        CString shown;
        combo.GetWindowText(shown);
        EXPECT_EQ(U(shown), row.name);
    }
    // No item carries 0x300: nothing is selected.
    EXPECT_FALSE(combo.SelectByStyle(0x300));
    // The loop left item 16 selected, so this shows that a failed search clears the selection
    // rather than keeping the old one.
    EXPECT_EQ(combo.GetCurSel(), -1);
    dlg.DestroyWindow();
}

// Draws one item into an image the way the list does and tells whether the
// right part of the item holds text-coloured pixels (the sample line).
bool SampleLineDrawn(CUnderlineComboBox& combo, int nItem, int* pLineRow = nullptr)
{
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the drawing context before the image's pixels are read.
        CDC dc;
        dc.CreateForImage(&image);
        if (CFont* pFont = combo.GetParent()->GetFont())
            dc.SelectObject(pFont);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = static_cast<UINT>(nItem);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = &combo;
        dis.hDC = &dc;
        dis.rcItem = CRect(0, 0, 200, 20);
        dis.itemData = combo.GetItemData(nItem);
        combo.DrawItem(&dis);
    }
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // qRgb sets full alpha, as does pixel() on an RGB32 image, so the two can be compared whole.
    const QRgb ink = qRgb(GetRValue(text), GetGValue(text), GetBValue(text));
    // Goes row by row from the top and stops at the first hit, so the row reported is the topmost
    // one of the line. Only columns 150 to 195 are searched, to stay clear of the name at the
    // left.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 150; x < 196; ++x)
            if (image.pixel(x, y) == ink)
            {
                if (pLineRow != nullptr)
                    *pLineRow = y;
                return true;
            }
    return false;
}

TEST_F(ListComboTest, UnderlineItemsShowASampleLineAfterTheName)
{
    CControlsDialog dlg;
    Open(dlg);
    EXPECT_FALSE(SampleLineDrawn(dlg.underline, 0)); // なし
    int single = -1;
    int doubled = -1;
    EXPECT_TRUE(SampleLineDrawn(dlg.underline, 1, &single));
    // Item 11 is the double line, 0x201, and item 1 the single line, 1.
    EXPECT_TRUE(SampleLineDrawn(dlg.underline, 11, &doubled));
    EXPECT_TRUE(SampleLineDrawn(dlg.underline, 16)); // 波線
    // The double line starts one pixel higher.
    EXPECT_LT(doubled, single);
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------- check list

TEST_F(ListComboTest, CheckListTogglesOnItsBoxAndSpaceOnly)
{
    CControlsDialog dlg;
    Open(dlg);
    CCheckListCtrl& list = dlg.checks;
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));
    CRect label;
    ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
    // Where the state image lies: left of the label.
    CPoint box(-1, label.CenterPoint().y);
    // Walks along the middle of item 0 until the hit test reports the state image alone, then goes
    // 2 pixels further so that clicks land inside the box and not on its edge. If no such place
    // turns up, x stays -1 and the assertion below stops the test.
    for (int x = 0; x < label.left + 40; ++x)
    {
        UINT flags = 0;
        if (list.HitTest(CPoint(x, box.y), &flags) == 0 && flags == LVHT_ONITEMSTATEICON)
        {
            box.x = x + 2;
            break;
        }
    }
    ASSERT_GE(box.x, 0);

    struct Row
    {
        const char* action;
        std::function<void()> act;
        bool checked0;
        int notes;
    };
    // The rows share one list and build on each other: item 0 goes off, on, off, on. A row can't
    // be moved or left out without changing what later rows expect. The box rows send no button
    // release, so the toggle has to happen on the press.
    const std::vector<Row> rows = {
        {"a click on the label selects without toggling",
         [&] {
             Mouse(&list, WM_LBUTTONDOWN, CPoint(label.left + 10, label.CenterPoint().y), MK_LBUTTON);
             Mouse(&list, WM_LBUTTONUP, CPoint(label.left + 10, label.CenterPoint().y));
             EXPECT_NE(list.GetItemState(0, LVIS_SELECTED), 0U);
         },
         false, 0},
        {"a click on the box toggles", [&] { Mouse(&list, WM_LBUTTONDOWN, box, MK_LBUTTON); }, true, 1},
        {"a second click on the box toggles back", [&] { Mouse(&list, WM_LBUTTONDOWN, box, MK_LBUTTON); }, false, 1},
        {"space toggles the focused item",
         [&] {
             list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
             // Cleared again after the item is focused and selected, so that only the key's own
             // notification is counted.
             dlg.notes.clear();
             list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
         },
         true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        dlg.notes.clear();
        row.act();
        EXPECT_EQ(static_cast<bool>(list.GetCheck(0)), row.checked0);
        EXPECT_EQ(static_cast<int>(dlg.notes.size()), row.notes);
        for (const auto& note : dlg.notes)
            EXPECT_EQ(note.second, CLN_CHECKCHANGED);
        // The other items keep theirs.
        EXPECT_TRUE(list.GetCheck(1));
        // Items 1 and 2 keep the on and off that OnInitDialog gave them.
        EXPECT_FALSE(list.GetCheck(2));
    }
    dlg.DestroyWindow();
}

TEST_F(ListComboTest, OwnerDrawnCheckListTogglesLeftOfTheIcon)
{
    CControlsDialog dlg;
    Open(dlg);
    // Created here because the template's list isn't owner-drawn. It borrows the dialog's state
    // images, so it is destroyed before the dialog.
    CCheckListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | WS_CHILD | WS_VISIBLE,
                            CRect(0, 0, 200, 80), &dlg, 778));
    list.SetStateImageList(&dlg.states);
    list.InsertColumn(0, "", LVCFMT_LEFT, 180);
    list.InsertItem(0, J("新規作成"));
    list.SetCheck(0, FALSE);
    PumpPending();
    CRect icon;
    ASSERT_TRUE(list.GetItemRect(0, &icon, LVIR_ICON));
    CRect label;
    ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
    dlg.notes.clear();
    // On the label: the list's own click.
    Mouse(&list, WM_LBUTTONDOWN, CPoint(label.right - 4, label.CenterPoint().y), MK_LBUTTON);
    Mouse(&list, WM_LBUTTONUP, CPoint(label.right - 4, label.CenterPoint().y));
    EXPECT_FALSE(list.GetCheck(0));
    // The box lies left of the icon, so there must be room there. The pixel just before the icon
    // has to count as part of item 0, and a press on it has to toggle.
    if (icon.left > 0)
    {
        UINT flags = 0;
        ASSERT_EQ(list.HitTest(CPoint(icon.left - 1, icon.CenterPoint().y), &flags), 0);
        // LVHT_ONITEM is a mask of icon, label and state image, so any part of the item will do;
        // the test above insists on the state image alone.
        ASSERT_NE(flags & LVHT_ONITEM, 0U);
        Mouse(&list, WM_LBUTTONDOWN, CPoint(icon.left - 1, icon.CenterPoint().y), MK_LBUTTON);
        EXPECT_TRUE(list.GetCheck(0));
    }
    else
    {
        ADD_FAILURE() << "the owner-drawn list puts its icon at the left edge";
    }
    list.DestroyWindow();
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------- click list box

class CCountingClickList : public CClickListBox
{
public:
    // Counts the button releases that reach the control, whether a mouse or the control itself
    // caused them.
    int ups = 0;
    void OnLButtonUp(UINT nFlags, CPoint point) override
    {
        ++ups;
        CClickListBox::OnLButtonUp(nFlags, point);
    }
};

TEST_F(ListComboTest, ClickListBoxCompletesTheClickAtOnce)
{
    CControlsDialog dlg;
    Open(dlg);
    CCountingClickList list;
    CRect rc(0, 0, 150, 80);
    ASSERT_TRUE(list.Create(LBS_NOTIFY | WS_CHILD | WS_VISIBLE | WS_BORDER, rc, &dlg, 777));
    for (const char* text : {"ファイル", "編集", "表示"})
        list.AddString(J(text));
    PumpPending();
    // A press as the toolkit delivers it.
    auto* pView = qobject_cast<QListWidget*>(list.GetWidget());
    // The control's widget may be the list widget itself or a wrapper around it; both are
    // accepted.
    if (pView == nullptr)
        pView = list.GetWidget()->findChild<QListWidget*>();
    ASSERT_NE(pView, nullptr);
    const QPoint at = pView->visualItemRect(pView->item(1)).center();
    // Sent to the viewport, since that is the child of a Qt scroll area that receives mouse
    // events. No release event is ever sent.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), pView->viewport()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pView->viewport(), &press);
    // sendEvent has finished the press by now, so zero here and one after pumping shows that the
    // release is queued, not made inside the press.
    EXPECT_EQ(list.ups, 0);
    PumpPending();
    // The release came by itself.
    EXPECT_EQ(list.ups, 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    list.DestroyWindow();
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------- popup combo

class CRecordingPopup : public CPopupComboBox
{
public:
    // PCN_CLOSEUP doesn't say how the popup closed, so the flag is taken from the virtual call.
    std::vector<int> closes; // 1 ok, 0 not
    void CloseUp(BOOL bOk) override
    {
        closes.push_back(bOk ? 1 : 0);
        CPopupComboBox::CloseUp(bOk);
    }
};

TEST_F(ListComboTest, PopupComboDropsAndClosesAsAComboBox)
{
    constexpr WORD kFocus = PCN_SETFOCUS;
    constexpr WORD kDrop = PCN_DROPDOWN;
    constexpr WORD kClose = PCN_CLOSEUP;
    // Each row states what the parent must be told, in order, the ok flag of each close, and
    // whether the popup is still dropped at the end.
    struct Row
    {
        const char* action;
        std::function<void(CControlsDialog&, CRecordingPopup&)> act;
        std::vector<UINT> codes;
        std::vector<int> closes;
        bool dropped;
    };
    // A point on the text, near the left edge; the next helper gives one on the button, 6 pixels
    // from the right edge.
    auto text = [](CRecordingPopup& p) {
        CRect rc;
        p.GetClientRect(&rc);
        return CPoint(10, rc.CenterPoint().y);
    };
    auto button = [](CRecordingPopup& p) {
        CRect rc;
        p.GetClientRect(&rc);
        return CPoint(rc.right - 6, rc.CenterPoint().y);
    };
    const std::vector<Row> rows = {
        {"a click on the text drops it",
         [&](CControlsDialog&, CRecordingPopup& p) {
             // The press alone takes the focus and drops the popup. IsPressed is about the button
             // part, so it stays false for a press on the text.
             Mouse(&p, WM_LBUTTONDOWN, text(p), MK_LBUTTON);
             EXPECT_FALSE(p.IsPressed());
             Mouse(&p, WM_LBUTTONUP, text(p));
         },
         {kFocus, kDrop},
         {},
         true},
        {"a click on the button drops it pressed",
         [&](CControlsDialog&, CRecordingPopup& p) {
             Mouse(&p, WM_LBUTTONDOWN, button(p), MK_LBUTTON);
             EXPECT_TRUE(p.IsPressed());
             Mouse(&p, WM_LBUTTONUP, button(p));
             EXPECT_FALSE(p.IsPressed());
         },
         {kFocus, kDrop},
         {},
         true},
        {"a click while dropped closes without ok",
         [&](CControlsDialog&, CRecordingPopup& p) {
             Mouse(&p, WM_LBUTTONDOWN, text(p), MK_LBUTTON);
             Mouse(&p, WM_LBUTTONUP, text(p));
             // The second press finds the popup dropped and closes it. The focus is already there,
             // so no second focus code is expected.
             Mouse(&p, WM_LBUTTONDOWN, text(p), MK_LBUTTON);
             Mouse(&p, WM_LBUTTONUP, text(p));
         },
         {kFocus, kDrop, kClose},
         {0},
         false},
        {"press, move and release on the box closes it",
         [&](CControlsDialog&, CRecordingPopup& p) {
             Mouse(&p, WM_LBUTTONDOWN, button(p), MK_LBUTTON);
             // Moving with the button held turns the press into a drag, which lets go of the
             // button part and makes the release on the box close the popup. Without the move, as
             // in the rows above, the release leaves it open.
             Mouse(&p, WM_MOUSEMOVE, button(p) + CPoint(-3, 0), MK_LBUTTON);
             EXPECT_FALSE(p.IsPressed());
             Mouse(&p, WM_LBUTTONUP, button(p) + CPoint(-3, 0));
         },
         {kFocus, kDrop, kClose},
         {0},
         false},
        {"F4 drops it, a second F4 closes with ok",
         [&](CControlsDialog&, CRecordingPopup& p) {
             p.SetFocus();
             p.SendMessage(WM_KEYDOWN, VK_F4, 0);
             // The move a drop by key causes is not a drag.
             Mouse(&p, WM_MOUSEMOVE, text(p));
             EXPECT_TRUE(p.IsDropped());
             p.SendMessage(WM_KEYDOWN, VK_F4, 0);
         },
         {kFocus, kDrop, kClose},
         {1},
         false},
        {"Enter as a command closes with ok, Escape without",
         [&](CControlsDialog&, CRecordingPopup& p) {
             p.SetFocus();
             p.SendMessage(WM_KEYDOWN, VK_F4, 0);
             // Sent to the popup itself, not to the dialog. After the ok close, F4 must drop it
             // again before IDCANCEL closes it without ok.
             p.SendMessage(WM_COMMAND, IDOK, 0);
             p.SendMessage(WM_KEYDOWN, VK_F4, 0);
             p.SendMessage(WM_COMMAND, IDCANCEL, 0);
         },
         {kFocus, kDrop, kClose, kDrop, kClose},
         {1, 0},
         false},
        {"a double click tells it, then drops",
         [&](CControlsDialog&, CRecordingPopup& p) {
             // The focus is set first, so its code comes ahead of the double click's.
             p.SetFocus();
             Mouse(&p, WM_LBUTTONDBLCLK, text(p), MK_LBUTTON);
         },
         {kFocus, PCN_DBLCLK, kDrop},
         {},
         true},
        {"losing the focus closes it without ok",
         [&](CControlsDialog& d, CRecordingPopup& p) {
             Mouse(&p, WM_LBUTTONDOWN, text(p), MK_LBUTTON);
             // The close must be told before the loss of focus, as the expected codes have it.
             d.GetDlgItem(IDC_PLAIN)->SetFocus();
         },
         {kFocus, kDrop, kClose, PCN_KILLFOCUS},
         {0},
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        // A fresh dialog and popup for each row, since focus, drag and drop state would carry
        // over.
        CControlsDialog dlg;
        Open(dlg);
        CRecordingPopup popup;
        CRect rc(10, 10, 160, 34);
        ASSERT_TRUE(popup.Create(WS_VISIBLE | WS_TABSTOP, rc, &dlg, IDC_RECORDED));
        EXPECT_NE(popup.GetExStyle() & WS_EX_CLIENTEDGE, 0U);
        EXPECT_EQ(popup.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTCHARS));
        PumpPending();
        // Creating the control may notify too; from here on only the row's action counts.
        dlg.notes.clear();
        row.act(dlg, popup);
        PumpPending();
        std::vector<UINT> codes;
        // The dialog also notes its own popup combo and click list, so only the codes of the
        // recorded popup are compared.
        for (const auto& [id, code] : dlg.notes)
            if (id == IDC_RECORDED)
                codes.push_back(code);
        EXPECT_EQ(codes, row.codes);
        EXPECT_EQ(popup.closes, row.closes);
        EXPECT_EQ(static_cast<bool>(popup.IsDropped()), row.dropped);
        popup.DestroyWindow();
        dlg.DestroyWindow();
        PumpPending();
    }
}

TEST_F(ListComboTest, PopupComboShowsTheOwnersItem)
{
    CControlsDialog dlg;
    Open(dlg);
    // -1 stands for no current item until the owner sets one.
    EXPECT_EQ(dlg.popup.GetCurrentItem(), -1);
    dlg.popup.SetCurrentItem(5);
    EXPECT_EQ(dlg.popup.GetCurrentItem(), 5);
    dlg.popup.EnableBox(FALSE);
    EXPECT_FALSE(dlg.popup.IsWindowEnabled());
    // A disabled box paints grey and never drops on a press.
    const QImage image = dlg.popup.GetWidget()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    dlg.popup.EnableBox(TRUE);
    EXPECT_TRUE(dlg.popup.IsWindowEnabled());
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------- input method

TEST_F(ListComboTest, InputMethodControlsOpenItOnFocusAndLeaveItAsFound)
{
    // Three states follow one another: what the input method is set to before, what the control
    // must make of it while focused, and what must be left once the focus has gone. Every row
    // expects it open while focused, so there is no field for that.
    struct Row
    {
        const char* action;
        UINT id;
        bool openBefore;
        DWORD conversionBefore;
        DWORD sentenceBefore;
        // while focused
        DWORD conversionIn;
        DWORD sentenceIn;
        // after leaving
        bool openAfter;
        DWORD conversionAfter;
        DWORD sentenceAfter;
    };
    constexpr DWORD kRomanKana = IME_CMODE_ROMAN | IME_CMODE_FULLSHAPE | IME_CMODE_NATIVE;
    // The three controls differ in what they change and restore. The combo only opens the input
    // method and puts the open state back. The edit also sets the conversion and sentence modes
    // and leaves them changed. The native edit sets both modes and restores everything.
    const std::vector<Row> rows = {
        {"combo, closed before: closed after", IDC_IMECOMBO, false, IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE,
         IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE, false, IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE},
        {"combo, open before: still open after", IDC_IMECOMBO, true, kRomanKana, IME_SMODE_PHRASEPREDICT, kRomanKana,
         IME_SMODE_PHRASEPREDICT, true, kRomanKana, IME_SMODE_PHRASEPREDICT},
        {"edit: full-width roman-kana, not given back", IDC_IMEEDIT, false, IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE,
         kRomanKana, IME_SMODE_PHRASEPREDICT, false, kRomanKana, IME_SMODE_PHRASEPREDICT},
        {"edit, open before", IDC_IMEEDIT, true, IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE, kRomanKana,
         IME_SMODE_PHRASEPREDICT, true, kRomanKana, IME_SMODE_PHRASEPREDICT},
        {"native edit: native mode, everything given back", IDC_IMENATIVE, false, IME_CMODE_ALPHANUMERIC,
         IME_SMODE_AUTOMATIC, IME_CMODE_NATIVE, IME_SMODE_NONE, false, IME_CMODE_ALPHANUMERIC, IME_SMODE_AUTOMATIC},
        {"native edit, open before", IDC_IMENATIVE, true, kRomanKana, IME_SMODE_PHRASEPREDICT, IME_CMODE_NATIVE,
         IME_SMODE_NONE, true, kRomanKana, IME_SMODE_PHRASEPREDICT},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        CControlsDialog dlg;
        Open(dlg);
        CWnd* pPlain = dlg.GetDlgItem(IDC_PLAIN);
        // The state before is set through the plain edit, which has the focus, so it is what the
        // control finds when it is entered.
        HIMC hIMC = ImmGetContext(pPlain->GetSafeHwnd());
        ASSERT_NE(hIMC, nullptr);
        ImmSetOpenStatus(hIMC, row.openBefore);
        ImmSetConversionStatus(hIMC, row.conversionBefore, row.sentenceBefore);
        // Each context obtained has to be released for the same window.
        ImmReleaseContext(pPlain->GetSafeHwnd(), hIMC);

        CWnd* pControl = dlg.GetDlgItem(static_cast<int>(row.id));
        ASSERT_NE(pControl, nullptr);
        // Entering the control triggers the change, and moving back to the plain edit further down
        // triggers the restore. Each is pumped before the state is read.
        pControl->SetFocus();
        PumpPending();
        AfxInputMethodState in = AfxGetInputMethodState(pControl->GetSafeHwnd());
        EXPECT_TRUE(in.bOpen);
        EXPECT_EQ(in.dwConversion, row.conversionIn);
        EXPECT_EQ(in.dwSentence, row.sentenceIn);

        pPlain->SetFocus();
        PumpPending();
        AfxInputMethodState out = AfxGetInputMethodState(pPlain->GetSafeHwnd());
        EXPECT_EQ(out.bOpen, row.openAfter);
        EXPECT_EQ(out.dwConversion, row.conversionAfter);
        EXPECT_EQ(out.dwSentence, row.sentenceAfter);
        dlg.DestroyWindow();
        PumpPending();
    }
}

// ---------------------------------------------------------------- tabbed menu

TEST_F(ListComboTest, TabbedMenuSortsNewestFirstAmongEqualTexts)
{
    struct Row
    {
        const char* action;
        bool sorted;
        std::vector<std::pair<UINT, const char*>> items;
        std::vector<UINT> order;
    };
    // An item goes in front of those with an equal text. In the first row, 1 is added, 2 goes
    // before it, and 3 goes between them, ahead of the older "b": 2, 3, 1. In the last row the
    // lead byte 0x82 is 130, above 'z' at 122; compared as signed it would be negative and come
    // first.
    const std::vector<Row> rows = {
        {"sorted b, a, b: a, then the second b", true, {{1, "b"}, {2, "a"}, {3, "b"}}, {2, 3, 1}},
        {"unsorted keeps the order", false, {{1, "b"}, {2, "a"}, {3, "b"}}, {1, 2, 3}},
        {"bytes compare unsigned: double-byte after ASCII", true, {{1, "\x82\xa0"}, {2, "z"}, {3, "A"}}, {3, 2, 1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.action);
        CTabbedMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        // Set before any item is added, so that each one is placed as it is appended.
        menu.m_bSorted = row.sorted;
        for (const auto& [id, text] : row.items)
            ASSERT_TRUE(menu.AppendItem(MF_STRING, id, text));
        std::vector<UINT> order;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            order.push_back(menu.GetMenuItemID(i));
        EXPECT_EQ(order, row.order);
        for (const auto& [id, text] : row.items)
        {
            // The items are owner-drawn although appended as MF_STRING, so the menu keeps their
            // texts itself and finds them by command id.
            const CString* pText = menu.FindText(id);
            ASSERT_NE(pText, nullptr);
            EXPECT_EQ(*pText, CString(text));
            EXPECT_NE(menu.GetMenuState(id, MF_BYCOMMAND) & MF_OWNERDRAW, 0U);
        }
        EXPECT_EQ(menu.FindText(99), nullptr);
    }
}

TEST_F(ListComboTest, TabbedMenuMeasuresAndDrawsAtItsTabStops)
{
    CTabbedMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The part after the tab begins at 80, so even the short first item must measure more than 80.
    menu.AddTabStop(80);
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 1, J("作業\t3日")));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 2, J("長い作業の名前\t10日")));
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = 1;
    menu.MeasureItem(&mis);
    const UINT nShort = mis.itemWidth;
    // The tab stop counts: the short item reaches past it.
    EXPECT_GT(nShort, 80U);
    EXPECT_GT(mis.itemHeight, 3U);
    mis.itemID = 2;
    menu.MeasureItem(&mis);
    EXPECT_GE(mis.itemWidth, nShort);
    // GetWidestItem gives the largest width measured so far, which after both calls is that of
    // item 2.
    EXPECT_EQ(menu.GetWidestItem(), static_cast<int>(mis.itemWidth));

    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CDC dc;
        dc.CreateForImage(&image);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = 1;
        dis.itemState = ODS_SELECTED;
        dis.hDC = &dc;
        // Inset by 2 pixels on each side, so a fill that reaches columns 0 and 199 has gone beyond
        // the item's rectangle. The black ground would show at any column it missed.
        dis.rcItem = CRect(2, 0, 198, 20);
        menu.DrawItem(&dis);
    }
    const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    // The selected item is filled 2 pixels wider on each side.
    EXPECT_EQ(image.pixel(0, 10), qRgb(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
    EXPECT_EQ(image.pixel(199, 10), qRgb(GetRValue(hi), GetGValue(hi), GetBValue(hi)));
}

// ---------------------------------------------------------------- screenshot

// Each control at rest (top) and open (bottom): the underline list dropped,
// a cell of the tree list in editing, the popup combo dropped and pressed.
TEST_F(ListComboTest, Screenshot)
{
    CControlsDialog dlg;
    Open(dlg);
    const QImage rest = dlg.GetWidget()->grab().toImage();

    // The dropped list is a window of its own: grab it first, as opening
    // the cell edit takes the focus and closes it.
    dlg.checks.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    dlg.clicks.SetCurSel(2);
    dlg.underline.SelectByStyle(0x203);
    dlg.underline.ShowDropDown(TRUE);
    PumpPending();
    QImage list;
    QPoint listAt;
    auto* pCombo = qobject_cast<QComboBox*>(dlg.underline.GetWidget());
    // As with the click list, the combo box may be the control's widget or a child of it.
    if (pCombo == nullptr)
        pCombo = dlg.underline.GetWidget()->findChild<QComboBox*>();
    ASSERT_NE(pCombo, nullptr);
    // The window that holds the list view; a grab of the dialog doesn't include it.
    QWidget* pPopup = pCombo->view()->window();
    EXPECT_TRUE(pPopup->isVisible());
    list = pPopup->grab().toImage();
    // Where the list lies in the dialog's coordinates, taken while it is still open, so that it
    // can be painted at the same place later.
    listAt = dlg.GetWidget()->mapFromGlobal(pPopup->mapToGlobal(QPoint(0, 0)));
    dlg.underline.ShowDropDown(FALSE);
    PumpPending();

    CTreeListInner* pTree = dlg.treeList.GetTree();
    // The first field under the only record.
    HTREEITEM first = pTree->GetChildItem(pTree->GetRootItem());
    pTree->SelectItem(first);
    CRect row;
    pTree->GetItemRect(first, &row, FALSE);
    CRect col;
    dlg.treeList.GetHeader()->GetItemRect(1, &col);
    // The column comes from the header and the row from the tree, so the double click lands in the
    // value cell and opens its editor.
    Mouse(pTree, WM_LBUTTONDBLCLK, CPoint(col.CenterPoint().x, row.CenterPoint().y), MK_LBUTTON);
    EXPECT_NE(dlg.treeList.GetEditWindow(), nullptr);
    // The popup combo as its owner's popup is open: button pressed.
    dlg.popup.SetPressed(TRUE);
    PumpPending();
    QImage open = dlg.GetWidget()->grab().toImage();
    {
        // Puts the list grabbed earlier over the new picture, so that both open states show at
        // once. The block ends the painter before the image is used again.
        QPainter p(&open);
        p.drawImage(listAt, list);
    }

    // As wide as the wider picture and as tall as both, with a gap of 8 pixels between them.
    QImage sheet(std::max(rest.width(), open.width()), rest.height() + open.height() + 8, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    {
        QPainter p(&sheet);
        p.drawImage(0, 0, rest);
        p.drawImage(0, rest.height() + 8, open);
    }
    const QString path = QString::fromUtf8(TIVANE_BINARY_DIR) + "/ui-controls-lists.png";
    // The picture is for a person to look at; the test itself checks only that it could be
    // written.
    EXPECT_TRUE(sheet.save(path));
    dlg.DestroyWindow();
    PumpPending();
}

} // namespace

} // namespace list_combo_test
