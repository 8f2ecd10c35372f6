/*
 * Builds five dialog templates in memory, from item lists written in place, and hands them to the
 * program's template table under their ids. Four are pages of one fixed size; the transparency
 * dialog sets its own size and has OK and Cancel buttons. Rows that two pages share come from
 * ScaleAndTrim and LineRows and are appended after the page's own first items. Positions are
 * absolute, so a page has to leave room for the shared rows, and item order matters too, since it
 * sets the tab order and which control a label's mnemonic reaches.
 */
#include "resources/Program/PictureDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>
#include <vector>

namespace
{

using namespace ProgramDialogStyles;

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kTrack = TBS_AUTOTICKS | WS_TABSTOP;
// In dialog units, which scale with the dialog font. The widest groups end at x = 255 (7 + 248, or
// 134 + 121), which keeps a margin of 7 on the right.
constexpr int kPageWidth = 262;
constexpr int kPageHeight = 178;

CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

CDialogTemplate Page(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, kPageWidth, kPageHeight, items);
}

// Copies the items to the end in their given order, so they follow the page's own items in the tab
// order too.
void Append(CDialogTemplate& t, const std::vector<CDialogItemTemplate>& items)
{
    t.items.insert(t.items.end(), items.begin(), items.end());
}

// The scale group, the trimming group and the size and type texts both
// picture pages share.
std::vector<CDialogItemTemplate> ScaleAndTrim()
{
    // Takes y = 22 to 156, but leaves the space right of x = 127 free down to y = 78, where the
    // trimming group starts; both pages put their group of special settings there (x = 134 to 255,
    // y = 4 to 72). The mnemonics W, H, T, L, R and B are used up here, so a page that appends
    // these rows needs other letters. WS_GROUP on the width edit ends a radio group that comes
    // before it.
    return {
        Item("Button", kStatic, "倍率(単位:％）", kGroup, 7, 22, 120, 50),
        Item("Static", kStatic, "幅(&W):", kLabel, 14, 37, 36, 8),
        Item("Edit", IDC_PIC_SCALE_WIDTH, "", kEdit | WS_GROUP, 52, 35, 44, 12),
        Item("Static", kStatic, "高さ(&H):", kLabel, 14, 54, 36, 8),
        Item("Edit", IDC_PIC_SCALE_HEIGHT, "", kEdit, 52, 52, 44, 12),
        Item("Button", kStatic, "トリミング(単位:ピクセル)", kGroup, 7, 78, 248, 48),
        Item("Static", kStatic, "上から(&T):", kLabel, 14, 93, 44, 8),
        Item("Edit", IDC_PIC_TRIM_TOP, "", kEdit | WS_GROUP, 60, 91, 48, 12),
        Item("Static", kStatic, "左から(&L):", kLabel, 134, 93, 44, 8),
        Item("Edit", IDC_PIC_TRIM_LEFT, "", kEdit, 180, 91, 48, 12),
        Item("Static", kStatic, "右から(&R):", kLabel, 14, 109, 44, 8),
        Item("Edit", IDC_PIC_TRIM_RIGHT, "", kEdit, 60, 107, 48, 12),
        Item("Static", kStatic, "下から(&B):", kLabel, 134, 109, 44, 8),
        Item("Edit", IDC_PIC_TRIM_BOTTOM, "", kEdit, 180, 107, 48, 12),
        Item("Static", IDC_PIC_SIZE_TEXT, "", kLabel, 7, 134, 248, 8),
        Item("Static", kStatic, "画像タイプ:", kLabel, 7, 148, 44, 8),
        Item("Static", IDC_PIC_TYPE_TEXT, "", kLabel, 52, 148, 120, 8),
    };
}

CDialogTemplate MetafileConfigTemplate()
{
    // The four rotations are radio buttons, so they exclude one another, and their ids 2088 to
    // 2091 run without a gap in the same order. ScaleAndTrim has to follow them, as its first edit
    // closes their group.
    CDialogTemplate t =
        Page("　図版　", {
                             Item("Button", IDC_PIC_TILE, "タイル表示(&D)", kCheck, 7, 7, 80, 10),
                             Item("Button", kStatic, "特殊表示", kGroup, 134, 4, 121, 68),
                             Item("Button", IDC_PIC_ROTATE_0, "回転しない(&0)", kFirstRadio, 141, 16, 100, 10),
                             Item("Button", IDC_PIC_ROTATE_90, "90度回転(&9)", kRadio, 141, 29, 100, 10),
                             Item("Button", IDC_PIC_ROTATE_180, "180度回転(&1)", kRadio, 141, 42, 100, 10),
                             Item("Button", IDC_PIC_ROTATE_270, "270度回転(&2)", kRadio, 141, 55, 100, 10),
                         });
    Append(t, ScaleAndTrim());
    return t;
}

CDialogTemplate PictureConfigTemplate()
{
    // Has the layout of the metafile page, with check boxes for the flips, so that both can be on
    // at once. The tile check is 62 wide here, not 80, to make room for the animation check: that
    // one spans x = 70 to 132 and stops just before the group at 134.
    CDialogTemplate t = Page(
        "　図版　", {
                        Item("Button", IDC_PIC_TILE, "タイル表示(&D)", kCheck, 7, 7, 62, 10),
                        Item("Button", IDC_PIC_ANIMATION, "アニメーション(&A)", kCheck, 70, 7, 62, 10),
                        Item("Button", kStatic, "特殊表示", kGroup, 134, 4, 121, 68),
                        Item("Button", IDC_PIC_FLIP_VERT, "上下を逆にする(&O)", kCheck | WS_GROUP, 141, 16, 100, 10),
                        Item("Button", IDC_PIC_FLIP_HORZ, "左右を逆にする(&V)", kCheck, 141, 30, 100, 10),
                        Item("Button", IDC_PIC_TRANSPARENT_BUTTON, "透過設定(&N)...", kButton, 141, 50, 70, 14),
                    });
    Append(t, ScaleAndTrim());
    return t;
}

