/*
 * Builds the templates of the division dialog and of the option pages for object creation,
 * dropping and text editing. AddOptionDialogTemplates calls one builder per template and adds each
 * result to the caller's table under its id. The division controls come from one function used for
 * both a dialog and a page, so the two cannot drift apart; the remaining pages are written out as
 * single item lists. Item order sets the tab order and, together with WS_GROUP, which radio
 * buttons exclude each other.
 */
#include "resources/Program/OptionDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <vector>

namespace
{

using namespace ProgramDialogStyles;

CDialogItemTemplate OptionItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// A one-line text, 8 units high. Labels share the kStatic id, so code cannot address one of them
// by id; text that must change at run time needs an item with its own id.
CDialogItemTemplate Label(const char* utf8, int x, int y, int cx)
{
    return OptionItem("Static", kStatic, utf8, kLabel, x, y, cx, 8);
}

// The division controls, shared by the dialog and the page; the numeric
// edits carry their spins themselves.
std::vector<CDialogItemTemplate> DivideLineItems()
{
    // Each label sits 2 units below the top of its edit so that their texts line up, as with 19
    // against 17. Everything ends by x = 248 and y = 152, which fits both the 262-wide page and
    // the wider dialog.
    return {
        OptionItem("Button", kStatic, "区画", kGroup, 7, 4, 150, 72),
        Label("横(&H):", 14, 19, 60),
        OptionItem("Edit", IDC_DIVIDE_HORZ, "", kEdit | WS_GROUP, 76, 17, 36, 12),
        Label("等分", 116, 19, 30),
        Label("縦(&V):", 14, 35, 60),
        OptionItem("Edit", IDC_DIVIDE_VERT, "", kEdit | WS_GROUP, 76, 33, 36, 12),
        Label("等分", 116, 35, 30),
        Label("分割線の幅(&W):", 14, 51, 60),
        OptionItem("Edit", IDC_DIVIDE_HORZ_WIDTH, "", kEdit | WS_GROUP, 76, 49, 36, 12),
        Label("mm", 116, 51, 20),
        Label("分割線の幅(&I):", 14, 63 + 2, 60),
        OptionItem("Edit", IDC_DIVIDE_VERT_WIDTH, "", kEdit | WS_GROUP, 76, 63, 36, 12),
        Label("mm", 116, 65, 20),
        OptionItem("Button", IDC_DIVIDE_REPEAT, "内容を区画に合わせて繰り返す(&R)", kCheck | WS_GROUP, 7, 82, 150, 10),
        OptionItem("Static", kStatic,
                   "内容の繰り返しを設定しますと、左上の区画の内容が残りすべての区画に表示および印刷されます。"
                   "(プレゼンテーションを除く)\nこの機能を使用しますと名刺やラベルの作成が容易になります。",
                   kLabel, 7, 96, 150, 56),
        OptionItem("Static", IDC_DIVIDE_PREVIEW, "", SS_BLACKFRAME, 164, 8, 84, 108),
    };
}

// Keeps the page's height and adds 50 units of width for the button column: the buttons start at
// 255, past the preview, and end 7 before the edge at 312.
CDialogTemplate DivideLineDialogTemplate()
{
    CDialogTemplate t = ProgramDialogTemplate("分割線", kDialogStyle, 312, 156, {});
    t.items = DivideLineItems();
    // Added after the shared items so that the buttons come last in the tab order; WS_GROUP
    // separates them from the group before.
    t.items.push_back(OptionItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 255, 7, 50, 14));
    t.items.push_back(OptionItem("Button", IDCANCEL, "キャンセル", kButton, 255, 25, 50, 14));
    return t;
}

// Has no OK or Cancel of its own, unlike the dialog. The control ids are the same in both, so the
// same code can load and store the fields.
CDialogTemplate DivideLinePageTemplate()
{
    CDialogTemplate t = ProgramDialogTemplate(" 分割線 ", kPageStyle, 262, 156, {});
    t.items = DivideLineItems();
    return t;
}

