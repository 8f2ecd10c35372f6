// The file managers' thumbnails as a file manager asks for them: the
// thumbnailer entry the program registers names the program's thumbnail
// mode, which writes a PNG fitted to the size asked for, and nothing at all
// for a file it must not or cannot read (a contact sheet of the thumbnails
// goes to the build folder); the viewer's desktop entry is one a desktop
// accepts, and the types the thumbnailer lists are the desktop's own.
#include "framework/core/CodePage.h"
#include "shell/desktop/DesktopRegistration.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "tests/viewer/ViewerSamples.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace thumbnailer_test
{

namespace fs = std::filesystem;

fs::path ProgramFolder()
{
    return fs::canonical("/proc/self/exe").parent_path();
}

std::string FileOf(const std::vector<CDesktopFile>& files, const std::string& path)
{
    for (const CDesktopFile& file : files)
        if (file.m_strPath == path)
            return file.m_bytes;
    return {};
}

// The Exec line of the registered thumbnailer, its field codes filled as
// a file manager fills them.
std::string ThumbnailCommand(int nSize, const fs::path& input, const fs::path& output)
{
    std::vector<CDesktopFile> files;
    const std::string program = (ProgramFolder() / "Tivanex").string();
    EXPECT_TRUE(MakeDesktopFiles(program.c_str(), files, nullptr));
    const std::string entry = FileOf(files, "thumbnailers/tivane.thumbnailer");
    const size_t nAt = entry.find("\nExec=");
    EXPECT_NE(nAt, std::string::npos) << entry;
    std::string exec = entry.substr(nAt + 6, entry.find('\n', nAt + 6) - nAt - 6);
    auto fill = [&exec](const std::string& code, const std::string& value) {
        const size_t n = exec.find(code);
        ASSERT_NE(n, std::string::npos) << exec;
        exec.replace(n, code.size(), value);
    };
    fill("%s", std::to_string(nSize));
    fill("%i", Quoted(input.string()));
    fill("%o", Quoted(output.string()));
    return exec;
}

class ThumbnailerTest : public ::testing::Test
{
protected:
    fs::path Root() const { return m_scratch.Root(); }

    // Every file under the folder, for a check that none appeared.
    static std::vector<fs::path> FilesUnder(const fs::path& folder)
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            found.push_back(entry.path());
        return found;
    }

    CScratchFolder m_scratch;
};

TEST_F(ThumbnailerTest, SamplesAndOlderFilesGiveAPngWhoseLongerSideIsTheSize)
{
    ASSERT_TRUE(ToolWorks(Python() + " -c 'import PIL'", "python3-pil"));
    const fs::path samples = fs::path(TIVANE_SOURCE_DIR) / "samples";
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(samples))
        if (entry.path().extension() == ".tvx")
            inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty());
    // The older product's name for the same format.
    fs::copy_file(inputs.front(), Root() / "older.olv");
    inputs.push_back(Root() / "older.olv");
    // The older program's own format, from the loader's fixture writer.
    WriteDorvBytes(Root() / "cards.dvp", DvpWithCards());
    inputs.push_back(Root() / "cards.dvp");
    const fs::path out = Root() / "out";
    fs::create_directory(out);
    for (const fs::path& input : inputs)
    {
        for (int nSize : {128, 256, 512})
        {
            SCOPED_TRACE(input.filename().string() + " at " + std::to_string(nSize));
            // File managers name the output as they like.
            const fs::path output = out / (input.stem().string() + "-" + std::to_string(nSize));
            std::string printed;
            ASSERT_TRUE(RunCommand(ThumbnailCommand(nSize, input, output) + " 2>&1", printed)) << printed;
            std::string size;
            ASSERT_TRUE(RunCommand(Python() +
                                       " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                       "im.load(); print(im.format, max(im.size))' " +
                                       Quoted(output.string()),
                                   size));
            EXPECT_EQ(size, "PNG " + std::to_string(nSize) + "\n");
        }
    }
    // One picture of them all, a row per input, to look at.
    const int kCell = 520;
    QImage sheet(kCell * 3, kCell * static_cast<int>(inputs.size()), QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    {
        QPainter painter(&sheet);
        for (size_t row = 0; row < inputs.size(); ++row)
        {
            int column = 0;
            for (int nSize : {128, 256, 512})
            {
                const fs::path output = out / (inputs[row].stem().string() + "-" + std::to_string(nSize));
                const QImage thumb(QString::fromStdString(output.string()), "PNG");
                EXPECT_FALSE(thumb.isNull()) << output;
                painter.drawImage(QPoint(column * kCell + 4, static_cast<int>(row) * kCell + 4), thumb);
                ++column;
            }
        }
    }
    EXPECT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/viewer-thumbnails.png"), "PNG"));
    // Only the outputs, in the output's folder; nothing in the home folder.
    EXPECT_EQ(FilesUnder(out).size(), inputs.size() * 3);
    EXPECT_TRUE(FilesUnder(Root() / "home").empty());
    EXPECT_TRUE(FilesUnder(Root() / "config").empty());
    EXPECT_TRUE(FilesUnder(Root() / "data").empty());
    EXPECT_FALSE(fs::exists(Root() / "cache") && !FilesUnder(Root() / "cache").empty());
}

