/*
 * Builds the templates of seven property pages for figures and lines and adds them to the
 * program's table. Pages with controls in common start from an empty FigurePage; WithFigureItems
 * then appends a shared block, from FrameGroup or LineRows, and the controls of that page alone.
 * The other pages give their full list to FigurePage directly. A change to a shared block
 * therefore moves controls on two pages, and the page-specific controls are placed by hand around
 * it. Item order also decides the tab order and where a radio set ends.
 */
#include "resources/Program/FigureDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"
#include "resources/Program/ProgramDialogs.h"

#include <initializer_list>
#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// The item height given with this style includes the opened list, which is why lists 90 high can
// stand in rows 18 apart.
constexpr DWORD kFigureList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Ticks follow the range that code sets at run time; the template gives none.
constexpr DWORD kTrack = TBS_AUTOTICKS | WS_TABSTOP;
// The positions in the page builders are absolute and assume this size, so a smaller page would
// cut controls off instead of moving them.
constexpr int kFigurePageWidth = 262;
constexpr int kFigurePageHeight = 178;

CDialogItemTemplate FigureItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Takes an empty list as well, which is how the pages built with WithFigureItems begin.
CDialogTemplate FigurePage(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, kFigurePageWidth, kFigurePageHeight, items);
}

// The "枠" group of both configuration pages.
std::vector<CDialogItemTemplate> FrameGroup()
{
    // The block covers x 7 to 127 and y 4 to 86. Both pages that use it put their background group
    // at x 134 and their other controls from y 92 down, so enlarging it would make them overlap.
    // The WS_GROUP on the width list ends the pair of radios.
    return {
        FigureItem("Button", kStatic, "枠", kGroup, 7, 4, 120, 82),
        FigureItem("Button", IDC_FIG_FRAME_NONE, "なし(&N)", kFirstRadio, 14, 16, 44, 10),
        FigureItem("Button", IDC_FIG_FRAME_SHOWN, "あり(&D)", kRadio, 62, 16, 44, 10),
        FigureItem("Static", kStatic, "線幅(&W):", kLabel, 14, 34, 36, 8),
        FigureItem("ComboBox", IDC_FIG_WIDTH, "", kFigureList | WS_GROUP, 52, 32, 68, 90),
        FigureItem("Static", kStatic, "線種(&T):", kLabel, 14, 52, 36, 8),
        FigureItem("ComboBox", IDC_FIG_STYLE, "", kFigureList, 52, 50, 68, 90),
        FigureItem("Static", kStatic, "色(&C):", kLabel, 14, 70, 36, 8),
        FigureItem("Button", IDC_FIG_FRAME_COLOR, "", kButton, 52, 67, 40, 14),
    };
}

// Joins a shared block, which is a vector, with a brace list, as the two cannot be written in one
// initialiser. The template is taken by value, so the caller's page is a separate object and the
// extended copy is returned.
CDialogTemplate WithFigureItems(CDialogTemplate t, const std::vector<CDialogItemTemplate>& first,
                                std::initializer_list<CDialogItemTemplate> rest)
{
    // The shared block goes in first and so comes first in the tab order. Swapping the two inserts
    // would leave the page looking the same but change how the keyboard moves through it.
    t.items.insert(t.items.end(), first.begin(), first.end());
    t.items.insert(t.items.end(), rest.begin(), rest.end());
    return t;
}

