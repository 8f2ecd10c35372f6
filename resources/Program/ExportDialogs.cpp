/*
 * Builds the PDF export dialog, with its choice of pages and two page-number edits, and adds it to
 * the program's table.
 */
#include "resources/Program/ExportDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// ES_NUMBER blocks typed non-digits, but pasted text can still contain them, so the value needs
// checking when it is read.
constexpr DWORD kExportEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ES_NUMBER;

// Item order differs from the layout: the current-page radio at y 68 comes before the edits at y
// 32 and 49.
CDialogTemplate PdfExportTemplate()
{
    // Starts with no items because the assignment below replaces the whole list.
    CDialogTemplate t = ProgramDialogTemplate("PDFへのエクスポート", kDialogStyle, 186, 112, {});
    // The three choices stand together in the tab order, so they form one
    // group; the page edits begin the next.
    t.items = {
        ProgramDialogItem("Button", kStatic, "エクスポート範囲", BS_GROUPBOX, 7, 7, 172, 78),
        ProgramDialogItem("Button", IDC_PDF_ALL, "すべて(&A)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 19, 80,
                          10),
        ProgramDialogItem("Button", IDC_PDF_RANGE, "ページ指定(&S)", BS_AUTORADIOBUTTON, 14, 34, 62, 10),
        ProgramDialogItem("Button", IDC_PDF_CURRENT, "現在のページ(&C)", BS_AUTORADIOBUTTON, 14, 68, 80, 10),
        ProgramDialogItem("Edit", IDC_PDF_FROM, "", kExportEdit | WS_GROUP, 78, 32, 30, 13),
        ProgramDialogItem("Static", kStatic, "ページから(&F)", SS_LEFT, 112, 34, 62, 10),
        ProgramDialogItem("Edit", IDC_PDF_TO, "", kExportEdit, 78, 49, 30, 13),
        ProgramDialogItem("Static", kStatic, "ページまで(&T)", SS_LEFT, 112, 51, 62, 10),
        ProgramDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 74, 91, 50, 14),
        ProgramDialogItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 129, 91, 50, 14),
    };
    return t;
}

} // namespace

// Makes the template afresh and hands it to the table.
void AddExportDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_PDF_EXPORT, PdfExportTemplate());
}