// What a file manager lists is not always a document, nor readable at all.
TEST_F(ThumbnailerTest, InputsThatMustNotOrCannotBeReadLeaveNoOutput)
{
    const fs::path sample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "gantt-chart.tvx";
    {
        std::ifstream in(sample, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(Root() / "truncated.tvx", std::ios::binary) << head;
    }
    ASSERT_EQ(mkfifo((Root() / "pipe.tvx").c_str(), 0600), 0);
    {
        // Past the size any thumbnail reads, without taking the disk.
        std::ofstream(Root() / "huge.tvx").close();
        fs::resize_file(Root() / "huge.tvx", 200ull << 20);
    }
    std::ofstream(Root() / "text.tvx") << "not a document\n";
    fs::create_directory(Root() / "folder.tvx");
    const fs::path out = Root() / "out";
    fs::create_directory(out);
    for (const char* pszName : {"truncated.tvx", "pipe.tvx", "huge.tvx", "text.tvx", "folder.tvx", "missing.tvx"})
    {
        SCOPED_TRACE(pszName);
        const auto start = std::chrono::steady_clock::now();
        std::string printed;
        EXPECT_FALSE(RunCommand(ThumbnailCommand(128, Root() / pszName, out / "thumb.png") + " 2>&1", printed));
        // The deadline is 10 s; the margin is for a loaded machine, a missing
        // deadline would hang here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_FALSE(printed.empty()) << "no reason given";
        EXPECT_TRUE(FilesUnder(out).empty()) << printed;
    }
    // Sizes out of range and a wrong number of arguments.
    const std::string program = Quoted((ProgramFolder() / "Tivanex").string());
    for (const char* args : {"/thumbnail 0 a b", "/thumbnail 99999 a b", "/thumbnail 12x a b", "/thumbnail 128 a"})
    {
        SCOPED_TRACE(args);
        std::string printed;
        EXPECT_FALSE(RunCommand(program + " " + args + " 2>&1", printed));
    }
}

TEST_F(ThumbnailerTest, TheEntriesPassTheDesktopsValidator)
{
    ASSERT_TRUE(ToolWorks("desktop-file-validate --help", "desktop-file-utils"));
    std::vector<CDesktopFile> files;
    ASSERT_TRUE(MakeDesktopFiles((ProgramFolder() / "Tivanex").c_str(), files, nullptr));
    for (const char* pszEntry : {"applications/tivane.desktop", "applications/tivane-viewer.desktop"})
    {
        SCOPED_TRACE(pszEntry);
        const std::string bytes = FileOf(files, pszEntry);
        ASSERT_FALSE(bytes.empty());
        const fs::path path = Root() / fs::path(pszEntry).filename();
        std::ofstream(path, std::ios::binary) << bytes;
        std::string printed;
        EXPECT_TRUE(RunCommand("desktop-file-validate " + Quoted(path.string()) + " 2>&1", printed)) << printed;
        EXPECT_EQ(printed, "");
    }
    const std::string viewer = FileOf(files, "applications/tivane-viewer.desktop");
    EXPECT_NE(viewer.find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_NE(viewer.find("\nMimeType=application/x-olvo-document;application/x-dorv-document;\n"), std::string::npos);
    EXPECT_NE(viewer.find("/Glimra\" %f\n"), std::string::npos) << viewer;
    const std::string thumbnailer = FileOf(files, "thumbnailers/tivane.thumbnailer");
    EXPECT_NE(thumbnailer.find("\nMimeType=application/x-tivane-document;application/x-olvo-document;"
                               "application/x-dorv-document;\n"),
              std::string::npos);
}

// The types the thumbnailer names are the ones the desktop's type database
// gives the three extensions once the program's types are registered.
TEST_F(ThumbnailerTest, ListsTheTypesTheDesktopGivesTheThreeExtensions)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/xdg-mime --version", "xdg-utils"));
    ASSERT_TRUE(ToolWorks("gio version", "libglib2.0-bin"));
    ASSERT_TRUE(ToolWorks("update-mime-database -v", "shared-mime-info"));
    const fs::path data = Root() / "data";
    CString failure;
    ASSERT_TRUE(RegisterDesktopIntegration((ProgramFolder() / "Tivanex").c_str(), &failure));
    std::string entry;
    {
        std::ifstream in(data / "thumbnailers/tivane.thumbnailer", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        entry = bytes.str();
    }
    const size_t nAt = entry.find("\nMimeType=");
    ASSERT_NE(nAt, std::string::npos) << entry;
    std::set<std::string> listed;
    std::istringstream types(entry.substr(nAt + 10, entry.find('\n', nAt + 10) - nAt - 10));
    for (std::string type; std::getline(types, type, ';');)
        if (!type.empty())
            listed.insert(type);

    // Real contents under each name, as a file manager meets them.
    const fs::path files = Root() / "files";
    fs::create_directory(files);
    const fs::path sample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "gantt-chart.tvx";
    fs::copy_file(sample, files / "plan.tvx");
    fs::copy_file(sample, files / "older.olv");
    WriteDorvBytes(files / "cards.dvp", DvpWithCards());
    std::set<std::string> given;
    for (const char* pszName : {"plan.tvx", "older.olv", "cards.dvp"})
    {
        std::string type;
        RunCommand("XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=" + Quoted(data.string()) +
                       " XDG_DATA_DIRS=/usr/share /usr/bin/xdg-mime query filetype " +
                       Quoted((files / pszName).string()) + " 2>/dev/null",
                   type);
        while (!type.empty() && (type.back() == '\n' || type.back() == ' '))
            type.pop_back();
        EXPECT_FALSE(type.empty()) << pszName;
        given.insert(type);
    }
    EXPECT_EQ(listed, given);
}

} // namespace thumbnailer_test
