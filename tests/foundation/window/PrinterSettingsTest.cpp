// Printer settings over described printers, header texts and their codes,
// sheet counts, and the header's drawing on a raster page.
#include "foundation/window/PrinterSettings.h"

#include "foundation/text/Numbering.h"
#include "framework/gdi/Dc.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrinterCaps.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace printer_settings_test
{

namespace
{

// Fixture that replaces the system's printers with two described ones, so that the results don't
// depend on the machine. It also keeps every memory block the tests allocate until TearDown.
class PrinterSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        CTestPrinter plain;
        plain.name = "Plain";
        // Sizes are in tenths of a millimetre, so A4 is 2100 by 2970.
        plain.papers = {{DMPAPER_A4, "A4", 2100, 2970}, {DMPAPER_USER, "Own", 1000, 1500}};
        plain.leastMargins = CRect(50, 42, 50, 42);
        CTestPrinter many = plain;
        many.name = "EPSON Many";
        // The copy keeps the margins of the first printer but gets 300 papers of its own. Each
        // size tells its place in the list: the 256th is 1256 by 2256.
        many.papers.clear();
        for (int i = 1; i <= 300; ++i)
            many.papers.push_back({static_cast<short>(1000 + i), "P", 1000 + i, 2000 + i});
        AfxSetTestPrinters(std::vector<CTestPrinter>{plain, many});
    }
    void TearDown() override
    {
        for (HGLOBAL h : m_blocks)
            GlobalFree(h);
        // The printer list is global, so it is reset for the tests that follow.
        AfxSetTestPrinters(std::nullopt);
    }

    // Builds a setting from the two global blocks a print dialog would return. The fixture frees
    // them, so a test may copy the handles but must not free them.
    PrinterSetting Setting(const char* device, DWORD fields, short paper, short width = 0, short length = 0,
                           short orientation = DMORIENT_PORTRAIT)
    {
        PrinterSetting s;
        s.hDevNames = AfxMakeDevNames("CUPS", device, device, FALSE);
        s.hDevMode = AfxMakeDevMode(device);
        auto* pdm = static_cast<DEVMODE*>(GlobalLock(s.hDevMode));
        // The values below are written whether or not their flag is set; the flags alone say which
        // of them count. Orientation always counts.
        pdm->dmFields = fields | DM_ORIENTATION;
        pdm->dmPaperSize = paper;
        pdm->dmPaperWidth = width;
        pdm->dmPaperLength = length;
        pdm->dmOrientation = orientation;
        GlobalUnlock(s.hDevMode);
        m_blocks.push_back(s.hDevNames);
        m_blocks.push_back(s.hDevMode);
        return s;
    }

    std::vector<HGLOBAL> m_blocks;
};

TEST_F(PrinterSettings, PaperSizeComesFromTheModeTheTableTheDriverOrItsProperties)
{
    struct Case
    {
        const char* what;
        const char* device;
        DWORD fields;
        short paper, width, length;
        CSize expected;
    } cases[] = {
        {"length and width set", "Plain", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 9, 1234, 2345,
         CSize(1234, 2345)},
        {"only one of them set: the code", "Plain", DM_PAPERSIZE | DM_PAPERWIDTH, 9, 1234, 2345, CSize(2100, 2970)},
        {"code 9", "Plain", DM_PAPERSIZE, 9, 0, 0, CSize(2100, 2970)},
        {"code 4 is landscape in the table", "Plain", DM_PAPERSIZE, 4, 0, 0, CSize(4318, 2794)},
        {"code 41", "Plain", DM_PAPERSIZE, 41, 0, 0, CSize(2032, 3302)},
        {"code 256, a driver listing 300 papers: its 256th", "EPSON Many", DM_PAPERSIZE, 256, 0, 0, CSize(1256, 2256)},
        {"code 256, a driver listing two: its properties", "Plain", DM_PAPERSIZE, 256, 0, 0, CSize(1000, 1500)},
        {"an unknown printer and code", "Nobody", DM_PAPERSIZE, 500, 0, 0, CSize(0, 0)},
    };
    // The printer with 300 papers uses codes 1001 to 1300, so code 256 matches none of them and
    // has to be taken as a position in the list.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetPrinterPaperSize(Setting(c.device, c.fields, c.paper, c.width, c.length)), c.expected);
    }
    // A setting without handles must give a zero size.
    EXPECT_EQ(GetPrinterPaperSize(PrinterSetting{}), CSize(0, 0));
    EXPECT_EQ(OrientSize(10, 20, false), CSize(20, 10));
    // The paper code describes A4 upright; the landscape orientation swaps the sides.
    EXPECT_EQ(GetPaperSizeOriented(Setting("Plain", DM_PAPERSIZE, 9, 0, 0, DMORIENT_LANDSCAPE)), CSize(2970, 2100));
}

