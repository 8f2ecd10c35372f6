// The split print settings (413), the n-up print settings (419) and the
// print caution (902), driven as a user would over described printers.
#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/PropertyPage.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Static.h"
#include "resources/Program/PrintDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/ui/print/PrintTestPrinters.h"
#include "ui/print/NupPrintDialog.h"
#include "ui/print/PrintCaution.h"
#include "ui/print/SplitPrintDialog.h"

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace print_settings_dialogs_test
{

namespace
{

// Item text comes back in code page 932, while the literals in this source are UTF-8. Converting
// here lets a test compare the two byte for byte.
std::string Utf8Text(const CWnd& dlg, int nID)
{
    return Cp932ToUtf8(ItemText(dlg, nID).GetString());
}

// Gives null when the dialog has no such control, so a wrong id shows up as a failed icon
// comparison and not as a crash. The tests compare handles, so they rely on OlvoLoadIcon giving
// the same handle for the same id each time.
HICON IconOf(const CWnd& dlg, int nID)
{
    auto* p = static_cast<CStatic*>(dlg.GetDlgItem(nID));
    return p != nullptr ? p->GetIcon() : nullptr;
}

// Shared by all the dialog tests below; the aliases after it only give the suites their names. It
// holds what a dialog merely points to, the page form and the global memory blocks, so that both
// outlive the dialog objects, which are locals of the test bodies.
class PrintSettingsDialogTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramDialogs();
        InstallTestPrinters();
    }
    void TearDown() override
    {
        // Printer names and queries are set for the whole process, so they are put back here, or a
        // later test would still see "Office" and "Plain".
        RemoveTestPrinters();
        // The test body has returned by now and its dialogs are gone, so nothing uses the blocks
        // any more. They are owned here, and no test may free one itself.
        for (HGLOBAL h : m_handles)
            GlobalFree(h);
        CProgramDocumentTest::TearDown();
    }

    // Gives a split dialog its printer, paper, bin and page. A test sets scale and orientation
    // itself, and it may do so before or after this call, since neither is touched here.
    void Prepare(CSplitPrintDialog& dlg, const char* device, short paper)
    {
        // emplace_back returns the stored element, so the handle is recorded for freeing in the
        // same expression that gives it to the dialog.
        dlg.m_hDevNames = m_handles.emplace_back(AfxMakeDevNames("CUPS", device, device, TRUE));
        dlg.m_hDevMode = m_handles.emplace_back(MakeTestDevMode(device, paper));
        // The dialog gets a pointer to the fixture's form, not a copy. A test that wants another
        // page assigns to form before it runs the dialog.
        dlg.m_pForm = &form;
        dlg.m_nPaper = paper;
        // 4 is the second bin of "Office". The DEVMODE made above says bin 1, so a test can tell a
        // kept setting from one read out of the DEVMODE.
        dlg.m_nSource = 4;
    }

    // Sizes and margins are in tenths of a millimetre, so 2100 by 2970 is A4. A square page counts
    // as portrait.
    static FormData Form(int width, int height, RECT margin)
    {
        FormData f{};
        f.Width = width;
        f.Height = height;
        f.Portrait = width <= height;
        f.Margin = margin;
        return f;
    }

    FormData form = Form(2100, 2970, {0, 0, 0, 0});
    std::vector<HGLOBAL> m_handles;
};

using SplitPrintDialog = PrintSettingsDialogTest;
using NupPrintDialog = PrintSettingsDialogTest;
using PrintCaution = PrintSettingsDialogTest;

