// The HTML page writer: every operation's bytes, CR LF line ends, the
// escaping of plain text it is handed, and a page that is either whole or
// not there.
#include "foundation/files/HtmlFile.h"

#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "tests/support/Japanese.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace html_file_test
{

namespace
{

using SaveChecks::ReadAll;
using SaveChecks::WriteAll;

// Each finished page starts with the first of these and ends with the second, so a case lists only
// what its own call adds.
const std::string kOpen = "<HTML>\r\n";
const std::string kClose = "</HTML>\r\n";

// One writer call and the bytes it must add. The name becomes part of a GoogleTest test name, so
// it must be unique and hold only letters, digits and underscores.
struct OpCase
{
    const char* name;
    std::function<void(CHtmlFile&)> write;
    std::string expected; // between "<HTML>" and "</HTML>"
};

const std::string kStyle = "    <style type=\"text/css\">\r\n"
                           "    <!--\r\n"
                           "        a:link { text-decoration:none }\r\n"
                           "        a:visited { text-decoration:none }\r\n"
                           "    -->\r\n"
                           "    </style>\r\n";
const std::string kMeta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">\r\n";

// Built on the first call and kept from then on. The rows copy kMeta and kStyle, so both must be
// initialised by that time.
const std::vector<OpCase>& OpCases()
{
    // Titles, captions, file names and link targets are escaped as plain text; link text, extra
    // attributes and the extra head line pass through as markup. A colour of -1 means none.
    // COLORREF keeps red in the lowest byte, so RGB(0x12, 0xAB, 0xCD) is 0x00CDAB12, and the bytes
    // must be taken in turn to print 12abcd. WriteHead leaves the head open for EndHead. Button,
    // Image and Link add no line end, so the closing tag follows them directly.
    static const std::vector<OpCase> cases{
        {"head", [](CHtmlFile& f) { f.WriteHead("Title"); },
         "<HEAD>\r\n" + kMeta + "  <TITLE>Title</TITLE>\r\n" + kStyle},
        {"head_with_extra_line", [](CHtmlFile& f) { f.WriteHead("T", "<BASE TARGET=\"_top\">"); },
         "<HEAD>\r\n" + kMeta + "<BASE TARGET=\"_top\">\r\n  <TITLE>T</TITLE>\r\n" + kStyle},
        {"head_title_escaped", [](CHtmlFile& f) { f.WriteHead("<b>&\""); },
         "<HEAD>\r\n" + kMeta + "  <TITLE>&lt;b&gt;&amp;&quot;</TITLE>\r\n" + kStyle},
        {"head_shift_jis_unchanged", [](CHtmlFile& f) { f.WriteHead(J("表示")); },
         "<HEAD>\r\n" + kMeta + "  <TITLE>" + J("表示").Str() + "</TITLE>\r\n" + kStyle},
        {"end_head", [](CHtmlFile& f) { f.EndHead(); }, "</HEAD>\r\n"},
        {"body_plain", [](CHtmlFile& f) { f.BeginBody(); }, "<BODY>\r\n"},
        {"body_empty_image_and_attributes", [](CHtmlFile& f) { f.BeginBody(static_cast<COLORREF>(-1), "", ""); },
         "<BODY>\r\n"},
        {"body_colour_lowercase_rgb", [](CHtmlFile& f) { f.BeginBody(RGB(255, 0, 0)); },
         "<BODY BGCOLOR=\"#ff0000\">\r\n"},
        {"body_colour_order", [](CHtmlFile& f) { f.BeginBody(RGB(0x12, 0xAB, 0xCD)); },
         "<BODY BGCOLOR=\"#12abcd\">\r\n"},
        {"body_image", [](CHtmlFile& f) { f.BeginBody(static_cast<COLORREF>(-1), "back.gif"); },
         "<BODY BACKGROUND=\"back.gif\" BGPROPERTIES=FIXED>\r\n"},
        {"body_all", [](CHtmlFile& f) { f.BeginBody(RGB(0, 0, 255), "a&b.jpg", "TEXT=\"#000000\""); },
         "<BODY BGCOLOR=\"#0000ff\" BACKGROUND=\"a&amp;b.jpg\" BGPROPERTIES=FIXED TEXT=\"#000000\">\r\n"},
        {"end_body", [](CHtmlFile& f) { f.EndBody(); }, "</BODY>\r\n"},
        {"center", [](CHtmlFile& f) { f.BeginCenter(); }, "<CENTER>\r\n"},
        {"end_center", [](CHtmlFile& f) { f.EndCenter(); }, "</CENTER>\r\n"},
        {"font", [](CHtmlFile& f) { f.BeginFont("+1"); }, "<FONT SIZE=+1>\r\n"},
        {"font_colour", [](CHtmlFile& f) { f.BeginFontColor(RGB(0, 0, 128)); }, "<FONT COLOR=\"#000080\">\r\n"},
        {"font_size_colour", [](CHtmlFile& f) { f.BeginFontSizeColor("-1", RGB(1, 2, 3)); },
         "<FONT SIZE=-1 COLOR=\"#010203\">\r\n"},
        {"end_font", [](CHtmlFile& f) { f.EndFont(); }, "</FONT>\r\n"},
        {"form", [](CHtmlFile& f) { f.BeginForm(); }, "<FORM>\r\n"},
        {"end_form", [](CHtmlFile& f) { f.EndForm(); }, "</FORM>\r\n"},
        {"button", [](CHtmlFile& f) { f.Button("Next"); }, "<INPUT TYPE=\"button\" VALUE=\"Next\">"},
        {"button_attributes", [](CHtmlFile& f) { f.Button("<Back>", "onClick=\"location.href='Page1.html';\""); },
         "<INPUT TYPE=\"button\" VALUE=\"&lt;Back&gt;\" onClick=\"location.href='Page1.html';\">"},
        {"image", [](CHtmlFile& f) { f.Image("Image1.jpg"); }, "<IMG SRC=\"Image1.jpg\">"},
        {"image_left", [](CHtmlFile& f) { f.Image("a.png", 0); }, "<IMG SRC=\"a.png\" ALIGN=\"left\">"},
        {"image_center", [](CHtmlFile& f) { f.Image("a.png", 1); }, "<IMG SRC=\"a.png\" ALIGN=\"center\">"},
        {"image_right", [](CHtmlFile& f) { f.Image("a\"b.png", 2); }, "<IMG SRC=\"a&quot;b.png\" ALIGN=\"right\">"},
        {"link_text_is_markup", [](CHtmlFile& f) { f.Link("Page2.html", "<IMG SRC=\"n.gif\">"); },
         "<A HREF=\"Page2.html\"><IMG SRC=\"n.gif\"></A>"},
        {"link_target_escaped", [](CHtmlFile& f) { f.Link("a&b.html", "x"); }, "<A HREF=\"a&amp;b.html\">x</A>"},
        {"line_break", [](CHtmlFile& f) { f.LineBreak(); }, "<BR>\r\n"},
        {"raw_lines_get_crlf", [](CHtmlFile& f) { f.WriteString("<NOFRAMES>\n"); }, "<NOFRAMES>\r\n"},
    };
    return cases;
}

class HtmlFileOperation : public ::testing::TestWithParam<OpCase>
{
};

TEST_P(HtmlFileOperation, WritesItsBytes)
{
    CScratchFolder scratch;
    const CString path = scratch.Path("page.html");
    {
        // The inner block ends the object's life before the page is read. The destructor runs
        // after an explicit Close and must not write a second closing tag.
        CHtmlFile file(path);
        GetParam().write(file);
        file.Close();
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadAll(path.Str()), kOpen + GetParam().expected + kClose);
}

// The lambda names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(HtmlFile, HtmlFileOperation, ::testing::ValuesIn(OpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The four characters lie between 0x22 and 0x3E, below 0x40 where Shift-JIS trail bytes begin, so
// replacing byte by byte cannot hit half of a character. The apostrophe stays as it is.
TEST(HtmlFile, EscapeHtmlOnlyTheFourCharacters)
{
    EXPECT_EQ(EscapeHtml("<b>&\"'"), "&lt;b&gt;&amp;&quot;'");
    EXPECT_EQ(EscapeHtml(nullptr), "");
    // "ソ" has the trail byte 0x5C: bytes above 0x3F never change.
    const CString sjis = J("ソ表<");
    EXPECT_EQ(EscapeHtml(sjis), std::string(J("ソ表").Str()) + "&lt;");
}

TEST(HtmlFile, OpenTruncatesAndDestructionCloses)
{
    CScratchFolder scratch;
    const CString path = scratch.Path("page.html");
    // The old contents are far longer than the new page of 23 bytes, so any tail left behind would
    // show.
    WriteAll(path.Str(), std::string(1000, 'x'));
    {
        CHtmlFile file;
        EXPECT_FALSE(file.IsOpen());
        ASSERT_TRUE(file.Open(path));
        // No Close follows: leaving the block has to finish the page.
        file.LineBreak();
    }
    EXPECT_EQ(ReadAll(path.Str()), kOpen + "<BR>\r\n" + kClose);
}

TEST(HtmlFile, FailuresToCreate)
{
    CScratchFolder scratch;
    const CString missing = scratch.Path("no/such/folder/page.html");
    // Stays unopened through the whole test, since the last check writes to it.
    CHtmlFile file;
    EXPECT_FALSE(file.Open(missing));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missing.Str()));

    bool bThrown = false;
    try
    {
        // Open reports failure by its result; the constructor has none to return, so it throws.
        CHtmlFile other(missing);
    }
    catch (CFileException* e)
    {
        bThrown = true;
        // The exception arrives as a pointer that the handler owns, so it must be freed with
        // Delete.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_FALSE(std::filesystem::exists(missing.Str()));

    // Writing to a file never opened is an error, not a silent no-op.
    bThrown = false;
    try
    {
        file.LineBreak();
    }
    catch (CFileException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

// Destruction finishes a page in the normal course but must drop it while an exception unwinds the
// stack. The old page may therefore be replaced only when the new one is closed properly, and any
// working file must be gone afterwards.
TEST(HtmlFile, AnExceptionPassingThroughKeepsTheOldPage)
{
    CScratchFolder scratch;
    const CString path = scratch.Path("page.html");
    WriteAll(path.Str(), "old");
    try
    {
        // Lives inside the try block, so it is destroyed before the handler runs; the scratch
        // folder outside stays for the checks.
        CHtmlFile file(path);
        file.WriteHead("half");
        throw std::runtime_error("stop");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(ReadAll(path.Str()), "old");
    int nLeft = 0;
    // Each regular file other than page.html adds 1 to the count; folders are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Root()))
        nLeft += entry.path().filename() != "page.html" && entry.is_regular_file();
    EXPECT_EQ(nLeft, 0);
}

} // namespace

} // namespace html_file_test
