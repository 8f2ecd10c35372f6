/*
 * Carries a quick-view host's calls through a COM-style object to the application that opens,
 * shows and closes the file. Calls arrive at two interface parts, which forward the working ones
 * to the outer object; that object checks the state, and the application's FV methods do the work.
 * Load must succeed before ShowInitialize, and ShowInitialize before Show, which runs a message
 * loop and returns when it ends. Results travel in the application's m_hr, while m_pSite and
 * m_pShowInfo lend it the host's side. The last Release closes the documents and deletes the
 * object.
 */
#include "viewer/FileViewer.h"

#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/MessageBox.h"
#include "framework/win/WinDefs.h"

#include <QString>

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileViewer, CCmdTarget)
IMPLEMENT_DYNAMIC(CFileViewerApp, CWinApp)

namespace
{

// Every increment needs its matching decrement, or the module would count as busy for ever.
std::atomic<int> g_nModuleLocks{0};

// The host's wide name in the program's code page; false when some
// character has no place there, since the name would then be another file's.
bool NarrowFileName(const char16_t* pszWide, CString& strName)
{
    if (pszWide == nullptr)
        return false;
    size_t nLength = 0;
    // The bound keeps a name without a terminator from being scanned on without end; such a name
    // is refused below, as is an empty one.
    while (nLength < fv::kMaxPath * 4 && pszWide[nLength] != 0)
        ++nLength;
    if (pszWide[nLength] != 0 || nLength == 0)
        return false;
    const QString name = QString::fromUtf16(pszWide, static_cast<qsizetype>(nLength));
    bool bLossless = false;
    strName = Utf8ToCp932(name.toUtf8().toStdString(), &bLossless);
    // The length is tested after the conversion, since one wide character can take two bytes in
    // code page 932.
    return bLossless && strName.GetLength() < fv::kMaxPath;
}

std::u16string WideFileName(const char* pszName)
{
    const QString name = QString::fromStdString(Cp932ToUtf8(pszName != nullptr ? pszName : ""));
    return std::u16string(reinterpret_cast<const char16_t*>(name.utf16()), static_cast<size_t>(name.size()));
}

CFrameWnd* MainFrameOf(CWinApp* pApp)
{
    // Null stands both for no main window and for one that is not a frame, so callers need a
    // single test.
    return dynamic_cast<CFrameWnd*>(pApp->m_pMainWnd);
}

} // namespace

void GlimraLockModule()
{
    ++g_nModuleLocks;
}

void GlimraUnlockModule()
{
    --g_nModuleLocks;
}

bool GlimraModuleIsLocked()
{
    return g_nModuleLocks.load() > 0;
}

// ---------------------------------------------------------------------------

CFileViewer::CFileViewer(CFileViewerApp* pApp) : m_pApp(pApp)
{
    m_pApp->m_pFileViewer = this;
    GlimraLockModule();
}

CFileViewer::~CFileViewer()
{
    // A later viewer may have put itself here already, and its entry must stay.
    if (m_pApp->m_pFileViewer == this)
        m_pApp->m_pFileViewer = nullptr;
    GlimraUnlockModule();
}

fv::IUnknown* CFileViewer::NewReference()
{
    // The count starts at zero, so on a new viewer this is the first reference, and releasing it
    // would delete the object.
    AddRef();
    return &m_xFileViewer;
}

fv::HRESULT CFileViewer::QueryInterface(const fv::GUID& riid, void** ppv)
{
    if (ppv == nullptr)
        return fv::E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered with the same part whichever interface is asked, which keeps COM's rule
    // that an object has one IUnknown address.
    if (riid == fv::IID_IUnknown || riid == fv::IID_IFileViewerA)
        *ppv = static_cast<fv::IFileViewerA*>(&m_xFileViewer);
    else if (riid == fv::IID_IPersistFile)
        *ppv = static_cast<fv::IPersistFile*>(&m_xPersistFile);
    else
        return fv::E_NOINTERFACE;
    AddRef();
    return fv::S_OK;
}

fv::ULONG CFileViewer::AddRef()
{
    return ++m_nRef;
}

fv::ULONG CFileViewer::Release()
{
    // Kept in a local, because the member is gone once the object is deleted.
    const fv::ULONG nLeft = --m_nRef;
    if (nLeft == 0)
    {
        // The application outlives the viewer, so its window and document are closed here;
        // FVShowInitialize would otherwise find the old frame and keep it for the next viewer.
        m_pApp->FVClose();
        delete this;
    }
    return nLeft;
}

