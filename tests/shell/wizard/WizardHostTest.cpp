// The wizard host over test modules built like the program's wizards: a
// finished wizard's cards take the user's card size, the document's highest
// number covers every element, the seven arguments arrive; a cancelled or
// throwing wizard leaves the document as it was and unmodified; a missing
// module says so once; every module is gone again after its command.
#include "shell/app/WizardHost.h"
#include "shell/app/CrashReport.h"
#include "tests/shell/app/AppCommandsHarness.h"

#include "framework/crash/CrashHandler.h"

#include "model/settings/StyleSettings.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

// This file's own names, apart from those of the files built with it.
namespace wizard_host_test
{

namespace
{

namespace fs = std::filesystem;

const fs::path kModules = fs::path(TIVANE_BINARY_DIR) / "test-wizards";

std::string Address(const void* p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

// What the page holds, element by element, for a before-and-after check.
std::vector<std::string> Snapshot(COlvoPage& page)
{
    std::vector<std::string> out;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        const CRect rc(p->m_ObjectData.Rect);
        const CSize size = p->GetCardCharLineCount();
        std::ostringstream line;
        line << p->GetID() << ' ' << p->GetType() << ' ' << p->GetText(false) << ' ' << rc.left << ',' << rc.top << ','
             << rc.right << ',' << rc.bottom << ' ' << size.cx << 'x' << size.cy;
        out.push_back(line.str());
    }
    return out;
}

// Each element's stored record, byte for byte.
std::vector<std::string> RecordBytes(COlvoPage& page)
{
    std::vector<std::string> out;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        out.emplace_back(reinterpret_cast<const char*>(&p->m_ObjectData), sizeof p->m_ObjectData);
    return out;
}

class WizardHostTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        CLibraryLoader::SetModuleFolder(kModules.c_str());
        setenv("TIVANE_TEST_WIZARD_LOG", (scratch.Root() / "arguments.txt").c_str(), 1);
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        m_pChild = m_pMain->MDIGetActive();
        ASSERT_NE(m_pChild, nullptr);
        m_pView = dynamic_cast<CDiagramView*>(m_pChild->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
        m_pPage = m_pDoc->GetCurrentPage();
    }
    void TearDown() override
    {
        CLibraryLoader::SetModuleFolder(nullptr);
        unsetenv("TIVANE_TEST_WIZARD");
        unsetenv("TIVANE_TEST_WIZARD_LOG");
        AppCommandsHarness::TearDown();
    }

    COlvoObject* AddCard(const char* pszText, int nChars, int nLines)
    {
        auto* p = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), nChars, nLines, 4);
        p->SetCardSizeAndMinimum(nChars, nLines);
        p->SetText(pszText);
        p->SetRect(CRect(200, 200, 260, 230));
        m_pDoc->AddObject(p);
        return p;
    }
    COlvoView* Run(const char* pszPlan, const char* pszModule = "Grouvel.dll")
    {
        setenv("TIVANE_TEST_WIZARD", pszPlan, 1);
        return RunWizardModule(pszModule, m_pChild);
    }
    static bool IsLoaded(const char* pszName)
    {
        void* h = dlopen((kModules / pszName).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h != nullptr)
            dlclose(h);
        return h != nullptr;
    }
    std::map<std::string, std::string> Arguments() const
    {
        std::map<std::string, std::string> args;
        std::ifstream in(scratch.Root() / "arguments.txt");
        for (std::string line; std::getline(in, line);)
        {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                args[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return args;
    }
    COlvoObject* FindText(const char* pszText) const
    {
        for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (std::strcmp(p->GetText(false), pszText) == 0)
                return p;
        return nullptr;
    }

    CMDIChildWnd* m_pChild = nullptr;
    CDiagramView* m_pView = nullptr;
    COlvoDoc* m_pDoc = nullptr;
    COlvoPage* m_pPage = nullptr;
};

} // namespace

