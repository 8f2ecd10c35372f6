/*
 * Builds five variants of the text page, for text frames, titles, margins alone, theme boxes and
 * data information. The parts they have in common, the horizontal alignment radios and the margin
 * group, come from helpers that place them relative to a corner. With joins such parts to an empty
 * page in the order given, and that order becomes the tab order. The same control ids recur from
 * variant to variant, so an id names a control only within its own dialog.
 */
#include "resources/Program/TextAlignDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Edit.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"
#include "resources/Program/ProgramDialogs.h"

#include <initializer_list>
#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// WS_GROUP is left out here and added where a list is used.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The direction buttons are push-like radios; the page draws their turned
// captions. Drawn by the page they no longer move by arrow keys, so each
// is a tab stop.
constexpr DWORD kDirection = BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP;

// The line breaks are part of the sample. The two literals join without a break, so the sixth line
// runs on across them.
const char kSampleText[] =
    "文字表示形式の\nサンプル\n文字列です。\nここに表示されている\n文字列を参考にして\n設定を変更"
    "して\nください。";

CDialogItemTemplate TextAlignItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The five variants differ in size and items but share this caption and style.
CDialogTemplate TextAlignDialogPage(int cx, int cy, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate("　テキスト　", kPageStyle, cx, cy, items);
}

// The four radios exclude one another as one group, so whatever follows this part must start with
// WS_GROUP; otherwise the next controls would join it. The box itself has no WS_GROUP, as it comes
// first on the pages that use it. At (7, 4) the radios stand at x 14 and y 16, 28, 40 and 52.
std::vector<CDialogItemTemplate> HorzRadios(const char* group, int x, int y)
{
    return {
        TextAlignItem("Button", kStatic, group, kGroup, x, y, 76, 62),
        TextAlignItem("Button", IDC_TEXT_ALIGN_LEFT, "左揃え(&L)", kFirstRadio, x + 7, y + 12, 64, 10),
        TextAlignItem("Button", IDC_TEXT_ALIGN_CENTER, "中央揃え(&C)", kRadio, x + 7, y + 24, 64, 10),
        TextAlignItem("Button", IDC_TEXT_ALIGN_RIGHT, "右揃え(&R)", kRadio, x + 7, y + 36, 64, 10),
        TextAlignItem("Button", IDC_TEXT_ALIGN_JUSTIFY, "均等揃え(&J)", kRadio, x + 7, y + 48, 64, 10),
    };
}

// The margin group "余白(単位：ピクセル)": top and bottom above, left and
// right below.
std::vector<CDialogItemTemplate> MarginGroup(int x, int y)
{
    // Each label comes directly before its edit, so that its mnemonic moves the focus there.
    // WS_GROUP on the box also closes a radio group placed before this part. At (7, 70) the edits
    // stand at x 41 and 113, in rows at y 82 and 97, and the box ends at x 157 and y 114.
    return {
        TextAlignItem("Button", kStatic, "余白(単位：ピクセル)", kGroup | WS_GROUP, x, y, 150, 44),
        TextAlignItem("Static", kStatic, "上(&O):", kLabel, x + 7, y + 14, 26, 8),
        TextAlignItem("Edit", IDC_TA_MARGIN_TOP, "", kEdit | WS_GROUP, x + 34, y + 12, 36, 12),
        TextAlignItem("Static", kStatic, "下(&M):", kLabel, x + 79, y + 14, 26, 8),
        TextAlignItem("Edit", IDC_TA_MARGIN_BOTTOM, "", kEdit, x + 106, y + 12, 36, 12),
        TextAlignItem("Static", kStatic, "左(&F):", kLabel, x + 7, y + 29, 26, 8),
        TextAlignItem("Edit", IDC_TA_MARGIN_LEFT, "", kEdit, x + 34, y + 27, 36, 12),
        TextAlignItem("Static", kStatic, "右(&G):", kLabel, x + 79, y + 29, 26, 8),
        TextAlignItem("Edit", IDC_TA_MARGIN_RIGHT, "", kEdit, x + 106, y + 27, 36, 12),
    };
}

