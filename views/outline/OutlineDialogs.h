// The dialogs the document view opens, behind one seam so that tests can
// answer them; the default opens the program's own dialogs.
#pragma once

#include "framework/core/String.h"

class CDocumentView;
class COlvoObject;
struct HeadingFormat;
struct StyleData;

class IOutlineDialogs
{
public:
    virtual ~IOutlineDialogs() = default;
    // The theme dialog on the theme frame: IDOK, IDC_THEME_STEP_TO_PAGE,
    // IDC_THEME_TEXT_TO_PAGE or IDCANCEL.
    virtual int RunThemeDialog(CDocumentView& view, COlvoObject& theme);
    // The note's items; true on OK.
    virtual bool RunNoteDialog(CDocumentView& view, COlvoObject& note);
    // The page-number dialog with the total; true with a sheet on OK.
    virtual bool RunPageSelectDialog(CDocumentView& view, int nTotal, int& nSheet);
    // The paragraph's property sheet on a copy of its document style; true
    // on OK with the copy edited.
    virtual bool RunPropertySheet(CDocumentView& view, StyleData& style);
    // The heading format dialog on the page's ten levels, which OK
    // overwrites; true when OK changed a level.
    virtual bool RunHeadingFormatDialog(CDocumentView& view, HeadingFormat* pFormats);
    // The export file dialog with its title and filter; true with a path.
    virtual bool RunExportDialog(CDocumentView& view, const CString& strTitle, const CString& strFilter,
                                 CString& strPath);
    // A message about a failure, over the view.
    virtual void ShowMessage(CDocumentView& view, const CString& strText);
};

// The dialogs in use; SetOutlineDialogs(nullptr) brings back the program's.
IOutlineDialogs& GetOutlineDialogs();
void SetOutlineDialogs(IOutlineDialogs* pDialogs);
