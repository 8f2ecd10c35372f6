/*
 * Builds the configuration pages for frames, for the frame part of a style and for groups, and
 * enters them in a template table; it also supplies the texts of the line corrections. Each page
 * is made in two steps: its own controls first, then a common shadow group appended with texts
 * chosen for that page. The pages share the ids of the shadow group, the transparency slider and
 * the sample, so code can handle these alike on each of them. List order is tab order and sets the
 * radio groups.
 */
#include "resources/Program/FrameDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

constexpr UINT kSample = 1047;
// A pick-only list without CBS_SORT: entries keep the order they are added in, so code may rely on
// their index.
constexpr DWORD kListCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The slider's window class belongs to the common controls library. It must be registered before a
// page with a slider is created, or creating the page fails.
constexpr DWORD kTrackBar = TBS_HORZ | TBS_BOTTOM | WS_TABSTOP;

CDialogItemTemplate FrameItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The size is fixed here for all three pages, and the controls' coordinates rely on it: the widest
// groups run from 7 to 255 of 262.
CDialogTemplate FramePage(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, 262, 178, items);
}

// The shadow group at the right of the second row, with its own texts.
std::vector<CDialogItemTemplate> ShadowGroup(int y, const char* none, const char* shown, const char* shade,
                                             const char* depth)
{
    // Only y varies; x is fixed so that the group begins at 133, 6 beyond the background group's
    // edge at 127. With y = 60 the radios stand at 73 and 89 and the frame ends at 110. The texts
    // are parameters because their mnemonics must not clash with the page's own: the frame page
    // already uses &N, so its shadow radio takes &O, while the group page has &N free.
    return {
        FrameItem("Button", kStatic, "影", kGroup, 133, y, 122, 50),
        FrameItem("Button", IDC_SHADOW_NONE, none, kRadio | WS_GROUP | WS_TABSTOP, 140, y + 13, 44, 10),
        FrameItem("Button", IDC_SHADOW_SHOWN, shown, kRadio, 140, y + 29, 44, 10),
        FrameItem("Static", kStatic, shade, kLabel, 186, y + 14, 28, 9),
        FrameItem("ComboBox", IDC_SHADOW_SHADE, "", kListCombo | WS_GROUP, 214, y + 12, 36, 80),
        FrameItem("Static", kStatic, depth, kLabel, 186, y + 31, 28, 9),
        FrameItem("Edit", IDC_SHADOW_DEPTH, "", kEdit | WS_GROUP, 214, y + 29, 28, 12),
    };
}

// Takes the template by value and returns the extended copy. The items go to the end, so they come
// last in the tab order; the WS_GROUP on the first shadow radio separates them from the controls
// before.
CDialogTemplate WithItems(CDialogTemplate t, const std::vector<CDialogItemTemplate>& items)
{
    t.items.insert(t.items.end(), items.begin(), items.end());
    return t;
}

