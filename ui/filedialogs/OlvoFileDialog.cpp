/*
 * Adds a preview pane, two mode buttons and a list menu to the file dialog. OnFileNameChange takes
 * the selected path and shows an open document's live data, reads the file's info directly, or
 * hands a new document to a worker thread. The worker reads it and queues OnDocumentLoaded back to
 * the dialog's thread, which attaches the view. The request slot, the document being read and the
 * running flag are shared with the worker and guarded by m_loadMutex, while m_docs owns the
 * documents. The worker has to be joined before the receiver, the view or the documents go, so OK
 * and Cancel are put off while it runs.
 */
#include "ui/filedialogs/OlvoFileDialog.h"

#include "document/OlvoDoc.h"
#include "document/ViewerDoc.h"
#include "foundation/files/DocumentInfo.h"
#include "foundation/files/FileStatus.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/CommandIds.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Menu.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramResources.h"
#include "views/viewer/OlvoFileView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(COlvoFileDialog, CPreviewFileDialog)

namespace
{

// Null until SetOpenDocumentFinder is called; until then each file counts as not open and is read
// from disk.
COlvoFileDialog::OpenDocumentFinder g_pFinder = nullptr;
// The path shown by the preview; the dialog's thread only.
CString g_strPreviewPath;

// The toolkit's own items of the list's menu, after the added ones.
constexpr UINT kToolkitItems = 0x7B00;
// These are the object names QFileDialog gives its actions, in menu order. Command ids count the
// actions actually found, so a missing one leaves no gap.
constexpr const char* kToolkitActions[] = {"qt_new_folder_action", "qt_rename_action", "qt_delete_action",
                                           "qt_show_hidden_action"};
// How often OK or Cancel comes again while a preview load ends.
constexpr int kRetryMs = 10;

// The layout that holds the widget, searched from the top.
QBoxLayout* LayoutHolding(QLayout* pLayout, QWidget* pWidget)
{
    // An item that holds a widget or a spacer has no layout, so the recursion below passes null
    // and ends here.
    if (pLayout == nullptr)
        return nullptr;
    // indexOf sees direct children only, which is why nested layouts need the loop. A holder that
    // is not a box layout gives null, because the caller inserts by position.
    if (pLayout->indexOf(pWidget) >= 0)
        return qobject_cast<QBoxLayout*>(pLayout);
    for (int i = 0; i < pLayout->count(); ++i)
        if (QBoxLayout* pFound = LayoutHolding(pLayout->itemAt(i)->layout(), pWidget))
            return pFound;
    return nullptr;
}

// The n-th 16 x 15 image of the strip, red shown as the button face.
QIcon ButtonImage(const QImage& strip, int n)
{
    // Image 1 starts at x = 16. The conversion to RGB32 makes setPixel take a colour; in a palette
    // image it would take an index.
    QImage image = strip.copy(n * 16, 0, 16, 15).convertToFormat(QImage::Format_RGB32);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
    // The mask drops the alpha byte, so 0xFFFF0000 matches. Only pure red is replaced; a near red
    // such as 0xFE0000 stays.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                image.setPixel(x, y, faceRgb);
    return QIcon(QPixmap::fromImage(image));
}

// Copies at most cchMax - 1 bytes and a zero, never half a character.
void CopyBounded(const CString& text, LPSTR pszName, UINT cchMax)
{
    if (pszName == nullptr || cchMax == 0)
        return;
    UINT n = 0;
    const UINT length = static_cast<UINT>(text.GetLength());
    // Counts whole characters before anything is copied. With cchMax 4 and two double-byte
    // characters, the first brings n to 2; the second would need 2 + 2 >= 4, so the loop ends and
    // two bytes and the zero are written. A lead byte at the very end of the text counts as one
    // byte.
    while (n < length && n + 1 < cchMax)
    {
        const UINT step = IsDBCSLeadByte(static_cast<BYTE>(text[static_cast<int>(n)])) && n + 1 < length ? 2 : 1;
        if (n + step >= cchMax)
            break;
        n += step;
    }
    std::memcpy(pszName, text.GetString(), n);
    pszName[n] = '\0';
}

// The mode lives in the program's settings, not in the dialog, so the next dialog starts with it.
void SetPreviewMode(int nMode)
{
    GetProgramSettings().FileDialogMode = nMode;
}

// The list shown (list or detail) of the dialog.
QAbstractItemView* ShownList(QFileDialog* pDialog)
{
    if (pDialog == nullptr)
        return nullptr;
    // The tree is the detail view. When it is not visible the list view is returned, or null if
    // the dialog has none, so callers check.
    auto* pTree = pDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (pTree != nullptr && pTree->isVisible())
        return pTree;
    return pDialog->findChild<QListView*>(QStringLiteral("listView"));
}

} // namespace

