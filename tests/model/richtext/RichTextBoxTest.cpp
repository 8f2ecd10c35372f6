// The rich-text box: hand-written RTF of the control's dialect through the
// box and back, drawing at several zooms with the same lines, the typing and
// format steps of its history with their undo files, the archive record and
// the element stream of a rich-text frame.
#include "model/richtext/RichTextBox.h"

#include "foundation/files/TempFiles.h"
#include "framework/core/Archive.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Dialog.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/Keys.h"
#include "framework/win/Messages.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextMemory.h"
#include "model/richtext/RtfReader.h"
#include "model/richtext/RtfWriter.h"
#include "resources/Program/ProgramResources.h"
#include "tests/model/element/ElementTestSupport.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace rich_text_box_test
{

namespace
{

// "日本語" as code page 932 bytes, "テスト" likewise.
const char kFixture[] = "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041"
                        "{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'82\\'6f\\'83\\'53\\'83\\'56"
                        "\\'83\\'62\\'83\\'4e;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
                        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
                        "\\viewkind4\\uc1\\pard\\li720\\fi-360\\tx1440\\tx2880\\f0\\fs20 \\'93\\'fa\\'96\\'7b\\'8c\\'ea"
                        "\\tab\\cf1\\b bold\\b0\\cf0  \\i italic\\i0 \\par\r\n"
                        "\\pard\\ri360\\cf2\\ul under\\ulnone  \\cf3\\strike gone\\strike0\\cf0  \\f1\\fs24 Latin "
                        "\\f0\\'83\\'65\\'83\\'58\\'83\\'67\\par\r\n}\r\n";

// Turns the UTF-8 literals of this file into the QString that GetText and the documents give back.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One stretch of text with the formats the tests care about. The defaulted equality compares every
// field exactly, the point size included, so whole documents can be held against each other with a
// single EXPECT_EQ.
struct TextRun
{
    QString text;
    // Only the first family of the fragment; empty when the format names none.
    QString face;
    qreal points;
    bool bold, italic, underline, strike;
    QRgb color; // 0 for the automatic colour
    bool operator==(const TextRun&) const = default;
};

// Walks the document block by block and takes one run from each fragment, a fragment being a
// stretch of text in one character format. Paragraph ends are not recorded here and an empty
// paragraph adds no run; ParasOf covers the paragraphs.
std::vector<TextRun> RunsOf(const QTextDocument& doc)
{
    std::vector<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            // A foreground without a brush means no colour was set and becomes 0. An explicit
            // black has full alpha, 0xFF000000, and so stays distinct from the automatic colour.
            runs.push_back({f.text(), c.fontFamilies().toStringList().value(0), c.fontPointSize(),
                            c.fontWeight() >= QFont::DemiBold, c.fontItalic(), c.fontUnderline(), c.fontStrikeOut(),
                            c.foreground().style() == Qt::NoBrush ? 0u : c.foreground().color().rgb()});
        }
    return runs;
}

// The paragraph formats of one block, in the document's own units: 1440 twips are 96 of them, so
// RTF values appear divided by 15.
struct Para
{
    qreal left, right, indent;
    std::vector<qreal> tabs;
    bool operator==(const Para&) const = default;
};

// Gives one entry for each block, empty blocks included, so the size of the result is also the
// paragraph count.
std::vector<Para> ParasOf(const QTextDocument& doc)
{
    std::vector<Para> paras;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    {
        const QTextBlockFormat f = b.blockFormat();
        Para p{f.leftMargin(), f.rightMargin(), f.textIndent(), {}};
        for (const QTextOption::Tab& t : f.tabPositions())
            p.tabs.push_back(t.position);
        paras.push_back(p);
    }
    return paras;
}

// An archive record around RTF bytes cut into chunks of nChunk.
std::vector<BYTE> Record(const QByteArray& rtf, int nZoom, int nStart, int nEnd, int nChunk = 4096)
{
    // The layout is three 32-bit numbers (zoom, selection start, selection end), then a length and
    // that many bytes for each chunk. Nothing marks the end: the chunks run to the end of the
    // archive. Empty RTF therefore gives the 12-byte head alone, to which the damage tests append
    // chunks of their own.
    return StoreToBytes([&](CArchive& ar) {
        ar << static_cast<std::int32_t>(nZoom) << static_cast<std::int32_t>(nStart) << static_cast<std::int32_t>(nEnd);
        for (qsizetype pos = 0; pos < rtf.size(); pos += nChunk)
        {
            // The last chunk is cut to what is left, so the lengths add up to the RTF's size. With
            // nChunk 7 the first chunk of kFixture is "{\rtf1\", which ends in the middle of a
            // control word; the reader has to join the chunks before it parses them.
            const auto n = static_cast<std::int32_t>(std::min<qsizetype>(nChunk, rtf.size() - pos));
            ar << n;
            ar.Write(rtf.constData() + pos, static_cast<UINT>(n));
        }
    });
}

// Load and Store both go through Serialize; the direction of the archive decides whether the box
// is filled or written.
void Load(CRichTextBox& box, const std::vector<BYTE>& bytes)
{
    LoadFromBytes(bytes, [&](CArchive& ar) { box.Serialize(ar); });
}

std::vector<BYTE> Store(CRichTextBox& box)
{
    return StoreToBytes([&](CArchive& ar) { box.Serialize(ar); });
}

// A device context that notes every character drawn: (x, y, bytes).
class CRecordingDC : public CDC
{
public:
    struct Glyph
    {
        int x, y;
        std::string bytes;
    };
    std::vector<Glyph> glyphs;
    // Notes the call and passes it on, so the picture is still drawn. The string is copied by its
    // count and not up to a terminating zero. Text drawn by any other call would not be seen here.
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) override
    {
        glyphs.push_back({x, y, std::string(lpszString, static_cast<size_t>(nCount))});
        return CDC::TextOut(x, y, lpszString, nCount);
    }
};