// The frame radios are a group of two, closed by the WS_GROUP on the shape box. Each further box
// starts a group of its own, so the arrow keys do not lead from one to the next. The colour label
// stands directly before the colour button, which gives the button its &B.
CDialogTemplate FrameConfigTemplate()
{
    // The fill box and its label share a place: the page shows one of them.
    CDialogTemplate t =
        FramePage("　　構成　　",
                  {
                      FrameItem("Button", kStatic, "枠", kGroup, 7, 4, 248, 52),
                      FrameItem("Button", IDC_FRAME_NONE, "なし(&N)", kRadio | WS_GROUP | WS_TABSTOP, 14, 17, 40, 10),
                      FrameItem("Button", IDC_FRAME_SHOWN, "あり(&D)", kRadio, 14, 35, 40, 10),
                      FrameItem("Static", kStatic, "形状(&F):", kLabel, 60, 17, 36, 9),
                      FrameItem("ComboBox", IDC_FRAME_SHAPE, "", kListCombo | WS_GROUP, 98, 15, 60, 80),
                      FrameItem("Static", kStatic, "線幅(&W):", kLabel, 164, 17, 32, 9),
                      FrameItem("ComboBox", IDC_FRAME_WIDTH, "", kListCombo | WS_GROUP, 198, 15, 50, 80),
                      FrameItem("Static", kStatic, "線種(&T):", kLabel, 60, 36, 36, 9),
                      FrameItem("ComboBox", IDC_FRAME_STYLE, "", kListCombo | WS_GROUP, 98, 34, 60, 80),
                      FrameItem("Static", kStatic, "色(&C):", kLabel, 164, 36, 32, 9),
                      FrameItem("Button", IDC_FRAME_COLOR, "枠色", kButton | WS_GROUP, 198, 33, 50, 14),
                      FrameItem("Button", kStatic, "背景", kGroup, 7, 60, 120, 50),
                      FrameItem("Button", IDC_FILL, "塗り潰す(&I)", kCheck | WS_GROUP, 14, 76, 56, 10),
                      FrameItem("Static", IDC_FILL_LABEL, "色(&B):", kLabel, 14, 77, 56, 9),
                      FrameItem("Button", IDC_FILL_COLOR, "背景色", kButton, 72, 74, 48, 14),
                      FrameItem("Static", kStatic, "透明度(&R):", kLabel, 14, 96, 42, 9),
                      FrameItem("msctls_trackbar32", IDC_TRANSPARENCY, "", kTrackBar, 56, 93, 66, 14),
                      FrameItem("Static", kSample, "表示領域", SS_SUNKEN, 7, 116, 248, 56),
                  });
    return WithItems(t, ShadowGroup(60, "なし(&O)", "あり(&S)", "色(&L):", "深さ(&E):"));
}

// The radio texts are longer than on the frame page, 14 + 80 = 94, so the column beside them
// starts at 98 instead of 60 and the boxes are narrower. The frame and fill controls have style
// ids of their own; code for the frame page's ids will not find them here.
CDialogTemplate StyleFrameConfigTemplate()
{
    CDialogTemplate t = FramePage(
        "　構成　", {
                        FrameItem("Button", kStatic, "枠", kGroup, 7, 4, 248, 52),
                        FrameItem("Button", IDC_STYLE_FRAME_AUTO, "なし又は自動(&N)", kRadio | WS_GROUP | WS_TABSTOP,
                                  14, 17, 80, 10),
                        FrameItem("Button", IDC_STYLE_FRAME_SET, "あり又は指定(&D)", kRadio, 14, 35, 80, 10),
                        FrameItem("Static", kStatic, "形状(&A):", kLabel, 98, 17, 30, 9),
                        FrameItem("ComboBox", IDC_STYLE_SHAPE, "", kListCombo | WS_GROUP, 128, 15, 46, 80),
                        FrameItem("Static", kStatic, "線幅(&W):", kLabel, 178, 17, 32, 9),
                        FrameItem("ComboBox", IDC_STYLE_WIDTH, "", kListCombo | WS_GROUP, 210, 15, 40, 80),
                        FrameItem("Static", kStatic, "線種(&T):", kLabel, 98, 36, 30, 9),
                        FrameItem("ComboBox", IDC_STYLE_LINE_STYLE, "", kListCombo | WS_GROUP, 128, 34, 46, 80),
                        FrameItem("Static", kStatic, "色(&C):", kLabel, 178, 36, 32, 9),
                        FrameItem("Button", IDC_STYLE_FRAME_COLOR, "前景色", kButton | WS_GROUP, 210, 33, 40, 14),
                        FrameItem("Button", kStatic, "背景", kGroup, 7, 60, 120, 50),
                        FrameItem("Button", IDC_STYLE_FILL, "塗り潰す(&F)", kCheck | WS_GROUP, 14, 76, 56, 10),
                        FrameItem("Button", IDC_STYLE_FILL_COLOR, "背景色", kButton, 72, 74, 48, 14),
                        FrameItem("Static", kStatic, "透明度(&R):", kLabel, 14, 96, 42, 9),
                        FrameItem("msctls_trackbar32", IDC_TRANSPARENCY, "", kTrackBar, 56, 93, 66, 14),
                        FrameItem("Static", kSample, "表示領域", SS_SUNKEN, 7, 116, 248, 56),
                    });
    return WithItems(t, ShadowGroup(60, "なし(&O)", "あり(&E)", "色(&S):", "深さ(&P):"));
}