fv::HRESULT CFileViewer::Load(const char16_t* pszFileName, fv::DWORD)
{
    // A second Load is refused until Show has ended with no window left, which sets the state back
    // to StateCreated.
    if (m_nState != StateCreated)
        return fv::E_UNEXPECTED;
    // The failure is set beforehand, so an FVLoad that returns FALSE may leave a more exact code
    // in its place.
    m_pApp->m_hr = fv::E_FAIL;
    if (m_pApp->FVLoad(pszFileName))
    {
        m_nState = StateLoaded;
        m_pApp->m_hr = fv::S_OK;
    }
    return m_pApp->m_hr;
}

fv::HRESULT CFileViewer::GetCurFile(char16_t** ppszFileName)
{
    if (ppszFileName == nullptr)
        return fv::E_UNEXPECTED;
    *ppszFileName = nullptr;
    const std::u16string name = WideFileName(m_pApp->GetCurFileName());
    // The block comes from malloc and passes to the caller. The extra unit holds the terminator: a
    // name of five characters takes 12 bytes.
    auto* pCopy = static_cast<char16_t*>(std::malloc((name.size() + 1) * sizeof(char16_t)));
    if (pCopy == nullptr)
        return fv::E_OUTOFMEMORY;
    std::memcpy(pCopy, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *ppszFileName = pCopy;
    return fv::S_OK;
}

fv::HRESULT CFileViewer::ShowInitialize(fv::IFileViewerSite* pSite)
{
    if (m_nState != StateLoaded)
        return fv::E_UNEXPECTED;
    // The new site is referenced before the old one is released, so passing the same site again
    // cannot drop its last reference.
    if (pSite != nullptr)
        pSite->AddRef();
    if (m_pApp->m_pSite != nullptr)
        m_pApp->m_pSite->Release();
    m_pApp->m_pSite = pSite;
    m_pApp->m_hr = fv::E_UNEXPECTED;
    // On failure the state stays StateLoaded and the site is kept, so the host can call again.
    if (m_pApp->FVShowInitialize())
    {
        m_nState = StateInitialized;
        m_pApp->m_hr = fv::S_OK;
    }
    return m_pApp->m_hr;
}

fv::HRESULT CFileViewer::Show(fv::FVSHOWINFO* pInfo)
{
    if (m_nState != StateInitialized || pInfo == nullptr)
        return fv::E_UNEXPECTED;
    // The window may release the last other reference while it runs.
    AddRef();
    m_pApp->m_hr = fv::E_UNEXPECTED;
    // Set only while Show runs; OpenDocumentFile tests it to know whether a host is waiting to
    // take over another file.
    m_pApp->m_pShowInfo = pInfo;
    if (m_pApp->FVShow(pInfo))
        m_pApp->m_hr = fv::S_OK;
    m_pApp->m_pShowInfo = nullptr;
    // The site is given back when the loop has ended, and without it IsPinned and SetPinned just
    // answer FALSE.
    if (m_pApp->m_pSite != nullptr)
    {
        m_pApp->m_pSite->Release();
        m_pApp->m_pSite = nullptr;
    }
    // A closed window has cleared m_pMainWnd, so the viewer must load again. With the window still
    // there, as after handing over another file, Show may be called once more.
    m_nState = m_pApp->m_pMainWnd != nullptr ? StateInitialized : StateCreated;
    // Read before Release, which may delete this object and m_pApp with it.
    const fv::HRESULT hr = m_pApp->m_hr;
    Release();
    return hr;
}

fv::HRESULT CFileViewer::PrintTo(const char* pszDriver, int fSuppressUI)
{
    // The BOOL of FVPrintTo is not looked at: what it leaves in m_hr is the answer, E_NOTIMPL from
    // the base class.
    m_pApp->m_hr = fv::E_UNEXPECTED;
    m_pApp->FVPrintTo(pszDriver, fSuppressUI);
    return m_pApp->m_hr;
}

fv::HRESULT CFileViewer::CFileViewerPart::QueryInterface(const fv::GUID& riid, void** ppv)
{
    // The call comes from the host, so the module's own state has to be put in force before any
    // framework code below runs.
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->QueryInterface(riid, ppv);
}
fv::ULONG CFileViewer::CFileViewerPart::AddRef()
{
    // Only the counter is touched here, so no module state is needed.
    return Outer()->AddRef();
}
fv::ULONG CFileViewer::CFileViewerPart::Release()
{
    // The guard must not outlive the object the last release deletes.
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->Release();
}
fv::HRESULT CFileViewer::CFileViewerPart::ShowInitialize(fv::IFileViewerSite* pSite)
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->ShowInitialize(pSite);
}
fv::HRESULT CFileViewer::CFileViewerPart::Show(fv::FVSHOWINFO* pInfo)
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->Show(pInfo);
}
fv::HRESULT CFileViewer::CFileViewerPart::PrintTo(const char* pszDriver, int fSuppressUI)
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->PrintTo(pszDriver, fSuppressUI);
}