// The full figure page: 9 shared items and 16 of its own. The three fill radios are a second set
// beside the frame radios of the shared block. The transparency slider fits exactly under that
// block, as 48 + 79 = 127 is the block's right edge, and it ends at y 126, just above the sample
// group at 128.
CDialogTemplate FigureConfigTemplate()
{
    // The pattern drop list takes the place of its placeholder 1091.
    return WithFigureItems(
        FigurePage("　　構成　　", {}), FrameGroup(),
        {
            FigureItem("Button", kStatic, "背景", kGroup, 134, 4, 121, 120),
            FigureItem("Button", IDC_FIG_FILL_NONE, "なし(&O)", kFirstRadio, 141, 16, 60, 10),
            FigureItem("Button", IDC_FIG_FILL_PLAIN, "塗り潰す(&F)", kRadio, 141, 28, 60, 10),
            FigureItem("Button", IDC_FIG_FILL_GRADIENT, "グラデーション(&G)", kRadio, 141, 40, 80, 10),
            FigureItem("Static", kStatic, "背景色(&B):", kLabel, 141, 58, 46, 8),
            FigureItem("Button", IDC_FIG_BACK_COLOR, "", kButton | WS_GROUP, 190, 56, 40, 14),
            FigureItem("Static", kStatic, "パターン(&P):", kLabel, 141, 76, 46, 8),
            FigureItem("Static", IDC_FIG_PATTERN, "", kLabel | WS_BORDER, 190, 74, 58, 14),
            FigureItem("Static", kStatic, "前景色(&F):", kLabel, 141, 94, 46, 8),
            FigureItem("Button", IDC_FIG_PATTERN_COLOR, "", kButton, 190, 92, 40, 14),
            FigureItem("Button", IDC_FIG_GRADIENT, "設定(&S)...", kButton, 190, 108, 58, 13),
            FigureItem("Button", IDC_FIG_ROUND_CORNER, "オブジェクト固有設定(I)...", kButton, 7, 92, 120, 14),
            FigureItem("Static", kStatic, "透明度(&R):", kLabel, 7, 114, 40, 8),
            FigureItem("msctls_trackbar32", IDC_FIG_TRANSPARENCY, "", kTrack, 48, 110, 79, 16),
            FigureItem("Button", kStatic, "サンプル", kGroup, 7, 128, 248, 46),
            FigureItem("Static", IDC_FIG_SAMPLE, "", kLabel, 14, 138, 234, 32),
        });
}

// A reduced form of the page above, with 9 + 6 = 15 items. One check box replaces the three fill
// radios, and there is no pattern, gradient or transparency. Frame, background colour and sample
// keep the same ids, but code that serves both pages must expect the other controls to be absent.
CDialogTemplate FigureConfigPageTemplate()
{
    // The room saved goes to the sample, which is 64 high here and 32 on the full page.
    return WithFigureItems(FigurePage("　構成　", {}), FrameGroup(),
                           {
                               FigureItem("Button", kStatic, "背景", kGroup, 134, 4, 121, 82),
                               FigureItem("Button", IDC_FIG_FILL, "塗り潰す(&F)", kCheck, 141, 16, 60, 10),
                               FigureItem("Static", kStatic, "背景色(&B):", kLabel, 141, 34, 46, 8),
                               FigureItem("Button", IDC_FIG_BACK_COLOR, "", kButton, 190, 32, 40, 14),
                               FigureItem("Button", kStatic, "サンプル", kGroup, 7, 92, 248, 82),
                               FigureItem("Static", IDC_FIG_SAMPLE, "", kLabel, 14, 104, 234, 64),
                           });
}

// The six placement choices exclude one another, so they form one radio set, 14 apart from y 16 to
// 86.
CDialogTemplate FigureAttributeTemplate()
{
    // The check box is a separate setting. Its WS_GROUP ends the radio set, so the arrow keys do
    // not run on from the last radio into it.
    return FigurePage(
        "　属性　",
        {
            FigureItem("Button", kStatic, "配置", kGroup, 7, 4, 248, 100),
            FigureItem("Button", IDC_ATTR_TOP_LEFT, "左上を格子に合わせる(&L)", kFirstRadio, 14, 16, 120, 10),
            FigureItem("Button", IDC_ATTR_TOP_RIGHT, "右上を格子に合わせる(&T)", kRadio, 14, 30, 120, 10),
            FigureItem("Button", IDC_ATTR_BOTTOM_LEFT, "左下を格子に合わせる(&B)", kRadio, 14, 44, 120, 10),
            FigureItem("Button", IDC_ATTR_BOTTOM_RIGHT, "右下を格子に合わせる(&R)", kRadio, 14, 58, 120, 10),
            FigureItem("Button", IDC_ATTR_CENTRE, "中心を格子に合わせる(&C)", kRadio, 14, 72, 120, 10),
            FigureItem("Button", IDC_ATTR_IGNORE_GRID, "格子を無視して配置する(&I)", kRadio, 14, 86, 120, 10),
            FigureItem("Button", IDC_ATTR_HIDE_ON_DOC, "文書時には表示しない(&H)", kCheck | WS_GROUP, 7, 112, 140, 10),
        });
}

