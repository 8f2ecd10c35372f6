// The RTF reader and writer: the control's dialect read into a document,
// write-read round trips of every format, and damaged streams.
#include "model/richtext/RtfFormat.h"
#include "model/richtext/RtfReader.h"
#include "model/richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace rtf_test
{

namespace
{

// Reading and writing a QTextDocument here goes through Qt's font and text classes, which need a
// QGuiApplication. The suite sets one up before its first test, and the tests share no other
// state: each builds its own documents.
class RtfTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so one that already exists is reused.
        if (QGuiApplication::instance() == nullptr)
        {
            // QGuiApplication keeps a reference to argc and the argv pointer, so both must outlive
            // it. As locals they would dangle once this function returned.
            static int argc = 1;
            static char arg0[] = "RtfTest";
            static char* argv[] = {arg0, nullptr};
            new QGuiApplication(argc, argv); // lives as long as the test program
        }
    }
};

// One run of text as the box sees it.
struct Run
{
    QString text;
    QString face;
    // A double because sizes come in half points: \fs41 is 20.5.
    double points;
    bool bold, italic, underline, strike;
    QColor color; // invalid: automatic
    // Kept apart from 0, which is a real character set (ANSI), so "not stated" and "ANSI" compare
    // as different.
    int charset;  // -1: none kept

    bool operator==(const Run&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Run. Without it a failed comparison would show the bytes of the struct instead of its text and
// formats.
void PrintTo(const Run& r, std::ostream* os)
{
    *os << '"' << r.text.toStdString() << "\" " << r.face.toStdString() << ' ' << r.points << (r.bold ? " b" : "")
        << (r.italic ? " i" : "") << (r.underline ? " ul" : "") << (r.strike ? " s" : "") << ' '
        << (r.color.isValid() ? r.color.name().toStdString() : "auto") << " cs" << r.charset;
}

struct Para
{
    Qt::Alignment align;
    // In the document's own units, 96 to the inch, where RTF counts 1440 twips to the inch: 15
    // twips make one unit. A negative first is a hanging indent.
    double left, right, first;
    std::vector<double> tabs;
    std::vector<Run> runs;

    bool operator==(const Para&) const = default;
};

// Flattens a document into values that can be compared with ==. An empty paragraph has no
// fragments and so gives an empty runs list; its character format is lost here and has to be
// checked on the block itself.
std::vector<Para> Contents(const QTextDocument& doc)
{
    std::vector<Para> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    {
        const QTextBlockFormat bf = block.blockFormat();
        // The mask drops vertical alignment bits, so only the horizontal choice is compared. A
        // block with no alignment set reports AlignLeft.
        Para p{bf.alignment() & Qt::AlignHorizontal_Mask, bf.leftMargin(), bf.rightMargin(), bf.textIndent(), {}, {}};
        // Only the position of a tab is kept; its type and delimiter take no part in the
        // comparison.
        for (const auto& t : bf.tabPositions())
            p.tabs.push_back(t.position);
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            // A fragment is a stretch of text with one format, so where the reader changes format
            // decides how the text is split here. A missing brush becomes an invalid QColor, which
            // keeps automatic apart from an explicit black.
            p.runs.push_back(
                {it.fragment().text(), families.isEmpty() ? QString() : families.first(), f.fontPointSize(),
                 f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline(), f.fontStrikeOut(),
                 f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color(),
                 f.hasProperty(RtfFormat::CharsetProperty) ? f.intProperty(RtfFormat::CharsetProperty) : -1});
        }
        out.push_back(p);
    }
    return out;
}

const QString MsPGothic = QString::fromUtf8("ＭＳ Ｐゴシック");

// Written as the control writes: the Japanese face and text as \'xx pairs,
// "表" with its trail byte as an escaped backslash, a \u with its fallback,
// and the closing \par that is the document's own paragraph mark.
const char DialectFixture[] =
    "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil\\fcharset128 "
    "\\'82\\'6c\\'82\\'72 \\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Riched20 5.50.99.2050;}\\viewkind4\\uc1\\pard\\qc\\lang1041\\f0\\fs20 "
    "\\'93\\'fa\\'96\\'7b\\'8c\\'ea\\par\r\n"
    "\\pard\\li720\\ri360\\fi-360\\cf1\\b bold\\b0  \\i\\f1\\fs28 italic\\i0\\cf2\\ul under\\ulnone\\cf0  "
    "\\strike gone\\strike0\\par\r\n"
    "\\pard\\qr\\tx1440\\tx2880\\f0 \\'95\\\\\\tab\\'83\\'65\\line x\\u8364?\\par\r\n"
    "}\r\n";

TEST_F(RtfTest, ReadsTheControlsDialect)
{
    QTextDocument doc;
    ASSERT_TRUE(CRtfReader::Read(QByteArray(DialectFixture), doc));
    const QColor red(255, 0, 0), blue(0, 0, 255), none;
    // Measures are twips over 15: \li720 gives 48, \fi-360 gives -24, \tx2880 gives 192. \fs is in
    // half points, so \fs20 is 10. Of two spaces after a control word the first only ends the word
    // and the second is text, hence the " " runs. \pard resets the paragraph but not the
    // characters, so the last paragraph still has the 14 points set by \fs28 in the second.
    const std::vector<Para> expected = {
        {Qt::AlignHCenter,
         0,
         0,
         0,
         {},
         {{QString::fromUtf8("日本語"), MsPGothic, 10, false, false, false, false, none, 128}}},
        {Qt::AlignLeft,
         48,
         24,
         -24,
         {},
         {{"bold", MsPGothic, 10, true, false, false, false, red, 128},
          {" ", MsPGothic, 10, false, false, false, false, red, 128},
          {"italic", "Arial", 14, false, true, false, false, red, 0},
          {"under", "Arial", 14, false, false, true, false, blue, 0},
          {" ", "Arial", 14, false, false, false, false, none, 0},
          {"gone", "Arial", 14, false, false, false, true, none, 0}}},
        {Qt::AlignRight,
         0,
         0,
         0,
         {96, 192},
         {{QString::fromUtf8("表\tテ\u2028x€"), MsPGothic, 14, false, false, false, false, none, 128}}},
    };
    const std::vector<Para> got = Contents(doc);
    // Stops the test on a mismatch, since the loop indexes both vectors by the size of one.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE("paragraph " + std::to_string(i));
        // Compared field by field so that a failure names the property that differs, with its
        // values.
        EXPECT_EQ(got[i].align, expected[i].align);
        EXPECT_EQ(got[i].left, expected[i].left);
        EXPECT_EQ(got[i].right, expected[i].right);
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_EQ(got[i].tabs, expected[i].tabs);
        EXPECT_EQ(got[i].runs, expected[i].runs);
    }
}

