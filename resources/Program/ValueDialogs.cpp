/*
 * Builds Win32 dialog templates in memory and registers them in a caller's table under their
 * resource ids. AddValueDialogTemplates at the end is the entry point: it calls one builder per
 * dialog or page and passes the returned template to the table. The builders list their controls
 * through small helpers that forward to ProgramDialogItem and ProgramDialogTemplate. Nothing is
 * kept between calls. Positions and sizes are in dialog units, so they scale with the dialog font,
 * and the order of the items sets the tab order.
 */
#include "resources/Program/ValueDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/ListBox.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// The QR code dialog's pages live inside its tab control.
constexpr DWORD kChildStyle = DS_SETFONT | DS_CONTROL | WS_CHILD | DS_3DLOOK;
// ES_WANTRETURN makes Enter start a new line in the edit; without it, Enter would press the
// dialog's default button instead.
constexpr DWORD kMultiEdit = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// The user can pick from the list but not type. The height given to a combo box with this style
// covers the dropped list too, which is why the items below ask for 80 or 100 units.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The text is UTF-8, and an ampersand in it marks the access key. Controls that code has to find
// get their own id, while fixed labels share kStatic and so can't be told apart by id.
CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Item order matters. A label's access key moves the focus to the next control that can take it,
// so each label stands directly before its field. A WS_GROUP item starts a new group that runs up
// to the next WS_GROUP item.
CDialogTemplate Template(const char* caption, DWORD style, int cx, int cy,
                         std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, style, cx, cy, items);
}

// Callers give only the corner, as the size is fixed at 50 x 14. WS_GROUP closes the group before
// the button, so arrow keys among preceding radio buttons don't run on into OK.
CDialogItemTemplate OkButton(int x, int y)
{
    return Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14);
}

// IDCANCEL is also the command that the dialog manager sends for Esc. Callers place this button 18
// units below OK, for example at 25 under 7, which leaves a gap of 4.
CDialogItemTemplate CancelButton(int x, int y)
{
    return Item("Button", IDCANCEL, "キャンセル", kButton, x, y, 50, 14);
}

// Two blocks of the same shape, rows and then columns: a check box with a first and a last field
// indented below it. Labels sit 2 units lower than their edits (23 beside 21) to line up the text.
CDialogTemplate FormulaTemplate()
{
    return Template("計算式", kDialogStyle, 206, 104,
                    {
                        Item("Button", IDC_FORMULA_VERT_SUM, "縦合計(&C)", kCheck | WS_GROUP, 7, 7, 80, 10),
                        Item("Static", kStatic, "開始行(&O):", kLabel, 17, 23, 44, 8),
                        Item("Edit", IDC_FORMULA_FIRST_ROW, "", kEdit, 64, 21, 40, 12),
                        Item("Static", kStatic, "終了行(&W):", kLabel, 17, 39, 44, 8),
                        Item("Edit", IDC_FORMULA_LAST_ROW, "", kEdit, 64, 37, 40, 12),
                        Item("Button", IDC_FORMULA_HORZ_SUM, "横合計(&R)", kCheck | WS_GROUP, 7, 57, 80, 10),
                        Item("Static", kStatic, "開始列(&L):", kLabel, 17, 73, 44, 8),
                        Item("Edit", IDC_FORMULA_FIRST_COLUMN, "", kEdit, 64, 71, 40, 12),
                        Item("Static", kStatic, "終了列(&U):", kLabel, 17, 89, 44, 8),
                        Item("Edit", IDC_FORMULA_LAST_COLUMN, "", kEdit, 64, 87, 40, 12),
                        OkButton(149, 7),
                        CancelButton(149, 25),
                    });
}

