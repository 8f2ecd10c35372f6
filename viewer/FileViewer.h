// The viewer object a quick-view host drives (CFileViewer) and the back
// ends of the module's application object (CFileViewerApp). The object
// only keeps the order of calls (created, loaded, initialised) and the
// results; the application opens the file as a document of one of its
// single-document templates, makes the frame, shows it and runs its own
// loop until the window closes or hands another file back to the host.
#pragma once

#include "framework/win/ModuleState.h"
#include "framework/win/WinApp.h"
#include "viewer/interfaces/FileViewerInterfaces.h"

#include <atomic>

class CDocTemplate;
class CDocument;
class CFileViewerApp;

// Objects alive and locks held, for DllCanUnloadNow.
void GlimraLockModule();
void GlimraUnlockModule();
bool GlimraModuleIsLocked();

class CFileViewer : public CCmdTarget
{
    DECLARE_DYNAMIC(CFileViewer)
public:
    enum State
    {
        StateCreated = 0,
        StateLoaded = 1,
        StateInitialized = 2,
    };

    explicit CFileViewer(CFileViewerApp* pApp);
    ~CFileViewer() override;

    // The object's IUnknown, with one reference taken for the caller.
    fv::IUnknown* NewReference();
    int GetState() const { return m_nState; }

    fv::HRESULT QueryInterface(const fv::GUID& riid, void** ppv);
    fv::ULONG AddRef();
    fv::ULONG Release();

    // IPersistFile
    fv::HRESULT Load(const char16_t* pszFileName, fv::DWORD dwMode);
    fv::HRESULT GetCurFile(char16_t** ppszFileName);
    // IFileViewer
    fv::HRESULT ShowInitialize(fv::IFileViewerSite* pSite);
    fv::HRESULT Show(fv::FVSHOWINFO* pInfo);
    fv::HRESULT PrintTo(const char* pszDriver, int fSuppressUI);

private:
    struct CFileViewerPart final : fv::IFileViewerA
    {
        explicit CFileViewerPart(CFileViewer* pOuter) : m_pOuter(pOuter) {}
        CFileViewer* Outer() { return m_pOuter; }
        CFileViewer* m_pOuter;
        fv::HRESULT QueryInterface(const fv::GUID& riid, void** ppv) override;
        fv::ULONG AddRef() override;
        fv::ULONG Release() override;
        fv::HRESULT ShowInitialize(fv::IFileViewerSite* pSite) override;
        fv::HRESULT Show(fv::FVSHOWINFO* pInfo) override;
        fv::HRESULT PrintTo(const char* pszDriver, int fSuppressUI) override;
    };
    struct CPersistFilePart final : fv::IPersistFile
    {
        explicit CPersistFilePart(CFileViewer* pOuter) : m_pOuter(pOuter) {}
        CFileViewer* Outer() { return m_pOuter; }
        CFileViewer* m_pOuter;
        fv::HRESULT QueryInterface(const fv::GUID& riid, void** ppv) override;
        fv::ULONG AddRef() override;
        fv::ULONG Release() override;
        fv::HRESULT GetClassID(fv::GUID* pClassID) override;
        fv::HRESULT IsDirty() override;
        fv::HRESULT Load(const char16_t* pszFileName, fv::DWORD dwMode) override;
        fv::HRESULT Save(const char16_t* pszFileName, int fRemember) override;
        fv::HRESULT SaveCompleted(const char16_t* pszFileName) override;
        fv::HRESULT GetCurFile(char16_t** ppszFileName) override;
    };

    CFileViewerApp* m_pApp;
    int m_nState = StateCreated;
    std::atomic<fv::ULONG> m_nRef{0};
    CFileViewerPart m_xFileViewer{this};
    CPersistFilePart m_xPersistFile{this};
};

class CFileViewerApp : public CWinApp
{
    DECLARE_DYNAMIC(CFileViewerApp)
public:
    explicit CFileViewerApp(LPCSTR lpszAppName = nullptr);
    ~CFileViewerApp() override;

    CFileViewer* m_pFileViewer = nullptr;
    fv::IFileViewerSite* m_pSite = nullptr;
    fv::HRESULT m_hr = fv::S_OK;
    fv::FVSHOWINFO* m_pShowInfo = nullptr;
    CDocument* m_pDoc = nullptr;

    // The shown file with the desktop's program for its type; a failure
    // says "Error executing %s".
    virtual void OpenWithApplication();
    virtual BOOL FVLoad(const char16_t* pszFileName);
    virtual BOOL FVShowInitialize();
    virtual BOOL FVShow(fv::FVSHOWINFO* pInfo);
    virtual BOOL FVPrintTo(const char* pszDriver, int fSuppressUI);
    virtual void FVClose();
    virtual CString GetCurFileName();
    // The template whose extension the file has, or that has it open.
    virtual CDocTemplate* FindTemplateForFile(LPCSTR lpszPath);

    BOOL InitInstance() override;
    // The window's own loop: idle work and messages until the quit, without
    // ExitInstance, since the host goes on.
    int Run() override;
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

    BOOL IsPinned();
    BOOL SetPinned(BOOL bPinned);

    // The module's tables and this application, which every call of the
    // interfaces puts first while it runs.
    virtual CModuleState GetModuleState();
};

// The window's size when the host gives no rectangle.
constexpr int kViewerDefaultWidth = 350;
constexpr int kViewerDefaultHeight = 450;
