/*
 * Runs a file dialog with a place bar beside its list and hides entries whose file is gone.
 * OnInitDialog builds the bar, grows the frame until the list is high enough, and records the
 * resulting size as both the initial and the minimum size. After that the file name and folder
 * notifications keep the bar's selection in step with the folder. A folder change also hides the
 * list and starts a timer, whose handler prunes the rows and shows the list again. The widgets are
 * looked up by object name on each use, so the methods have to cope with null.
 */
#include "folders/dialogs/NewFileDialog.h"

#include "folders/dialogs/PlaceBar.h"
#include "framework/core/CodePage.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLayout>
#include <QListView>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>

IMPLEMENT_DYNAMIC(CNewFileDialog, CFileDialog)

namespace
{
// The place bar is as wide as the longest label needs, at least this.
constexpr int kPlaceBarMinWidth = 84;
} // namespace

CNewFileDialog::CNewFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                               LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags | OFN_EXPLORER, lpszFilter, pParentWnd)
{
    // The place bar stands in for the toolkit's side bar of folders.
    SetPlaces({});
}

CNewFileDialog::~CNewFileDialog() = default;

void CNewFileDialog::SetMinSize(int cx, int cy)
{
    // The size is stored even when there is no frame yet; OnInitDialog later replaces it with the
    // opening size once it has found the frame and the list area.
    m_minSize = CSize(cx, cy);
    if (QWidget* pFrame = GetQtDialog())
        pFrame->setMinimumSize(cx, cy);
}

void CNewFileDialog::ResetMinSize()
{
    // Depends on OnInitDialog having recorded m_initialSize.
    SetMinSize(m_initialSize.cx, m_initialSize.cy);
}

void CNewFileDialog::SetLayoutSize(int cx, int cy)
{
    // Only records the size; no widget is moved here.
    m_layoutSize = CSize(cx, cy);
}

BOOL CNewFileDialog::OnFrameCommand(WPARAM, LPARAM)
{
    // FALSE lets OnCommand go on with its own handling, so an override should return TRUE only for
    // commands it has used up.
    return FALSE;
}

int CNewFileDialog::GetNeededListHeight() const
{
    QWidget* pFrame = GetQtDialog();
    const QFontMetrics metrics = pFrame != nullptr ? pFrame->fontMetrics() : QFontMetrics(QFont());
    // A text height of 16 gives (16 + 40) * 4 = 224, or 56 for each place: the 32-pixel icon, a
    // label of that height and 8 pixels to spare.
    return (metrics.height() + 40) * CPlaceBar::kPlaceCount;
}

QWidget* CNewFileDialog::GetListArea() const
{
    QFileDialog* pDialog = GetFileDialogWidget();
    // CPreviewFileDialog casts this result to QSplitter, so the lookup must go on returning a
    // splitter or null.
    return pDialog != nullptr ? pDialog->findChild<QSplitter*>(QStringLiteral("splitter")) : nullptr;
}

QWidget* CNewFileDialog::GetListWidget() const
{
    QFileDialog* pDialog = GetFileDialogWidget();
    // The list and detail views stand on one stack; the stack is the list.
    return pDialog != nullptr ? pDialog->findChild<QStackedWidget*>(QStringLiteral("stackedWidget")) : nullptr;
}