fv::HRESULT CFileViewer::CPersistFilePart::QueryInterface(const fv::GUID& riid, void** ppv)
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->QueryInterface(riid, ppv);
}
fv::ULONG CFileViewer::CPersistFilePart::AddRef()
{
    return Outer()->AddRef();
}
fv::ULONG CFileViewer::CPersistFilePart::Release()
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->Release();
}
fv::HRESULT CFileViewer::CPersistFilePart::GetClassID(fv::GUID*)
{
    return fv::E_NOTIMPL;
}
fv::HRESULT CFileViewer::CPersistFilePart::IsDirty()
{
    // S_FALSE is the interface's answer for a file without unsaved changes; nothing here can save
    // one.
    return fv::S_FALSE;
}
fv::HRESULT CFileViewer::CPersistFilePart::Load(const char16_t* pszFileName, fv::DWORD dwMode)
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->Load(pszFileName, dwMode);
}
fv::HRESULT CFileViewer::CPersistFilePart::Save(const char16_t*, int)
{
    return fv::E_NOTIMPL;
}
fv::HRESULT CFileViewer::CPersistFilePart::SaveCompleted(const char16_t*)
{
    return fv::E_NOTIMPL;
}
fv::HRESULT CFileViewer::CPersistFilePart::GetCurFile(char16_t** ppszFileName)
{
    CModuleStateGuard guard(Outer()->m_pApp->GetModuleState());
    return Outer()->GetCurFile(ppszFileName);
}

// ---------------------------------------------------------------------------

CFileViewerApp::CFileViewerApp(LPCSTR lpszAppName) : CWinApp(lpszAppName) {}

CFileViewerApp::~CFileViewerApp()
{
    if (m_pSite != nullptr)
        m_pSite->Release();
    m_pSite = nullptr;
    // The document is still owned here only if FVShow never handed it to the frame, since that
    // step clears m_pDoc.
    delete m_pDoc;
    m_pDoc = nullptr;
}

BOOL CFileViewerApp::InitInstance()
{
    // The factory is the module's and answers for itself; the templates
    // come with the derived application.
    return TRUE;
}

CDocTemplate* CFileViewerApp::FindTemplateForFile(LPCSTR lpszPath)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr)
    {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        // Weaker guesses are passed over, so a file that no template clearly claims yields null
        // instead of being opened as the wrong type. The first match in list order wins.
        if (pTemplate->MatchDocType(lpszPath, pMatch) >= CDocTemplate::yesAttemptNative)
            return pTemplate;
    }
    return nullptr;
}

CString CFileViewerApp::GetCurFileName()
{
    // The frame's document comes first, because the window may have gone on to another file.
    // m_pDoc answers after FVLoad, as long as no frame has an active document.
    if (CFrameWnd* pFrame = MainFrameOf(this))
    {
        if (CDocument* pDoc = pFrame->GetActiveDocument())
            return pDoc->GetPathName();
    }
    return m_pDoc != nullptr ? m_pDoc->GetPathName() : CString();
}

BOOL CFileViewerApp::FVLoad(const char16_t* pszFileName)
{
    CString strName;
    if (!NarrowFileName(pszFileName, strName))
        return FALSE;
    CDocTemplate* pTemplate = FindTemplateForFile(strName);
    if (pTemplate == nullptr)
        return FALSE;
    // Only the document is made here; the frame follows in FVShowInitialize, so a file that cannot
    // be read gets no window.
    CDocument* pDoc = pTemplate->CreateNewDocument();
    if (pDoc == nullptr)
        return FALSE;
    BOOL bOpened = FALSE;
    try
    {
        bOpened = pDoc->OnOpenDocument(strName);
    }
    catch (CException* e)
    {
        // The exception ends here as a plain failure and does not reach the host. Framework
        // exceptions caught by pointer are freed with Delete.
        e->Delete();
        bOpened = FALSE;
    }
    if (!bOpened)
    {
        // Taken off the template before the delete, so that its list keeps no dead pointer.
        pTemplate->RemoveDocument(pDoc);
        delete pDoc;
        return FALSE;
    }
    pDoc->SetPathName(strName);
    // The earlier document goes only now that the new one is open; a failed load leaves it in
    // place.
    if (m_pDoc != nullptr && m_pDoc != pDoc)
        delete m_pDoc;
    m_pDoc = pDoc;
    return TRUE;
}

