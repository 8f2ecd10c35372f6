// The outline's HTML: the whole file byte for byte against a hand-derived
// one, font sizes, the note table, the list nesting, the escaped markup, the
// clipboard's UTF-8 form and the file as Python's HTML parser reads it.
#include "views/outline/OutlineHtml.h"
#include "foundation/files/TextOutFile.h"
#include "framework/win/Clipboard.h"
#include "tests/support/MessageCapture.h"
#include "tests/views/outline/OutlineWriterHarness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// This file's own names, apart from those of the files built with it.
namespace outline_html_test
{

namespace
{
// Renders small outlines as HTML and checks the markup they turn into. A test builds cards on the
// page, then either lets Html run the writer into a text file object and return its bytes, or
// opens the view and calls WriteHtml with a path or with null for the clipboard. Heading and kHead
// spell out the expected markup separately from the writer, so a change in its output has to be
// repeated in them. The last test hands a written file to an outside parser, which checks that the
// tags balance.
std::string Html(COlvoPage& page)
{
    CTextOutFile out;
    WriteOutlineHtml(out, page, "shift_jis");
    out.Flush();
    return TextOutBytes(out);
}

// The expected markup of one paragraph: a one-row table with the number and the text in separate
// cells, each in its own font run. Both strings go in unchanged, so the number brings its trailing
// space and the text must already be escaped and in the file's encoding. The color is six hex
// digits without the "#".
std::string Heading(int nSize, const char* color, const std::string& number, const std::string& text)
{
    const std::string font = "<FONT SIZE=+" + std::to_string(nSize) + " COLOR=\"#" + color + "\">";
    return "<TABLE><TR VALIGN=\"Top\"><TD>" + font + number + "</FONT></TD><TD>" + font + text +
           "</FONT></TD></TR></TABLE>\r\n";
}

// Everything up to the body for the fixture page titled "S1 Plan". It names shift_jis, so it fits
// the file form and not the clipboard's.
const char* const kHead = "<HTML>\r\n<HEAD>\r\n"
                          "    <META http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
                          "    <META name=\"GENERATOR\" content=\"Tivane\">\r\n"
                          "    <TITLE>S1 Plan</TITLE>\r\n</HEAD>\r\n<BODY>\r\n";

class OutlineViewHtml : public OutlineWriterHarness
{
};
} // namespace

TEST_F(OutlineViewHtml, WholeFileMatchesTheHandDerivedOne)
{
    // Two sizes on one page: 105 is the larger and is written as +1, while the cards with the
    // default size become +0.
    OutlineStyle big;
    big.size = 105;
    big.color = RGB(0, 0, 255);
    OutlineStyle red;
    red.color = RGB(255, 0, 0);
    Card("Alpha", big);
    COlvoObject* pBeta = Card(J("日本a{b}"), red);
    COlvoObject* pC = Card("c\\d", red, pBeta);
    Card(J("ｶ"), red, pBeta);
    CDocumentView& view = OpenOutline();
    const std::string path = OutlineOutPath("outline-golden.htm");
    ASSERT_TRUE(view.WriteHtml(path.c_str()));
    // Beta's two children stand in a single list right after its table. Their numbers start again
    // at 1 in the second level's format, hence "(1) " and "(2) " under "2. ".
    const std::string expected = std::string(kHead) + Heading(1, "0000FF", "1. ", "Alpha") +
                                 Heading(0, "FF0000", "2. ", J("日本a{b}").GetString()) + "<UL>\r\n" +
                                 Heading(0, "FF0000", "(1) ", "c\\d") +
                                 Heading(0, "FF0000", "(2) ", J("ｶ").GetString()) + "</UL>\r\n</BODY></HTML>\r\n";
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(pC->m_ObjectData.DocumentSeqNo, 1);
}

TEST_F(OutlineViewHtml, SizesListsAndEscapes)
{
    // One size everywhere: "+0" for every run.
    Card("one");
    Card("two");
    std::string html = Html(Page());
    // The size written is a rank among the sizes in use, not a point size, so a page with a single
    // size has no +1.
    EXPECT_EQ(html.find("SIZE=+1"), std::string::npos);
    EXPECT_NE(html.find("<FONT SIZE=+0 COLOR=\"#000000\">two</FONT>"), std::string::npos);
    // No children, no list.
    EXPECT_EQ(html.find("<UL>"), std::string::npos);

    struct Case
    {
        const char* name;
        int size;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"markup as text", 120, "<b>&\"x\"", "&lt;b&gt;&amp;&quot;x&quot;"},
        {"plain", 90, "plain", "plain"},
    };
    for (const Case& c : cases)
    {
        // Added out of order on purpose: sorted they are 90, 100, 120 with ranks 0, 1, 2. The run
        // at 90 therefore gets +0 and the one at 120 gets +2.
        COutlineHtmlSizes sizes;
        sizes.Add(120);
        sizes.Add(90);
        sizes.Add(100);
        StyleData style{};
        style.FontSize = static_cast<SHORT>(c.size);
        // A COLORREF keeps red in its lowest byte, so this value is 0x0000FF as a number. The
        // expected "#FF0000" shows that the bytes must be turned round for HTML.
        style.TextColor = RGB(255, 0, 0);
        const int nPlace = c.size == 90 ? 0 : 2;
        EXPECT_EQ(FormatHtmlFontRun(sizes, c.text, style),
                  "<FONT SIZE=+" + std::to_string(nPlace) + " COLOR=\"#FF0000\">" + c.written + "</FONT>")
            << c.name;
    }
    COutlineHtmlSizes sizes;
    sizes.Add(100);
    // A size that was never added has no rank and falls back to 0.
    EXPECT_EQ(sizes.Relative(77), 0);
}

