/*
 * Lets the user pick a folder with Qt's non-native file dialog and hands it back as a code page
 * 932 path, through a dialog class or through the platform-style SHBrowseForFolder. CreateQtDialog
 * builds and adapts the Qt dialog; pressing OK calls Accept, which checks the choice and stores it
 * in m_strFolder before the dialog may close. Messages sent by a browse callback arrive in
 * DefWindowProc and steer the running dialog. SHBrowseForFolder wraps the result in an item list
 * that the caller reads with SHGetPathFromIDList and releases with ILFree.
 */
#include "framework/win/FolderDialog.h"

#include "framework/core/CodePage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CFolderDialog, CCommonDialog)

// The platform's item list stands for a path here.
struct ITEMIDLIST
{
    CString path;
};

// Puts CFolderDialog::Accept in front of closing. It goes straight to QDialog::accept, so the
// checks QFileDialog makes on its own selection are bypassed and Accept alone decides.
class CFolderDialog::CQtFolderDialog : public QFileDialog
{
public:
    CQtFolderDialog(CFolderDialog* pOwner, QWidget* pParent) : QFileDialog(pParent), m_pOwner(pOwner) {}
    void accept() override
    {
        if (m_pOwner->Accept())
            QDialog::accept();
    }

private:
    CFolderDialog* m_pOwner;
};

CFolderDialog::CFolderDialog(LPCSTR lpszPrompt, LPCSTR lpszStartFolder, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_strTitle(Utf8ToCp932("フォルダの参照")),
      m_strPrompt(lpszPrompt != nullptr ? CString(lpszPrompt) : Utf8ToCp932("フォルダを選択してください(&F):")),
      m_strFolder(lpszStartFolder)
{
}

QFileDialog* CFolderDialog::GetFileDialogWidget() const
{
    // The cast holds because CreateQtDialog makes nothing but a CQtFolderDialog. The result can be
    // null, which SetSelection and EnableOK test for.
    return static_cast<QFileDialog*>(GetQtDialog());
}

QDialog* CFolderDialog::CreateQtDialog(QWidget* pParentWidget)
{
    auto* pDialog = new CQtFolderDialog(this, pParentWidget);
    // Everything below depends on this option: a native dialog has no Qt child widgets to find and
    // no grid to rearrange.
    pDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    pDialog->setOption(QFileDialog::ShowDirsOnly, true);
    pDialog->setFileMode(QFileDialog::Directory);
    pDialog->setWindowTitle(ToQString(m_strTitle));
    pDialog->setLabelText(QFileDialog::LookIn, QString::fromUtf8("フォルダの場所(&I):"));
    pDialog->setLabelText(QFileDialog::FileName, QString::fromUtf8("フォルダ名(&N):"));
    pDialog->setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    pDialog->setLabelText(QFileDialog::Reject, QString::fromUtf8("キャンセル"));
    // The child names used here are those Qt gives its own widgets. Each lookup is tested, so a
    // missing widget costs its adjustment and nothing else.
    if (auto* pLabel = pDialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
        pLabel->setBuddy(pDialog->findChild<QWidget*>(QStringLiteral("lookInCombo")));
    // Folders have no types to choose from.
    for (const char* name : {"fileTypeLabel", "fileTypeCombo"})
        if (auto* pWidget = pDialog->findChild<QWidget*>(QString::fromLatin1(name)))
            pWidget->hide();
    if (!m_strPrompt.IsEmpty())
    {
        auto* pPrompt = new QLabel(ToQString(m_strPrompt), pDialog);
        pPrompt->setObjectName(QStringLiteral("prompt"));
        // The prompt's mnemonic leads to the folders, as the platform's does.
        pPrompt->setTextFormat(Qt::PlainText);
        pPrompt->setWordWrap(true);
        if (auto* pList = pDialog->findChild<QWidget*>(QStringLiteral("listView")))
            pPrompt->setBuddy(pList);
        if (auto* pGrid = qobject_cast<QGridLayout*>(pDialog->layout()))
        {
            // Above everything else: the grid's rows move down by one.
            QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
            // Taking item 0 moves the others down, so index 0 is read until the grid is empty. The
            // position has to be asked for before the item is taken out.
            while (pGrid->count() > 0)
            {
                int row, col, rowSpan, colSpan;
                pGrid->getItemPosition(0, &row, &col, &rowSpan, &colSpan);
                items.append({pGrid->takeAt(0), row, col, rowSpan, colSpan});
            }
            // A column span of -1 reaches to the right edge of the grid. An item that was in row 0
            // goes back in row 1, one from row 3 in row 4.
            pGrid->addWidget(pPrompt, 0, 0, 1, -1);
            for (const auto& [item, row, col, rowSpan, colSpan] : items)
                pGrid->addItem(item, row + 1, col, rowSpan, colSpan);
        }
    }
    const QString start = ToQString(m_strFolder);
    if (!m_strFolder.IsEmpty() && QFileInfo(start).isDir())
    {
        // The last setDirectory decides which folder is shown and must stay last. For /home/a/b
        // the first two steps work from /home/a, and the third goes into b. A start folder that
        // does not exist is passed over.
        pDialog->setDirectory(QFileInfo(start).absolutePath());
        pDialog->selectFile(start);
        pDialog->setDirectory(start);
    }
    return pDialog;
}

// Takes the selected entry, or the folder being shown when nothing is selected or the entry is not
// an existing folder. On refusal it beeps, keeps the dialog open and leaves m_strFolder alone, so
// after a cancel GetFolderPath still gives the start folder.
bool CFolderDialog::Accept()
{
    QFileDialog* pDialog = GetFileDialogWidget();
    const QStringList chosen = pDialog->selectedFiles();
    QString folder = chosen.isEmpty() ? pDialog->directory().absolutePath() : chosen.front();
    if (!QFileInfo(folder).isDir())
        folder = pDialog->directory().absolutePath();
    bool bLossless = true;
    const CString path = NameFromQString(QDir::cleanPath(folder), &bLossless);
    // The length must stay below MAX_PATH so that the path and its closing zero fit a MAX_PATH
    // buffer, as SHGetPathFromIDList requires.
    if (!bLossless || path.GetLength() >= MAX_PATH)
    {
        QApplication::beep();
        return false;
    }
    m_strFolder = path;
    return true;
}

void CFolderDialog::SetSelection(LPCSTR lpszFolder)
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr || lpszFolder == nullptr)
        return;
    const QString folder = Cp932ToQString(lpszFolder);
    // A path that is not an existing folder leaves the dialog where it is.
    if (QFileInfo(folder).isDir())
        pDialog->setDirectory(folder);
}

