/*
 * Adds a preview pane to the file dialog and keeps it current. OnInitDialog lets the base lay
 * everything out, measures the list, then widens the frame and divides the splitter through
 * SharePaneWidth. Later size and file name changes pass through the base class before they reach
 * UpdatePreview, which a subclass overrides to draw.
 */
#include "folders/dialogs/PreviewFileDialog.h"

#include "framework/win/ControlDefs.h"

#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

IMPLEMENT_DYNAMIC(CPreviewFileDialog, CNewFileDialog)

CPreviewFileDialog::CPreviewFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                                       LPCSTR lpszFilter, CWnd* pParentWnd)
    : CNewFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
}

CPreviewFileDialog::~CPreviewFileDialog() = default;

// An override must cope with a pane that has no window, as OnFileNameChange calls it without
// checking.
void CPreviewFileDialog::UpdatePreview() {}

BOOL CPreviewFileDialog::OnInitDialog()
{
    CNewFileDialog::OnInitDialog();
    QDialog* pFrame = GetQtDialog();
    auto* pArea = static_cast<QSplitter*>(GetListArea());
    if (pFrame == nullptr || pArea == nullptr)
        return TRUE;
    // Measurements and the old minimum must be taken before the pane is added, since adding it
    // changes them.
    m_nListWidth = pArea->width();
    m_nListHeight = pArea->height();
    m_savedMinSize = GetMinSize();
    // The pane starts as a square of the list's height. If it cannot be created, the dialog
    // carries on without it.
    if (!m_wndPreview.CreateEx(WS_EX_CLIENTEDGE, "Static", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT,
                               CRect(0, 0, m_nListHeight, m_nListHeight), this, kPreviewPaneId))
        return TRUE;
    // The list keeps its width; the pane takes what the dialog gains.
    const int nGrow = m_nListHeight + 16;
    QWidget* pPane = m_wndPreview.GetWidget();
    pPane->setMinimumWidth(16);
    AddPane(&m_wndPreview, CFileDialogPane::Right);
    for (int i = 0; i < pArea->count(); ++i)
        pArea->setStretchFactor(i, pArea->widget(i) == pPane ? 1 : 0);
    pFrame->resize(pFrame->width() + nGrow, pFrame->height());
    if (QLayout* pLayout = pFrame->layout())
        pLayout->setGeometry(pFrame->rect());
    // The splitter hands out its space when the dialog first shows: then
    // the pane gets its width and the list the rest.
    QPointer<QSplitter> pGuard(pArea);
    const int nPaneWidth = m_nListHeight;
    // The lambda touches no dialog member: the width is copied, the guard turns null if the
    // splitter dies, and pPane is only compared, not dereferenced.
    auto share = [pGuard, pPane, nPaneWidth] {
        if (pGuard != nullptr)
            SharePaneWidth(pGuard, pPane, nPaneWidth);
    };
    share();
    QTimer::singleShot(0, pArea, share);
    // This wider minimum lasts only until the saved one is restored below. m_initialSize is left
    // alone, so ResetMinSize also goes back to the size without the pane.
    SetMinSize(pFrame->width(), pFrame->height());
    SetLayoutSize(pFrame->width(), pFrame->height());
    // Narrowing is allowed down to the size without the pane.
    SetMinSize(m_savedMinSize.cx, m_savedMinSize.cy);
    return TRUE;
}

void CPreviewFileDialog::OnSize(UINT nType, int cx, int cy)
{
    CNewFileDialog::OnSize(nType, cx, cy);
    // Size changes can arrive before the pane is created or while it is hidden.
    if (m_wndPreview.GetSafeHwnd() != nullptr && m_wndPreview.GetWidget()->isVisible())
        UpdatePreview();
}

void CPreviewFileDialog::OnFileNameChange()
{
    CNewFileDialog::OnFileNameChange();
    UpdatePreview();
}

void CPreviewFileDialog::SharePaneWidth(QSplitter* pArea, QWidget* pPane, int nPaneWidth)
{
    QList<int> sizes = pArea->sizes();
    // With three widgets, a width of 620 and handles of 4, 612 is left to share; a fixed part of
    // 84 and a pane of 224 leave the list 304.
    int nRest = pArea->width() - pArea->handleWidth() * (pArea->count() - 1);
    int nList = -1;
    for (int i = 0; i < pArea->count(); ++i)
    {
        QWidget* w = pArea->widget(i);
        if (w == pPane)
            sizes[i] = nPaneWidth;
        else if (w->isHidden())
            sizes[i] = 0;
        else if (w->maximumWidth() == w->minimumWidth())
            sizes[i] = w->minimumWidth();
        else
        {
            // Expects one visible widget of flexible width, which is taken as the list and sized
            // last.
            nList = i;
            continue;
        }
        nRest -= sizes[i];
    }
    // In a very narrow area the other parts may need more than there is, so the list's share stops
    // at 0.
    if (nList >= 0)
        sizes[nList] = std::max(0, nRest);
    pArea->setSizes(sizes);
}
