/*
 * Builds four dialog page templates as plain data and puts them in the program's template table.
 * Each builder writes its controls as a brace list of CardItem calls, and CardPage wraps the list
 * with the shared page style and size. No state is kept between calls; AddCardDialogTemplates
 * makes the templates and hands them straight to the table. The order of the items matters as much
 * as their positions, because Windows takes the tab order, the extent of a radio group and the
 * control reached by a label's mnemonic from it.
 */
#include "resources/Program/CardDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/FrameDialogs.h"
#include "resources/Program/ProgramDialogItems.h"
#include "resources/Program/ProgramDialogs.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// The user can pick from such a list but not type in it. The height given for a drop-down list
// includes its opened part, so the lists of the configuration page can be 80 high although its
// rows at y 15 and 34 are 19 apart.
constexpr DWORD kCardListCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// TBS_HORZ and TBS_BOTTOM are both zero in the Windows headers and just spell out the default.
// Without TBS_AUTOTICKS the bar gets no tick for each step of its range.
constexpr DWORD kCardTrackBar = TBS_HORZ | TBS_BOTTOM | WS_TABSTOP;

CDialogItemTemplate CardItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Callers lay out their controls for 262 by 178 dialog units. The rightmost group boxes end at x
// 255, for example 151 + 104, which leaves a margin of 7, so a new control should stay left of
// that.
CDialogTemplate CardPage(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, 262, 178, items);
}

// Holds three independent radio sets: horizontal, vertical and expansion. The group box after a
// set carries WS_GROUP, which closes the set; without it, choosing a vertical alignment could
// clear the horizontal one.
CDialogTemplate CardAlignTemplate()
{
    // The expansion radios stand in two columns, but the arrow keys follow the item order, which
    // matches the ids 1317 to 1320. The two sample literals are adjacent, so the compiler joins
    // them into one text, and its \n starts a second paragraph. IDC_CARD_TOTAL is a label, so its
    // value has to be set by code.
    return CardPage(
        "カードテキスト",
        {
            CardItem("Button", kStatic, "横方向", kGroup, 7, 4, 68, 66),
            CardItem("Button", IDC_TEXT_ALIGN_LEFT, "左揃え(&L)", kFirstRadio, 12, 16, 60, 10),
            CardItem("Button", IDC_TEXT_ALIGN_CENTER, "中央揃え(&C)", kRadio, 12, 29, 60, 10),
            CardItem("Button", IDC_TEXT_ALIGN_RIGHT, "右揃え(&R)", kRadio, 12, 42, 60, 10),
            CardItem("Button", IDC_TEXT_ALIGN_JUSTIFY, "均等揃え(&J)", kRadio, 12, 55, 60, 10),
            CardItem("Button", kStatic, "縦方向", kGroup | WS_GROUP, 79, 4, 68, 66),
            CardItem("Button", IDC_TEXT_ALIGN_TOP, "上揃え(&T)", kFirstRadio, 84, 16, 60, 10),
            CardItem("Button", IDC_TEXT_ALIGN_MIDDLE, "中央揃え(&E)", kRadio, 84, 29, 60, 10),
            CardItem("Button", IDC_TEXT_ALIGN_BOTTOM, "下揃え(&B)", kRadio, 84, 42, 60, 10),
            CardItem("Button", IDC_TEXT_ALIGN_VJUSTIFY, "均等揃え(&I)", kRadio, 84, 55, 60, 10),
            CardItem("Button", kStatic, "最低表示文字数", kGroup | WS_GROUP, 151, 4, 104, 66),
            CardItem("Static", kStatic, "行数(&O):", kLabel, 156, 18, 36, 9),
            CardItem("Edit", IDC_CARD_LINES, "", kEdit | WS_GROUP, 194, 16, 36, 12),
            CardItem("Static", kStatic, "桁数(&H):", kLabel, 156, 35, 36, 9),
            CardItem("Edit", IDC_CARD_CHARS, "", kEdit | WS_GROUP, 194, 33, 36, 12),
            CardItem("Static", kStatic, "文字数:", kLabel, 156, 53, 36, 9),
            CardItem("Static", IDC_CARD_TOTAL, "", kLabel, 194, 53, 58, 9),
            CardItem("Button", kStatic, "自動拡張", kGroup | WS_GROUP, 7, 73, 248, 38),
            CardItem("Button", IDC_CARD_EXPAND_NONE, "拡張しない(&N)", kFirstRadio, 12, 85, 110, 10),
            CardItem("Button", IDC_CARD_EXPAND_BOTH, "右下へ拡張(&A)", kRadio, 130, 85, 110, 10),
            CardItem("Button", IDC_CARD_EXPAND_DOWN, "下へ拡張(&B)", kRadio, 12, 98, 110, 10),
            CardItem("Button", IDC_CARD_EXPAND_RIGHT, "右へ拡張(&G)", kRadio, 130, 98, 110, 10),
            CardItem("Button", kStatic, "サンプル", kGroup | WS_GROUP, 7, 114, 248, 58),
            CardItem("Static", IDC_CARD_SAMPLE,
                     "これはカード文字数設定のサンプルです。\nこのカードを参考にしてカードの文字数を設定してください。"
                     "文字数を増やし過ぎると１枚のカードに複数の意味が含まれる原因になりやすいので注意しましょう。",
                     kLabel | SS_SUNKEN, 12, 125, 238, 42),
        });
}