TEST_F(PrinterSettings, SheetsAcrossAndDown)
{
    const PrinterSetting a4 = Setting("Plain", DM_PAPERSIZE, DMPAPER_A4);
    PrintFormSize form;
    form.Width = 2100;
    form.Height = 2970;
    form.Margin = {100, 100, 100, 100};
    EXPECT_EQ(GetRequiredPaperSize(form, 100), CPoint(2100, 2970));
    // Only the area inside the margins is scaled. 2100 less two margins of 100 is 1900, so at 200
    // % the width is 200 + 3800 = 4000, and the height is 200 + 5540 = 5740.
    EXPECT_EQ(GetRequiredPaperSize(form, 200), CPoint(200 + 1900 * 2, 200 + 2770 * 2));
    // The form's width is the paper's: one across whatever the printable
    // size; the height is not, so down counts.
    EXPECT_EQ(ComputePrintSheets(a4, 2100, 2970, true, form, 100).cx, 1);
    const CSize printable = GetPrinterPageMetrics(a4, 2105, 2975, true);
    EXPECT_GT(printable.cx, 1900);
    EXPECT_LT(printable.cx, 2105);
    const CSize twice = CountPrintSheets(a4, form, 200);
    // Adding the divisor less one rounds the division up, so a partly used sheet counts as a whole
    // one.
    EXPECT_EQ(twice, CSize((4000 + printable.cx - 1) / printable.cx, (5740 + printable.cy - 1) / printable.cy));
    // Two each way holds only if the printable area is at least 2000 across and 2870 down, the
    // halves of 4000 and 5740.
    EXPECT_EQ(twice, CSize(2, 2));
    PRINTDLG pd{};
    // The dialog structure only borrows the handles here; the fixture still frees them.
    pd.hDevMode = a4.hDevMode;
    pd.hDevNames = a4.hDevNames;
    EXPECT_EQ(GetPrintPageLayout(pd, form, 200), twice);
    // A landscape setting turns the paper.
    EXPECT_EQ(ComputePrintSheets(a4, 2100, 2970, false, form, 100), CSize(1, 2));
    // No room to divide by: one sheet.
    PrintFormSize empty;
    EXPECT_EQ(CountPrintSheets(PrinterSetting{}, empty, 100), CSize(1, 1));
}