// Uses the same eight alignment ids as the card text page, so the same lookups work on both. The
// vertical-writing check box and the sample's id differ from that page.
CDialogTemplate FigureTextAlignTemplate()
{
    // WS_GROUP on the second group box separates the horizontal from the vertical radios; without
    // it, a choice in one set could clear the other.
    return FigurePage("テキスト",
                      {
                          FigureItem("Button", kStatic, "横方向", kGroup, 7, 7, 96, 70),
                          FigureItem("Button", IDC_TEXT_ALIGN_LEFT, "左揃え(&L)", kFirstRadio, 15, 20, 80, 10),
                          FigureItem("Button", IDC_TEXT_ALIGN_CENTER, "中央揃え(&C)", kRadio, 15, 34, 80, 10),
                          FigureItem("Button", IDC_TEXT_ALIGN_RIGHT, "右揃え(&R)", kRadio, 15, 48, 80, 10),
                          FigureItem("Button", IDC_TEXT_ALIGN_JUSTIFY, "均等揃え(&J)", kRadio, 15, 62, 80, 10),
                          FigureItem("Button", kStatic, "縦方向", kGroup | WS_GROUP, 109, 7, 96, 70),
                          FigureItem("Button", IDC_TEXT_ALIGN_TOP, "上揃え(&T)", kFirstRadio, 117, 20, 80, 10),
                          FigureItem("Button", IDC_TEXT_ALIGN_MIDDLE, "中央揃え(&E)", kRadio, 117, 34, 80, 10),
                          FigureItem("Button", IDC_TEXT_ALIGN_BOTTOM, "下揃え(&B)", kRadio, 117, 48, 80, 10),
                          FigureItem("Button", IDC_TEXT_ALIGN_VJUSTIFY, "均等揃え(&I)", kRadio, 117, 62, 80, 10),
                          FigureItem("Button", IDC_FIG_TEXT_VERTICAL, "縦書き(&V)", kCheck | WS_GROUP, 210, 20, 50, 10),
                          FigureItem("Static", IDC_TEXT_ALIGN_SAMPLE, "あいうえお\nかきくけこ\nABCDE abcde",
                                     kLabel | WS_GROUP, 7, 84, 248, 86),
                      });
}

// The line width and style rows of both line configuration pages.
std::vector<CDialogItemTemplate> LineRows()
{
    // The block ends with the row at y 25, and both line pages place their own first row from y 43
    // on. A further shared row would need those rows moved down.
    return {
        FigureItem("Static", kStatic, "線幅(&W):", kLabel, 7, 9, 50, 8),
        FigureItem("ComboBox", IDC_FIG_WIDTH, "", kFigureList | WS_GROUP, 60, 7, 80, 90),
        FigureItem("Static", kStatic, "線種(&T):", kLabel, 7, 27, 50, 8),
        FigureItem("ComboBox", IDC_FIG_STYLE, "", kFigureList, 60, 25, 80, 90),
    };
}

// The full line page: the 4 shared items, then arrow position and shape, colour, transparency and
// a sample.
CDialogTemplate LineConfigTemplate()
{
    // CBS_HASSTRINGS makes the arrow position list keep its own texts, but no entries are given
    // here, so code has to add them. The colour check box and the colour button are separate
    // controls; the template does not tie the state of one to the other.
    return WithFigureItems(
        FigurePage("　構成　", {}), LineRows(),
        {
            FigureItem("Static", kStatic, "矢印位置(&P):", kLabel, 7, 45, 50, 8),
            FigureItem("ComboBox", IDC_LINE_ARROW_POSITION, "", kFigureList | CBS_HASSTRINGS, 60, 43, 110, 90),
            FigureItem("Static", kStatic, "矢印形状(&S):", kLabel, 7, 63, 50, 8),
            FigureItem("ComboBox", IDC_LINE_ARROW_SHAPE, "", kFigureList, 60, 61, 80, 90),
            FigureItem("Button", IDC_LINE_HAS_COLOR, "色(&C)", kCheck | WS_GROUP, 7, 82, 50, 10),
            FigureItem("Button", IDC_LINE_COLOR, "色", kButton, 60, 79, 40, 14),
            FigureItem("Static", kStatic, "透明度(&R):", kLabel, 7, 101, 50, 8),
            FigureItem("msctls_trackbar32", IDC_FIG_TRANSPARENCY, "", kTrack, 60, 97, 110, 16),
            FigureItem("Button", kStatic, "サンプル", kGroup, 7, 118, 248, 56),
            FigureItem("Static", IDC_FIG_SAMPLE, "", kLabel, 14, 128, 234, 42),
        });
}

