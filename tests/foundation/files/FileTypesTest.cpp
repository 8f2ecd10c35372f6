/*
 * Checks the functions that sort files by name, then the decision whether a document can be opened
 * and the choice of the Dorv icon. Most tests run a table of paths through the functions and
 * compare the answers. Several hold a ProgramStrings object for their whole length, and the last
 * two work on real files in a scratch folder. Some paths hold a double-byte character whose second
 * byte equals a backslash, so the functions must read by characters and not by bytes.
 */
#include "foundation/files/FileTypes.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/ResourceStrings.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace file_types_test
{

namespace
{

// 表: a double-byte character whose trail byte is "\".
#define HYO "\x95\x5C"

TEST(FileTypes, HasFileExtension)
{
    // The extension is passed without its point, yet the point must stand before it in the path:
    // "a.jpeg" ends in "peg" but is refused, because the byte before that is "j". A name that is
    // nothing but the extension, ".tvx", is accepted.
    const struct
    {
        const char* path;
        const char* ext;
        bool expected;
    } cases[] = {
        {"a.TVX", "tvx", true},   {"/d/a.tvx", "TvX", true}, {".tvx", "tvx", true},
        {"tvx", "tvx", false}, // no point
        {"x", "tvx", false},   // shorter than the suffix
        {"a.tvxx", "tvx", false}, {"a_tvx", "tvx", false},   {"a.jpeg", "jpeg", true},
        {"a.jpeg", "peg", false}, {HYO ".tvx", "tvx", true}, {nullptr, "tvx", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        EXPECT_EQ(HasFileExtension(c.path, c.ext), c.expected);
    }
}

TEST(FileTypes, DocumentTypesFollowTheStringTable)
{
    ProgramStrings strings;
    using Test = bool (*)(const char*);
    // The function's name travels beside its pointer because the trace cannot print a name from a
    // pointer.
    const struct
    {
        const char* path;
        Test test;
        const char* testName;
        bool expected;
    } cases[] = {
        {"/d/a.tvx", IsTvxFile, "IsTvxFile", true},
        {"/d/a.TVX", IsTvxFile, "IsTvxFile", true},
        {"/d/a.olv", IsTvxFile, "IsTvxFile", false},
        {"/d/a.Olv", IsOlvFile, "IsOlvFile", true},
        {"/d/a.dvp", IsDvpFile, "IsDvpFile", true},
        {"/d/a.dvt", IsDvtFile, "IsDvtFile", true},
        {"/d/a.dvm", IsTemplateFile, "IsTemplateFile", true},
        {"/d/a.LNK", IsShortcutFile, "IsShortcutFile", true},
        {"/d/a.dvm", IsImportableFile, "IsImportableFile", false},
        {"/d/a.dvt", IsImportableFile, "IsImportableFile", true},
        {"/d/a.olv", IsImportableFile, "IsImportableFile", true},
        {"/d/a.lnk", IsImportableFile, "IsImportableFile", false},
        {"/d/a.tvx", IsDocumentOrBackupFile, "IsDocumentOrBackupFile", true},
        {"/d/a.olv", IsDocumentOrBackupFile, "IsDocumentOrBackupFile", true},
        {"/d/a.dvp", IsDocumentOrBackupFile, "IsDocumentOrBackupFile", false},
        {"/d/Back0001.tmp", IsDocumentOrBackupFile, "IsDocumentOrBackupFile", true},
        {"/d/Olvo0001.tmp", IsDocumentOrBackupFile, "IsDocumentOrBackupFile", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.testName) + " " + c.path);
        EXPECT_EQ(c.test(c.path), c.expected);
    }
}

// The document types and name prefixes are the program's own texts, found
// even when nothing has put its string table into the chain yet (a process
// that checks a file before it reads any setting).
TEST(FileTypes, ProgramTextsNeedNoSetUp)
{
    // Declared before the removals so that its destructor runs after the checks. Both tables are
    // then taken out, so the lookups below begin with neither in the chain.
    const ProgramStrings cleanup; // takes the tables away again at the end
    AfxRemoveResourceTable(&ProgramStringTable());
    AfxRemoveResourceTable(TambleResources().GetStringTable());
    EXPECT_TRUE(IsTvxFile("/d/plan.tvx"));
    EXPECT_TRUE(IsDvpFile("/d/plan.DVP"));
    EXPECT_TRUE(IsTempDocumentFileName("/d/Olvo12AB.tmp"));
    EXPECT_TRUE(IsImportableFile("/d/plan.olv"));
}

TEST(FileTypes, ImageFileNames)
{
    for (const char* path : {"a.bmp", "a.EMF", "a.wmf", "a.gif", "a.png", "a.jpg", "a.jpe", "a.JPEG"})
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(IsImageFileName(path));
    }
    for (const char* path : {"a.tif", "a.svg", "jpg", "a.jpgx", ""})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IsImageFileName(path));
    }
}