// ---- the list hook: a double click is OK, the menu is the dialog's

class COlvoFileDialog::CViewHook : public QObject
{
public:
    explicit CViewHook(COlvoFileDialog* pDialog) : m_pDialog(pDialog) {}

    // Installed on both views' viewports and on the preview pane. Returning true ends the event
    // here; false lets the widget handle it as usual.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Resize && pWatched == m_pDialog->GetPreviewPane().GetWidget())
        {
            // The pane still gets its own resize, hence false.
            m_pDialog->PlacePreviewFrame();
            return false;
        }
        // Mouse and menu events of an item view arrive at its viewport, so the view itself is the
        // parent.
        auto* pViewport = qobject_cast<QWidget*>(pWatched);
        auto* pList = pViewport != nullptr ? qobject_cast<QAbstractItemView*>(pViewport->parentWidget()) : nullptr;
        if (pList == nullptr)
            return false;
        if (pEvent->type() == QEvent::MouseButtonDblClick)
        {
            const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            if (pMouse->button() != Qt::LeftButton)
                return false;
            // OK on a folder opens it.
            const QModelIndex index = pList->indexAt(pMouse->position().toPoint());
            // In the detail view the click may hit a size or date column; the sibling in column 0
            // holds the name. A click on empty space gives an empty path and ends up as OK.
            QFileDialog* pDialog = m_pDialog->GetFileDialogWidget();
            const QString path = index.isValid() && pDialog != nullptr
                                     ? pDialog->directory().filePath(index.sibling(index.row(), 0).data().toString())
                                     : QString();
            // Cleared when the name does not survive the conversion to the program's code page.
            // Such a folder is not entered by its damaged name but left to OK.
            bool bLossless = true;
            const CString strFolder = NameFromQString(path, &bLossless);
            if (!path.isEmpty() && QFileInfo(path).isDir() && bLossless)
                m_pDialog->SetFolder(strFolder);
            else
                m_pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
            // Keeps the view from acting on the double click as well. OK was posted, not sent,
            // because closing the dialog deletes this hook, which must not happen while it is
            // still in eventFilter.
            return true;
        }
        if (pEvent->type() == QEvent::ContextMenu)
        {
            const auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
            m_pDialog->ShowListMenu(pViewport, pMenuEvent->pos(), pMenuEvent->globalPos());
            return true;
        }
        return false;
    }

private:
    COlvoFileDialog* m_pDialog;
};

// ---- construction

COlvoFileDialog::COlvoFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                                 LPCSTR lpszFilter, CWnd* pParentWnd)
    : CPreviewFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
    // The registered handler is a member of this dialog, so the destructor has to take it back
    // before the member goes.
    SetupContextMenuHandler(&m_callback);
}

// Also covers a dialog that never came to OnDialogClosed: destroying a std::thread that is still
// joinable would end the program. After OnDialogClosed the second EndLoader finds nothing left to
// do.
COlvoFileDialog::~COlvoFileDialog()
{
    m_pViewHook.reset();
    SetupContextMenuHandler(nullptr);
    EndLoader();
}

void COlvoFileDialog::SetOpenDocumentFinder(OpenDocumentFinder pFinder)
{
    g_pFinder = pFinder;
}

std::unique_ptr<CFileDialog> COlvoFileDialog::CreateProgramDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt,
                                                                  LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                                                                  CWnd* pParentWnd)
{
    return std::make_unique<COlvoFileDialog>(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter,
                                             pParentWnd);
}

// 0 is no pane, 1 the document's info, 2 its pages. A stored 7 or -1 reads as 2.
int COlvoFileDialog::GetPreviewMode()
{
    const int nMode = GetProgramSettings().FileDialogMode;
    // A profile value of no mode counts as the default.
    return nMode >= 0 && nMode <= 2 ? nMode : 2;
}

// Holds the path OnFileNameChange last looked at, even if nothing could be shown for it. It is not
// cleared when the selection or the dialog goes.
const CString& COlvoFileDialog::GetPreviewedPath()
{
    return g_strPreviewPath;
}

// Null before AddModeButtons has run or when it found no place for the buttons. An id other than
// kInfoButton means the page button.
QToolButton* COlvoFileDialog::GetModeButton(UINT nID) const
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr)
        return nullptr;
    return pDialog->findChild<QToolButton*>(nID == kInfoButton ? QStringLiteral("previewInfoButton")
                                                               : QStringLiteral("previewPageButton"));
}

// The worker clears the flag on its own thread, hence the lock. True may be outdated on return;
// false holds until the dialog's thread starts another load.
bool COlvoFileDialog::IsLoaderRunning() const
{
    const std::lock_guard lock(m_loadMutex);
    return m_bLoaderRunning;
}

