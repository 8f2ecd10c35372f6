// The page template files: paper, header and footer, and background
// templates written and read back field for field, the keys as the files
// hold them, completeness, the lists in file order, deletion, and values a
// hand-edited or damaged file may hold.
#include "document/PageTemplates.h"

#include "foundation/files/Paths.h"
#include "framework/os/PrivateProfile.h"
#include "tests/support/Japanese.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_templates_test
{

namespace
{

// Binary mode keeps line ends and double-byte characters exactly as they lie on disk. A file that
// cannot be opened gives an empty string, so a search in it simply finds nothing.
std::string FileText(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Converting through U lets the expected lists be written as UTF-8 literals and compared as plain
// strings.
std::vector<std::string> Names(const std::vector<CString>& names)
{
    std::vector<std::string> v;
    for (const CString& name : names)
        v.push_back(U(name));
    return v;
}

// Sets every byte of the form, so a field the reader leaves alone keeps a recognisable pattern,
// while one it clears or fills does not. A zeroed form could not tell "set to 0" from "not
// touched".
FormData Filled(BYTE b)
{
    FormData form;
    std::memset(&form, b, sizeof form);
    return form;
}

// The template paths are a setting shared by the whole program, so each test points them at its
// own scratch folder and puts the default back afterwards. No test finds templates that another
// one wrote.
class PageTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitPageTemplatePaths(scratch.Path()); }
    void TearDown() override { InitPageTemplatePaths(); }

    // Asked anew on each call and not kept, because the answer follows the latest
    // InitPageTemplatePaths call; the path test changes the folder halfway through.
    CString PathOf(PageTemplateFile file) const { return GetPageTemplatePath(file); }

    CScratchFolder scratch;
};

TEST_F(PageTemplatesTest, PathsLieInTheFolderGivenOrTheDataFolder)
{
    EXPECT_EQ(PathOf(PageTemplateFile::Paper), scratch.Path("PageTemplate.dat"));
    EXPECT_EQ(PathOf(PageTemplateFile::HeaderFooter), scratch.Path("HeaderFooterTemplate.dat"));
    EXPECT_EQ(PathOf(PageTemplateFile::Background), scratch.Path("BackgroundTemplate.dat"));
    // With no argument the paths go back to the data folder. Only the path is compared here;
    // nothing is written there.
    InitPageTemplatePaths();
    EXPECT_EQ(PathOf(PageTemplateFile::Paper), GetAppDataFilePath("PageTemplate.dat"));
}

TEST_F(PageTemplatesTest, PaperTemplateRoundTrip)
{
    FormData form{};
    std::strcpy(form.Name, J("Ａ４ 210 x 297 mm").GetString());
    form.Width = 2100;
    form.Height = 2970;
    form.Portrait = TRUE;
    // The order is left, top, right, bottom, as the keys below show. The negative bottom margin
    // must keep its sign through the text form.
    form.Margin = {150, 200, 160, -5};
    form.HedaerPos = 80;
    form.FooterPos = 90;
    const CString name = J("会議用");
    // The numbers after the form are the two partition counts, the two line widths and the repeat
    // flag. 1, 2, 3 and 4 all differ, so two values exchanged in writing or reading would show.
    ASSERT_TRUE(WritePaperTemplate(name, form, 1, 2, 3, 4, 1));

    // The keys in the order they are written, as decimal numbers.
    const std::string text = FileText(PathOf(PageTemplateFile::Paper));
    // Each search starts where the previous key was found, so a key that stands too early in the
    // file is not found and the order is checked along with the values.
    size_t at = 0;
    for (const char* key : {"Size=", "Width=2100", "Length=2970", "Portrait=1", "MarginLeft=150", "MarginTop=200",
                            "MarginRight=160", "MarginBottom=-5", "HedaerPos=80", "FooterPos=90", "HorzPartition=1",
                            "VertPartition=2", "HorzLineWidth=3", "VertLineWidth=4", "RepeatContent=1"})
    {
        SCOPED_TRACE(key);
        const size_t found = text.find(key, at);
        // This has to end the test: with npos stored in "at", the searches for all later keys
        // would fail too and hide which key was the first one missing.
        ASSERT_NE(found, std::string::npos);
        at = found;
    }

    // The form starts as 0xAB in every byte and the five numbers as -1, values that were never
    // written, so each match below must come from the file.
    FormData read = Filled(0xAB);
    int h = -1, v = -1, hw = -1, vw = -1, repeat = -1;
    ASSERT_TRUE(ReadPaperTemplate(name, read, h, v, hw, vw, repeat));
    EXPECT_EQ(U(read.Name), "Ａ４ 210 x 297 mm");
    EXPECT_EQ(read.Width, 2100);
    EXPECT_EQ(read.Height, 2970);
    EXPECT_EQ(read.Portrait, TRUE);
    EXPECT_EQ(read.Margin.left, 150);
    EXPECT_EQ(read.Margin.top, 200);
    EXPECT_EQ(read.Margin.right, 160);
    EXPECT_EQ(read.Margin.bottom, -5);
    EXPECT_EQ(read.HedaerPos, 80);
    EXPECT_EQ(read.FooterPos, 90);
    EXPECT_EQ(std::vector<int>({h, v, hw, vw, repeat}), std::vector<int>({1, 2, 3, 4, 1}));
    // Fields the template does not hold stay as they were.
    EXPECT_EQ(read.Background, static_cast<SHORT>(0xABAB));
}

// The return value tells only whether the required keys were there; the outputs are set either
// way. A whole template needs both halves, the form and the partitions, to be complete.
TEST_F(PageTemplatesTest, PaperCompleteness)
{
    const CString path = PathOf(PageTemplateFile::Paper);
    // A missing file reads as a zeroed form, and incomplete.
    FormData form = Filled(0x5A);
    int h = 7, v = 7, hw = 7, vw = 7, repeat = 7;
    EXPECT_FALSE(ReadPaperTemplate("none", form, h, v, hw, vw, repeat));
    EXPECT_STREQ(form.Name, "");
    EXPECT_EQ(form.Width, 0);
    EXPECT_EQ(form.Margin.bottom, 0);
    EXPECT_EQ(form.FooterPos, 0);
    EXPECT_EQ(std::vector<int>({h, v, hw, vw, repeat}), std::vector<int>({0, 0, 0, 0, 0}));

    // Without "Size" the form is still complete, with an empty name.
    FormData written{};
    // The other fields stay 0 but their keys are still written. It is the presence of a key that
    // makes a form complete, not a value other than zero.
    written.Width = 100;
    ASSERT_TRUE(WritePaperTemplate("paper", written, 0, 0, 0, 0, 0));
    // A null value deletes the key, while an empty string would leave "Size=" in the section.
    ASSERT_TRUE(WritePrivateProfileString("paper", "Size", nullptr, path));
    // Filled again so that the empty name must come from this read and is not left over from the
    // missing-file case above.
    form = Filled(0x5A);
    EXPECT_TRUE(ReadPaperForm("paper", form));
    EXPECT_STREQ(form.Name, "");
    EXPECT_EQ(form.Width, 100);

    // Every other key is required; partitions are checked on their own.
    for (const char* key :
         {"Width", "Length", "Portrait", "MarginLeft", "MarginTop", "MarginRight", "MarginBottom", "HedaerPos",
          "FooterPos", "HorzPartition", "VertPartition", "HorzLineWidth", "VertLineWidth", "RepeatContent"})
    {
        SCOPED_TRACE(key);
        // Writing the whole template again restores the key deleted in the previous round, so
        // exactly one key is missing each time.
        ASSERT_TRUE(WritePaperTemplate("one short", written, 0, 0, 0, 0, 0));
        ASSERT_TRUE(WritePrivateProfileString("one short", key, nullptr, path));
        // Sorts the keys by which reader needs them: nine belong to the form, five to the
        // partitions. The search is for "LineWidth" because the paper's own "Width" is a form key,
        // and a search for "Width" would put it on the wrong side.
        const bool bFormKey = std::string(key).find("Partition") == std::string::npos &&
                              std::string(key).find("LineWidth") == std::string::npos &&
                              std::string(key) != "RepeatContent";
        // Just one of the two readers may fail. With "Length" gone the form is incomplete and the
        // partitions are whole; with "VertPartition" gone it is the other way round. The combined
        // read fails in both cases.
        EXPECT_EQ(ReadPaperForm("one short", form), !bFormKey);
        EXPECT_EQ(ReadPartitions("one short", h, v, hw, vw, repeat), bFormKey);
        EXPECT_FALSE(ReadPaperTemplate("one short", form, h, v, hw, vw, repeat));
    }
}

TEST_F(PageTemplatesTest, HeaderFooterTemplateRoundTrip)
{
    PageInfoData block{};
    std::strcpy(block.Header.Text, J("&[ページ] / &[総ページ数]").GetString());
    block.Header.Position = 2;
    // Separator is a set of flags in memory, but the file holds only the line flag in
    // "HeaderSeparator"; the end page flag is expressed by whether "HeaderEndPage" exists.
    block.Header.Separator = HeaderFooterData::SeparatorLine | HeaderFooterData::HasEndPage;
    // Pages count from 0 in memory and from 1 in the file, so start 1 and end 3 become
    // "HeaderStartPage=2" and "HeaderEndPage=4".
    block.Header.StartPage = 1;
    block.Header.EndPage = 3;
    std::strcpy(block.Header.FaceName, J("ＭＳ ゴシック").GetString());
    block.Header.Size = 105;
    block.Header.Bold = TRUE;
    std::strcpy(block.Footer.Text, "Footer text");
    block.Footer.Position = 1;
    block.Footer.StartPage = 0;
    block.Footer.EndPage = 9; // no end page: not written
    std::strcpy(block.Footer.FaceName, "Arial");
    block.Footer.Size = 90;
    block.Footer.Italic = TRUE;
    block.PageType = 4;
    block.FixedPos = 1;
    const CString path = PathOf(PageTemplateFile::HeaderFooter);
    // A footer end page left from an earlier version of the template goes.
    ASSERT_TRUE(WritePrivateProfileString("hf", "FooterEndPage", "5", path));
    // The first page counts from 0 as well: 2 is written as "InitPageNo=3" and read back as 2.
    ASSERT_TRUE(WriteHeaderFooterTemplate("hf", block, 2));

    const std::string text = FileText(path);
    for (const char* line : {"HeaderStartPage=2", "HeaderEndPage=4", "HeaderSeparator=1", "FooterStartPage=1",
                             "FooterSeparator=0", "PageType=4", "InitPageNo=3", "FixedPos=1"})
    {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos);
    }
    // The key was put there with the value 5 before writing. If it survived, the reader would take
    // it for a real end page and set the footer's flag.
    EXPECT_EQ(text.find("FooterEndPage"), std::string::npos);

    PageInfoData read;
    // No field starts at 0 or FALSE, so the FALSE and 0 results below must have been stored by the
    // reader.
    std::memset(&read, 0xEE, sizeof read);
    int nFirstPage = -7;
    ReadHeaderFooterTemplate("hf", read, nFirstPage);
    EXPECT_EQ(nFirstPage, 2);
    EXPECT_EQ(U(read.Header.Text), "&[ページ] / &[総ページ数]");
    EXPECT_EQ(read.Header.Position, 2);
    // The file said only "HeaderSeparator=1"; the second flag was added again because the end page
    // key was found.
    EXPECT_EQ(read.Header.Separator, HeaderFooterData::SeparatorLine | HeaderFooterData::HasEndPage);
    EXPECT_EQ(read.Header.StartPage, 1);
    EXPECT_EQ(read.Header.EndPage, 3);
    EXPECT_EQ(U(read.Header.FaceName), "ＭＳ ゴシック");
    EXPECT_EQ(read.Header.Size, 105);
    EXPECT_EQ(read.Header.Bold, TRUE);
    EXPECT_EQ(read.Header.Italic, FALSE);
    EXPECT_STREQ(read.Footer.Text, "Footer text");
    EXPECT_EQ(read.Footer.Position, 1);
    EXPECT_EQ(read.Footer.Separator, 0) << "no end page key, no flag";
    EXPECT_EQ(read.Footer.StartPage, 0);
    EXPECT_STREQ(read.Footer.FaceName, "Arial");
    EXPECT_EQ(read.Footer.Size, 90);
    EXPECT_EQ(read.Footer.Italic, TRUE);
    EXPECT_EQ(read.PageType, 4);
    EXPECT_EQ(read.FixedPos, 1);
}

