// "HTML.cfg" and the confirmation dialog (577): the file written on OK only,
// read by Python's configparser and changed by it, read back with the
// values out of range kept as they were; the sample's navigation band.
#include "ui/export/HtmlExportSettings.h"
#include "ui/export/HtmlPresentationConfirmDialog.h"

#include "foundation/image/BitmapDC.h"
#include "framework/core/Color.h"
#include "resources/Program/HtmlExportDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace html_config_test
{

namespace
{

using SaveChecks::ReadAll;
using SaveChecks::WriteAll;

// Checks the HTML export settings on their way to the configuration file and back, along with the
// dialog that writes it and the sample drawing that depends on it. A settings object carries
// everything: its folder decides where the file lies, and its page count has to be set before
// reading because it bounds the page range. The tests write through the program or by hand, read
// into a fresh object and compare field by field. Files go into the fixture's scratch folder, and
// the painters are checked pixel by pixel on a bitmap.
class HtmlConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
    }

    // A complete set whose page range, 2 to 4, fits the five pages it claims. Tests copy it and
    // change the few fields they need.
    CHtmlExportSettings Settings() const
    {
        CHtmlExportSettings s;
        s.m_nUsedPages = 5;
        s.m_strFolder = m_scratch.Path("deck");
        s.m_StartPage = 2;
        s.m_EndPage = 4;
        s.m_ImageType = 1;
        s.m_Transparent = 0;
        s.m_ImageWidth = 800;
        s.m_ImageHeight = 600;
        // Three different bytes, so that a swap of red and blue would show in the file.
        s.m_Background = RGB(0x12, 0x34, 0x56);
        s.m_BackImage = m_scratch.Path("paper.jpg");
        s.m_ActionType = 2;
        s.m_NextItem = J("次へ");
        s.m_BackItem = J("前へ");
        return s;
    }

    std::string Python(const std::string& script)
    {
        const std::string path = (m_scratch.Root() / "check.py").string();
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the interpreter opens it.
        std::ofstream(path) << script;
        std::string output;
        // Error output is merged into the captured text, so a Python traceback appears in the
        // failure message. EXPECT is used because ASSERT cannot return from a function that has a
        // result.
        EXPECT_TRUE(RunCommand("python3 " + Quoted(path) + " 2>&1", output)) << output;
        return output;
    }

    CScratchFolder m_scratch;
};

// The file is changed by another program between writing and reading, so the reader must cope with
// configparser's layout, which puts spaces around the equals sign, as well as with the program's
// own.
TEST_F(HtmlConfigTest, WrittenFileIsReadByConfigparserAndItsChangesComeBack)
{
    const CHtmlExportSettings written = Settings();
    ASSERT_TRUE(WriteHtmlConfig(written));
    const std::string file = HtmlConfigPath(written).GetString();
    const std::string bytes = ReadAll(file);
    // The eleven keys in their order, CR LF, the colour as "0x%06X".
    EXPECT_LT(bytes.find("StartPage=2\r\n"), bytes.find("EndPage=4\r\n"));
    // RGB keeps red in the lowest byte: 0x12, 0x34 and 0x56 make the number 0x563412, and that
    // number is what the file holds.
    EXPECT_NE(bytes.find("Background=0x563412\r\n"), std::string::npos);

    // Without optionxform = str the parser would lower-case the keys, and with interpolation on it
    // would treat a percent sign in a value as special. The text is decoded and written back as
    // cp932, so the Japanese items survive the round trip. int(..., 0) takes the base from the
    // "0x" prefix. Three keys are changed, the other eight are only rewritten.
    const std::string out = Python("import configparser\n"
                                   "c = configparser.ConfigParser(interpolation=None)\n"
                                   "c.optionxform = str\n"
                                   "c.read_string(open(" +
                                   Quoted(file) +
                                   ", encoding='cp932').read())\n"
                                   "s = c['HTML Configuration']\n"
                                   "print(','.join(s.keys()))\n"
                                   "print(int(s['Background'], 0), s['NextItem'])\n"
                                   "s['StartPage'] = '3'\n"
                                   "s['Background'] = '0xABCDEF'\n"
                                   "s['NextItem'] = 'go'\n"
                                   "c.write(open(" +
                                   Quoted(file) + ", 'w', encoding='cp932'))\n");
    // The keys must come in exactly this order. The colour is printed in decimal, 0x563412 being
    // 5649426.
    EXPECT_EQ(out, "StartPage,EndPage,ImageType,Transparent,ImageWidth,ImageHeight,Background,BackImage,"
                   "ActionType,NextItem,BackItem\n" +
                       std::to_string(RGB(0x12, 0x34, 0x56)) + " 次へ\n");

    CHtmlExportSettings read;
    // Five pages make the edited StartPage=3 and the EndPage=4 acceptable; the folder leads to the
    // file just rewritten.
    read.m_nUsedPages = 5;
    read.m_strFolder = written.m_strFolder;
    ReadHtmlConfig(read);
    EXPECT_EQ(read.m_StartPage, 3);
    EXPECT_EQ(read.m_EndPage, 4);
    EXPECT_EQ(read.m_ImageType, 1);
    EXPECT_EQ(read.m_Transparent, 0);
    EXPECT_EQ(read.m_ImageWidth, 800);
    EXPECT_EQ(read.m_ImageHeight, 600);
    // The number goes into the COLORREF as it stands, with no exchange of red and blue.
    EXPECT_EQ(read.m_Background, 0xABCDEFu);
    EXPECT_EQ(U(read.m_BackImage), U(written.m_BackImage));
    EXPECT_EQ(read.m_ActionType, 2);
    EXPECT_EQ(U(read.m_NextItem), "go");
    EXPECT_EQ(U(read.m_BackItem), "前へ");
}

