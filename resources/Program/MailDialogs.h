// The templates of the send-mail wizard's pages (832, 833), with the ids
// their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_MAIL_ATTACHMENT_TYPE = 832,
    IDD_MAIL_ATTACHMENT_PAGES = 833,

    IDC_MAIL_TYPE_DOCUMENT = 1737,
    IDC_MAIL_TYPE_OLDER = 1738,
    IDC_MAIL_TYPE_JPEG = 1739,
    IDC_MAIL_TYPE_GIF = 1740,
    IDC_MAIL_TYPE_PNG = 1741,

    IDC_MAIL_PAGES_ALL = 1742,
    IDC_MAIL_PAGES_RANGE = 1743,
    IDC_MAIL_PAGES_CURRENT = 1744,
    IDC_MAIL_PAGE_FROM = 1745,
    IDC_MAIL_PAGE_TO = 1746,
};

// Adds the templates to the program's table.
void AddMailDialogTemplates(CDialogTemplateTable& table);
