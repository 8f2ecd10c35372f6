// The one open routine: the program's own documents read as they are, the
// older products' files imported into a new document, everything else
// refused with its message.
#include "document/OpenDocument.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "foundation/files/ResString.h"
#include "foundation/files/Shortcut.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace open_document_test
{

namespace fs = std::filesystem;

namespace
{

// The full text expected for a refused file: the program's own string with the path filled in, so
// the tests need no copy of its wording.
std::string PathMessage(UINT nID, const fs::path& path)
{
    CString text;
    text.Format(LoadProgramString(nID), path.c_str());
    return text.GetString();
}

// The settings and the element services are shared by the whole process, so each test borrows
// them: SetUp keeps a copy of the settings before changing them, and TearDown puts it back.
class OpenDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&services);
        saved = GetProgramSettings();
        // A default background that a new document would take.
        GetProgramSettings().DiagramForm.Background = PageBackgroundFill;
    }
    void TearDown() override
    {
        GetProgramSettings() = saved;
        // Cleared here because services is a member and goes with the fixture; the pointer must
        // not outlive it.
        SetElementServices(nullptr);
    }

    CProgramElementServices services;
    ProgramSettings saved;
    CScratchFolder scratch;
    CMessageCapture messages;
};

} // namespace

// The caption holds a tab and a line break to tell two uses apart: the theme keeps them, while the
// title drops the three control characters and keeps the space, giving "Planofthe year".
TEST_F(OpenDocumentTest, OlderDocumentBecomesANewUnmodifiedDocument)
{
    DorvDocumentBlock block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram);
    DorvSetText(block.Caption, "Plan\tof\r\nthe year");
    const fs::path path = scratch.WriteFile(
        "old.dvp", DorvDocumentBytes({DorvRecordBytes(block),
                                      DorvCardBlockBytes({DorvSampleCard(1, DorvCardRecord::TypeTheme, "")}),
                                      DorvObjectBlockBytes({})}));
    COlvoDoc doc;
    ASSERT_TRUE(OpenDocumentEx(doc, path.c_str()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(doc.GetCurrentPageIndex(), 0);
    EXPECT_EQ(doc.GetViewMode(), 0);
    EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), 1);
    EXPECT_STREQ(doc.GetPage(0)->GetTheme(), "Plan\tof\r\nthe year");
    EXPECT_STREQ(doc.GetTitleText(), "Planofthe year");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetDocumentPath().IsEmpty()) << "a save asks for a name";
    // SetUp asked for a filled background, yet no page of the imported document has one.
    for (int i = 0; i < doc.GetPageCount(); ++i)
        EXPECT_EQ(doc.GetPage(i)->GetRecord().ModeA.Form.Background, PageBackgroundNone) << i;

    // A new document takes the default background, to show it is there.
    COlvoDoc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    EXPECT_EQ(plain.GetPage(0)->GetRecord().ModeA.Form.Background, PageBackgroundFill);
}

// The file goes into the first page without elements: after the elements a
// new document creates by itself.
TEST_F(OpenDocumentTest, ImportSkipsThePagesANewDocumentFilled)
{
    // Set before the open, since the new document is made during it. The theme created by itself
    // fills page 0, so the five imported elements land on page 1, which also becomes the current
    // page. TearDown undoes the setting.
    GetProgramSettings().SystemInformation.AutoCreate = {ElementKind::Theme};
    const fs::path path = scratch.WriteFile("outline.dvp", DorvOutlineSample::Bytes());
    COlvoDoc doc;
    ASSERT_TRUE(OpenDocumentEx(doc, path.c_str()));
    EXPECT_EQ(doc.GetPage(0)->GetObjectCount(), 1);
    EXPECT_EQ(doc.GetPage(1)->GetObjectCount(), 5);
    EXPECT_EQ(doc.GetCurrentPageIndex(), 1);
    EXPECT_STREQ(doc.GetTitleText(), "The caption");
}

