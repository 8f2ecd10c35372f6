#include "shell/app/WizardHost.h"

#include "document/OlvoCntrItem.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/StyleSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/CrashReport.h"
#include "views/base/OlvoView.h"
#include "views/diagram/DiagramView.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace
{

constexpr UINT IDS_PRODUCT_TITLE = 128; // "Tivane"
// The undo step of a finished wizard run.
constexpr UINT IDS_UNDO_WIZARD = 788; // "親和図解"
// A wizard's chain that does not end (a damaged one loops) is walked no
// further than this.
constexpr int kMaxChain = 1 << 22;

std::mutex g_folderMutex;
CString g_strModuleFolder;

// The module's full path: the program folder's, or the tests' folder.
CString ModulePath(const char* pszFileName)
{
    const CString strFile = ModuleFileName(pszFileName);
    CString strFolder;
    {
        const std::lock_guard<std::mutex> lock(g_folderMutex);
        strFolder = g_strModuleFolder;
    }
    return strFolder.IsEmpty() ? GetProgramFolderFile(strFile) : JoinPath(strFolder, strFile);
}

template <class F> void ForEachElement(COlvoPage& page, F&& f)
{
    int n = 0;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr && n < kMaxChain; p = p->GetNext(), ++n)
        f(*p);
}

void ClearWizardBits(COlvoObject& e)
{
    e.SetWizardNew(false);
    e.SetWizardModified(false);
}

bool IsWizardMarked(const COlvoObject& e)
{
    return e.IsWizardNew() || e.IsWizardModified();
}

} // namespace

// ---- the library

CLibraryLoader::CLibraryLoader(const char* pszFileName)
{
    // A name, never a path: only the program folder's modules are run.
    const bool bName = pszFileName != nullptr && *pszFileName != '\0' && FindLastSeparator(pszFileName) == nullptr;
    if (bName)
    {
        m_strPath = ModulePath(pszFileName);
        dlerror();
        m_hModule = AfxLoadLibrary(m_strPath);
    }
    if (m_hModule != nullptr)
        return;
    const char* pszError = bName ? dlerror() : nullptr;
    CString strText;
    if (pszError != nullptr)
        strText = Utf8ToCp932(pszError);
    else
        strText.Format("%s: %s", pszFileName != nullptr ? pszFileName : "", Utf8ToCp932(strerror(ENOENT)).GetString());
    AfxMessageBox(strText, MB_OK | MB_ICONERROR);
    AfxThrowUserException();
}

CLibraryLoader::~CLibraryLoader()
{
    AfxFreeLibrary(m_hModule);
}

void* CLibraryLoader::GetProcAddress(const char* pszProcName) const
{
    return ::GetProcAddress(m_hModule, pszProcName);
}

void CLibraryLoader::SetModuleFolder(const char* pszFolder)
{
    const std::lock_guard<std::mutex> lock(g_folderMutex);
    g_strModuleFolder = pszFolder != nullptr ? pszFolder : "";
}

// ---- the wizard

CWizardLibrary::CWizardLibrary(const char* pszFileName) : CLibraryLoader(pszFileName)
{
    AddCrashModule(GetPath());
}

