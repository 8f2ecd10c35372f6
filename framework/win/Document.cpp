/*
 * Ties a document to its views, its file and its frames. The save commands run through DoFileSave
 * or DoSave to OnSaveDocument, which writes by way of Serialize; OnOpenDocument reads through the
 * same Serialize. The close command asks SaveModified first and then goes to OnCloseDocument,
 * which destroys the frames and may delete the document itself. AddView and RemoveView keep the
 * list of views, and losing the last one also closes the document while m_bAutoDelete is set, so
 * callers must expect it to be gone afterwards.
 */
#include "framework/win/Document.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/MessageBox.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>
#include <set>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_COMMAND_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose), ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave),
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    END_COMMAND_MAP()

        namespace
{

    // One is added because a null position means the end: index 0 becomes 1. Going back, a null
    // position wraps to the largest index, which GetNextView finds out of range.
    POSITION ToPosition(std::size_t index)
    {
        return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(index + 1));
    }

    std::size_t FromPosition(POSITION pos)
    {
        return static_cast<std::size_t>(reinterpret_cast<UINT_PTR>(pos)) - 1;
    }

} // namespace

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views still attached lose their document.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName;
    // The title is the file's name.
    CString name(lpszPathName);
    // ReverseFind gives -1 when the character is missing, so the later of the two separators wins:
    // in C:\docs/a.txt they are at 7 and 2, and the title is a.txt.
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    SetTitle(slash >= 0 ? name.Mid(slash + 1) : name);
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : ToPosition(0);
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    const std::size_t i = FromPosition(rPosition);
    if (i >= m_viewList.size())
    {
        rPosition = nullptr;
        return nullptr;
    }
    rPosition = i + 1 < m_viewList.size() ? ToPosition(i + 1) : nullptr;
    return m_viewList[i];
}

void CDocument::AddView(CView* pView)
{
    if (pView == nullptr || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // Comes last, because this may close and delete the document.
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document that has lost its last view closes.
    if (m_viewList.empty() && m_bAutoDelete)
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Works on a copy, since OnUpdate may add or remove views; one destroyed by an earlier
    // OnUpdate is caught by the live test.
    const std::vector<CView*> views = m_viewList;
    for (CView* pView : views)
    {
        if (pView != pSender && AfxIsLiveWindow(pView))
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts()
{
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList)
    {
        if (!AfxIsLiveWindow(pView) || !pView->IsWindowVisible())
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    const int n = static_cast<int>(frames.size());
    for (int i = 0; i < n; ++i)
    {
        // Several frames are numbered from 1 in the order of their views, so three get 1, 2 and 3;
        // a lone frame gets 0.
        frames[static_cast<std::size_t>(i)]->m_nWindow = n > 1 ? i + 1 : 0;
        frames[static_cast<std::size_t>(i)]->OnUpdateFrameTitle(TRUE);
    }
}

// For derived classes to empty the document. A failed load calls it twice and closing calls it
// again, so it must cope with a document already empty.
void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFile file;
    CFileException fe;
    // Opened before DeleteContents, so a file that cannot be opened leaves the present contents
    // alone.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe))
    {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE); // the contents are in flux while they load
    try
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        file.Abort();
        // Drops what was read before the failure, so no half-loaded document remains.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // Exceptions are thrown as pointers here; whoever catches one frees it, after its last use
        // in the report.
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    // The archive writes a new file that replaces the old one only when it
    // is complete (see CSafeSaveFile).
    CSafeSaveFile file;
    CFileException fe;
    if (!file.Begin(lpszPathName, &fe))
    {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try
    {
        // Without bNoFlushOnDelete the archive's destructor would flush the buffer into the file
        // while an exception unwinds.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        // The archive must hand its buffer to the file before Commit puts the file in place; an
        // error in either lands in the catch below, and the modified flag stays set.
        ar.Close();
        file.Commit();
    }
    catch (CException* e)
    {
        file.Abort();
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Guard against the view list emptying and closing us again.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Collected before anything is destroyed, because m_viewList can change as the frames take
    // their views down; the set holds a frame with several views once.
    std::set<CFrameWnd*> frames;
    for (CView* pView : m_viewList)
    {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            frames.insert(pFrame);
    }
    for (CFrameWnd* pFrame : frames)
    {
        if (!AfxIsLiveWindow(pFrame))
            continue;
        PreCloseFrame(pFrame);
        pFrame->DestroyWindow();
    }
    m_bAutoDelete = bAutoDelete;
    // Runs before the deletion rather than in the destructor, where a derived class's override
    // would no longer be reached.
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Only the last frame of the document asks to save.
    for (CView* pView : m_viewList)
    {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty())
        name = m_strTitle;
    else
    {
        const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
        if (slash >= 0)
            name = name.Mid(slash + 1);
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION, AFX_IDP_ASK_TO_SAVE))
    {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A save that fails or is cancelled gives FALSE, which stops the close as well.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        // The box could not be shown: keep the document.
        return FALSE;
    }
}

// A null or empty path asks the user, starting from the present path. With bReplace FALSE the
// document keeps its own path and title, and the file written is a copy.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName != nullptr ? CString(lpszPathName) : CString();
    if (newName.IsEmpty())
    {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty())
            newName = m_strTitle;
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr || !pApp->DoPromptFileName(newName, 0, 0, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // Renamed only after the save worked, so a failed save under another name keeps the old path.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::ReportSaveLoadException(LPCSTR, CException* e, BOOL, UINT nIDPDefault)
{
    // A cancel by the user has been reported already.
    if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    CString message = e != nullptr ? e->GetErrorMessage() : CString();
    if (message.IsEmpty())
        AfxLoadFrameworkString(nIDPDefault, message);
    AfxMessageBox(message, MB_ICONEXCLAMATION, nIDPDefault);
}

// For derived classes; called with a loading archive from OnOpenDocument and a storing one from
// OnSaveDocument.
void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // The document may be deleted in this call, so nothing that uses it may follow.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
