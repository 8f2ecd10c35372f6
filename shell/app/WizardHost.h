// Wizard modules: shared objects in the program's folder that the wizard
// commands load for one run on the open document and free again. A module
// is built from the same sources as the program and linked to the same
// shared libraries, so it edits the document's pages through the pointers
// it is handed, with the program's element classes and heap.
//
// Where this differs: a module is opened by its absolute path in the program
// folder ("Grouvel.dll" names libGrouvel.so), so the current folder plays no
// part in the load and is left alone.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/os/Library.h"

class CMDIChildWnd;
class COlvoObject;
class COlvoPageList;
class COlvoView;
class CStyleTable;
class CWnd;
struct DocumentSettings;

// The wizard's entry, "DoModal", a C function: the owner frame, the product
// title, the document's settings, its pages, the application's style table,
// the document's highest element number (raised as the wizard numbers new
// elements) and the large-button setting in the low byte. It answers the
// current page's first element when the user finished, null when he
// cancelled.
extern "C"
{
    using WizardDoModalProc = COlvoObject* (*)(CWnd* pOwner, const char* pszTitle, DocumentSettings* pSettings,
                                               COlvoPageList* pPages, CStyleTable* pStyles, DWORD* pMaxObjectId,
                                               int nLargeButtons);
}
inline constexpr char kWizardEntryName[] = "DoModal";

// A finishing wizard marks each page it changed in the page's two state
// bytes (COlvoPage::GetViewState): the first says it changed the page, the
// second that the page keeps its layout (no circle, islands left closed).
inline constexpr int kWizardPageChanged = 0;
inline constexpr int kWizardPageKeepLayout = 1;

class CLibraryLoader
{
public:
    // Loads the library of that file name from the program folder. When it
    // cannot, the system's text is shown in an error box and the
    // framework's user exception is thrown: the command ends there without
    // a second message.
    explicit CLibraryLoader(const char* pszFileName);
    virtual ~CLibraryLoader();
    CLibraryLoader(const CLibraryLoader&) = delete;
    CLibraryLoader& operator=(const CLibraryLoader&) = delete;

    // The export of that name, or null.
    void* GetProcAddress(const char* pszProcName) const;
    // Where the library was loaded from (code page 932).
    const CString& GetPath() const { return m_strPath; }

    // Tests put their own modules' folder in place of the program folder;
    // null or "" gives the program folder back.
    static void SetModuleFolder(const char* pszFolder);

private:
    HMODULE m_hModule = nullptr;
    CString m_strPath;
};

class CWizardLibrary : public CLibraryLoader
{
public:
    // Loads as above, then names the module to the crash report.
    explicit CWizardLibrary(const char* pszFileName);

    // Runs the wizard on the view's document: true when the user finished
    // it and the changed pages were brought up to date, false when he
    // cancelled or the module has no entry (the document not marked
    // modified either way).
    bool RunWizard(CMDIChildWnd* pChild, COlvoView* pView, BYTE nLargeButtons);
};

// A wizard command: loads the module, runs it on the active view of the
// child frame and frees the module on every path, an exception's included.
// The view when the wizard finished, else null (also without a child frame
// or view, or when the module could not be loaded).
COlvoView* RunWizardModule(const char* pszFileName, CMDIChildWnd* pChild);
