/*
 * Builds the wizard's dialog templates in memory. AffinityDialogTemplates makes the table on its
 * first call and hands out the same one from then on. The two keyword dialogs list their controls
 * here, while the page's template stays empty because CAffinityPageWnd makes the page's controls.
 * Positions and sizes are in dialog units, given as x, y, width and height at the end of each
 * item.
 */
#include "wizards/affinity/AffinityTemplates.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "wizards/affinity/AffinityStrings.h"

namespace
{

// Template texts are written as their code page 932 bytes: the module has
// no converter of its own.

constexpr UINT kUnaddressed = 0xFFFF;
constexpr DWORD kKeywordDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

CDialogTemplate KeywordTemplate()
{
    CDialogTemplate t;
    t.strCaption = "\x95\xaa\x97\xde\x82\xcc\x8d\xec\x90\xac"; // 分類の作成
    t.dwStyle = kKeywordDialogStyle;
    // The list ends at 7 + 166 = 173 and the buttons run from 179 to 229, which leaves the same
    // margin of 7 on the right as on the left.
    t.cx = 236;
    t.cy = 186;
    t.items = {
        // 抽出されたキーワード(&K):
        MakeDialogItem("Static", kUnaddressed,
                       "\x92\x8a\x8f\x6f\x82\xb3\x82\xea\x82\xbd\x83\x4c\x81\x5b\x83\x8f\x81\x5b\x83\x68(&K):", SS_LEFT,
                       7, 7, 160, 9),
        MakeDialogItem("SysListView32", IDC_KEYWORD_LIST, "",
                       LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | WS_BORDER | WS_TABSTOP, 7, 18,
                       166, 140),
        MakeDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 179, 18, 50, 14),
        // キャンセル
        MakeDialogItem("Button", IDCANCEL, "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", BS_PUSHBUTTON | WS_TABSTOP, 179,
                       36, 50, 14),
        // 抽出されたキーワードの数:
        MakeDialogItem(
            "Static", kUnaddressed,
            "\x92\x8a\x8f\x6f\x82\xb3\x82\xea\x82\xbd\x83\x4c\x81\x5b\x83\x8f\x81\x5b\x83\x68\x82\xcc\x90\x94:",
            SS_LEFT, 7, 166, 100, 9),
        // キーワードの数
        MakeDialogItem("Static", IDC_KEYWORD_COUNT, "\x83\x4c\x81\x5b\x83\x8f\x81\x5b\x83\x68\x82\xcc\x90\x94", SS_LEFT,
                       110, 166, 63, 9),
    };
    return t;
}

CDialogTemplate KeywordProgressTemplate()
{
    CDialogTemplate t;
    t.strCaption = "\x83\x4c\x81\x5b\x83\x8f\x81\x5b\x83\x68\x92\x8a\x8f\x6f"; // キーワード抽出
    // No WS_SYSMENU, unlike the keyword dialog, so the caption has no close box and the IDOK
    // button is the one control that offers to stop.
    t.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION;
    // The button is centred in this width: (186 - 50) / 2 = 68.
    t.cx = 186;
    t.cy = 58;
    t.items = {
        // キーワード抽出中
        MakeDialogItem("Static", kUnaddressed, "\x83\x4c\x81\x5b\x83\x8f\x81\x5b\x83\x68\x92\x8a\x8f\x6f\x92\x86",
                       SS_LEFT, 7, 7, 172, 9),
        MakeDialogItem("msctls_progress32", IDC_KEYWORD_PROGRESS, "", WS_BORDER, 7, 19, 172, 10),
        MakeDialogItem("Button", IDOK, "\x92\x86\x8e\x7e", BS_DEFPUSHBUTTON | WS_TABSTOP, 68, 37, 50, 14), // 中止
    };
    return t;
}

} // namespace

const CDialogTemplateTable& AffinityDialogTemplates()
{
    // The page's caption is read when the lambda runs, once, so AffinityStringTable must already
    // answer at the first call.
    static const CDialogTemplateTable table = [] {
        CDialogTemplateTable t;
        CDialogTemplate page;
        page.strCaption = AffinityString(IDS_AFFINITY_PAGE);
        page.dwStyle = DS_SETFONT | WS_CHILD | WS_CAPTION | WS_DISABLED | DS_3DLOOK;
        page.cx = 400;
        page.cy = 240;
        t.Add(IDD_AFFINITY_PAGE, std::move(page));
        t.Add(IDD_KEYWORD, KeywordTemplate());
        t.Add(IDD_KEYWORD_PROGRESS, KeywordProgressTemplate());
        return t;
    }();
    return table;
}
