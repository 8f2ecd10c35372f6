/*
 * Builds the five pages of the system settings: general options, initial screen, work space, step
 * names and document headings. Small helpers fix the page style and the shape of labels and check
 * boxes, so the builders are mostly tables of positions. The order of the items matters as much as
 * their place: it sets the tab order, decides which edit a label's mnemonic reaches, and bounds
 * the radio groups. The templates hold no settings; edits and lists start empty.
 */
#include "resources/Program/SystemDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>
#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// WS_GROUP makes a list start a new group, which also ends a radio group standing before it.
// Without it the arrow keys would run on from the radios into the list.
constexpr DWORD kSystemList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
// Numeric edits start a group for the same reason as the lists.
constexpr DWORD kNumber = kEdit | WS_GROUP;

CDialogItemTemplate SystemItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Gives the five pages one style; caption and size are left to each builder.
CDialogTemplate SystemPage(const char* caption, int cx, int cy, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, cx, cy, items);
}

// Labels share the id kStatic, so code can't tell them apart by id. One that has to be shown or
// hidden needs an id of its own and is built with SystemItem, as the grid step's label is.
CDialogItemTemplate Label(const char* utf8, int x, int y, int cx)
{
    return SystemItem("Static", kStatic, utf8, kLabel, x, y, cx, 8);
}

// A check box across a page 280 wide: 7 + 266 = 273 leaves the same margin of 7 on the right. Each
// one starts its own group, so none is drawn into a radio group before it.
CDialogItemTemplate Check(UINT id, const char* utf8, int y)
{
    return SystemItem("Button", id, utf8, kCheck | WS_GROUP, 7, y, 266, 10);
}

// The numeric edits carry their spins themselves.
CDialogTemplate SystemConfigTemplate()
{
    // The two zoom radios are one group, ended by WS_GROUP on the auto-scroll check box that
    // follows them. That check box is built by hand, not with Check, because it shares its row
    // with the speed slider and the slider's two labels. The rows of check boxes below are 13
    // apart, from 90 to 168, and the last ends at 178 of 180.
    return SystemPage(
        "一般", 280, 180,
        {
            Check(IDC_SYSTEM_AUTO_SAVE, "自動保存(&A)", 8),
            Label("間隔(&I):", 90, 9, 34),
            SystemItem("Edit", IDC_SYSTEM_SAVE_INTERVAL, "", kNumber, 126, 7, 36, 12),
            Label("分", 166, 9, 14),
            SystemItem("Button", kStatic, "元に戻す", kGroup, 7, 24, 126, 40),
            Label("回数(&U):", 14, 39, 34),
            SystemItem("Edit", IDC_SYSTEM_UNDO_COUNT, "", kNumber, 50, 37, 40, 12),
            Label("回", 94, 39, 14),
            SystemItem("Button", kStatic, "ズーム時のマウス右ボタン", kGroup | WS_GROUP, 139, 24, 134, 40),
            SystemItem("Button", IDC_SYSTEM_ZOOM_MENU, "メニューを表示(&M)", kFirstRadio, 146, 36, 122, 10),
            SystemItem("Button", IDC_SYSTEM_ZOOM_OUT, "表示サイズを縮小(&Z)", kRadio, 146, 49, 122, 10),
            SystemItem("Button", IDC_SYSTEM_AUTO_SCROLL, "自動スクロール(&S)", kCheck | WS_GROUP, 7, 72, 80, 10),
            Label("遅い", 92, 73, 18),
            SystemItem("msctls_trackbar32", IDC_SYSTEM_SCROLL_SPEED, "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 112, 69,
                       120, 16),
            Label("早い", 236, 73, 18),
            Check(IDC_SYSTEM_VIEW_MAP, "スクロールバーをドラッグ時に全体イメージを表示する(&V)", 90),
            Check(IDC_SYSTEM_NEW_WIZARD, "新規作成時に新規作成ウィザードを表示する(&N)", 103),
            Check(IDC_SYSTEM_DOCKING_MENU, "メニューを切り離しおよびドッキング可能にする(再起動後から)(&D)", 116),
            Check(IDC_SYSTEM_EXPAND_TOOL_BUTTON, "ツールバーのボタンを大きくする(&B)", 129),
            Check(IDC_SYSTEM_BACKGROUND_SAVE, "異常終了した場合に編集中だったテーマを復元する(&R)", 142),
            Check(IDC_SYSTEM_OVERLAY_FORM_FRAME, "用紙および余白の枠はオブジェクトの前面へ表示する(&O)", 155),
            Check(IDC_SYSTEM_DOUBLE_CLICK_LINK, "ハイパーリンクの実行はクリックではなくダブルクリックにする(&H)", 168),
        });
}

