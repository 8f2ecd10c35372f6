/*
 * Builds three templates as plain values: a page that describes both ends of a link, a list to
 * choose an element from, and a small pop-up of position buttons. The builders reach the shared
 * program helpers through two thin wrappers, and the public add function files each result under
 * its id. The names of the link methods are handed out separately, already in code page 932.
 */
#include "resources/Program/LinkDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// Nothing can be typed into these boxes, so the selection is one of the items or none. The height
// given with this style includes the dropped list.
constexpr DWORD kListCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The pushed-in look shows the attachment position in force; the picker
// sets it itself.
constexpr DWORD kPositionButton = BS_CHECKBOX | BS_PUSHLIKE;

CDialogItemTemplate LinkItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

CDialogTemplate Template(const char* caption, DWORD style, int cx, int cy,
                         std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, style, cx, cy, items);
}

// The two group boxes hold the same rows, the second 66 units below the first: object box at 16
// and 82, position box at 33 and 99, check box at 50 and 116. Each label stands right before its
// box because a static's access key passes the focus to the next control that can take it. The
// method box is owner-drawn, yet CBS_HASSTRINGS makes it keep the item texts.
CDialogTemplate LinkObjectTemplate()
{
    // The four element and position combos are placeholders the page
    // replaces with its own boxes.
    return Template(
        "　関係付け　", kPageStyle, 262, 178,
        {
            LinkItem("Button", kStatic, "関係元", kGroup, 7, 4, 248, 62),
            LinkItem("Static", IDC_LINK_FROM_LABEL, "オブジェクト(&M):", kLabel, 14, 18, 56, 9),
            LinkItem("ComboBox", IDC_LINK_FROM_OBJECT, "", kListCombo | WS_GROUP, 72, 16, 176, 100),
            LinkItem("Static", IDC_LINK_FROM_POS_LABEL, "接続位置(&P)：", kLabel, 14, 35, 56, 9),
            LinkItem("ComboBox", IDC_LINK_FROM_POS, "", kListCombo | WS_GROUP, 72, 33, 120, 100),
            LinkItem("Button", IDC_LINK_FROM_AUTO, "変形時に関係付けオブジェクトを検索する", kCheck | WS_GROUP, 14, 50,
                     200, 10),
            LinkItem("Button", kStatic, "関係先", kGroup, 7, 70, 248, 62),
            LinkItem("Static", IDC_LINK_TO_LABEL, "オブジェクト(&O)：", kLabel, 14, 84, 56, 9),
            LinkItem("ComboBox", IDC_LINK_TO_OBJECT, "", kListCombo | WS_GROUP, 72, 82, 176, 100),
            LinkItem("Static", IDC_LINK_TO_POS_LABEL, "接続位置(&S)：", kLabel, 14, 101, 56, 9),
            LinkItem("ComboBox", IDC_LINK_TO_POS, "", kListCombo | WS_GROUP, 72, 99, 120, 100),
            LinkItem("Button", IDC_LINK_TO_AUTO, "変形時に関係付けオブジェクトを検索する", kCheck | WS_GROUP, 14, 116,
                     200, 10),
            LinkItem("Static", IDC_LINK_METHOD_LABEL, "接続方法(&L):", kLabel, 7, 142, 50, 9),
            LinkItem("ComboBox", IDC_LINK_METHOD, "", kListCombo | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_GROUP, 60,
                     140, 100, 80),
            LinkItem("Button", IDC_LINK_KEEP_POINTS, "中間点は自動配置しない(&X)", kCheck | WS_GROUP, 7, 160, 150, 10),
        });
}

