/*
 * Builds the templates for exporting a presentation as HTML: six pages of one common size and a
 * separate confirmation dialog, all filed in a shared table under their ids. Each builder returns
 * a complete template from one braced list of items, whose order is also the tab order. Some ids
 * return in several templates, such as the folder field and the browse button, so a control has to
 * be looked up in its own page.
 */
#include "resources/Program/HtmlExportDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// The six pages share this size; the confirmation dialog sets its own.
constexpr int kPageWidth = 276;
constexpr int kPageHeight = 140;
// ES_NUMBER blocks typing anything but digits. It does not limit the range, so zero or an empty
// field still reaches the code that reads it.
constexpr DWORD kNumber = kEdit | ES_NUMBER;

// The browse button is 14 high against 13 for the edit field, so it starts one unit higher, at 33
// instead of 34. It ends at 262, which leaves the same margin of 14 as on the left.
CDialogTemplate FolderTemplate()
{
    // A short local name for the function. Calls through it must pass all arguments, because a
    // function pointer carries no default values, and auto could not pick a type if the function
    // were overloaded.
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate("HTML形式プレゼンテーションの作成", kPageStyle, kPageWidth, kPageHeight,
                                 {
                                     item("Static", kStatic, "フォルダ名(&F):", kLabel, 14, 20, 248, 10),
                                     item("Edit", IDC_HTML_FOLDER, "", kEdit, 14, 34, 196, 13),
                                     item("Button", IDC_HTML_BROWSE, "参照(&R)...", kButton, 214, 33, 48, 14),
                                 });
}

// WS_GROUP on the first page number ends the radio group, so the arrow keys switch between the two
// radios without running into the number fields. Both fields start enabled whichever radio is
// chosen.
CDialogTemplate PagesTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "HTML化するページの設定", kPageStyle, kPageWidth, kPageHeight,
        {
            item("Button", IDC_HTML_ALL_PAGES, "すべてのページをエクスポートする(&A)", kFirstRadio, 14, 20, 200, 10),
            item("Button", IDC_HTML_SOME_PAGES, "指定したページをエクスポートする(&S)", kRadio, 14, 38, 200, 10),
            item("Edit", IDC_HTML_FIRST_PAGE, "", kNumber | WS_GROUP, 28, 54, 30, 13),
            item("Static", kStatic, "ページから", kLabel, 62, 56, 50, 10),
            item("Edit", IDC_HTML_LAST_PAGE, "", kNumber, 116, 54, 30, 13),
            item("Static", kStatic, "ページまで", kLabel, 150, 56, 50, 10),
        });
}

// WS_GROUP on the transparency check box closes the group of the three format radios, so it can be
// checked independently of them. The single pixel label at the end of the row applies to width and
// height alike.
CDialogTemplate ImageTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "イメージ形式の選択", kPageStyle, kPageWidth, kPageHeight,
        {
            item("Button", kStatic, "イメージの形式:", kGroup, 14, 10, 248, 50),
            item("Button", IDC_HTML_JPEG, "JPEG(&J)", kFirstRadio, 24, 24, 60, 10),
            item("Button", IDC_HTML_GIF, "GIF(&G)", kRadio, 90, 24, 60, 10),
            item("Button", IDC_HTML_PNG, "PNG(&P)", kRadio, 156, 24, 60, 10),
            item("Button", IDC_HTML_TRANSPARENT, "透過させる(&T)", kCheck | WS_GROUP, 100, 40, 100, 10),
            item("Button", kStatic, "イメージの最大サイズ:", kGroup, 14, 68, 248, 40),
            item("Static", kStatic, "幅(&W):", kLabel, 24, 86, 30, 10),
            item("Edit", IDC_HTML_WIDTH, "", kNumber | WS_GROUP, 56, 84, 40, 13),
            item("Static", kStatic, "高さ(&H):", kLabel, 124, 86, 34, 10),
            item("Edit", IDC_HTML_HEIGHT, "", kNumber, 160, 84, 40, 13),
            item("Static", kStatic, "ピクセル", kLabel, 206, 86, 40, 10),
        });
}

// The colour and the image have separate controls and do not exclude each other: the colour is
// switched by a check box, not by a radio button. The image's browse button has the same id as the
// one on the folder page.
CDialogTemplate BackgroundTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "タイトルと背景の設定", kPageStyle, kPageWidth, kPageHeight,
        {
            item("Button", IDC_HTML_USE_COLOR, "背景に色を設定する(&C)", kCheck, 14, 22, 120, 10),
            item("Button", IDC_HTML_COLOR, "色の選択...", kButton, 140, 20, 60, 14),
            item("Static", kStatic, "背景イメージ(&I):", kLabel, 14, 50, 248, 10),
            item("Edit", IDC_HTML_BACK_IMAGE, "", kEdit, 14, 64, 196, 13),
            item("Button", IDC_HTML_BROWSE, "参照(&R)...", kButton, 214, 63, 48, 14),
        });
}