// Sheets across and down for a page at a scale: a page as large as the
// paper takes one sheet whatever the printable area; otherwise the printed
// size over the printable one, a rest counting as one more.
TEST_F(SplitPrintDialog, SheetCountsFollowTheScaleAndThePrintableArea)
{
    // orientation is 1 for portrait and 2 for landscape. sheets holds the count across in cx and
    // the count down in cy, and text is the result line that states the same counts and their
    // product.
    struct Case
    {
        FormData page;
        int scale;
        int orientation;
        CSize sheets;
        const char* text;
    };
    // The least margins of "Office" leave 2100 − 43 − 37 = 2020 by 2970 − 51 − 129 = 2790 of an A4
    // sheet. At 150 % that gives 3150 / 2020 = 1.56, so 2 across, and 4455 / 2790 = 1.60, so 2
    // down. Turned, 3150 / 2790 = 1.13 gives 2 and 4455 / 2020 = 2.21 gives 3. The first row would
    // need 2 sheets across by this division, and takes one only because the page is as large as
    // the paper.
    const Case cases[] = {
        // A4 page on A4 paper: as large as the paper, one sheet.
        {Form(2100, 2970, {200, 200, 200, 200}), 100, 1, {1, 1}, "横1枚×縦1 合計1枚に分割して印刷されます。"},
        // 150 %: 3150 × 4455 over 2020 × 2790 printable.
        {Form(2100, 2970, {0, 0, 0, 0}), 150, 1, {2, 2}, "横2枚×縦2 合計4枚に分割して印刷されます。"},
        // Turned: the least margins turn with the paper, 2790 × 2020.
        {Form(2100, 2970, {0, 0, 0, 0}), 150, 2, {2, 3}, "横2枚×縦3 合計6枚に分割して印刷されます。"},
        // Margins stay as they are: 200 + 1700 × 2 = 3600 across.
        {Form(2100, 2970, {100, 0, 100, 0}), 200, 1, {2, 3}, "横2枚×縦3 合計6枚に分割して印刷されます。"},
        // A small page fits one printable area.
        {Form(1480, 2100, {0, 0, 0, 0}), 100, 1, {1, 1}, "横1枚×縦1 合計1枚に分割して印刷されます。"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.page.Width << "x" << c.page.Height << " at " << c.scale << "% o" << c.orientation);
        form = c.page;
        CSplitPrintDialog dlg;
        Prepare(dlg, "Office", DMPAPER_A4);
        dlg.m_nScale = c.scale;
        dlg.m_nOrientation = c.orientation;
        std::string text;
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               // The result line has to be read while the dialog is open, because
                               // its controls are gone once RunModal returns.
                               text = Utf8Text(dlg, IDC_SPLIT_RESULT);
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(dlg.m_sheets.cx, c.sheets.cx);
        EXPECT_EQ(dlg.m_sheets.cy, c.sheets.cy);
        EXPECT_EQ(text, c.text);
        // Working out the sheets must not alter the two settings it starts from.
        EXPECT_EQ(dlg.m_nScale, c.scale);
        EXPECT_EQ(dlg.m_nOrientation, c.orientation);
    }
}

// The test sets no orientation, so the first readings also show that the dialog opens in portrait.
// The grids are those of the two 150 % rows above: 2 by 2 upright and 2 by 3 turned.
TEST_F(SplitPrintDialog, SwitchingTheOrientationSwapsTheGridAndTheIcon)
{
    CSplitPrintDialog dlg;
    Prepare(dlg, "Office", DMPAPER_A4);
    dlg.m_nScale = 150;
    CSize portrait, landscape;
    HICON portraitIcon = nullptr, landscapeIcon = nullptr;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           portrait = dlg.m_sheets;
                           portraitIcon = IconOf(dlg, IDC_SPLIT_ORIENT_ICON);
                           ClickRadio(dlg, IDC_PRINT_LANDSCAPE);
                           // m_sheets is read straight after the click and before OK, so the grid
                           // has to be worked out again on the click itself.
                           landscape = dlg.m_sheets;
                           landscapeIcon = IconOf(dlg, IDC_SPLIT_ORIENT_ICON);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(portrait, CSize(2, 2));
    EXPECT_EQ(landscape, CSize(2, 3));
    EXPECT_EQ(portraitIcon, OlvoLoadIcon(186));
    EXPECT_EQ(landscapeIcon, OlvoLoadIcon(187));
    EXPECT_EQ(dlg.m_nOrientation, 2);
}

// A printer without bins: the list is off and the setting keeps its bin
// (no selection is not a bin). Every paper is listed, past 120.
TEST_F(SplitPrintDialog, PrinterWithoutBinsAndManyPapers)
{
    CSplitPrintDialog dlg;
    Prepare(dlg, "Plain", DMPAPER_A4);
    // Both start at a value the test does not expect, so a callback that did not run would fail
    // the checks below.
    bool sourceEnabled = true;
    int papers = 0;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           sourceEnabled = dlg.GetDlgItem(IDC_SPLIT_SOURCE)->IsWindowEnabled();
                           papers = static_cast<int>(dlg.SendDlgItemMessage(IDC_SPLIT_PAPER, CB_GETCOUNT));
                           // Item 0 is A4 and items 1 to 150 are the rolls, so item 150 is the
                           // roll made with i = 149, whose paper code is 300 + 149 = 449. The
                           // number holds only while the list keeps the order of the printer
                           // query.
                           ChooseItem(dlg, IDC_SPLIT_PAPER, 150);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_FALSE(sourceEnabled);
    EXPECT_EQ(papers, 151);
    EXPECT_EQ(dlg.m_nPaper, 300 + 149);
    EXPECT_EQ(dlg.m_nSource, 4);
}

