// The print dialog with the diagram view's hook, driven as a user would:
// paper checks, print methods, n-up, ranges, Enter and OK.
#include "ui/print/PrintDialogHook.h"

#include "document/OlvoDoc.h"
#include "framework/win/Edit.h"
#include "framework/win/PrintDialog.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/ui/print/PrintTestPrinters.h"
#include "ui/print/PrintSettings.h"

#include <QTest>

#include <cstring>
#include <functional>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace print_dialog_hook_test
{

namespace
{

// A control that is not in the dialog counts as disabled, so a false result does not prove that
// the control exists.
bool Enabled(const CWnd& dlg, int nID)
{
    CWnd* p = dlg.GetDlgItem(nID);
    return p != nullptr && p->IsWindowEnabled();
}

bool Visible(const CWnd& dlg, int nID)
{
    CWnd* p = dlg.GetDlgItem(nID);
    return p != nullptr && p->IsWindowVisible();
}

// Each test sets up pages with SetPages, then calls Run with an action that plays the user while
// the dialog is modal. The outcome is read afterwards from the settings, which the dialog shares
// with the fixture by pointer. State seen only while the dialog is open must be copied into locals
// inside the action.
class PrintDialogHookFixture : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        // The dialogs and the printers must be in place before a test opens the print dialog.
        RegisterProgramDialogs();
        InstallTestPrinters();
        ClearPrintSettings(settings);
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override
    {
        RemoveTestPrinters();
        // An accepted dialog leaves a device mode behind for whoever takes it, and the taker has
        // to free it. Taking it here keeps it from leaking or turning up in the next test, where a
        // cancelled dialog is expected to leave none.
        if (HGLOBAL h = TakePrintDialogDevMode())
            GlobalFree(h);
        CProgramDocumentTest::TearDown();
    }

    // The document's pages, each on its own paper (tenths of a millimetre).
    void SetPages(const std::vector<CSize>& sizes)
    {
        // Pages are only added, never removed. After a call with fewer sizes the document keeps
        // its surplus pages, and this count is what limits the range the dialog offers.
        m_nPages = static_cast<int>(sizes.size());
        while (doc.GetPageCount() < static_cast<int>(sizes.size()))
            ASSERT_NE(doc.InsertPage(doc.GetPageCount(), "p"), nullptr);
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            FormData& form = doc.GetPageFormAt(static_cast<int>(i))->Form;
            form.Width = sizes[i].cx;
            form.Height = sizes[i].cy;
            // A square page counts as portrait; 2970 by 2100 is landscape.
            form.Portrait = sizes[i].cx <= sizes[i].cy;
        }
    }

    // Runs the print dialog as the view's setup shows it.
    INT_PTR Run(std::function<void(CDialog&)> action, short paper = DMPAPER_A4, const char* device = "Office")
    {
        // Everything set here is reset on each run, so a test may call Run in a loop. The other
        // settings carry over from one run to the next unless the test clears them.
        const int nPages = std::max(1, m_nPages);
        settings.document = &doc;
        // Points into the document itself, so the page must outlive the dialog.
        settings.pageForm = &doc.GetPageFormAt(doc.GetCurrentPageIndex())->Form;
        settings.printPercent = 100;
        settings.accepted = 0;
        // FALSE asks for the full print dialog, not the setup one. With a single page the
        // Selection choice is taken away, so a test that clicks it needs at least two pages.
        CPrintDialog dlg(FALSE,
                         PD_ALLPAGES | PD_ENABLEPRINTHOOK | PD_HIDEPRINTTOFILE | (nPages == 1 ? PD_NOSELECTION : 0));
        dlg.m_pd.nMinPage = 1;
        dlg.m_pd.nMaxPage = static_cast<WORD>(nPages);
        dlg.m_pd.nFromPage = 1;
        dlg.m_pd.nToPage = static_cast<WORD>(nPages);
        // This is how the hook gets at the fixture's settings: the pointer travels in the dialog's
        // custom data.
        dlg.m_pd.lCustData = reinterpret_cast<LPARAM>(&settings);
        // The leading :: names the hook function, as opposed to the alias of the same name that
        // the tests use for the fixture.
        dlg.m_pd.lpfnPrintHook = &::PrintDialogHook;
        dlg.m_pd.hDevNames = AfxMakeDevNames("CUPS", device, device, TRUE);
        dlg.m_pd.hDevMode = MakeTestDevMode(device, paper);
        // The action runs inside the modal loop, and only once the dialog is visible and its
        // pending events are handled, so it finds the controls in their starting state.
        const INT_PTR result = RunModal(dlg, [&] {
            PumpUntil([&] { return dlg.GetWidget() != nullptr && dlg.GetWidget()->isVisible(); });
            PumpPending();
            action(dlg);
        });
        pd = dlg.m_pd;
        // The handles are taken from the dialog's structure and not from the values passed in,
        // because a print dialog may replace them when another printer is chosen.
        GlobalFree(dlg.m_pd.hDevMode);
        GlobalFree(dlg.m_pd.hDevNames);
        return result;
    }

    COlvoDoc doc;
    int m_nPages = 1; // the pages offered: those up to the last in use
    PrintSettings settings{};
    PRINTDLG pd{};
};