// ES_NUMBER lets only digits be typed into the count, so a sign or decimal point can't be keyed
// in. It doesn't filter pasted text.
CDialogTemplate ClosedIslandTemplate()
{
    return Template("閉じた島の表示設定", kDialogStyle, 236, 52,
                    {
                        Item("Button", IDC_CLOSED_ISLAND_THICKNESS, "子カードの存在を厚みで表現する(&V)",
                             kCheck | WS_GROUP, 7, 9, 160, 10),
                        Item("Static", kStatic, "厚みに対する子カードの枚数(&N):", kLabel, 17, 29, 110, 8),
                        Item("Edit", IDC_CLOSED_ISLAND_COUNT, "", kEdit | ES_NUMBER, 130, 27, 40, 12),
                        OkButton(179, 7),
                        CancelButton(179, 25),
                    });
}

// The three radio buttons form one group because only the first has WS_GROUP; the page list's own
// WS_GROUP ends it. The list may reach below the dialog (50 + 100 = 150 against a height of 128)
// because that height counts only when it drops down. The group box is just a frame: it spans 72
// to 118, and the check boxes must be placed within that by hand.
CDialogTemplate PartialDiagramTemplate()
{
    return Template(
        "部分図解の作成", kDialogStyle, 330, 128,
        {
            Item("Button", IDC_PARTIAL_AFTER_THIS, "このページの後ろに新しいページを挿入する(&N)",
                 kRadio | WS_GROUP | WS_TABSTOP, 7, 7, 260, 10),
            Item("Button", IDC_PARTIAL_UNUSED_PAGE, "未使用のページを使うか、無ければ最後に新しいページを作る(&A)",
                 kRadio, 7, 21, 260, 10),
            Item("Button", IDC_PARTIAL_CHOSEN_PAGE, "下記に選択したページに作る(&S)", kRadio, 7, 35, 260, 10),
            Item("Static", kStatic, "指定ページ(&P):", kLabel, 19, 52, 56, 8),
            Item("ComboBox", IDC_PARTIAL_PAGE, "", kDropList | WS_GROUP, 78, 50, 139, 100),
            Item("Button", kStatic, "島とカード以外にコピーするオブジェクト", BS_GROUPBOX, 7, 72, 260, 46),
            Item("Button", IDC_PARTIAL_COPY_THEME, "テーマ(&T)", kCheck | WS_GROUP, 17, 86, 80, 10),
            Item("Button", IDC_PARTIAL_COPY_NOTES, "注記(&I)", kCheck, 17, 101, 80, 10),
            OkButton(273, 7),
            CancelButton(273, 25),
        });
}

// LBS_NOTIFY makes the list report selection changes and double-clicks to the dialog.
CDialogTemplate DateFormatTemplate()
{
    CDialogTemplate t = Template("日付と時刻", kDialogStyle, 186, 140,
                                 {
                                     Item("Static", kStatic, "利用できる書式(&A):", kLabel, 7, 7, 110, 8),
                                     Item("ListBox", IDC_DATE_FORMAT_LIST, "",
                                          LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 116, 115),
                                     OkButton(129, 18),
                                     CancelButton(129, 36),
                                 });
    // Template() takes no extended style, so it is set on the finished template. The assignment
    // replaces the whole value instead of adding a bit. This style puts the question mark button
    // in the title bar.
    t.dwExStyle = WS_EX_CONTEXTHELP;
    return t;
}