TEST_F(PageTemplatesTest, BackgroundTemplateRoundTripPerKind)
{
    // "picture" is null for the kinds that hold no picture name, and "keys" are lines that the
    // finished file must contain.
    struct Case
    {
        const char* name;
        SHORT kind;
        PageBackgroundProperty property;
        const char* picture;
        std::vector<const char*> keys;
    };
    PageBackgroundProperty fill{};
    // The file names the colours the other way round from the structure: the first member,
    // 0xFFFFFF, goes to "Color2" as 16777215, and the second, 0x123456, to "Color1" as 1193046.
    fill.Fill = {0x00FFFFFF, 0x00123456, 7};
    PageBackgroundProperty gradient{};
    gradient.Gradation = {3, 0x000000FF, 0x0000FF00, 0x00FF0000, 2, 0, 0};
    PageBackgroundProperty picture{};
    // All 32 bits of the colour are set. It is written as the signed number -1 and has to come
    // back with every bit, not clamped to 0.
    picture.Image = {1, static_cast<COLORREF>(-1)};
    const Case cases[] = {
        {"none", PageBackgroundNone, {}, nullptr, {"Type=0"}},
        {"fill", PageBackgroundFill, fill, nullptr, {"Type=1", "Pattern=7", "Color1=1193046", "Color2=16777215"}},
        {"gradient",
         PageBackgroundGradient,
         gradient,
         nullptr,
         {"Type=2", "Count=3", "Color1=255", "Color2=65280", "Color3=16711680", "Effect=2"}},
        {"picture", PageBackgroundPicture, picture, "/home/u/絵/空.png", {"Type=3", "Layout=1", "Color=-1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FormData form{};
        form.Background = c.kind;
        form.BackgroundProperty = c.property;
        // The converted name is a temporary that lives until the end of this whole expression, so
        // its pointer stays valid during the call.
        ASSERT_TRUE(WriteBackgroundTemplate(c.name, form, c.picture ? J(c.picture).GetString() : nullptr));

        FormData read{};
        // The start value shows that a template of another kind leaves the caller's picture name
        // alone and does not empty it.
        CString strPicture = "unchanged";
        ReadBackgroundTemplate(c.name, read, strPicture);
        EXPECT_EQ(read.Background, c.kind);
        // A byte comparison covers the whole property, including bytes that the kind does not use.
        // It can hold because both sides start out zeroed.
        EXPECT_EQ(std::memcmp(&read.BackgroundProperty, &form.BackgroundProperty, sizeof form.BackgroundProperty), 0);
        EXPECT_EQ(U(strPicture), c.picture ? c.picture : "unchanged");
    }
    // All four templates are sections of one file, and each key is looked for in the whole text.
    // Values that differ between the cases, such as 1193046 and 255 for "Color1", tie a line to
    // its template.
    const std::string text = FileText(PathOf(PageTemplateFile::Background));
    for (const Case& c : cases)
        for (const char* key : c.keys)
        {
            SCOPED_TRACE(key);
            EXPECT_NE(text.find(key), std::string::npos);
        }
}

TEST_F(PageTemplatesTest, ListsInFileOrderAndDelete)
{
    FormData form{};
    // The names are deliberately in no alphabetical order, so a list that was sorted would not
    // match the order of writing.
    for (const char* name : {"B5", "会議", "A4"})
        ASSERT_TRUE(WritePaperTemplate(J(name), form, 0, 0, 0, 0, 0));
    ASSERT_TRUE(WriteBackgroundTemplate("plain", form, nullptr));
    EXPECT_EQ(Names(ListPaperTemplates()), (std::vector<std::string>{"B5", "会議", "A4"}));
    EXPECT_EQ(Names(ListBackgroundTemplates()), (std::vector<std::string>{"plain"}));
    EXPECT_TRUE(ListHeaderFooterTemplates().empty()) << "a missing file lists nothing";

    // The middle one is deleted, which shows that its neighbours stay and keep their order.
    ASSERT_TRUE(DeleteTemplate(PageTemplateFile::Paper, J("会議")));
    EXPECT_EQ(Names(ListPaperTemplates()), (std::vector<std::string>{"B5", "A4"}));
    int h, v, hw, vw, repeat;
    EXPECT_FALSE(ReadPaperTemplate(J("会議"), form, h, v, hw, vw, repeat));
    EXPECT_TRUE(ReadPaperTemplate("A4", form, h, v, hw, vw, repeat));
}

TEST_F(PageTemplatesTest, HandEditedFiles)
{
    const CString path = PathOf(PageTemplateFile::Paper);
    {
        // The block closes the stream before the first read, so the whole text is on disk by then.
        // Binary mode keeps the written line ends.
        std::ofstream out(path.GetString(), std::ios::binary);
        // Blanks around names, a repeated section in another case, an empty
        // name, a comment, a header without its bracket, and a paper name
        // longer than its field that ends in a double-byte character.
        out << "; templates\r\n [ Letter ] \r\nSize=X" << J("あいうえおかきくけこさしすせそた").GetString()
            << "\r\nWidth=99999999999\r\nLength=-99999999999\r\n[letter]\r\nWidth=1\r\n[]\r\n[Open\r\n"
            << "[" << J("表").GetString() << "]\r\n";
    }
    // Blanks are trimmed from " [ Letter ] ", "[letter]" counts as the same section and is not
    // listed again, "[]" is left out, and "[Open" runs to the end of its line.
    EXPECT_EQ(Names(ListPaperTemplates()), (std::vector<std::string>{"Letter", "Open", "表"}));

    FormData form{};
    // The result is ignored, since most required keys are missing and only the values matter.
    // "LETTER" finds the first section whatever its case.
    ReadPaperForm("LETTER", form);
    // 31 bytes hold "X" and fifteen characters; the sixteenth is not halved.
    EXPECT_EQ(U(form.Name), "Xあいうえおかきくけこさしすせそ");
    // Numbers beyond 32 bits stop at the limits and do not wrap round. The "Width=1" of the
    // repeated section is not used.
    EXPECT_EQ(form.Width, INT_MAX);
    EXPECT_EQ(form.Height, INT_MIN);

    const CString hf = PathOf(PageTemplateFile::HeaderFooter);
    struct PageCase
    {
        const char* value;
        int index;
    };
    // A stored page becomes an index one lower, held between 0 and 255: "256" gives 255, "1000" is
    // cut to 255, and "0" and "-3" give 0.
    for (const PageCase& c :
         {PageCase{"0", 0}, PageCase{"1", 0}, PageCase{"256", 255}, PageCase{"1000", 255}, PageCase{"-3", 0}})
    {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(WritePrivateProfileString("hf", "HeaderStartPage", c.value, hf));
        // A new zeroed item for each value, so no index is carried over from the case before. The
        // prefix "Header" is what leads the reader to "HeaderStartPage".
        HeaderFooterData item{};
        ReadHeaderFooterItem("hf", "Header", item);
        EXPECT_EQ(item.StartPage, c.index);
    }
}

TEST_F(PageTemplatesTest, ListStopsAtItsBufferSize)
{
    const CString path = PathOf(PageTemplateFile::Background);
    {
        std::ofstream out(path.GetString(), std::ios::binary);
        // 99 bytes and a zero each: 409 names fit before the final zero.
        for (int i = 0; i < 500; ++i)
        {
            char name[100];
            // Three digits and a zero padded to 96 digits make 99 characters, which with the
            // terminator exactly fill the array. The digits in front keep the names distinct and
            // tell which one came last.
            std::snprintf(name, sizeof name, "%03d%096d", i, 0);
            out << "[" << name << "]\nType=0\n";
        }
    }
    const std::vector<CString> names = ListBackgroundTemplates();
    // 409 names take 40900 bytes and the final zero one more; the 410th would need 41001 in all
    // and is dropped whole, not returned cut short. The check must end the test on failure,
    // because back() needs a list that is not empty.
    ASSERT_EQ(names.size(), 409u);
    EXPECT_EQ(std::string(names.back().GetString()).substr(0, 3), "408");
}

} // namespace

} // namespace page_templates_test
