/*
 * The base class removes the document first; only its pointer then goes to the application.
 */
#include "shell/app/OlvoDocTemplate.h"

#include "shell/app/OlvoApp.h"

IMPLEMENT_DYNAMIC(COlvoDocTemplate, CMultiDocTemplate)

void COlvoDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CMultiDocTemplate::RemoveDocument(pDoc);
    if (COlvoApp* pApp = GetOlvoApp())
        pApp->DocumentClosed(pDoc);
}