CDialogTemplate InitialScreenTemplate()
{
    // The four radios must stay next to each other, with the first alone using kFirstRadio, so
    // that they exclude one another. They are 13 apart; the last ends at 66, inside the group box
    // that ends at 72.
    return SystemPage(
        "初期画面", 262, 180,
        {
            SystemItem("Button", kStatic, "起動時の画面", kGroup, 7, 4, 200, 68),
            SystemItem("Button", IDC_START_FOLDER, "フォルダ(&F)", kFirstRadio, 14, 17, 186, 10),
            SystemItem("Button", IDC_START_NEW_DIAGRAM, "新規図解(&D)", kRadio, 14, 30, 186, 10),
            SystemItem("Button", IDC_START_LAST_THEMES, "前回編集していたテーマ(&T)", kRadio, 14, 43, 186, 10),
            SystemItem("Button", IDC_START_NOTHING, "何も表示しない(&N)", kRadio, 14, 56, 186, 10),
        });
}

// The step radios and the step edit share one place: the unit shows one of
// them.
CDialogTemplate WorkSpaceTemplate()
{
    // Makes a titled box with three radios whose ids are nFirst, nFirst + 1 and nFirst + 2, so the
    // three ids behind each first one must be consecutive and free for this use. With y = 128 the
    // box spans 128 to 174 and the radios stand at 139, 150 and 161.
    auto basis = [](UINT nFirst, const char* group, const char* k1, const char* k2, const char* k3, int y) {
        return std::vector<CDialogItemTemplate>{
            SystemItem("Button", kStatic, group, kGroup | WS_GROUP, 7, y, 266, 46),
            SystemItem("Button", nFirst, k1, kFirstRadio, 14, y + 11, 252, 10),
            SystemItem("Button", nFirst + 1, k2, kRadio, 14, y + 22, 252, 10),
            SystemItem("Button", nFirst + 2, k3, kRadio, 14, y + 33, 252, 10),
        };
    };
    // The steps 8, 16 and 32 take their ids by counting on from IDC_WORK_GRID_STEP_4, while 64 has
    // a separate id; renumbering has to respect both. The step's box and label have ids of their
    // own, unlike the plain labels. The colour list is owner-drawn but keeps its strings, so its
    // owner paints the entries while their text can still be read from the control. The heights
    // given to the lists, 70 and 100, include the opened part.
    CDialogTemplate t =
        SystemPage("作業領域", 280, 224,
                   {
                       SystemItem("Button", kStatic, "図解", kGroup, 7, 4, 130, 44),
                       Label("横余白(&H):", 14, 18, 44),
                       SystemItem("Edit", IDC_WORK_DIAGRAM_HORZ, "", kNumber, 60, 16, 40, 12),
                       Label("縦余白(&V):", 14, 33, 44),
                       SystemItem("Edit", IDC_WORK_DIAGRAM_VERT, "", kNumber, 60, 31, 40, 12),
                       SystemItem("Button", kStatic, "文書", kGroup | WS_GROUP, 143, 4, 130, 44),
                       Label("横余白(&O):", 150, 18, 44),
                       SystemItem("Edit", IDC_WORK_DOCUMENT_HORZ, "", kNumber, 196, 16, 40, 12),
                       Label("縦余白(&E):", 150, 33, 44),
                       SystemItem("Edit", IDC_WORK_DOCUMENT_VERT, "", kNumber, 196, 31, 40, 12),
                       SystemItem("Button", IDC_WORK_GRID_ON, "格子を設定(&G)", kCheck | WS_GROUP, 7, 54, 80, 10),
                       Label("単位(&T):", 100, 55, 34),
                       SystemItem("ComboBox", IDC_WORK_GRID_UNIT, "", kSystemList, 136, 53, 80, 70),
                       SystemItem("Button", kStatic, "形状", kGroup | WS_GROUP, 7, 68, 200, 26),
                       SystemItem("Button", IDC_WORK_GRID_DOT, "点(&D)", kFirstRadio, 14, 79, 38, 10),
                       SystemItem("Button", IDC_WORK_GRID_CROSS, "十字(&C)", kRadio, 54, 79, 46, 10),
                       SystemItem("Button", IDC_WORK_GRID_LINE, "線(&L)", kRadio, 102, 79, 38, 10),
                       SystemItem("Button", IDC_WORK_GRID_HIDDEN, "非表示(&N)", kRadio, 142, 79, 60, 10),
                       SystemItem("Button", IDC_WORK_GRID_STEP_BOX, "間隔", kGroup | WS_GROUP, 7, 98, 156, 26),
                       SystemItem("Button", IDC_WORK_GRID_STEP_4, "&4", kFirstRadio, 14, 109, 24, 10),
                       SystemItem("Button", IDC_WORK_GRID_STEP_4 + 1, "&8", kRadio, 42, 109, 24, 10),
                       SystemItem("Button", IDC_WORK_GRID_STEP_4 + 2, "&16", kRadio, 70, 109, 26, 10),
                       SystemItem("Button", IDC_WORK_GRID_STEP_4 + 3, "&32", kRadio, 100, 109, 26, 10),
                       SystemItem("Button", IDC_WORK_GRID_STEP_64, "&64", kRadio, 130, 109, 26, 10),
                       SystemItem("Static", IDC_WORK_GRID_STEP_LABEL, "間隔(&Z):", kLabel | WS_GROUP, 14, 108, 40, 8),
                       SystemItem("Edit", IDC_WORK_GRID_STEP, "", kNumber, 56, 106, 40, 12),
                       Label("格子の色(&R):", 170, 100, 60),
                       SystemItem("ComboBox", IDC_WORK_GRID_COLOR, "",
                                  kSystemList | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 170, 110, 90, 100),
                   });
    // The two zoom boxes are appended because a vector can't be spliced into the braced list
    // above. They therefore come last in the tab order, and WS_GROUP on each box ends the group
    // before it.
    for (const CDialogItemTemplate& item :
         basis(IDC_WORK_DIAGRAM_ZOOM_100, "図解初期表示倍率", "100% で表示する(&F)",
               "ページの横または縦のいずれかをすべて表示する(&S)", "ページ全体を表示する(&A)", 128))
        t.items.push_back(item);
    // The second box starts at 176, two below the first, and ends at 222 of the page's 224.
    for (const CDialogItemTemplate& item :
         basis(IDC_WORK_DOCUMENT_ZOOM_100, "文書初期表示倍率", "100% で表示する(&U)",
               "ページの横または縦のいずれかをすべて表示する(&M)", "ページ全体を表示する(&P)", 176))
        t.items.push_back(item);
    return t;
}