TEST_F(OutlineViewHtml, HiddenCollapsedAndTheNote)
{
    COlvoObject* pOpen = Card("open");
    COlvoObject* pHidden = Card("hidden", OutlineStyle(), pOpen);
    pHidden->SetHideOnDoc(1);
    COlvoObject* pShut = Card("shut");
    Card("inside", OutlineStyle(), pShut);
    // Collapsed, this card gets no list at all, unlike "open", whose only child is hidden and
    // which still gets an empty one.
    pShut->SetExpanded(false, false);
    auto* pNote = new COlvoObject(ElementKind::Note, &m_doc->GetStyleTable(), 20, 4, 8);
    pNote->SetRect(CRect(300, 10, 500, 100));
    m_doc->AddObject(pNote);
    // The note takes the same style as the cards, so the page still has one size and the note's
    // runs come out as +0 in black.
    ApplyStyle(*pNote, OutlineStyle());
    // The flags run parallel to the names and texts: items 0 and 2 are shown, and item 1, "Skip",
    // must not appear.
    const char shown[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    CString names[8] = {"Date", "Skip", "Owner"};
    CString texts[8] = {"2026\nQ4", "no", "A&B"};
    pNote->SetDataInfoItems(shown, names, texts, nullptr);
    const std::string html = Html(Page());
    // The expanded paragraph's children are all hidden: an empty list.
    EXPECT_NE(html.find("open</FONT></TD></TR></TABLE>\r\n<UL>\r\n</UL>\r\n"), std::string::npos) << html;
    EXPECT_EQ(html.find("inside"), std::string::npos);
    EXPECT_EQ(html.find("hidden"), std::string::npos);
    const std::string font = "<FONT SIZE=+0 COLOR=\"#000000\">";
    // A line break in an item's text starts a new row: "2026\nQ4" gives one row with the name and
    // a second whose name cell is empty, without even a font run. The name is followed by ": ",
    // and the ampersand in "A&B" is escaped.
    const std::string note = "<DIV ALIGN=Right><TABLE>\r\n<TR>\r\n<TD>" + font + "Date: </FONT></TD><TD>" + font +
                             "2026</FONT></TD></TR>\r\n<TR>\r\n<TD></TD><TD>" + font +
                             "Q4</FONT></TD></TR>\r\n<TR>\r\n<TD>" + font + "Owner: </FONT></TD><TD>" + font +
                             "A&amp;B</FONT></TD></TR>\r\n</TABLE></DIV>\r\n";
    EXPECT_NE(html.find(note), std::string::npos) << html;
}

TEST_F(OutlineViewHtml, ClipboardCarriesUtf8)
{
    Card(J("日本語の見出し"));
    CDocumentView& view = OpenOutline();
    // The caller opens and empties the clipboard before WriteHtml and closes it afterwards. Only
    // then is the result read back through Qt.
    ASSERT_TRUE(OpenClipboard(view.GetSafeHwnd()));
    EmptyClipboard();
    EXPECT_TRUE(view.WriteHtml(nullptr));
    CloseClipboard();
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pMime, nullptr);
    const QByteArray html = pMime->data(QStringLiteral("text/html"));
    EXPECT_TRUE(html.contains("charset=utf-8"));
    EXPECT_TRUE(html.contains("日本語の見出し")) << html.toStdString();
    // The file stays code page 932.
    const std::string path = OutlineOutPath("outline-sjis.htm");
    ASSERT_TRUE(view.WriteHtml(path.c_str()));
    const std::string file = ReadWholeFile(path);
    EXPECT_NE(file.find("charset=shift_jis"), std::string::npos);
    EXPECT_NE(file.find(J("日本語の見出し").GetString()), std::string::npos);

    // In place before the failing call, so that its one message is recorded here. A path that
    // cannot be opened must give false as well as that message.
    CMessageCapture messages;
    EXPECT_FALSE(view.WriteHtml("/nonexistent-folder/x.htm"));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OutlineViewHtml, PythonParserReadsBalancedNesting)
{
    Page().SetLevelCount(2);
    COlvoObject* pOne = Card(J("第一"));
    // The parser turns character references back into text, so the list of texts further down
    // expects this string unescaped.
    COlvoObject* pSub = Card("a < b & c", OutlineStyle(), pOne);
    Card(J("深い"), OutlineStyle(), pSub);
    Card("last");
    CDocumentView& view = OpenOutline();
    const std::string path = OutlineOutPath("outline-parse.htm");
    ASSERT_TRUE(view.WriteHtml(path.c_str()));
    const std::string script = OutlineOutPath("outline-parse.py");
    {
        // The inner block closes the stream, which puts the whole script on disk before python3 is
        // started.
        std::ofstream py(script);
        // The script keeps a stack of open tags and notes each end tag that does not match the top
        // one. "meta" is passed over because it has no end tag. It prints OK or BAD with the
        // deepest list nesting, then the texts joined by "|". The parser reports tag names in
        // lower case, so "ul" also matches the writer's "<UL>".
        py << "import sys\n"
              "from html.parser import HTMLParser\n"
              "class P(HTMLParser):\n"
              "    def __init__(self):\n"
              "        super().__init__(convert_charrefs=True)\n"
              "        self.stack = []; self.texts = []; self.depth = 0; self.maxul = 0; self.bad = []\n"
              "    def handle_starttag(self, tag, attrs):\n"
              "        if tag in ('meta',): return\n"
              "        self.stack.append(tag)\n"
              "        if tag == 'ul':\n"
              "            self.depth += 1; self.maxul = max(self.maxul, self.depth)\n"
              "    def handle_endtag(self, tag):\n"
              "        if not self.stack or self.stack[-1] != tag: self.bad.append(tag); return\n"
              "        self.stack.pop()\n"
              "        if tag == 'ul': self.depth -= 1\n"
              "    def handle_data(self, data):\n"
              "        if data.strip(): self.texts.append(data.strip())\n"
              "p = P()\n"
              "p.feed(open(sys.argv[1], encoding='cp932').read()); p.close()\n"
              "print('BAD' if p.bad or p.stack else 'OK', p.maxul)\n"
              "print('|'.join(p.texts))\n";
    }
    std::string out;
    // Error output is merged into the same string, so a Python traceback shows up in the failure
    // message.
    ASSERT_TRUE(RunCommand("python3 '" + script + "' '" + path + "' 2>&1", out)) << out;
    // Three levels of headings need two lists, one inside the other, hence the 2.
    EXPECT_EQ(out.substr(0, out.find('\n')), "OK 2") << out;
    EXPECT_NE(out.find("S1 Plan|1.|第一|(1)|a < b & c|1)|深い|2.|last"), std::string::npos) << out;
}

} // namespace outline_html_test