TEST_F(WizardHostTest, FinishedWizardsCardsTakeCardSettingsAndEveryNumberIsCounted)
{
    SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    info.CardCharCount = 12;
    info.CardLineCount = 3;
    info.CardExpand = 0;
    GetProgramSettings().SystemConfig.ExpandToolButton = TRUE;
    COlvoObject* pChanged = AddCard("changed", 20, 4);
    COlvoObject* pUntouched = AddCard("untouched", 7, 2);
    // A marker left from an earlier run must not make the host resize it.
    pUntouched->SetWizardNew(true);
    pChanged->SetSelect(true);
    m_pView->SyncSelection();
    ASSERT_EQ(m_pView->GetSelectedCount(), 1);
    m_pDoc->SetModifiedFlag(FALSE);

    ASSERT_EQ(Run("cards"), m_pView);
    EXPECT_TRUE(messages.empty());

    // The seven arguments, as the module saw them.
    const std::map<std::string, std::string> args = Arguments();
    EXPECT_EQ(args.at("owner"), Address(static_cast<CWnd*>(m_pChild)));
    EXPECT_EQ(args.at("title"), "Tivane");
    EXPECT_EQ(args.at("settings"), Address(&m_pDoc->GetHeader()));
    EXPECT_EQ(args.at("pages"), Address(&m_pDoc->GetPageList()));
    EXPECT_EQ(args.at("styles"), Address(&GetAppStyleTable()));
    EXPECT_EQ(args.at("max").substr(0, args.at("max").find(' ')), Address(m_pDoc->GetMaxObjectIdAddress()));
    EXPECT_EQ(args.at("large"), "1");

    // The wizard's cards and the one it changed take the settings' size; an
    // element it left alone keeps its own.
    for (const char* pszText : {"changed", "heading", "first", "second", "lone"})
    {
        SCOPED_TRACE(pszText);
        COlvoObject* p = FindText(pszText);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetCardCharLineCount(), CSize(12, 3));
        EXPECT_FALSE(p->IsWizardNew() || p->IsWizardModified());
    }
    EXPECT_EQ(pUntouched->GetCardCharLineCount(), CSize(7, 2));
    EXPECT_FALSE(pUntouched->IsWizardNew());

    // The island as the wizard linked it; its closed childless card opened.
    COlvoObject* pHead = FindText("heading");
    ASSERT_NE(pHead->GetChild(), nullptr);
    EXPECT_EQ(pHead->GetChild(), FindText("first"));
    EXPECT_EQ(pHead->GetChild()->GetYounger(), FindText("second"));
    EXPECT_TRUE(FindText("first")->IsIslandExpanded());
    EXPECT_EQ(m_pPage->GetViewState()[kWizardPageChanged], 0);

    // The highest number reaches the one the wizard gave past the counter,
    // so the next element does not share it.
    DWORD dwLargest = 0;
    for (COlvoObject* p = m_pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
        dwLargest = std::max(dwLargest, p->GetID());
    EXPECT_EQ(dwLargest, FindText("lone")->GetID());
    EXPECT_EQ(m_pDoc->GetMaxObjectId(), dwLargest);
    EXPECT_GT(AddCard("after", 5, 1)->GetID(), dwLargest);

    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ(m_pView->GetSelectedCount(), 0);
    EXPECT_FALSE(pChanged->IsSelected());
    EXPECT_FALSE(IsLoaded("libGrouvel.so"));
}