// Each row puts a single key in the file. A value that is refused leaves the field as it was
// before reading, which for most fields is the default of a new settings object.
TEST_F(HtmlConfigTest, ValuesOutOfRangeKeepTheCurrentOne)
{
    struct Row
    {
        const char* line;
        // A pointer to member lets one loop check a different field in each row.
        int CHtmlExportSettings::*member;
        int nExpected;
    };
    // The rows sit on the limits: pages run from 1 to the 5 in use, types from 0 to 2, widths stop
    // at 1280 and heights start at 200. So 1280 is taken while 1281 leaves 720, and 200 is taken
    // while 199 leaves 540. Hexadecimal is understood, and a text that is no number counts as
    // refused.
    const Row rows[] = {
        {"StartPage=6", &CHtmlExportSettings::m_StartPage, 1},
        {"StartPage=0", &CHtmlExportSettings::m_StartPage, 1},
        {"StartPage=5", &CHtmlExportSettings::m_StartPage, 5},
        {"EndPage=9", &CHtmlExportSettings::m_EndPage, 5},
        {"EndPage=010", &CHtmlExportSettings::m_EndPage, 5}, // octal 8
        {"EndPage=0x2", &CHtmlExportSettings::m_EndPage, 2},
        {"ImageType=3", &CHtmlExportSettings::m_ImageType, 0},
        {"ImageType=-1", &CHtmlExportSettings::m_ImageType, 0},
        {"ImageType=2", &CHtmlExportSettings::m_ImageType, 2},
        {"ActionType=7", &CHtmlExportSettings::m_ActionType, 0},
        {"ImageWidth=319", &CHtmlExportSettings::m_ImageWidth, 720},
        {"ImageWidth=1281", &CHtmlExportSettings::m_ImageWidth, 720},
        {"ImageWidth=1280", &CHtmlExportSettings::m_ImageWidth, 1280},
        {"ImageHeight=199", &CHtmlExportSettings::m_ImageHeight, 540},
        {"ImageHeight=961", &CHtmlExportSettings::m_ImageHeight, 540},
        {"ImageHeight=200", &CHtmlExportSettings::m_ImageHeight, 200},
        {"ImageHeight=abc", &CHtmlExportSettings::m_ImageHeight, 540},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        // A new object for each row, so that nothing accepted by the row before can pass for the
        // kept value.
        CHtmlExportSettings s;
        s.m_nUsedPages = 5;
        // This is the value the refused EndPage rows must find unchanged.
        s.m_EndPage = 5;
        s.m_strFolder = m_scratch.Path("cfg");
        // The file is written directly here, so its folder has to exist first. A folder left by
        // the row before is not an error.
        std::filesystem::create_directories(s.m_strFolder.GetString());
        WriteAll(HtmlConfigPath(s).GetString(), std::string("[HTML Configuration]\r\n") + row.line + "\r\n");
        ReadHtmlConfig(s);
        EXPECT_EQ(s.*row.member, row.nExpected);
    }
    // A colour with bits above the 24 of a colour is not one.
    CHtmlExportSettings s;
    s.m_strFolder = m_scratch.Path("cfg");
    // 0x1000000 is one more than 0xFFFFFF, the largest 24-bit colour. It is refused, and the field
    // keeps its initial -1.
    WriteAll(HtmlConfigPath(s).GetString(), "[HTML Configuration]\r\nBackground=0x1000000\r\n");
    ReadHtmlConfig(s);
    EXPECT_EQ(s.m_Background, static_cast<COLORREF>(-1));
    WriteAll(HtmlConfigPath(s).GetString(), "[HTML Configuration]\r\nBackground=0xFFFFFFFF\r\n");
    // Set to black first, so that the -1 expected below can only have come from the file. All bits
    // set is the one value above 24 bits that is accepted, and it stands for no colour.
    s.m_Background = 0;
    ReadHtmlConfig(s);
    EXPECT_EQ(s.m_Background, static_cast<COLORREF>(-1));
}

