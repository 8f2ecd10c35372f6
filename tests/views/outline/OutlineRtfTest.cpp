// The outline's RTF: the whole document byte for byte against a
// hand-derived file, the run writer's font groups and escapes, the style
// sheet's depths, the note's items, the clipboard form, a file that cannot
// be made, and the file as LibreOffice Writer reads it.
#include "views/outline/OutlineRtf.h"
#include "foundation/files/TextOutFile.h"
#include "framework/win/Clipboard.h"
#include "tests/support/MessageCapture.h"
#include "tests/views/outline/OutlineWriterHarness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <regex>

// This file's own names, apart from those of the files built with it.
namespace outline_rtf_test
{

namespace
{
// Checks the outline's RTF at several depths: single runs and format words through their own
// functions, the whole text through WriteOutlineRtf, and files and the clipboard through the
// view's WriteRtf. This helper serves the tests that need no view, returning the bytes written for
// a page. Expected texts are put together from shared style pieces and literals, so a change in
// the writer's spelling shows up as a difference here. The last test hands the file to LibreOffice
// and looks for the same structure in its conversion.
std::string Rtf(COlvoPage& page)
{
    CTextOutFile out;
    WriteOutlineRtf(out, page);
    out.Flush();
    // Writing began at the start of the file, so the position after the flush is the length to
    // read back.
    const ULONGLONG n = out.GetPosition();
    std::string bytes(static_cast<size_t>(n), '\0');
    out.SeekToBegin();
    out.Read(bytes.data(), static_cast<UINT>(n));
    // One closing zero byte is dropped if there is one, so that comparisons see the text alone.
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

// The words that the Normal style and every heading style have in common, kept in one place for
// the expected texts.
const char* const kStyleTail =
    "\\adjustright\\rin0\\lin0\\itap0\\lang1041\\langfe1041\\kerning0\\loch\\hich\\dbch\\cgrid\\langnp1041"
    "\\langfenp1041";

// The depth counts from 0 but the style number and name from 1: depth 0 gives \s1, \outlinelevel0
// and "heading 1".
std::string HeadingStyle(int i)
{
    return "{\\s" + std::to_string(i + 1) +
           "\\qj\\li0\\ri0\\keepn\\nowidctlpar\\aspalpha\\aspnum\\faauto\\outlinelevel" + std::to_string(i) +
           kStyleTail + "\\sbasedon0\\snext0 heading " + std::to_string(i + 1) + ";}\r\n";
}

class OutlineViewRtf : public OutlineWriterHarness
{
protected:
    // Alpha (bold, blue) and Japanese text with braces (red) at the top, the
    // second with two unnumbered children: a backslash and a half-width kana.
    void BuildSample()
    {
        OutlineStyle bold;
        // In tenths of a point: 10.5 points, which RTF writes in half points as \fs21.
        bold.size = 105;
        bold.color = RGB(0, 0, 255);
        bold.effect = 1;
        OutlineStyle red;
        red.color = RGB(255, 0, 0);
        m_pAlpha = Card("Alpha", bold);
        m_pBeta = Card(J("日本a{b}"), red);
        m_pC = Card("c\\d", red, m_pBeta);
        m_pD = Card(J("ｶ"), red, m_pBeta);
    }
    // Null until BuildSample has run; the tests use them to look at the elements after an export.
    COlvoObject* m_pAlpha = nullptr;
    COlvoObject* m_pBeta = nullptr;
    COlvoObject* m_pC = nullptr;
    COlvoObject* m_pD = nullptr;
};
} // namespace

TEST_F(OutlineViewRtf, WholeDocumentMatchesTheHandDerivedFile)
{
    BuildSample();
    CDocumentView& view = OpenOutline();
    const std::string path = OutlineOutPath("outline-golden.rtf");
    ASSERT_TRUE(view.WriteRtf(path.c_str()));
    // Two faces make fonts 1 and 2. Blue is colour 1 and red colour 2, listed once although three
    // elements use it. Lengths go from tenths of a millimetre to twips by 5.67 and are rounded:
    // the width 2100 gives 11907, the height 2970 gives 16840, and the right margin 150 gives
    // 850.5 and so 851. In the Japanese text the second byte of the second character is 7b, a
    // brace, and is escaped like any other.
    const std::string expected =
        std::string("{\\rtf1\\ansi \\deff0{\\fonttbl{\\f1\\froman\\fcharset128 JFont;}{\\f2\\fswiss\\fcharset0 "
                    "LFont;}}\r\n") +
        "{\\colortbl;\\red0\\green0\\blue255;\r\n\\red255\\green0\\blue0;\r\n}\r\n" + "{\\stylesheet\r\n" +
        "{\\qj\\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\faauto" + kStyleTail + "\\snext0 Normal;}\r\n" +
        HeadingStyle(0) + HeadingStyle(1) + "}\r\n" +
        "{\\info{\\title Tivane}{\\subject S1 Plan}{\\author Ann}{\\operator Ann}{\\keywords Tivane}}" +
        "\\paperw11907\\paperh16840\\margl1134\\margr851\\margt1418\\margb1701\\sectd \\pard\\plain \r\n" +
        "\\s1\\li315\\fi-315{\\b\\f2\\fs21\\cf1 1.\\tab Alpha\\par \r\n}" +
        "\\s1\\li300\\fi-300{\\f2\\fs20\\cf2 2.\\tab }{\\f1\\fs20\\cf2 \\'93\\'fa\\'96\\'7b}{\\f2\\fs20\\cf2 "
        "a\\'7bb\\'7d\\par \r\n}" +
        "\\s2\\li760\\fi-400{\\f2\\fs20\\cf2 (1)\\tab c\\'5cd\\par \r\n}" +
        "\\s2\\li760\\fi-400{\\f2\\fs20\\cf2 (2)\\tab }{\\f1\\fs20\\cf2 \\'b6\\par \r\n}" +
        "\\pard\\plain\\s1\\li0\\ri0\\keepn\\nowidctlpar\\itap0{\\par}}";
    EXPECT_EQ(ReadWholeFile(path), expected);
    // The export gave the unnumbered children their places.
    EXPECT_EQ(m_pC->m_ObjectData.DocumentSeqNo, 1);
    // Card leaves this number at 0, so the 1 and 2 come from the export, counted within the
    // parent's island.
    EXPECT_EQ(m_pD->m_ObjectData.DocumentSeqNo, 2);
}

TEST_F(OutlineViewRtf, RunWriterSwitchesFontsAndEscapes)
{
    struct Case
    {
        const char* name;
        CString text;
        // The font numbers for the two kinds of text; -1 for both stands for a run without fonts.
        int japanese;
        int latin;
        const char* words;
        bool tabs;
        bool braces;
        bool paragraphEnd;
        const char* expected;
    };
    // A new group opens where the text changes between Japanese and Latin, unless both use the
    // same font number. The half-width kana is a single byte but belongs to the Japanese font. A
    // lead byte without its second byte is dropped. Empty text with a paragraph end still gets a
    // formatted group, while the lone lead byte inside outer braces leaves just the paragraph end.
    const Case cases[] = {
        {"bold mixed", J("a日b"), 1, 2, "\\b", true, false, true,
         "{\\b\\f2\\fs20\\cf3 a}{\\b\\f1\\fs20\\cf3 \\'93\\'fa}{\\b\\f2\\fs20\\cf3 b\\par \n}"},
        {"one face, no switches", J("a日b"), 4, 4, "", true, false, true, "{\\f4\\fs20\\cf3 a\\'93\\'fab\\par \n}"},
        {"Japanese first", J("日a"), 1, 2, "", true, false, false, "{\\f1\\fs20\\cf3 \\'93\\'fa}{\\f2\\fs20\\cf3 a}"},
        {"half-width kana is one escape", J("ｶa"), 1, 2, "", true, false, false,
         "{\\f1\\fs20\\cf3 \\'b6}{\\f2\\fs20\\cf3 a}"},
        {"backslash and braces", "x\\{}", 1, 2, "", true, false, false, "{\\f2\\fs20\\cf3 x\\'5c\\'7b\\'7d}"},
        {"tab kept", "a\tb", 1, 2, "", true, false, false, "{\\f2\\fs20\\cf3 a\\tab b}"},
        {"tab dropped", "a\tb", 1, 2, "", false, false, false, "{\\f2\\fs20\\cf3 ab}"},
        {"lone lead byte", "\x93", 1, 2, "", true, true, true, "{\\par \n}"},
        {"cut lead byte ends the text", "ab\x93", 1, 2, "", true, false, false, "{\\f2\\fs20\\cf3 ab}"},
        {"no fonts", J("x日{"), -1, -1, "", false, true, false, "{x\\'93\\'fa\\'7b}"},
        {"empty text", "", 1, 2, "\\i", true, false, true, "{\\i\\f2\\fs20\\cf3 \\par \n}"},
    };
    for (const Case& c : cases)
    {
        RtfRun run;
        run.text = c.text;
        run.japaneseFont = c.japanese;
        run.latinFont = c.latin;
        // Size and colour are the same for all cases: 100 tenths of a point become \fs20. The case
        // without fonts expects neither \fs nor \cf, although both values are set.
        run.fontSize = 100;
        run.colorIndex = 3;
        run.formatWords = c.words;
        run.tabs = c.tabs;
        run.outerBraces = c.braces;
        run.paragraphEnd = c.paragraphEnd;
        EXPECT_EQ(FormatRtfRun(run), c.expected) << c.name;
    }
}

TEST_F(OutlineViewRtf, FormatWordsHoldForTheirParagraphOnly)
{
    struct Case
    {
        DWORD effect;
        LONG underline;
        LONG strike;
        const char* words;
    };
    // The effect is a set of bits, so 3 gives both bold and italic, and the words keep a fixed
    // order. Underline values 2 and 5 share one word, 9 has its own and 6 gives none. For the
    // strike-out both 1 and 7 give the same word.
    const Case cases[] = {{1, 0, 0, "\\b"},   {2, 0, 0, "\\i"},     {3, 1, 1, "\\b\\i\\ul\\strike"},
                          {0, 2, 0, "\\uld"}, {0, 5, 0, "\\uld"},   {0, 9, 0, "\\uldb"},
                          {0, 6, 0, ""},      {0, 0, 7, "\\strike"}};
    for (const Case& c : cases)
    {
        StyleData style{};
        style.Effect = c.effect;
        style.Underline = c.underline;
        style.StrikeOut = c.strike;
        EXPECT_EQ(RtfFormatWords(style), c.words) << c.effect << " " << c.underline;
    }
    // A bold paragraph before a plain one: the plain one's groups carry no
    // "\b".
    OutlineStyle bold;
    bold.effect = 1;
    // The bold paragraph must come first, as the check is that its format does not run on into the
    // next.
    Card(J("太字a"), bold);
    Card(J("普通a"));
    const std::string rtf = Rtf(Page());
    // The number is Latin text and the heading starts in Japanese, so the number gets a group of
    // its own, and each group repeats the format words.
    EXPECT_NE(rtf.find("{\\b\\f2\\fs20\\cf1 1.\\tab }{\\b\\f1\\fs20\\cf1 "), std::string::npos);
    EXPECT_NE(rtf.find("}{\\b\\f2\\fs20\\cf1 a\\par"), std::string::npos);
    EXPECT_NE(rtf.find("{\\f2\\fs20\\cf1 2.\\tab }{\\f1\\fs20\\cf1 "), std::string::npos);
    // Cut from the second number to the end, so the bold words of the first paragraph cannot be
    // found by mistake.
    const std::string afterSecond = rtf.substr(rtf.find("2.\\tab"));
    EXPECT_EQ(afterSecond.find("\\b"), std::string::npos);
}

TEST_F(OutlineViewRtf, StyleSheetHasOneHeadingStylePerDepth)
{
    // The highest level counts from 0: 0 expects one heading style and 2 expects three.
    for (int nHighest : {0, 2})
    {
        Page().SetLevelCount(nHighest);
        const std::string rtf = Rtf(Page());
        const size_t from = rtf.find("{\\stylesheet\r\n");
        // The search hits the brace that closes the style sheet, so the slice ends before it and
        // the expected text has no closing brace either.
        const size_t to = rtf.find("}\r\n{\\info");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        std::string expected = std::string("{\\stylesheet\r\n{\\qj\\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\faauto") +
                               kStyleTail + "\\snext0 Normal;}\r\n";
        for (int i = 0; i <= nHighest; ++i)
            expected += HeadingStyle(i);
        EXPECT_EQ(rtf.substr(from, to - from), expected) << nHighest;
    }
}

TEST_F(OutlineViewRtf, DepthsAndHiddenChildren)
{
    // A chain of islands ten steps deep; depths from 3 on have an empty
    // format, depth 10 none at all: the indent alone.
    Page().SetLevelCount(10);
    COlvoObject* pTop = Card("top");
    COlvoObject* pShown = Card("shown", OutlineStyle(), pTop);
    COlvoObject* pHidden = Card("hidden", OutlineStyle(), pTop);
    pHidden->SetHideOnDoc(1);
    COlvoObject* pParent = pShown;
    // Each card goes into the island of the one before, starting below "shown" at depth 1. With
    // the highest level at 10, the card at depth 10 ends at level 0.
    for (int nDepth = 2; nDepth <= 10; ++nDepth)
        pParent = Card(nDepth == 10 ? CString("deep") : CString("level"), OutlineStyle(), pParent);
    const std::string rtf = Rtf(Page());
    // The left indent is 360 twips per depth plus the hanging part, which is the number's length
    // and one more, times half the font size. At 10 points that is 100 twips a character: "1."
    // gives 300, "(1)" at depth 1 gives 360 + 400 = 760, and "1)" at depth 2 gives 720 + 300 =
    // 1020.
    EXPECT_NE(rtf.find("\\s1\\li300\\fi-300{\\f2\\fs20\\cf1 1.\\tab top\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\s2\\li760\\fi-400{\\f2\\fs20\\cf1 (1)\\tab shown\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\s3\\li1020\\fi-300{\\f2\\fs20\\cf1 1)\\tab level\\par"), std::string::npos);
    // Without a number there is no hanging part and no tab: depth 3 gives 3 x 360 = 1080, and
    // depth 10 below gives 3600.
    EXPECT_NE(rtf.find("\\s4\\li1080\\fi0{\\f2\\fs20\\cf1 level\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\s11\\li3600\\fi0{\\f2\\fs20\\cf1 deep\\par"), std::string::npos);
    EXPECT_EQ(rtf.find("hidden"), std::string::npos);
    // A hidden element gets no place in the numbering and keeps the 0 that Card gave it.
    EXPECT_EQ(pHidden->m_ObjectData.DocumentSeqNo, 0);
}

TEST_F(OutlineViewRtf, FaceNamesAreEscapedAndThePaperFollowsTheInformation)
{
    OutlineStyle odd;
    // A semicolon ends a name in the font table, and braces and backslashes are RTF syntax, so
    // each must come out as a hex escape.
    odd.japanFace = "A;B{C}\\D";
    Card("x", odd);
    const std::string rtf = Rtf(Page());
    EXPECT_NE(rtf.find("{\\f1\\froman\\fcharset128 A\\'3bB\\'7bC\\'7d\\'5cD;}"), std::string::npos);
    EXPECT_EQ(rtf.find("doccomm"), std::string::npos);
    EXPECT_NE(rtf.find("{\\keywords Tivane}}\\paperw11907"), std::string::npos);
}

TEST_F(OutlineViewRtf, NoteItemsInTwoPasses)
{
    // Made by hand because Card makes only cards. The note is not in the harness's style list, so
    // its style is applied here, after it has joined the document.
    auto* pNote = new COlvoObject(ElementKind::Note, &m_doc->GetStyleTable(), 20, 4, 8);
    pNote->SetRect(CRect(300, 10, 500, 100));
    m_doc->AddObject(pNote);
    ApplyStyle(*pNote, OutlineStyle());
    // The flags go with the names and texts by position: the first and third items show, and
    // "Skip" is left out although it has a text.
    const char shown[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    CString names[8] = {"Date", "Skip", "Owner"};
    // The line break makes two paragraphs; the second has an empty label and starts with the tab.
    CString texts[8] = {"2026\nQ4", "no", "Ann"};
    pNote->SetDataInfoItems(shown, names, texts, nullptr);
    // The first pass writes just the label lengths as indents, 4 for "Date" and 5 for "Owner". In
    // the second, the hanging part is 5 + 2 characters of 100 twips, so 700, and the left indent
    // is 9923 - 4 x 100 = 9523. A continuation line is indented by the 700 alone.
    const std::string rtf = Rtf(Page());
    // Text width 1750 = 9923 twips; longest line 4 bytes, longest label 5.
    const std::string expected = "\\li4\\fi-4\\li5\\fi-5"
                                 "\\li9523\\fi-700{\\f2\\fs20\\cf1 Date:\\tab 2026\\par \r\n}"
                                 "\\li700\\fi-700{\\f2\\fs20\\cf1 \\tab Q4\\par \r\n}"
                                 "\\li9523\\fi-700{\\f2\\fs20\\cf1 Owner:\\tab Ann\\par \r\n}";
    EXPECT_NE(rtf.find(expected), std::string::npos) << rtf;
}

TEST_F(OutlineViewRtf, ClipboardAndFileErrors)
{
    Card("Alpha");
    CDocumentView& view = OpenOutline();
    // The clipboard must be open and emptied before the export, and closed before Qt reads it
    // back.
    ASSERT_TRUE(OpenClipboard(view.GetSafeHwnd()));
    EmptyClipboard();
    // A null path sends the RTF to the clipboard instead of a file.
    EXPECT_TRUE(view.WriteRtf(nullptr));
    CloseClipboard();
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pMime, nullptr);
    const QByteArray rtf = pMime->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi \\deff0"));
    EXPECT_TRUE(rtf.contains("1.\\tab Alpha"));

    // Starts after the clipboard part, so the one message counted belongs to the failed file.
    CMessageCapture messages;
    EXPECT_FALSE(view.WriteRtf("/nonexistent-folder/x.rtf"));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/x.rtf"));
}

TEST_F(OutlineViewRtf, LibreOfficeReadsHeadingsLevelsAndPaper)
{
    SetForm(2970, 2100, false, RECT{200, 250, 150, 300});
    // Highest level 2 gives three depths, one for each step of the chain below.
    Page().SetLevelCount(2);
    COlvoObject* pOne = Card(J("第一章の見出し"));
    COlvoObject* pSub = Card(J("節のテキスト"), OutlineStyle(), pOne);
    Card(J("項目"), OutlineStyle(), pSub);
    Card("Second heading");
    CDocumentView& view = OpenOutline();
    const std::string dir = OutlineOutPath("outline-lo");
    // Clears the converted files of an earlier run, which could otherwise be read in place of new
    // ones.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string rtf = dir + "/outline.rtf";
    ASSERT_TRUE(view.WriteRtf(rtf.c_str()));
    // A profile of its own keeps the conversion apart from the user's LibreOffice settings and
    // from an instance already running.
    const std::string profile = "-env:UserInstallation=file://" + dir + "/profile";
    std::string out;
    // The plain text shows the reading order; the ODT holds the outline levels and the page
    // layout.
    for (const char* format : {"txt:Text (encoded):UTF8", "odt"})
        ASSERT_TRUE(RunCommand("cd '" + dir + "' && soffice " + profile + " --headless --convert-to '" + format +
                                   "' --outdir '" + dir + "' outline.rtf 2>&1",
                               out))
            << out;
    const std::string text = ReadWholeFile(dir + "/outline.txt");
    const size_t a = text.find("第一章の見出し"), b = text.find("節のテキスト"), c = text.find("項目"),
                 d = text.find("Second heading");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    ASSERT_NE(d, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    ASSERT_TRUE(RunCommand("cd '" + dir + "' && unzip -o -q outline.odt content.xml styles.xml 2>&1", out)) << out;
    const std::string content = ReadWholeFile(dir + "/content.xml");
    const std::string allStyles = ReadWholeFile(dir + "/styles.xml");
    // Finds the first page width and goes back to the start of the element that holds it.
    const size_t layout = allStyles.rfind("<style:page-layout-properties", allStyles.find("fo:page-width"));
    ASSERT_NE(layout, std::string::npos);
    // Cut at the end of the tag, so that margins of other elements cannot match.
    const std::string styles = allStyles.substr(layout, allStyles.find('>', layout) - layout);
    // Each heading's outline level is its depth + 1.
    for (const auto& [level, heading] : {std::pair{1, std::string("第一章の見出し")},
                                         {2, std::string("節のテキスト")},
                                         {3, std::string("項目")},
                                         {1, std::string("Second heading")}})
    {
        const size_t at = content.find(heading);
        ASSERT_NE(at, std::string::npos) << heading;
        // Goes back from the text to the nearest heading tag before it, so other markup between
        // the two does no harm.
        const size_t open = content.rfind("<text:h", at);
        ASSERT_NE(open, std::string::npos) << heading;
        const std::string tag = content.substr(open, content.find('>', open) - open);
        EXPECT_NE(tag.find("text:outline-level=\"" + std::to_string(level) + "\""), std::string::npos) << tag;
    }
    // Landscape A4 with the form's margins (20, 25, 15 and 30 mm).
    std::smatch m;
    // The match refers into the searched string, which therefore has to be a named one that
    // outlives it.
    ASSERT_TRUE(std::regex_search(styles, m, std::regex("fo:page-width=\"([0-9.]+)(cm|in)\"")));
    // The length may come in centimetres or inches; 11.693in times 2.54 gives 29.7 cm.
    const double factor = m[2] == "in" ? 2.54 : 1.0;
    // The tolerance takes up the rounding to twips: 16840 twips are about 29.704 cm.
    EXPECT_NEAR(std::stod(m[1]) * factor, 29.7, 0.05);
    ASSERT_TRUE(std::regex_search(styles, m, std::regex("fo:page-height=\"([0-9.]+)(cm|in)\"")));
    EXPECT_NEAR(std::stod(m[1]) * factor, 21.0, 0.05);
    for (const auto& [side, cm] : {std::pair{std::string("left"), 2.0},
                                   {std::string("right"), 1.5},
                                   {std::string("top"), 2.5},
                                   {std::string("bottom"), 3.0}})
    {
        // The margins were set in tenths of a millimetre, so the left one, 200, must come back as
        // 2.0 cm.
        ASSERT_TRUE(std::regex_search(styles, m, std::regex("fo:margin-" + side + "=\"([0-9.]+)(cm|in)\""))) << side;
        EXPECT_NEAR(std::stod(m[1]) * (m[2] == "in" ? 2.54 : 1.0), cm, 0.05) << side;
    }
}

} // namespace outline_rtf_test