BOOL CNewFileDialog::OnInitDialog()
{
    // The base goes first because the widgets looked up below belong to the dialog it sets up. On
    // the early return m_pPlaceBar stays null, which is why the notification handlers test it.
    CFileDialog::OnInitDialog();
    QDialog* pFrame = GetQtDialog();
    QWidget* pArea = GetListArea();
    if (pFrame == nullptr || pArea == nullptr)
        return TRUE;

    m_pPlaceBar = std::make_unique<CPlaceBar>();
    const int nNeeded = GetNeededListHeight();
    int nWidth = kPlaceBarMinWidth;
    // A longest label 100 pixels wide makes the bar 112 wide; one of 60 would give 72, so the
    // minimum of 84 holds.
    for (int i = 0; i < CPlaceBar::kPlaceCount; ++i)
        nWidth =
            std::max(nWidth, pFrame->fontMetrics().horizontalAdvance(ToQString(m_pPlaceBar->GetPlaceLabel(i))) + 12);
    if (m_pPlaceBar->Create(CRect(0, 0, nWidth, nNeeded), this, static_cast<UINT>(-1)))
    {
        // The handler keeps a bare this pointer, which works because the dialog owns the bar
        // through m_pPlaceBar.
        m_pPlaceBar->SetPlaceHandler([this](const CString& strFolder) { SetFolder(strFolder); });
        if (QWidget* pBar = m_pPlaceBar->GetWidget())
            pBar->setFixedWidth(nWidth);
        AddPane(m_pPlaceBar.get(), CFileDialogPane::Left);
    }

    // Lay the dialog out at the size it opens with, then give the list the
    // height the four places need: the dialog grows by the shortfall only.
    pFrame->ensurePolished();
    if (!pFrame->testAttribute(Qt::WA_Resized))
        pFrame->resize(pFrame->sizeHint());
    if (QLayout* pLayout = pFrame->layout())
    {
        // The layout is forced now, since the area's height read below would otherwise not yet
        // match the frame's size.
        pLayout->activate();
        pLayout->setGeometry(pFrame->rect());
    }
    // Measured before the minimum is set, because setMinimumHeight can itself enlarge the widget.
    // With 224 needed and an area of 180, the frame grows by 44.
    const int nShort = nNeeded - pArea->height();
    pArea->setMinimumHeight(nNeeded);
    if (nShort > 0)
    {
        pFrame->resize(pFrame->width(), pFrame->height() + nShort);
        if (QLayout* pLayout = pFrame->layout())
            pLayout->setGeometry(pFrame->rect());
    }
    // Taken after the growth, so the minimum size includes the height the places need.
    m_initialSize = CSize(pFrame->width(), pFrame->height());
    SetMinSize(m_initialSize.cx, m_initialSize.cy);
    SetLayoutSize(m_initialSize.cx, m_initialSize.cy);
    // If Create failed, the bar object exists without a window and is left alone.
    if (m_pPlaceBar->GetSafeHwnd() != nullptr)
        m_pPlaceBar->SelectPlaceByPath(GetFolderPath());
    return TRUE;
}

void CNewFileDialog::OnSize(UINT nType, int cx, int cy)
{
    CFileDialog::OnSize(nType, cx, cy);
    SetLayoutSize(cx, cy);
}

void CNewFileDialog::OnFileNameChange()
{
    CFileDialog::OnFileNameChange();
    if (m_pPlaceBar != nullptr && m_pPlaceBar->GetSafeHwnd() != nullptr)
        m_pPlaceBar->SelectPlaceByPath(GetFolderPath());
    RemoveMissingListItems();
}

void CNewFileDialog::OnFolderChange()
{
    CFileDialog::OnFolderChange();
    if (m_pPlaceBar != nullptr && m_pPlaceBar->GetSafeHwnd() != nullptr)
        m_pPlaceBar->SelectPlaceByPath(GetFolderPath());
    // The list fills while the folder is read; it is shown again once the
    // items that are not there have been taken out.
    if (QWidget* pList = GetListWidget())
        pList->setVisible(false);
    // The delay gives the folder's rows time to arrive; pruning at once could run over a list that
    // is still empty.
    SetTimer(kListRefreshTimer, 100);
}

void CNewFileDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kListRefreshTimer)
    {
        CFileDialog::OnTimer(nIDEvent);
        return;
    }
    // Killed first, as a timer goes on firing until it is stopped and one pass is wanted.
    KillTimer(kListRefreshTimer);
    RemoveMissingListItems();
    if (QWidget* pList = GetListWidget())
        pList->setVisible(true);
}

BOOL CNewFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Subclasses get the command first, even the 0xFFFF one below, which prunes and shows the list
    // without waiting for the timer.
    if (OnFrameCommand(wParam, lParam))
        return TRUE;
    if (LOWORD(wParam) == 0xFFFF)
    {
        RemoveMissingListItems();
        if (QWidget* pList = GetListWidget())
            pList->setVisible(true);
        return TRUE;
    }
    return CFileDialog::OnCommand(wParam, lParam);
}

void CNewFileDialog::RemoveMissingListItems()
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr || GetFolderPath().IsEmpty())
        return;
    auto* pList = pDialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* pTree = pDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (pList == nullptr || pList->model() == nullptr)
        return;
    QAbstractItemModel* pModel = pList->model();
    const QModelIndex root = pList->rootIndex();
    const QDir folder(pDialog->directory());
    // Each row is set to hidden or shown, so the pass can be repeated, and a row whose file has
    // come back reappears. A row with an empty name counts as present.
    for (int row = 0; row < pModel->rowCount(root); ++row)
    {
        const QString name = pModel->index(row, 0, root).data(Qt::DisplayRole).toString();
        // exists() follows a link: one whose target is gone is not there.
        const bool bMissing = !name.isEmpty() && !QFileInfo::exists(folder.filePath(name));
        pList->setRowHidden(row, bMissing);
        // Row numbers carry over to the tree only while both views share one model.
        if (pTree != nullptr && pTree->model() == pModel)
            pTree->setRowHidden(row, root, bMissing);
    }
}