// ---- set-up

BOOL COlvoFileDialog::OnInitDialog()
{
    CPreviewFileDialog::OnInitDialog();
    QFileDialog* pDialog = GetFileDialogWidget();
    CStatic& pane = GetPreviewPane();
    // Without a pane the view and the receiver stay null, and the other methods then work as a
    // dialog without preview.
    if (pDialog == nullptr || pane.GetSafeHwnd() == nullptr)
        return TRUE;
    // Made on the dialog's thread, so calls the worker queues to it run here; deleting it cancels
    // those still waiting.
    m_pReceiver = std::make_unique<QObject>();

    // Both views are hooked at once, so switching between list and detail needs no further work.
    m_pViewHook = std::make_unique<CViewHook>(this);
    for (QAbstractItemView* pList :
         {static_cast<QAbstractItemView*>(pDialog->findChild<QListView*>(QStringLiteral("listView"))),
          static_cast<QAbstractItemView*>(pDialog->findChild<QTreeView*>(QStringLiteral("treeView")))})
        if (pList != nullptr)
            pList->viewport()->installEventFilter(m_pViewHook.get());

    // The preview frame fills the pane; its view is the frame's first pane.
    auto* pFrame = new CFrameWnd;
    if (pFrame->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &pane))
    {
        m_pPreviewFrame = pFrame;
        // A frame's window is a window of its own even as a child: here it
        // is a part of the pane.
        pFrame->GetWidget()->setWindowFlags(Qt::Widget);
        // Changing a widget's window flags hides it in Qt, so it has to be shown again.
        pFrame->GetWidget()->show();
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(COlvoFileView);
        m_pView = dynamic_cast<COlvoFileView*>(pFrame->CreateView(&context, AFX_IDW_PANE_FIRST));
        if (m_pView != nullptr)
        {
            m_pView->OnInitialUpdate();
            m_pView->SetBackgroundColor(GetSysColor(COLOR_BTNSHADOW));
        }
        // The frame follows the pane, however the pane's size changes.
        pane.GetWidget()->installEventFilter(m_pViewHook.get());
        // The frame was created with an empty rectangle and has missed the pane's earlier resizes.
        PlacePreviewFrame();
    }

    AddModeButtons();
    if (GetPreviewMode() == 0)
    {
        pane.GetWidget()->hide();
        const CSize saved = GetSavedMinSize();
        SetMinSize(saved.cx, saved.cy);
        GetQtDialog()->resize(saved.cx, saved.cy);
        // Zero tells ShowPane that there is no earlier width to restore.
        m_nPaneWidth = 0;
    }
    else
        SetViewBackground();
    return TRUE;
}

// Called once, from OnInitDialog, after the dialog's widget is known to exist. If the row of Qt's
// detail button is not found, no buttons appear and the stored mode still applies.
void COlvoFileDialog::AddModeButtons()
{
    QFileDialog* pDialog = GetFileDialogWidget();
    auto* pLast = pDialog->findChild<QToolButton*>(QStringLiteral("detailModeButton"));
    QBoxLayout* pRow = pLast != nullptr ? LayoutHolding(pDialog->layout(), pLast) : nullptr;
    if (pRow == nullptr)
        return;
    QImage strip;
    CBitmap bitmap;
    // If the bitmap cannot be loaded the strip stays null and the buttons work without images.
    if (bitmap.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(kButtonBitmap))))
        strip = bitmap.ToImage();
    auto* pSeparator = new QFrame(pDialog);
    pSeparator->setFrameShape(QFrame::VLine);
    pSeparator->setFrameShadow(QFrame::Sunken);
    // Each insertion moves the position on: with the detail button at 6, the separator goes to 7,
    // the info button to 8 and the page button to 9.
    int nAt = pRow->indexOf(pLast) + 1;
    pRow->insertWidget(nAt++, pSeparator);
    for (const UINT nID : {kInfoButton, kPageButton})
    {
        auto* pButton = new QToolButton(pDialog);
        pButton->setObjectName(nID == kInfoButton ? QStringLiteral("previewInfoButton")
                                                  : QStringLiteral("previewPageButton"));
        pButton->setAutoRaise(pLast->autoRaise());
        pButton->setCheckable(true);
        // Two images of 16 pixels need a width of 32; a narrower strip is not cut.
        if (!strip.isNull() && strip.width() >= 32)
            pButton->setIcon(ButtonImage(strip, nID == kInfoButton ? 0 : 1));
        pButton->setIconSize(pLast->iconSize());
        // The command decides the pressed state, not the click.
        QObject::connect(pButton, &QToolButton::clicked, pButton, [this, pButton, nID] {
            // Qt toggles a checkable button before it signals the click, so this turns it back. In
            // mode 1 a click on the info button leaves it pressed here, then the command sets mode
            // 0 and SetModeButtons releases it.
            pButton->setChecked(!pButton->isChecked());
            SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        });
        pRow->insertWidget(nAt++, pButton);
    }
    SetModeButtons();
}

