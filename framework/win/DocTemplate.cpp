/*
 * Builds a document, its frame and its view from run-time classes tied to one resource id.
 * OpenDocumentFile drives the work: it creates and registers the document, builds the frame around
 * it, fills the document from a file or as new, and then lets the frame do its first update.
 * Documents enter through AddDocument and leave through RemoveDocument, and the base class reaches
 * them just through GetFirstDocPosition and GetNextDoc. The derived classes differ in storage: one
 * keeps a list, the other a single pointer.
 */
#include "framework/win/DocTemplate.h"

#include "framework/win/Accelerators.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "framework/win/MessageBox.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
    // The template owns the shared menu, so the handle is dead for its users once the template is
    // gone.
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
}

void CDocTemplate::LoadTemplate()
{
    // Each resource is loaded only while its member is still empty, so a repeated call keeps what
    // is there and tries again for what was not found.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
    if (m_hMenuShared == nullptr)
        m_hMenuShared = AfxLoadMenu(m_nIDResource);
    if (m_hAccelTable == nullptr)
        m_hAccelTable = AfxLoadAccelerators(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    int start = 0;
    // Skips one newline per index, then cuts at the next one. In "Main\nDoc\n\nText", index 1
    // starts at 5 and ends at 8, giving "Doc"; too few newlines give FALSE.
    for (int i = 0; i < index; ++i)
    {
        const int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0)
            return FALSE;
        start = nl + 1;
    }
    const int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    // A field that is present but empty also gives FALSE, as index 2 does in that example.
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    // Sets just the back pointer; the derived classes call this first and then do their own
    // tracking.
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    // The class check is what makes the static_cast below valid; an object of another class is
    // deleted and the caller gets null.
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CDocument)))
    {
        delete pObject;
        return nullptr;
    }
    auto* pDocument = static_cast<CDocument*>(pObject);
    // Registration comes before any frame or content exists, so enumeration can already meet a
    // document that is still being opened.
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (m_pFrameClass == nullptr)
        return nullptr;
    // LoadFrame receives a pointer to this local, so the document, view class and template must be
    // filled in before that call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    // A frame that fails to be made deletes itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, AfxGetMainWnd(), &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
    {
        CDocument* pDoc = GetNextDoc(pos);
        // The first refusal ends the walk, and the documents after it are not asked.
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
    {
        CDocument* pDoc = GetNextDoc(pos);
        // The loop ends only when no document is left, so it relies on OnCloseDocument leading to
        // RemoveDocument.
        pDoc->OnCloseDocument();
        // The list changed; start again from its head.
        pos = GetFirstDocPosition();
    }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
    {
        CDocument* pDoc = GetNextDoc(pos);
        // Open documents are compared before the extension is looked at, so an exact path match
        // outranks a native file type.
        if (pDoc->GetPathName() == lpszPathName)
        {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty())
    {
        const CString path(lpszPathName);
        // Compares the end of the path without regard to case: with ".txt", "A.TXT" counts as
        // native. The length test comes first so that a path shorter than the extension cannot
        // match.
        if (path.GetLength() >= ext.GetLength() && path.Right(ext.GetLength()).CompareNoCase(ext) == 0)
            return yesAttemptNative;
    }
    // No path is turned away here; without an extension match the answer is the weaker foreign
    // one.
    return yesAttemptForeign;
}

// ---------------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open when the template goes are closed with it.
    while (!m_docList.empty())
    {
        // This has to happen in the derived destructor: by the time the base destructor runs,
        // m_docList is gone and virtual calls no longer reach this class.
        CDocument* pDoc = m_docList.front();
        pDoc->OnCloseDocument();
        // The document may already be deleted, so just its address is compared. If it is still at
        // the front it is dropped by hand, which keeps the loop moving.
        if (!m_docList.empty() && m_docList.front() == pDoc)
            m_docList.erase(m_docList.begin());
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    // A position is the list index plus one, which leaves null free to mean the end.
    return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // With two documents, position 1 gives index 0 and moves on to 2, which gives index 1 and then
    // null. A null position wraps round to a huge index and is caught by the range test. Since
    // positions are indices, removing a document shifts the ones after it.
    const auto i = static_cast<std::size_t>(reinterpret_cast<UINT_PTR>(rPos)) - 1;
    if (i >= m_docList.size())
    {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i + 1 < m_docList.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 2)) : nullptr;
    return m_docList[i];
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (GetDocString(title, docName) && !title.IsEmpty())
    {
        // The counter only goes up here, so closing "name1" does not free its number; the fallback
        // title below carries no number and leaves the counter alone.
        title.AppendFormat("%d", ++m_nUntitledCount);
    }
    else
    {
        AfxLoadFrameworkString(AFX_IDS_UNTITLED, title);
    }
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == nullptr)
        return nullptr;
    // Made while the frame is built, the document must not close itself.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    // The flag goes back before the result is tested, so the failure path and the normal path both
    // see the document's own setting.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr)
    {
        // Self-deletion was switched off while the frame was built, so the document has to be
        // deleted by hand.
        delete pDocument;
        return nullptr;
    }
    if (lpszPathName == nullptr)
    {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument())
        {
            // From here on a frame exists, so a failure destroys the frame and does not delete the
            // document directly.
            pFrame->DestroyWindow();
            return nullptr;
        }
    }
    else
    {
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            pFrame->DestroyWindow();
            return nullptr;
        }
        // The path is set after a successful read, so a file that fails to open does not lend the
        // document its name.
        pDocument->SetPathName(lpszPathName);
    }
    // The first update waits until the contents are in place, so the views start from loaded data.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc != nullptr)
        m_pOnlyDoc->OnCloseDocument();
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // Removing some other document leaves the held one registered.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc == nullptr ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // Any non-null position yields the single document once; the position is then cleared, which
    // ends the caller's loop.
    CDocument* pDoc = rPos != nullptr ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        AfxLoadFrameworkString(AFX_IDS_UNTITLED, title);
    pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    bool bCreated = false;
    if (pDocument != nullptr)
    {
        // The question comes before anything is changed, so a refusal leaves the shown document as
        // it was.
        if (!pDocument->SaveModified())
            return nullptr;
        // The existing frame is found through the first view. A document without a view therefore
        // has no frame to reuse and gets a new one below.
        POSITION pos = pDocument->GetFirstViewPosition();
        if (CView* pView = pos != nullptr ? pDocument->GetNextView(pos) : nullptr)
            pFrame = pView->GetParentFrame();
    }
    if (pDocument == nullptr || pFrame == nullptr)
    {
        if (pDocument == nullptr)
        {
            pDocument = CreateNewDocument();
            if (pDocument == nullptr)
                return nullptr;
            bCreated = true;
        }
        const BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == nullptr)
        {
            // Only a document made in this call is deleted; one that was already held stays.
            if (bCreated)
                delete pDocument;
            return nullptr;
        }
        // The flag now also covers the case of an old document in a new frame. Below it decides
        // whether a failure may destroy the frame.
        bCreated = true;
    }
    if (lpszPathName == nullptr)
    {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument())
        {
            // A reused frame stays open when the new document fails.
            if (bCreated)
                pFrame->DestroyWindow();
            return nullptr;
        }
    }
    else
    {
        pDocument->DeleteContents();
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            if (bCreated)
            {
                pFrame->DestroyWindow();
                return nullptr;
            }
            // The frame stays, showing an empty untitled document rather
            // than what was read before under the new name.
            pDocument->DeleteContents();
            pDocument->SetPathName("", FALSE);
            SetDefaultTitle(pDocument);
            pDocument->UpdateAllViews(nullptr);
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    // The main window is set before the first update, so code run by that update can already find
    // it; an existing main window is not replaced.
    if (bCreated && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == nullptr)
        AfxGetApp()->m_pMainWnd = pFrame;
    // A reused frame passes through here too, so that its views take up the new contents.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