// LVS_SHOWSELALWAYS keeps the chosen row marked while the focus is on the controls below. The
// combo starts at 180 in a dialog 196 high; most of its 80 units are the drop-down list, a window
// of its own that may hang past the edge.
CDialogTemplate LinkTargetTemplate()
{
    // The caption is the end's, set when the dialog opens.
    return Template(
        "", kDialogStyle, 252, 196,
        {
            LinkItem("Static", kStatic, "対象オブジェクト(&T)：", kLabel, 7, 7, 100, 9),
            LinkItem("SysListView32", IDC_LINK_TARGET_LIST, "",
                     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 18, 180, 130),
            LinkItem("Button", IDC_LINK_TARGET_CARDS, "カードと島(&C)", kCheck, 7, 154, 80, 10),
            LinkItem("Button", IDC_LINK_TARGET_JUNCTIONS, "結合点(&T)", kCheck, 90, 154, 60, 10),
            LinkItem("Button", IDC_LINK_TARGET_OTHERS, "その他のオブジェクト(&O)", kCheck, 7, 167, 110, 10),
            LinkItem("ComboBox", IDC_LINK_TARGET_PARENT, "", kListCombo, 7, 180, 180, 80),
            LinkItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 195, 18, 50, 14),
            LinkItem("Button", IDCANCEL, "キャンセル", kButton, 195, 36, 50, 14),
        });
}

CDialogTemplate LinkPositionTemplate()
{
    // The fixed sides and corners as they lie round the element, the
    // centre in the middle, the automatic choices under them.
    constexpr int cx = 48, cy = 14, gap = 2, x0 = 3, y0 = 3;
    // Column and row count from 0, and a step is a button plus its gap: the bottom button, column
    // 1 and row 2, lands at x 3 + 50 = 53 and y 3 + 2 * 16 = 35.
    auto cell = [&](UINT id, const char* text, int col, int row) {
        return LinkItem("Button", id, text, kPositionButton, x0 + col * (cx + gap), y0 + row * (cy + gap), cx, cy);
    };
    // Three columns and the two gaps between them, 148, so a wide button ends at 151 just as the
    // third column does.
    constexpr int cxWide = 3 * cx + 2 * gap;
    auto wide = [&](UINT id, const char* text, int row) {
        return LinkItem("Button", id, text, kPositionButton, x0, y0 + row * (cy + gap), cxWide, cy);
    };
    // The size comes to 154 by 100: six rows of 14, five gaps of 2 and a margin of 3 on both
    // sides. A seventh row needs the 6 and the 5 raised too, or it falls outside.
    return Template("", WS_POPUP | WS_BORDER | DS_SETFONT, x0 * 2 + cxWide, y0 * 2 + 6 * cy + 5 * gap,
                    {
                        cell(IDC_LINK_POS_TOP_LEFT, "左上(&E)", 0, 0),
                        cell(IDC_LINK_POS_TOP, "上(&T)", 1, 0),
                        cell(IDC_LINK_POS_TOP_RIGHT, "右上(&I)", 2, 0),
                        cell(IDC_LINK_POS_LEFT, "左(&L)", 0, 1),
                        cell(IDC_LINK_POS_CENTRE, "常に中心(&C)", 1, 1),
                        cell(IDC_LINK_POS_RIGHT, "右(&R)", 2, 1),
                        cell(IDC_LINK_POS_BOTTOM_LEFT, "左下(&F)", 0, 2),
                        cell(IDC_LINK_POS_BOTTOM, "下(&B)", 1, 2),
                        cell(IDC_LINK_POS_BOTTOM_RIGHT, "右下(&G)", 2, 2),
                        wide(IDC_LINK_POS_AUTO, "上下または左右を自動選択(&U)", 3),
                        wide(IDC_LINK_POS_AUTO_VERT, "上または下を自動選択(&V)", 4),
                        wide(IDC_LINK_POS_AUTO_HORZ, "左または右を自動選択(&H)", 5),
                    });
}

} // namespace

// The place in the list stands for the method, so the items must not be sorted, and a new one in
// the middle would shift those after it.
std::vector<CString> LinkMethodItems()
{
    std::vector<CString> items;
    for (const char* utf8 : {"直線", "方形線", "角丸線", "ベジェ曲線"})
        items.push_back(Utf8ToCp932(utf8));
    return items;
}

void AddLinkDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_LINK_OBJECT, LinkObjectTemplate());
    table.Add(IDD_LINK_TARGET, LinkTargetTemplate());
    table.Add(IDD_LINK_POSITION, LinkPositionTemplate());
}