// A document with every format the box keeps.
void BuildEveryFormat(QTextDocument& doc)
{
    QTextCursor c(&doc);
    auto fmt = [](const QString& face, double pt) {
        QTextCharFormat f;
        f.setFontFamilies({face});
        f.setFontPointSize(pt);
        return f;
    };
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new document already holds one empty block. Formatting that one, rather than inserting
    // another, keeps an empty paragraph from appearing at the front.
    c.setBlockFormat(centred);
    QTextCharFormat f = fmt(MsPGothic, 9);
    // Set for this face only. The Arial runs below carry no character set, so the writer has to
    // choose one for them.
    f.setProperty(RtfFormat::CharsetProperty, 128);
    c.insertText(QString::fromUtf8("漢字かなカナ表ソ能"), f); // trail bytes 0x5C among them
    f.setFontWeight(QFont::Bold);
    // In the colour table this must come out in decimal: 0x12, 0x34, 0x56 are 18, 52, 86.
    f.setForeground(QColor(0x12, 0x34, 0x56));
    c.insertText("bold", f);
    f.setFontItalic(true);
    c.insertText("bold-italic", f);

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    // Margins, indent and tab are whole numbers of twips (48 is 720, 12 is 180, -24 is -360), so
    // they can survive the round trip exactly and be compared with ==.
    indented.setLeftMargin(48);
    indented.setRightMargin(12);
    indented.setTextIndent(-24);
    indented.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab)});
    c.insertBlock(indented);
    // 20.5 is a whole number of half points, \fs41, so no rounding is involved.
    QTextCharFormat a = fmt("Arial", 20.5);
    a.setFontUnderline(true);
    a.setForeground(QColor(255, 0, 0));
    // Braces and the backslash are RTF syntax and must be escaped to come back as text.
    c.insertText("under {braces} \\ back\tslash", a);
    a.setFontUnderline(false);
    a.setFontStrikeOut(true);
    c.insertText(QString::fromUtf8("gone\u2028next line"), a);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    c.setBlockCharFormat(fmt("Arial", 36)); // an empty line keeps its height
    QTextBlockFormat left;
    // Passing a fresh format matters: insertBlock() without one would carry over the right
    // alignment of the block before.
    c.insertBlock(left);
    c.insertText(QString::fromUtf8("€ é 😀 ①"), fmt("Arial", 11)); // outside code page 932 but ①
}

TEST_F(RtfTest, WriteReadRoundTripsKeepTextAndFormats)
{
    QTextDocument source;
    BuildEveryFormat(source);
    const QByteArray rtf = CRtfWriter::Write(source);
    EXPECT_TRUE(
        rtf.startsWith("{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil"
                       "\\fcharset128 \\'82\\'6c\\'82\\'72 \\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}"))
        << rtf.toStdString();
    // The empty entry before the first semicolon is colour 0, automatic, so the first real colour
    // is \cf1. The two colours stand in the order in which the text first uses them.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red18\\green52\\blue86;\\red255\\green0\\blue0;}"));
    // The trail byte 0x5C is the backslash itself. Written raw, it would start a control word when
    // read back.
    EXPECT_TRUE(rtf.contains("\\'95\\'5c")) << "表 as two \\'xx bytes";
    // In a Shift-JIS font € has no byte; in an ANSI font it is code page 1252's 0x80.
    EXPECT_TRUE(rtf.contains("\\u8364?") || rtf.contains("\\'80")) << "€ has no code page 932 form";
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?")) << "😀 as its two UTF-16 units";
    for (char ch : rtf)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "RTF is 7-bit";

    QTextDocument back;
    ASSERT_TRUE(CRtfReader::Read(rtf, back));
    std::vector<Para> want = Contents(source);
    std::vector<Para> got = Contents(back);
    // Faces the writer was not told the character set of come back with the
    // one it chose.
    for (auto& p : want)
        for (auto& r : p.runs)
            if (r.charset < 0)
                r.charset = 0;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE("paragraph " + std::to_string(i));
        EXPECT_EQ(got[i], want[i]);
    }
    // The third paragraph is empty, so Contents has no run to show its size; the block's own
    // character format is asked instead.
    EXPECT_EQ(back.begin().next().next().charFormat().fontPointSize(), 36);
    // This holds although the document read back has character sets the source lacked: stating the
    // one the writer chose must not alter its output.
    EXPECT_EQ(CRtfWriter::Write(back), rtf) << "writing what was read changes nothing";
}