// Line width, line colour and fill use the frame page's ids, but there is no shape, line style or
// fill label here, so shared code must expect those lookups to fail. The line group is 62 high
// instead of 52 to hold the check box at y = 50, which moves the row below to 70.
CDialogTemplate GroupConfigTemplate()
{
    CDialogTemplate t = FramePage(
        "　　構成　　",
        {
            FrameItem("Button", kStatic, "島取り線", kGroup, 7, 4, 248, 62),
            FrameItem("Button", IDC_ISLAND_LINE_AUTO, "自動(&A)", kRadio | WS_GROUP | WS_TABSTOP, 14, 17, 40, 10),
            FrameItem("Button", IDC_ISLAND_LINE_SET, "指定(&D)", kRadio, 14, 33, 40, 10),
            FrameItem("Static", kStatic, "線幅(&W):", kLabel, 60, 17, 32, 9),
            FrameItem("ComboBox", IDC_FRAME_WIDTH, "", kListCombo | WS_GROUP, 94, 15, 50, 80),
            FrameItem("Static", kStatic, "色(&C):", kLabel, 150, 17, 26, 9),
            FrameItem("Button", IDC_FRAME_COLOR, "枠色", kButton | WS_GROUP, 178, 14, 50, 14),
            FrameItem("Static", kStatic, "補正(&R):", kLabel, 60, 34, 32, 9),
            FrameItem("ComboBox", IDC_ISLAND_CORRECTION, "", kListCombo | WS_GROUP, 94, 32, 134, 120),
            FrameItem("Button", IDC_ISLAND_NEAR_RECT, "矩形に近い場合矩形にする(&U)", kCheck | WS_GROUP, 14, 50, 150,
                      10),
            FrameItem("Button", kStatic, "背景", kGroup, 7, 70, 120, 46),
            FrameItem("Button", IDC_FILL, "塗り潰す(&F)", kCheck | WS_GROUP, 14, 84, 56, 10),
            FrameItem("Button", IDC_FILL_COLOR, "背景色", kButton, 72, 82, 48, 14),
            FrameItem("Static", kStatic, "透明度(&T):", kLabel, 14, 101, 42, 9),
            FrameItem("msctls_trackbar32", IDC_TRANSPARENCY, "", kTrackBar, 56, 98, 66, 14),
            FrameItem("Static", kSample, "表示領域", SS_SUNKEN, 7, 120, 248, 52),
        });
    // At y = 70 the shadow group, 50 high, ends at 120, exactly where the sample begins; making
    // either taller needs the other moved.
    return WithItems(t, ShadowGroup(70, "なし(&N)", "あり(&E)", "色(&L):", "深さ(&P):"));
}

} // namespace

// Returns the ten correction texts in a fixed order: none at 0, the single sides top, bottom, left
// and right at 1 to 4, the corner pairs at 5 to 8 and always a rectangle at 9. In an unsorted list
// the index is the entry's position here, so inserting or reordering texts changes what an index
// means.
std::vector<CString> GroupLineCorrectItems()
{
    std::vector<CString> items;
    // The literals are UTF-8 and are converted one by one to code page 932 before they are stored.
    for (const char* utf8 : {"補正しない", "上部を直線にする", "下部を直線にする", "左部を直線にする",
                             "右部を直線にする", "上部と左部を直線にする", "上部と右部を直線にする",
                             "下部と左部を直線にする", "下部と右部を直線にする", "常に矩形にする"})
        items.push_back(Utf8ToCp932(utf8));
    return items;
}

void AddFrameDialogTemplates(CDialogTemplateTable& table)
{
    // Id and template are tied together only in these calls; a swapped pair would open a page on
    // which the code does not find its controls.
    table.Add(IDD_FRAME_CONFIG, FrameConfigTemplate());
    table.Add(IDD_GROUP_CONFIG, GroupConfigTemplate());
    table.Add(IDD_STYLE_FRAME_CONFIG, StyleFrameConfigTemplate());
}