// The check boxes are independent choices; WS_GROUP on the first begins their group, within which
// arrow keys move.
CDialogTemplate AutoCreateObjectTemplate()
{
    return ProgramDialogTemplate(
        "自動生成オブジェクト", kPageStyle, 262, 180,
        {
            Label("新規作成時に自動生成するオブジェクト:", 7, 8, 200),
            OptionItem("Button", IDC_AUTO_CREATE_THEME, "テーマ(&H)", kCheck | WS_GROUP, 14, 22, 120, 10),
            OptionItem("Button", IDC_AUTO_CREATE_NOTE, "注記枠(&I)", kCheck, 14, 35, 120, 10),
        });
}

// Holds seven check boxes in three columns, three sets of radio buttons and two separate options.
// The check box ids do not run in sequence (1354, 1355, 1322, 1326 and so on), so code must name
// each one rather than count from the first.
CDialogTemplate ObjectCreateTemplate()
{
    // WS_GROUP on each later group box ends the radio set before it; without these breaks,
    // choosing in one set could clear the choice in another. The middle return mode has no name of
    // its own: its id is IDC_CREATE_RETURN_KEEP + 1, or 1583, between 1582 and 1584. The three ids
    // are thus consecutive, and an id less 1582 gives a choice of 0, 1 or 2. The hyperlink check
    // box also carries WS_GROUP, which closes the double-click set although it lies inside the
    // same box.
    return ProgramDialogTemplate(
        "オブジェクトの作成と編集", kPageStyle, 280, 200,
        {
            OptionItem("Button", kStatic, "作成と同時にテキスト入力状態にするオブジェクト", kGroup, 7, 4, 266, 50),
            OptionItem("Button", IDC_CREATE_ENTRY_THEME, "テーマ(&H)", kCheck | WS_GROUP, 14, 16, 80, 10),
            OptionItem("Button", IDC_CREATE_ENTRY_NOTE, "注記枠(&I)", kCheck, 98, 16, 80, 10),
            OptionItem("Button", IDC_CREATE_ENTRY_CARD, "カード(&C)", kCheck, 182, 16, 84, 10),
            OptionItem("Button", IDC_CREATE_ENTRY_LINK, "関係記号(&R)", kCheck, 14, 28, 80, 10),
            OptionItem("Button", IDC_CREATE_ENTRY_TEXT, "テキスト枠(&T)", kCheck, 98, 28, 80, 10),
            OptionItem("Button", IDC_CREATE_ENTRY_WORK_CARD, "作業カード(&P)", kCheck, 182, 28, 84, 10),
            OptionItem("Button", IDC_CREATE_ENTRY_OTHER, "その他(&O)", kCheck, 14, 40, 80, 10),
            OptionItem("Button", kStatic, "オブジェクト作成後のモード", kGroup | WS_GROUP, 7, 58, 130, 50),
            OptionItem("Button", IDC_CREATE_RETURN_KEEP, "そのままにする(&N)", kFirstRadio, 14, 70, 118, 10),
            OptionItem("Button", IDC_CREATE_RETURN_KEEP + 1, "テキスト編集モードにする(&D)", kRadio, 14, 82, 118, 10),
            OptionItem("Button", IDC_CREATE_RETURN_SELECT, "選択モードにする(&S)", kRadio, 14, 94, 118, 10),
            OptionItem("Button", kStatic, "透過オブジェクトの選択", kGroup | WS_GROUP, 143, 58, 130, 50),
            OptionItem("Button", IDC_CREATE_SELECT_INSIDE, "内部でも選択可能(&L)", kFirstRadio, 150, 70, 118, 10),
            OptionItem("Button", IDC_CREATE_SELECT_FRAME, "枠線上でのみ選択(&E)", kRadio, 150, 82, 118, 10),
            OptionItem("Button", kStatic, "ダブルクリック時の動作", kGroup | WS_GROUP, 7, 112, 266, 50),
            OptionItem("Button", IDC_CREATE_DBLCLK_TEXT, "テキストを編集(&X)", kFirstRadio, 14, 124, 118, 10),
            OptionItem("Button", IDC_CREATE_DBLCLK_MEMO, "メモを編集(&M)", kRadio, 150, 124, 118, 10),
            OptionItem("Button", IDC_CREATE_HYPERLINK, "ハイパーリンクが設定されている場合には優先する(&Y)",
                       kCheck | WS_GROUP, 14, 140, 252, 10),
            OptionItem("Button", IDC_CREATE_REAL_SIZE, "テキストは 100% の大きさで編集する(&A)", kCheck | WS_GROUP, 7,
                       170, 266, 10),
        });
}