BOOL CFileViewerApp::FVShowInitialize()
{
    if (m_pMainWnd != nullptr)
        return TRUE;
    if (m_pDoc == nullptr || m_pDoc->GetDocTemplate() == nullptr)
        return FALSE;
    // The frame starts hidden; FVShow first moves it and then applies the host's show command, so
    // it does not flash up elsewhere.
    m_nCmdShow = SW_HIDE;
    CFrameWnd* pFrame = m_pDoc->GetDocTemplate()->CreateNewFrame(m_pDoc, nullptr);
    if (pFrame == nullptr)
        return FALSE;
    m_pMainWnd = pFrame;
    return TRUE;
}

BOOL CFileViewerApp::FVShow(fv::FVSHOWINFO* pInfo)
{
    CFrameWnd* pFrame = MainFrameOf(this);
    if (pFrame == nullptr)
        return FALSE;
    CRect rc;
    if (pInfo->dwFlags & fv::FVSIF_RECT)
        rc.SetRect(pInfo->rect.left, pInfo->rect.top, pInfo->rect.right, pInfo->rect.bottom);
    else
    {
        // Without a rectangle the frame keeps its corner and takes the default size: a corner at
        // (100, 80) gives right 450 and bottom 530.
        pFrame->GetWindowRect(&rc);
        rc.right = rc.left + kViewerDefaultWidth;
        rc.bottom = rc.top + kViewerDefaultHeight;
    }
    pFrame->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                         SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
    pFrame->ShowWindow(pInfo->iShow);
    // The reference is let go only once this window has been shown, and cleared so that it is not
    // released twice.
    if (pInfo->punkRel != nullptr)
    {
        pInfo->punkRel->Release();
        pInfo->punkRel = nullptr;
    }
    if ((pInfo->dwFlags & fv::FVSIF_PINNED) && m_pSite != nullptr)
    {
        m_pSite->SetPinnedWindow(nullptr);
        SetPinned(TRUE);
    }
    // With FVSIF_NEWFAILED the host comes back to a viewer whose file is already on view, so the
    // initial update must not run again.
    if (!(pInfo->dwFlags & fv::FVSIF_NEWFAILED))
    {
        pFrame->SetForegroundWindow();
        m_nCmdShow = pInfo->iShow;
        if (m_pDoc != nullptr && m_pDoc->GetDocTemplate() != nullptr)
            m_pDoc->GetDocTemplate()->InitialUpdateFrame(pFrame, m_pDoc, TRUE);
        // From here on the frame's document is closed through the framework; keeping the pointer
        // would let FVClose or the destructor delete it a second time.
        m_pDoc = nullptr;
        pFrame->UpdateWindow();
    }
    // Cleared before the loop, so FVSIF_NEWFILE found afterwards can only have been set during
    // this run.
    pInfo->dwFlags = 0;
    Run();
    if (!(pInfo->dwFlags & fv::FVSIF_NEWFILE))
        return TRUE;
    // For another file the pin and the window's rectangle go back to the host, so the next viewer
    // can take the same place.
    if (IsPinned())
        pInfo->dwFlags |= fv::FVSIF_PINNED;
    if (CFrameWnd* pLive = MainFrameOf(this))
    {
        CRect rcNow;
        pLive->GetWindowRect(&rcNow);
        pInfo->rect = {rcNow.left, rcNow.top, rcNow.right, rcNow.bottom};
        pInfo->dwFlags |= fv::FVSIF_RECT;
    }
    // The extra reference keeps this viewer and its window alive until the host releases it.
    if (m_pFileViewer != nullptr)
        pInfo->punkRel = m_pFileViewer->NewReference();
    return TRUE;
}

BOOL CFileViewerApp::FVPrintTo(const char*, int)
{
    m_hr = fv::E_NOTIMPL;
    return FALSE;
}

void CFileViewerApp::FVClose()
{
    if (m_pMainWnd != nullptr)
    {
        // Not the main window any more, so its going posts no quit that
        // would end the next viewer's loop.
        m_pMainWnd = nullptr;
        CloseAllDocuments(FALSE);
    }
    else if (m_pDoc != nullptr)
    {
        // Without a window nothing else closes the document, so it is removed and deleted
        // directly.
        if (CDocTemplate* pTemplate = m_pDoc->GetDocTemplate())
            pTemplate->RemoveDocument(m_pDoc);
        delete m_pDoc;
    }
    m_pDoc = nullptr;
}

