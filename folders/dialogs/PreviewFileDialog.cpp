#include "folders/dialogs/PreviewFileDialog.h"

#include "framework/win/ControlDefs.h"

#include <QDialog>
#include <QSplitter>

IMPLEMENT_DYNAMIC(CPreviewFileDialog, CNewFileDialog)

CPreviewFileDialog::CPreviewFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                                       LPCSTR lpszFilter, CWnd* pParentWnd)
    : CNewFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
}

CPreviewFileDialog::~CPreviewFileDialog() = default;

void CPreviewFileDialog::UpdatePreview() {}

BOOL CPreviewFileDialog::OnInitDialog()
{
    CNewFileDialog::OnInitDialog();
    QDialog* pFrame = GetQtDialog();
    auto* pArea = static_cast<QSplitter*>(GetListArea());
    if (pFrame == nullptr || pArea == nullptr)
        return TRUE;
    m_nListWidth = pArea->width();
    m_nListHeight = pArea->height();
    m_savedMinSize = GetMinSize();
    if (!m_wndPreview.CreateEx(WS_EX_CLIENTEDGE, "Static", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT,
                               CRect(0, 0, m_nListHeight, m_nListHeight), this, kPreviewPaneId))
        return TRUE;
    // The list keeps its width; the pane takes what the dialog gains.
    const int nGrow = m_nListHeight + 16;
    if (QWidget* pPane = m_wndPreview.GetWidget())
    {
        pPane->setMinimumWidth(16);
        AddPane(&m_wndPreview, CFileDialogPane::Right);
        pArea->setStretchFactor(pArea->indexOf(pPane), 1);
        for (int i = 0; i < pArea->count(); ++i)
            if (pArea->widget(i) != pPane)
                pArea->setStretchFactor(i, 0);
    }
    pFrame->resize(pFrame->width() + nGrow, pFrame->height());
    QList<int> sizes = pArea->sizes();
    if (!sizes.isEmpty())
    {
        sizes.back() = m_nListHeight;
        int nOthers = 0;
        for (int i = 0; i + 1 < sizes.size(); ++i)
            nOthers += sizes[i];
        if (nOthers > 0)
            pArea->setSizes(sizes);
    }
    SetMinSize(pFrame->width(), pFrame->height());
    SetLayoutSize(pFrame->width(), pFrame->height());
    // Narrowing is allowed down to the size without the pane.
    SetMinSize(m_savedMinSize.cx, m_savedMinSize.cy);
    return TRUE;
}

void CPreviewFileDialog::OnSize(UINT nType, int cx, int cy)
{
    CNewFileDialog::OnSize(nType, cx, cy);
    if (m_wndPreview.GetSafeHwnd() != nullptr && m_wndPreview.GetWidget()->isVisible())
        UpdatePreview();
}

void CPreviewFileDialog::OnFileNameChange()
{
    CNewFileDialog::OnFileNameChange();
    UpdatePreview();
}