// WS_GROUP on the second group box separates the text settings from the two OLE display choices,
// which have consecutive ids, 1465 and 1466.
CDialogTemplate ObjectDropTemplate()
{
    return ProgramDialogTemplate(
        "オブジェクトのドロップ", kPageStyle, 262, 150,
        {
            OptionItem("Button", kStatic, "テキスト", kGroup, 7, 4, 248, 62),
            OptionItem("Button", IDC_DROP_WORD_WRAP, "自動改行する(&W)", kCheck | WS_GROUP, 14, 17, 80, 10),
            Label("文字数(&C):", 100, 18, 44),
            OptionItem("Edit", IDC_DROP_CHAR_COUNT, "", kEdit | WS_GROUP, 146, 16, 40, 12),
            OptionItem("Static", kStatic, "文字数はフォントの設定等により異なるため、目安と考えてください。", kLabel,
                       14, 36, 234, 24),
            OptionItem("Button", kStatic, "OLE オブジェクト", kGroup | WS_GROUP, 7, 72, 248, 40),
            OptionItem("Button", IDC_DROP_CONTENT, "編集可能な状態で表示(&E)", kFirstRadio, 14, 84, 230, 10),
            OptionItem("Button", IDC_DROP_ICON, "アイコンで表示(&I)", kRadio, 14, 97, 230, 10),
        });
}

// The two radio buttons form the page's single choice. The hint below them is split into two
// literals that the compiler joins, so the space after [Tab] must stay at the end of the first.
CDialogTemplate CombineTextEditTemplate()
{
    return ProgramDialogTemplate(
        "　テキスト　", kPageStyle, 262, 120,
        {
            OptionItem("Button", kStatic, "テキスト編集時の動作", kGroup, 7, 4, 248, 40),
            OptionItem("Button", IDC_COMBINE_TOP_ONLY, "最上位のオブジェクトのみを編集する(&T)", kFirstRadio, 14, 16,
                       230, 10),
            OptionItem("Button", IDC_COMBINE_ALL, "すべてのオブジェクトを編集する(&A)", kRadio, 14, 29, 230, 10),
            OptionItem("Static", kStatic,
                       "[すべてのオブジェクトを編集する] を選択した場合には、オブジェクト間の移動は [Tab] "
                       "キーで行います。",
                       kLabel, 7, 52, 248, 24),
        });
}

} // namespace

// The division controls are registered twice, as a dialog and as a page; a change in
// DivideLineItems reaches both.
void AddOptionDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_DIVIDE_LINE, DivideLineDialogTemplate());
    table.Add(IDD_DIVIDE_LINE_PAGE, DivideLinePageTemplate());
    table.Add(IDD_AUTO_CREATE_OBJECT, AutoCreateObjectTemplate());
    table.Add(IDD_OBJECT_CREATE, ObjectCreateTemplate());
    table.Add(IDD_OBJECT_DROP, ObjectDropTemplate());
    table.Add(IDD_COMBINE_TEXT_EDIT, CombineTextEditTemplate());
}
