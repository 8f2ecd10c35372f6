// The layer rules, checked on the source tree: a file includes only its own
// folder and the folders of the targets its target links (the layer map the
// build writes), and never a top-level folder above its own in the order the
// README gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

// This file's own names, apart from those of the files built with it.
namespace layer_test
{

namespace fs = std::filesystem;

namespace
{

// Folder (relative to the source tree) -> folders it may include.
using LayerMap = std::map<std::string, std::set<std::string>>;
// Top-level folder -> rank; equal ranks stand side by side.
using LayerOrder = std::map<std::string, int>;

// A file that cannot be opened gives an empty string and no error. The parsers then return an
// empty map or order, which TheTreeKeepsItsLayers asserts against.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The first word of a line is a folder and the words after it are what it may include. The line
// "foundation/draw foundation/text framework/core" gives foundation/draw a set of three, because
// the folder itself is inserted too.
LayerMap ParseLayerMap(const std::string& text)
{
    LayerMap map;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string own, dir;
        // A blank line has no first word and must not create an entry with an empty name.
        if (!(words >> own))
            continue;
        // This is a reference into the map, so a second line for the same folder adds to its set
        // instead of replacing it.
        std::set<std::string>& allowed = map[own];
        allowed.insert(own);
        while (words >> dir)
            allowed.insert(dir);
    }
    return map;
}

// The README line "dependencies point downwards only (`a` < `b`, `c` < ...)":
// names between two "<" share a rank.
LayerOrder ParseLayerOrder(const std::string& readme)
{
    LayerOrder order;
    // Without the phrase the order stays empty. Callers have to check for that, since an empty
    // order switches off the rank comparison in FindViolations.
    const size_t at = readme.find("dependencies point downwards only");
    if (at == std::string::npos)
        return order;
    // Cutting at the line end keeps backticked names further down the README out of the order. If
    // no newline follows, the count becomes huge and substr stops at the end of the text.
    const std::string line = readme.substr(at, readme.find('\n', at) - at);
    int rank = 0;
    size_t pos = line.find('(');
    while (pos != std::string::npos && pos < line.size())
    {
        const size_t open = line.find_first_of("`<", pos);
        if (open == std::string::npos)
            break;
        if (line[open] == '<')
        {
            // For the list a < b, c < d the rank is 0 at a, the first "<" makes it 1 for both b
            // and c, and the next makes it 2 for d. The comma is passed over because the search
            // looks for backticks and "<" alone.
            ++rank;
            pos = open + 1;
            continue;
        }
        const size_t close = line.find('`', open + 1);
        // A name that lacks its closing backtick ends the scan; the names read before it are kept.
        if (close == std::string::npos)
            break;
        order[line.substr(open + 1, close - open - 1)] = rank;
        pos = close + 1;
    }
    return order;
}

// "foundation/text" gives "foundation". A name without a slash comes back whole, because find then
// returns npos.
std::string TopFolder(const std::string& dir)
{
    return dir.substr(0, dir.find('/'));
}

// Every include of a project header that breaks a rule, as "file: message".
std::vector<std::string> FindViolations(const fs::path& root, const LayerMap& map, const LayerOrder& order)
{
    // Blanks are allowed before and after the hash sign. Angle-bracket includes do not match, and
    // neither does an include behind a comment sign, since the hash must be the first thing on the
    // line that is not a blank.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> found;
    for (const auto& [dir, allowed] : map)
    {
        const fs::path folder = root / dir;
        if (!fs::is_directory(folder))
            continue;
        // A folder missing from the order gets no rank check, just the link check.
        // EveryLayerFolderStandsInTheReadmeOrder exists to catch such folders.
        const auto own = order.find(TopFolder(dir));
        // The iterator does not descend, so a subfolder is checked only if the map has a line of
        // its own for it.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            const std::string file = dir + "/" + entry.path().filename().string();
            std::istringstream lines(ReadFile(entry.path()));
            std::string line;
            std::smatch m;
            while (std::getline(lines, line))
            {
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string target = m[1].str();
                const size_t slash = target.rfind('/');
                if (slash == std::string::npos)
                    continue; // beside the file, or a generated header
                const std::string targetDir = target.substr(0, slash);
                const auto rank = order.find(TopFolder(targetDir));
                // The rank is tested first, so an upward include is reported even if the map
                // allows it, and an include that breaks both rules is reported once. Equal ranks,
                // and targets without a rank such as tests, go on to the link check.
                if (own != order.end() && rank != order.end() && rank->second > own->second)
                    found.push_back(file + ": includes \"" + target + "\", a folder above its own layer");
                else if (allowed.count(targetDir) == 0)
                    found.push_back(file + ": includes \"" + target + "\", but its target does not link " + targetDir);
            }
        }
    }
    return found;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

TEST(Layers, TheTreeKeepsItsLayers)
{
    const LayerMap map = ParseLayerMap(ReadFile(fs::path(TIVANE_BINARY_DIR) / "layers.txt"));
    const LayerOrder order = ParseLayerOrder(ReadFile(fs::path(TIVANE_SOURCE_DIR) / "README.md"));
    // With an empty map FindViolations would visit no folder and the test would pass without
    // having checked anything.
    ASSERT_FALSE(map.empty()) << "the build wrote no layer map";
    ASSERT_FALSE(order.empty()) << "README.md lost its layer order";
    const std::vector<std::string> found = FindViolations(TIVANE_SOURCE_DIR, map, order);
    EXPECT_TRUE(found.empty()) << Joined(found);
}

TEST(Layers, EveryLayerFolderStandsInTheReadmeOrder)
{
    const LayerMap map = ParseLayerMap(ReadFile(fs::path(TIVANE_BINARY_DIR) / "layers.txt"));
    const LayerOrder order = ParseLayerOrder(ReadFile(fs::path(TIVANE_SOURCE_DIR) / "README.md"));
    for (const auto& [dir, allowed] : map)
        EXPECT_EQ(order.count(TopFolder(dir)), 1u) << dir << " is not in the README's layer order";
}

// The folder manager joins the views and the program's controls, and the
// program's shell builds on it.
TEST(Layers, ManagerStandsBetweenTheViewsAndTheShell)
{
    const LayerOrder order = ParseLayerOrder(ReadFile(fs::path(TIVANE_SOURCE_DIR) / "README.md"));
    ASSERT_EQ(order.count("manager"), 1u);
    // The comparisons are strict, so a manager placed side by side with one of these folders fails
    // as well.
    EXPECT_GT(order.at("manager"), order.at("views"));
    EXPECT_GT(order.at("manager"), order.at("ui"));
    EXPECT_LT(order.at("manager"), order.at("shell"));
}

TEST(Layers, ReadmeOrderGivesSideBySideFoldersOneRank)
{
    const LayerOrder order = ParseLayerOrder("x dependencies point downwards only (`a` < `b`, `c` < `d`).\n");
    EXPECT_EQ(order, (LayerOrder{{"a", 0}, {"b", 1}, {"c", 1}, {"d", 2}}));
}

// A small tree with one planted include per case.
class PlantedIncludes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a buffer it can change
        // and not a temporary string.
        std::string pattern = (fs::temp_directory_path() / "tivane-layers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* dir : {"framework/core", "foundation/text", "foundation/draw", "model/qr"})
            fs::create_directories(m_root / dir);
        // foundation/draw links foundation/text but not the other way round. With both at rank 1,
        // that makes the sideways case a pure link violation.
        m_map = ParseLayerMap("framework/core\n"
                              "foundation/text framework/core\n"
                              "foundation/draw foundation/text framework/core\n"
                              "model/qr framework/core\n");
        m_order = {{"framework", 0}, {"foundation", 1}, {"model", 2}};
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // FindViolations reads it. The folder must already exist.
    void Plant(const std::string& file, const std::string& text) { std::ofstream(m_root / file) << text; }

    fs::path m_root;
    LayerMap m_map;
    LayerOrder m_order;
};

TEST_F(PlantedIncludes, EachBrokenRuleIsReported)
{
    struct Case
    {
        const char* name;
        const char* file;
        const char* text;
        const char* expected; // empty: no violation
    };
    const Case cases[] = {
        {"upward", "foundation/text/A.h", "#include \"model/qr/QREncoder.h\"\n", "above its own layer"},
        {"upward from a source", "framework/core/A.cpp", "  #  include \"foundation/text/B.h\"\n",
         "above its own layer"},
        {"sideways, not linked", "foundation/text/A.h", "#include \"foundation/draw/B.h\"\n",
         "does not link foundation/draw"},
        {"into the tests", "foundation/draw/A.cpp", "#include \"tests/support/X.h\"\n", "does not link tests/support"},
        {"downward, linked", "foundation/draw/A.cpp", "#include \"foundation/text/B.h\"\n", ""},
        {"own folder", "model/qr/A.cpp", "#include \"model/qr/A.h\"\n", ""},
        {"beside the file", "model/qr/A.cpp", "#include \"A.h\"\n", ""},
        {"system header", "model/qr/A.cpp", "#include <model/x/Y.h>\n", ""},
        {"not a header file", "model/qr/notes.txt", "#include \"shell/X.h\"\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Plant(c.file, c.text);
        const std::vector<std::string> found = FindViolations(m_root, m_map, m_order);
        if (c.expected[0] == '\0')
            EXPECT_TRUE(found.empty()) << Joined(found);
        else
        {
            // The first case breaks both rules, going from rank 1 to rank 2 without a link, and
            // must still give a single message.
            ASSERT_EQ(found.size(), 1u) << Joined(found);
            EXPECT_NE(found[0].find(c.file), std::string::npos) << found[0];
            EXPECT_NE(found[0].find(c.expected), std::string::npos) << found[0];
        }
        // A file left behind would add its own violation to the next case's count.
        fs::remove(m_root / c.file);
    }
}

} // namespace

} // namespace layer_test