// The frame and shadow radios are separate sets, each ended by the WS_GROUP of the first list
// after it. IDC_CARD_SAMPLE is the id the card text page uses too, which is fine because ids need
// to be unique just within one dialog.
CDialogTemplate CardConfigTemplate()
{
    // A label with a mnemonic stands directly before its control, so that Alt+F, for instance,
    // moves to the shape list. Putting another control between the two would redirect the key.
    return CardPage("　　構成　　",
                    {
                        CardItem("Button", kStatic, "枠", kGroup, 7, 4, 248, 52),
                        CardItem("Button", IDC_CARD_FRAME_AUTO, "自動(&A)", kFirstRadio, 14, 17, 40, 10),
                        CardItem("Button", IDC_CARD_FRAME_SET, "指定(&D)", kRadio, 14, 35, 40, 10),
                        CardItem("Static", kStatic, "形状(&F):", kLabel, 60, 17, 36, 9),
                        CardItem("ComboBox", IDC_FRAME_SHAPE, "", kCardListCombo | WS_GROUP, 98, 15, 60, 80),
                        CardItem("Static", kStatic, "線幅(&W):", kLabel, 164, 17, 32, 9),
                        CardItem("ComboBox", IDC_FRAME_WIDTH, "", kCardListCombo | WS_GROUP, 198, 15, 50, 80),
                        CardItem("Static", kStatic, "線種(&T):", kLabel, 60, 36, 36, 9),
                        CardItem("ComboBox", IDC_FRAME_STYLE, "", kCardListCombo | WS_GROUP, 98, 34, 60, 80),
                        CardItem("Static", kStatic, "色(&C):", kLabel, 164, 36, 32, 9),
                        CardItem("Button", IDC_FRAME_COLOR, "枠色", kButton | WS_GROUP, 198, 33, 50, 14),
                        CardItem("Button", kStatic, "背景", kGroup, 7, 60, 120, 50),
                        CardItem("Static", kStatic, "色(&B):", kLabel, 14, 77, 56, 9),
                        CardItem("Button", IDC_FILL_COLOR, "背景色", kButton | WS_GROUP, 72, 74, 48, 14),
                        CardItem("Static", kStatic, "透明度(&R):", kLabel, 14, 96, 42, 9),
                        CardItem("msctls_trackbar32", IDC_TRANSPARENCY, "", kCardTrackBar, 56, 93, 66, 14),
                        CardItem("Button", kStatic, "影", kGroup, 133, 60, 122, 50),
                        CardItem("Button", IDC_SHADOW_NONE, "なし(&N)", kFirstRadio, 140, 73, 44, 10),
                        CardItem("Button", IDC_SHADOW_SHOWN, "あり(&S)", kRadio, 140, 89, 44, 10),
                        CardItem("Static", kStatic, "色(&L):", kLabel, 186, 74, 28, 9),
                        CardItem("ComboBox", IDC_SHADOW_SHADE, "", kCardListCombo | WS_GROUP, 214, 72, 36, 80),
                        CardItem("Static", kStatic, "深さ(&E):", kLabel, 186, 91, 28, 9),
                        CardItem("Edit", IDC_SHADOW_DEPTH, "", kEdit | WS_GROUP, 214, 89, 28, 12),
                        CardItem("Button", kStatic, "サンプル", kGroup | WS_GROUP, 7, 112, 248, 60),
                        CardItem("Static", IDC_CARD_SAMPLE, "表示領域", kLabel, 12, 122, 238, 46),
                    });
}