TEST_F(WizardHostTest, CancelledOrFailingWizardLeavesDocumentAsItWas)
{
    AddCard("one", 20, 4);
    AddCard("two", 9, 1);
    m_pDoc->SetModifiedFlag(FALSE);
    const std::vector<std::string> before = Snapshot(*m_pPage);
    const DWORD dwMax = m_pDoc->GetMaxObjectId();

    struct Case
    {
        const char* label;
        const char* plan;
        const char* module;
        bool bThrows;
    } const cases[] = {
        {"cancelled", "cancel", "Grouvel.dll", false},
        {"no entry", "cards", "Harvel.dll", false},
        {"throws", "throw", "Grouvel.dll", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto pThrown = CatchException<CUserException>([&] { EXPECT_EQ(Run(c.plan, c.module), nullptr); });
        EXPECT_EQ(pThrown != nullptr, c.bThrows);
        EXPECT_EQ(Snapshot(*m_pPage), before);
        EXPECT_EQ(m_pDoc->GetMaxObjectId(), dwMax);
        EXPECT_FALSE(m_pDoc->IsModified());
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(IsLoaded("libGrouvel.so"));
        EXPECT_FALSE(IsLoaded("libHarvel.so"));
        // No undo step stands for a run that changed nothing.
        EXPECT_FALSE(m_pDoc->CanUndo());
    }
}

TEST_F(WizardHostTest, OneUndoStepTakesAFinishedRunBackAndRedoBringsItAgain)
{
    AddCard("one", 20, 4);
    AddCard("two", 9, 1);
    const std::vector<std::string> before = RecordBytes(*m_pPage);
    ASSERT_FALSE(m_pDoc->CanUndo());

    ASSERT_EQ(Run("cards"), m_pView);
    const std::vector<std::string> after = RecordBytes(*m_pPage);
    ASSERT_NE(after, before);
    ASSERT_EQ(m_pDoc->GetUndoNames().size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(m_pDoc->GetUndoNames()[0].Str()), "親和図解");

    int nResult;
    while ((nResult = m_pDoc->Undo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    EXPECT_EQ(RecordBytes(*m_pDoc->GetCurrentPage()), before);
    while ((nResult = m_pDoc->Redo()) == CUndoStore::ResultPosted)
        CUndoStore::WaitForWriters();
    ASSERT_EQ(nResult, CUndoStore::ResultDone);
    EXPECT_EQ(RecordBytes(*m_pDoc->GetCurrentPage()), after);
}

TEST_F(WizardHostTest, MissingModuleIsToldOnceAndTouchesNothing)
{
    AddCard("one", 20, 4);
    m_pDoc->SetModifiedFlag(FALSE);
    const std::vector<std::string> before = Snapshot(*m_pPage);
    const fs::path empty = scratch.Root() / "no-modules";
    fs::create_directories(empty);
    CLibraryLoader::SetModuleFolder(empty.c_str());

    EXPECT_EQ(Run("cards"), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // The system's own text for the file it could not open.
    EXPECT_NE(messages[0].find((empty / "libGrouvel.so").string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("No such file"), std::string::npos) << messages[0];
    EXPECT_EQ(Snapshot(*m_pPage), before);
    EXPECT_FALSE(m_pDoc->IsModified());

    // A name that points elsewhere is never looked for.
    messages.clear();
    CLibraryLoader::SetModuleFolder(kModules.c_str());
    EXPECT_EQ(Run("cards", "../test-wizards/Grouvel.dll"), nullptr);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(WizardHostTest, LoadedWizardIsNamedToCrashHandler)
{
    // What the handler would write at a fault, as prepared beforehand.
    auto prepared = [] {
        std::FILE* f = std::tmpfile();
        WriteCrashSystemReport(fileno(f));
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(f);
        return text;
    };
    std::FILE* pSink = std::tmpfile();
    WriteSystemReport(pSink);
    std::fclose(pSink);
    ASSERT_EQ(prepared().find("libGrouvel.so"), std::string::npos);
    {
        CWizardLibrary library("Grouvel.dll");
        EXPECT_EQ(library.GetPath(), CString((kModules / "libGrouvel.so").c_str()));
        EXPECT_NE(library.GetProcAddress(kWizardEntryName), nullptr);
        EXPECT_NE(prepared().find("libGrouvel.so"), std::string::npos);
    }
    EXPECT_FALSE(IsLoaded("libGrouvel.so"));
}

} // namespace wizard_host_test
