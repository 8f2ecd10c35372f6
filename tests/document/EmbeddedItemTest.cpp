// Files embedded as packages or linked, and the open verb: a package made
// from a file and saved opens through the opener as a private copy with the
// file's bytes; names from outside stay inside the private folder and never
// replace a file there; links open where they are; no program or launcher
// is started; damaged packages and other programs' objects reach no opener;
// a saved package reads back in olefile with the class and stream another
// container looks for.
#include "document/OlvoCntrItem.h"
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"

#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace embedded_item_test
{

namespace fs = std::filesystem;

namespace
{

std::vector<BYTE> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32(std::vector<BYTE>& v, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<BYTE>(n >> (8 * i)));
}

void PutSz(std::vector<BYTE>& v, const std::string& s)
{
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
}

// A package's native stream as another container writes it: its size, the
// mark 2, label, source path, kind 3 (a file), the path it was taken from,
// then the file's size and bytes. nDeclared, when set, replaces the file
// size written, for damaged variants.
std::vector<BYTE> NativePackage(const std::string& label, const std::string& source, const std::string& temp,
                                const std::vector<BYTE>& data, long long nDeclared = -1)
{
    std::vector<BYTE> body = {2, 0};
    PutSz(body, label);
    PutSz(body, source);
    Put32(body, 0x00030000);
    Put32(body, static_cast<DWORD>(temp.size() + 1));
    PutSz(body, temp);
    Put32(body, nDeclared >= 0 ? static_cast<DWORD>(nDeclared) : static_cast<DWORD>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<BYTE> stream;
    Put32(stream, static_cast<DWORD>(body.size()));
    stream.insert(stream.end(), body.begin(), body.end());
    return stream;
}

// {0003000C-0000-0000-C000-000000000046}
const CLSID kPackage = {0x0003000C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void MakePackage(COlvoCntrItem& item, const std::vector<BYTE>& native)
{
    item.GetStorage().clsid = kPackage;
    item.GetStorage().streams["\001Ole10Native"] = native;
}

class EmbeddedItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&services);
        folder = GetTempFolder();
        ASSERT_FALSE(folder.IsEmpty());
    }
    void TearDown() override { SetElementServices(nullptr); }

    const fs::path& Root() const { return scratch.Root(); }

    // The opener stub: records what it was handed.
    COlvoCntrItem::Opener Recorder()
    {
        return [this](const char* p) {
            opened.emplace_back(p);
            return true;
        };
    }

    CScratchFolder scratch;
    CProgramElementServices services;
    CString folder;
    std::vector<std::string> opened;
};