void CFolderDialog::EnableOK(BOOL bEnable)
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr)
        return;
    // The button is found by role, since its text was replaced by a label of our own.
    if (auto* pButtons = pDialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* pButton : pButtons->buttons())
            if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                pButton->setEnabled(bEnable != FALSE);
}

// Handles the two messages a browse callback may send and passes the rest to the base class. For
// BFFM_SETSELECTION a nonzero wParam means lParam is a path string, and zero means it is an item
// list. BFFM_ENABLEOK takes its switch from lParam.
LRESULT CFolderDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case BFFM_SETSELECTION:
        // Only paths here (the platform also takes an item list).
        if (wParam)
            SetSelection(reinterpret_cast<LPCSTR>(lParam));
        else if (lParam != 0)
            SetSelection(reinterpret_cast<LPCITEMIDLIST>(lParam)->path);
        return 0;
    case BFFM_ENABLEOK:
        EnableOK(lParam != 0);
        return 0;
    default:
        return CCommonDialog::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------

namespace
{
// The browser that calls the program's callback once its window is up.
class CBrowseDialog : public CFolderDialog
{
public:
    // The lpszTitle text becomes the prompt, and the window title keeps its default. lpbi is kept
    // as a pointer and must outlive the dialog, which it does inside SHBrowseForFolder.
    CBrowseDialog(LPBROWSEINFO lpbi, CWnd* pParent) : CFolderDialog(lpbi->lpszTitle, nullptr, pParent), m_lpbi(lpbi) {}
    BOOL OnInitDialog() override
    {
        // The base class goes first, so the callback can already send messages such as
        // BFFM_SETSELECTION. The callback's return value is not used.
        CFolderDialog::OnInitDialog();
        if (m_lpbi->lpfn != nullptr)
            m_lpbi->lpfn(this, BFFM_INITIALIZED, 0, m_lpbi->lParam);
        return TRUE;
    }

private:
    LPBROWSEINFO m_lpbi;
};
} // namespace

// Runs the browser modally. The list returned belongs to the caller, and null stands for a
// cancelled dialog or a null lpbi.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi)
{
    if (lpbi == nullptr)
        return nullptr;
    CBrowseDialog dlg(lpbi, lpbi->hwndOwner);
    if (dlg.DoModal() != IDOK)
        return nullptr;
    const CString folder = dlg.GetFolderPath();
    if (lpbi->pszDisplayName != nullptr)
    {
        const int slash = folder.ReverseFind('/');
        // The display name is the last part of the path: /home/data gives data. The root / is one
        // character long and is kept whole, as its last part would be empty.
        const CString name = slash < 0 || folder.GetLength() == 1 ? folder : folder.Mid(slash + 1);
        std::strncpy(lpbi->pszDisplayName, name, MAX_PATH - 1);
        lpbi->pszDisplayName[MAX_PATH - 1] = '\0';
    }
    return new ITEMIDLIST{folder};
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath)
{
    if (pszPath == nullptr)
        return FALSE;
    // Emptied before the checks, so a caller that ignores FALSE still reads a valid empty string.
    // pszPath must have room for MAX_PATH bytes.
    pszPath[0] = '\0';
    if (pidl == nullptr || pidl->path.IsEmpty() || pidl->path.GetLength() >= MAX_PATH)
        return FALSE;
    std::memcpy(pszPath, pidl->path.GetString(), pidl->path.GetLength() + 1);
    return TRUE;
}

void ILFree(LPITEMIDLIST pidl)
{
    // Null is allowed, as delete does nothing with it.
    delete pidl;
}