// The edit and the tab control end at the same height (38 + 112 and 25 + 125 are both 150), so the
// rows below fit either one. Move or resize them together. The tab control's 200 x 125 leaves the
// 190 x 108 pages 10 units across and 17 down for its border and tab row.
CDialogTemplate QrCodeTemplate()
{
    // The text edit and the tab control share one place: the carrier shows one.
    return Template(
        "QRコード", kDialogStyle, 364, 248,
        {
            Item("Static", kStatic, "キャリア(&C):", kLabel, 7, 9, 50, 8),
            Item("ComboBox", IDC_QR_CARRIER, "", kDropList | WS_GROUP, 60, 7, 70, 80),
            Item("Static", IDC_QR_TEXT_LABEL, "テキスト(&T):", kLabel, 7, 27, 60, 8),
            Item("Edit", IDC_QR_TEXT, "", kMultiEdit | WS_GROUP, 7, 38, 200, 112),
            Item("SysTabControl32", IDC_QR_TABS, "", WS_TABSTOP | WS_GROUP, 7, 25, 200, 125),
            Item("Static", kStatic, "エラー訂正レベル(&L):", kLabel, 7, 160, 74, 8),
            Item("ComboBox", IDC_QR_LEVEL, "", kDropList | WS_GROUP, 84, 158, 56, 80),
            Item("Static", kStatic, "バージョン(&V):", kLabel, 150, 160, 50, 8),
            Item("Edit", IDC_QR_VERSION, "", kEdit | WS_GROUP, 202, 158, 40, 12),
            Item("Static", kStatic, "各パラメータの説明：\n・エラー訂正レベル\n\n\n\n・バージョン", kLabel, 7, 176, 60,
                 40),
            Item("Static", kStatic,
                 "\n　QRコードは読み取り時に発生したエラーを自動的に訂正しますが、レベルが高いほど訂正できる"
                 "量が増え、コードは大きくなります。\n　バージョンはコードの大きさです。自動にすると、内容が"
                 "収まる最小のバージョンになります。",
                 kLabel, 104, 176, 194, 64),
            Item("Static", IDC_QR_PREVIEW, "", SS_BITMAP | SS_SUNKEN, 214, 25, 84, 84),
            OkButton(307, 7),
            CancelButton(307, 25),
        });
}

// The child style has no WS_CAPTION, so the caption isn't drawn as a title bar on the page.
CDialogTemplate QrAddressTemplate()
{
    // Takes the top of the edit in the same row and lowers the label by 2, so both calls in a row
    // pass the same y: 18 puts the label at 20. Rows are 14 apart, and the last one, at 88 with
    // height 18, ends at 106 of 108.
    auto label = [](const char* text, int y) { return Item("Static", kStatic, text, kLabel, 6, y + 2, 54, 8); };
    return Template("電話帳登録", kChildStyle, 190, 108,
                    {
                        label("名前(&N):", 4),
                        Item("Edit", IDC_QR_NAME, "", kEdit, 62, 4, 122, 12),
                        label("カタカナ(&S):", 18),
                        Item("Edit", IDC_QR_KANA, "", kEdit, 62, 18, 122, 12),
                        label("電話番号1(&T):", 32),
                        Item("Edit", IDC_QR_PHONE1, "", kEdit, 62, 32, 122, 12),
                        label("電話番号2(&E):", 46),
                        Item("Edit", IDC_QR_PHONE2, "", kEdit, 62, 46, 122, 12),
                        label("メール1(&M):", 60),
                        Item("Edit", IDC_QR_MAIL1, "", kEdit, 62, 60, 122, 12),
                        label("メール2(&A):", 74),
                        Item("Edit", IDC_QR_MAIL2, "", kEdit, 62, 74, 122, 12),
                        label("メモ(&O):", 88),
                        Item("Edit", IDC_QR_MEMO, "", kMultiEdit, 62, 88, 122, 18),
                    });
}

// Same size as the other two pages, so one area in the tab control fits them all. The body is a
// multi-line edit, where Enter breaks the line.
CDialogTemplate QrMailTemplate()
{
    return Template("メール登録", kChildStyle, 190, 108,
                    {
                        Item("Static", kStatic, "宛先(&T):", kLabel, 6, 6, 40, 8),
                        Item("Edit", IDC_QR_TO, "", kEdit, 48, 4, 136, 12),
                        Item("Static", kStatic, "表題(&S):", kLabel, 6, 22, 40, 8),
                        Item("Edit", IDC_QR_SUBJECT, "", kEdit, 48, 20, 136, 12),
                        Item("Static", kStatic, "本文(&B):", kLabel, 6, 38, 40, 8),
                        Item("Edit", IDC_QR_BODY, "", kMultiEdit, 48, 36, 136, 68),
                    });
}

// Uses the first two rows of the mail page's grid and leaves the rest of the page empty, keeping
// the common size.
CDialogTemplate QrBookmarkTemplate()
{
    return Template("ブックマーク登録", kChildStyle, 190, 108,
                    {
                        Item("Static", kStatic, "名称(&N):", kLabel, 6, 6, 40, 8),
                        Item("Edit", IDC_QR_BOOKMARK_NAME, "", kEdit, 48, 4, 136, 12),
                        Item("Static", kStatic, "URL(&U):", kLabel, 6, 22, 40, 8),
                        Item("Edit", IDC_QR_URL, "", kEdit, 48, 20, 136, 12),
                    });
}