// Mode 0 releases both buttons. setChecked does not emit clicked, so no command comes back from
// here.
void COlvoFileDialog::SetModeButtons()
{
    const int nMode = GetPreviewMode();
    if (QToolButton* pInfo = GetModeButton(kInfoButton))
        pInfo->setChecked(nMode == 1);
    if (QToolButton* pPage = GetModeButton(kPageButton))
        pPage->setChecked(nMode == 2);
}

void COlvoFileDialog::SetViewBackground()
{
    if (m_pView == nullptr)
        return;
    m_pView->SetBackgroundColor(GetSysColor(GetPreviewMode() == 1 ? COLOR_BTNFACE : COLOR_BTNSHADOW));
    m_pView->Invalidate();
}

void COlvoFileDialog::ShowPane(bool bShow)
{
    QDialog* pFrame = GetQtDialog();
    QWidget* pPane = GetPreviewPane().GetWidget();
    auto* pArea = static_cast<QSplitter*>(GetListArea());
    if (pFrame == nullptr || pPane == nullptr || pArea == nullptr)
        return;
    // The width is taken before hiding so that the next showing can restore it. A dialog 900 wide
    // with a pane of 300 shrinks to 900 - 308 = 592, but not below its minimum width.
    if (!bShow)
    {
        m_nPaneWidth = pPane->width();
        pPane->hide();
        pFrame->resize(std::max(GetMinSize().cx, pFrame->width() - (m_nPaneWidth + 8)), pFrame->height());
        return;
    }
    const int nMinWidth = GetMinSize().cx;
    // A pane without an earlier width gets the list area's height as its width, which makes it
    // about square.
    const int nPaneWidth = m_nPaneWidth > 0 ? m_nPaneWidth : pArea->height();
    // With a known width the dialog only grows when it must: 592 wide, minimum 400 and pane 300
    // give 702, while 1000 stays 1000. On the first showing the width is the sum itself, even if
    // the dialog was wider.
    const int nWidth =
        m_nPaneWidth > 0 ? std::max(pFrame->width(), nMinWidth + nPaneWidth + 2) : nMinWidth + nPaneWidth + 2;
    pPane->show();
    pFrame->resize(nWidth, pFrame->height());
    // The layout is applied now, not at the next event, so that the splitter has its new size
    // before SharePaneWidth divides it.
    if (QLayout* pLayout = pFrame->layout())
        pLayout->setGeometry(pFrame->rect());
    // The pane gets its width back, the list the rest.
    SharePaneWidth(pArea, pPane, nPaneWidth);
}

// May be called at any time: the frame is null before OnInitDialog and after OnDialogClosed, and
// an early or late resize then does nothing.
void COlvoFileDialog::PlacePreviewFrame()
{
    if (m_pPreviewFrame == nullptr || m_pPreviewFrame->GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    GetPreviewPane().GetClientRect(&rc);
    m_pPreviewFrame->MoveWindow(&rc);
}

void COlvoFileDialog::OnSize(UINT nType, int cx, int cy)
{
    CPreviewFileDialog::OnSize(nType, cx, cy);
    PlacePreviewFrame();
}

// ---- commands

BOOL COlvoFileDialog::OnFrameCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID == IDOK || nID == IDCANCEL)
    {
        {
            const std::lock_guard lock(m_loadMutex);
            if (!m_bLoaderRunning)
                return CPreviewFileDialog::OnFrameCommand(wParam, lParam);
            // Nothing more is loaded, and the running load ends at its next
            // read; the command comes again until the worker has ended.
            m_pending.reset();
            if (m_pLoading != nullptr)
                m_pLoading->StopLoading();
        }
        // The receiver is the timer's context, so once EndLoader deletes it no repeated command
        // arrives. Waiting by timer keeps the dialog responsive, where a join here would block it
        // until the read ends.
        if (m_pReceiver != nullptr)
            QTimer::singleShot(kRetryMs, m_pReceiver.get(), [this, nID] { PostMessage(WM_COMMAND, nID, 0); });
        return TRUE;
    }
    if (nID != kInfoButton && nID != kPageButton)
        return CPreviewFileDialog::OnFrameCommand(wParam, lParam);
    const int nMode = nID == kInfoButton ? 1 : 2;
    // The button of the mode already on switches the preview off: the page button in mode 2 leads
    // to 0.
    if (GetPreviewMode() == nMode)
    {
        SetPreviewMode(0);
        ShowPane(false);
        SetModeButtons();
        return TRUE;
    }
    SetPreviewMode(nMode);
    // isHidden asks whether the pane itself was hidden, not whether it is on screen. Going from
    // one mode to the other leaves the sizes alone.
    if (QWidget* pPane = GetPreviewPane().GetWidget(); pPane != nullptr && pPane->isHidden())
        ShowPane(true);
    SetModeButtons();
    SetViewBackground();
    // The selection has not changed, but its preview has to be built again for the new mode.
    OnFileNameChange();
    return TRUE;
}

