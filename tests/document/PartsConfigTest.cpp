// "Parts.cfg": categories and their sections as read, the settings dialog's
// whole rewrite byte for byte (and by Python's configparser), new category
// numbers and the keys a user part adds or a removal takes out.
#include "document/PartsConfig.h"

#include "document/PartsFile.h"
#include "framework/core/Exceptions.h"
#include "framework/os/FileAttributes.h"
#include "tests/support/Japanese.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace parts_config_test
{

namespace
{

namespace fs = std::filesystem;

class PartsConfigTest : public ::testing::Test
{
protected:
    // Takes UTF-8 and stores the double-byte form that the program reads, replacing any earlier
    // file. The unnamed stream closes at the end of the statement, so the next call sees the
    // complete file.
    void Write(const std::string& utf8)
    {
        const CString text = J(utf8.c_str());
        std::ofstream(path, std::ios::binary).write(text.GetString(), text.GetLength());
    }
    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CScratchFolder scratch;
    // Built from "scratch", so it must stay declared after it: members are initialised in the
    // order of declaration.
    std::string path = (scratch.Root() / "Parts.cfg").string();
};

TEST_F(PartsConfigTest, CategoryValues)
{
    struct Case
    {
        const char* value;
        const char* name;
        LONG number;
    };
    // The split is at the last comma, so "a, b, 7" has the name "a, b". Without a comma the whole
    // value is taken as the number: "42" gives 42 with no name, and "no comma" gives 0. A number
    // ends at the first character that is no digit and is held to the 32-bit range.
    const Case cases[] = {
        {"矢印, 100", "矢印", 100},
        {"a, b, 7", "a, b", 7},
        {"trailing   ,-12", "trailing", -12},
        {"no comma", "", 0},
        {"42", "", 42},
        {"x, 12abc", "x", 12},
        {"x, 99999999999", "x", 2147483647},
        {"x, -99999999999", "x", -2147483647 - 1},
        {"x,", "x", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CString name;
        // No case expects -5, so even a result of 0 must have been stored by the call.
        LONG number = -5;
        SplitCategoryValue(J(c.value), name, number);
        EXPECT_EQ(U(name), c.name);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(PartsConfigTest, ListsEndAtTheFirstMissingOrEmptyKey)
{
    struct Case
    {
        const char* name;
        const char* file;
        std::vector<std::string> categories;
        std::vector<std::string> files; // of the first category
    };
    // Keys are asked for as 1, 2, 3 and so on, so a gap or an empty value hides all that follows:
    // with 3 missing, "4=D" is not read. A name with a path in it is only skipped, and the list
    // goes on. "表" is kept although its second byte in code page 932 has the value of a backslash.
    const Case cases[] = {
        {"keys 1, 2 and 4",
         "[-CATEGORY-]\n1=A, 1\n2=B, 2\n4=D, 4\n[1]\n1=a.iop\n2=b.iop\n",
         {"A", "B"},
         {"a.iop", "b.iop"}},
        {"an empty key 3",
         "[-CATEGORY-]\n1=A, 1\n2=B, 2\n3=\n4=D, 4\n[1]\n1=a.iop\n2=\n3=c.iop\n",
         {"A", "B"},
         {"a.iop"}},
        {"no key 1", "[-CATEGORY-]\n2=B, 2\n", {}, {}},
        {"no file", "", {}, {}},
        {"names leaving the folder skipped",
         "[-CATEGORY-]\n1=A, 1\n[1]\n1=../x.iop\n2=sub/y.iop\n3=..\n4=c:\\z.iop\n5=ok.iop\n6=.\n7=表.iop\n",
         {"A"},
         {"ok.iop", "表.iop"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the case before has to go, or "no file" would read that one. Removing a file
        // that does not exist is no error here.
        fs::remove(path);
        // An empty text means that no file is written at all, not that an empty one is.
        if (*c.file != '\0')
            Write(c.file);
        const std::vector<PartsCategory> read = ReadPartsConfig(path.c_str());
        ASSERT_EQ(read.size(), c.categories.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(U(read[i].strName), c.categories[i]);
        std::vector<std::string> files;
        if (!read.empty())
            for (const CString& f : read[0].fileNames)
                files.push_back(U(f));
        EXPECT_EQ(files, c.files);
    }
}

TEST_F(PartsConfigTest, ValuesAreAtMost255Bytes)
{
    // Key 0 of a category's section holds its patterns. Of the 300 bytes written here, the first
    // 255 come back.
    Write("[-CATEGORY-]\n1=A, 1\n[1]\n0=" + std::string(300, 'p') + "\n");
    EXPECT_EQ(ReadCategoryPatterns(path.c_str(), 1).GetLength(), 255);
}

TEST_F(PartsConfigTest, PatternsAreTrimmedAndFoundInTheFolder)
{
    // Four pieces lie between the commas, and the empty one is dropped, leaving three.
    const std::vector<CString> patterns = SplitPartsPatterns(" rk@*.iop , mt@*.iop,, sm@*.iop ");
    ASSERT_EQ(patterns.size(), 3u);
    EXPECT_EQ(patterns[0], CString("rk@*.iop"));
    EXPECT_EQ(patterns[2], CString("sm@*.iop"));
    EXPECT_TRUE(SplitPartsPatterns("").empty());

    const fs::path folder = scratch.Root() / "Parts";
    // A folder whose name fits the first pattern must not be reported as a part. The call also
    // creates "Parts" itself.
    fs::create_directories(folder / "rk@dir.iop");
    for (const char* name : {"rk@1.iop", "RK@2.IOP", "mt@1.iop", "ar@1.iop"})
        std::ofstream(folder / name);
    std::vector<CString> found =
        FindPartsFiles(folder.c_str(), SplitPartsPatterns("rk@*.iop, mt@*.iop, rk@1.iop, ../*.iop"));
    // A folder's listing has no fixed order, so the names are sorted before comparing. Capitals
    // come first by byte value.
    std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], CString("RK@2.IOP"));
    EXPECT_EQ(found[1], CString("mt@1.iop"));
    EXPECT_EQ(found[2], CString("rk@1.iop"));
}

TEST_F(PartsConfigTest, TheRewriteIsExactAndReadByConfigParser)
{
    std::vector<PartsCategory> categories(3);
    categories[0] = {J("矢印"), 100, "ar@*.iop", {"USR@0001.iop", "x.iop"}};
    categories[1] = {J("七つ道具"), -20, "rk@*.iop,mt@*.iop,sm@*.iop", {}};
    categories[2] = {J("新規"), 7, "", {}}; // added and left without parts
    // Nothing of the old text may survive, as the file is replaced and not merged.
    Write("old contents\n");
    ASSERT_TRUE(WritePartsConfig(path.c_str(), categories));
    // Each section is preceded by a blank line, and key 0 is written only if there are patterns,
    // so category 7 is left with a bare header. Going through J and U gives this text the same
    // conversions as the bytes it is compared with.
    const std::string expected = U(J("[-CATEGORY-]\r\n"
                                     "1=矢印, 100\r\n"
                                     "2=七つ道具, -20\r\n"
                                     "3=新規, 7\r\n"
                                     "\r\n[100]\r\n0=ar@*.iop\r\n1=USR@0001.iop\r\n2=x.iop\r\n"
                                     "\r\n[-20]\r\n0=rk@*.iop,mt@*.iop,sm@*.iop\r\n"
                                     "\r\n[7]\r\n"));
    EXPECT_EQ(U(CString(Bytes().c_str())), expected);
    const std::vector<PartsCategory> read = ReadPartsConfig(path.c_str());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].nNumber, -20);
    EXPECT_EQ(read[0].fileNames.size(), 2u);

    // Setting optionxform to str stops configparser from turning keys into lower case. Sections
    // are looked up by category number, sign included, and the empty section 7 must still exist.
    const std::string script = R"(import configparser, sys
c = configparser.ConfigParser()
c.optionxform = str
c.read(sys.argv[1], encoding='cp932')
print(c.sections())
print(c['-CATEGORY-']['2'], c['100']['1'], c['-20']['0'], dict(c['7']))
)";
    EXPECT_EQ(RunScript(scratch.Root(), Python(), script, "'" + path + "'"),
              "['-CATEGORY-', '100', '-20', '7']\n七つ道具, -20 USR@0001.iop rk@*.iop,mt@*.iop,sm@*.iop {}\n");

    // Moving a line renumbers the keys; numbers and sections stay.
    std::swap(categories[0], categories[2]);
    ASSERT_TRUE(WritePartsConfig(path.c_str(), categories));
    // rfind with position 0 can match only at the very start, so this asks whether the file begins
    // with the given text. The sections follow the new order too, while each category keeps its
    // number.
    EXPECT_EQ(U(CString(Bytes().c_str()))
                  .rfind("[-CATEGORY-]\r\n1=新規, 7\r\n2=七つ道具, -20\r\n3=矢印, 100\r\n\r\n[7]\r\n\r\n[-20]", 0),
              0u);
}

TEST_F(PartsConfigTest, AFailedRewriteKeepsTheOldFile)
{
    Write("[-CATEGORY-]\n1=A, 1\n");
    // Only reading is left allowed, so the rewrite must fail while Bytes can still show the old
    // text.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    CFileException error;
    EXPECT_FALSE(WritePartsConfig(path.c_str(), {PartsCategory{"B", 2, "", {}}}, &error));
    EXPECT_NE(error.m_cause, CFileException::none);
    EXPECT_EQ(Bytes(), "[-CATEGORY-]\n1=A, 1\n");
    ClearReadOnlyMark(path.c_str());
    // The same call now succeeds, which shows that the missing write permission was what stopped
    // the first one.
    EXPECT_TRUE(WritePartsConfig(path.c_str(), {PartsCategory{"B", 2, "", {}}}, &error));
}

TEST_F(PartsConfigTest, NewCategoryNumbersAreUnused)
{
    EXPECT_EQ(MakeCategoryNumber(500, {}), 500);
    // The search goes upwards from the number given to the first unused one: 500 and 501 are
    // taken, 502 is free, and 503 is never reached.
    EXPECT_EQ(MakeCategoryNumber(500, {500, 501, 503}), 502);
    EXPECT_EQ(MakeCategoryNumber(0xFFFFFFFF, {}), 0); // -1 is Other's
    // 0xFFFFFFFE is -2 as a LONG and in use; the next, -1, is reserved, so the search goes on to
    // 0.
    EXPECT_EQ(MakeCategoryNumber(0xFFFFFFFE, {-2}), 0);
    // Past the largest LONG the search goes on at the smallest. That is written as a subtraction
    // because 2147483648 does not fit an int.
    EXPECT_EQ(MakeCategoryNumber(0x7FFFFFFF, {0x7FFFFFFF}), -2147483647 - 1);

    // A section left behind by a removed category is in use too.
    Write("[-CATEGORY-]\n1=A, 10\n[10]\n1=a.iop\n[11]\n1=b.iop\n[x]\n");
    std::vector<LONG> used = ReadUsedCategoryNumbers(path.c_str());
    std::sort(used.begin(), used.end());
    // 10 appears twice, once from the category line and once from its section. "[x]" and the
    // category section are no numbers and add nothing.
    EXPECT_EQ(used, (std::vector<LONG>{10, 10, 11}));
    EXPECT_EQ(MakeCategoryNumber(10, used), 12);
}

TEST_F(PartsConfigTest, AUserPartIsListedUnderTheNextFreeKeys)
{
    Write("[-CATEGORY-]\n1=A, 10\n2=B, 20\n[10]\n0=ar@*.iop\n1=a.iop\n2=\n3=c.iop\n");
    // The result is the key used: 1 and 2 are taken, so the new category gets 3. It has no section
    // yet; the next call creates "[30]" with its first key.
    EXPECT_EQ(AddPartsCategory(path.c_str(), "New", 30), 3);
    EXPECT_EQ(AddCategoryFileName(path.c_str(), 30, "USR@0001.iop"), 1);
    // The empty key 2 counts as free. Filling it closes the gap that had ended the list, so
    // "c.iop" under key 3 becomes visible again.
    EXPECT_EQ(AddCategoryFileName(path.c_str(), 10, "USR@0002.iop"), 2);
    const std::vector<PartsCategory> read = ReadPartsConfig(path.c_str());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].strName, CString("New"));
    EXPECT_EQ(read[2].nNumber, 30);
    EXPECT_EQ(read[2].fileNames, std::vector<CString>{"USR@0001.iop"});
    EXPECT_EQ(read[0].fileNames, (std::vector<CString>{"a.iop", "USR@0002.iop", "c.iop"}));
}

TEST_F(PartsConfigTest, RemovingAKeyMovesTheLaterOnesDown)
{
    Write("[-CATEGORY-]\n1=A, 10\n[10]\n1=a.iop\n2=B.iop\n3=c.iop\n4=d.iop\n");
    // The name is found whatever its case. Keys 3 and 4 then move down to 2 and 3, since a gap at
    // 2 would hide them from the reader.
    EXPECT_TRUE(RemoveCategoryFileName(path.c_str(), 10, "b.IOP"));
    EXPECT_EQ(ReadCategoryFileNames(path.c_str(), 10), (std::vector<CString>{"a.iop", "c.iop", "d.iop"}));
    // The last key has nothing after it to move, while removing the first shifts the one file that
    // remains to key 1.
    EXPECT_TRUE(RemoveCategoryFileName(path.c_str(), 10, "d.iop"));
    EXPECT_TRUE(RemoveCategoryFileName(path.c_str(), 10, "a.iop"));
    EXPECT_EQ(ReadCategoryFileNames(path.c_str(), 10), std::vector<CString>{"c.iop"});
    EXPECT_FALSE(RemoveCategoryFileName(path.c_str(), 10, "zz.iop"));
    // One category and one file are left, so no key 2 may stand anywhere, not even an empty one
    // left over from the moves.
    EXPECT_EQ(Bytes().find("2="), std::string::npos);
}

} // namespace

} // namespace parts_config_test
