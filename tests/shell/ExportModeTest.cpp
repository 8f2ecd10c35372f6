// Export mode end to end: the built Tivanex run as a child process for its
// exit statuses and messages, and export mode run in this process to show
// that no window is ever made.
#include "shell/ExportMode.h"
#include "document/OlvoDoc.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/storage/Storage.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/CompoundFileBytes.h"
#include "tests/support/InProcessExportTest.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SaveChecks.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace export_mode_test
{

namespace fs = std::filesystem;

namespace
{
const std::string kTivanex = std::string(TIVANE_BINARY_DIR) + "/bin/Tivanex";

struct RunResult
{
    int nStatus = -1;
    std::string err;
};

std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs Tivanex with the arguments in the scratch folder's environment (the
// scratch folder has set HOME and the XDG folders), standard error captured.
RunResult RunTivanex(const std::vector<std::string>& args, const fs::path& errFile)
{
    std::string command = Quote(kTivanex);
    for (const std::string& a : args)
        command += " " + Quote(a);
    command += " </dev/null >/dev/null 2>" + Quote(errFile.string());
    RunResult result;
    const int raw = std::system(command.c_str());
    result.nStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

int CountLines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Counts every widget that becomes a window or is shown while it lives.
class CWindowWatch : public QObject
{
public:
    CWindowWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~CWindowWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int m_nWindows = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if ((pEvent->type() == QEvent::Show || pEvent->type() == QEvent::WinIdChange ||
             pEvent->type() == QEvent::PlatformSurface) &&
            pObject->isWidgetType() && static_cast<QWidget*>(pObject)->isWindow())
            ++m_nWindows;
        return false;
    }
};
} // namespace

class ExportModeTest : public CInProcessExportTest
{
protected:
    void SetUp() override
    {
        CInProcessExportTest::SetUp();
        fs::create_directory(scratch.Root() / "out.d");
        document = scratch.Root() / "docs" / "plan.tvx";
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        FillExportDocument(doc);
        ASSERT_TRUE(doc.OnSaveDocument(document.c_str()));
        ASSERT_TRUE(fs::exists(kTivanex)) << kTivanex << " is not built";
    }

    fs::path Err() const { return scratch.Root() / "stderr.txt"; }

    fs::path document;
};

TEST_F(ExportModeTest, WritesThePageAndExitsZero)
{
    // Output name without a folder: beside the document.
    RunResult r = RunTivanex({"/e", document.string(), "out.png", "0"}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QImage image(QString::fromStdString((scratch.Root() / "docs" / "out.png").string()));
    EXPECT_FALSE(image.isNull());

    // No output name: a JPEG named after the document.
    r = RunTivanex({"-E", document.string()}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_TRUE(fs::exists(scratch.Root() / "docs" / "plan.jpg"));

    // A full path, in a dotted folder.
    const fs::path full = scratch.Root() / "out.d" / "page.dvt";
    r = RunTivanex({"-e", document.string(), full.string()}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_TRUE(fs::exists(full));

    // A placeable Windows metafile, the upper-case extension taken as well.
    r = RunTivanex({"/e", document.string(), "page.WMF", "0"}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    std::ifstream wmf(scratch.Root() / "docs" / "page.WMF", std::ios::binary);
    char key[4] = {};
    wmf.read(key, 4);
    EXPECT_EQ(std::string(key, 4), std::string("\xD7\xCD\xC6\x9A", 4));
}

namespace
{
// Every file under the folder with its bytes.
std::vector<std::pair<std::string, std::string>> FilesUnder(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

// A batch export changes nothing of the user's settings, whether it writes
// its file or fails: an interactive instance that saved its settings
// meanwhile keeps them.
TEST_F(ExportModeTest, LeavesTheSettingsAsTheUserLeftThem)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int nStatus;
    };
    const std::string out = (scratch.Root() / "docs" / "kept.png").string();
    const Case cases[] = {
        {"written", {"/e", document.string(), out, "0"}, ExportWritten},
        {"no such document", {"/e", (scratch.Root() / "docs" / "none.tvx").string(), out, "0"}, ExportOpenFailed},
        {"unknown format", {"/e", document.string(), "kept.xyz", "0"}, ExportFailed},
        {"no document named", {"/e"}, ExportNoDocument},
    };
    for (const Case& c : cases)
    {
        // A profile as an instance of the program left it: an author and a
        // changed setting.
        OpenProgramProfile();
        WriteProfileString("SystemInformation", "Author", "someone");
        WriteProfileInt("SystemConfig", "InitialScreen", 3);
        FlushProfile();
        CloseProfile();
        const auto before = FilesUnder(scratch.Root() / "config");
        ASSERT_FALSE(before.empty());

        COlvoCommandLineInfo info;
        std::vector<const char*> argv{"Tivanex"};
        for (const std::string& a : c.args)
            argv.push_back(a.c_str());
        info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::FILE* pErr = std::tmpfile();
        ASSERT_NE(pErr, nullptr);
        EXPECT_EQ(RunExportProcess(info, DrawPageForExport, pErr), c.nStatus) << c.name;
        std::fclose(pErr);
        CloseProfile();
        EXPECT_TRUE(FilesUnder(scratch.Root() / "config") == before) << c.name << ": the settings changed";
    }
    EXPECT_TRUE(fs::exists(out));
}

// A document of the older products opens as the program opens it: into a
// new document whose first page holds the file's page, every card under its
// theme frame drawn.
TEST_F(ExportModeTest, OlderProductsDocumentExportsItsFirstPage)
{
    const fs::path dvp = scratch.WriteFile("docs/old.dvp", DorvOutlineSample::Bytes());
    const RunResult r = RunTivanex({"/e", dvp.string(), "old.png", "0"}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const QImage image = ReadRgb(scratch.Root() / "docs" / "old.png");
    ASSERT_FALSE(image.isNull());

    // Where the page lies in the picture: the same file read here.
    COlvoDoc doc;
    ASSERT_TRUE(doc.ImportPageFile(0, dvp.c_str()));
    SIZE size{};
    POINT margin{};
    ASSERT_TRUE(GetPagePixelGeometry(doc, 0, size, margin));
    EXPECT_EQ(image.width(), size.cx);
    EXPECT_EQ(image.height(), size.cy);
    int nCards = 0;
    for (COlvoObject* p = doc.GetPage(0)->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (!p->IsCard())
            continue;
        ++nCards;
        SCOPED_TRACE(p->GetText());
        const CRect rc = p->GetRect(100, true, false, true, true);
        const QRect card(margin.x + rc.left, margin.y + rc.top, rc.Width(), rc.Height());
        ASSERT_TRUE(image.rect().contains(card.adjusted(-2, -2, 2, 2)));
        // The frame, within a pixel of where the card lies.
        const QRect ink = InkBox(image.copy(card.adjusted(-2, -2, 2, 2))).translated(card.topLeft() - QPoint(2, 2));
        for (int d : {ink.left() - card.left(), ink.top() - card.top(), ink.right() - card.right(),
                      ink.bottom() - card.bottom()})
            EXPECT_LE(std::abs(d), 1) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                      << ink.height();
    }
    EXPECT_EQ(nCards, 3);
}

TEST_F(ExportModeTest, PageOutsideTheDocumentExportsTheCurrentPageWithAWarning)
{
    const fs::path out = scratch.Root() / "out.d" / "far.dvt";
    const RunResult r = RunTivanex({"/e", document.string(), out.string(), "57"}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("57"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out));
}

// A page index that is not a plain decimal number is refused as given: a
// minus sign is not a switch, and letters are not page 0.
TEST_F(ExportModeTest, PageIndexThatIsNoNumberIsRefusedAsGiven)
{
    for (const char* index : {"-5", "abc", "12x", "+1", "", "99999999999999999999"})
    {
        SCOPED_TRACE(index);
        const fs::path out = scratch.Root() / "out.d" / "bad.png";
        const RunResult r = RunTivanex({"/e", document.string(), out.string(), index}, Err());
        EXPECT_NE(r.nStatus, 0) << r.err;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("Tivanex: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\"" + std::string(index) + "\""), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // Valid indexes still export, leading zeros included.
    for (const char* index : {"0", "00"})
    {
        SCOPED_TRACE(index);
        const fs::path out = scratch.Root() / "out.d" / "good.png";
        fs::remove(out);
        const RunResult r = RunTivanex({"/e", document.string(), out.string(), index}, Err());
        EXPECT_EQ(r.nStatus, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_TRUE(fs::exists(out));
    }
}

TEST_F(ExportModeTest, EachFailureHasItsStatusAndOneLine)
{
    fs::create_directory(scratch.Root() / "locked");
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int nStatus;
    };
    const std::string longName = "/" + std::string(300, 'x') + "/a.png";
    const std::string junk = (scratch.Root() / "junk.tvx").string();
    std::ofstream(junk) << "this is not a compound file";
    const Case cases[] = {
        {"no document", {"/e"}, ExportNoDocument},
        {"missing document", {"/e", (scratch.Root() / "none.tvx").string(), "a.png"}, ExportOpenFailed},
        {"damaged document", {"/e", junk, "a.png"}, ExportOpenFailed},
        {"output path over the limit", {"/e", document.string(), longName}, ExportBadOutputPath},
        {"unknown extension", {"/e", document.string(), "a.xyz"}, ExportFailed},
        {"missing output folder", {"/e", document.string(), (scratch.Root() / "no/a.png").string()}, ExportFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RunResult r = RunTivanex(c.args, Err());
        EXPECT_EQ(r.nStatus, c.nStatus) << r.err;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("Tivanex: ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(fs::exists(scratch.Root() / "docs" / "a.xyz"));
}

TEST_F(ExportModeTest, JapaneseNamesAndMessagesCrossTheTerminal)
{
    // Names arrive in UTF-8; the document and the output open by them.
    const fs::path japanese = scratch.Root() / "docs" / "計画書.tvx";
    fs::copy_file(document, japanese);
    RunResult r = RunTivanex({"/e", japanese.string(), "出力.png", "0"}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_TRUE(fs::exists(scratch.Root() / "docs" / "出力.png"));

    // The program's own message comes out readable.
    r = RunTivanex({"/e", japanese.string(), "出力.xyz", "0"}, Err());
    EXPECT_EQ(r.nStatus, ExportFailed);
    EXPECT_NE(r.err.find("指定されたファイル形式にはエクスポートすることはできません。"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("出力.xyz"), std::string::npos) << r.err;

    // A name that is not UTF-8 would become another name: refused.
    r = RunTivanex({"/e", japanese.string(), "bad\xFF.png", "0"}, Err());
    EXPECT_EQ(r.nStatus, ExportBadArgument);
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("Tivanex: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(scratch.Root() / "docs" / "bad\xFF.png"));
}

TEST_F(ExportModeTest, NamesOutsideShiftJisOpenAndWrite)
{
    // Linux names may hold any character; documents in such folders and
    // under such names open, and outputs so named are written where asked.
    const struct
    {
        const char* folder;
        const char* document;
        const char* output;
    } cases[] = {
        {"café", "naïve.tvx", "Größe.png"},
        {"회의", "회의록.tvx", "결과 ü.pdf"},
        {"予定😀", "¥100 — plan😀.tvx", "出力😀.emf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.document);
        const fs::path folder = scratch.Root() / "docs" / fs::u8path(c.folder);
        fs::create_directories(folder);
        fs::copy_file(document, folder / fs::u8path(c.document));
        const RunResult r = RunTivanex(
            {"/e", (folder / fs::u8path(c.document)).string(), (folder / fs::u8path(c.output)).string(), "0"}, Err());
        EXPECT_EQ(r.nStatus, 0) << r.err;
        EXPECT_GT(fs::file_size(folder / fs::u8path(c.output)), 0u);
        // Nothing was written under a name with '?' in place of a character.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find('?'), std::string::npos) << entry.path();
    }
}

TEST_F(ExportModeTest, JapaneseNamesSplitOnlyAtTheirSeparators)
{
    // In Shift-JIS 予 and 表 end in the byte of "\"; neither is a separator.
    fs::copy_file(document, scratch.Root() / "docs" / "予定表.tvx");
    struct CWorkingFolder
    {
        explicit CWorkingFolder(const fs::path& folder) { fs::current_path(folder); }
        ~CWorkingFolder() { fs::current_path(m_old); }
        fs::path m_old = fs::current_path();
    } working(scratch.Root());
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        const char* written;
    } cases[] = {
        {"document name ending in 表", {"/e", "docs/予定表.tvx", "out.png"}, "docs/out.png"},
        {"output name holding 予", {"/e", "docs/plan.tvx", "予定.png"}, "docs/予定.png"},
        {"default output of such a document", {"/e", "docs/予定表.tvx"}, "docs/予定表.jpg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RunResult r = RunTivanex(c.args, Err());
        EXPECT_EQ(r.nStatus, 0) << r.err;
        EXPECT_TRUE(fs::exists(scratch.Root() / c.written));
    }
    EXPECT_FALSE(fs::exists(scratch.Root() / "docs" / "予定表out.png"));
    EXPECT_FALSE(fs::exists(scratch.Root() / "予定.png"));
}

TEST_F(ExportModeTest, NamesInTheRootFolderAreNoSwitches)
{
    // Names that nobody has in the root folder: nothing is read or written
    // there.
    const std::string stem = "tivane-absent-" + std::to_string(getpid());
    const std::string rootDocument = "/" + stem + ".tvx";
    const std::string rootOutput = "/" + stem + ".xyz";
    ASSERT_FALSE(fs::exists(rootDocument));
    ASSERT_FALSE(fs::exists(rootOutput));

    RunResult r = RunTivanex({"/e", rootDocument, "a.png"}, Err());
    EXPECT_EQ(r.nStatus, ExportOpenFailed) << r.err;

    // The output keeps its folder; its unknown extension stops the export
    // before anything is written.
    r = RunTivanex({"/e", document.string(), rootOutput}, Err());
    EXPECT_EQ(r.nStatus, ExportFailed) << r.err;
    EXPECT_NE(r.err.find(rootOutput), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find((scratch.Root() / "docs" / (stem + ".xyz")).string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(rootOutput));
}

TEST_F(ExportModeTest, CreatesNoWindow)
{
    COlvoCommandLineInfo info;
    const std::string out = (scratch.Root() / "docs" / "inproc.png").string();
    const char* argv[] = {"Tivanex", "/e", document.c_str(), out.c_str(), "0"};
    info.ParseCommandLine(5, argv);
    const int nBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    CWindowWatch watch;
    std::FILE* pErr = std::tmpfile();
    ASSERT_NE(pErr, nullptr);
    EXPECT_EQ(RunExportProcess(info, DrawPageForExport, pErr), ExportWritten);
    std::fclose(pErr);
    PumpPending();
    EXPECT_EQ(watch.m_nWindows, 0);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), nBefore);
    EXPECT_TRUE(fs::exists(out));
}

namespace
{
// The line export mode prints for a message: UTF-8, breaks as blanks.
std::string LineOf(const CString& text)
{
    std::string line = "Tivanex: " + Cp932ToUtf8(text.GetString());
    for (char& c : line)
        c = c == '\n' ? ' ' : c;
    return line + "\n";
}

std::string LoadErrorLine(int nKind, const fs::path& path)
{
    return LineOf(COlvoDoc::FormatLoadErrorMessage(nKind, Utf8ToCp932(path.string())));
}

std::string OpenFailedLine(const fs::path& path)
{
    CString text;
    text.Format(LoadProgramString(40408), Utf8ToCp932(path.string()).GetString());
    return LineOf(text);
}

size_t Find(const std::string& bytes, const std::string& what)
{
    const size_t at = bytes.find(what);
    EXPECT_NE(at, std::string::npos) << "the file has no " << what.size() << "-byte mark looked for";
    return at;
}

// The hidden new files of saves of the name beside it.
std::vector<std::string> SaveLeftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(".~") != std::string::npos)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// A document cut short anywhere (in the compound file's header, its
// allocation table, its directory or the "Contents" stream) fails as
// damaged, with the program's own message, once, and nothing else reaches
// the terminal; a file that is no compound file at all is not ours.
TEST_F(ExportModeTest, DamagedDocumentsSayWhyInOneLineOfTheProgramsWords)
{
    const std::string whole = SaveChecks::ReadAll(document);
    ASSERT_GT(whole.size(), 2048u);
    const size_t fat = 512 + 512 * static_cast<size_t>(SaveChecks::Get32(whole.data() + 0x4C));
    ASSERT_LT(fat, whole.size());
    const std::string rootEntry("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20);
    // The same "Contents" in a file whose tables come first, which keeps
    // the stream listed when its bytes are cut.
    std::string contents;
    {
        CRootStorage root;
        ASSERT_TRUE(root.Open(document.c_str()));
        std::vector<BYTE> bytes;
        ASSERT_TRUE(root.ReadStream("Contents", bytes));
        contents.assign(bytes.begin(), bytes.end());
    }
    size_t at = 0;
    const std::string tablesFirst = TablesFirstCompoundFile(contents, &at);
    ASSERT_FALSE(tablesFirst.empty());
    struct Case
    {
        const char* what;
        std::string bytes;
        int nKind; // none: the file exports
    };
    const Case cases[] = {
        {"cut in the header", whole.substr(0, 300), COlvoDoc::LoadErrorDamaged},
        {"cut in the allocation table", whole.substr(0, fat + 40), COlvoDoc::LoadErrorDamaged},
        {"cut in the directory", whole.substr(0, Find(whole, rootEntry) + 70), COlvoDoc::LoadErrorDamaged},
        {"cut in Contents", whole.substr(0, Find(whole, "Olvo") + 100), COlvoDoc::LoadErrorDamaged},
        {"tables first, whole", tablesFirst, COlvoDoc::LoadErrorNone},
        {"tables first, cut in Contents", tablesFirst.substr(0, at + contents.size() - 1), COlvoDoc::LoadErrorDamaged},
        {"no compound file", "this is not a compound file", COlvoDoc::LoadErrorNotOurs},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path cut = scratch.Root() / "docs" / "cut.tvx";
        SaveChecks::WriteAll(cut, c.bytes);
        fs::remove(scratch.Root() / "docs" / "cut.png");
        const RunResult r = RunTivanex({"/e", cut.string(), "cut.png"}, Err());
        if (c.nKind == COlvoDoc::LoadErrorNone)
        {
            EXPECT_EQ(r.nStatus, 0) << r.err;
            EXPECT_TRUE(fs::exists(scratch.Root() / "docs" / "cut.png"));
            continue;
        }
        EXPECT_EQ(r.nStatus, ExportOpenFailed);
        EXPECT_EQ(r.err, LoadErrorLine(c.nKind, cut));
        EXPECT_FALSE(fs::exists(scratch.Root() / "docs" / "cut.png"));
    }
    // A file that cannot be opened at all says so in the same words.
    const fs::path missing = scratch.Root() / "none.tvx";
    const RunResult r = RunTivanex({"/e", missing.string(), "a.png"}, Err());
    EXPECT_EQ(r.nStatus, ExportOpenFailed);
    EXPECT_EQ(r.err, OpenFailedLine(missing));
}

// A pipe under a document's name is refused at once, never opened: opening
// it would wait for a writer that never comes.
TEST_F(ExportModeTest, APipeIsRefusedWithoutWaiting)
{
    for (const char* name : {"pipe.dvt", "pipe.dvp", "pipe.tvx"})
    {
        SCOPED_TRACE(name);
        const fs::path pipe = scratch.Root() / "docs" / name;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        ProgramLimits limits;
        limits.nSeconds = 20;
        const ProgramRun r = RunProgram({kTivanex, "/e", pipe.string(), "out.png"}, limits);
        EXPECT_FALSE(r.bTimedOut) << "export mode waited on the pipe";
        EXPECT_EQ(r.nStatus, ExportOpenFailed);
        EXPECT_EQ(r.err, OpenFailedLine(pipe));
    }
}

// Past the file-size limit a write fails like any other: one line, a failed
// status, and the save's new file gone; the signal the limit raises does not
// end the program silently.
TEST_F(ExportModeTest, TheFileSizeLimitIsAWriteErrorThatLeavesNothing)
{
    for (const char* name : {"big.png", "big.bmp", "big.emf", "big.pdf", "big.pptx"})
    {
        SCOPED_TRACE(name);
        ProgramLimits limits;
        limits.nFileSize = 512;
        const ProgramRun r = RunProgram({kTivanex, "/e", document.string(), name, "0"}, limits);
        EXPECT_EQ(r.nStatus, ExportFailed) << r.err;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("Tivanex: ", 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(scratch.Root() / "docs" / name));
        EXPECT_EQ(SaveLeftovers(scratch.Root() / "docs"), std::vector<std::string>{});
    }
}

// A PDF stopped by the file-size limit, wherever on its way (the page's
// metafile, the PDF, the file itself), says so and names the file asked for.
TEST_F(ExportModeTest, PdfStoppedByTheFileSizeLimitSaysSo)
{
    // The page's metafile is written before the PDF: a limit below it stops
    // the metafile, one between the two the PDF.
    const fs::path emf = scratch.Root() / "out.d" / "size.emf";
    const fs::path pdf = scratch.Root() / "out.d" / "size.pdf";
    ASSERT_EQ(RunTivanex({"/e", document.string(), emf.string(), "0"}, Err()).nStatus, 0);
    ASSERT_EQ(RunTivanex({"/e", document.string(), pdf.string(), "0"}, Err()).nStatus, 0);
    std::vector<unsigned long long> limitsToTry = {512};
    if (fs::file_size(emf) < fs::file_size(pdf))
        limitsToTry.push_back((fs::file_size(emf) + fs::file_size(pdf)) / 2);
    for (unsigned long long nLimit : limitsToTry)
    {
        SCOPED_TRACE(nLimit);
        ProgramLimits limits;
        limits.nFileSize = nLimit;
        const fs::path out = scratch.Root() / "docs" / "limited.pdf";
        const ProgramRun r = RunProgram({kTivanex, "/e", document.string(), out.string(), "0"}, limits);
        EXPECT_EQ(r.nStatus, ExportFailed) << r.err;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        const std::string said = "ファイルサイズの上限を超えるため、" + out.string() + " に書き込む";
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("metafile"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// Start-up clears what killed saves of the document left beside it, but
// never the file of a save still running (its writer holds its lock), nor
// another document's.
TEST_F(ExportModeTest, StartUpSweepsTheDocumentsAbandonedSaves)
{
    const fs::path docs = scratch.Root() / "docs";
    const std::string dead = ".plan.tvx.~Dead0Writer0";
    const std::string live = ".plan.tvx.~Live0Writer0";
    const std::string other = ".other.tvx.~Dead0Writer0";
    for (const std::string& name : {dead, live, other})
        SaveChecks::WriteAll(docs / name, std::string(5000, 'x'));
    const int hLive = open((docs / live).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(hLive, 0);
    ASSERT_EQ(flock(hLive, LOCK_EX), 0);

    const RunResult r = RunTivanex({"/e", document.string(), "swept.png", "0"}, Err());
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(SaveLeftovers(docs), (std::vector<std::string>{other, live}));
    close(hLive);
}

} // namespace export_mode_test