// Sends this way of ending the dialog through the same wait for the worker.
BOOL COlvoFileDialog::OnEndCommand(UINT nID)
{
    return OnFrameCommand(MAKEWPARAM(nID, 0), 0);
}

// ---- the preview

void COlvoFileDialog::ResetPreview()
{
    // Cleared first, so that a load still running is not shown when it ends and its document no
    // longer counts as wanted.
    m_pWanted = nullptr;
    if (m_pView == nullptr)
        return;
    // The view is reset before DropIdleDocuments, which keeps whatever document the view still
    // reports.
    m_pView->ResetView();
    m_pView->Invalidate();
    m_pView->UpdateWindow();
    DropIdleDocuments();
}

CString COlvoFileDialog::FirstSelectedItemText() const
{
    QAbstractItemView* pList = ShownList(GetFileDialogWidget());
    if (pList == nullptr || pList->selectionModel() == nullptr)
        return CString();
    // One index for each selected row, whichever columns the view shows.
    QModelIndexList rows = pList->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return CString();
    // The selection model promises no order. With rows 5 and 2 selected the name of row 2 is
    // taken.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    bool bLossless = true;
    const CString text = NameFromQString(rows.front().data().toString(), &bLossless);
    // A name that cannot be converted counts as no selection, so no wrong file is previewed.
    return bLossless ? text : CString();
}

void COlvoFileDialog::OnFileNameChange()
{
    CPreviewFileDialog::OnFileNameChange();
    const int nMode = GetPreviewMode();
    if (nMode == 0 || m_pView == nullptr)
        return;
    // The old preview goes before the checks below, so a selection that cannot be shown leaves an
    // empty view.
    ResetPreview();
    const CString strItem = FirstSelectedItemText();
    if (strItem.IsEmpty())
        return;
    g_strPreviewPath = GetPathName();
    const CString strPath = g_strPreviewPath;
    // The name field can differ from the list: with "a" selected and "b" typed, the path lacks the
    // selected text and nothing is shown.
    if (strPath.Find(strItem) < 0)
        return;

    // A document the program has open is shown as it is now.
    if (COlvoDoc* pOpen = g_pFinder != nullptr ? g_pFinder(strPath) : nullptr)
    {
        ResetPreview();
        if (nMode == 1)
        {
            // An open document without a path of its own is shown with the selected one.
            DocumentFileInfo info = pOpen->GetDocumentInfo();
            if (info.m_strPath.IsEmpty())
                info.m_strPath = strPath;
            m_pView->SetDocumentInfo(info);
        }
        else
            m_pView->SetPageList(&pOpen->GetPageList());
        m_pView->Invalidate();
        return;
    }
    // Only plain files: a pipe or a device could block the reader.
    if (!IsPlainFile(strPath))
        return;
    // The info is read right here, without the worker. If that fails the view stays empty.
    if (nMode == 1)
    {
        DocumentFileInfo info;
        if (GetDocumentFileInfo(strPath, info, true))
        {
            ResetPreview();
            m_pView->SetDocumentInfo(info);
            m_pView->Invalidate();
        }
        return;
    }
    std::unique_ptr<CViewerDoc> pDoc;
    if (IsTvxFile(strPath) || IsOlvFile(strPath))
        pDoc = std::make_unique<COlvoFileDoc>();
    else if (IsDvpFile(strPath))
        pDoc = std::make_unique<CDorvFileDoc>();
    else
        return;
    // The dialog keeps its documents; losing the view deletes none.
    pDoc->m_bAutoDelete = FALSE;
    // The document is wanted and owned by m_docs before the worker gets its bare pointer;
    // otherwise a fast load could end before it is known here.
    m_pWanted = pDoc.get();
    m_docs.push_back(std::move(pDoc));
    StartLoad(strPath, m_pWanted);
    // Only now, because StartLoad has just replaced the waiting request, whose document may have
    // become idle.
    DropIdleDocuments();
}