int CFileViewerApp::Run()
{
    RunMessageLoop();
    return 0;
}

void CFileViewerApp::OpenWithApplication()
{
    const CString strPath = GetCurFileName();
    // An empty path skips the desktop and goes straight to the message.
    if (!strPath.IsEmpty() && OpenWithDesktop(strPath))
        return;
    CString strText;
    strText.Format("Error executing %s", strPath.GetString());
    if (m_pMainWnd != nullptr)
        m_pMainWnd->MessageBox(strText, nullptr, MB_OK);
}

// A file of another template replaces the frame, one of the shown template opens in the present
// window, and one already shown just yields its document. A file no template takes is passed to
// the host, and the result is null although nothing failed.
CDocument* CFileViewerApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (lpszFileName == nullptr)
        return nullptr;
    if (CDocTemplate* pTemplate = FindTemplateForFile(lpszFileName))
    {
        CFrameWnd* pShown = MainFrameOf(this);
        CDocument* pShownDoc = pShown != nullptr ? pShown->GetActiveDocument() : nullptr;
        if (pShownDoc != nullptr && pShownDoc->GetDocTemplate() != pTemplate && GetCurFileName() != lpszFileName)
        {
            // The other template's frame takes the window's place and pin;
            // the quit waits for a window that could not be made.
            CRect rc;
            pShown->GetWindowRect(&rc);
            // The pin is read and cleared while the old window is still the main one, because
            // IsPinned compares the site's handle with m_pMainWnd.
            const BOOL bPinned = IsPinned();
            if (bPinned)
                SetPinned(FALSE);
            m_pMainWnd = nullptr;
            CloseAllDocuments(FALSE);
            CDocument* pDoc = pTemplate->OpenDocumentFile(lpszFileName);
            CFrameWnd* pFrame = MainFrameOf(this);
            if (pDoc == nullptr || pFrame == nullptr)
            {
                PostQuitMessage(0);
                return nullptr;
            }
            pFrame->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
            if (bPinned)
                SetPinned(TRUE);
            pFrame->SetForegroundWindow();
            return pDoc;
        }
        if (GetCurFileName() != lpszFileName)
        {
            CDocument* pDoc = CWinApp::OpenDocumentFile(lpszFileName);
            if (m_pMainWnd != nullptr)
                m_pMainWnd->SetForegroundWindow();
            return pDoc;
        }
        CFrameWnd* pFrame = MainFrameOf(this);
        return pFrame != nullptr ? pFrame->GetActiveDocument() : nullptr;
    }
    // Another kind of file: the host shows it in a viewer of its own.
    if (m_pShowInfo != nullptr)
    {
        const std::u16string wide = WideFileName(lpszFileName);
        // Too long a name is refused, not cut, since a shortened path would name another file. At
        // most kMaxPath - 1 units pass, which leaves room for the terminator.
        if (wide.size() >= static_cast<size_t>(fv::kMaxPath))
            return nullptr;
        const size_t nCount = std::min(wide.size(), static_cast<size_t>(fv::kMaxPath - 1));
        std::memcpy(m_pShowInfo->strNewFile, wide.data(), nCount * sizeof(char16_t));
        m_pShowInfo->strNewFile[nCount] = 0;
        // FVShow reads this flag once the quit below has ended its loop, and then fills in the
        // rest of the hand-over.
        m_pShowInfo->dwFlags |= fv::FVSIF_NEWFILE;
        PostQuitMessage(0);
    }
    return nullptr;
}

CModuleState CFileViewerApp::GetModuleState()
{
    CModuleState state;
    // Only the application is set here; a derived class adds its resource tables by overriding
    // this.
    state.pApp = this;
    return state;
}

BOOL CFileViewerApp::IsPinned()
{
    if (m_pSite == nullptr)
        return FALSE;
    fv::HANDLE hPinned = nullptr;
    m_pSite->GetPinnedWindow(&hPinned);
    // A pin on some other window counts as not pinned, and so does an empty pin when there is no
    // main window.
    return hPinned != nullptr && hPinned == static_cast<fv::HANDLE>(m_pMainWnd);
}

BOOL CFileViewerApp::SetPinned(BOOL bPinned)
{
    if (m_pSite == nullptr)
        return FALSE;
    m_pSite->SetPinnedWindow(bPinned ? static_cast<fv::HANDLE>(m_pMainWnd) : nullptr);
    // The site is asked again, so a pin it did not take shows as FALSE. After unpinning FALSE is
    // the normal result.
    return IsPinned();
}