// The list keeps the order of the setting: it is not sorted.
CDialogTemplate StepNameTemplate()
{
    // LBS_NOTIFY makes the list report selection changes to its parent. The five buttons start
    // disabled, so the page's code has to enable them when they apply.
    return SystemPage(
        "ステップ名", 262, 180,
        {
            SystemItem("Edit", IDC_STEP_NAME_TEXT, "", kEdit | WS_GROUP, 7, 7, 186, 13),
            SystemItem("ListBox", IDC_STEP_NAME_LIST, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 24, 186,
                       148),
            SystemItem("Button", IDC_STEP_NAME_ADD, "追加(&A)", kButton | WS_DISABLED, 200, 7, 55, 14),
            SystemItem("Button", IDC_STEP_NAME_MODIFY, "修正(&M)", kButton | WS_DISABLED, 200, 25, 55, 14),
            SystemItem("Button", IDC_STEP_NAME_DELETE, "削除(&D)", kButton | WS_DISABLED, 200, 43, 55, 14),
            SystemItem("Button", IDC_STEP_NAME_UP, "上へ移動(&U)", kButton | WS_DISABLED, 200, 67, 55, 14),
            SystemItem("Button", IDC_STEP_NAME_DOWN, "下へ移動(&D)", kButton | WS_DISABLED, 200, 85, 55, 14),
        });
}

CDialogTemplate InitDocumentFormatTemplate()
{
    // LVS_SHOWSELALWAYS keeps the selected row visible when the focus moves to the change button.
    // That button starts disabled until code enables it.
    return SystemPage(
        "文書見出し", 262, 180,
        {
            SystemItem("SysListView32", IDC_DOCUMENT_FORMAT_LIST, "",
                       LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 248, 146),
            SystemItem("Button", IDC_DOCUMENT_FORMAT_CHANGE, "変更(&M)...", kButton | WS_DISABLED, 7, 159, 60, 14),
        });
}

} // namespace

void AddSystemDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_SYSTEM_CONFIG, SystemConfigTemplate());
    table.Add(IDD_INITIAL_SCREEN, InitialScreenTemplate());
    table.Add(IDD_WORK_SPACE, WorkSpaceTemplate());
    table.Add(IDD_STEP_NAME, StepNameTemplate());
    table.Add(IDD_INIT_DOCUMENT_FORMAT, InitDocumentFormatTemplate());
}
