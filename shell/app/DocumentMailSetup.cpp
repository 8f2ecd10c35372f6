/*
 * Registers captureless callbacks through which the document's code reaches the mail wizard, page
 * export and presentation settings. They run only when that code calls them.
 */
#include "shell/app/DocumentMailSetup.h"

#include "document/DocumentMail.h"
#include "ui/export/SendMailWizard.h"
#include "views/export/PageExport.h"
#include "views/presentation/PresentationSetup.h"

void InstallDocumentMail()
{
    SetMailWizard([](CWnd* pParent, int nLowest, int nHighest, MailAttachmentChoice& choice) {
        CSendMailWizard wizard(nLowest, nHighest, pParent);
        // Any end other than Finish returns false and leaves choice as it was.
        if (wizard.DoModal() != ID_WIZFINISH)
            return false;
        choice.nType = wizard.GetAttachmentType();
        wizard.GetPageRange(choice.nFirst, choice.nLast);
        return true;
    });
    SetMailPageExport([](COlvoDoc& doc, int nPage, const char* pszPath) {
        return ExportPageToFile(doc, nPage, pszPath, DrawPageForExport);
    });
    SetPresentationSetup(
        [](COlvoDoc& doc, CWnd* pParent) -> INT_PTR { return RunPresentationSetup(&doc, pParent) ? IDOK : IDCANCEL; });
}