// The drawn lines: characters grouped by baseline, in order.
std::vector<std::string> Lines(const CRecordingDC& dc)
{
    // The map sorts the lines from top to bottom by y. Inside a line the characters stay in the
    // order they were drawn, not sorted by x, and pieces in different font sizes join one line
    // only when they are drawn at the same y.
    std::map<int, std::string> byY;
    for (const auto& g : dc.glyphs)
        byY[g.y] += g.bytes;
    std::vector<std::string> lines;
    for (const auto& [y, s] : byY)
        lines.push_back(s);
    return lines;
}

// Sets up the application, the string tables and the scratch folder once for the whole suite, and
// takes the test clock away after each test.
class RichTextBoxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Undo files go to a private folder of this test run.
        s_scratch = new CScratchFolder;
        EnsureQtApp();
        RegisterProgramStringTables();
    }
    static void TearDownTestSuite()
    {
        delete s_scratch;
        s_scratch = nullptr;
    }
    static inline CScratchFolder* s_scratch = nullptr;
    // The tests install clocks that capture a local variable by reference. One left in place would
    // read that variable after its test has returned.
    void TearDown() override { CRichTextBox::SetClock(nullptr); }
};

TEST_F(RichTextBoxTest, FixtureKeepsTextAndFormatsThroughTheBox)
{
    CRichTextBox box("", nullptr, 100);
    Load(box, Record(kFixture, 100, 0, 0));
    ASSERT_EQ(box.GetText(), U("日本語\tbold italic\nunder gone Latin テスト"));

    const std::vector<TextRun> runs = RunsOf(box.GetDocument());
    const QString gothic = U("ＭＳ Ｐゴシック");
    // Compares trimmed texts because the blanks between words belong to some run or other. A
    // missing run is reported with ADD_FAILURE, as the fatal assertions cannot be used where a
    // value is returned, and the empty run handed back makes the checks after it fail too.
    auto find = [&](const QString& text) {
        for (const TextRun& r : runs)
            if (r.text.trimmed() == text)
                return r;
        ADD_FAILURE() << "no run " << text.toStdString();
        return TextRun{};
    };
    EXPECT_EQ(find(U("日本語")).face, gothic);
    // \fs counts half points: \fs20 is 10 points, and \fs24 further down is 12.
    EXPECT_EQ(find(U("日本語")).points, 10.0);
    EXPECT_TRUE(find("bold").bold);
    EXPECT_EQ(find("bold").color, qRgb(255, 0, 0));
    EXPECT_TRUE(find("italic").italic);
    EXPECT_TRUE(find("under").underline);
    EXPECT_EQ(find("under").color, qRgb(0, 128, 0));
    EXPECT_TRUE(find("gone").strike);
    EXPECT_EQ(find("gone").color, qRgb(0, 0, 255));
    EXPECT_EQ(find("Latin").face, "Arial");
    EXPECT_EQ(find("Latin").points, 12.0);
    const std::vector<Para> paras = ParasOf(box.GetDocument());
    ASSERT_EQ(paras.size(), 2u);
    // In twips divided by 15: \li720 gives 48, \fi-360 gives -24, and the tabs 1440 and 2880 give
    // 96 and 192. The \pard before the second paragraph clears all of these, which leaves only
    // \ri360 as 24.
    EXPECT_EQ(paras[0], (Para{48, 0, -24, {96, 192}}));
    EXPECT_EQ(paras[1], (Para{0, 24, 0, {}}));

    // Written by our writer and read again: the same text and formats.
    QTextDocument again;
    // Compares documents and not RTF text, since the writer need not word its RTF as the fixture
    // does.
    ASSERT_TRUE(CRtfReader::Read(CRtfWriter::Write(box.GetDocument()), again));
    EXPECT_EQ(RunsOf(again), runs);
    EXPECT_EQ(ParasOf(again), paras);
}