// Three rows 38 units apart, each a radio with a sample field beside it. The radio is 10 high and
// the sample 26, so the radio starts 8 lower to share its middle: 20 + 5 and 12 + 13 both give 25.
// The samples carry no WS_GROUP, which keeps the radios in one group.
CDialogTemplate ActionTypeTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "進むおよび戻るの遷移方法の設定", kPageStyle, kPageWidth, kPageHeight,
        {
            item("Button", IDC_HTML_ACTION_TEXT, "テキストアンカーによる遷移(&T)", kFirstRadio, 8, 20, 124, 10),
            item("Static", IDC_HTML_SAMPLE_TEXT, "", SS_SUNKEN, 134, 12, 138, 26),
            item("Button", IDC_HTML_ACTION_IMAGE, "イメージアンカーによる遷移(&I)", kRadio, 8, 58, 124, 10),
            item("Static", IDC_HTML_SAMPLE_IMAGE, "", SS_SUNKEN, 134, 50, 138, 26),
            item("Button", IDC_HTML_ACTION_BUTTON, "プッシュボタンによる遷移(&P)", kRadio, 8, 96, 124, 10),
            item("Static", IDC_HTML_SAMPLE_BUTTON, "", SS_SUNKEN, 134, 88, 138, 26),
        });
}

// The group boxes and the two label rows exist twice at equal positions, each with its own id so
// that one of a pair can be hidden. Moving one means moving its twin. The edit fields and browse
// buttons exist once and serve both kinds, so their content means a text or an image depending on
// the kind chosen.
CDialogTemplate ActionItemTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "進むおよび戻るのアイテムを設定", kPageStyle, kPageWidth, kPageHeight,
        {
            // The text and the image labels stand in the same places; the
            // page shows the pair of the link kind.
            item("Button", IDC_HTML_TEXT_GROUP, "", kGroup, 14, 10, 248, 84),
            item("Button", IDC_HTML_IMAGE_GROUP, "", kGroup, 14, 10, 248, 84),
            item("Static", IDC_HTML_NEXT_TEXT_LABEL, "進むテキスト(&N):", kLabel, 24, 24, 200, 10),
            item("Static", IDC_HTML_NEXT_IMAGE_LABEL, "進むイメージ(E):", kLabel, 24, 24, 200, 10),
            item("Edit", IDC_HTML_NEXT_ITEM, "", kEdit, 24, 36, 180, 13),
            item("Button", IDC_HTML_NEXT_BROWSE, "参照(&R)...", kButton, 208, 35, 48, 14),
            item("Static", IDC_HTML_BACK_TEXT_LABEL, "戻るテキスト(&B):", kLabel, 24, 58, 200, 10),
            item("Static", IDC_HTML_BACK_IMAGE_LABEL, "戻るイメージ(&A)", kLabel, 24, 58, 200, 10),
            item("Edit", IDC_HTML_BACK_ITEM, "", kEdit, 24, 70, 180, 13),
            item("Button", IDC_HTML_BACK_BROWSE, "参照(&O)...", kButton, 208, 69, 48, 14),
        });
}

// A dialog of its own rather than a page, so it brings its own OK and Cancel. The folder field
// reuses the first page's id but is read-only here and has no WS_TABSTOP, so Tab passes over it.
// Cancel ends at 233, 7 units from the right edge of 240.
CDialogTemplate ConfirmTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "HTMLプレゼンテーションの設定確認", kDialogStyle, 240, 212,
        {
            item("Static", kStatic, "フォルダ:", kLabel, 7, 9, 44, 10),
            item("Edit", IDC_HTML_FOLDER, "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 54, 7, 179, 13),
            item("Static", kStatic, "対象ページ:", kLabel, 7, 26, 44, 10),
            item("Static", IDC_HTML_CONFIRM_PAGES, "", kLabel, 54, 26, 179, 10),
            item("Static", IDC_HTML_CONFIRM_SAMPLE, "", SS_SUNKEN, 7, 42, 226, 126),
            item("Button", IDC_HTML_CONFIRM_BROWSER, "作成後ブラウザで表示する(&B)", kCheck, 7, 174, 160, 10),
            item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 129, 191, 50, 14),
            item("Button", IDCANCEL, "キャンセル", kButton, 183, 191, 50, 14),
        });
}

} // namespace

// The pairing of id and builder is made only here. A new page needs its line here as well, or the
// table will not know its id.
void AddHtmlExportDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_HTML_FOLDER, FolderTemplate());
    table.Add(IDD_HTML_PAGES, PagesTemplate());
    table.Add(IDD_HTML_IMAGE, ImageTemplate());
    table.Add(IDD_HTML_BACKGROUND, BackgroundTemplate());
    table.Add(IDD_HTML_ACTION_TYPE, ActionTypeTemplate());
    table.Add(IDD_HTML_ACTION_ITEM, ActionItemTemplate());
    table.Add(IDD_HTML_CONFIRM, ConfirmTemplate());
}
