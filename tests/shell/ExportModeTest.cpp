// Export mode end to end: the built Tivanex run as a child process for its
// exit statuses and messages, and export mode run in this process to show
// that no window is ever made.
#include "shell/ExportMode.h"
#include "document/OlvoDoc.h"
#include "framework/core/MessageBoxCore.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

class ExportModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        fs::create_directory(scratch.Root() / "docs");
        fs::create_directory(scratch.Root() / "out.d");
        document = scratch.Root() / "docs" / "plan.tvx";
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        FillExportDocument(doc);
        ASSERT_TRUE(doc.OnSaveDocument(document.c_str()));
        ASSERT_TRUE(fs::exists(kTivanex)) << kTivanex << " is not built";
    }

    fs::path Err() const { return scratch.Root() / "stderr.txt"; }

    CScratchFolder scratch;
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

    // The settings were read and written as in any run.
    EXPECT_FALSE(fs::is_empty(scratch.Root() / "config"));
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

    // A name Shift-JIS cannot hold would become another name: refused.
    r = RunTivanex({"/e", japanese.string(), "한국.png", "0"}, Err());
    EXPECT_EQ(r.nStatus, ExportBadArgument);
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("Tivanex: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(scratch.Root() / "docs" / "한국.png"));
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