TEST_F(PrinterSettings, PrinterNamesAndDevices)
{
    // The name has to begin with the five letters, in either case. Four letters are too few, and
    // the word later in the name doesn't count.
    struct Case
    {
        const char* device;
        bool epson;
    } cases[] = {{"EPSON Many", true}, {"epson lp", true}, {"EPSO", false}, {"Canon EPSON", false}, {"", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.device);
        const PrinterSetting s = Setting(c.device, DM_PAPERSIZE, 9);
        EXPECT_STREQ(GetPrinterDeviceName(s), c.device);
        EXPECT_EQ(IsEpsonPrinter(s), c.epson);
    }
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsMonochromeDC(&screen));
    // A printer that isn't in the list can't supply a mode, so the call fails with IDCANCEL.
    EXPECT_EQ(PrinterDocumentProperties(Setting("Nobody", DM_PAPERSIZE, 9), nullptr, DM_OUT_BUFFER), IDCANCEL);
    const PrinterSetting plain = Setting("Plain", DM_PAPERSIZE, 256);
    // With both flags the mode is read and written back in place, so the paper's width of 1000 can
    // be read from the same handle afterwards.
    EXPECT_EQ(PrinterDocumentProperties(plain, nullptr, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(static_cast<const DEVMODE*>(GlobalLock(plain.hDevMode))->dmPaperWidth, 1000);
    GlobalUnlock(plain.hDevMode);
}

TEST_F(PrinterSettings, HeaderCodes)
{
    PrintHeaderTexts texts;
    // Names are listed from page 1, so page 2 of the cases below finds "Second" at index 1.
    texts.PageNames = {J("表紙"), "Second"};
    texts.FullPath = "/home/u/plan.tvx";
    texts.Title = "plan.tvx";
    struct Case
    {
        const char* what;
        const char* text; // UTF-8
        int style;
        const char* expected;
    } cases[] = {
        {"ampersands", "A&&B", NUMBERING_DECIMAL, "A&B"},
        {"page of pages", "&p/&o", NUMBERING_DECIMAL, "2/5"},
        {"numbering style", "&p/&o", NUMBERING_ROMAN_UPPER, "II/V"},
        {"page name", "[&a]", NUMBERING_DECIMAL, "[Second]"},
        {"path", "&f", NUMBERING_DECIMAL, "/home/u/plan.tvx"},
        {"no theme: the title without its extension", "&n", NUMBERING_DECIMAL, "plan"},
        {"an unknown code is dropped", "x&qy", NUMBERING_DECIMAL, "xy"},
        {"a trailing ampersand is dropped", "end&", NUMBERING_DECIMAL, "end"},
        {"a double-byte character after it goes whole", "a&漢b", NUMBERING_DECIMAL, "ab"},
        {"japanese text stays", "頁 &p", NUMBERING_DECIMAL, "頁 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case is expanded as page 2 of 5, hence "2/5" in decimal and "II/V" in Roman
        // numerals.
        EXPECT_EQ(U(ExpandHeaderText(texts, J(c.text), c.style, 2, 5)), c.expected);
    }
    // Once a theme is set it takes the place of the title for &n.
    texts.CurrentPageTheme = J("テーマ");
    EXPECT_EQ(U(ExpandHeaderText(texts, "&n", 0, 1, 1)), "テーマ");
    EXPECT_EQ(U(ExpandHeaderText(texts, "&a", 0, 1, 1)), "表紙");
    // Page 3 has no entry among the two names, so the code expands to nothing instead of reading
    // past the list.
    EXPECT_EQ(U(ExpandHeaderText(texts, "&a", 0, 3, 3)), "");
    // Date and time come from the clock, so only their form can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(U(ExpandHeaderText(texts, "&d &t", 0, 1, 1))))
                    .hasMatch());

    // Ampersands are read in pairs from the left: in "&&p" the pair is a literal ampersand and the
    // p plain text, while "&&&p" has a code after the pair. Capital P is no code.
    struct PageCode
    {
        const char* text;
        bool has;
    } codes[] = {{"Page &p of &o", true}, {"&&p", false}, {"&P", false}, {"p&", false}, {"&&&p", true}};
    for (const PageCode& c : codes)
        EXPECT_EQ(HeaderHasPageCode(c.text), c.has) << c.text;
}

TEST_F(PrinterSettings, ExpandedTextsStayInTheirBufferWholeCharacters)
{
    PrintHeaderTexts texts;
    texts.FullPath = CString('x', 260);
    // 64 paths would be 16640 bytes.
    CString text;
    for (int i = 0; i < 64; ++i)
        text += "&f";
    const CString expanded = ExpandHeaderText(texts, text, 0, 1, 1);
    // The text is cut at one less than the buffer's size, which leaves room for the terminator.
    EXPECT_EQ(expanded.GetLength(), static_cast<int>(kHeaderTextBuffer) - 1);

    // Five characters of two bytes each make 10 bytes. A buffer of 8 has 7 for text, so three
    // characters fit and the seventh byte stays unused, because half a character would be garbage.
    texts.FullPath = J("あいうえお");
    char small[8];
    // The filler makes sure that a terminator found later was written by the call.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(ExpandHeaderText(texts, "&f", 0, 1, 1, small, sizeof small), 6);
    EXPECT_EQ(U(CString(small)), "あいう");
    // One byte holds only the terminator: the length is 0 and nothing is written past it.
    char one[1] = {'#'};
    EXPECT_EQ(ExpandHeaderText(texts, "abc", 0, 1, 1, one, sizeof one), 0);
    EXPECT_EQ(one[0], '\0');
}

// Leftmost and rightmost dark columns of the image's rows [top, bottom).
std::pair<int, int> DarkColumns(const QImage& image, int top, int bottom)
{
    // Both stay -1 when no dark pixel is found. Columns are scanned from left to right, so the
    // first dark one sets left and the last one remains in right.
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            if (qGray(image.pixel(x, y)) < 100)
            {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

TEST_F(PrinterSettings, HeadersArePlacedByTheirPositionAndSeparator)
{
    // The second case is wider than its 300-pixel page. Plain right alignment would start it left
    // of the page and lose its beginning, so it must start at 0.
    struct Case
    {
        const char* what;
        int position;
        const char* text;
        bool left0;
    } cases[] = {
        {"right, short", 2, "WW", false},
        {"right, wider than the page: at 0", 2,
         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},
        {"left", 0, "WW", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QImage image(300, 100, QImage::Format_RGB32);
        // A new QImage has undefined contents, and the dark-pixel search needs a white page.
        image.fill(Qt::white);
        CDC dc;
        ASSERT_TRUE(dc.CreateForImage(&image));
        dc.SetTextAlign(TA_BOTTOM);
        PrintHeaderItem item;
        item.Text = c.text;
        item.Position = c.position;
        item.Separator = true;
        item.Size = 120;
        DrawPrintHeader(&dc, PrintHeaderTexts{}, item, 0, 1, 1, 300, 100, 0, 60, 100, false);
        // Drawing is finished before the pixels are read, and the DC must not outlive the image it
        // draws on.
        dc.DeleteDC();
        // Stops at row 58 to leave out the separator at row 60, which would make every column
        // dark.
        const auto [left, right] = DarkColumns(image, 0, 58);
        if (c.left0)
            EXPECT_LE(left, 3);
        else
        {
            EXPECT_GT(left, 200);
            // Right-aligned text has to end close to the page's edge at 300, not merely start in
            // the right part.
            EXPECT_GE(right, 290);
        }
        // The separator line at the edge, across the whole width; the text
        // stands above it by the gap (96 / 86 = 1 pixel at 100 %).
        EXPECT_LT(qGray(image.pixel(0, 60)), 100);
        EXPECT_LT(qGray(image.pixel(299, 60)), 100);
        // Two rows below the line the page must still be white, so the separator is thin and no
        // text falls under it.
        EXPECT_GT(qGray(image.pixel(150, 62)), 200);
    }
    // Without a separator and text nothing is drawn.
    QImage blank(50, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.CreateForImage(&blank));
    DrawPrintHeader(&dc, PrintHeaderTexts{}, PrintHeaderItem{}, 0, 1, 1, 50, 50, 0, 25, 100, false);
    dc.DeleteDC();
    // A left column of -1 means that no dark pixel was found anywhere on the page.
    EXPECT_EQ(DarkColumns(blank, 0, 50).first, -1);
}

} // namespace

} // namespace printer_settings_test
