/*
 * Builds the font page, the special-effects dialog and the page that stands in for the font page
 * on rich-text frames, and enters them in a template table. The two thin helpers pass their
 * arguments on unchanged to the shared program helpers, so that the control lists stay short. List
 * order is tab order and also decides which radios exclude each other. The templates hold only the
 * layout and fixed texts; the entries of the combo boxes have to be added at run time.
 */
#include "resources/Program/FontDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// CBS_DROPDOWN lets a face name be typed as well as picked, and CBS_SORT keeps the list in
// alphabetical order whatever order the names are added in.
constexpr DWORD kFaceCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// Only listed entries can be chosen, and without CBS_SORT they stay in the order they were added,
// so an entry's index is predictable.
constexpr DWORD kFontListCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The font-name box's rule bit: Far-East faces only.
constexpr DWORD kFarEastOnly = 0x1000;

CDialogItemTemplate FontItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The array behind the initializer list lives only until the caller's full expression ends. The
// returned template owns its controls in its items vector, so it can outlive that array.
CDialogTemplate Template(const char* caption, DWORD style, int cx, int cy,
                         std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, style, cx, cy, items);
}

// A combo box's height includes its dropped list, which is why boxes 120 high at y = 18 do not
// collide with the row at 38. The two face boxes differ in style only by the Far-East bit. The
// size box has no CBS_SORT: sorting compares text and would put "10" before "9".
CDialogTemplate FontPageTemplate()
{
    // The width box and the special-effects button share a place: a page
    // shows one of them.
    return Template("　フォント　", kPageStyle, 262, 178,
                    {
                        FontItem("Static", kStatic, "日本語(&J):", kLabel, 7, 8, 120, 9),
                        FontItem("ComboBox", IDC_FONT_JAPAN, "", kFaceCombo | kFarEastOnly, 7, 18, 120, 120),
                        FontItem("Static", kStatic, "英数字(&A):", kLabel, 134, 8, 120, 9),
                        FontItem("ComboBox", IDC_FONT_ALNUM, "", kFaceCombo, 134, 18, 120, 120),
                        FontItem("Static", kStatic, "サイズ(&S):", kLabel, 7, 38, 50, 9),
                        FontItem("ComboBox", IDC_FONT_SIZE, "",
                                 CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 48, 50, 120),
                        FontItem("Button", IDC_FONT_BOLD, "太字(&B)", kCheck, 64, 50, 40, 10),
                        FontItem("Button", IDC_FONT_ITALIC, "斜体(&I)", kCheck, 106, 50, 40, 10),
                        FontItem("Static", IDC_FONT_WIDTH_LABEL, "幅(&W):", kLabel, 154, 38, 50, 9),
                        FontItem("ComboBox", IDC_FONT_WIDTH, "", kFontListCombo, 154, 48, 50, 120),
                        FontItem("Button", IDC_FONT_EFFECTS, "特殊効果(&E)...", kButton, 154, 47, 70, 14),
                        FontItem("Static", kStatic, "文字色(&C):", kLabel, 7, 70, 42, 9),
                        FontItem("Button", IDC_FONT_COLOR, "", kButton, 50, 67, 44, 14),
                        FontItem("Static", IDC_FONT_SPACE_LABEL, "文字間隔(&P):", kLabel, 134, 70, 50, 9),
                        FontItem("Edit", IDC_FONT_SPACE, "", kEdit, 186, 68, 36, 12),
                        FontItem("Static", IDC_FONT_SPACE_UNIT, "ﾋﾟｸｾﾙ", kLabel, 232, 70, 26, 9),
                        FontItem("Static", kStatic, "下線(&U):", kLabel, 7, 90, 42, 9),
                        FontItem("ComboBox", IDC_FONT_UNDERLINE, "", kFontListCombo, 50, 88, 78, 84),
                        FontItem("Static", kStatic, "抹消線(&K):", kLabel, 134, 90, 50, 9),
                        FontItem("ComboBox", IDC_FONT_STRIKEOUT, "", kFontListCombo, 186, 88, 68, 60),
                        FontItem("Button", kStatic, "サンプル", kGroup, 7, 106, 248, 44),
                        FontItem("Static", IDC_FONT_SAMPLE, "Aaあア亜", SS_CENTER | SS_NOPREFIX, 14, 117, 234, 28),
                        FontItem("Static", IDC_FONT_NOTE, "", kLabel, 7, 154, 248, 20),
                    });
}