// The short line page has 4 + 4 = 8 items and leaves out arrows and transparency.
CDialogTemplate LineConfigPageTemplate()
{
    // The colour row moves up to y 43, where the full page has its arrow position list, yet it
    // keeps its ids.
    return WithFigureItems(FigurePage("　構成　", {}), LineRows(),
                           {
                               FigureItem("Button", IDC_LINE_HAS_COLOR, "色(&C)", kCheck | WS_GROUP, 7, 46, 50, 10),
                               FigureItem("Button", IDC_LINE_COLOR, "色", kButton, 60, 43, 40, 14),
                               FigureItem("Button", kStatic, "サンプル", kGroup, 7, 66, 248, 60),
                               FigureItem("Static", IDC_FIG_SAMPLE, "", kLabel, 14, 78, 234, 42),
                           });
}

// Holds three radio sets of three. Their group boxes have ids of their own, so code can address a
// whole section including its frame, while the frame around the sample has none.
CDialogTemplate LineTextAlignTemplate()
{
    // BS_AUTO3STATE adds an indeterminate state that a click can also reach, so code reading the
    // box must handle three values, not two. Of the shared alignment ids just left, centre and
    // right occur here, so a lookup of the justified or vertical ones finds no control.
    return FigurePage(
        "　テキスト　",
        {
            FigureItem("Button", IDC_LINE_TEXT_ANGLE, "テキストの角度をオブジェクトの角度と一致させる(&A)",
                       BS_AUTO3STATE | WS_TABSTOP, 7, 6, 248, 10),
            FigureItem("Button", IDC_LINE_TEXT_START_GROUP, "表示開始位置", kGroup, 7, 20, 120, 50),
            FigureItem("Button", IDC_LINE_TEXT_FROM_LEFT, "常に左または上(&F)", kFirstRadio, 14, 32, 108, 10),
            FigureItem("Button", IDC_LINE_TEXT_FROM_START, "オブジェクトの始点(&S)", kRadio, 14, 44, 108, 10),
            FigureItem("Button", IDC_LINE_TEXT_FROM_END, "オブジェクトの終点(&E)", kRadio, 14, 56, 108, 10),
            FigureItem("Button", IDC_LINE_TEXT_ALIGN_GROUP, "表示方法", kGroup, 134, 20, 121, 50),
            FigureItem("Button", IDC_TEXT_ALIGN_LEFT, "左揃え(&L)", kFirstRadio, 141, 32, 100, 10),
            FigureItem("Button", IDC_TEXT_ALIGN_CENTER, "中央揃え(&C)", kRadio, 141, 44, 100, 10),
            FigureItem("Button", IDC_TEXT_ALIGN_RIGHT, "右揃え(&R)", kRadio, 141, 56, 100, 10),
            FigureItem("Button", IDC_LINE_TEXT_FONT_GROUP, "縦書きフォント", kGroup, 7, 74, 120, 50),
            FigureItem("Button", IDC_LINE_TEXT_FONT_NEVER, "使用しない(&N)", kFirstRadio, 14, 86, 108, 10),
            FigureItem("Button", IDC_LINE_TEXT_FONT_BY_ANGLE, "角度により使用する(&U)", kRadio, 14, 98, 108, 10),
            FigureItem("Button", IDC_LINE_TEXT_FONT_ALWAYS, "常に使用する(&W)", kRadio, 14, 110, 108, 10),
            FigureItem("Button", kStatic, "サンプル", kGroup, 134, 74, 121, 100),
            FigureItem("Static", IDC_FIG_SAMPLE, "日本語Ab01", kLabel | WS_GROUP, 141, 84, 107, 84),
        });
}

} // namespace

// Both variants of the figure and line configuration pages are added, each under its own id.
// Exchanging the ids of a pair would still find the shared controls but not those of the full
// page, such as the transparency slider.
void AddFigureDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_FIGURE_ATTRIBUTE, FigureAttributeTemplate());
    table.Add(IDD_FIGURE_CONFIG, FigureConfigTemplate());
    table.Add(IDD_LINE_CONFIG, LineConfigTemplate());
    table.Add(IDD_LINE_TEXT_ALIGN, LineTextAlignTemplate());
    table.Add(IDD_FIGURE_CONFIG_PAGE, FigureConfigPageTemplate());
    table.Add(IDD_LINE_CONFIG_PAGE, LineConfigPageTemplate());
    table.Add(IDD_FIGURE_TEXT_ALIGN, FigureTextAlignTemplate());
}
