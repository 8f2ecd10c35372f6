/*
 * Builds the templates of the note dialogs and of two pages and files them under their ids in the
 * caller's table. Most are written out as one list of controls, while the two with many like rows
 * start from a template and append the rows in a loop, computing the position from the row number.
 * List order matters, since it decides the tab order, the groups and which edit a spin button
 * attaches to. Control ids are unique within one template only: 1335 is a label in one and an edit
 * box in another.
 */
#include "resources/Program/NoteDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/SpinButton.h"
#include "framework/win/TreeCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>
#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// UDS_AUTOBUDDY ties the spin button to the control created just before it, so its edit has to
// stand right in front of it in the item list. UDS_SETBUDDYINT then writes the position into that
// edit, and UDS_NOTHOUSANDS keeps separators out of the number.
constexpr DWORD kNoteSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// Shared by the defaults page and the information page, so the two match in size.
constexpr int kNotePageWidth = 262;
constexpr int kNotePageHeight = 178;

CDialogItemTemplate NoteItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The rows are 18 apart, labels at 9 and 27, edits at 7 and 25. Moving one row alone changes the
// spacing that the dialog measures.
CDialogTemplate DataInfoTemplate()
{
    // Two rows the dialog measures and clones into eight.
    return ProgramDialogTemplate(
        "注記", kDialogStyle, 274, 60,
        {
            NoteItem("Static", IDC_DATA_INFO_LABEL1, "", kLabel, 7, 9, 56, 8),
            NoteItem("Edit", IDC_DATA_INFO_EDIT1, "", kEdit, 66, 7, 136, 12),
            NoteItem("Static", IDC_DATA_INFO_LABEL2, "", kLabel, 7, 27, 56, 8),
            NoteItem("Edit", IDC_DATA_INFO_EDIT2, "", kEdit, 66, 25, 136, 12),
            NoteItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 210, 7, 57, 14),
            NoteItem("Button", IDCANCEL, "キャンセル", kButton, 210, 24, 57, 14),
            NoteItem("Button", IDC_DATA_INFO_BUTTON, "項目設定(&C)...", kButton, 210, 41, 57, 14),
        });
}

CDialogTemplate DataInfoCustomizeTemplate()
{
    static const char* const kLabels[] = {"項目１(&1):", "項目２(&2):", "項目３(&3):", "項目４(&4):",
                                          "項目５(&5):", "項目６(&6):", "項目７(&7):", "項目８(&8):"};
    static const char* const kShown[] = {"表示(&A)", "表示(&B)", "表示(&C)", "表示(&D)",
                                         "表示(&E)", "表示(&F)", "表示(&G)", "表示(&H)"};
    static const char* const kLines[] = {"入力行数(&I):", "入力行数(&J):", "入力行数(&K):", "入力行数(&L):",
                                         "入力行数(&M):", "入力行数(&N):", "入力行数(&O):", "入力行数(&P):"};
    CDialogTemplate t = ProgramDialogTemplate("注記のカスタマイズ", kDialogStyle, 342, 154, {});
    for (UINT i = 0; i < 8; ++i)
    {
        // The first row is at 7 and the eighth at 7 + 18 * 7 = 133; its boxes end at 145 in a
        // dialog 154 high.
        const int y = 7 + 18 * static_cast<int>(i);
        t.items.push_back(NoteItem("Static", kStatic, kLabels[i], kLabel, 7, y + 2, 40, 8));
        // Name and check box ids alternate, hence the step of 2: row 0 has 1335 and 1336, row 7
        // has 1349 and 1350. Line counts and spin buttons have runs of their own, 2092 to 2099 and
        // 2100 to 2107, so a ninth row would give its line count the first spin button's id.
        t.items.push_back(NoteItem("Edit", IDC_DATA_INFO_NAME1 + 2 * i, "", kEdit | WS_GROUP, 48, y, 90, 12));
        t.items.push_back(NoteItem("Button", IDC_DATA_INFO_SHOWN1 + 2 * i, kShown[i], kCheck, 144, y + 1, 40, 10));
        t.items.push_back(NoteItem("Static", kStatic, kLines[i], kLabel, 186, y + 2, 54, 8));
        t.items.push_back(NoteItem("Edit", IDC_DATA_INFO_LINES1 + i, "", kEdit | ES_NUMBER, 241, y, 26, 12));
        t.items.push_back(NoteItem("msctls_updown32", IDC_DATA_INFO_SPIN1 + i, "", kNoteSpin, 267, y, 10, 12));
    }
    t.items.push_back(NoteItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 284, 7, 52, 14));
    t.items.push_back(NoteItem("Button", IDCANCEL, "キャンセル", kButton, 284, 24, 52, 14));
    t.items.push_back(NoteItem("Button", IDC_DATA_INFO_BUTTON, "標準に設定(&S)", kButton, 284, 41, 52, 14));
    return t;
}

// The five buttons beside the list start disabled and stay so until the page's code enables them.
CDialogTemplate DataInfoDefaultTemplate()
{
    return ProgramDialogTemplate(
        "注記", kPageStyle, kNotePageWidth, kNotePageHeight,
        {
            NoteItem("Static", kStatic, "注記作成時の初期状態(&I):", kLabel, 7, 7, 180, 8),
            NoteItem("SysListView32", IDC_DATA_INFO_LIST, "",
                     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_GROUP, 7, 18, 190,
                     108),
            NoteItem("Button", IDC_DATA_INFO_ADD, "追加(&A)...", kButton | WS_DISABLED, 202, 18, 53, 14),
            NoteItem("Button", IDC_DATA_INFO_MODIFY, "修正(&E)...", kButton | WS_DISABLED, 202, 35, 53, 14),
            NoteItem("Button", IDC_DATA_INFO_DELETE, "削除(&R)", kButton | WS_DISABLED, 202, 52, 53, 14),
            NoteItem("Button", IDC_DATA_INFO_UP, "上へ移動(&U)", kButton | WS_DISABLED, 202, 76, 53, 14),
            NoteItem("Button", IDC_DATA_INFO_DOWN, "下へ移動(&D)", kButton | WS_DISABLED, 202, 93, 53, 14),
            NoteItem("Static", kStatic, "場所(&P):", kLabel, 7, 136, 48, 8),
            NoteItem("Edit", IDC_DATA_INFO_PLACE, "", kEdit | WS_GROUP, 58, 134, 139, 12),
            NoteItem("Static", kStatic, "作成者(&T):", kLabel, 7, 154, 48, 8),
            NoteItem("Edit", IDC_DATA_INFO_AUTHOR, "", kEdit | WS_GROUP, 58, 152, 139, 12),
        });
}

