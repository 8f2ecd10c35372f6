/*
 * Builds the templates of two presentation pages, the page-view dialog and the animation settings
 * dialog, and puts them in the program's template table. Drop lists with fixed choices carry their
 * texts in the template, converted from UTF-8 to code page 932, and the place of a text in the
 * list is its index at run time. Lists without texts here have to be filled by the dialog's code.
 * AddPresentationDialogTemplates reaches all four templates, as it also calls
 * AddAnimationSettingsTemplate.
 */
#include "resources/Program/PresentationDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// Without CBS_SORT, so a list keeps its texts in the order they are added; CBS_DROPDOWNLIST lets
// the user pick but not type.
constexpr DWORD kPresentationDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Page items reach x = 243 at most (7 + 236), which keeps a margin of 7 on the right.
constexpr int kPageWidth = 250;
constexpr int kPageHeight = 150;

CDialogItemTemplate PresentationItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx,
                                     int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

CDialogTemplate PresentationPage(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, kPageWidth, kPageHeight, items);
}

// WS_GROUP on the first page edit ends the radio group of the two range choices, so the arrow keys
// stay between those two. The interval row is indented to x = 19, below the automatic presentation
// check at x = 7.
CDialogTemplate ConfigTemplate()
{
    // Each label stands before its edit in the tab order, so its mnemonic
    // reaches the edit, though the page numbers read before their labels.
    return PresentationPage(
        "　構成　",
        {
            PresentationItem("Button", kStatic, "プレゼンテーションの範囲", kGroup, 7, 4, 236, 48),
            PresentationItem("Button", IDC_PRESENTATION_ALL, "すべて(&A)", kFirstRadio, 15, 16, 80, 10),
            PresentationItem("Button", IDC_PRESENTATION_RANGE, "指定範囲(&R)", kRadio, 15, 33, 60, 10),
            PresentationItem("Static", kStatic, "ページから(&F)", kLabel, 111, 34, 44, 8),
            PresentationItem("Edit", IDC_PRESENTATION_FIRST, "", kEdit | WS_GROUP, 80, 32, 28, 12),
            PresentationItem("Static", kStatic, "ページまで(&T)", kLabel, 188, 34, 50, 8),
            PresentationItem("Edit", IDC_PRESENTATION_LAST, "", kEdit, 157, 32, 28, 12),
            PresentationItem("Button", IDC_PRESENTATION_LOOP, "最後のページまで進んだら最初のページに戻る(&L)",
                             kCheck | WS_GROUP, 7, 60, 236, 10),
            PresentationItem("Button", IDC_PRESENTATION_NO_ANIMATION, "アニメーション表示を使用しない(&D)", kCheck, 7,
                             76, 236, 10),
            PresentationItem("Button", IDC_PRESENTATION_AUTOMATIC, "自動プレゼンテーション(&P)", kCheck, 7, 92, 236,
                             10),
            PresentationItem("Static", kStatic, "ページ切り替え間隔(&I):", kLabel, 19, 109, 84, 8),
            PresentationItem("Edit", IDC_PRESENTATION_INTERVAL, "", kEdit | WS_GROUP, 106, 107, 36, 12),
            PresentationItem("Static", kStatic, "秒", kLabel, 146, 109, 12, 8),
        });
}