// The outline row of the frame-and-figure page and the lines page.
std::vector<CDialogItemTemplate> LineRows(int y, const char* colorLabel)
{
    // y is the top of the first drop list; the rows below are offsets from it, and the labels sit
    // 2 or 3 units lower to line up with their controls. The last control ends at y + 49: for y =
    // 32 that is 81, inside a frame group that ends at 86, and for y = 16 it is 65, inside a line
    // group that ends at 70. The height of 90 for the lists includes the opened part.
    return {
        Item("Static", kStatic, "線幅(&W):", kLabel, 14, y + 2, 36, 8),
        Item("ComboBox", IDC_PIC_WIDTH, "", kList | WS_GROUP, 52, y, 68, 90),
        Item("Static", kStatic, "線種(&T):", kLabel, 14, y + 20, 36, 8),
        Item("ComboBox", IDC_PIC_STYLE, "", kList, 52, y + 18, 68, 90),
        Item("Static", kStatic, colorLabel, kLabel, 14, y + 38, 36, 8),
        Item("Button", IDC_PIC_FRAME_COLOR, "", kButton, 52, y + 35, 40, 14),
    };
}

CDialogTemplate MultiFigureConfigTemplate()
{
    CDialogTemplate t =
        Page("　　構成　　", {
                                 Item("Button", kStatic, "枠", kGroup, 7, 4, 120, 82),
                                 Item("Button", IDC_PIC_FRAME_NONE, "なし(&N)", kFirstRadio, 14, 16, 44, 10),
                                 Item("Button", IDC_PIC_FRAME_SHOWN, "あり(&D)", kRadio, 62, 16, 44, 10),
                             });
    // WS_GROUP on the first list of these rows closes the radio group of the two frame choices
    // above.
    Append(t, LineRows(32, "枠色(&C):"));
    // The transparency row fits between the frame group, which ends at y = 86, and the sample
    // group, which starts at 114.
    Append(t, {
                  Item("Button", kStatic, "背景", kGroup, 134, 4, 121, 82),
                  Item("Static", kStatic, "背景色(&B):", kLabel, 141, 18, 46, 8),
                  Item("Button", IDC_PIC_BACK_COLOR, "", kButton | WS_GROUP, 190, 15, 40, 14),
                  Item("Static", kStatic, "透明度(&R):", kLabel, 7, 96, 40, 8),
                  Item("msctls_trackbar32", IDC_PIC_TRANSPARENCY, "", kTrack, 48, 92, 79, 16),
                  Item("Button", kStatic, "サンプル", kGroup, 7, 114, 248, 60),
                  Item("Static", IDC_PIC_SAMPLE, "", kLabel, 14, 125, 234, 44),
              });
    return t;
}

CDialogTemplate MultiLineConfigTemplate()
{
    CDialogTemplate t = Page("　　構成　　", {Item("Button", kStatic, "線", kGroup, 7, 4, 120, 66)});
    Append(t, LineRows(16, "色(&C):"));
    Append(t, {
                  Item("Button", kStatic, "サンプル", kGroup, 7, 78, 248, 96),
                  Item("Static", IDC_PIC_SAMPLE, "", kLabel, 14, 90, 234, 78),
              });
    return t;
}

CDialogTemplate TransparencyTemplate()
{
    // The hidden area item still has a rectangle that code can ask the dialog for: 286 by 173 at
    // (7, 42), which leaves a margin of 7 on three sides. The check box has the same id number,
    // 1445, as the button for the transparency settings on the picture page; ids need to be unique
    // just within one dialog, so a handler must know which window it serves.
    CDialogTemplate t =
        ProgramDialogTemplate("図版透過設定", kDialogStyle, 300, 222,
                              {
                                  Item("Button", IDC_TRANSPARENT_ON, "透過色で指定した部分を透過してイメージを描画する",
                                       kCheck, 7, 7, 228, 10),
                                  Item("Static", kStatic, "透過色(&C):", kLabel, 7, 25, 42, 8),
                                  Item("Button", IDC_TRANSPARENT_COLOR, "", kButton, 50, 22, 40, 14),
                                  Item("Static", IDC_TRANSPARENT_AREA, "", kLabel, 7, 42, 286, 173),
                                  Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 243, 7, 50, 14),
                                  Item("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 243, 24, 50, 14),
                              });
    // The area only gives the picture's place.
    for (CDialogItemTemplate& item : t.items)
        if (item.nID == IDC_TRANSPARENT_AREA)
            item.dwStyle &= ~WS_VISIBLE;
    return t;
}

} // namespace

void AddPictureDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_PICTURE_CONFIG, PictureConfigTemplate());
    table.Add(IDD_MULTI_FIGURE_CONFIG, MultiFigureConfigTemplate());
    table.Add(IDD_MULTI_LINE_CONFIG, MultiLineConfigTemplate());
    table.Add(IDD_TRANSPARENCY, TransparencyTemplate());
    table.Add(IDD_METAFILE_CONFIG, MetafileConfigTemplate());
}