TEST_F(RichTextBoxTest, ArchiveRecordRoundTripsByteForByte)
{
    struct Case
    {
        const char* name;
        int chunk;
    };
    for (const Case& c : {Case{"one chunk", 4096}, Case{"small chunks", 7}})
    {
        SCOPED_TRACE(c.name);
        // Zoom and selection differ from what a new box starts with, so the values checked below
        // can only come from the record.
        const std::vector<BYTE> record = Record(kFixture, 150, 2, 5, c.chunk);
        CRichTextBox box("", nullptr, 100);
        Load(box, record);
        EXPECT_EQ(box.GetZoom(), 150);
        int s = 0, e = 0;
        box.GetSel(s, e);
        EXPECT_EQ(s, 2);
        EXPECT_EQ(e, 5);
        // In the case with 7-byte chunks this holds only if the old chunk lengths are written back
        // as well, not just the same RTF.
        EXPECT_EQ(Store(box), record) << "an unchanged box writes what it read";

        // Once changed, the box writes its own RTF, and that round-trips too.
        box.SetSel(0, 0);
        // One inserted character is enough to make the bytes that were read out of date; from here
        // on the box has to write its document.
        box.ReplaceSel("x");
        const std::vector<BYTE> changed = Store(box);
        EXPECT_NE(changed, record);
        CRichTextBox copy("", nullptr, 100);
        Load(copy, changed);
        EXPECT_EQ(copy.GetText(), box.GetText());
        // The copy has not been edited, so it is bound by the same rule as above and must return
        // the bytes it was loaded from.
        EXPECT_EQ(Store(copy), changed);
    }
}

