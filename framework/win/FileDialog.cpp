/*
 * Runs the platform's open and save dialogs on Qt's file dialog widget. CreateQtDialog builds the
 * widget from m_ofn and the parsed filters; OK then goes through CQtFileDialog::accept to
 * ValidateAndStore, which turns the name box's text into full paths, checks them, asks about
 * overwriting and writes the result to m_ofn. The getters read the live widget while the user is
 * choosing, but m_ofn during validation and when there is no dialog. Title and initial folder are
 * taken from m_ofn when the widget is created, so they must be set before that. Paths are held in
 * code page 932, and one that does not convert without loss is not passed on.
 */
#include "framework/win/FileDialog.h"

#include "framework/core/CodePage.h"
#include "framework/win/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QValidator>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace
{

// Caps the parser at 512 pieces, a description and a pattern list for each filter.
constexpr size_t kMaxFilters = 256;

// The literals here are UTF-8, while CString and the message box take code page 932, so each text
// joined to a path has to pass through this first.
CString FileDialogText932(const char* utf8)
{
    return Utf8ToCp932(utf8);
}

// False for an empty path and for one that does not exist. A link to a folder counts as a folder,
// because QFileInfo follows links.
bool IsDirectory(const CString& path)
{
    return QFileInfo(ToQString(path)).isDir();
}

bool Exists(const CString& path)
{
    return QFileInfo::exists(ToQString(path));
}

// The name part of a native path.
CString NameOf(const CString& path)
{
    // A byte search is enough: '/' is 0x2F, and trail bytes in code page 932 start at 0x40, so it
    // cannot be half of a character. "/d/a.txt" gives "a.txt"; a path ending in a slash gives an
    // empty name.
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString FolderOf(const CString& path)
{
    // "/d/a.txt" gives "/d" and "/a.txt" gives "/", the root keeping its slash. A bare name gives
    // an empty string, which CreateQtDialog takes as no folder given.
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    return slash == 0 ? CString("/") : path.Left(slash);
}

// The offset of the extension (after its dot) in a name; -1 when none. A
// leading dot alone (".profile") is not an extension.
int ExtensionOffset(const CString& name)
{
    // In "a.tar.gz" the last dot is at 5, so the result is 6, the start of "gz". A name ending in
    // its dot gives an offset equal to its length: an empty extension, not -1.
    const int dot = name.ReverseFind('.');
    return dot <= 0 ? -1 : dot + 1;
}

CString JoinPath(const CString& folder, const CString& name)
{
    // The root already ends in a slash, so "/" and "a" make "/a", not "//a".
    if (folder.IsEmpty())
        return name;
    if (folder[folder.GetLength() - 1] == '/')
        return folder + name;
    return folder + "/" + name;
}

// A pattern as Qt's filter wants it: letters matched without regard to case
// (as the platform's file system does), "*.*" as every file. Patterns with
// characters Qt's filter text cannot carry are left out.
QString QtPattern(const CString& pattern)
{
    // "*.txt" comes out as "*.[tT][xX][tT]". One character outside the accepted set (a space, a
    // parenthesis, a double-byte character) drops the whole pattern, and the empty result tells
    // QtNameFilter to skip it.
    if (pattern == "*.*" || pattern == "*")
        return QStringLiteral("*");
    QString out;
    for (int i = 0; i < pattern.GetLength(); ++i)
    {
        const char c = pattern[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        {
            const QChar lower = QChar(c).toLower();
            const QChar upper = QChar(c).toUpper();
            out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        }
        else if ((c >= '0' && c <= '9') || std::strchr("*?._-~#@!$%&=^+", c) != nullptr)
            out += QLatin1Char(c);
        else
            return QString();
    }
    return out;
}

// Qt's filter text for one filter: the description, then the patterns in
// parentheses, which the dialog hides (HideNameFilterDetails).
QString QtNameFilter(const CFileDialogFilter& filter)
{
    // "Text" with "*.txt" and "*.log" becomes "Text (*.[tT][xX][tT] *.[lL][oO][gG])". Spaces
    // separate the patterns, which is why QtPattern lets none through.
    QStringList patterns;
    for (const CString& p : filter.patterns)
        if (const QString q = QtPattern(p); !q.isEmpty())
            patterns << q;
    // A filter whose patterns were all left out still yields an entry. Dropping it would shift the
    // type list against m_filters, and nFilterIndex would then pick the wrong filter's extension.
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    QString description = ToQString(filter.strDescription);
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The name box takes any name the program can hold (one that is not
// well-formed, or past the last free code, would name another file).
class CCp932Validator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Invalid makes QLineEdit take back the user's edit, so the beep goes with a key or paste
        // that had no effect. Intermediate would let the text stand.
        bool bLossless = true;
        NameFromQString(input, &bLossless);
        if (bLossless)
            return Acceptable;
        QApplication::beep();
        return Invalid;
    }
};

// The name box's completions open once the typing pauses, not at each key:
// a popup opening grabs the keyboard, and an input method drops the keys it
// still holds when the grab takes the focus from the box.
void OpenCompletionsOnPause(QLineEdit* pName)
{
    QCompleter* pCompleter = pName->completer();
    if (pCompleter == nullptr)
        return;
    // Counted from the last edit, since each one restarts the timer: keys at 0, 150 and 300 ms
    // open the list at 700 ms.
    constexpr int kPauseMs = 400;
    // The box no longer asks it at each key; it still serves the box.
    pName->setCompleter(nullptr);
    // Has to come after setCompleter(nullptr), which also takes the completer's widget away;
    // without one, complete() has no box to open the popup under.
    pCompleter->setWidget(pName);
    auto* pPause = new QTimer(pName);
    pPause->setSingleShot(true);
    pPause->setInterval(kPauseMs);
    // textEdited comes for the user's edits and not for setText. Stepping through the completions
    // sets the text by code, so it does not hide the popup or restart the pause.
    QObject::connect(pName, &QLineEdit::textEdited, pPause, [pPause, pCompleter] {
        pCompleter->popup()->hide();
        // Nor may a folder read for an earlier prefix open them meanwhile.
        pCompleter->setCompletionPrefix(QString());
        pPause->start();
    });
    // Clearing the box by code sends textChanged but no textEdited, so the popup needs this second
    // way to close.
    QObject::connect(pName, &QLineEdit::textChanged, pCompleter, [pCompleter](const QString& text) {
        if (text.isEmpty())
            pCompleter->popup()->hide();
    });
    // Focus or text may have gone during the pause. Opening the popup regardless would take the
    // keyboard from whatever the user moved to.
    QObject::connect(pPause, &QTimer::timeout, pCompleter, [pName, pCompleter] {
        if (!pName->hasFocus() || pName->text().isEmpty())
            return;
        // The edit that started the pause emptied the prefix, so it must be set again before
        // complete() can find matches.
        pCompleter->setCompletionPrefix(pName->text());
        pCompleter->complete();
    });
    // A completion chosen, or only stepped to, is the box's text.
    QObject::connect(pCompleter, qOverload<const QString&>(&QCompleter::highlighted), pName, &QLineEdit::setText);
    // highlighted comes while stepping through the list and activated on choosing an entry; both
    // replace the whole text of the box.
    QObject::connect(pCompleter, qOverload<const QString&>(&QCompleter::activated), pName, &QLineEdit::setText);
}

// The names typed in the name box: one name, or several in double quotes.
QStringList TypedNames(const QString& text)
{
    QStringList names;
    const QString t = text.trimmed();
    // Quotes count only when the text starts with one. Otherwise the trimmed text is one name,
    // spaces and later quotes included.
    if (!t.startsWith(QLatin1Char('"')))
    {
        if (!t.isEmpty())
            names << t;
        return names;
    }
    // With "a.txt" "b.txt" typed, quotes included, the first pair is at 0 and 6 and the second at
    // 8 and 14, giving a.txt and b.txt. Whatever stands between two pairs is skipped.
    int i = 0;
    while (i < t.size())
    {
        const int open = t.indexOf(QLatin1Char('"'), i);
        if (open < 0)
            break;
        const int close = t.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
        {
            // A missing closing quote lets the last name run to the end of the text.
            names << t.mid(open + 1);
            break;
        }
        if (close > open + 1)
            names << t.mid(open + 1, close - open - 1);
        i = close + 1;
    }
    return names;
}

// The side bar's folders; a bar with none is hidden.
void ShowPlaces(QFileDialog* pDialog, const std::vector<CString>& places)
{
    QList<QUrl> urls;
    for (const CString& place : places)
        urls << QUrl::fromLocalFile(ToQString(place));
    pDialog->setSidebarUrls(urls);
    // "sidebar" is the object name inside Qt's widget dialog. The lookup can find nothing, hence
    // the test before use.
    if (auto* pSidebar = pDialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        pSidebar->setVisible(!urls.isEmpty());
}

// The detail list's columns as wide as their texts once a folder is read,
// the name taking what the list's width leaves; when that width changes only
// the name follows. Columns stay resizable by the user.
class CDetailColumnFitter : public QObject
{
public:
    explicit CDetailColumnFitter(QTreeView* pTree) : QObject(pTree), m_pTree(pTree), m_pViewport(pTree->viewport())
    {
        // The width to share out is the viewport's, so its events are watched, not the tree's. The
        // fitter is the tree's child and needs no deleting by its creator.
        m_pViewport->installEventFilter(this);
    }

    void FitAll()
    {
        // The other columns go first: FitName subtracts their widths, so fitting the name earlier
        // would work from old sizes.
        QHeaderView* pHeader = m_pTree->header();
        for (int i = 1; i < pHeader->count(); ++i)
            if (!pHeader->isSectionHidden(i))
                m_pTree->resizeColumnToContents(i);
        FitName();
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // The tree is not asked here: its viewport still sends events while
        // the tree is being destroyed.
        if (pWatched == m_pViewport && (pEvent->type() == QEvent::Resize || pEvent->type() == QEvent::Show))
            FitName();
        // The event is only observed; returning true would keep the viewport from handling its own
        // resize.
        return false;
    }

private:
    void FitName()
    {
        QHeaderView* pHeader = m_pTree->header();
        if (pHeader->count() == 0)
            return;
        // With a viewport of 600 and other columns of 80, 90 and 130, the name gets 300. If its
        // longest text needs 340 it gets 340, and the list scrolls sideways.
        int nOthers = 0;
        for (int i = 1; i < pHeader->count(); ++i)
            if (!pHeader->isSectionHidden(i))
                nOthers += pHeader->sectionSize(i);
        // The cast is for access: QTreeView declares sizeHintForColumn protected, while the base
        // class has it public. The call is virtual, so the tree's own version still runs.
        const int nName =
            std::max(static_cast<QAbstractItemView*>(m_pTree)->sizeHintForColumn(0), pHeader->sectionSizeHint(0));
        pHeader->resizeSection(0, std::max(m_pTree->viewport()->width() - nOthers, nName));
    }

    QTreeView* m_pTree;
    // Kept beside the tree so that eventFilter can compare addresses without calling into a tree
    // that is being destroyed.
    QWidget* m_pViewport;
};

} // namespace

// Takes the form with '|' between the pieces. "Text|*.txt;*.log|All|*.*||" gives four pieces and
// so two filters, the first with two patterns. A null string gives an empty list.
std::vector<CFileDialogFilter> AfxParseFileFilter(LPCSTR lpszFilter)
{
    std::vector<CFileDialogFilter> filters;
    if (lpszFilter == nullptr)
        return filters;
    std::vector<CString> pieces;
    CString piece;
    for (const char* p = lpszFilter;; ++p)
    {
        if (*p == '\0' || *p == '|')
        {
            // An empty piece ends the list, as the double zero does there.
            if (piece.IsEmpty())
                break;
            pieces.push_back(piece);
            piece.Empty();
            // Text that ends without a closing '|' has just had its last piece stored, so the
            // terminator stops the loop here.
            if (*p == '\0' || pieces.size() >= 2 * kMaxFilters)
                break;
            continue;
        }
        piece += *p;
        // A trail byte can equal '|' (0x7C), as in the character 0x83 0x7C. Taking both bytes
        // together keeps such a description whole, and the test of p[1] keeps a lone lead byte at
        // the end from stepping over the terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
            piece += *++p;
    }
    // Pieces go in pairs; a last description without a pattern list is dropped.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
    {
        CFileDialogFilter filter;
        filter.strDescription = pieces[i];
        CString list = pieces[i + 1];
        int start = 0;
        // Splits at ';', trimming blanks and skipping empty parts, so "*.txt; ;*.log" gives two
        // patterns.
        while (start <= list.GetLength())
        {
            int end = list.Find(';', start);
            if (end < 0)
                end = list.GetLength();
            CString pattern = list.Mid(start, end - start);
            pattern.Trim();
            if (!pattern.IsEmpty())
                filter.patterns.push_back(pattern);
            start = end + 1;
        }
        // A filter left without patterns is not kept, so filter numbers count the entries of this
        // list, not the pairs in the string.
        if (!filter.patterns.empty())
            filters.push_back(std::move(filter));
    }
    return filters;
}

// ---------------------------------------------------------------------------

// Qt's file dialog with OK routed through the platform's checks.
class CFileDialog::CQtFileDialog : public QFileDialog
{
public:
    // The owner is only pointed to and must outlive the widget, since both buttons call back into
    // it.
    CQtFileDialog(CFileDialog* pOwner, QWidget* pParent) : QFileDialog(pParent), m_pOwner(pOwner) {}

    void accept() override
    {
        // TRUE from OnEndCommand means the owner has dealt with the button, and the dialog stays
        // open.
        if (m_pOwner->OnEndCommand(IDOK))
            return;
        // Calls QDialog's accept, not QFileDialog's, which would run Qt's own checks and messages
        // after ours. When validation fails, nothing closes and the user can correct the name.
        if (m_pOwner->ValidateAndStore())
            QDialog::accept();
    }
    // ValidateAndStore also comes through here when the result does not fit the buffer, so
    // OnEndCommand(IDCANCEL) is not always the user's doing.
    void reject() override
    {
        if (m_pOwner->OnEndCommand(IDCANCEL))
            return;
        QFileDialog::reject();
    }

private:
    CFileDialog* m_pOwner;
};

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    // Must precede the assignments below, as it wipes the whole structure, pointers included.
    std::memset(&m_ofn, 0, sizeof(m_ofn));
    m_ofn.lStructSize = sizeof(m_ofn);
    // Results are written and read back through these pointers and sizes, not through the member
    // arrays by name, so a buffer and its size must be changed together.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    if (lpszDefExt != nullptr)
    {
        m_strDefExt = lpszDefExt;
        // Points into m_strDefExt, so that string must not change while m_ofn is in use. Null and
        // empty differ: null turns off adding an extension, while with an empty one the filter's
        // extension can still be added.
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName != nullptr)
    {
        std::strncpy(m_szFileName, lpszFileName, MAX_PATH - 1);
        // strncpy writes no terminator when the name fills the space, so the last byte is set by
        // hand.
        m_szFileName[MAX_PATH - 1] = '\0';
    }
    if (lpszFilter != nullptr)
    {
        m_strFilter = lpszFilter;
        m_ofn.lpstrFilter = m_strFilter;
        // The type list is built from m_filters; putting another string in m_ofn.lpstrFilter later
        // does not change it.
        m_filters = AfxParseFileFilter(lpszFilter);
    }
}

CFileDialog::~CFileDialog() = default;

// FALSE lets accept or reject go on. An override returning TRUE stops the button before any check
// is made.
BOOL CFileDialog::OnEndCommand(UINT)
{
    return FALSE;
}

namespace
{
FileDialogFactory g_pFileDialogFactory = nullptr;
}

void AfxSetFileDialogFactory(FileDialogFactory pFactory)
{
    // Replaces the factory used so far; nullptr brings back the plain dialog.
    g_pFileDialogFactory = pFactory;
}

std::unique_ptr<CFileDialog> AfxCreateFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                                 DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
{
    // A factory may decline by returning null, in which case the plain CFileDialog is made as if
    // no factory were set.
    if (g_pFileDialogFactory != nullptr)
        if (std::unique_ptr<CFileDialog> pDialog =
                g_pFileDialogFactory(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd))
            return pDialog;
    return std::make_unique<CFileDialog>(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd);
}

QFileDialog* CFileDialog::GetFileDialogWidget() const
{
    // The cast relies on CreateQtDialog creating a QFileDialog. The result is null while there is
    // no dialog, which callers have to test.
    return static_cast<QFileDialog*>(GetQtDialog());
}

QDialog* CFileDialog::CreateQtDialog(QWidget* pParentWidget)
{
    auto* pDialog = new CQtFileDialog(this, pParentWidget);
    // The code below finds the dialog's parts by object name, and these exist only in Qt's widget
    // version; a native dialog would have none of them.
    pDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    pDialog->setOption(QFileDialog::HideNameFilterDetails, true);
    pDialog->setOption(QFileDialog::DontConfirmOverwrite, true); // our own prompt, in our words
    pDialog->setOption(QFileDialog::DontResolveSymlinks, (m_ofn.Flags & OFN_NODEREFERENCELINKS) != 0);
    pDialog->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Existence is checked by our own OK, with the platform's messages.
    pDialog->setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                                   : QFileDialog::AnyFile);
    if (m_ofn.Flags & OFN_FORCESHOWHIDDEN)
        pDialog->setFilter(pDialog->filter() | QDir::Hidden);

    const CString title = m_ofn.lpstrTitle != nullptr ? CString(m_ofn.lpstrTitle)
                          : m_bOpenFileDialog         ? FileDialogText932("ファイルを開く")
                                                      : FileDialogText932("名前を付けて保存");
    pDialog->setWindowTitle(ToQString(title));
    // The platform's own labels (Qt's are English here).
    pDialog->setLabelText(QFileDialog::LookIn, QString::fromUtf8("ファイルの場所(&I):"));
    pDialog->setLabelText(QFileDialog::FileName, QString::fromUtf8("ファイル名(&N):"));
    pDialog->setLabelText(QFileDialog::FileType, QString::fromUtf8("ファイルの種類(&T):"));
    pDialog->setLabelText(QFileDialog::Accept, QString::fromUtf8(m_bOpenFileDialog ? "開く(&O)" : "保存(&S)"));
    pDialog->setLabelText(QFileDialog::Reject, QString::fromUtf8("キャンセル"));
    // Their mnemonics lead to the lists beside them.
    for (const auto& [label, buddy] : {std::pair{"lookInLabel", "lookInCombo"}, {"fileTypeLabel", "fileTypeCombo"}})
        if (auto* pLabel = pDialog->findChild<QLabel*>(QString::fromLatin1(label)))
            pLabel->setBuddy(pDialog->findChild<QWidget*>(QString::fromLatin1(buddy)));

    // Filters, and the one to start with.
    QStringList nameFilters;
    for (const CFileDialogFilter& filter : m_filters)
        nameFilters << QtNameFilter(filter);
    if (!nameFilters.isEmpty())
    {
        // Done before the type list is connected further down, so setting up the filters does not
        // call OnTypeChange.
        pDialog->setNameFilters(nameFilters);
        // nFilterIndex counts from 1. With three filters, 0 gives the first (index 0) and 9 the
        // last (index 2); the corrected number is written back so that the type list's handler
        // compares against what is really shown.
        const int index = std::clamp<int>(static_cast<int>(m_ofn.nFilterIndex), 1, nameFilters.size()) - 1;
        m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
        pDialog->selectNameFilter(nameFilters[index]);
    }

    // The folder: the initial name's own, else the initial folder, else the
    // current one; the name box gets the initial name without its folder.
    const CString initial = m_ofn.lpstrFile != nullptr ? CString(m_ofn.lpstrFile) : CString();
    // "/data/in/" opens /data/in with an empty box. "/data/in", where in is a folder, opens /data,
    // and the name is left out of the box below, since OK would otherwise enter that folder.
    CString folder = FolderOf(initial);
    if (folder.IsEmpty() || !IsDirectory(folder))
        folder = m_ofn.lpstrInitialDir != nullptr ? CString(m_ofn.lpstrInitialDir) : CString();
    if (folder.IsEmpty() || !IsDirectory(folder))
        folder = NameFromQString(QDir::currentPath());
    pDialog->setDirectory(ToQString(folder));
    if (QLineEdit* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    {
        pName->setValidator(new CCp932Validator(pName));
        // Before the initial name is set; that setText is not a user's edit and starts no pause.
        OpenCompletionsOnPause(pName);
        const CString name = NameOf(initial);
        if (!name.IsEmpty() && !IsDirectory(JoinPath(folder, name)))
            pName->setText(ToQString(name));
    }

    // The flag tells a list set empty, which hides the side bar, from one never set, which leaves
    // Qt's own places.
    if (m_bPlacesSet)
        ShowPlaces(pDialog, m_places);

    // The read-only box of an open dialog, below the type list.
    m_pReadOnly = nullptr;
    if (m_bOpenFileDialog && !(m_ofn.Flags & OFN_HIDEREADONLY))
    {
        // A child of the dialog, deleted with it, so OnDialogClosed must drop the pointer.
        m_pReadOnly = new QCheckBox(QString::fromUtf8("読み取り専用ファイルとして開く(&R)"), pDialog);
        m_pReadOnly->setObjectName(QStringLiteral("readOnlyBox"));
        m_pReadOnly->setChecked((m_ofn.Flags & OFN_READONLY) != 0);
        // rowCount() is the first free row, and the box spans every column of it.
        if (auto* pGrid = qobject_cast<QGridLayout*>(pDialog->layout()))
            pGrid->addWidget(m_pReadOnly, pGrid->rowCount(), 0, 1, pGrid->columnCount());
    }

    if (auto* pTree = pDialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        if (auto* pModel = pDialog->findChild<QFileSystemModel*>())
        {
            // Otherwise the last column would take up the spare width that FitName gives to the
            // name.
            pTree->header()->setStretchLastSection(false);
            auto* pFitter = new CDetailColumnFitter(pTree);
            // Queued: the list takes the folder's rows in first. A folder
            // read before (for the name box's completions) is not read again.
            QObject::connect(pModel, &QFileSystemModel::directoryLoaded, pFitter, &CDetailColumnFitter::FitAll,
                             Qt::QueuedConnection);
            QObject::connect(pModel, &QFileSystemModel::rootPathChanged, pFitter, &CDetailColumnFitter::FitAll,
                             Qt::QueuedConnection);
        }
    // The selection, not the current item: a click makes the item current
    // before it selects it, and the name box follows the selection.
    if (auto* pList = pDialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        pList != nullptr && pList->selectionModel() != nullptr)
        QObject::connect(pList->selectionModel(), &QItemSelectionModel::selectionChanged, pDialog,
                         [this] { OnFileNameChange(); });
    // Qt sends this when the user changes folder, not for setDirectory; code that calls
    // setDirectory later calls OnFolderChange itself.
    QObject::connect(pDialog, &QFileDialog::directoryEntered, pDialog, [this] { OnFolderChange(); });
    // The type list itself says when the type changes (Qt's filterSelected
    // does not come for every way of choosing).
    if (auto* pTypes = pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        QObject::connect(pTypes, &QComboBox::currentIndexChanged, pDialog, [this](int index) {
            // -1 means no entry is chosen. An index already recorded is no change, so OnTypeChange
            // is not called twice for one choice.
            if (index < 0 || static_cast<DWORD>(index + 1) == m_ofn.nFilterIndex)
                return;
            // Stored before the call, so that an override already sees the new type.
            m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
            OnTypeChange();
        });
    return pDialog;
}

BOOL CFileDialog::OnDialogClosed(BOOL bAccepted)
{
    // Cancel leaves OFN_READONLY as it was. On OK the box is read here and not during validation,
    // so OnFileNameOK still sees the flag's earlier value.
    if (!bAccepted)
    {
        m_pReadOnly = nullptr;
        return TRUE;
    }
    if (m_pReadOnly != nullptr)
    {
        if (m_pReadOnly->isChecked())
            m_ofn.Flags |= OFN_READONLY;
        else
            m_ofn.Flags &= ~OFN_READONLY;
    }
    m_pReadOnly = nullptr;
    return TRUE;
}

CString CFileDialog::ExtensionForTyped() const
{
    // The chosen filter's first pattern when it names one extension.
    const size_t index = m_ofn.nFilterIndex >= 1 ? m_ofn.nFilterIndex - 1 : 0;
    if (index < m_filters.size() && !m_filters[index].patterns.empty())
    {
        const CString& pattern = m_filters[index].patterns.front();
        if (pattern.GetLength() > 2 && pattern.Left(2) == "*.")
        {
            const CString ext = pattern.Mid(2);
            // "*.txt" gives "txt". "*.*" leaves "*" and "*.tar.gz" leaves "tar.gz", neither a
            // single plain extension, so both fall back to the default one.
            if (ext.FindOneOf("*?. ") < 0)
                return ext;
        }
    }
    return m_strDefExt;
}

std::vector<CString> CFileDialog::ResolvedNames(const std::vector<CString>& chosen) const
{
    std::vector<CString> out;
    for (CString path : chosen)
    {
        CString name = NameOf(path);
        // A null lpstrDefExt leaves every name as typed; which extension to add is
        // ExtensionForTyped's choice. Folders get none.
        if (m_ofn.lpstrDefExt != nullptr && !IsDirectory(path))
        {
            if (!name.IsEmpty() && name[name.GetLength() - 1] == '.')
            {
                // A name ending in a dot asks for no extension.
                path = path.Left(path.GetLength() - 1);
            }
            else if (ExtensionOffset(name) < 0)
            {
                const CString ext = ExtensionForTyped();
                // With a "*.txt" filter "report" becomes "report.txt", and ".profile", having no
                // extension by the rule above, becomes ".profile.txt". When opening, a file that
                // exists under the bare name is taken as it is.
                if (!ext.IsEmpty() && !(m_bOpenFileDialog && Exists(path)))
                    path += "." + ext;
            }
        }
        out.push_back(path);
    }
    return out;
}

bool CFileDialog::StoreResult(const std::vector<CString>& names)
{
    if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile == 0 || names.empty())
        return false;
    std::string result;
    WORD nameOffset = 0;
    WORD extOffset = 0;
    if (names.size() == 1)
    {
        // "/d/a.txt" takes 9 bytes with its terminator; the name starts at 3 and the extension at
        // 3 + 2 = 5. An extension offset of 0 means there is none.
        result = static_cast<const char*>(names.front());
        const CString name = NameOf(names.front());
        nameOffset = static_cast<WORD>(std::min<size_t>(result.size() - name.GetLength(), 0xFFFF));
        const int ext = ExtensionOffset(name);
        extOffset = ext < 0 ? 0 : static_cast<WORD>(std::min<size_t>(nameOffset + ext, 0xFFFF));
        result.push_back('\0');
    }
    else
    {
        // The folder comes once, then the bare names, then an extra zero. For a.txt and b.txt in
        // /d that is 3 + 6 + 6 + 1 = 16 bytes, with the names starting at 3. This relies on all
        // names sharing the first one's folder, which ValidateAndStore checks.
        const CString folder = FolderOf(names.front());
        result = static_cast<const char*>(folder);
        result.push_back('\0');
        nameOffset = static_cast<WORD>(std::min<size_t>(result.size(), 0xFFFF));
        for (const CString& path : names)
        {
            result += static_cast<const char*>(NameOf(path));
            result.push_back('\0');
        }
        result.push_back('\0');
    }
    // The size includes the terminators. Checked before anything is copied, so a result that does
    // not fit leaves the offsets and the title unchanged.
    if (result.size() > m_ofn.nMaxFile)
    {
        // As there: the size needed in the buffer's first two bytes.
        if (m_ofn.nMaxFile >= 2)
        {
            const WORD need = static_cast<WORD>(std::min<size_t>(result.size(), 0xFFFF));
            std::memcpy(m_ofn.lpstrFile, &need, 2);
        }
        return false;
    }
    std::memcpy(m_ofn.lpstrFile, result.data(), result.size());
    m_ofn.nFileOffset = nameOffset;
    m_ofn.nFileExtension = extOffset;
    if (m_ofn.lpstrFileTitle != nullptr && m_ofn.nMaxFileTitle > 0)
    {
        // Several files have no single title, so it is left empty.
        const CString title = names.size() == 1 ? NameOf(names.front()) : CString();
        std::strncpy(m_ofn.lpstrFileTitle, title, m_ofn.nMaxFileTitle - 1);
        m_ofn.lpstrFileTitle[m_ofn.nMaxFileTitle - 1] = '\0';
    }
    return true;
}

bool CFileDialog::ValidateAndStore()
{
    QFileDialog* pDialog = GetFileDialogWidget();
    // The message boxes below let events run, so a second OK could arrive during the first; it is
    // turned away here. The flag also switches GetPathName and GetFileName to the stored result.
    if (pDialog == nullptr || m_bValidating)
        return false;
    struct Guard
    {
        bool& b;
        explicit Guard(bool& flag) : b(flag) { b = true; }
        // Clears the flag on every way out, the early returns included; left set, it would block
        // each later OK.
        ~Guard() { b = false; }
    } guard(m_bValidating);

    const QString folder = pDialog->directory().absolutePath();
    QStringList typed;
    if (auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        typed = TypedNames(pName->text());
    // What is typed comes before what is selected. Selected folders are left out, so a folder
    // merely highlighted in the list is not taken as the answer.
    if (typed.isEmpty())
        for (const QString& selected : pDialog->selectedFiles())
            if (!QFileInfo(selected).isDir())
                typed << selected;
    if (typed.isEmpty())
        return false;
    // Without multiple selection, further quoted names are dropped without a message.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) && typed.size() > 1)
        typed = QStringList{typed.front()};

    std::vector<CString> chosen;
    for (const QString& name : typed)
    {
        // In folder /data, "a.txt" becomes "/data/a.txt", while an absolute path does not depend
        // on the folder shown.
        const QString full = QDir::isAbsolutePath(name) ? QDir::cleanPath(name) : QDir(folder).absoluteFilePath(name);
        bool bLossless = true;
        CString path = NameFromQString(full, &bLossless);
        if (!bLossless)
        {
            // A name the program could not hold would name another file.
            MessageBeep(MB_ICONEXCLAMATION);
            return false;
        }
        chosen.push_back(path);
    }
    // OK on a folder opens it.
    if (chosen.size() == 1 && IsDirectory(chosen.front()))
    {
        pDialog->setDirectory(ToQString(chosen.front()));
        if (auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        {
            pName->clear();
            // The completions of the path typed go with it; left open, they
            // would take the next click in the list.
            if (QCompleter* pCompleter = pName->completer(); pCompleter != nullptr && pCompleter->popup() != nullptr)
                pCompleter->popup()->hide();
        }
        // setDirectory does not report the change, so the hook is called by hand. Returning false
        // keeps the dialog open in the new folder.
        OnFolderChange();
        return false;
    }

    // Several names are several files of one folder, as the result holds them.
    for (const CString& path : chosen)
        if (FolderOf(path) != FolderOf(chosen.front()))
        {
            MessageBeep(MB_ICONEXCLAMATION);
            return false;
        }

    // After the folder test, so no extension is added to a folder, and before the checks below, so
    // they look at the names that will be returned.
    const std::vector<CString> names = ResolvedNames(chosen);
    const CString caption = NameFromQString(pDialog->windowTitle());
    const bool bMustExist = m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST);
    // OFN_FILEMUSTEXIST brings the folder check with it, for a save dialog too; the file itself
    // must exist only when opening.
    const bool bPathMustExist = (m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
    for (const CString& path : names)
    {
        CString text;
        if (bPathMustExist && !IsDirectory(FolderOf(path)))
            text = path + FileDialogText932("\nパスが存在しません。\nパスが正しいかどうかを確認してください。");
        else if (bMustExist && !Exists(path))
            text = path + FileDialogText932("\nファイルが見つかりません。\nファイル名を確認して再実行してください。");
        // The first name that fails ends the check, and the dialog stays open for a correction.
        if (!text.IsEmpty())
        {
            ::MessageBox(pDialog, text, caption, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // Asks about the completed name: typing "report" with a "*.txt" filter asks about report.txt.
    // No is the default button, so Enter pressed by habit does not overwrite.
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(names.front()))
    {
        const CString text = names.front() + FileDialogText932(" は既に存在します。\n上書きしますか?");
        if (::MessageBox(pDialog, text, caption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return false;
    }

    // Stored before OnFileNameOK is called, so that an override can read the result through the
    // getters.
    if (!StoreResult(names))
    {
        // The dialog ends as cancelled, since asking again would not enlarge the buffer; the
        // extended error tells the caller this from a real Cancel.
        SetExtendedError(FNERR_BUFFERTOOSMALL);
        pDialog->reject();
        return false;
    }
    if (!m_strDefExt.IsEmpty())
    {
        const CString name = NameOf(names.front());
        const int ext = ExtensionOffset(name);
        // Case does not count: "A.TXT" matches the default "txt". A name without an extension
        // counts as different. Of several names only the first is compared.
        if (ext < 0 || name.Mid(ext).CompareNoCase(m_strDefExt) != 0)
            m_ofn.Flags |= OFN_EXTENSIONDIFFERENT;
        else
            m_ofn.Flags &= ~OFN_EXTENSIONDIFFERENT;
    }
    // TRUE keeps the dialog open, although m_ofn already holds the refused result; the next OK
    // that passes overwrites it.
    if (OnFileNameOK())
        return false;
    // Last, so that only an accepted choice moves the process's current folder, on which relative
    // paths elsewhere depend.
    if (!(m_ofn.Flags & OFN_NOCHANGEDIR))
        QDir::setCurrent(ToQString(FolderOf(names.front())));
    return true;
}

// ---------------------------------------------------------------------------

CString CFileDialog::CurrentSelection() const
{
    // The choice as it stands: the first typed name, else the first selected file. No extension is
    // added and nothing is checked, so it can differ from what OK will store.
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr)
        return CString();
    QStringList typed;
    if (auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        typed = TypedNames(pName->text());
    QString path;
    if (!typed.isEmpty())
        path = QDir(pDialog->directory().absolutePath()).absoluteFilePath(typed.front());
    else if (const QStringList files = pDialog->selectedFiles(); !files.isEmpty())
        path = files.front();
    bool bLossless = true;
    const CString out = NameFromQString(path, &bLossless);
    // A path that code page 932 cannot hold comes back empty, not as an altered name that could
    // belong to another file.
    return bLossless ? out : CString();
}

CString CFileDialog::GetPathName() const
{
    // During validation the stored result is wanted, with its extension added, so that
    // OnFileNameOK sees what the caller will get.
    if (GetQtDialog() != nullptr && !m_bValidating)
        return CurrentSelection();
    return m_ofn.lpstrFile != nullptr ? CString(m_ofn.lpstrFile) : CString();
}

CString CFileDialog::GetFileName() const
{
    if (GetQtDialog() != nullptr && !m_bValidating)
        return NameOf(CurrentSelection());
    if (m_ofn.lpstrFile == nullptr)
        return CString();
    const size_t length = std::strlen(m_ofn.lpstrFile);
    // With several files the offset lies past the folder's terminator: "/d" has length 2 and the
    // offset is 3, so the result is empty and GetNextPathName has to be used.
    return m_ofn.nFileOffset <= length ? CString(m_ofn.lpstrFile + m_ofn.nFileOffset) : CString();
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int ext = ExtensionOffset(name);
    return ext < 0 ? CString() : name.Mid(ext);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int ext = ExtensionOffset(name);
    // Cuts before the dot, which is at ext - 1: "a.tar.gz" gives "a.tar".
    return ext < 0 ? name : name.Left(ext - 1);
}

POSITION CFileDialog::GetStartPosition() const
{
    if (m_ofn.lpstrFile == nullptr || m_ofn.lpstrFile[0] == '\0')
        return nullptr;
    // The offset into the result, plus one so that none is null.
    return reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const char* buffer = m_ofn.lpstrFile;
    const size_t size = m_ofn.nMaxFile;
    size_t offset = reinterpret_cast<uintptr_t>(pos);
    // A null position, or one past the buffer, ends the walk with an empty name.
    if (buffer == nullptr || offset == 0 || offset > size)
    {
        pos = nullptr;
        return CString();
    }
    offset -= 1;
    // Stops at the buffer's size as well as at a zero, so a buffer without a terminator is not
    // read past its end.
    auto stringAt = [&](size_t at) {
        size_t end = at;
        while (end < size && buffer[end] != '\0')
            ++end;
        return std::make_pair(CString(buffer + at, static_cast<int>(end - at)), end);
    };
    const auto [first, firstEnd] = stringAt(0);
    // One file: the buffer holds its full path alone.
    if (firstEnd + 1 >= size || buffer[firstEnd + 1] == '\0')
    {
        pos = nullptr;
        return first;
    }
    // The walk starts at the folder; skip it to the first name. For /d with a.txt and b.txt the
    // folder ends at 2, so the first name is at 3.
    if (offset == 0)
        offset = firstEnd + 1;
    const auto [name, nameEnd] = stringAt(offset);
    // a.txt ends at 8 and b.txt starts at 9, so pos becomes 10: one past the terminator, and one
    // more because positions are offsets plus one. A second zero after a name ends the list.
    if (nameEnd + 1 < size && buffer[nameEnd + 1] != '\0')
        pos = reinterpret_cast<POSITION>(static_cast<uintptr_t>(nameEnd + 2));
    else
        pos = nullptr;
    return JoinPath(first, name);
}

CString CFileDialog::GetFolderPath() const
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr)
        return FolderOf(GetPathName());
    bool bLossless = true;
    const CString folder = NameFromQString(pDialog->directory().absolutePath(), &bLossless);
    return bLossless ? folder : CString();
}

void CFileDialog::SetFolder(LPCSTR lpszFolder)
{
    QFileDialog* pDialog = GetFileDialogWidget();
    // Has an effect only while the dialog exists; a path that is not a folder is ignored and the
    // hook is not called.
    if (pDialog == nullptr || lpszFolder == nullptr || !IsDirectory(lpszFolder))
        return;
    pDialog->setDirectory(ToQString(CString(lpszFolder)));
    OnFolderChange();
}

void CFileDialog::SetControlText(int nID, LPCSTR lpszText)
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr || lpszText == nullptr)
        return;
    const QString text = Cp932ToQString(lpszText);
    switch (nID)
    {
    case chx1:
        // The box is missing in save dialogs and under OFN_HIDEREADONLY, so the call then does
        // nothing.
        if (m_pReadOnly != nullptr)
            m_pReadOnly->setText(text);
        break;
    case IDOK:
        pDialog->setLabelText(QFileDialog::Accept, text);
        break;
    case IDCANCEL:
        pDialog->setLabelText(QFileDialog::Reject, text);
        break;
    case stc3:
        pDialog->setLabelText(QFileDialog::FileName, text);
        break;
    case stc2:
        pDialog->setLabelText(QFileDialog::FileType, text);
        break;
    default:
        break;
    }
}

void CFileDialog::HideControl(int nID)
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr)
        return;
    const char* name = nullptr;
    switch (nID)
    {
    case chx1:
        if (m_pReadOnly != nullptr)
            m_pReadOnly->hide();
        // The read-only box is held by pointer and needs no lookup by name.
        return;
    case stc2:
        name = "fileTypeLabel";
        break;
    case cmb1:
        name = "fileTypeCombo";
        break;
    default:
        return;
    }
    if (auto* pWidget = pDialog->findChild<QWidget*>(QString::fromLatin1(name)))
        pWidget->hide();
}

BOOL CFileDialog::AddPane(CWnd* pWnd, CFileDialogPane side)
{
    QFileDialog* pDialog = GetFileDialogWidget();
    if (pDialog == nullptr || pWnd == nullptr || pWnd->GetWidget() == nullptr)
        return FALSE;
    auto* pSplitter = pDialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    if (pSplitter == nullptr)
        return FALSE;
    QWidget* pWidget = pWnd->GetWidget();
    // The splitter holds the side bar and the file list, so index 0 puts the pane left of both and
    // addWidget puts it right of them. It also becomes the widget's parent, and deletes the widget
    // with itself unless it is taken out first.
    if (side == CFileDialogPane::Left)
        pSplitter->insertWidget(0, pWidget);
    else
        pSplitter->addWidget(pWidget);
    // Keeps the user from dragging the pane down to nothing.
    pSplitter->setCollapsible(pSplitter->indexOf(pWidget), false);
    pWidget->show();
    return TRUE;
}

void CFileDialog::SetPlaces(const std::vector<CString>& folders)
{
    // Kept as well as shown, so a call before the dialog exists takes effect when CreateQtDialog
    // runs.
    m_places = folders;
    m_bPlacesSet = true;
    if (QFileDialog* pDialog = GetFileDialogWidget())
        ShowPlaces(pDialog, m_places);
}

// Hooks for subclasses, called from the connections in CreateQtDialog. OnFolderChange is also
// called by SetFolder and by OK on a folder, so an override that calls SetFolder without a
// stopping condition would call itself again and again.
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

// The last say before closing: FALSE accepts the stored result, TRUE keeps the dialog open.
BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}