void COlvoFileDialog::StartLoad(const CString& strPath, CViewerDoc* pDoc)
{
    bool bStart = false;
    {
        // The worker decides to end under this same lock, so a request is either seen by it or
        // starts a new worker; none falls in between.
        const std::lock_guard lock(m_loadMutex);
        // There is one waiting place, and a newer request takes it. If A is being read while B and
        // then C are selected, C replaces B, and B is never read.
        m_pending = LoadRequest{std::string(strPath.GetString()), pDoc};
        bStart = !m_bLoaderRunning;
        if (bStart)
            m_bLoaderRunning = true;
    }
    // The running worker takes the request itself when its present load ends.
    if (!bStart)
        return;
    // An earlier worker has said it ends: it is gone or about to be.
    if (m_loader.joinable())
        m_loader.join();
    try
    {
        m_loader = std::thread([this] { LoaderThread(); });
    }
    catch (const std::system_error&)
    {
        // With no thread to clear the flag, it has to be cleared here; otherwise OK and Cancel
        // would be put off for ever.
        const std::lock_guard lock(m_loadMutex);
        m_pending.reset();
        m_bLoaderRunning = false;
    }
}

void COlvoFileDialog::LoaderThread()
{
    for (;;)
    {
        LoadRequest request;
        {
            const std::lock_guard lock(m_loadMutex);
            if (!m_pending)
            {
                // Finding no request and giving up the running state are one step under the lock;
                // StartLoad relies on that.
                m_bLoaderRunning = false;
                return;
            }
            request = std::move(*m_pending);
            m_pending.reset();
            // Marks the document as in use: DropIdleDocuments keeps it, and the dialog can call
            // StopLoading on it. The lock is released before the read, so the dialog never waits
            // for a whole file.
            m_pLoading = request.pDoc;
        }
        // The document is the worker's alone until the dialog hears of it.
        request.pDoc->LoadFile(request.strPath.c_str());
        {
            // Reached whether the load succeeded, failed or was stopped, since the result is not
            // looked at. Queuing under the lock comes after the mark is cleared, so the dialog
            // finds the document free.
            const std::lock_guard lock(m_loadMutex);
            m_pLoading = nullptr;
            if (m_pReceiver != nullptr)
                QMetaObject::invokeMethod(
                    m_pReceiver.get(), [this, pDoc = request.pDoc] { OnDocumentLoaded(pDoc); }, Qt::QueuedConnection);
        }
    }
}

void COlvoFileDialog::OnDocumentLoaded(CViewerDoc* pDoc)
{
    bool bReady = false;
    {
        // The document may have gone since, and a newer one taken its
        // address: only a document that is the dialog's and is read is shown.
        const std::lock_guard lock(m_loadMutex);
        // If a document was deleted and its successor at the same address is still waiting or
        // being read, the old call fails here, and the successor's own call shows it later.
        bReady = pDoc != m_pLoading && !(m_pending && m_pending->pDoc == pDoc) &&
                 std::any_of(m_docs.begin(), m_docs.end(),
                             [pDoc](const std::unique_ptr<CViewerDoc>& p) { return p.get() == pDoc; });
    }
    // A document the user has moved away from is not shown, and the empty-view test prevents
    // attaching a second time.
    if (bReady && pDoc == m_pWanted && m_pView != nullptr && m_pView->GetDocument() == nullptr)
    {
        pDoc->AddView(m_pView);
        m_pView->Invalidate();
        m_pView->UpdateWindow();
    }
    // Also when nothing was shown, since a finished load may just have released an unwanted
    // document.
    DropIdleDocuments();
}

void COlvoFileDialog::DropIdleDocuments()
{
    const CDocument* pShown = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
    const std::lock_guard lock(m_loadMutex);
    // A document stays while it is shown, wanted, being read or waiting to be read. Freeing one of
    // the last two would leave the worker with a dangling pointer, hence the lock around the whole
    // pass.
    std::erase_if(m_docs, [&](const std::unique_ptr<CViewerDoc>& p) {
        return p.get() != pShown && p.get() != m_pWanted && p.get() != m_pLoading &&
               !(m_pending && m_pending->pDoc == p.get());
    });
}

// The lock is given up before the join, because the worker needs it to finish. The receiver goes
// only after the join, since until then the worker may still queue calls to it.
void COlvoFileDialog::EndLoader()
{
    {
        const std::lock_guard lock(m_loadMutex);
        m_pending.reset();
        if (m_pLoading != nullptr)
            m_pLoading->StopLoading();
    }
    if (m_loader.joinable())
        m_loader.join();
    // Calls the worker left queued go with their receiver.
    m_pReceiver.reset();
    m_pWanted = nullptr;
}

