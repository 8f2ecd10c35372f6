/*
 * Builds the templates of two wizard pages, one to pick the type of the attached file and one to
 * pick the pages, both with the same caption and size, and files them under their ids in the
 * caller's table.
 */
#include "resources/Program/MailDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// ES_NUMBER turns away typed characters other than digits, but pasted text can still hold them and
// the box may be empty, so the value needs checking when it is read.
constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ES_NUMBER;

CDialogTemplate AttachmentTypeTemplate()
{
    return ProgramDialogTemplate(
        "メール送信", kPageStyle, 260, 130,
        {
            ProgramDialogItem("Button", kStatic, "添付ファイルの種類", kGroup, 7, 7, 246, 96),
            ProgramDialogItem("Button", IDC_MAIL_TYPE_DOCUMENT, "Tivaneファイル(&N)", kFirstRadio, 18, 21, 160, 10),
            ProgramDialogItem("Button", IDC_MAIL_TYPE_OLDER, "DorvOlvo ファイル(&O)", kRadio, 18, 37, 160, 10),
            ProgramDialogItem("Button", IDC_MAIL_TYPE_JPEG, "JPEG ファイル(&J)", kRadio, 18, 53, 160, 10),
            ProgramDialogItem("Button", IDC_MAIL_TYPE_GIF, "GIF ファイル(&G)", kRadio, 18, 69, 160, 10),
            ProgramDialogItem("Button", IDC_MAIL_TYPE_PNG, "PNG ファイル(&P)", kRadio, 18, 85, 160, 10),
        });
}

// The page edits are listed last but drawn at y 51, between the range choice at 37 and the
// current-page choice at 70. Their place in the list must not follow their place on screen: the
// WS_GROUP on the first edit would then cut the third choice off from the other two.
CDialogTemplate AttachmentPagesTemplate()
{
    // The three choices stand together in the tab order, so they form one
    // group; the page edits begin the next.
    return ProgramDialogTemplate(
        "メール送信", kPageStyle, 260, 130,
        {
            ProgramDialogItem("Button", kStatic, "添付するページ", kGroup, 7, 7, 246, 80),
            ProgramDialogItem("Button", IDC_MAIL_PAGES_ALL, "すべてのページを添付する(&A)", kFirstRadio, 18, 21, 200,
                              10),
            ProgramDialogItem("Button", IDC_MAIL_PAGES_RANGE, "指定したページを添付する(&S)", kRadio, 18, 37, 200, 10),
            ProgramDialogItem("Button", IDC_MAIL_PAGES_CURRENT, "現在のページを添付する(&C)", kRadio, 18, 70, 200, 10),
            ProgramDialogItem("Edit", IDC_MAIL_PAGE_FROM, "", kNumber | WS_GROUP, 30, 51, 30, 13),
            ProgramDialogItem("Static", kStatic, "ページから(&F)", kLabel, 64, 53, 62, 10),
            ProgramDialogItem("Edit", IDC_MAIL_PAGE_TO, "", kNumber, 130, 51, 30, 13),
            ProgramDialogItem("Static", kStatic, "ページまで(&T)", kLabel, 164, 53, 62, 10),
        });
}

} // namespace

void AddMailDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_MAIL_ATTACHMENT_TYPE, AttachmentTypeTemplate());
    table.Add(IDD_MAIL_ATTACHMENT_PAGES, AttachmentPagesTemplate());
}