TEST_F(RichTextBoxTest, DamagedRecordsThrowAndNeverOverread)
{
    const std::vector<BYTE> good = Record(kFixture, 100, 0, 0);
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    // The fixture fits into one chunk of 4096, so dropping 20 bytes leaves a length that promises
    // 20 more than the archive holds.
    cases.push_back({"truncated", std::vector<BYTE>(good.begin(), good.end() - 20)});
    // Starts from the bare head; the next line adds a length of 0x7FFFFFFF, low byte first, with a
    // single byte of data behind it.
    cases.push_back({"huge chunk", Record("", 100, 0, 0)});
    cases.back().bytes.insert(cases.back().bytes.end(), {0xFF, 0xFF, 0xFF, 0x7F, '{'});
    cases.push_back({"negative chunk", Record("", 100, 0, 0)});
    // Four bytes of 0xFF are the length -1. Taken as unsigned it would ask for about 4 GB.
    cases.back().bytes.insert(cases.back().bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    // The RTF is intact here; the zoom alone has to be refused.
    cases.push_back({"zero zoom", Record(kFixture, 0, 0, 0)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRichTextBox box("", nullptr, 100);
        bool bThrew = false;
        try
        {
            Load(box, c.bytes);
        }
        catch (CException* e)
        {
            // The exception arrives as a pointer and is released by whoever catches it, which is
            // why this is a try block and not EXPECT_THROW. An exception of another type is not
            // caught here and fails the test.
            e->Delete();
            bThrew = true;
        }
        EXPECT_TRUE(bThrew);
    }
}

TEST_F(RichTextBoxTest, AnsiFontKeepsItsCodePage1252Bytes)
{
    // The header names code page 932, but \f1 has charset 0, so its bytes E9 and 80 are é and €.
    // The bytes 93 FA under \f0, charset 128, together make the one character 日.
    const char rtf[] = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}"
                       "{\\f1\\fnil\\fcharset0 Arial;}}\\f1 caf\\'e9 \\'80\\f0  \\'93\\'fa\\par}";
    QTextDocument doc;
    ASSERT_TRUE(CRtfReader::Read(QByteArray(rtf), doc));
    EXPECT_EQ(doc.toPlainText(), U("café € 日"));
    const QByteArray written = CRtfWriter::Write(doc);
    EXPECT_TRUE(written.contains("caf\\'e9")) << written.constData();
    EXPECT_TRUE(written.contains("\\'80")) << written.constData();
    QTextDocument again;
    ASSERT_TRUE(CRtfReader::Read(written, again));
    EXPECT_EQ(again.toPlainText(), U("café € 日"));

    // A character code page 1252 cannot hold, in an ANSI font, survives as \u.
    QTextDocument mixed;
    ASSERT_TRUE(CRtfReader::Read(QByteArray(rtf), mixed));
    QTextCursor c(&mixed);
    // Stands after the "c", inside the Arial run. Inserted text takes the format of the character
    // before it, so the Cyrillic letter ends up in the ANSI font.
    c.movePosition(QTextCursor::NextCharacter);
    c.insertText(U("Ж"));
    QTextDocument back;
    ASSERT_TRUE(CRtfReader::Read(CRtfWriter::Write(mixed), back));
    EXPECT_EQ(back.toPlainText(), mixed.toPlainText());
}

TEST_F(RichTextBoxTest, LinesBreakAlikeAtEveryZoom)
{
    CRichTextBox box("", nullptr, 100);
    Load(box, Record(kFixture, 100, 0, 0));
    // Given at 100 % and 120 units wide. Drawn at 50 % it covers x from 5 to 65, at 200 % from 20
    // to 260, and the bitmap is scaled along with it.
    const RECT area{10, 10, 130, 400};
    std::vector<std::string> at100;
    for (int zoom : {50, 100, 200})
    {
        SCOPED_TRACE(zoom);
        CRecordingDC dc;
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, 300 * zoom / 100, 420 * zoom / 100);
        // The old bitmap goes back before bmp is destroyed at the end of the pass, because a
        // bitmap still selected into a device context cannot be deleted.
        CBitmap* pOld = dc.SelectObject(&bmp);
        box.DrawInto(&dc, area, zoom, 0);
        dc.SelectObject(pOld);
        const std::vector<std::string> lines = Lines(dc);
        // The fixture has two paragraphs, so without wrapping there would be just two lines and
        // the comparison between zooms would prove little.
        EXPECT_GT(lines.size(), 2u) << "the 120-unit width wraps the text";
        // The pass at 50 % runs first and supplies the lines the passes at 100 and 200 are
        // compared with.
        if (zoom == 50)
            at100 = lines;
        else
            EXPECT_EQ(lines, at100);
        for (const auto& g : dc.glyphs)
        {
            // Checks where each character starts; its right edge is not known to the recording.
            EXPECT_GE(g.x, area.left * zoom / 100);
            EXPECT_LT(g.x, area.right * zoom / 100);
        }
    }

    // A box kept at 200 % (its formats doubled) draws the same lines.
    CRichTextBox big("", nullptr, 100);
    Load(big, Record(kFixture, 100, 0, 0));
    // The zoom of the box and the zoom of the drawing are separate. Here the formats are doubled
    // while the drawing asks for 100, so DrawInto has to take the box's own zoom out again or the
    // lines would break earlier.
    big.SetZoom(200);
    CRecordingDC dc;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 300, 420);
    CBitmap* pOld = dc.SelectObject(&bmp);
    big.DrawInto(&dc, area, 100, 0);
    dc.SelectObject(pOld);
    EXPECT_EQ(Lines(dc), at100);
}

TEST_F(RichTextBoxTest, ZoomScalesFormatsAndComesBack)
{
    CRichTextBox box("", nullptr, 100);
    Load(box, Record(kFixture, 100, 0, 0));
    const std::vector<TextRun> runs = RunsOf(box.GetDocument());
    const std::vector<Para> paras = ParasOf(box.GetDocument());
    box.SetZoom(200);
    // The document itself holds the scaled formats: the first run goes from 10 to 20 points and
    // its left margin from 48 to 96.
    EXPECT_EQ(RunsOf(box.GetDocument())[0].points, 2 * runs[0].points);
    EXPECT_EQ(ParasOf(box.GetDocument())[0].left, 2 * paras[0].left);
    box.SetSel(0, 1);
    // The selection's format has the zoom divided out, 20 points at 200 % being told as 10.
    // Callers that read the document directly get the scaled 20.
    EXPECT_EQ(box.GetSelectionFormat().fontPointSize(), 10.0) << "sizes are told at 100 %";
    box.SetZoom(100);
    // Exact equality: going to 200 % and back must not leave rounding behind in any size, margin
    // or tab.
    EXPECT_EQ(RunsOf(box.GetDocument()), runs);
    EXPECT_EQ(ParasOf(box.GetDocument()), paras);

    CRichTextBox empty("", nullptr, 100);
    empty.SetZoom(50);
    // An empty box has no run to scale, so its default font has to follow the zoom; 4.5 points at
    // 50 % stand for 9 at 100 %.
    EXPECT_EQ(empty.GetDocument().defaultFont().pointSizeF(), 4.5);
}