TEST_F(HtmlConfigTest, TheBandFollowsTheLinkPictures)
{
    // Saves a red picture 20 wide and cy high, and returns its path. Only the height matters for
    // the band.
    const auto picture = [&](const char* name, int cy) {
        QImage image(20, cy, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = (m_scratch.Root() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return CString(path.c_str());
    };
    struct Row
    {
        int nAction;
        CString next, back;
        int nBand;
    };
    // The band stays between 32 and 48: a height of 64 is cut to 48, 40 is used as it is, and 12
    // with 16 is raised to 32. A file that is missing gives 32, and so does action type 0, where
    // the items are not treated as pictures even if one names a file 64 high.
    const Row rows[] = {
        {1, picture("tall.png", 64), picture("low.png", 10), 48},
        {1, picture("mid.png", 40), "", 40},
        {1, m_scratch.Path("missing.png"), "", 32},
        {1, picture("small.png", 12), picture("small2.png", 16), 32},
        {0, picture("tall2.png", 64), "", 32},
    };
    for (const Row& row : rows)
    {
        CHtmlExportSettings s;
        s.m_ActionType = row.nAction;
        s.m_NextItem = row.next;
        s.m_BackItem = row.back;
        EXPECT_EQ(HtmlSampleBandHeight(s), row.nBand) << row.next.GetString();
    }
}

// Goes through the three link kinds, each with one dialog cancelled and a second one confirmed on
// the same settings.
TEST_F(HtmlConfigTest, OkWritesTheFileAndTheBrowserChoiceCancelWritesNothing)
{
    QImage image(32, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::string next = (m_scratch.Root() / "next.png").string();
    const std::string back = (m_scratch.Root() / "back.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(next), "PNG"));
    ASSERT_TRUE(image.save(QString::fromStdString(back), "PNG"));
    // The index is the action type; the words only name the screenshots.
    const char* const kinds[] = {"text", "image", "button"};
    for (int nKind = 0; nKind < 3; ++nKind)
    {
        SCOPED_TRACE(nKind);
        CHtmlExportSettings s = Settings();
        // One folder for each kind. With a shared one, the file written by the previous OK would
        // make the check after Cancel fail.
        s.m_strFolder = m_scratch.Path(std::string("kind") + std::to_string(nKind) + "/deck");
        s.m_ActionType = nKind;
        // Only the image kind needs items that name picture files; the other two keep the texts
        // from Settings().
        if (nKind == 1)
        {
            s.m_NextItem = next.c_str();
            s.m_BackItem = back.c_str();
        }
        // Cancel first: nothing is written, nothing changes.
        {
            // The inner block destroys the cancelled dialog before the next one is built on the
            // same settings.
            CHtmlPresentationConfirmDialog dlg(s, nullptr);
            EXPECT_EQ(RunModal(dlg, [&] { ClickItem(dlg, IDCANCEL); }), IDCANCEL);
            EXPECT_FALSE(std::filesystem::exists(HtmlConfigPath(s).GetString()));
        }
        CHtmlPresentationConfirmDialog dlg(s, nullptr);
        std::string pages, folder;
        const INT_PTR result = RunModal(dlg, [&] {
            PumpPending();
            // Copied out now, because the controls can no longer be asked once the dialog has
            // closed.
            pages = U(ItemText(dlg, IDC_HTML_CONFIRM_PAGES));
            folder = ItemText(dlg, IDC_HTML_FOLDER).GetString();
            EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_HTML_CONFIRM_BROWSER), BST_CHECKED);
            const QString shot = QStringLiteral(TIVANE_BINARY_DIR "/wizard-577-confirm-%1.png").arg(kinds[nKind]);
            EXPECT_TRUE(SaveDialogScreenshot(dlg, shot));
            // The box starts checked, so one click clears it. That is why m_bOpenAfter is expected
            // to be 0 in the settings object handed to the dialog.
            ClickItem(dlg, IDC_HTML_CONFIRM_BROWSER);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(pages, "2 ページ から 4 ページ まで");
        EXPECT_EQ(folder, s.m_strFolder.GetString());
        EXPECT_EQ(s.m_bOpenAfter, 0);
        ASSERT_TRUE(std::filesystem::exists(HtmlConfigPath(s).GetString()));
        // A second object, filled only from the file, shows that the values were saved and not
        // merely kept in memory.
        CHtmlExportSettings read;
        read.m_nUsedPages = 5;
        read.m_strFolder = s.m_strFolder;
        ReadHtmlConfig(read);
        EXPECT_EQ(read.m_ActionType, nKind);
        EXPECT_EQ(read.m_Background, s.m_Background);
    }
}

// The sample painters: text links on one line and a pair of buttons, each
// centred in the rectangle given.
TEST_F(HtmlConfigTest, SamplePaintersCentreWhatTheyDraw)
{
    constexpr COLORREF kGrey = RGB(192, 192, 192);
    // Lies 10 pixels in from the sides and 5 from the top and bottom of the 320 by 70 bitmap. Its
    // centre, (160, 35), is the point the drawing is measured against.
    const CRect rc(10, 5, 310, 65);
    // The two texts differ in length on purpose: the buttons are expected to share the width of
    // the longer one.
    const CString back = J("前のページへ");
    const CString next = J("次");
    // The box of every pixel the painter changed.
    const auto changed = [&](CBitmapDC& dc) {
        // Begins empty and grows by one-pixel rectangles. Right and bottom are exclusive, hence
        // the x + 1 and y + 1, and Width() is then the true count of columns.
        CRect box;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 320; ++x)
                if (dc.GetPixel(x, y) != kGrey)
                    box |= CRect(x, y, x + 1, y + 1);
        return box;
    };
    {
        CBitmapDC dc;
        ASSERT_TRUE(dc.CreateFilled(nullptr, 320, 70, kGrey));
        DrawActionSampleButtons(&dc, rc, back, next);
        const CSize a = dc.GetTextExtent(back);
        const CSize b = dc.GetTextExtent(next);
        // A button is the larger text extent plus 16 across and 8 down. If the longer text were 72
        // wide, each button would be 88, and the pair with its gap of 8 would be 184.
        const int w = std::max(a.cx, b.cx) + 16;
        const int h = std::max(a.cy, b.cy) + 8;
        const CRect box = changed(dc);
        EXPECT_EQ(box.Width(), w * 2 + 8);
        EXPECT_EQ(box.Height(), h);
        // An odd remainder cannot be split evenly, so the centre may be off by a pixel.
        EXPECT_NEAR(box.CenterPoint().x, rc.CenterPoint().x, 1);
        EXPECT_NEAR(box.CenterPoint().y, rc.CenterPoint().y, 1);
        // The gap between the two buttons is left alone.
        for (int x = box.left + w; x < box.left + w + 8; ++x)
            EXPECT_EQ(dc.GetPixel(x, box.CenterPoint().y), kGrey) << x;
    }
    {
        CBitmapDC dc;
        ASSERT_TRUE(dc.CreateFilled(nullptr, 320, 70, kGrey));
        DrawActionSampleText(&dc, rc, back, next);
        const CRect box = changed(dc);
        ASSERT_FALSE(box.IsRectEmpty());
        // The tolerance is wider than for the buttons because the ink of a glyph need not fill its
        // advance width, so the visible box can sit slightly to one side.
        EXPECT_NEAR(box.CenterPoint().x, rc.CenterPoint().x, 3);
        // The painted width may equal that of both texts with one space between them, but not
        // exceed it, which also keeps them on one line.
        EXPECT_LT(box.Width(), dc.GetTextExtent(back + " " + next).cx + 1);
        // One pixel of pure navy is enough; the edges of the glyphs may be blended with the grey.
        bool bNavy = false;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                bNavy = bNavy || dc.GetPixel(x, y) == RGB(0, 0, 128);
        EXPECT_TRUE(bNavy);
    }
}

} // namespace

} // namespace html_config_test
