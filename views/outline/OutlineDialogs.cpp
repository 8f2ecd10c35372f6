/*
 * The Run methods each build one modal dialog on the stack with the view as parent, run it, and
 * reduce its outcome to an int or bool. The sheet number and the path are copied back only after
 * OK, so a cancel leaves the caller's values alone. Callers reach these methods through
 * GetOutlineDialogs, which prefers the set installed by SetOutlineDialogs over a built-in one.
 */
#include "views/outline/OutlineDialogs.h"

#include "framework/win/WinApp.h"
#include "ui/dialogs/HeadingDialogs.h"
#include "ui/dialogs/PageSelectDialog.h"
#include "ui/dialogs/ThemeDialog.h"
#include "ui/filedialogs/ExportFileDialog.h"
#include "ui/properties/DataInfoDialog.h"
#include "ui/properties/DocumentProperty.h"
#include "views/outline/DocumentView.h"

namespace
{
// Not owned: whoever installs a set keeps it alive until another one or null replaces it.
IOutlineDialogs* g_pDialogs = nullptr;
} // namespace

int IOutlineDialogs::RunThemeDialog(CDocumentView& view, COlvoObject& theme)
{
    CThemeDialog dlg(theme, &view);
    return static_cast<int>(dlg.DoModal());
}

bool IOutlineDialogs::RunNoteDialog(CDocumentView& view, COlvoObject& note)
{
    CDataInfoDialog dlg(note, &view);
    return dlg.DoModal() == IDOK;
}

bool IOutlineDialogs::RunPageSelectDialog(CDocumentView& view, int nTotal, int& nSheet)
{
    CPageSelectDialog dlg(&view);
    dlg.m_nPageCount = nTotal;
    // The sheet goes in as the starting value and comes back through the same reference.
    dlg.m_nPage = nSheet;
    if (dlg.DoModal() != IDOK)
        return false;
    nSheet = dlg.m_nPage;
    return true;
}

bool IOutlineDialogs::RunPropertySheet(CDocumentView& view, StyleData& style)
{
    CDocumentProperty sheet(&style, &view);
    return sheet.DoModal() == IDOK;
}

bool IOutlineDialogs::RunHeadingFormatDialog(CDocumentView& view, HeadingFormat* pFormats)
{
    CHeadingFormatDialog dlg(pFormats, &view);
    // IsChanged is asked only after OK; an OK that altered nothing gives false too.
    return dlg.DoModal() == IDOK && dlg.IsChanged();
}

bool IOutlineDialogs::RunExportDialog(CDocumentView& view, const CString& strTitle, const CString& strFilter,
                                      CString& strPath)
{
    CExportFileDialog dlg(strTitle, strFilter, &view);
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    return true;
}

void IOutlineDialogs::ShowMessage(CDocumentView&, const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

IOutlineDialogs& GetOutlineDialogs()
{
    static IOutlineDialogs s_default;
    return g_pDialogs != nullptr ? *g_pDialogs : s_default;
}

void SetOutlineDialogs(IOutlineDialogs* pDialogs)
{
    g_pDialogs = pDialogs;
}