TEST_F(RichTextBoxTest, TypingIsOneStepAndAFormatChangeAnother)
{
    std::int64_t now = 1000;
    // Time moves only when the test changes now, so no step depends on how fast the test runs.
    CRichTextBox::SetClock([&] { return now; });
    CRichTextBox box("", nullptr, 100);
    box.BeginHistory();
    for (const char* s : {"a", "b", "c"})
    {
        box.ReplaceSel(s);
        now += 300; // each within 500 ms of the one before
    }
    // The keys fall at 1000, 1300 and 1600 and it is now 1900. The pause is counted from the last
    // key and not from the first, which is already 900 ms back.
    box.CheckTypingStep();
    EXPECT_TRUE(box.GetUndoList().empty()) << "300 ms after the last key the step still waits";
    now += 300;
    // At 2200 the last key is 600 ms old, past the limit of 500, and the three letters become one
    // step.
    box.CheckTypingStep();
    ASSERT_EQ(box.GetUndoList(), std::vector<CString>{Utf8ToCp932("タイピイング")});

    box.SetSel(0, 3);
    // Only the weight is set, so the face, size and colour of the selected text are not named in
    // the change.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    box.SetSelectionFormat(bold);
    // The newest step comes first. The format change is listed at once, without waiting for a
    // pause as typing does.
    const std::vector<CString> expected{Utf8ToCp932("属性変更"), Utf8ToCp932("タイピイング")};
    EXPECT_EQ(box.GetUndoList(), expected);

    // Typing after a pause is a step of its own.
    box.SetSel(3, 3);
    box.ReplaceSel("d");
    now += 2000;
    box.CheckTypingStep(); // the timer's run
    // "d" was typed at 2200 and closed at 4200; "e" follows at 4200 and is closed at 4800. With
    // the first typing and the format change that makes four steps.
    box.ReplaceSel("e");
    now += 600;
    box.CheckTypingStep();
    EXPECT_EQ(box.GetUndoList().size(), 4u);

    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.GetText(), "abcd");
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.GetText(), "abc");
    // This undo takes back the bold alone, so the text stays "abc" and only the format shows that
    // a step was undone.
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.GetText(), "abc");
    EXPECT_FALSE(RunsOf(box.GetDocument())[0].bold);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.GetText(), "");
    EXPECT_FALSE(box.CanUndo());
    EXPECT_EQ(box.GetRedoList().size(), 4u);

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(box.Redo());
    EXPECT_FALSE(box.CanRedo());
    EXPECT_EQ(box.GetText(), "abcde");
    EXPECT_TRUE(RunsOf(box.GetDocument())[0].bold);
    EXPECT_EQ(box.GetUndoList().size(), 4u) << "redo to the newest state leaves the history as it was";

    // A change after an undo drops what could be redone.
    ASSERT_TRUE(box.Undo());
    // The undo left three steps and "z" makes the fourth; the undone "e" is gone for good. The
    // text after the insertion is not checked, only the "abcd" that undoing it must bring back.
    box.ReplaceSel("z");
    now += 600;
    box.CheckTypingStep();
    EXPECT_FALSE(box.CanRedo());
    EXPECT_EQ(box.GetUndoList().size(), 4u);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.GetText(), "abcd");
}

TEST_F(RichTextBoxTest, UndoFilesLiveInThePrivateFolderAndGoWithTheBox)
{
    std::int64_t now = 0;
    CRichTextBox::SetClock([&] { return now; });
    const CString folder = GetTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    std::vector<CString> files;
    {
        CRichTextBox box("", nullptr, 100);
        box.BeginHistory();
        box.ReplaceSel("abc");
        now += 1000;
        box.CheckTypingStep();
        ASSERT_TRUE(box.Undo());
        // The names are copied out of the box so that they can still be looked up once it is gone.
        files = box.GetUndoFiles();
        ASSERT_GE(files.size(), 3u);
        for (const CString& f : files)
        {
            // rfind with position 0 can match only at the very start, so this tests that the path
            // begins with the folder.
            EXPECT_EQ(std::string(f.GetString()).rfind(folder.GetString(), 0), 0u) << f.GetString();
            EXPECT_TRUE(std::filesystem::exists(f.GetString())) << f.GetString();
            const std::string name = std::filesystem::path(f.GetString()).filename().string();
            EXPECT_EQ(name.rfind("RICH", 0), 0u);
        }
        box.EndHistory();
        EXPECT_EQ(box.GetUndoFiles().size(), 1u) << "hiding keeps only the current state";
    }
    // EndHistory left one file behind; that last one has to go with the box at the end of the
    // block above.
    for (const CString& f : files)
        EXPECT_FALSE(std::filesystem::exists(f.GetString())) << f.GetString();
}