CDialogTemplate EffectTemplate()
{
    // Built ahead of the page because its texts are added one by one; the finished item then goes
    // into the page right after its label, which keeps the mnemonic E working.
    CDialogItemTemplate effects =
        PresentationItem("ComboBox", IDC_PRESENTATION_EFFECT, "", kPresentationDropList | WS_GROUP, 60, 7, 110, 160);
    // The order gives the index: 標準 is 0, ズーム is 15 and 縦回転, the last of 23, is 22. A text put in
    // the middle would shift the index of each one after it, so code that works with the index
    // would have to change as well.
    for (const char* text : {"標準",           "スライド",   "カーテン",   "ワイプ横",   "ワイプ縦",   "ワイプ回転",
                             "紙芝居横",       "紙芝居縦",   "入れ替え",   "左右に開く", "上下に開く", "左右から閉じる",
                             "上下から閉じる", "フェード１", "フェード２", "ズーム",     "チェッカー", "タイル",
                             "渦巻き１",       "渦巻き２",   "モザイク",   "横回転",     "縦回転"})
        effects.initStrings.push_back(Utf8ToCp932(text));
    // A static control reports clicks to its parent just when it has SS_NOTIFY, so the texts at
    // both ends of the speed slider carry that style and ids of their own.
    return PresentationPage(
        "　効果　", {
                        PresentationItem("Static", kStatic, "効果(&E):", kLabel, 7, 9, 50, 8),
                        effects,
                        PresentationItem("Static", kStatic, "速度(&S):", kLabel, 7, 29, 50, 8),
                        PresentationItem("Static", IDC_PRESENTATION_SLOWER, "遅く", kLabel | SS_NOTIFY, 60, 29, 18, 8),
                        PresentationItem("msctls_trackbar32", IDC_PRESENTATION_SPEED, "",
                                         TBS_AUTOTICKS | WS_TABSTOP | WS_GROUP, 80, 26, 130, 16),
                        PresentationItem("Static", IDC_PRESENTATION_FASTER, "速く", kLabel | SS_NOTIFY, 214, 29, 18, 8),
                        PresentationItem("Static", IDC_PRESENTATION_SAMPLE, "", SS_LEFT, 7, 48, 236, 95),
                    });
}

CDialogTemplate PageViewSettingTemplate()
{
    // The page list gets no texts here, since its choices depend on which pages already have a
    // page view, as the note below it tells the user. The note is one string: the literals join,
    // and the line break is the \n inside the first.
    return ProgramDialogTemplate(
        "ページビュー設定", kDialogStyle, 264, 80,
        {
            PresentationItem("Static", kStatic, "ページビューに表示するページ(&P):", kLabel, 7, 9, 140, 8),
            PresentationItem("ComboBox", IDC_PAGE_VIEW_PAGES, "", kPresentationDropList | WS_GROUP, 7, 20, 180, 120),
            PresentationItem(
                "Static", kStatic,
                "ページビューに表示するページを選択してください。\nただし、すでにページビューの存在するページは、"
                "選択肢に含まれません。",
                kLabel, 7, 42, 250, 30),
            PresentationItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 207, 7, 50, 14),
            PresentationItem("Button", IDCANCEL, "キャンセル", kButton, 207, 25, 50, 14),
        });
}

} // namespace