TEST(FileTypes, BackupAndTemporaryNames)
{
    ProgramStrings strings;
    // Every path goes through all three tests, so a name that suits one must be refused by the
    // others. Letter case counts differently: "Back0001.TMP" passes as a backup, but "afx12.TMP"
    // is no afx name. In the row that ends in "Back.tmp", a search by bytes would take 0x5C for a
    // separator and find a name starting with "Back"; read by characters, the name starts with
    // "x".
    const struct
    {
        const char* path;
        bool backup;
        bool tempDocument;
        bool afx;
    } cases[] = {
        {"C:\\d\\Back0001.TMP", true, false, false},
        {"C:\\d\\back0001.tmp", false, false, false}, // "Back" keeps its case
        {"/home/u/Back0001.tmp", true, false, false},
        {"Back0001.tmp", false, false, false}, // no separator
        {"/d/Back0001.tvx", false, false, false},
        {"/d/Olvo12AB.tmp", false, true, false},
        {"/d/olvo12AB.tmp", false, false, false},
        {"/d/" HYO "\\Olvo1.tmp", false, true, false}, // the trail byte is no separator, the last "\" is
        {"/d/x" HYO "Back.tmp", false, false, false},  // nor is the "\" inside 表 the name's start
        {"/d/afx12.tmp", false, false, true},
        {"afx12.tmp", false, false, true},
        {"/d/AFX12.tmp", false, false, false},
        {"/d/afx12.TMP", false, false, false},
        {"/d/afx.tmp.bak", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsBackupFileName(c.path), c.backup);
        EXPECT_EQ(IsTempDocumentFileName(c.path), c.tempDocument);
        EXPECT_EQ(IsAfxTempFileName(c.path), c.afx);
    }
    EXPECT_FALSE(IsAfxTempFileName(nullptr));
    EXPECT_FALSE(IsBackupFileName(nullptr));
}

// Keeps copies of what one message box was given, so the checks can run after the hook is gone.
struct ShownBox
{
    CString text;
    CString caption;
    UINT flags;
};

TEST(FileTypes, CanOpenDocumentFile)
{
    ProgramStrings strings;
    CScratchFolder scratch;
    Touch(scratch.Root() / "a.tvx");
    Touch(scratch.Root() / "a.png");
    std::vector<ShownBox> boxes;
    // The hook answers IDOK at once, so no user is needed. It holds boxes by reference and must be
    // replaced before boxes goes out of scope; only EXPECT checks come in between, so a failure
    // there still reaches the restoring call.
    const MessageBoxHook old = SetMessageBoxHook([&](const CString& text, const CString& caption, UINT flags) {
        boxes.push_back({text, caption, flags});
        return IDOK;
    });

    EXPECT_TRUE(CanOpenDocumentFile(scratch.Path("a.tvx"), "window"));
    EXPECT_TRUE(CanOpenDocumentFile(scratch.Path("a.tvx")));
    EXPECT_FALSE(CanOpenDocumentFile(scratch.Path("a.png")));
    EXPECT_FALSE(CanOpenDocumentFile(scratch.Path("missing.tvx")));
    EXPECT_TRUE(boxes.empty()); // no window, no warning

    // With a window title, each refusal shows one box. The third argument, when given, becomes the
    // caption; without it the window title does, as boxes[1] shows.
    EXPECT_FALSE(CanOpenDocumentFile(scratch.Path("a.png"), "Tivane - a", "caption"));
    EXPECT_FALSE(CanOpenDocumentFile(scratch.Path("missing.tvx"), "Tivane - a"));
    SetMessageBoxHook(old);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(U(boxes[0].text),
              scratch.Path("a.png").Str() + " は存在しないか、このプログラムで処理不可能なファイルです。");
    EXPECT_EQ(boxes[0].caption, "caption");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(boxes[1].caption, "Tivane - a");
}

TEST(FileTypes, DorvIconFollowsTheInstalledEdition)
{
    CScratchFolder scratch;
    EXPECT_EQ(GetDorvFileIconId(), IDI_DORV_DEFAULT); // no win.ini
    const auto ini = scratch.Root() / "config" / "win.ini";
    // Sections are tried in a fixed order, not in the order of the file: with Standard written
    // before Pro the answer is still Pro. A section whose DataBasePath is empty counts as absent.
    const struct
    {
        const char* name;
        const char* contents;
        UINT expected;
    } cases[] = {
        {"none", "[Other]\nDataBasePath=/x\n", IDI_DORV_DEFAULT},
        {"empty key", "[Dorv Pro]\nDataBasePath=\n", IDI_DORV_DEFAULT},
        {"first", "[Dorv Standard]\nDataBasePath=/s\n[Dorv Pro]\nDataBasePath=/p\n", IDI_DORV_PRO},
        {"second", "[Dorv Viewer]\nDataBasePath=/v\n[Dorv Standard]\nDataBasePath=/s\n", IDI_DORV_STANDARD},
        {"third", "[Dorv]\nDataBasePath=/d\n", IDI_DORV_DEFAULT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opening truncates the former contents, and the temporary stream closes at the end of the
        // statement, so the next line reads a complete file. The expected answers differ within
        // one process, so the result must not be cached.
        std::ofstream(ini) << c.contents;
        EXPECT_EQ(GetDorvFileIconId(), c.expected);
    }
}

} // namespace

} // namespace file_types_test