TEST_F(RichTextBoxTest, FrameRoundTripsThroughTheElementStreamByteForByte)
{
    CStyleTable styles;
    FillStyleTable(styles);
    RecordingServices services;
    // The element reaches the box only through this service, so it has to be in place before
    // anything is serialized. The object is local to the test and is unhooked again at the end.
    services.serializeRichText = SerializeRichTextBox;
    SetElementServices(&services);
    for (BOOL bPack : {FALSE, TRUE})
    {
        SCOPED_TRACE(bPack ? "packed" : "raw");
        COlvoObject frame(ElementKind::RichTextBox, &styles);
        frame.m_ObjectData.Rect = RECT{10, 20, 210, 120};
        CRichTextBox* pBox = CreateRichTextBoxFor(frame, nullptr);
        Load(*pBox, Record(kFixture, 100, 1, 4));
        const std::vector<BYTE> first = StoreToBytes([&](CArchive& ar) { frame.Serialize(ar, bPack); });
        // Starts out with the kind -1 and no box: both its kind and its box have to come from the
        // stream.
        COlvoObject read(-1, &styles);
        LoadFromBytes(first, [&](CArchive& ar) {
            read.Serialize(ar, bPack);
            BYTE extra = 0;
            // Reading one byte more must give nothing. This catches a reader that takes fewer
            // bytes than the writer wrote, which would shift every element stored after this one.
            EXPECT_EQ(0u, ar.Read(&extra, 1)) << "bytes left after the element";
        });
        ASSERT_NE(GetRichTextBox(read), nullptr);
        EXPECT_EQ(GetRichTextBox(read)->GetOwner(), &read);
        EXPECT_EQ(GetRichTextBox(read)->GetText(), pBox->GetText());
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { read.Serialize(ar, bPack); }), first);
    }
    SetElementServices(nullptr);
}

std::vector<BYTE> Le32(std::int32_t v)
{
    // The shifts are done on the unsigned value, so negative numbers work too: 200 gives C8 00 00
    // 00 and -1 gives FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<BYTE>(u), static_cast<BYTE>(u >> 8), static_cast<BYTE>(u >> 16), static_cast<BYTE>(u >> 24)};
}

// A memory image: the zoom, then each piece with its length in front.
std::vector<BYTE> MemoryImage(std::int32_t nZoom, const std::vector<QByteArray>& pieces)
{
    // Unlike the archive record, the image has no selection between the zoom and the first length.
    // Without pieces it is the four bytes of the zoom alone.
    std::vector<BYTE> image = Le32(nZoom);
    for (const QByteArray& piece : pieces)
    {
        const std::vector<BYTE> n = Le32(static_cast<std::int32_t>(piece.size()));
        image.insert(image.end(), n.begin(), n.end());
        image.insert(image.end(), piece.begin(), piece.end());
    }
    return image;
}