// Both check boxes start a group of their own, so Tab moves between them and the arrow keys do not
// treat them as one set.
CDialogTemplate ObjectProtectTemplate()
{
    return CardPage(
        "　　保護　　",
        {
            CardItem("Button", IDC_PROTECT_CONTENT, "テキストまたは図版を保護(&C)", kCheck | WS_GROUP, 14, 14, 160, 10),
            CardItem("Button", IDC_PROTECT_OBJECT, "オブジェクトを保護(&O)", kCheck | WS_GROUP, 14, 32, 160, 10),
        });
}

// The four unit radios form one set, with ids 1750 to 1753 in item order. The template marks none
// of them as chosen and leaves the edits empty, so code has to supply the initial state.
CDialogTemplate ObjectSizeTemplate()
{
    return CardPage("位置と大きさ",
                    {
                        CardItem("Button", kStatic, "位置", kGroup, 7, 4, 120, 52),
                        CardItem("Static", kStatic, "縦(&Y):", kLabel, 14, 19, 40, 9),
                        CardItem("Edit", IDC_SIZE_Y, "", kEdit | WS_GROUP, 58, 17, 60, 12),
                        CardItem("Static", kStatic, "横(&X):", kLabel, 14, 37, 40, 9),
                        CardItem("Edit", IDC_SIZE_X, "", kEdit | WS_GROUP, 58, 35, 60, 12),
                        CardItem("Button", kStatic, "大きさ", kGroup | WS_GROUP, 135, 4, 120, 52),
                        CardItem("Static", kStatic, "高さ(&H):", kLabel, 142, 19, 40, 9),
                        CardItem("Edit", IDC_SIZE_HEIGHT, "", kEdit | WS_GROUP, 186, 17, 60, 12),
                        CardItem("Static", kStatic, "幅(&W):", kLabel, 142, 37, 40, 9),
                        CardItem("Edit", IDC_SIZE_WIDTH, "", kEdit | WS_GROUP, 186, 35, 60, 12),
                        CardItem("Button", kStatic, "単位", kGroup | WS_GROUP, 7, 60, 248, 44),
                        CardItem("Button", IDC_SIZE_PIXEL, "ピクセル(&P)", kFirstRadio, 14, 73, 100, 10),
                        CardItem("Button", IDC_SIZE_MILLIMETER, "ミリメートル(&M)", kRadio, 130, 73, 100, 10),
                        CardItem("Button", IDC_SIZE_TENTH_INCH, "1/10 インチ(&I)", kRadio, 14, 88, 100, 10),
                        CardItem("Button", IDC_SIZE_POINT, "ポイント(&O)", kRadio, 130, 88, 100, 10),
                    });
}

} // namespace

// The pairing of id and template is what matters here: page code looks its controls up by id and
// would not find them in another page's template.
void AddCardDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_OBJECT_PROTECT, ObjectProtectTemplate());
    table.Add(IDD_CARD_CONFIG, CardConfigTemplate());
    table.Add(IDD_CARD_ALIGN, CardAlignTemplate());
    table.Add(IDD_OBJECT_SIZE, ObjectSizeTemplate());
}