// Takes the page by value, so the caller's copy is left alone, and appends the parts one after
// another. This lets the vectors returned by helpers stand beside items written out in place,
// which a single braced item list would not allow.
CDialogTemplate With(CDialogTemplate t, std::initializer_list<std::vector<CDialogItemTemplate>> parts)
{
    for (const auto& part : parts)
        t.items.insert(t.items.end(), part.begin(), part.end());
    return t;
}

CDialogTemplate TextFrameAlignTemplate()
{
    // The vertical radios stand level with the horizontal ones, 12 apart from y 16. The seven
    // direction buttons form one group: the first alone has WS_GROUP, and the margin group's box
    // ends it. Four wide ones fill a column from y 15 to 85, the same span as the three tall ones
    // beside them. Their order in the list is the tab order, not the order on screen. The bullet,
    // number, rule and expand labels have ids of their own, so code can reach them individually.
    return With(
        TextAlignDialogPage(290, 184, {}),
        {
            HorzRadios("横方向", 7, 4),
            {
                TextAlignItem("Button", kStatic, "縦方向", kGroup | WS_GROUP, 87, 4, 76, 62),
                TextAlignItem("Button", IDC_TEXT_ALIGN_TOP, "上揃え(&T)", kFirstRadio, 94, 16, 64, 10),
                TextAlignItem("Button", IDC_TEXT_ALIGN_MIDDLE, "中央揃え(&E)", kRadio, 94, 28, 64, 10),
                TextAlignItem("Button", IDC_TEXT_ALIGN_BOTTOM, "下揃え(&B)", kRadio, 94, 40, 64, 10),
                TextAlignItem("Button", IDC_TEXT_ALIGN_VJUSTIFY, "均等揃え(&I)", kRadio, 94, 52, 64, 10),
                // Wide buttons for the codes whose lines run across, tall
                // ones for those whose lines run up and down.
                TextAlignItem("Button", kStatic, "文字の方向(&D)", kGroup | WS_GROUP, 167, 4, 116, 86),
                TextAlignItem("Button", IDC_TA_DIR_NORMAL, "文字列", kDirection | WS_GROUP, 173, 15, 48, 16),
                TextAlignItem("Button", IDC_TA_DIR_VERT_DOWN, "文字列", kDirection, 225, 15, 16, 70),
                TextAlignItem("Button", IDC_TA_DIR_VERT, "文字列", kDirection, 173, 33, 48, 16),
                TextAlignItem("Button", IDC_TA_DIR_VERT_TURNED, "文字列", kDirection, 173, 51, 48, 16),
                TextAlignItem("Button", IDC_TA_DIR_DOWN, "文字列", kDirection, 244, 15, 16, 70),
                TextAlignItem("Button", IDC_TA_DIR_UP, "文字列", kDirection, 263, 15, 16, 70),
                TextAlignItem("Button", IDC_TA_DIR_TURNED, "文字列", kDirection, 173, 69, 48, 16),
            },
            MarginGroup(7, 70),
            {
                TextAlignItem("Button", IDC_TA_BULLET_GROUP, "箇条書き", kGroup | WS_GROUP, 7, 118, 150, 62),
                TextAlignItem("Static", IDC_TA_BULLET_LABEL, "文字(&P):", kLabel, 14, 131, 34, 8),
                TextAlignItem("Edit", IDC_TA_BULLET, "", kEdit | WS_GROUP, 50, 129, 100, 12),
                TextAlignItem("Static", IDC_TA_BULLET_HINT, "# を指定したところが下の数字に置き換わります", kLabel, 14,
                              144, 136, 16),
                TextAlignItem("Static", IDC_TA_NUMBER_LABEL, "数字(&N):", kLabel, 14, 164, 34, 8),
                TextAlignItem("ComboBox", IDC_TA_NUMBER_STYLE, "", kList | CBS_HASSTRINGS | WS_GROUP, 50, 162, 100, 90),
                TextAlignItem("Static", IDC_TA_RULE_LABEL, "罫線(&U):", kLabel, 167, 96, 50, 8),
                TextAlignItem("ComboBox", IDC_TA_RULE_LINE, "", kList | WS_GROUP, 219, 94, 64, 90),
                TextAlignItem("Button", IDC_TA_RULE_COLOR, "罫線の色", kButton, 219, 110, 40, 14),
                TextAlignItem("Static", IDC_TA_EXPAND_LABEL, "自動拡張(&A):", kLabel, 167, 131, 50, 8),
                TextAlignItem("ComboBox", IDC_TA_EXPAND, "", kList | WS_GROUP, 219, 129, 64, 90),
                TextAlignItem("Static", IDC_TA_SAMPLE, kSampleText, kLabel | WS_GROUP, 167, 146, 116, 34),
            },
        });
}

