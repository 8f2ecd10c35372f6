// `cmake --install` of the built program into a scratch prefix (with a space
// in it): the program folder holds the program, its libraries, modules and
// data and nothing of the build; the installed program runs from there (a
// batch export of a sample); desktop-file-validate accepts the menu entry,
// appstreamcli the catalogue entry and the tree, groff the manual page; the
// icon is there at every fixed size; and with the installed types known,
// the desktop's own lookup names our types for the samples and small files
// of each kind, by extension and by magic, and our entry as their default
// program.
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include "TivaneVersion.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace install_test
{

namespace fs = std::filesystem;

namespace
{

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(InstallTest, InstalledProgramRunsAndTheDesktopKnowsItsTypes)
{
    CScratchFolder scratch;
    const fs::path prefix = scratch.Root() / "pre fix";
    std::string out;
    ASSERT_TRUE(RunCommand(std::string(TIVANE_CMAKE_COMMAND) + " --install " + Quoted(TIVANE_BINARY_DIR) +
                               " --prefix " + Quoted(prefix) + " 2>&1",
                           out))
        << out;

    // The program folder, through the link in bin.
    const fs::path link = prefix / "bin/Tivanex";
    ASSERT_TRUE(fs::is_symlink(link));
    const fs::path folder = fs::canonical(link).parent_path();
    EXPECT_EQ(folder.filename(), "tivane");
    for (const char* file : {"Tivanex", "libWendro.so", "libGrouvel.so", "Holiday.dat", "OnePoint.txt", "Parts.cfg"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    EXPECT_TRUE(fs::is_directory(folder / "Parts"));
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("test_", 0) != 0 && name.rfind("bench_", 0) != 0 && name != "PartsGenerator" &&
                    name != "StringTableGen" && name != "MenuTableGen")
            << name << " is the build's, not the program's";
    }

    // Its libraries are found beside it, not in the build.
    ASSERT_TRUE(ToolWorks("/usr/bin/readelf --version", "binutils"));
    ASSERT_TRUE(RunCommand("/usr/bin/readelf -d " + Quoted(folder / "Tivanex"), out));
    EXPECT_NE(out.find("[$ORIGIN]"), std::string::npos) << out;
    EXPECT_EQ(out.find(TIVANE_BINARY_DIR), std::string::npos) << out;
    ASSERT_TRUE(RunCommand("env -u LD_LIBRARY_PATH /usr/bin/ldd " + Quoted(folder / "Tivanex"), out));
    EXPECT_EQ(out.find("not found"), std::string::npos) << out;
    // The program's own layers are inside it: the loader maps no library of ours at its start.
    EXPECT_EQ(out.find(folder.string()), std::string::npos) << out;
    // What the older-file reader and the wizard modules call of the program,
    // the program exports, so the program loads them from its folder.
    std::string exports;
    ASSERT_TRUE(RunCommand("/usr/bin/nm -D --defined-only --format=posix " + Quoted(folder / "Tivanex"), exports));
    std::set<std::string> exported;
    std::istringstream exportLines(exports);
    for (std::string line; std::getline(exportLines, line);)
        exported.insert(line.substr(0, line.find(' ')));
    for (const char* module : {"libWendro.so", "libGrouvel.so"})
    {
        SCOPED_TRACE(module);
        std::string imports;
        ASSERT_TRUE(RunCommand("/usr/bin/nm -D --undefined-only --format=posix " + Quoted(folder / module), imports));
        // What the module's own libraries define (a sanitizer's runtime among them).
        std::set<std::string> fromLibraries;
        ASSERT_TRUE(RunCommand("env -u LD_LIBRARY_PATH /usr/bin/ldd " + Quoted(folder / module), out));
        std::istringstream libraryLines(out);
        for (std::string line; std::getline(libraryLines, line);)
        {
            const size_t arrow = line.find("=> /");
            if (arrow == std::string::npos)
                continue;
            const std::string library = line.substr(arrow + 3, line.find(" (", arrow) - arrow - 3);
            std::string defined;
            ASSERT_TRUE(RunCommand("/usr/bin/nm -D --defined-only --format=posix " + Quoted(library), defined));
            std::istringstream definedLines(defined);
            for (std::string symbolLine; std::getline(definedLines, symbolLine);)
            {
                const std::string name = symbolLine.substr(0, symbolLine.find(' '));
                fromLibraries.insert(name.substr(0, name.find('@')));
            }
        }
        std::istringstream importLines(imports);
        int nProgramImports = 0;
        for (std::string line; std::getline(importLines, line);)
        {
            const std::string symbol = line.substr(0, line.find(' '));
            // Versioned names come from the system's libraries; weak ones may stay unresolved.
            if (symbol.find('@') != std::string::npos || line.find(" w") != std::string::npos ||
                fromLibraries.count(symbol))
                continue;
            ++nProgramImports;
            EXPECT_TRUE(exported.count(symbol)) << symbol;
        }
        EXPECT_GT(nProgramImports, 0);
    }

    // It runs: a batch export of a sample.
    const fs::path png = scratch.Root() / "tmp/page.png";
    EXPECT_TRUE(RunCommand("env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen " + Quoted(link) + " /e " +
                               Quoted(std::string(TIVANE_SOURCE_DIR) + "/samples/affinity-diagram.tvx") + " " +
                               Quoted(png) + " 2>&1",
                           out))
        << out;
    ASSERT_TRUE(fs::is_regular_file(png));
    std::ifstream pngIn(png, std::ios::binary);
    char magic[4] = {};
    pngIn.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // The menu entry.
    const fs::path entry = prefix / "share/applications/tivane.desktop";
    ASSERT_TRUE(ToolWorks("/usr/bin/desktop-file-validate --help", "desktop-file-utils"));
    EXPECT_TRUE(RunCommand("/usr/bin/desktop-file-validate " + Quoted(entry) + " 2>&1", out)) << out;
    EXPECT_EQ(out, "");
    std::ifstream entryIn(entry);
    std::string line;
    bool bExec = false;
    while (std::getline(entryIn, line))
        if (line.rfind("Exec=", 0) == 0)
        {
            bExec = true;
            EXPECT_EQ(line, "Exec=\"" + (folder / "Tivanex").string() + "\" %f");
        }
    EXPECT_TRUE(bExec);
    for (const char* icon : {"share/icons/hicolor/scalable/apps/tivane.svg",
                             "share/icons/hicolor/scalable/mimetypes/application-x-dorv-document.svg"})
        EXPECT_TRUE(fs::is_regular_file(prefix / icon)) << icon;
    for (int nSize : {16, 24, 32, 48, 64, 128, 256})
    {
        const std::string size = std::to_string(nSize);
        const fs::path png = prefix / ("share/icons/hicolor/" + size + "x" + size + "/apps/tivane.png");
        const QImage icon(QString::fromStdString(png.string()));
        EXPECT_EQ(icon.width(), nSize) << png;
        EXPECT_EQ(icon.height(), nSize) << png;
        if (nSize != 16 || icon.isNull())
            continue;
        // Drawn for its size: whole pixels, where a scaled picture has
        // half-covered ones along every edge.
        int nPartial = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
            {
                const int alpha = qAlpha(icon.pixel(x, y));
                nPartial += alpha != 0 && alpha != 255;
            }
        EXPECT_EQ(nPartial, 0) << png;
    }

    // The catalogue entry, alone and with the tree it describes (the menu
    // entry it launches, its icon); its newest release is this version.
    const fs::path metainfo = prefix / "share/metainfo/example.tivane.Tivane.metainfo.xml";
    ASSERT_TRUE(ToolWorks("/usr/bin/appstreamcli --version", "appstream"));
    EXPECT_TRUE(RunCommand("/usr/bin/appstreamcli validate --no-net " + Quoted(metainfo) + " 2>&1", out)) << out;
    EXPECT_TRUE(RunCommand("/usr/bin/appstreamcli validate-tree --no-net " + Quoted(prefix) + " 2>&1", out)) << out;
    {
        std::ifstream in(metainfo);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t release = text.find("<release ");
        ASSERT_NE(release, std::string::npos);
        EXPECT_EQ(text.find(std::string("version=\"") + TIVANE_VERSION + "\"", release), text.find("version=", release))
            << "the newest release is not " << TIVANE_VERSION;
        // The screenshots it names are ours (shell/desktop/data/screenshots),
        // of the size it says.
        const std::regex image(R"re(<image type="source" width="(\d+)" height="(\d+)">[^<]*/([^/<]+)</image>)re");
        int nImages = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it, ++nImages)
        {
            const fs::path shot = fs::path(TIVANE_SOURCE_DIR) / "shell/desktop/data/screenshots" / (*it)[3].str();
            const QImage picture(QString::fromStdString(shot.string()));
            EXPECT_EQ(picture.width(), std::stoi((*it)[1].str())) << shot;
            EXPECT_EQ(picture.height(), std::stoi((*it)[2].str())) << shot;
        }
        EXPECT_GT(nImages, 0);
    }

    // The manual page, of this version, without a formatter's warning.
    const fs::path manual = prefix / "share/man/man1/Tivanex.1";
    ASSERT_TRUE(fs::is_regular_file(manual));
    {
        std::ifstream in(manual);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("\"Tivane ") + TIVANE_VERSION + "\""), std::string::npos);
    }
    ASSERT_TRUE(ToolWorks("/usr/bin/groff --version", "groff-base"));
    EXPECT_TRUE(RunCommand("/usr/bin/groff -man -Tutf8 -ww -z " + Quoted(manual) + " 2>&1", out)) << out;
    EXPECT_EQ(out, "");

    // The types, as the desktop's lookup sees them with the prefix's data.
    ASSERT_TRUE(ToolWorks("/usr/bin/update-mime-database -v", "shared-mime-info"));
    ASSERT_TRUE(ToolWorks("/usr/bin/xdg-mime --version", "xdg-utils"));
    ASSERT_TRUE(RunCommand("/usr/bin/update-mime-database " + Quoted(prefix / "share/mime") + " 2>&1", out)) << out;
    const fs::path files = scratch.Root() / "tmp";
    // xdg-mime's own scripts split the data folders at blanks.
    const fs::path share = scratch.Root() / "share";
    fs::create_directory_symlink(prefix / "share", share);
    const std::string env = "XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=" + Quoted(scratch.Root() / "data") +
                            " XDG_DATA_DIRS=" + Quoted(share.string() + ":/usr/share") + " ";
    auto type = [&](const fs::path& file) {
        std::string t;
        RunCommand(env + "/usr/bin/xdg-mime query filetype " + Quoted(file) + " 2>/dev/null", t);
        return Trimmed(t);
    };
    for (const auto& sample : fs::directory_iterator(fs::path(TIVANE_SOURCE_DIR) / "samples"))
    {
        if (sample.path().extension() == ".tvx")
        {
            EXPECT_EQ(type(sample.path()), "application/x-tivane-document") << sample.path();
        }
    }

    const std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    // The header the older format's reader takes: 1024 bytes, "CF" after
    // the title, then at most four sections.
    std::string dvp(1024, '\0');
    dvp.replace(256, 2, "CF");
    dvp[262] = 3;
    // A note that happens to hold "CF" where the title ends.
    std::string note;
    while (note.size() < 1200)
        note += "minutes of the meeting, ";
    note.replace(256, 2, "CF");
    std::string shortNote(300, 'x');
    shortNote.replace(256, 2, "CF");
    shortNote[262] = 1;
    shortNote[263] = 0;
    // Outlines in Shift-JIS whose first bytes other readers take for a key
    // ("問い..." of the cause-and-effect sample; a key packet's tag).
    const std::string outline = "\x96\xE2\x82\xA2\x8D\x87\x82\xED\x82\xB9\r\n\r\n\t\x95\xD4\x8E\x96\r\n";
    const std::string keyLike = "\x95\x01\x82\xA0\r\n\r\n\t\x82\xA2\r\n";
    const std::string dvm = "ODVM" + std::string(60, '\0');
    const struct
    {
        const char* name;
        std::string bytes;
        const char* type;
    } cases[] = {
        {"idea.olv", compound, "application/x-olvo-document"},
        {"plan.tvx", compound, "application/x-tivane-document"},
        {"PLAN.TVX", compound, "application/x-tivane-document"},
        {"old.dvp", dvp, "application/x-dorv-document"},
        {"outline.dvt", "テーマ\n\t見出し\n", "text/x-dorv-outline"},
        {"cause.dvt", outline, "text/x-dorv-outline"},
        {"key-like.dvt", keyLike, "text/x-dorv-outline"},
        {"page.dvm", dvm, "application/x-tivane-page-template"},
        // No extension: the magic alone; another program's compound file
        // stays the generic kind.
        {"page-template", dvm, "application/x-tivane-page-template"},
        {"old-document", dvp, "application/x-dorv-document"},
        {"spreadsheet", compound, "application/x-ole-storage"},
        {"note", note, "text/plain"},
        {"short-note", shortNote, "text/plain"},
    };
    for (const auto& c : cases)
    {
        WriteBytes(files / c.name, c.bytes);
        EXPECT_EQ(type(files / c.name), c.type) << c.name;
    }
    // Another package claiming the outline's extension leaves it ours.
    const fs::path userMime = scratch.Root() / "data/mime";
    fs::create_directories(userMime / "packages");
    WriteBytes(userMime / "packages/other.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"video/x-other\"><comment>other</comment><glob pattern=\"*.dvt\"/></mime-type>\n"
               "</mime-info>\n");
    ASSERT_TRUE(RunCommand("/usr/bin/update-mime-database " + Quoted(userMime) + " 2>&1", out)) << out;
    for (const char* name : {"outline.dvt", "cause.dvt", "key-like.dvt"})
        EXPECT_EQ(type(files / name), "text/x-dorv-outline") << name << " beside another package's type";
    ASSERT_TRUE(RunCommand(env + "/usr/bin/xdg-mime query default application/x-tivane-document", out));
    EXPECT_EQ(Trimmed(out), "tivane.desktop");
}

} // namespace

} // namespace install_test