TEST_F(SplitPrintDialog, BinAndScaleAsChosen)
{
    struct Case
    {
        const char* typed;
        int scale;
    };
    // "10" and "1000" come back as typed, while "5" is raised to 10 without keeping the dialog
    // open.
    for (const Case c : {Case{"250", 250}, Case{"10", 10}, Case{"1000", 1000}, Case{"5", 10}})
    {
        SCOPED_TRACE(c.typed);
        CSplitPrintDialog dlg;
        Prepare(dlg, "Office", DMPAPER_A4);
        ASSERT_EQ(RunModal(dlg,
                           [&] {
                               // Item 0 is the bin with code 1, which differs from the 4 that
                               // Prepare set, and item 1 of the papers is A3 where Prepare set A4.
                               // Both expectations therefore depend on the choices made here.
                               ChooseItem(dlg, IDC_SPLIT_SOURCE, 0);
                               ChooseItem(dlg, IDC_SPLIT_PAPER, 1);
                               TypeInto(dlg, IDC_SPLIT_SCALE, c.typed);
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(dlg.m_nSource, 1);
        EXPECT_EQ(dlg.m_nPaper, DMPAPER_A3);
        EXPECT_EQ(dlg.m_nScale, c.scale);
    }
}

TEST_F(SplitPrintDialog, Screenshot)
{
    // An A3 page with 10 mm margins at 200 %, printed on A4, gives the picture a grid of several
    // sheets.
    form = Form(2970, 4200, {100, 100, 100, 100});
    CSplitPrintDialog dlg;
    Prepare(dlg, "Office", DMPAPER_A4);
    dlg.m_nScale = 200;
    bool saved = false;
    RunModal(dlg, [&] {
        saved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/split-print-dialog-413.png"));
        // The dialog is closed by hand because nothing else ends the modal loop. The result would
        // be IDCANCEL, so only the saved picture is checked.
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(saved);
}

// The memo column relabels the layouts to one, two and three pages and
// changes their pictures; landscape changes them and the orientation icon.
TEST_F(NupPrintDialog, MemoAndOrientationRelabelAndChangePictures)
{
    // labels and pictures are listed in the order of the three layout buttons. The pictures are
    // icon ids, and each of the four combinations of memo and orientation has its own three.
    struct Case
    {
        bool memo;
        bool portrait;
        const char* labels[3];
        UINT pictures[3];
    };
    const Case cases[] = {
        {false, true, {"２ページ(&2)", "４ページ(&4)", "８ページ(&8)"}, {426, 423, 424}},
        {true, true, {"１ページ(&1)", "２ページ(&2)", "３ページ(&3)"}, {440, 435, 437}},
        {false, false, {"２ページ(&2)", "４ページ(&4)", "８ページ(&8)"}, {421, 425, 420}},
        {true, false, {"１ページ(&1)", "２ページ(&2)", "３ページ(&3)"}, {441, 436, 442}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "memo " << c.memo << " portrait " << c.portrait);
        CNupPrintDialog dlg;
        std::string labels[3];
        HICON pictures[3] = {};
        HICON orientation = nullptr;
        RunModal(dlg, [&] {
            // A click is made only to leave the opening state, which is no memo column and
            // portrait. The first row clicks nothing and so checks that state as well.
            if (c.memo)
                ClickRadio(dlg, IDC_NUP_MEMO);
            if (!c.portrait)
                ClickRadio(dlg, IDC_PRINT_LANDSCAPE);
            for (int i = 0; i < 3; ++i)
            {
                // Adding i to the first id works only while the ids of the three layout buttons
                // follow each other, and those of the three pictures too.
                labels[i] = Utf8Text(dlg, IDC_NUP_LAYOUT_2 + i);
                pictures[i] = IconOf(dlg, IDC_NUP_PICTURE_2 + i);
            }
            orientation = IconOf(dlg, IDC_NUP_ORIENT_ICON);
            ClickItem(dlg, IDOK);
        });
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(labels[i], c.labels[i]);
            EXPECT_EQ(pictures[i], OlvoLoadIcon(c.pictures[i]));
        }
        EXPECT_EQ(orientation, OlvoLoadIcon(c.portrait ? 186 : 187));
        // The members are BOOL, so they are turned into bool before they are compared with the
        // row.
        EXPECT_EQ(dlg.m_bMemo != FALSE, c.memo);
        EXPECT_EQ(dlg.m_bPortrait != FALSE, c.portrait);
    }
}

// Margins below what the printer reaches, and margins that leave no room
// for a cell, are refused with the least margins named; the dialog stays.
TEST_F(NupPrintDialog, OkRefusesMarginsTheSheetCannotTake)
{
    struct Case
    {
        int layout;
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
        bool accepted;
    };
    // The first row sits exactly on the least margins and is taken; the next four each lower one
    // side by 1 mm and are refused. For 1302 the width left is 210 − 2 = 208 mm: 104 + 104 uses
    // all of it, while 103 + 104 leaves 1 mm. For 1301 it is 297 − 2 = 295 mm: 148 + 148 = 296 is
    // too much, while 147 + 147 = 294 leaves 1 mm.
    const Case cases[] = {
        {1301, "5", "6", "4", "13", true},
        {1301, "4", "6", "4", "13", false},
        {1301, "5", "5", "4", "13", false},
        {1301, "5", "6", "3", "13", false},
        {1301, "5", "6", "4", "12", false},
        // 1302, portrait A4: 210 mm across less 2 mm between the cells.
        {1302, "104", "6", "104", "13", false},
        {1302, "103", "6", "104", "13", true},
        // 1301 turns the sheet: 297 mm across.
        {1301, "148", "6", "148", "13", false},
        {1301, "147", "6", "147", "13", true},
        {1302, "999", "999", "999", "999", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.layout << " " << c.left << "/" << c.top << "/" << c.right << "/" << c.bottom);
        CNupPrintDialog dlg;
        dlg.m_nLayout = c.layout;
        // These are the margins of "Office", 4.3, 5.1, 3.7 and 12.9 mm, rounded up to whole
        // millimetres. They are set directly, as this dialog is given no printer here.
        dlg.m_nLeastLeft = 5;
        dlg.m_nLeastTop = 6;
        dlg.m_nLeastRight = 4;
        dlg.m_nLeastBottom = 13;
        // The list belongs to the fixture and would otherwise carry the messages of earlier rows
        // into the count below.
        messages.clear();
        bool open = false;
        const INT_PTR result = RunModal(dlg, [&] {
            TypeInto(dlg, IDC_NUP_MARGIN_LEFT, c.left);
            TypeInto(dlg, IDC_NUP_MARGIN_TOP, c.top);
            TypeInto(dlg, IDC_NUP_MARGIN_RIGHT, c.right);
            TypeInto(dlg, IDC_NUP_MARGIN_BOTTOM, c.bottom);
            ClickItem(dlg, IDOK);
            PumpPending();
            // A refused OK leaves the dialog to be closed here.
            open = !messages.empty();
            // An accepted OK has already ended the dialog with IDOK, and a second EndDialog would
            // replace that result. So the dialog is closed here only when a message showed that OK
            // was refused.
            if (open)
                dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(result == IDOK, c.accepted);
        EXPECT_EQ(open, !c.accepted);
        if (c.accepted)
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(dlg.m_nMarginLeft, std::atoi(c.left));
            EXPECT_EQ(dlg.m_nMarginBottom, std::atoi(c.bottom));
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            // The message names the sides in the order left, right, top, bottom, which differs
            // from the order in which they are typed above.
            EXPECT_EQ(Cp932ToUtf8(messages[0].c_str()),
                      "マージンの設定が無効です。\n左 5mm、右 4mm、上 6mm、下13mm 以上必要です。");
        }
    }
}

TEST_F(NupPrintDialog, ChoicesComeBackAndTheHeaderButtonEditsTheSheetsHeader)
{
    CNupPrintDialog dlg;
    // Starts on a separator other than the one clicked below, so that 1307 can only come from the
    // click.
    dlg.m_nSeparator = 1308;
    std::strcpy(dlg.m_pageInfo.Footer.Text, "FOOT");
    bool headerButton = false;
    std::string sheetFooter;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           headerButton = dlg.GetDlgItem(IDC_NUP_HEADER_FOOTER)->IsWindowEnabled();
                           // The header and footer page over the sheet's
                           // record: the header typed, the footer seen.
                           WhenDialogShown(&dlg, [&](CDialog& sheet) {
                               // The cast is unchecked and holds because the dialog that the
                               // header button opens is a property sheet.
                               CPropertyPage* pPage = static_cast<CPropertySheet&>(sheet).GetActivePage();
                               ASSERT_NE(pPage, nullptr);
                               sheetFooter = Cp932ToUtf8(ItemText(*pPage, IDC_FOOTER_TEXT).GetString());
                               // The code "&p" is stored as typed, and m_pageInfo must hold the
                               // same characters afterwards.
                               TypeInto(*pPage, IDC_HEADER_TEXT, "SHEET &p");
                               ClickItem(sheet, IDOK);
                           });
                           // The sheet runs its own modal loop inside this click, so the handler
                           // above has to be in place first.
                           ClickItem(dlg, IDC_NUP_HEADER_FOOTER);
                           PumpPending();
                           // The button for four pages stands for layout 1302, and the partition
                           // button below for separator 1307.
                           ClickRadio(dlg, IDC_NUP_LAYOUT_4);
                           ClickRadio(dlg, IDC_NUP_SEP_PARTITION);
                           ClickRadio(dlg, IDC_NUP_PAGE_HEADERS);
                           TypeInto(dlg, IDC_NUP_MARGIN_TOP, "25");
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_TRUE(headerButton);
    EXPECT_EQ(sheetFooter, "FOOT");
    EXPECT_STREQ(dlg.m_pageInfo.Header.Text, "SHEET &p");
    EXPECT_STREQ(dlg.m_pageInfo.Footer.Text, "FOOT");
    EXPECT_EQ(dlg.m_nLayout, 1302);
    EXPECT_EQ(dlg.m_nSeparator, 1307);
    EXPECT_TRUE(dlg.m_bPrintHeaderFooter);
    EXPECT_EQ(dlg.m_nMarginTop, 25);
}

TEST_F(NupPrintDialog, Screenshots)
{
    struct Shot
    {
        int layout;
        bool memo;
        bool portrait;
        int separator;
        const char* file;
    };
    // Both pictures use layout 1303, which is eight pages without the memo column and three with
    // it, the latter shown in landscape.
    for (const Shot s : {Shot{1303, false, true, 1309, "nup-print-dialog-419.png"},
                         Shot{1303, true, false, 1306, "nup-print-dialog-419-memo.png"}})
    {
        CNupPrintDialog dlg;
        dlg.m_nLayout = s.layout;
        dlg.m_bMemo = s.memo;
        dlg.m_bPortrait = s.portrait;
        dlg.m_nSeparator = s.separator;
        dlg.m_nMarginLeft = dlg.m_nMarginTop = dlg.m_nMarginRight = dlg.m_nMarginBottom = 20;
        bool saved = false;
        RunModal(dlg, [&] {
            saved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromUtf8(s.file));
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(saved) << s.file;
    }
}

// The caution: either answer reads the box; "はい" goes on printing.
TEST_F(PrintCaution, AnswersAndTheDontShowBox)
{
    // button is the one that closes the box, and goOn is the answer the caller must get. The last
    // row ticks the box and then declines: the tick is still reported although printing stops.
    struct Case
    {
        bool tick;
        int button;
        BOOL goOn;
    };
    for (const Case c : {Case{true, IDOK, TRUE}, Case{false, IDOK, TRUE}, Case{true, IDCANCEL, FALSE}})
    {
        SCOPED_TRACE(::testing::Message() << c.tick << " " << c.button);
        // Starts as the opposite of the expected answer, so ConfirmSlowPrint has to write it. In
        // the row without a tick it goes in as TRUE and must come out FALSE, so the box has to
        // open clear whatever the caller passed.
        BOOL dontShow = !c.tick;
        bool saved = false;
        // ConfirmSlowPrint returns only after the box is closed, so what to do with the box is
        // arranged before the call.
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            if (c.tick)
                ClickRadio(dlg, IDC_CAUTION_DONT_SHOW);
            saved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/print-caution-902.png"));
            ClickItem(dlg, c.button);
        });
        EXPECT_EQ(ConfirmSlowPrint(nullptr, &dontShow), c.goOn);
        EXPECT_EQ(dontShow != FALSE, c.tick);
        EXPECT_TRUE(saved);
    }
}

} // namespace

} // namespace print_settings_dialogs_test