BOOL COlvoFileDialog::OnDialogClosed(BOOL bAccepted)
{
    // The order matters: first the worker, which uses the documents; then the hook, so that no
    // resize reaches a frame being destroyed; then the view and its frame; and the documents last,
    // because the view may point to one.
    EndLoader();
    m_pViewHook.reset();
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->ResetView();
    if (m_pPreviewFrame != nullptr && m_pPreviewFrame->GetSafeHwnd() != nullptr)
        m_pPreviewFrame->DestroyWindow();
    // Nulled so that later resizes or name changes find no frame and no view.
    m_pPreviewFrame = nullptr;
    m_pView = nullptr;
    m_docs.clear();
    return CPreviewFileDialog::OnDialogClosed(bAccepted);
}

// ---- the list's menu

UINT COlvoFileDialog::ShowListMenu(QWidget* pViewport, const QPoint& at, const QPoint& global)
{
    // Returns the chosen command, already carried out or posted, and 0 when nothing was chosen or
    // no menu could be shown.
    QFileDialog* pDialog = GetFileDialogWidget();
    auto* pList = pViewport != nullptr ? qobject_cast<QAbstractItemView*>(pViewport->parentWidget()) : nullptr;
    if (pDialog == nullptr || pList == nullptr)
        return 0;
    const QModelIndex index = pList->indexAt(at);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    CContextMenuCallback* pHandler = nullptr;
    UINT nAdded = 0;
    if (index.isValid())
    {
        const QModelIndex item = index.sibling(index.row(), 0);
        // A right click on an unselected row selects that row alone; inside a selection the
        // selection is kept.
        if (!pList->selectionModel()->isSelected(item))
            pList->selectionModel()->setCurrentIndex(item,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        menu.AppendMenu(MF_STRING, kOpenItem, LoadProgramString(40535));
        menu.SetDefaultItem(kOpenItem);
        // The handler speaks for the program's documents only.
        bool bLossless = true;
        const CString strItem = NameFromQString(pDialog->directory().filePath(item.data().toString()), &bLossless);
        pHandler = GetContextMenuHandler();
        // The added items go after the open item and may use ids only up to kToolkitItems - 1, so
        // they cannot collide with the toolkit's.
        if (bLossless && pHandler != nullptr && IsPlainFile(strItem) && (IsTvxFile(strItem) || IsOlvFile(strItem)))
            nAdded = pHandler->QueryContextMenu(&menu, 1, kFirstAddedItem, kToolkitItems - 1, 0);
    }
    // The toolkit's own items for the folder's files.
    std::vector<QAction*> actions;
    for (const char* name : kToolkitActions)
        if (auto* pAction = pDialog->findChild<QAction*>(QString::fromLatin1(name)))
            actions.push_back(pAction);
    const bool bWritable = QFileInfo(pDialog->directory().absolutePath()).isWritable();
    // On empty space there is nothing above the toolkit's items, so no separator is needed.
    if (!actions.empty() && menu.GetMenuItemCount() > 0)
        menu.AppendMenu(MF_SEPARATOR);
    for (size_t i = 0; i < actions.size(); ++i)
    {
        QAction* pAction = actions[i];
        const QString name = pAction->objectName();
        // Renaming and deleting need both an item and a writable folder, a new folder only the
        // latter; showing hidden files is possible everywhere.
        bool bEnabled = true;
        if (name == QLatin1String("qt_rename_action") || name == QLatin1String("qt_delete_action"))
            bEnabled = index.isValid() && bWritable;
        else if (name == QLatin1String("qt_new_folder_action"))
            bEnabled = bWritable;
        UINT nFlags = MF_STRING | (bEnabled ? MF_ENABLED : MF_GRAYED);
        if (pAction->isCheckable() && pAction->isChecked())
            nFlags |= MF_CHECKED;
        // The id carries the index into actions, by which the chosen action is found again below:
        // 0x7B02 is actions[2].
        menu.AppendMenu(nFlags, kToolkitItems + static_cast<UINT>(i), FromQString(pAction->text()));
    }
    if (menu.GetMenuItemCount() == 0)
        return 0;
    // TPM_RETURNCMD makes the menu return the id instead of sending a command; 0 means it was
    // dismissed. The handler is compared again afterwards, as it may have been replaced while the
    // menu was open.
    const UINT nCommand = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, global.x(), global.y(), this);
    if (nCommand == kOpenItem)
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    else if (nAdded > 0 && nCommand >= kFirstAddedItem && nCommand < kFirstAddedItem + nAdded && pHandler != nullptr &&
             pHandler == GetContextMenuHandler())
    {
        // The handler expects the offset of its item, not the menu id: its first item is 0, the
        // third 2.
        CMINVOKECOMMANDINFO info;
        info.hwnd = m_hWnd;
        info.lpVerb = MAKEINTRESOURCE(nCommand - kFirstAddedItem);
        pHandler->InvokeCommand(&info);
    }
    else if (nCommand >= kToolkitItems && nCommand < kToolkitItems + actions.size())
        actions[nCommand - kToolkitItems]->trigger();
    return nCommand;
}