TEST_F(RtfTest, DialectFixtureRoundTrips)
{
    QTextDocument first, second;
    ASSERT_TRUE(CRtfReader::Read(QByteArray(DialectFixture), first));
    ASSERT_TRUE(CRtfReader::Read(CRtfWriter::Write(first), second));
    // No adjustment of character sets is needed here, because both sides have been through the
    // reader.
    EXPECT_EQ(Contents(second), Contents(first));
    EXPECT_TRUE(CRtfWriter::Write(QTextDocument()).startsWith("{\\rtf1\\ansi\\ansicpg932"));
}

TEST_F(RtfTest, DamagedStreamsReadWithinBounds)
{
    // A fixed seed gives the same bytes on every run and platform, so a failure can be repeated.
    std::mt19937 random(27);
    // The junk follows a valid header, so the reader gets past the signature and has to parse it.
    std::string junk = "{\\rtf1 ";
    for (int i = 0; i < 200000; ++i)
        junk += static_cast<char>(random());
    // "inside" lies below 100,000 open groups. The table expects the read to fail with "before"
    // kept and "inside" not reached.
    const std::string deep = "{\\rtf1 before" + std::string(100000, '{') + "inside";
    // Fonts 0 to 4999 are declared, then the last one is selected for the text.
    std::string fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + std::to_string(i) + " F;}";
    fonts += "}\\f4999 x}";

    struct Case
    {
        const char* name;
        std::string rtf;
        // The true and false in the table convert to 1 and 0 here.
        int ok;           // 1, 0, or -1 when either will do
        const char* text; // what is read, or null when anything will do
    };
    const Case cases[] = {
        {"not RTF", "hello", false, ""},
        {"empty", "", false, ""},
        {"unclosed group", "{\\rtf1 abc{\\b def", false, "abcdef"},
        {"too many closing braces", "{\\rtf1 abc}}}", true, "abc"},
        {"100,000 nested braces", deep, false, "before"},
        {"huge numbers", "{\\rtf1\\fs99999999999999999999999 a\\li-99999999999999\\cf4294967297 b\\u99999999999?c}",
         true, "abc"},
        {"negative \\u", "{\\rtf1 \\u-4064?\\u-99999?x}", true, "\uF020x"},
        {"lone lead byte at the end", "{\\rtf1 a\\'82}", true, "a\uFFFD"},
        {"lone lead byte, stream cut", "{\\rtf1 a\\'82", false, "a\uFFFD"},
        {"\\' at the end", "{\\rtf1 a\\'", false, "a"},
        {"\\'x at the end", "{\\rtf1 a\\'8", false, "a"},
        {"\\' without hex digits", "{\\rtf1 a\\'zzb}", true, "azzb"},
        {"backslash at the end", "{\\rtf1 a\\", false, "a"},
        {"\\bin beyond the end", "{\\rtf1 a\\bin99999999 b}", false, "a"},
        {"\\bin skipped", "{\\rtf1 a\\bin3 }}}b}", true, "ab"},
        {"long control word", "{\\rtf1 a\\" + std::string(100000, 'x') + "1 b}", true, "ab"},
        {"\\uc beyond the text", "{\\rtf1\\uc16 \\u12354 ab{c}d}", true, "\u3042cd"},
        {"colour beyond the table", "{\\rtf1{\\colortbl ;\\red1;}\\cf99 x\\cf-5 y}", true, "xy"},
        {"font beyond the table", "{\\rtf1\\f77 x}", true, "x"},
        {"5000 fonts", fonts, true, "x"},
        {"ignorable destination", "{\\rtf1 a{\\*\\unknown b{c}}{\\pict 0102}d}", true, "ad"},
        {"binary junk", junk, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        // The length is passed explicitly because the junk may hold zero bytes, which would end a
        // C string early.
        const bool bOk = CRtfReader::Read(c.rtf.data(), c.rtf.size(), doc);
        if (c.ok >= 0)
        {
            EXPECT_EQ(bOk, c.ok == 1);
        }
        if (c.text != nullptr)
        {
            EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
        }
        CRtfWriter::Write(doc); // whatever was read can be written
    }
}

} // namespace

} // namespace rtf_test