// The suite carries the name of what it tests.
using PrintDialogHook = PrintDialogHookFixture;

// A page whose paper is within 1.2 mm of the printer's prints fitted
// without asking; 1.3 mm off, the methods and the split count come up.
TEST_F(PrintDialogHook, PaperWithinSlackKeepsTheMethodsOff)
{
    struct Case
    {
        CSize page;
        short printerPaper;
        bool methods;
    };
    // Sizes are in tenths of a millimetre and A4 is 2100 by 2970. So 2112 by 2958 is off by
    // exactly 12 on both sides and still fits, while 13 on one side alone, as in 2113 or 2983,
    // brings the methods up.
    const Case cases[] = {
        {{2100, 2970}, DMPAPER_A4, false},
        {{2112, 2958}, DMPAPER_A4, false},
        {{2113, 2970}, DMPAPER_A4, true},
        {{2100, 2983}, DMPAPER_A4, true},
        {{2970, 4200}, DMPAPER_A4, true},
        {{2970, 4200}, DMPAPER_A3, false},
        // A landscape page turns the printer's paper with it.
        {{2970, 2100}, DMPAPER_A4, false},
        {{2970, 2113}, DMPAPER_A4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.page.cx << "x" << c.page.cy << " on paper " << c.printerPaper);
        SetPages({c.page});
        // Both start as the opposite of what is expected, so the case fails if the action never
        // runs.
        bool methods = !c.methods, count = !c.methods;
        std::string countText;
        Run(
            [&](CDialog& dlg) {
                // Joined with &&, so expecting true demands that all three controls are on.
                methods = Enabled(dlg, IDC_PRINT_FIT) && Enabled(dlg, IDC_PRINT_SPLIT) &&
                          Enabled(dlg, IDC_PRINT_SPLIT_SETTINGS);
                count = Visible(dlg, IDC_PRINT_SPLIT_COUNT);
                countText = Cp932ToUtf8(ItemText(dlg, IDC_PRINT_SPLIT_COUNT).GetString());
                dlg.EndDialog(IDCANCEL);
            },
            c.printerPaper);
        EXPECT_EQ(methods, c.methods);
        EXPECT_EQ(count, c.methods);
        if (c.methods)
        {
            EXPECT_NE(countText.find("枚に分割する"), std::string::npos) << countText;
        }
    }
}

TEST_F(PrintDialogHook, SeveralPagesPrintFittedWithTheMethodsOff)
{
    // A3 pages on A4 paper would bring the methods up for a single page, as the cases above show.
    // Here the number of pages alone keeps them off.
    SetPages({{2970, 4200}, {2970, 4200}, {2970, 4200}});
    bool methods = true;
    Run([&](CDialog& dlg) {
        // Joined with ||, so expecting false demands that both are off.
        methods = Enabled(dlg, IDC_PRINT_FIT) || Enabled(dlg, IDC_PRINT_SPLIT);
        ClickItem(dlg, IDC_PRINT_HOOK_OK);
    });
    EXPECT_FALSE(methods);
    EXPECT_EQ(settings.accepted, 1);
    // Fitting is stored even though its control is disabled, and range flags of 0 go with the full
    // range of 1 to 3.
    EXPECT_TRUE(settings.flags & PRINT_FIT);
    EXPECT_EQ(settings.fromPage, 1);
    EXPECT_EQ(settings.toPage, 3);
    EXPECT_EQ(settings.rangeFlags, 0);
}