CDialogTemplate TitleAlignTemplate()
{
    // No margin group here; the sample takes the space to the right of the radios.
    return With(TextAlignDialogPage(262, 178, {}),
                {
                    HorzRadios("表示方法", 7, 4),
                    {
                        TextAlignItem("Static", IDC_TA_SAMPLE, kSampleText, kLabel | WS_GROUP, 90, 8, 165, 166),
                    },
                });
}

CDialogTemplate DataInfoAlignTemplate()
{
    // The margin group at x 90 clears the radios, whose box ends at 83. The sample starts without
    // text, inside a titled box.
    return With(TextAlignDialogPage(262, 178, {}),
                {
                    HorzRadios("表示方法", 7, 4),
                    MarginGroup(90, 4),
                    {
                        TextAlignItem("Button", kStatic, "サンプル", kGroup, 7, 72, 248, 102),
                        TextAlignItem("Static", IDC_TA_SAMPLE, "", kLabel, 14, 84, 234, 84),
                    },
                });
}

CDialogTemplate TextMarginTemplate()
{
    // No alignment radios and no sample: the text below the margins says that other settings are
    // made per character in text editing.
    return With(TextAlignDialogPage(262, 178, {}),
                {
                    MarginGroup(7, 4),
                    {
                        TextAlignItem("Static", kStatic, "余白以外の設定は、テキスト編集で文字ごとに行います。", kLabel,
                                      7, 56, 248, 16),
                    },
                });
}

CDialogTemplate ThemeBoxTextTemplate()
{
    // The vertical-writing check box stands above the margins, which move down to y 24 to make
    // room. The sample starts empty and disabled.
    return With(TextAlignDialogPage(262, 178, {}),
                {
                    {
                        TextAlignItem("Button", IDC_TA_VERTICAL, "縦書き(&V)", kCheck | WS_GROUP, 7, 8, 60, 10),
                    },
                    MarginGroup(7, 24),
                    {
                        TextAlignItem("Button", kStatic, "サンプル", kGroup, 7, 72, 248, 102),
                        TextAlignItem("Static", IDC_TA_SAMPLE, "", kLabel | WS_DISABLED, 14, 84, 234, 84),
                    },
                });
}

} // namespace

void AddTextAlignDialogTemplates(CDialogTemplateTable& table)
{
    // The ids decide which variant a caller gets, so a builder paired with the wrong id would open
    // a page lacking controls its code expects.
    table.Add(IDD_TEXT_FRAME_ALIGN, TextFrameAlignTemplate());
    table.Add(IDD_TITLE_ALIGN, TitleAlignTemplate());
    table.Add(IDD_TEXT_MARGIN, TextMarginTemplate());
    table.Add(IDD_THEME_BOX_TEXT, ThemeBoxTextTemplate());
    table.Add(IDD_DATA_INFO_ALIGN, DataInfoAlignTemplate());
}