// The five background radios form one group, from the WS_GROUP on the first to the one on the
// colour button; a WS_GROUP put between them would let two be checked at once. Their ids run from
// 1643 to 1647 in the same order, as a range call such as CheckRadioButton needs. IDOK is the
// default button for Enter, and IDCANCEL is what Esc sends.
CDialogTemplate SpecialEffectsTemplate()
{
    return Template(
        "特殊効果", kDialogStyle, 230, 146,
        {
            FontItem("Button", kStatic, "影", kGroup, 7, 7, 104, 62),
            FontItem("Button", IDC_EFFECT_SHADOW, "影付き(&S)", kCheck | WS_GROUP, 14, 18, 80, 10),
            FontItem("Static", kStatic, "色調(&T):", kLabel, 14, 34, 34, 9),
            FontItem("ComboBox", IDC_EFFECT_TONE, "", kFontListCombo, 50, 32, 54, 80),
            FontItem("Static", kStatic, "深さ(&D):", kLabel, 14, 51, 34, 9),
            FontItem("Edit", IDC_EFFECT_DEPTH, "", kEdit, 50, 49, 30, 12),
            FontItem("Static", IDC_FONT_SAMPLE, "Aaあア", SS_CENTER | SS_NOPREFIX, 7, 76, 104, 41),
            FontItem("Button", kStatic, "背景", kGroup, 118, 7, 105, 110),
            FontItem("Button", IDC_EFFECT_NONE, "なし(&N)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 125, 18, 94,
                     10),
            FontItem("Button", IDC_EFFECT_RECT, "矩形(&R)", BS_AUTORADIOBUTTON, 125, 30, 94, 10),
            FontItem("Button", IDC_EFFECT_EDGED, "縁取り(&E)", BS_AUTORADIOBUTTON, 125, 42, 94, 10),
            FontItem("Button", IDC_EFFECT_SUNKEN, "沈み込んだ文字(&U)", BS_AUTORADIOBUTTON, 125, 54, 94, 10),
            FontItem("Button", IDC_EFFECT_RAISED, "浮き上がった文字(&A)", BS_AUTORADIOBUTTON, 125, 66, 94, 10),
            FontItem("Static", kStatic, "色(&C):", kLabel, 125, 83, 28, 9),
            FontItem("Button", IDC_EFFECT_BACK_COLOR, "", kButton | WS_GROUP, 156, 80, 44, 14),
            FontItem("Static", kStatic, "幅(&W):", kLabel, 125, 101, 28, 9),
            FontItem("Edit", IDC_EFFECT_EDGE_WIDTH, "", kEdit, 156, 99, 30, 12),
            FontItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 118, 125, 50, 14),
            FontItem("Button", IDCANCEL, "キャンセル", kButton, 173, 125, 50, 14),
        });
}

// Has the caption and size of the full font page but holds a single text. That text's id, 1045, is
// also the id of the note on the full page, so code that writes to the note by id would replace
// this text.
CDialogTemplate RichTextFontTemplate()
{
    return Template(
        "　フォント　", kPageStyle, 262, 178,
        {
            FontItem("Static", IDC_RICHTEXT_FONT_NOTE,
                     "リッチテキスト枠のフォントは、テキスト編集で文字ごとに設定します。", kLabel, 14, 14, 234, 20),
        });
}

} // namespace

void AddFontDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_FONT_PAGE, FontPageTemplate());
    table.Add(IDD_SPECIAL_EFFECTS, SpecialEffectsTemplate());
    table.Add(IDD_RICHTEXT_FONT_PAGE, RichTextFontTemplate());
}