std::vector<BYTE> ReadFixtureFile(const char* pszName)
{
    // Opened in binary mode below so that the line ends of the RTF reach the test unchanged. A
    // missing file is reported here and gives an empty result, which the caller has to check.
    const auto path = std::filesystem::path(TIVANE_FIXTURES) / "richtext" / pszName;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The image leads with the box's zoom and cuts its RTF into chunks with
// their lengths in front, as the archive record does; a paste comes back at
// that zoom with the same formats.
TEST_F(RichTextBoxTest, MemoryImageIsTheZoomThenTheRtfInChunks)
{
    CStyleTable styles;
    FillStyleTable(styles);
    RecordingServices services;
    services.saveRichTextToMemory = SaveRichTextToMemory;
    services.loadRichTextFromMemory = LoadRichTextFromMemory;
    SetElementServices(&services);
    COlvoObject frame(ElementKind::RichTextBox, &styles);
    CRichTextBox* pBox = CreateRichTextBoxFor(frame, nullptr);
    Load(*pBox, Record(kFixture, 100, 0, 0, 100));
    pBox->SetZoom(200);
    // Taken after the zoom change, so these are the doubled formats. The image stores them as they
    // stand, which is why the zoom has to travel with the RTF.
    const std::vector<TextRun> runs = RunsOf(pBox->GetDocument());
    const std::vector<Para> paras = ParasOf(pBox->GetDocument());

    // The caller asks for the size and provides the buffer; SaveToMemoryImage must then fill
    // exactly that many bytes.
    std::vector<BYTE> box(static_cast<size_t>(pBox->GetMemoryImageSize()));
    ASSERT_EQ(static_cast<size_t>(pBox->SaveToMemoryImage(box.data())), box.size());
    ASSERT_GE(box.size(), 8u);
    EXPECT_EQ(std::vector<BYTE>(box.begin(), box.begin() + 4), Le32(200));
    QByteArray rtf;
    for (size_t pos = 4; pos < box.size();)
    {
        ASSERT_LE(pos + 4, box.size());
        // The top byte is widened to unsigned before its shift; as a plain int, a value from 0x80
        // on would run into the sign bit.
        const std::uint32_t n = box[pos] | box[pos + 1] << 8 | box[pos + 2] << 16 | std::uint32_t(box[pos + 3]) << 24;
        pos += 4;
        ASSERT_LE(pos + n, box.size());
        EXPECT_LE(n, static_cast<std::uint32_t>(CRichTextBox::ChunkSize));
        rtf.append(reinterpret_cast<const char*>(box.data() + pos), static_cast<qsizetype>(n));
        pos += n;
    }
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    QTextDocument written;
    ASSERT_TRUE(CRtfReader::Read(rtf, written));
    EXPECT_EQ(RunsOf(written), runs);

    std::vector<BYTE> image(frame.GetSaveToMemorySize());
    ASSERT_EQ(image.size(), frame.SaveToMemory(image.data()));
    COlvoObject pasted;
    // The loader answers with the number of bytes it took, which must be the whole image, so an
    // element following it would be found in the right place.
    EXPECT_EQ(image.size(), pasted.LoadFromMemory(image.data(), image.size(), nullptr));
    CRichTextBox* pPasted = GetRichTextBox(pasted);
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(pPasted->GetZoom(), 200);
    EXPECT_EQ(RunsOf(pPasted->GetDocument()), runs);
    EXPECT_EQ(ParasOf(pPasted->GetDocument()), paras);
    // A frame whose box never came gives an empty text, not a failure.
    COlvoObject bare(ElementKind::RichTextBox, &styles);
    EXPECT_GT(bare.GetSaveToMemorySize(), sizeof(ObjectData) + 8);
    SetElementServices(nullptr);
}

// Images made before the zoom led them were the RTF alone, at 100 %.
TEST_F(RichTextBoxTest, OlderMemoryImageOfPlainRtfIsReadAt100)
{
    // The file has to hold the same text and formats as kFixture, since the box read from it is
    // compared with one loaded from that.
    const std::vector<BYTE> old = ReadFixtureFile("old-memory-image.rtf");
    ASSERT_FALSE(old.empty());
    CRichTextBox expected(nullptr, nullptr, 100);
    Load(expected, Record(kFixture, 100, 0, 0));

    CStyleTable styles;
    FillStyleTable(styles);
    COlvoObject frame(ElementKind::RichTextBox, &styles);
    // Called directly and not through the element, so this test needs no services.
    ASSERT_TRUE(LoadRichTextFromMemory(frame, old.data(), old.size(), nullptr));
    CRichTextBox* pBox = GetRichTextBox(frame);
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->GetZoom(), 100);
    EXPECT_EQ(RunsOf(pBox->GetDocument()), RunsOf(expected.GetDocument()));
    EXPECT_EQ(ParasOf(pBox->GetDocument()), ParasOf(expected.GetDocument()));
}

// Images from the clipboard may come from anywhere: every length is held
// against the bytes there are.
TEST_F(RichTextBoxTest, DamagedMemoryImagesFail)
{
    const QByteArray rtf(kFixture);
    // Cut at byte 100 into two pieces, so a good image with more than one length is covered as
    // well.
    const std::vector<BYTE> good = MemoryImage(150, {rtf.left(100), rtf.mid(100)});
    {
        CRichTextBox box(nullptr, nullptr, 100);
        // The undamaged image has to load first; otherwise the refusals below could have some
        // other cause than the damage.
        ASSERT_TRUE(box.LoadFromMemoryImage(good.data(), good.size()));
        EXPECT_EQ(box.GetZoom(), 150);
    }
    struct Case
    {
        const char* name;
        std::vector<BYTE> image;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"zoom cut short", {100, 0}},
        {"zero zoom", MemoryImage(0, {rtf})},
        {"huge zoom", MemoryImage(100000, {rtf})},
        {"RTF that does not end", MemoryImage(100, {rtf.left(100)})},
        {"length past the end", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"negative length", MemoryImage(100, {})},
    };
    const std::vector<BYTE> minus = Le32(-1);
    // back() is still the "negative length" case here, so its length has to be added before
    // another case is pushed.
    cases.back().image.insert(cases.back().image.end(), minus.begin(), minus.end());
    std::vector<BYTE> huge = MemoryImage(100, {});
    // The largest positive 32-bit length, with the full RTF behind it. Added to the current
    // position in 32-bit signed arithmetic it would overflow.
    const std::vector<BYTE> big = Le32(0x7FFFFFFF);
    huge.insert(huge.end(), big.begin(), big.end());
    huge.insert(huge.end(), rtf.begin(), rtf.end());
    cases.push_back({"huge length", huge});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRichTextBox box(nullptr, nullptr, 100);
        EXPECT_FALSE(box.LoadFromMemoryImage(c.image.data(), c.image.size()));
    }
}