// ---- the animation settings dialog (858)
namespace
{

// Makes a drop list with fixed texts, in index order; an empty list of texts gives a combo box
// that code fills later. The height of 160 includes the opened part. Each list starts a group of
// its own.
CDialogItemTemplate DropList(UINT id, std::initializer_list<const char*> texts, int x, int y, int cx)
{
    CDialogItemTemplate list = PresentationItem("ComboBox", id, "", kPresentationDropList | WS_GROUP, x, y, cx, 160);
    for (const char* text : texts)
        list.initStrings.push_back(Utf8ToCp932(text));
    return list;
}

CDialogTemplate AnimationSettingsTemplate()
{
    // The three mode rows share one place: the code shows one of them.
    constexpr int kRow = 134;
    // kRow is an x position, the left edge of the drop lists. The text mode, island mode and
    // option labels all sit at y = 193 and the two mode lists at y = 191, so they overlap if more
    // than one row is visible; the option row has a label but no list. Labels that go with the
    // effect settings have ids, so code can reach them. BS_AUTO3STATE steps through three states,
    // so a reader of the automatic check must also expect BST_INDETERMINATE. LVS_SHOWSELALWAYS
    // keeps the selected row marked while the focus is on another control, such as the move
    // buttons.
    return ProgramDialogTemplate(
        "アニメーション設定", kDialogStyle, 384, 262,
        {
            PresentationItem("Static", kStatic, "アニメーションを実行する順序(&S):", kLabel, 7, 7, 160, 8),
            PresentationItem("SysListView32", IDC_ANIMATION_LIST, "",
                             LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_GROUP, 7,
                             18, 170, 118),
            PresentationItem("Static", IDC_ANIMATION_MINIATURE, "", SS_BLACKFRAME, 184, 18, 120, 90),
            PresentationItem("Button", IDC_ANIMATION_UP, "上へ移動(&U)", kButton | WS_GROUP, 184, 114, 58, 14),
            PresentationItem("Button", IDC_ANIMATION_DOWN, "下へ移動(&D)", kButton, 246, 114, 58, 14),
            PresentationItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 327, 7, 50, 14),
            PresentationItem("Button", IDCANCEL, "キャンセル", kButton, 327, 25, 50, 14),
            PresentationItem("Button", IDC_ANIMATION_PREVIEW, "プレビュー(&P)", kButton, 327, 50, 50, 14),
            PresentationItem("Button", IDC_ANIMATION_GROUP, "アニメーション設定", kGroup, 7, 142, 245, 113),
            PresentationItem("Static", IDC_ANIMATION_EFFECT_LABEL, "アニメーションの効果(&E):", kLabel, 14, 157, 118,
                             8),
            DropList(IDC_ANIMATION_EFFECT,
                     {"アニメーションしない", "単純表示(非表示)", "スライド", "カーテン", "ボックス", "ワイプ",
                      "フェード", "チェッカー", "フラッシュ", "スパイラル", "回転", "ズーム", "落ち葉"},
                     kRow, 155, 112),
            PresentationItem("Static", IDC_ANIMATION_CONFIG_LABEL, "動作または設定(&C):", kLabel, 14, 175, 118, 8),
            DropList(IDC_ANIMATION_CONFIG, {}, kRow, 173, 112),
            PresentationItem("Static", IDC_ANIMATION_TEXT_MODE_LABEL, "テキスト枠の動作(&T):", kLabel, 14, 193, 118, 8),
            DropList(IDC_ANIMATION_TEXT_MODE, {"枠全体を処理", "すべてのテキストを同時に処理", "行単位で処理"}, kRow,
                     191, 112),
            PresentationItem("Static", IDC_ANIMATION_ISLAND_MODE_LABEL, "島の動作(&G):", kLabel, 14, 193, 118, 8),
            DropList(IDC_ANIMATION_ISLAND_MODE, {"子カードも同時に処理", "見出しと島取り線を処理"}, kRow, 191, 112),
            PresentationItem("Static", IDC_ANIMATION_OPTION_LABEL, "オプション:", kLabel, 14, 193, 118, 8),
            PresentationItem("Static", IDC_ANIMATION_MOTION_LABEL, "アニメーション前後の動作(&A):", kLabel, 14, 211,
                             118, 8),
            DropList(IDC_ANIMATION_MOTION, {}, kRow, 209, 112),
            PresentationItem("Button", IDC_ANIMATION_AUTO, "自動実行(&O)", BS_AUTO3STATE | WS_TABSTOP | WS_GROUP, 14,
                             231, 58, 10),
            PresentationItem("Static", IDC_ANIMATION_INTERVAL_LABEL, "直前の動作終了から(&I):", kLabel, 74, 232, 88, 8),
            PresentationItem("Edit", IDC_ANIMATION_INTERVAL, "", kEdit | WS_GROUP, 164, 230, 30, 12),
            PresentationItem("Static", IDC_ANIMATION_SECONDS_LABEL, "秒後に開始", kLabel, 197, 232, 52, 8),
            PresentationItem("Button", kStatic, "サンプル", kGroup, 259, 142, 118, 113),
            PresentationItem("Static", IDC_ANIMATION_SAMPLE, "", SS_BLACKFRAME, 266, 155, 104, 93),
        });
}

} // namespace

// Outside the unnamed namespace, so other code can add this one template by itself.
void AddAnimationSettingsTemplate(CDialogTemplateTable& table)
{
    table.Add(IDD_ANIMATION_SETTINGS, AnimationSettingsTemplate());
}
// ---- end of the animation settings dialog

void AddPresentationDialogTemplates(CDialogTemplateTable& table)
{
    // Each template is built anew for the call and passed as a temporary.
    table.Add(IDD_PRESENTATION_CONFIG, ConfigTemplate());
    table.Add(IDD_PRESENTATION_EFFECT, EffectTemplate());
    table.Add(IDD_PAGE_VIEW_SETTING, PageViewSettingTemplate());
    // Template 858 comes in here as well, so a caller of this function does not need to add it
    // separately.
    AddAnimationSettingsTemplate(table);
}