// The line-count edit must stay directly before the spin button, which attaches itself to it.
CDialogTemplate DataInfoItemTemplate()
{
    return ProgramDialogTemplate(
        "項目設定", kDialogStyle, 236, 66,
        {
            NoteItem("Static", kStatic, "項目名(&I):", kLabel, 7, 9, 50, 8),
            NoteItem("Edit", IDC_DATA_ITEM_NAME, "", kEdit | WS_GROUP, 60, 7, 110, 12),
            NoteItem("Static", kStatic, "初期設定(&D):", kLabel, 7, 27, 50, 8),
            NoteItem("ComboBox", IDC_DATA_ITEM_KIND, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 60, 25,
                     110, 90),
            NoteItem("Static", kStatic, "入力行数(&L):", kLabel, 7, 45, 50, 8),
            NoteItem("Edit", IDC_DATA_ITEM_LINES, "", kEdit | ES_NUMBER | WS_GROUP, 60, 43, 30, 12),
            NoteItem("msctls_updown32", IDC_DATA_ITEM_SPIN, "", kNoteSpin, 90, 43, 10, 12),
            NoteItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 179, 7, 50, 14),
            NoteItem("Button", IDCANCEL, "キャンセル", kButton, 179, 24, 50, 14),
        });
}

CDialogTemplate ObjectInformationTemplate()
{
    // One row of the relatives block: the caption on the left, the static for the value and the
    // button laid over it. The tip becomes the button's window text; as the button is owner-drawn,
    // that text is painted only if the owner does so.
    struct Relative
    {
        const char* caption;
        UINT label;
        UINT button;
        const char* tip;
    };
    static const Relative kRelatives[] = {
        {"所有者：", IDC_INFO_OWNER, IDC_INFO_CALL_OWNER, "所有者を呼び出す"},
        {"親：", IDC_INFO_PARENT, IDC_INFO_CALL_PARENT, "親を呼び出す"},
        {"子供：", IDC_INFO_CHILD, IDC_INFO_CALL_CHILD, "子供を呼び出す"},
        {"兄：", IDC_INFO_ELDER, IDC_INFO_CALL_ELDER, "兄を呼び出す"},
        {"弟：", IDC_INFO_YOUNGER, IDC_INFO_CALL_YOUNGER, "弟を呼び出す"},
    };
    CDialogTemplate t =
        ProgramDialogTemplate("情報", kPageStyle, kNotePageWidth, kNotePageHeight,
                              {
                                  NoteItem("Static", kStatic, "名称：", kLabel, 7, 8, 36, 8),
                                  NoteItem("ComboBoxEx32", IDC_INFO_ELEMENTS, "",
                                           CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 46, 6, 209, 120),
                                  NoteItem("Static", kStatic, "アドレス：", kLabel, 7, 24, 36, 8),
                                  NoteItem("Edit", IDC_INFO_ADDRESS, "", kEdit | ES_READONLY, 46, 22, 80, 12),
                              });
    for (int i = 0; i < 5; ++i)
    {
        // The fifth row begins at 82 and its label ends at 92, just above the tree at 95. The 5 of
        // the loop is the length of the table and has to change with it.
        const int y = 38 + 11 * i;
        t.items.push_back(NoteItem("Static", kStatic, kRelatives[i].caption, kLabel, 7, y + 1, 36, 8));
        t.items.push_back(NoteItem("Static", kRelatives[i].label, "", kLabel, 46, y, 209, 10));
        // Over the label, which shows through.
        CDialogItemTemplate button =
            NoteItem("Button", kRelatives[i].button, kRelatives[i].tip, BS_OWNERDRAW | WS_TABSTOP, 46, y, 209, 10);
        // With this style the button is painted after the siblings beneath it, so the label's text
        // is there first.
        button.dwExStyle = WS_EX_TRANSPARENT;
        t.items.push_back(button);
    }
    t.items.push_back(NoteItem(
        "SysTreeView32", IDC_INFO_TREE, "",
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | WS_BORDER | WS_TABSTOP, 7, 95, 248, 77));
    // The list and the tree share the corner at 7, 95, so the list is created hidden and covers
    // nothing until the page's code shows it.
    CDialogItemTemplate list =
        NoteItem("ListBox", IDC_INFO_BOOL_LIST, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 95, 60, 24);
    list.dwStyle &= ~WS_VISIBLE;
    t.items.push_back(list);
    return t;
}

} // namespace

void AddNoteDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_OBJECT_INFORMATION, ObjectInformationTemplate());
    table.Add(IDD_DATA_INFO, DataInfoTemplate());
    table.Add(IDD_DATA_INFO_CUSTOMIZE, DataInfoCustomizeTemplate());
    table.Add(IDD_DATA_INFO_DEFAULT, DataInfoDefaultTemplate());
    table.Add(IDD_DATA_INFO_ITEM, DataInfoItemTemplate());
}
