// What the document's mail and presentation-settings commands ask of the
// layers above the document: the send-mail wizard, the page pictures and
// the presentation settings sheet. The application installs them at start;
// until it does, the mail command does nothing and the settings command is
// greyed.
#pragma once

#include "framework/core/Types.h"

#include <functional>

class COlvoDoc;
class CWnd;

// The wizard's answers: the attachment's form (0 the document, 1 the older
// format, 2 JPEG, 3 GIF, 4 PNG) and, for pictures, the pages (from 1; 0 and
// 0 for the current page).
struct MailAttachmentChoice
{
    int nType = 0;
    int nFirst = 0;
    int nLast = 0;
};

// Runs the wizard over the pages nLowest .. nHighest; false on Cancel.
using MailWizardProc = std::function<bool(CWnd* pParent, int nLowest, int nHighest, MailAttachmentChoice& choice)>;
// Writes page nPage (from 0) as the picture the path's extension names.
using MailPageExportProc = std::function<bool(COlvoDoc& doc, int nPage, const char* pszPath)>;
// Runs the presentation settings sheet for the document; its end code.
using PresentationSetupProc = std::function<INT_PTR(COlvoDoc& doc, CWnd* pParent)>;

void SetMailWizard(MailWizardProc proc);
void SetMailPageExport(MailPageExportProc proc);
void SetPresentationSetup(PresentationSetupProc proc);

// Removes the attachment folders of this run now (the application's exit
// does it too); the mail program has had the files by then.
void DeleteMailAttachments();