void COlvoFileDialog::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CPreviewFileDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (pPopupMenu == nullptr || bSysMenu)
        return;
    const CString strItem = FirstSelectedItemText();
    if (strItem.IsEmpty() || GetPathName().Find(strItem) < 0)
        return;
    // The open item is recognised by its id at position 0, where ShowListMenu puts it; other menus
    // are left alone.
    if (pPopupMenu->GetMenuItemCount() > 0 && pPopupMenu->GetMenuItemID(0) == kOpenItem)
        pPopupMenu->ModifyMenu(0, MF_BYPOSITION | MF_STRING, kOpenItem, LoadProgramString(40535));
}

// ---- the callback

UINT COlvoFileDialog::CCallback::QueryContextMenu(CMenu* pMenu, UINT nIndex, UINT idCmdFirst, UINT, UINT)
{
    if (pMenu == nullptr)
        return 0;
    // The order must match the cases of InvokeCommand: read-only, copy, print. The string ids do
    // not run in that order.
    static constexpr UINT kTexts[] = {40536, 40538, 40537};
    for (UINT i = 0; i < 3; ++i)
        pMenu->InsertMenu(nIndex + i, MF_BYPOSITION | MF_STRING, idCmdFirst + i, LoadProgramString(kTexts[i]));
    // ShowListMenu takes this count as the range of ids that belong to the handler.
    return 3;
}

BOOL COlvoFileDialog::CCallback::InvokeCommand(LPCMINVOKECOMMANDINFO pInfo)
{
    COlvoFileDialog* d = m_pDialog;
    QCheckBox* pBox = nullptr;
    if (QFileDialog* pDialog = d->GetFileDialogWidget())
        pBox = pDialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
    // The check box and the flag are set together so that they agree; without a box the flag alone
    // carries the choice.
    const auto setReadOnly = [d, pBox](bool bOn) {
        if (pBox != nullptr)
            pBox->setChecked(bOn);
        if (bOn)
            d->m_ofn.Flags |= OFN_READONLY;
        else
            d->m_ofn.Flags &= ~OFN_READONLY;
    };
    // Done before the verb is looked at, so a tick left from earlier does not carry over to a copy
    // or a print, and a refused verb clears it too.
    setReadOnly(false);
    // Only item offsets are accepted; a verb given as a string is refused.
    if (pInfo == nullptr || !IS_INTRESOURCE(pInfo->lpVerb))
        return FALSE;
    switch (reinterpret_cast<UINT_PTR>(pInfo->lpVerb))
    {
    case 0:
        setReadOnly(true);
        break;
    case 1:
        d->m_bOpenAsCopy = 1;
        break;
    case 2:
        d->m_bPrint = 1;
        break;
    default:
        return FALSE;
    }
    // The choice has to be stored before OK is sent, since OK may close the dialog. If a load is
    // running, OnFrameCommand repeats OK later and the choice stays set.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    return TRUE;
}

BOOL COlvoFileDialog::CCallback::GetCommandString(UINT_PTR idCmd, UINT uType, LPSTR pszName, UINT cchMax)
{
    UINT nString = 0;
    switch (idCmd)
    {
    case 0:
        nString = 33427;
        break;
    case 1:
        nString = 33524;
        break;
    case 2:
        nString = 33028;
        break;
    case static_cast<UINT_PTR>(-1):
        nString = 33027;
        break;
    default:
        return FALSE;
    }
    // "help text\nverb"
    const CString text = LoadProgramString(nString);
    // Without a line break the whole text is the help and the verb is empty.
    const int nBreak = text.Find('\n');
    const CString help = nBreak < 0 ? text : text.Left(nBreak);
    const CString verb = nBreak < 0 ? CString() : text.Mid(nBreak + 1);
    switch (uType)
    {
    case GCS_VERBA:
        CopyBounded(verb, pszName, cchMax);
        break;
    case GCS_HELPTEXTA:
        CopyBounded(help, pszName, cchMax);
        break;
    // For the wide forms the buffer holds WCHARs although it is passed as LPSTR. The count is
    // limited to the largest int so that the cast cannot turn it negative.
    case GCS_VERBW:
    case GCS_HELPTEXTW:
        if (pszName != nullptr && cchMax > 0)
            ToWideString(uType == GCS_VERBW ? verb : help, reinterpret_cast<WCHAR*>(pszName),
                         static_cast<int>(std::min<UINT>(cchMax, 0x7FFFFFFF)));
        break;
    default:
        // Other requests write nothing but still return TRUE for a known item.
        break;
    }
    return TRUE;
}