TEST_F(EmbeddedItemTest, EmbeddedFileSavedWithDocumentOpensAsPrivateCopy)
{
    const fs::path source = Root() / "報告.txt";
    const std::vector<BYTE> payload = {'a', 0, 'b', 0xFF, '\n'};
    WriteFile(source, payload);
    const fs::path tvx = Root() / "with-package.tvx";
    DWORD dwId = 0;
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto* pIcon = new COlvoObject(ElementKind::FileIcon, &doc.GetStyleTable());
        pIcon->SetRect(CRect(10, 10, 60, 60));
        doc.AddObject(pIcon);
        dwId = pIcon->GetID();
        COlvoCntrItem* pItem = doc.CreateContainerItem(pIcon);
        ASSERT_NE(pItem, nullptr);
        // The file's name is stored in code page 932, as every path here.
        ASSERT_TRUE(pItem->CreateFromFile(Utf8ToCp932(source.string()), false));
        pItem->SetDrawAspect(COlvoCntrItem::DrawAspectIcon);
        ASSERT_TRUE(doc.OnSaveDocument(tvx.c_str()));
    }
    // The file may change or go after embedding: the document has its copy.
    fs::remove(source);

    COlvoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(tvx.c_str()));
    ASSERT_EQ(doc.GetItems().size(), 1u);
    const COlvoCntrItem& item = *doc.GetItems().front();
    EXPECT_EQ(item.GetItemNumber(), dwId);
    EXPECT_EQ(item.GetSource(), COlvoCntrItem::Source::Package);
    EXPECT_EQ(item.GetFileLabel(), Utf8ToCp932("報告.txt"));

    CString strOpened;
    EXPECT_EQ(item.Open(Recorder(), &strOpened), COlvoCntrItem::OpenResult::Opened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(CString(opened[0].c_str()), strOpened);
    EXPECT_EQ(strOpened, folder + Utf8ToCp932("報告.txt"));
    const fs::path copy = Cp932ToUtf8(strOpened.GetString());
    EXPECT_EQ(FileBytes(copy), payload);
    struct stat st = {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the copy is the user's alone";

    // Opened again while the first copy is still there (another program may
    // hold it), the second gets a name of its own.
    EXPECT_EQ(item.Open(Recorder(), &strOpened), COlvoCntrItem::OpenResult::Opened);
    EXPECT_EQ(strOpened, folder + Utf8ToCp932("報告 (2).txt"));
    EXPECT_EQ(FileBytes(copy), payload);
}

TEST_F(EmbeddedItemTest, NamesFromOutsideStayInsideThePrivateFolder)
{
    const std::vector<BYTE> data = {'x', 'y'};
    struct Case
    {
        const char* label;
        std::string source, temp, labelText;
        const char* expected; // base name in the private folder; null: not opened
    } const cases[] = {
        {"climbs out with ..", "../../../../.bashrc", "", "", ".bashrc"},
        {"absolute path", "/etc/cron.d/job", "", "", "job"},
        {"Windows path", "C:\\Users\\a\\..\\evil.exe", "", "", "evil.exe"},
        {"mixed separators", "a/b\\c/d\\e.doc", "", "", "e.doc"},
        // 0x95 0x5C is one character ("表"): its trail byte is no separator.
        {"trail byte like a backslash", "dir\\\x95\x5C.txt", "", "", "\x95\x5C.txt"},
        // "/" is never a trail byte: a lead byte before it does not hide it.
        {"lead byte before a slash", "..\x81/b.txt", "", "", "b.txt"},
        {"only the temporary path", "", "C:\\Temp\\t.xls", "", "t.xls"},
        {"only the label", "", "", "label.txt", "label.txt"},
        {"ends in a separator", "C:\\dir\\", "", "", nullptr},
        {"dot dot", "..", "", "", nullptr},
        {"control character",
         "a\x01"
         "b.txt",
         "", "", nullptr},
        {"nothing at all", "", "", "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        opened.clear();
        COlvoCntrItem item;
        MakePackage(item, NativePackage(c.labelText, c.source, c.temp, data));
        CString strOpened;
        const COlvoCntrItem::OpenResult result = item.Open(Recorder(), &strOpened);
        if (c.expected == nullptr)
        {
            EXPECT_EQ(result, COlvoCntrItem::OpenResult::Failed);
            EXPECT_TRUE(opened.empty());
            continue;
        }
        EXPECT_EQ(result, COlvoCntrItem::OpenResult::Opened);
        EXPECT_EQ(strOpened, folder + c.expected);
        EXPECT_EQ(fs::path(Cp932ToUtf8(strOpened.GetString())).parent_path(),
                  fs::path(Cp932ToUtf8(folder.GetString())).parent_path());
        EXPECT_EQ(FileBytes(Cp932ToUtf8(strOpened.GetString())), data);
    }
    // Nothing was written beside the private folder. (The folder ends in
    // "/": its path's parent is the folder itself.)
    const fs::path own = fs::path(Cp932ToUtf8(folder.GetString())).parent_path();
    EXPECT_TRUE(fs::exists(own / "job"));
    EXPECT_FALSE(fs::exists(own.parent_path() / "job"));
    EXPECT_FALSE(fs::exists(Root() / "home" / ".bashrc"));
}

TEST_F(EmbeddedItemTest, PackageNamedLikeProgramFileNeverReplacesIt)
{
    // A recovery copy and a symbolic link already in the private folder.
    const fs::path undo = fs::path(Cp932ToUtf8(folder.GetString())) / "Olvo0001.undo";
    WriteFile(undo, {'u', 'n', 'd', 'o'});
    const fs::path target = Root() / "outside.txt";
    WriteFile(target, {'k', 'e', 'e', 'p'});
    fs::create_symlink(target, fs::path(Cp932ToUtf8(folder.GetString())) / "link.txt");

    for (const char* name : {"Olvo0001.undo", "link.txt"})
    {
        SCOPED_TRACE(name);
        COlvoCntrItem item;
        MakePackage(item, NativePackage(name, name, name, {'n', 'e', 'w'}));
        CString strOpened;
        ASSERT_EQ(item.Open(Recorder(), &strOpened), COlvoCntrItem::OpenResult::Opened);
        EXPECT_NE(strOpened, folder + name);
        EXPECT_EQ(FileBytes(Cp932ToUtf8(strOpened.GetString())), std::vector<BYTE>({'n', 'e', 'w'}));
    }
    EXPECT_EQ(FileBytes(undo), std::vector<BYTE>({'u', 'n', 'd', 'o'}));
    EXPECT_EQ(FileBytes(target), std::vector<BYTE>({'k', 'e', 'e', 'p'}));
}

TEST_F(EmbeddedItemTest, DamagedPackagesAndOtherObjectsReachNoOpener)
{
    const std::vector<BYTE> data(16, 'd');
    std::vector<BYTE> wrongKind = NativePackage("a.txt", "a.txt", "a.txt", data);
    wrongKind[4 + 2 + 6 + 6 + 2] = 1; // kind 1 in place of 3
    std::vector<BYTE> shortOuter = NativePackage("a.txt", "a.txt", "a.txt", data);
    shortOuter[0] = 0xFF; // claims more than the stream holds
    std::vector<BYTE> unterminated = {0x08, 0, 0, 0, 2, 0, 'a', 'a', 'a', 'a', 'a', 'a'};
    struct Case
    {
        const char* label;
        std::vector<BYTE> native;
    } const damaged[] = {
        {"file size beyond the stream", NativePackage("a.txt", "a.txt", "a.txt", data, 0x7FFFFFFF)},
        {"file size one past the end", NativePackage("a.txt", "a.txt", "a.txt", data, 17)},
        {"package size beyond the stream", shortOuter},
        {"label without its end", unterminated},
        {"not a file", wrongKind},
        {"empty stream", {}},
    };
    for (const Case& c : damaged)
    {
        SCOPED_TRACE(c.label);
        COlvoCntrItem item;
        MakePackage(item, c.native);
        EXPECT_EQ(item.Open(Recorder()), COlvoCntrItem::OpenResult::Failed);
    }
    EXPECT_TRUE(opened.empty());

    // Another program's object, kept as stored: nothing here can run it.
    COlvoCntrItem other;
    other.GetStorage().clsid = {0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    other.GetStorage().streams["WordDocument"] = {1, 2, 3};
    other.GetStorage().streams["\001Ole"] = std::vector<BYTE>(20, 0);
    EXPECT_EQ(other.GetSource(), COlvoCntrItem::Source::Other);
    EXPECT_EQ(other.GetFileLabel(), "");
    EXPECT_EQ(other.Open(Recorder()), COlvoCntrItem::OpenResult::NotOpenable);
    EXPECT_TRUE(opened.empty());
}

TEST_F(EmbeddedItemTest, LinkOpensItsFileWhereItIs)
{
    const fs::path linked = Root() / "plan.ods";
    WriteFile(linked, {'p'});
    COlvoCntrItem item;
    ASSERT_TRUE(item.CreateFromFile(linked.c_str(), true));
    EXPECT_EQ(item.GetSource(), COlvoCntrItem::Source::Link);
    EXPECT_EQ(item.GetLinkPath(), CString(linked.c_str()));
    EXPECT_EQ(item.GetFileLabel(), "plan.ods");
    EXPECT_EQ(item.GetStorage().streams.count("\001Ole10Native"), 0u) << "a link holds no copy";

    EXPECT_EQ(item.Open(Recorder()), COlvoCntrItem::OpenResult::Opened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], linked.string());

    // A program or a launcher is never started from a document.
    const fs::path program = Root() / "run.sh";
    WriteFile(program, {'#', '!'});
    fs::permissions(program, fs::perms::owner_all);
    const fs::path launcher = Root() / "app.Desktop";
    WriteFile(launcher, {'['});
    for (const fs::path& path : {program, launcher})
    {
        SCOPED_TRACE(path.string());
        COlvoCntrItem linkItem;
        ASSERT_TRUE(linkItem.CreateFromFile(path.c_str(), true));
        EXPECT_EQ(linkItem.Open(Recorder()), COlvoCntrItem::OpenResult::NotOpenable);
        COlvoCntrItem embedded;
        ASSERT_TRUE(embedded.CreateFromFile(path.c_str(), false));
        const COlvoCntrItem::OpenResult expected =
            path == launcher ? COlvoCntrItem::OpenResult::NotOpenable : COlvoCntrItem::OpenResult::Opened;
        EXPECT_EQ(embedded.Open(Recorder()), expected);
    }
    ASSERT_EQ(opened.size(), 2u) << "the embedded script's private copy alone";
    EXPECT_EQ(fs::status(opened[1]).permissions() & fs::perms::owner_exec, fs::perms::none);
    opened.resize(1);

    // The linked file gone: said so, nothing opened.
    fs::remove(linked);
    EXPECT_EQ(item.Open(Recorder()), COlvoCntrItem::OpenResult::Missing);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(EmbeddedItemTest, FileThatCannotBeTakenLeavesItemAsItWas)
{
    fs::create_directory(Root() / "folder");
    WriteFile(Root() / "fine.txt", {'f'});
    fs::create_symlink(Root() / "nowhere", Root() / "dangling");
    const std::string relative = "fine.txt";
    for (const bool bLink : {false, true})
    {
        for (const std::string& path : {(Root() / "folder").string(), (Root() / "missing.txt").string(),
                                        (Root() / "dangling").string(), relative, std::string()})
        {
            SCOPED_TRACE(path + (bLink ? " linked" : " embedded"));
            COlvoCntrItem item;
            item.GetStorage().streams["Keep"] = {7};
            EXPECT_FALSE(item.CreateFromFile(path.c_str(), bLink));
            EXPECT_EQ(item.GetStorage().streams.size(), 1u);
            EXPECT_EQ(item.GetStorage().streams.count("Keep"), 1u);
        }
    }
    EXPECT_FALSE(COlvoCntrItem().CreateFromFile(nullptr, false));
}

TEST_F(EmbeddedItemTest, SavedPackageReadsInOlefileAsPackagerObject)
{
    ASSERT_TRUE(ToolWorks(Python() + " -c 'import olefile'", "python3-olefile"));
    const fs::path source = Root() / "memo.txt";
    WriteFile(source, {'h', 'i'});
    const fs::path tvx = Root() / "olefile.tvx";
    DWORD dwId = 0;
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto* pIcon = new COlvoObject(ElementKind::FileIcon, &doc.GetStyleTable());
        doc.AddObject(pIcon);
        dwId = pIcon->GetID();
        ASSERT_TRUE(doc.CreateContainerItem(pIcon)->CreateFromFile(source.c_str(), false));
        ASSERT_TRUE(doc.OnSaveDocument(tvx.c_str()));
    }
    // The storage's class and the native stream: its size, then the mark,
    // label and source, the file kind, the path, the file's size and bytes.
    const std::string out = RunScript(Root(), Python(), R"(import sys, struct, olefile
ole = olefile.OleFileIO(sys.argv[1])
name = 'Embedding ' + sys.argv[2]
print(ole.getclsid(name))
data = ole.openstream([name, '\x01Ole10Native']).read()
size, mark = struct.unpack('<IH', data[:6])
print(size == len(data) - 4, mark)
label, src, rest = data[6:].split(b'\0', 2)
kind, n = struct.unpack('<II', rest[:8])
path = rest[8:8 + n].rstrip(b'\0')
fsize = struct.unpack('<I', rest[8 + n:12 + n])[0]
print(label.decode(), src.decode() == sys.argv[3], hex(kind), path.decode() == sys.argv[3], rest[12 + n:12 + n + fsize])
)",
                                      "'" + tvx.string() + "' " + std::to_string(dwId) + " '" + source.string() + "'");
    EXPECT_EQ(out, "0003000C-0000-0000-C000-000000000046\nTrue 2\nmemo.txt True 0x30000 True b'hi'\n");
}

} // namespace

} // namespace embedded_item_test