// One table of files and modes, each opened into a fresh document and checked for result,
// messages, title, read-only state and path.
TEST_F(OpenDocumentTest, FilesByKind)
{
    const fs::path tvx = scratch.Root() / "plan.tvx";
    {
        COlvoDoc source;
        ASSERT_TRUE(source.OnNewDocument());
        ASSERT_TRUE(source.OnSaveDocument(tvx.c_str()));
    }
    // The first line, "Theme", is the title expected below.
    const fs::path dvt = scratch.WriteFile(
        "tree.dvt", std::vector<BYTE>{'T', 'h', 'e', 'm', 'e', '\n', 'S', '\n', 'A', '\n', '\t', 'B', '\n'});
    const fs::path dvp = scratch.WriteFile("outline.dvp", DorvOutlineSample::Bytes());
    // The shortcut points at the same older document as the case before it, so both must give the
    // same title.
    ShortcutInfo link;
    link.m_strTargetPath = dvp.c_str();
    const fs::path lnk = scratch.Root() / "outline.lnk";
    ASSERT_TRUE(CreateShortcut(lnk.c_str(), link));
    DorvBytes badSignature = DorvOutlineSample::Bytes();
    // Flipping every bit makes the byte differ from the original whatever it was.
    badSignature[256] ^= 0xFF;
    const fs::path damaged = scratch.WriteFile("damaged.dvp", badSignature);
    const fs::path other = scratch.WriteFile("notes.xyz", std::vector<BYTE>{'x'});
    // Never written. It has the ending of a file that could be imported, so the refusal comes from
    // its absence and not from its kind.
    const fs::path missing = scratch.Root() / "missing.dvp";

    struct KindCase
    {
        const char* name;
        fs::path path;
        int nMode;
        bool bOpened;
        std::vector<std::string> messages;
        const char* title; // when opened
        bool bReadOnly;
        bool bPath; // the document keeps the file's path
    };
    // Only the program's own document, opened normally or read-only, keeps its path. A copy and
    // the imported files start without one, so a save cannot write over the source by default.
    const KindCase cases[] = {
        {"own document", tvx, OpenDocumentNormal, true, {}, nullptr, false, true},
        {"own document read-only", tvx, OpenDocumentReadOnly, true, {}, nullptr, true, true},
        {"own document as a copy", tvx, OpenDocumentCopy, true, {}, nullptr, false, false},
        {"outline text", dvt, OpenDocumentNormal, true, {}, "Theme", false, false},
        {"older document", dvp, OpenDocumentNormal, true, {}, "The caption", false, false},
        {"shortcut to an older document", lnk, OpenDocumentNormal, true, {}, "The caption", false, false},
        {"damaged older document",
         damaged,
         OpenDocumentNormal,
         false,
         {LoadResString(40149).GetString()},
         nullptr,
         false,
         false},
        {"another kind of file", other, OpenDocumentNormal, false, {PathMessage(40365, other)}, nullptr, false, false},
        {"missing file", missing, OpenDocumentNormal, false, {PathMessage(40408, missing)}, nullptr, false, false},
    };
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Messages left from the case before would otherwise count against this one.
        messages.clear();
        COlvoDoc doc;
        // The comparison turns the BOOL into a bool. A wrong result ends the whole test, so later
        // cases are not run.
        ASSERT_EQ(OpenDocumentEx(doc, c.path.c_str(), c.nMode) != FALSE, c.bOpened);
        // Compares the whole list in order: an opened file must give no message, a refused one
        // exactly its own.
        EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end()), c.messages);
        if (!c.bOpened)
            continue;
        // The program's own document has no expected title in the table, so its title is not
        // checked.
        if (c.title != nullptr)
        {
            EXPECT_STREQ(doc.GetTitleText(), c.title);
        }
        EXPECT_EQ(doc.IsReadOnly(), c.bReadOnly);
        EXPECT_EQ(doc.GetDocumentPath().IsEmpty(), !c.bPath);
        EXPECT_FALSE(doc.IsModified());
    }
}

} // namespace open_document_test