// Enter sends the standard OK identifier; it stores the choices just as
// the OK button does, instead of closing with them dropped.
TEST_F(PrintDialogHook, EnterAppliesTheChoicesAsOkDoes)
{
    SetPages({{2100, 2970}, {2100, 2970}});
    const INT_PTR result = Run([&](CDialog& dlg) {
        ClickRadio(dlg, IDC_PRINT_MONOCHROME);
        // The copies come before the collate click, because the collate box is disabled while
        // there is only one copy.
        TypeInto(dlg, edt3_copies, "3");
        ClickRadio(dlg, chx2_collate);
        ClickRadio(dlg, rad2_selection);
        PumpPending();
        // The key goes to the copies field, where a user would press it, and not to a button.
        SendKey(ItemWidget(dlg, edt3_copies), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDCANCEL); // the hook closes through Cancel
    EXPECT_EQ(settings.accepted, 1);
    EXPECT_EQ(settings.flags, PRINT_MONOCHROME | PRINT_FIT);
    EXPECT_EQ(settings.copies, 3);
    // The Selection choice is stored as the current page. That is the first page here, so the
    // range becomes 1 to 1 although the document has two.
    EXPECT_EQ(settings.rangeFlags, PRINT_RANGE_CURRENT | PRINT_RANGE_COLLATE);
    EXPECT_EQ(settings.fromPage, 1);
    EXPECT_EQ(settings.toPage, 1);
    EXPECT_EQ(settings.columns, 1);
    EXPECT_EQ(settings.rows, 1);
    // Taking the device mode hands its memory to the test, which must unlock and free it. A second
    // call returns null.
    HGLOBAL h = TakePrintDialogDevMode();
    ASSERT_NE(h, nullptr);
    const auto* pdm = static_cast<const DEVMODE*>(GlobalLock(h));
    EXPECT_STREQ(pdm->dmDeviceName, "Office");
    EXPECT_EQ(pdm->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_EQ(TakePrintDialogDevMode(), nullptr); // taken once
}

TEST_F(PrintDialogHook, CancelLeavesTheSettingsAlone)
{
    SetPages({{2100, 2970}});
    Run([&](CDialog& dlg) {
        // A choice is made first, so that flags of 0 afterwards show it was dropped and not merely
        // never made.
        ClickRadio(dlg, IDC_PRINT_MONOCHROME);
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(settings.accepted, 0);
    EXPECT_EQ(settings.flags, 0);
    EXPECT_EQ(TakePrintDialogDevMode(), nullptr);
}

TEST_F(PrintDialogHook, RangeErrorsKeepTheDialogOpen)
{
    SetPages({{2100, 2970}, {2100, 2970}, {2100, 2970}});
    struct Case
    {
        const char* from;
        const char* to;
        const char* message;
    };
    // With three pages, 0 and 4 fall outside the limits and an empty field is treated the same
    // way. In the last case both numbers are valid but reversed, which gives a different message.
    const Case cases[] = {
        {"0", "2", "1 から 3 の範囲"},
        {"2", "4", "1 から 3 の範囲"},
        {"", "2", "1 から 3 の範囲"},
        {"3", "2", "開始ページは終了ページと同じか"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        // Messages pile up across the cases, and the check below wants exactly one from this run.
        messages.clear();
        bool stillOpen = false;
        Run([&](CDialog& dlg) {
            ClickRadio(dlg, rad3_pages);
            TypeInto(dlg, edt1_from, c.from);
            TypeInto(dlg, edt2_to, c.to);
            ClickItem(dlg, IDC_PRINT_HOOK_OK);
            PumpPending();
            // Looked at after the pending events, so that a close still in the queue would be
            // noticed. The refused OK leaves the dialog modal, so the action must end it itself.
            stillOpen = dlg.GetSafeHwnd() != nullptr;
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(settings.accepted, 0);
        // Stops here if the count is wrong, since the next line reads the first message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(Cp932ToUtf8(messages[0].c_str()).find(c.message), std::string::npos) << messages[0];
    }
}

TEST_F(PrintDialogHook, PageRangeAndCopiesReachTheSettings)
{
    SetPages({{2100, 2970}, {2100, 2970}, {2100, 2970}});
    bool collateWithOneCopy = true;
    Run([&](CDialog& dlg) {
        ClickRadio(dlg, rad3_pages);
        // The same page at both ends is a valid range; only an end before the start is refused.
        TypeInto(dlg, edt1_from, "2");
        TypeInto(dlg, edt2_to, "2");
        TypeInto(dlg, edt3_copies, "1");
        // Read while the field says 1, before the next line raises it to 2.
        collateWithOneCopy = Enabled(dlg, chx2_collate);
        TypeInto(dlg, edt3_copies, "2");
        ClickItem(dlg, IDC_PRINT_HOOK_OK);
    });
    EXPECT_FALSE(collateWithOneCopy);
    EXPECT_EQ(settings.accepted, 1);
    // An exact match: two copies make the collate box available but do not set its flag.
    EXPECT_EQ(settings.rangeFlags, PRINT_RANGE_PAGES);
    EXPECT_EQ(settings.fromPage, 2);
    EXPECT_EQ(settings.toPage, 2);
    EXPECT_EQ(settings.copies, 2);
}

// n-up: the methods go off, the preview shows, the grid follows the table;
// the document-page warning comes once, and only for a page shown as text.
TEST_F(PrintDialogHook, NupSwitchesTheMethodsOffAndWarnsOnceForDocumentPages)
{
    struct Case
    {
        bool documentPage;
        size_t warnings;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}})
    {
        SCOPED_TRACE(c.documentPage);
        ClearPrintSettings(settings); // a new view: n-up off
        SetPages({{2970, 2100}, {2970, 2100}});
        // Only the second page is switched, so the warning must come from looking beyond the
        // current page. The mode is set in both cases because the document is kept between them.
        doc.GetPage(1)->SetViewMode(c.documentPage ? 2 : 0);
        settings.Layout = NUP_LAYOUT_2;
        settings.Orientation = PRINT_ORIENT_PORTRAIT;
        messages.clear();
        bool methods = true, preview = false, previewOff = true;
        Run([&](CDialog& dlg) {
            // Each click toggles the box: on, off and on again. N-up is therefore turned on twice,
            // yet the document-page case still expects a single warning.
            ClickRadio(dlg, IDC_PRINT_NUP);
            PumpPending();
            methods = Enabled(dlg, IDC_PRINT_FIT) || Enabled(dlg, IDC_PRINT_SPLIT_SETTINGS);
            preview = Visible(dlg, IDC_PRINT_NUP_PREVIEW);
            ClickRadio(dlg, IDC_PRINT_NUP); // off: the warning is not shown twice
            PumpPending();
            previewOff = !Visible(dlg, IDC_PRINT_NUP_PREVIEW);
            ClickRadio(dlg, IDC_PRINT_NUP);
            PumpPending();
            ClickItem(dlg, IDC_PRINT_HOOK_OK);
        });
        EXPECT_FALSE(methods);
        EXPECT_TRUE(preview);
        EXPECT_TRUE(previewOff);
        EXPECT_EQ(messages.size(), c.warnings);
        EXPECT_EQ(settings.nupEnabled, 1);
        // Two portrait pages side by side make two columns and one row, and the sheet is turned to
        // landscape to hold them.
        EXPECT_EQ(settings.columns, 2);
        EXPECT_EQ(settings.rows, 1);
        EXPECT_EQ(settings.rotated, 1);
        EXPECT_EQ(settings.paperOrientation, PRINT_ORIENT_LANDSCAPE);
    }
}

// The n-up settings dialog gets the printer's least margins in whole
// millimetres and its answers come back into the settings.
TEST_F(PrintDialogHook, NupSettingsGetTheLeastMarginsAndComeBack)
{
    SetPages({{2100, 2970}});
    std::string leastMessage;
    Run([&](CDialog& dlg) {
        // The handler is set before the click that opens the settings dialog, because that dialog
        // is modal and has to be answered while it is up.
        WhenDialogShown(&dlg, [&](CDialog& nup) {
            TypeInto(nup, 1140, "3"); // below the least left margin of 4.3 mm
            messages.clear();
            // This OK is refused, so the dialog stays open and the fields can be corrected below.
            ClickItem(nup, IDOK);
            PumpPending();
            if (!messages.empty())
                leastMessage = Cp932ToUtf8(messages[0].c_str());
            // The left margin of 5 lies above its least value of 4. The bottom margin of 13 equals
            // its least value, which shows that the limit itself is accepted.
            TypeInto(nup, 1140, "5");
            TypeInto(nup, 1150, "13");
            ClickRadio(nup, 1303);
            ClickRadio(nup, 1309);
            ClickRadio(nup, 1113);
            ClickItem(nup, IDOK);
        });
        ClickItem(dlg, IDC_PRINT_NUP_SETTINGS);
        // The visible preview shows that the answers have arrived back in the print dialog; only
        // then is its own OK clicked.
        PumpUntil([&] {
            return !leastMessage.empty() && dlg.GetSafeHwnd() != nullptr && Visible(dlg, IDC_PRINT_NUP_PREVIEW);
        });
        ClickItem(dlg, IDC_PRINT_HOOK_OK);
    });
    // The least left margin of 4.3 mm is given as 4, so the limits are shown in whole millimetres.
    EXPECT_NE(leastMessage.find("左 4mm、右 4mm、上 5mm、下13mm 以上必要です"), std::string::npos) << leastMessage;
    EXPECT_EQ(settings.accepted, 1);
    // The n-up box was never clicked in this test: confirming its settings turns it on.
    EXPECT_EQ(settings.nupEnabled, 1);
    // The layout and the separator are stored as the identifiers of the radio buttons that chose
    // them.
    EXPECT_EQ(settings.Layout, 1303);
    EXPECT_EQ(settings.Separator, 1309);
    EXPECT_EQ(settings.Orientation, PRINT_ORIENT_LANDSCAPE);
    EXPECT_EQ(settings.MarginLeft, 5);
    EXPECT_EQ(settings.MarginBottom, 13);
    // Eight landscape pages fill a portrait sheet as two columns of four rows.
    EXPECT_EQ(settings.columns, 2);
    EXPECT_EQ(settings.rows, 4);
    EXPECT_EQ(settings.paperOrientation, PRINT_ORIENT_PORTRAIT);
}

// The split settings come back, choose split printing and keep their scale.
TEST_F(PrintDialogHook, SplitSettingsChooseSplitPrinting)
{
    // One A3 page on A4 paper, since the split settings are enabled only when a single page does
    // not match the paper.
    SetPages({{2970, 4200}});
    bool splitChosen = false;
    Run([&](CDialog& dlg) {
        WhenDialogShown(&dlg, [&](CDialog& split) {
            TypeInto(split, 1137, "200");
            ClickRadio(split, 1113);
            ClickItem(split, IDOK);
        });
        ClickItem(dlg, IDC_PRINT_SPLIT_SETTINGS);
        // The test never clicks the split choice itself; confirming the split settings has to
        // check it.
        PumpUntil([&] { return dlg.IsDlgButtonChecked(IDC_PRINT_SPLIT) == BST_CHECKED; });
        splitChosen = dlg.IsDlgButtonChecked(IDC_PRINT_SPLIT) == BST_CHECKED;
        ClickItem(dlg, IDC_PRINT_HOOK_OK);
    });
    EXPECT_TRUE(splitChosen);
    EXPECT_EQ(settings.accepted, 1);
    EXPECT_EQ(settings.flags & PRINT_FIT, 0);
    // Run starts the scale at 100, so 200 can only have come from the split dialog.
    EXPECT_EQ(settings.printPercent, 200);
    EXPECT_EQ(settings.paperOrientation, PRINT_ORIENT_LANDSCAPE);
    EXPECT_EQ(settings.paperSize, DMPAPER_A4);
}

TEST_F(PrintDialogHook, AnotherPrinterGivesItsOwnPaper)
{
    SetPages({{2100, 2970}});
    Run(
        [&](CDialog& dlg) {
            // Picks the second entry, as the list counts from 0.
            ChooseItem(dlg, cmb4_printer, 1);
            PumpPending();
            ClickItem(dlg, IDC_PRINT_HOOK_OK);
        },
        DMPAPER_A3);
    EXPECT_EQ(settings.accepted, 1);
    EXPECT_EQ(settings.printerIndex, 1);
    // The dialog opened with A3 for the first printer. A4 here shows that the paper came from the
    // newly chosen one and was not carried over.
    EXPECT_EQ(settings.paperSize, DMPAPER_A4);
}

// The printer's properties start from the dialog's paper and orientation;
// what they confirm becomes the paper and, with n-up on, the pages'
// orientation. A refused properties dialog changes nothing.
TEST_F(PrintDialogHook, PropertiesChangeThePaperOnlyWhenConfirmed)
{
    struct Case
    {
        bool confirm;
        bool nup;
        int paperSize;
        int orientation;      // of the pages
        int paperOrientation; // handed to the printer
    };
    // Without n-up, a confirmed landscape turns only the sheet and the pages' own setting stays
    // portrait. With n-up it turns the pages, and the sheet goes with them.
    const Case cases[] = {
        {true, false, DMPAPER_A3, PRINT_ORIENT_PORTRAIT, PRINT_ORIENT_LANDSCAPE},
        {false, false, DMPAPER_A4, PRINT_ORIENT_PORTRAIT, PRINT_ORIENT_PORTRAIT},
        // Four pages a sheet are not turned: the sheet follows the pages.
        {true, true, DMPAPER_A3, PRINT_ORIENT_LANDSCAPE, PRINT_ORIENT_LANDSCAPE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "confirm " << c.confirm << " nup " << c.nup);
        ClearPrintSettings(settings);
        settings.Orientation = PRINT_ORIENT_PORTRAIT;
        settings.Layout = NUP_LAYOUT_4;
        SetPages({{2100, 2970}});
        short seenPaper = 0;
        // The installed queries are copied and only the properties one is replaced, so the rest
        // keep answering as before.
        PrintPrinterQueries q = GetPrintPrinterQueries();
        q.properties = [&](CWnd*, const CString&, DEVMODE& dm) {
            seenPaper = dm.dmPaperSize;
            // The device mode is changed even when the answer is a refusal, so the refused case
            // proves that the dialog ignores those changes.
            dm.dmPaperSize = DMPAPER_A3;
            dm.dmOrientation = DMORIENT_LANDSCAPE;
            return c.confirm;
        };
        SetPrintPrinterQueries(q);
        Run([&](CDialog& dlg) {
            if (c.nup)
                ClickRadio(dlg, IDC_PRINT_NUP);
            ClickItem(dlg, psh1_properties);
            PumpPending();
            ClickItem(dlg, IDC_PRINT_HOOK_OK);
        });
        EXPECT_EQ(seenPaper, DMPAPER_A4);
        EXPECT_EQ(settings.accepted, 1);
        EXPECT_EQ(settings.paperSize, c.paperSize);
        EXPECT_EQ(settings.Orientation, c.orientation);
        EXPECT_EQ(settings.paperOrientation, c.paperOrientation);
    }
}

TEST_F(PrintDialogHook, Screenshot)
{
    // Two pages, because the Selection choice clicked below is not offered for one.
    SetPages({{2970, 4200}, {2100, 2970}});
    bool saved = false;
    Run([&](CDialog& dlg) {
        ClickRadio(dlg, rad2_selection);
        PumpPending();
        saved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/print-dialog-hook.png"));
        ClickRadio(dlg, IDC_PRINT_NUP);
        PumpPending();
        // Leaves a moment for the preview to be painted before the second picture is taken.
        QTest::qWait(30);
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/print-dialog-hook-nup.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(saved);
}

} // namespace

} // namespace print_dialog_hook_test
