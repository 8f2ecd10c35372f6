// CPreviewFileDialog: a CNewFileDialog with a preview pane (id 1119, white,
// with a client edge) at the right of the file list. The pane starts as wide
// as the list is high; the dialog widens for it, and may be narrowed again
// to the width it had without the pane, not below. A subclass draws the file
// under the cursor in UpdatePreview, which runs after every selection change
// and every resize.
#pragma once

#include "folders/dialogs/NewFileDialog.h"
#include "framework/win/Static.h"

class CPreviewFileDialog : public CNewFileDialog
{
    DECLARE_DYNAMIC(CPreviewFileDialog)
public:
    CPreviewFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
    ~CPreviewFileDialog() override;

    virtual void UpdatePreview();

    static constexpr UINT kPreviewPaneId = 1119;
    CStatic& GetPreviewPane() { return m_wndPreview; }
    // The minimum size the dialog had before the pane widened it.
    CSize GetSavedMinSize() const { return m_savedMinSize; }

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The list area's space handed out: the pane its width, fixed-width
    // parts theirs, hidden ones none, the list the rest.
    static void SharePaneWidth(class QSplitter* pArea, class QWidget* pPane, int nPaneWidth);

    int m_nListHeight = 0;
    int m_nListWidth = 0;
    CStatic m_wndPreview;
    CSize m_savedMinSize;
};