TEST_F(RichTextBoxTest, CopiesAndDeepBackupsHoldTheirOwnBox)
{
    CStyleTable styles;
    FillStyleTable(styles);
    RecordingServices services;
    services.duplicateRichTextBox = DuplicateRichTextBox;
    SetElementServices(&services);
    COlvoObject frame(ElementKind::RichTextBox, &styles);
    CRichTextBox* pBox = CreateRichTextBoxFor(frame, nullptr);
    Load(*pBox, Record(kFixture, 100, 0, 0));
    const QString text = pBox->GetText();
    {
        // The copy constructor calls duplicateRichTextBox for the box; the copy then has to own a
        // box that names it, and not the source, as owner.
        COlvoObject copy(&frame);
        CRichTextBox* pCopy = GetRichTextBox(copy);
        ASSERT_NE(pCopy, nullptr);
        EXPECT_NE(pCopy, pBox);
        EXPECT_EQ(pCopy->GetOwner(), &copy);
        EXPECT_EQ(RunsOf(pCopy->GetDocument()), RunsOf(pBox->GetDocument()));
        pCopy->SetSel(0, 0);
        // Editing the copy would show up in the source if the two shared one document.
        pCopy->ReplaceSel("copy ");
        EXPECT_EQ(pBox->GetText(), text);
    }
    // The source's box outlives its copy.
    EXPECT_EQ(GetRichTextBox(frame), pBox);

    // A shallow backup leaves the box alone; a deep one brings its text back.
    frame.SaveBackup(false);
    frame.RestoreBackup();
    EXPECT_EQ(GetRichTextBox(frame), pBox);
    // A deep backup keeps the text as it is now, before the edit that follows.
    frame.SaveBackup(true);
    pBox->SetSel(0, 0);
    pBox->ReplaceSel("changed ");
    frame.RestoreBackup();
    // The box is fetched anew after the restore; pBox is not used again, as the frame may hold
    // another box by now.
    ASSERT_NE(GetRichTextBox(frame), nullptr);
    EXPECT_EQ(GetRichTextBox(frame)->GetText(), text);
    EXPECT_EQ(GetRichTextBox(frame)->GetOwner(), &frame);
    SetElementServices(nullptr);
}

TEST_F(RichTextBoxTest, TabAsksTheEditingToMoveOnOnce)
{
    CStyleTable styles;
    FillStyleTable(styles);
    RecordingServices services;
    SetElementServices(&services);
    CDialogTemplate t;
    t.strCaption = "Host";
    t.dwStyle = WS_POPUP | WS_CAPTION;
    t.cx = 200;
    t.cy = 100;
    CDialog host;
    // A real window is needed as the parent, because the box can receive the key message only once
    // it has a window of its own.
    ASSERT_TRUE(host.CreateIndirect(t, nullptr));
    {
        COlvoObject frame(ElementKind::RichTextBox, &styles);
        CRichTextBox* pBox = CreateRichTextBoxFor(frame, &host);
        ASSERT_NE(pBox->GetSafeHwnd(), nullptr);
        const std::string kind = std::to_string(ElementKind::RichTextBox);
        for (const bool bAccept : {true, false})
        {
            SCOPED_TRACE(bAccept ? "taken" : "not taken");
            services.acceptFieldMove = bAccept;
            // The record is emptied for each pass, so the comparison below covers this key press
            // alone.
            services.calls.clear();
            pBox->SendMessage(WM_KEYDOWN, VK_TAB, 0);
            // Exactly one request whether or not the move is accepted: a refusal must not make the
            // box ask a second time.
            EXPECT_EQ(services.calls, (std::vector<std::string>{"EditNextField(" + kind + ",0)"}));
        }
        // The box's window goes before the frame leaves its scope, and the host's window last.
        pBox->DestroyWindow();
    }
    host.DestroyWindow();
    SetElementServices(nullptr);
}

} // namespace

} // namespace rich_text_box_test