bool CWizardLibrary::RunWizard(CMDIChildWnd* pChild, COlvoView* pView, BYTE nLargeButtons)
{
    auto pfnDoModal = reinterpret_cast<WizardDoModalProc>(GetProcAddress(kWizardEntryName));
    COlvoDoc* pDoc = pView != nullptr ? pView->GetDocument() : nullptr;
    if (pfnDoModal == nullptr || pDoc == nullptr)
        return false;
    pView->DeselectAll(true, true);
    COlvoPageList& pages = pDoc->GetPageList();
    for (int i = 0; i < pages.GetCount(); ++i)
        ForEachElement(*pages.GetPage(i), ClearWizardBits);

    const CString strTitle = LoadProgramString(IDS_PRODUCT_TITLE);
    // The wizard rewrites pages in place: one step undoes the whole run, and
    // a cancelled run leaves none.
    const BOOL bRecorded = pDoc->RecordUndo(IDS_UNDO_WIZARD);
    COlvoObject* pResult = nullptr;
    try
    {
        pResult = pfnDoModal(pChild, strTitle, &pDoc->GetHeader(), &pages, &GetAppStyleTable(),
                             pDoc->GetMaxObjectIdAddress(), nLargeButtons);
    }
    catch (...)
    {
        if (bRecorded)
            pDoc->DiscardLastUndo();
        throw;
    }
    if (pResult == nullptr)
    {
        if (bRecorded)
            pDoc->DiscardLastUndo();
        return false;
    }

    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    auto* pDiagram = dynamic_cast<CDiagramView*>(pView);
    // The wizard may have added or removed pages: the count is read again.
    for (int j = 0; j < pages.GetCount(); ++j)
    {
        COlvoPage& page = *pages.GetPage(j);
        // The wizard replaced element chains; their stored numbers are the
        // links now.
        page.LinkObjects();
        BYTE* pFlags = page.GetViewState();
        if (pFlags[kWizardPageChanged] != 0)
        {
            const bool bLayOut = pFlags[kWizardPageKeepLayout] == 0;
            pFlags[kWizardPageChanged] = 0;
            pFlags[kWizardPageKeepLayout] = 0;
            // The wizard's cards take the user's card size. Only cards hold
            // a card size: other kinds keep other data in those fields.
            ForEachElement(page, [&info](COlvoObject& e) {
                if (IsWizardMarked(e) && e.IsCard())
                {
                    e.SetCardSizeAndMinimum(info.CardCharCount, info.CardLineCount);
                    e.SetCardExpand(info.CardExpand);
                }
            });
            if (pDiagram != nullptr)
                pDiagram->RearrangeIslands(j, true, bLayOut, false);
            if (bLayOut)
            {
                ForEachElement(page, [](COlvoObject& e) {
                    if (e.GetChild() == nullptr)
                        e.SetOpen(true, false);
                });
            }
        }
        // A wizard that numbered an element past the counter must not have
        // the next new element share its number.
        pDoc->UpdateMaxObjectId(page.GetFirstObject());
        ForEachElement(page, ClearWizardBits);
    }
    // A wizard that replaced chains freed the elements the embedded objects
    // belonged to: each goes to the element of its number, the copy that
    // took its place, and one whose element is gone is dropped, as a load
    // drops it.
    std::erase_if(pDoc->GetItems(), [&pages](std::unique_ptr<COlvoCntrItem>& pItem) {
        COlvoObject* pElement = nullptr;
        for (int j = 0; j < pages.GetCount() && pElement == nullptr; ++j)
            pElement = pages.GetPage(j)->FindObjectById(pItem->GetItemNumber());
        pItem->SetElement(pElement);
        return pElement == nullptr;
    });
    pDoc->SetModifiedFlag();
    pView->RedrawAll();
    return true;
}

COlvoView* RunWizardModule(const char* pszFileName, CMDIChildWnd* pChild)
{
    std::unique_ptr<CWizardLibrary> pLibrary;
    try
    {
        pLibrary = std::make_unique<CWizardLibrary>(pszFileName);
    }
    catch (CUserException* e)
    {
        // Loading has shown its message: the command ends without another.
        e->Delete();
        return nullptr;
    }
    auto* pView = pChild != nullptr ? dynamic_cast<COlvoView*>(pChild->GetActiveView()) : nullptr;
    if (pView == nullptr)
        return nullptr;
    pView->EndInPlaceEdit(true);
    const auto nLargeButtons = static_cast<BYTE>(GetProgramSettings().SystemConfig.ExpandToolButton & 0xFF);
    // An exception from the wizard passes on to the command, the module
    // freed on the way.
    return pLibrary->RunWizard(pChild, pView, nLargeButtons) ? pView : nullptr;
}