// Has the page style and no OK or Cancel of its own. The list leaves a margin of 7 at the right
// and bottom (7 + 198 of 212, 18 + 125 of 150).
CDialogTemplate WorkCardPageTemplate()
{
    return Template(
        "作業カード", kPageStyle, 212, 150,
        {
            Item("Static", kStatic, "作業カード(&O):", kLabel, 7, 7, 100, 8),
            Item("ListBox", IDC_WORK_CARD_LIST, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 198, 125),
        });
}

// The table choice is only 40 wide so that the column count fits beside it on the same row. The
// WS_GROUP on that edit ends the group of four radio buttons.
CDialogTemplate ImportTypeTemplate()
{
    return Template(
        "インポート", kDialogStyle, 190, 96,
        {
            Item("Button", IDC_IMPORT_CARD, "カード(&C)", kRadio | WS_GROUP | WS_TABSTOP, 7, 7, 70, 10),
            Item("Button", IDC_IMPORT_TEXT_FRAME, "テキスト枠(&T)", kRadio, 7, 21, 70, 10),
            Item("Button", IDC_IMPORT_WORK_CARD, "作業カード(&O)", kRadio, 7, 35, 70, 10),
            Item("Button", IDC_IMPORT_TABLE, "表(&S)", kRadio, 7, 49, 40, 10),
            Item("Static", kStatic, "列数(&L):", kLabel, 50, 50, 34, 8),
            Item("Edit", IDC_IMPORT_COLUMNS, "", kEdit | WS_GROUP, 86, 48, 40, 12),
            Item("Button", IDC_IMPORT_SKIP_BLANK, "空白行を読み飛ばす(&B)", kCheck | WS_GROUP, 7, 72, 110, 10),
            OkButton(133, 7),
            CancelButton(133, 25),
        });
}

// Serves both the row and the column dialog, which differ only in their texts. Since the control
// ids are the same in both, code reading the choice can treat them alike.
CDialogTemplate InsertPositionTemplate(const char* caption, const char* before, const char* after)
{
    return Template(caption, kDialogStyle, 218, 48,
                    {
                        Item("Button", IDC_INSERT_BEFORE, before, kRadio | WS_GROUP | WS_TABSTOP, 7, 9, 150, 10),
                        Item("Button", IDC_INSERT_AFTER, after, kRadio, 7, 27, 150, 10),
                        OkButton(161, 7),
                        CancelButton(161, 25),
                    });
}

} // namespace

void AddValueDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_FORMULA, FormulaTemplate());
    table.Add(IDD_CLOSED_ISLAND, ClosedIslandTemplate());
    table.Add(IDD_PARTIAL_DIAGRAM, PartialDiagramTemplate());
    table.Add(IDD_DATE_FORMAT, DateFormatTemplate());
    table.Add(IDD_QR_CODE, QrCodeTemplate());
    // The three pages are entries of their own, not parts of the QR dialog's template, so each has
    // to be created separately by its id.
    table.Add(IDD_QR_ADDRESS, QrAddressTemplate());
    table.Add(IDD_QR_MAIL, QrMailTemplate());
    table.Add(IDD_QR_BOOKMARK, QrBookmarkTemplate());
    table.Add(IDD_WORK_CARD_PAGE, WorkCardPageTemplate());
    table.Add(IDD_IMPORT_TYPE, ImportTypeTemplate());
    table.Add(IDD_INSERT_ROW,
              InsertPositionTemplate("行の挿入", "現在選択されている行の前へ(&B)", "現在選択されている行の後へ(&A)"));
    table.Add(IDD_INSERT_COLUMN,
              InsertPositionTemplate("列の挿入", "現在選択されている列の前へ(&B)", "現在選択されている列の後へ(&A)"));
}
