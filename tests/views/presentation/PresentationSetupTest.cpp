// The presentation setup sheet over a real document, driven through its
// real pages: the range, checks and interval shown from the record and
// written back by OK only, the checks made when the range page is left, the
// stored values outside their bounds, the transition list and the speed
// slider with its labels, the samples on the test clock (speed, effect and
// picture of each play, a slider moved during a play), the profile written
// on OK only, the buttons of the sheet; with pictures of both pages.
#include "views/presentation/PresentationSetup.h"

#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "foundation/image/BitmapDC.h"
#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Slider.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/PresentationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"
#include "views/presentation/PresentationSetupPages.h"
#include "views/presentation/PresentationSetupSample.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace presentation_setup_test
{

namespace
{

// The page transitions as the sample sees them: the speed in force kept
// here, every play written down with the speed in force while it played and
// the colour the new picture has inside its black edge.
class CWatchedTransitions : public IPresentationSampleTransitions
{
public:
    // One play as it was asked for, copied at the moment Play is entered, so a test can compare it
    // after the sheet has closed and a later change of nSpeed cannot alter it.
    struct PlayNote
    {
        int nEffect;
        int nSpeed;
        CRect rcPaper;
        // Taken two pixels inside the paper's top left corner, so it shows the colour that tells
        // one sample picture from the next.
        COLORREF inner;
        // Taken at pixel (2, 2) of the whole picture. The tests expect the paper to start 8 pixels
        // in, so this point lies in the border.
        COLORREF edge;
    };

    // Takes the speed from the profile. The value already held is the default, so with no stored
    // entry the speed stays as it was. The tests expect this to have run by the time the sheet's
    // constructor returns.
    void Prepare() override
    {
        ++nPrepared;
        nSpeed = static_cast<int>(GetProfileInt("Presentation", "Target", nSpeed));
    }
    int GetSpeed() const override { return nSpeed; }
    void SetSpeed(int n) override { nSpeed = n; }
    // The one place in this class that writes the profile. Counting the calls lets a test tell an
    // unchanged value from the same value written again.
    void SaveSpeed() override
    {
        ++nSaved;
        WriteProfileInt("Presentation", "Target", nSpeed);
    }
    // Notes the play first and draws afterwards, so the note holds the speed and picture as they
    // were before a callback could move the slider or press a button. Without a callback the whole
    // picture goes up at once, which leaves the area as a finished transition would.
    void Play(CWnd* pWnd, const CRect& rcPaper, CBitmap* pNew, int nEffect) override
    {
        CClientDC dc(pWnd);
        CBitmapDC picture(&dc, pNew);
        plays.push_back(
            {nEffect, nSpeed, rcPaper, picture.GetPixel(rcPaper.left + 2, rcPaper.top + 2), picture.GetPixel(2, 2)});
        // The callback replaces the drawing altogether: one that draws nothing leaves the area
        // with its old contents. It runs inside the play, so whatever it clicks reaches the sheet
        // while a sample is still in progress.
        if (duringPlay)
            duringPlay(pWnd, picture);
        else
        {
            CRect rc;
            pWnd->GetClientRect(&rc);
            dc.BitBlt(0, 0, rc.Width(), rc.Height(), &picture, 0, 0, SRCCOPY);
        }
    }

    // The speed in force, where a larger number is slower. The slider runs the other way, its
    // position being 4000 less the speed, so 1500 stands at 2500.
    int nSpeed = 2000;
    int nPrepared = 0;
    int nSaved = 0;
    std::vector<PlayNote> plays;
    // What a play does instead of showing the new picture at once.
    std::function<void(CWnd*, CDC&)> duringPlay;
};

// Gives each test a five-page document, an open profile and the watched transitions in place of
// the program's. A test fills the record with Store, runs the sheet through RunModal with a lambda
// that acts as the user, and checks the record, the messages and the profile once the sheet has
// closed.
class PresentationSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Qt application has to exist before any widget is made, so this stays ahead of
        // everything that may create one.
        EnsureQtApp();
        RegisterProgramDialogs();
        OpenProgramProfile();
        COlvoPropertySheet::FreeSheetPageMemory();
        // The transitions are global, so the previous ones are kept for TearDown. This comes
        // before any sheet is built, because the sheet reads the speed through them in its
        // constructor.
        m_pPrevious = SetPresentationSampleTransitions(&m_transitions);
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so the document must not delete itself when it is
        // closed.
        m_pDoc->m_bAutoDelete = FALSE;
        // Fills up to five from whatever count a new document starts with. The expected tables
        // depend on this number: "5" is the highest page accepted, and 4 is the last page stored
        // when all pages are chosen.
        while (m_pDoc->GetPageCount() < 5)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        m_pDoc->SetModifiedFlag(FALSE);
    }
    void TearDown() override
    {
        // Done first, since m_transitions is a member of the fixture and the global pointer must
        // not outlive it.
        SetPresentationSampleTransitions(m_pPrevious);
        m_pDoc.reset();
        // Waits for the writers once the document is gone and before the members are destroyed,
        // among them the scratch folder.
        CUndoStore::WaitForWriters();
        CloseProfile();
    }

    // Returns a copy, so changes to the result do not reach the document. Store and RecordByte are
    // the ways to change the record from here.
    PresentationData Record() { return m_pDoc->GetPresentationData(); }
    // Puts raw values straight into the record, without the bounds the page keeps. Pages count
    // from 0 and the interval is one less than shown: first 1, last 3 and interval 2 appear on the
    // page as 2, 4 and 3.
    void Store(LONG nEffect, LONG nOptions, LONG nFirst, LONG nLast, LONG nInterval)
    {
        PresentationData& data = m_pDoc->GetPresentationData();
        data.TransitionEffect = nEffect;
        data.Options = nOptions;
        data.FirstPage = nFirst;
        data.LastPage = nLast;
        data.PageInterval = nInterval;
    }
    // A byte of the record's block, whose last bytes the sheet leaves alone.
    BYTE& RecordByte(size_t nAt) { return reinterpret_cast<BYTE*>(&m_pDoc->GetHeader().Presentation)[nAt]; }
    // Copies the block's first 32 bytes, so a comparison also notices a change in bytes that no
    // named field of the tests covers.
    std::vector<BYTE> RecordBytes()
    {
        const auto* p = reinterpret_cast<const BYTE*>(&m_pDoc->GetHeader().Presentation);
        return std::vector<BYTE>(p, p + 32);
    }

    // Types over the edit's text: keys for ASCII, else what the input
    // method commits.
    static void Type(const CWnd& page, int nID, const char* utf8)
    {
        const QString typed = QString::fromUtf8(utf8);
        // An empty text passes this test too, so "" goes to TypeInto and clears the edit. One
        // character outside ASCII sends the whole text down the other path.
        if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; }))
        {
            TypeInto(page, nID, utf8);
            return;
        }
        QWidget* w = ItemWidget(page, nID);
        w->setFocus();
        // Selects everything, because a commit replaces the selection. Without it the digits would
        // be added to those already in the edit.
        static_cast<CEdit*>(page.GetDlgItem(nID))->SetSel(0, -1);
        // Full-width digits are delivered as committed text, the way an input method hands them
        // over, so this path tests the edit's handling of a commit and not of key presses.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(w, &commit);
        PumpPending();
    }
    static bool Checked(const CWnd& page, int nID)
    {
        return static_cast<const CButton*>(page.GetDlgItem(nID))->GetCheck() == BST_CHECKED;
    }
    static bool Enabled(const CWnd& page, int nID) { return page.GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    static CSliderCtrl& Slider(const CWnd& page)
    {
        return *static_cast<CSliderCtrl*>(page.GetDlgItem(IDC_PRESENTATION_SPEED));
    }
    static int Effect(const CWnd& page)
    {
        return static_cast<const CComboBox*>(page.GetDlgItem(IDC_PRESENTATION_EFFECT))->GetCurSel();
    }
    static void Shoot(const CWnd& sheet, const char* name)
    {
        const QString path = QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromLatin1(name);
        EXPECT_TRUE(SaveDialogScreenshot(sheet, path));
    }

    // Declared first and so destroyed last: the folder is still there while the members below it
    // are torn down.
    CScratchFolder m_scratch;
    ProgramStrings m_strings;
    CMessageCapture m_messages;
    CWatchedTransitions m_transitions;
    IPresentationSampleTransitions* m_pPrevious = nullptr;
    std::unique_ptr<COlvoDoc> m_pDoc;
};

// ---------------------------------------------------------------- range page

TEST_F(PresentationSetupTest, TheRangePageChecksWhatIsTypedWhenItIsLeft)
{
    // Five pages; each row types the range and the interval, then OK.
    struct Row
    {
        const char* first;
        const char* last;
        const char* interval;
        const char* message; // empty: OK closes the sheet
        // The record after OK, counted from 0: typed 2, 4 and 3 become 1, 3 and 2. Rows with a
        // message leave these at 0 and they are not compared, since such a row ends with Cancel.
        LONG nFirst, nLast, nInterval;
    } rows[] = {
        {"2", "4", "3", "", 1, 3, 2},
        {"1", "5", "9999", "", 0, 4, 9998},
        {"3", "3", "1", "", 2, 2, 0},
        // What the input method commits: full-width digits.
        {"２", "５", "１０", "", 1, 4, 9},
        {"4", "2", "3", "指定されたページが無効です。", 0, 0, 0},
        {"0", "3", "3", "指定されたページが無効です。", 0, 0, 0},
        {"1", "6", "3", "指定されたページが無効です。", 0, 0, 0},
        {"", "3", "3", "指定されたページが無効です。", 0, 0, 0},
        {"2", "4", "", "ページ切り替え間隔が無効です。", 0, 0, 0},
        {"2", "4", "0", "ページ切り替え間隔が無効です。", 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.first) + ".." + row.last + " / " + row.interval);
        // The automatic option is on so that the interval edit is enabled and can be typed in. The
        // range option is off, so finding it set after OK shows that typing the page numbers chose
        // the range.
        Store(0, PresentationData::OptionAutomatic, 0, 0, 4);
        const std::vector<BYTE> before = RecordBytes();
        m_messages.clear();
        CPresentationSetup sheet(m_pDoc.get());
        bool bStayed = false;
        const INT_PTR nResult = RunModal(sheet, [&] {
            CPresentationConfig& page = sheet.GetConfigPage();
            Type(page, IDC_PRESENTATION_FIRST, row.first);
            Type(page, IDC_PRESENTATION_LAST, row.last);
            Type(page, IDC_PRESENTATION_INTERVAL, row.interval);
            ClickItem(sheet, IDOK);
            // Lets the outcome of the click settle before the messages are looked at. In an
            // accepted row nothing more is done here and the sheet closes through OK.
            PumpPending();
            // A refused page keeps the sheet open with the message shown.
            if (!m_messages.empty())
            {
                // Read before Cancel, while the sheet is still open. A refusal has to keep both
                // the sheet and the page holding the wrong entry in view.
                bStayed = sheet.GetActiveIndex() == 0 && sheet.IsWindowVisible();
                ClickItem(sheet, IDCANCEL);
            }
        });
        if (*row.message == 0)
        {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(m_messages.empty());
            const PresentationData data = Record();
            EXPECT_EQ(data.Options, PresentationData::OptionRange | PresentationData::OptionAutomatic);
            EXPECT_EQ(data.FirstPage, row.nFirst);
            EXPECT_EQ(data.LastPage, row.nLast);
            EXPECT_EQ(data.PageInterval, row.nInterval);
        }
        else
        {
            EXPECT_TRUE(bStayed);
            EXPECT_EQ(nResult, IDCANCEL);
            // Exactly one message: the refused OK gives it, and the Cancel that follows must not
            // run the check again.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(U(CString(m_messages[0].c_str())), row.message);
            EXPECT_EQ(RecordBytes(), before) << "Cancel stores nothing";
        }
    }
}

// Disabling the interval edit does not exempt it from the check made on leaving the page. The test
// empties the edit while it is enabled, turns the automatic option off again and then tries both
// to leave and to cancel.
TEST_F(PresentationSetupTest, TheIntervalIsCheckedEvenWithoutTheAutomaticPresentation)
{
    Store(0, 0, 0, 0, 4);
    CPresentationSetup sheet(m_pDoc.get());
    bool bEnabledBefore = true;
    bool bStayedOnPage = false;
    RunModal(sheet, [&] {
        CPresentationConfig& page = sheet.GetConfigPage();
        bEnabledBefore = Enabled(page, IDC_PRESENTATION_INTERVAL);
        // Cleared while it could still be typed in, then disabled.
        ClickRadio(page, IDC_PRESENTATION_AUTOMATIC);
        // The edit accepts typing only while the automatic option is checked, so the clearing has
        // to come between the two clicks.
        TypeInto(page, IDC_PRESENTATION_INTERVAL, "");
        ClickRadio(page, IDC_PRESENTATION_AUTOMATIC);
        EXPECT_FALSE(Enabled(page, IDC_PRESENTATION_INTERVAL));
        // Leaving the page for the other one is refused as OK is.
        sheet.SetActivePage(1);
        bStayedOnPage = sheet.GetActiveIndex() == 0;
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_FALSE(bEnabledBefore);
    EXPECT_TRUE(bStayedOnPage);
    // One message comes from the refused page change. Cancel adds none, although the edit is still
    // empty.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(U(CString(m_messages[0].c_str())), "ページ切り替え間隔が無効です。");
}

TEST_F(PresentationSetupTest, TheRangePageShowsTheRecordAndOkWritesItWithoutOtherBits)
{
    // What the record holds, what the page shows, and the record after OK
    // without a change: the preview bit and unknown bits go, stored values
    // outside their bounds come back within them.
    struct Row
    {
        const char* name;
        // The options are a sum of bits: 1 for the range, 2 for the loop, 4 for no animation and 8
        // for automatic. So 0x70F2 shows only the loop check and goes back as 0x0002.
        LONG nOptions, nFirst, nLast, nInterval;
        bool bRange, bLoop, bNoAnimation, bAutomatic;
        const char *first, *last, *interval;
        // Without the range bit the stored pages are ignored and the full range is written: 3 and
        // 1 become 0 and 4. With it, pages are brought within the document and the last is raised
        // to the first: 7 and 9 become 4 and 4, 3 and 1 become 3 and 3. The interval is held to 0
        // to 9998.
        LONG nOptionsAfter, nFirstAfter, nLastAfter, nIntervalAfter;
    } rows[] = {
        {"all pages", 0x0000, 3, 1, 0, false, false, false, false, "1", "5", "1", 0x0000, 0, 4, 0},
        {"range and every check", 0x000F, 1, 3, 4, true, true, true, true, "2", "4", "5", 0x000F, 1, 3, 4},
        {"after a preview", 0x8001, 2, 2, 9, true, false, false, false, "3", "3", "10", 0x0001, 2, 2, 9},
        {"unknown bits", 0x70F2, 0, 0, 0, false, true, false, false, "1", "5", "1", 0x0002, 0, 4, 0},
        {"range past the pages", 0x0001, 7, 9, 0, true, false, false, false, "5", "5", "1", 0x0001, 4, 4, 0},
        {"range reversed", 0x0001, 3, 1, 0, true, false, false, false, "4", "4", "1", 0x0001, 3, 3, 0},
        {"range below the pages", 0x0001, -4, -1, 0, true, false, false, false, "1", "1", "1", 0x0001, 0, 0, 0},
        {"interval too long", 0x0008, 0, 0, 20000, false, false, false, true, "1", "5", "9999", 0x0008, 0, 4, 9998},
        {"interval negative", 0x0008, 0, 0, -7, false, false, false, true, "1", "5", "1", 0x0008, 0, 4, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Store(0, row.nOptions, row.nFirst, row.nLast, row.nInterval);
        // The bytes past the settings belong to no one here.
        RecordByte(24) = 0x5A;
        CPresentationSetup sheet(m_pDoc.get());
        const INT_PTR nResult = RunModal(sheet, [&] {
            CPresentationConfig& page = sheet.GetConfigPage();
            EXPECT_EQ(Checked(page, IDC_PRESENTATION_RANGE), row.bRange);
            EXPECT_EQ(Checked(page, IDC_PRESENTATION_ALL), !row.bRange);
            EXPECT_EQ(Checked(page, IDC_PRESENTATION_LOOP), row.bLoop);
            EXPECT_EQ(Checked(page, IDC_PRESENTATION_NO_ANIMATION), row.bNoAnimation);
            EXPECT_EQ(Checked(page, IDC_PRESENTATION_AUTOMATIC), row.bAutomatic);
            EXPECT_EQ(Enabled(page, IDC_PRESENTATION_INTERVAL), row.bAutomatic);
            EXPECT_EQ(ItemText(page, IDC_PRESENTATION_FIRST), CString(row.first));
            EXPECT_EQ(ItemText(page, IDC_PRESENTATION_LAST), CString(row.last));
            EXPECT_EQ(ItemText(page, IDC_PRESENTATION_INTERVAL), CString(row.interval));
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        // Out-of-range stored values are corrected silently when shown, unlike the same mistakes
        // typed by the user, which are refused with a message.
        EXPECT_TRUE(m_messages.empty());
        const PresentationData data = Record();
        EXPECT_EQ(data.Options, row.nOptionsAfter);
        EXPECT_EQ(data.FirstPage, row.nFirstAfter);
        EXPECT_EQ(data.LastPage, row.nLastAfter);
        EXPECT_EQ(data.PageInterval, row.nIntervalAfter);
        EXPECT_EQ(RecordByte(24), 0x5A);
    }
}

TEST_F(PresentationSetupTest, TypingAPageChoosesTheRangeAndTheChecksReachTheRecord)
{
    // Starts with only the no-animation option set. The click on that check below therefore turns
    // it off, which is why its bit is missing from the expected options.
    Store(0, 0x0004, 0, 0, 0);
    CPresentationSetup sheet(m_pDoc.get());
    bool bRangeAfterTyping = false;
    RunModal(sheet, [&] {
        CPresentationConfig& page = sheet.GetConfigPage();
        TypeInto(page, IDC_PRESENTATION_LAST, "3");
        // Only the last page was typed, yet the choice must move from all pages to the range. It
        // is read at once, before later clicks could affect it.
        bRangeAfterTyping = Checked(page, IDC_PRESENTATION_RANGE) && !Checked(page, IDC_PRESENTATION_ALL);
        ClickRadio(page, IDC_PRESENTATION_LOOP);
        ClickRadio(page, IDC_PRESENTATION_NO_ANIMATION);
        ClickRadio(page, IDC_PRESENTATION_AUTOMATIC);
        EXPECT_TRUE(Enabled(page, IDC_PRESENTATION_INTERVAL));
        TypeInto(page, IDC_PRESENTATION_INTERVAL, "12");
        ClickItem(sheet, IDOK);
    });
    EXPECT_TRUE(bRangeAfterTyping);
    const PresentationData data = Record();
    EXPECT_EQ(data.Options,
              PresentationData::OptionRange | PresentationData::OptionLoop | PresentationData::OptionAutomatic);
    // The first page was never typed, so it keeps the 1 shown for all pages and is stored as 0.
    // The typed 3 and 12 are stored as 2 and 11.
    EXPECT_EQ(data.FirstPage, 0);
    EXPECT_EQ(data.LastPage, 2);
    EXPECT_EQ(data.PageInterval, 11);

    // "すべて" chosen again keeps the typed numbers out of the options.
    CPresentationSetup again(m_pDoc.get());
    RunModal(again, [&] {
        CPresentationConfig& page = again.GetConfigPage();
        ClickRadio(page, IDC_PRESENTATION_ALL);
        ClickItem(again, IDOK);
    });
    EXPECT_EQ(Record().Options & PresentationData::OptionRange, 0);
}

// ---------------------------------------------------------------- transition page

TEST_F(PresentationSetupTest, TheTransitionPageShowsTheEffectAndTheSpeed)
{
    // The stored effect and speed, what the list and slider show, whether
    // the speed can be changed, and the effect OK stores unchanged.
    struct Row
    {
        // Effects 0 to 22 are shown as stored in these rows. 23, -1 and 1000 fall back to 0, and
        // OK then writes that 0 to the record.
        LONG nStored;
        int nSpeed;
        // The speed can be changed for effects other than 0. The slider still shows the stored
        // speed when disabled: 500 stands at 3500 for the unknown effect -1.
        int nShown;
        int nPos;
        bool bSpeed;
    } rows[] = {{5, 1500, 5, 2500, true}, {0, 2000, 0, 2000, false}, {22, 0, 22, 4000, true},
                {23, 4000, 0, 0, false},  {-1, 500, 0, 3500, false}, {1000, 2000, 0, 2000, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nStored);
        Store(row.nStored, 0, 0, 0, 0);
        WriteProfileInt("Presentation", "Target", row.nSpeed);
        // A value no row uses, so a sheet that failed to read the profile would be caught by the
        // comparison after its constructor.
        m_transitions.nSpeed = 1234;
        CPresentationSetup sheet(m_pDoc.get());
        EXPECT_EQ(m_transitions.GetSpeed(), row.nSpeed) << "read when the page is made";
        RunModal(sheet, [&] {
            sheet.SetActivePage(1);
            CPresentationEffect& page = sheet.GetEffectPage();
            EXPECT_EQ(Effect(page), row.nShown);
            EXPECT_EQ(Slider(page).GetPos(), row.nPos);
            EXPECT_EQ(Slider(page).GetRangeMax(), 4000);
            EXPECT_EQ(Slider(page).GetLineSize(), 500);
            EXPECT_EQ(Slider(page).GetPageSize(), 500);
            EXPECT_EQ(Enabled(page, IDC_PRESENTATION_SPEED), row.bSpeed);
            EXPECT_EQ(Enabled(page, IDC_PRESENTATION_SLOWER), row.bSpeed);
            EXPECT_EQ(Enabled(page, IDC_PRESENTATION_FASTER), row.bSpeed);
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(Record().TransitionEffect, row.nShown);
    }
}

TEST_F(PresentationSetupTest, TheLabelsAndTheSliderChooseTheSpeed)
{
    Store(3, 0, 0, 0, 0);
    WriteProfileInt("Presentation", "Target", 3000);
    CPresentationSetup sheet(m_pDoc.get());
    // Holds two kinds of number: the first four entries are slider positions, the last three are
    // chosen speeds, where position and speed add up to 4000.
    std::vector<int> positions;
    RunModal(sheet, [&] {
        sheet.SetActivePage(1);
        CPresentationEffect& page = sheet.GetEffectPage();
        // "遅く" up to the end, where it stops; "速く" back down.
        for (int i = 0; i < 3; ++i)
        {
            // Speed 3000 puts the slider at 1000. Each click takes off 500, giving 500, then 0,
            // and the third click stays at 0.
            ClickItem(page, IDC_PRESENTATION_SLOWER);
            positions.push_back(Slider(page).GetPos());
        }
        ClickItem(page, IDC_PRESENTATION_FASTER);
        positions.push_back(Slider(page).GetPos());
        // The slider's own keys: one step to the right is faster.
        QWidget* pSlider = ItemWidget(page, IDC_PRESENTATION_SPEED);
        pSlider->setFocus();
        // From position 500 two steps of 500 lead to 1500, which is the speed 2500 noted below.
        QTest::keyClick(pSlider, Qt::Key_Right);
        QTest::keyClick(pSlider, Qt::Key_Right);
        positions.push_back(page.GetChosenSpeed());
        // Choosing the plain change disables the speed, and its labels do nothing.
        ChooseItem(page, IDC_PRESENTATION_EFFECT, 0);
        EXPECT_FALSE(Enabled(page, IDC_PRESENTATION_SPEED));
        // The label is clicked while disabled, so the speed has to stay at 2500. The same click
        // with effect 7 chosen brings it to 2000.
        ClickItem(page, IDC_PRESENTATION_FASTER);
        positions.push_back(page.GetChosenSpeed());
        ChooseItem(page, IDC_PRESENTATION_EFFECT, 7);
        EXPECT_TRUE(Enabled(page, IDC_PRESENTATION_FASTER));
        ClickItem(page, IDC_PRESENTATION_FASTER);
        positions.push_back(page.GetChosenSpeed());
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(positions, (std::vector<int>{500, 0, 0, 500, 2500, 2500, 2000}));
    EXPECT_EQ(Record().TransitionEffect, 7);
    // However many times the speed was changed on the page, it is saved once, by OK.
    EXPECT_EQ(m_transitions.nSaved, 1);
    EXPECT_EQ(m_transitions.GetSpeed(), 2000);
    // The default of -1 differs from any speed used here, so a missing entry cannot pass for a
    // stored one.
    EXPECT_EQ(GetProfileInt("Presentation", "Target", -1), 2000u);
}

TEST_F(PresentationSetupTest, CancelKeepsTheEffectTheSpeedAndTheProfile)
{
    Store(4, 0x0002, 0, 0, 0);
    const std::vector<BYTE> before = RecordBytes();
    WriteProfileInt("Presentation", "Target", 1000);
    // Each way of ending without OK.
    for (const char* how : {"button", "escape", "after leaving the page"})
    {
        SCOPED_TRACE(how);
        CPresentationSetup sheet(m_pDoc.get());
        const INT_PTR nResult = RunModal(sheet, [&] {
            ClickRadio(sheet.GetConfigPage(), IDC_PRESENTATION_LOOP);
            sheet.SetActivePage(1);
            CPresentationEffect& page = sheet.GetEffectPage();
            ChooseItem(page, IDC_PRESENTATION_EFFECT, 12);
            ClickItem(page, IDC_PRESENTATION_FASTER);
            // Going back to the range page first shows that changing pages writes nothing to the
            // record, the profile or the speed in force.
            if (std::string(how) == "after leaving the page")
                sheet.SetActivePage(0);
            if (std::string(how) == "escape")
                QTest::keyClick(sheet.GetWidget(), Qt::Key_Escape);
            else
                ClickItem(sheet, IDCANCEL);
        });
        EXPECT_EQ(nResult, IDCANCEL);
        EXPECT_EQ(RecordBytes(), before);
        EXPECT_EQ(m_transitions.GetSpeed(), 1000);
        EXPECT_EQ(m_transitions.nSaved, 0);
        EXPECT_EQ(GetProfileInt("Presentation", "Target", -1), 1000u);
    }
}

TEST_F(PresentationSetupTest, SamplesPlayTheChosenEffectAtTheChosenSpeedOnTheClock)
{
    Store(9, 0, 0, 0, 0);
    WriteProfileInt("Presentation", "Target", 2000);
    // Declared before the sheet and so destroyed after it. Sample times are counted in
    // milliseconds passed to Advance, which lets the test stop just short of a play.
    CTestClock clock;
    CPresentationSetup sheet(m_pDoc.get());
    std::vector<int> speedsAfter;
    CRect rcArea;
    size_t nBeforeDrop = 0;
    size_t nDuringDrop = 0;
    RunModal(sheet, [&] {
        sheet.SetActivePage(1);
        CPresentationEffect& page = sheet.GetEffectPage();
        page.GetDlgItem(IDC_PRESENTATION_SAMPLE)->GetClientRect(&rcArea);
        clock.Advance(999);
        EXPECT_TRUE(m_transitions.plays.empty()) << "the first a second after the page shows";
        clock.Advance(1);
        ASSERT_EQ(m_transitions.plays.size(), 1u);
        // Noted between plays, not during one: the chosen speed is meant to be in force only while
        // a sample runs.
        speedsAfter.push_back(m_transitions.GetSpeed());
        // A slower speed chosen: the next play, two seconds on, takes it.
        ClickItem(page, IDC_PRESENTATION_SLOWER);
        // One millisecond short of the two seconds between samples, so a play that came early
        // would already be counted here.
        clock.Advance(1999);
        EXPECT_EQ(m_transitions.plays.size(), 1u);
        clock.Advance(1);
        ASSERT_EQ(m_transitions.plays.size(), 2u);
        speedsAfter.push_back(m_transitions.GetSpeed());
        // The list open stops the samples; closing it starts them a second on.
        ChooseItem(page, IDC_PRESENTATION_EFFECT, 20);
        auto* pList = static_cast<CComboBox*>(page.GetDlgItem(IDC_PRESENTATION_EFFECT));
        nBeforeDrop = m_transitions.plays.size();
        // The notices a combo box gives when its list opens and closes are sent directly, so the
        // test needs no real popup on the screen.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESENTATION_EFFECT, CBN_DROPDOWN),
                         reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        // Longer than two intervals between samples, so samples still running would certainly add
        // a play.
        clock.Advance(5000);
        nDuringDrop = m_transitions.plays.size();
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESENTATION_EFFECT, CBN_CLOSEUP),
                         reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        clock.Advance(1000);
        // Hidden, the page plays nothing.
        sheet.SetActivePage(0);
        clock.Advance(10000);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(nDuringDrop, nBeforeDrop);
    // Checked before the list is indexed: one play at a second, one two seconds later, and one
    // after the list closed.
    ASSERT_EQ(m_transitions.plays.size(), 3u);
    const auto& p = m_transitions.plays;
    EXPECT_EQ(p[0].nEffect, 9);
    EXPECT_EQ(p[0].nSpeed, 2000);
    EXPECT_EQ(p[1].nEffect, 9);
    // One click on the slower label adds 500 to 2000. The second play used 2500, yet 2000 was in
    // force again afterwards.
    EXPECT_EQ(p[1].nSpeed, 2500);
    EXPECT_EQ(p[2].nEffect, 20);
    EXPECT_EQ(p[2].nSpeed, 2500);
    EXPECT_EQ(speedsAfter, (std::vector<int>{2000, 2000})) << "the speed in force comes back after a play";
    CRect rcPaper(rcArea);
    // The paper is the sample area less 8 pixels on each side: an area of 100 by 80 gives a paper
    // from (8, 8) to (92, 72).
    rcPaper.DeflateRect(8, 8);
    EXPECT_EQ(p[0].rcPaper, rcPaper);

    // Each picture is black at its edge and the next colour inside.
    const std::vector<COLORREF> colours = {RGB(255, 255, 255), RGB(255, 192, 255), RGB(255, 255, 192),
                                           RGB(192, 192, 255), RGB(255, 192, 192), RGB(192, 255, 192),
                                           RGB(192, 255, 255)};
    std::vector<size_t> order;
    for (const auto& play : p)
    {
        EXPECT_EQ(play.edge, RGB(0, 0, 0));
        const auto it = std::find(colours.begin(), colours.end(), play.inner);
        ASSERT_NE(it, colours.end());
        order.push_back(static_cast<size_t>(it - colours.begin()));
    }
    // The page drew one picture when it showed, so each play moves on by one.
    EXPECT_EQ(order[1], (order[0] + 1) % 7);
    EXPECT_EQ(order[2], (order[1] + 1) % 7);
    // Cancel drops the 2500 that was chosen, leaving the speed read from the profile in force.
    EXPECT_EQ(m_transitions.GetSpeed(), 2000);
}

TEST_F(PresentationSetupTest, ASliderMovedDuringASampleCountsFromTheNextOne)
{
    Store(3, 0, 0, 0, 0);
    WriteProfileInt("Presentation", "Target", 2000);
    CTestClock clock;
    CPresentationSetup sheet(m_pDoc.get());
    int nChosenDuring = -1;
    RunModal(sheet, [&] {
        sheet.SetActivePage(1);
        CPresentationEffect& page = sheet.GetEffectPage();
        bool bOnce = true;
        // The callback refers to the locals of this lambda, so no sample may play after the lambda
        // has ended.
        m_transitions.duringPlay = [&](CWnd*, CDC&) {
            if (!bOnce)
                return;
            bOnce = false;
            // The user pages the slider to the left while the sample plays.
            QWidget* pSlider = ItemWidget(page, IDC_PRESENTATION_SPEED);
            // Paging to the left lowers the position by 500, from 2000 to 1500, which means a
            // speed of 2500. The chosen speed read just after it still has to be 2000, as the play
            // is not over.
            QTest::keyClick(pSlider, Qt::Key_PageUp);
            nChosenDuring = page.GetChosenSpeed();
        };
        clock.Advance(1000);
        clock.Advance(2000);
        ClickItem(sheet, IDOK);
    });
    // Two plays are needed: the first still runs at 2000 although the slider moved in it, the
    // second takes up the 2500.
    ASSERT_EQ(m_transitions.plays.size(), 2u);
    EXPECT_EQ(nChosenDuring, 2000);
    EXPECT_EQ(m_transitions.plays[0].nSpeed, 2000);
    EXPECT_EQ(m_transitions.plays[1].nSpeed, 2500);
    EXPECT_EQ(GetProfileInt("Presentation", "Target", -1), 2500u);
}

TEST_F(PresentationSetupTest, ASliderMovedDuringTheLastSampleIsTakenByOk)
{
    Store(3, 0, 0, 0, 0);
    WriteProfileInt("Presentation", "Target", 2000);
    CTestClock clock;
    CPresentationSetup sheet(m_pDoc.get());
    const INT_PTR nResult = RunModal(sheet, [&] {
        sheet.SetActivePage(1);
        CPresentationEffect& page = sheet.GetEffectPage();
        m_transitions.duringPlay = [&](CWnd*, CDC&) {
            QTest::keyClick(ItemWidget(page, IDC_PRESENTATION_SPEED), Qt::Key_PageDown);
            // OK pressed while the sample still plays: no further sample.
            ClickItem(sheet, IDOK);
            // Allows for a sheet whose window is already gone. If it is still there, both buttons
            // must be disabled so that neither can be pressed again during the play.
            if (sheet.GetSafeHwnd() != nullptr)
            {
                EXPECT_FALSE(Enabled(sheet, IDOK));
                EXPECT_FALSE(Enabled(sheet, IDCANCEL));
            }
        };
        clock.Advance(1000);
        // Time enough for several more samples, so the count of one shows that the pressed OK
        // stopped them.
        clock.Advance(10000);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_transitions.plays.size(), 1u);
    // Paging to the right once takes 500 off 2000. The value has to reach both the profile and the
    // speed in force.
    EXPECT_EQ(GetProfileInt("Presentation", "Target", -1), 1500u);
    EXPECT_EQ(m_transitions.GetSpeed(), 1500);
}

TEST_F(PresentationSetupTest, TheProgramsTransitionsShowEachSampleInTheArea)
{
    // The transitions the program has, not the watched ones.
    SetPresentationSampleTransitions(nullptr);
    Store(0, 0, 0, 0, 0);
    WriteProfileInt("Presentation", "Target", 3000);
    CTestClock clock;
    CPresentationSetup sheet(m_pDoc.get());
    std::vector<COLORREF> inside;
    std::vector<COLORREF> edge;
    RunModal(sheet, [&] {
        sheet.SetActivePage(1);
        CWnd* pArea = sheet.GetEffectPage().GetDlgItem(IDC_PRESENTATION_SAMPLE);
        const auto look = [&] {
            PumpPending();
            // The widget is rendered into an image of its own, so windows lying over it on the
            // screen do not matter.
            const QImage shown = pArea->GetWidget()->grab().toImage();
            // With a border of 8 pixels, (12, 12) lies in the coloured paper and (2, 2) in the
            // black edge.
            const QColor in = shown.pixelColor(12, 12);
            const QColor out = shown.pixelColor(2, 2);
            inside.push_back(RGB(in.red(), in.green(), in.blue()));
            edge.push_back(RGB(out.red(), out.green(), out.blue()));
        };
        // Looks before any sample has played, to check the picture the page draws when it is
        // shown. The next two looks follow the plays at one and three seconds.
        look();
        clock.Advance(1000);
        look();
        clock.Advance(2000);
        look();
        ClickItem(sheet, IDOK);
    });
    const std::vector<COLORREF> colours = {RGB(255, 255, 255), RGB(255, 192, 255), RGB(255, 255, 192),
                                           RGB(192, 192, 255), RGB(255, 192, 192), RGB(192, 255, 192),
                                           RGB(192, 255, 255)};
    ASSERT_EQ(inside.size(), 3u);
    for (size_t i = 0; i < inside.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(edge[i], RGB(0, 0, 0));
        const auto it = std::find(colours.begin(), colours.end(), inside[i]);
        ASSERT_NE(it, colours.end());
        if (i > 0)
        {
            // Finds the earlier colour's place in the ring and takes the one after it, going from
            // the last back to the first. A play that left the old picture standing would fail
            // here.
            EXPECT_EQ(inside[i],
                      colours[(std::find(colours.begin(), colours.end(), inside[i - 1]) - colours.begin() + 1) %
                              colours.size()]);
        }
    }
    // Effect 0 is in use, so the speed could not be changed on the page, yet OK must still keep
    // the 3000.
    EXPECT_EQ(GetProfileInt("Presentation", "Target", -1), 3000u) << "OK stores the speed as chosen";
    EXPECT_EQ(PresentationSampleTransitions().GetSpeed(), 3000);
}

// ---------------------------------------------------------------- the sheet

TEST_F(PresentationSetupTest, TheSheetHasNoApplyAndOpensFromTheCommandFunction)
{
    bool bApplyShown = true;
    CRect rcOK, rcCancel;
    CString caption;
    std::vector<CString> tabs;
    // Registered before the command function is called, since that call does not return until the
    // sheet is closed from within this lambda.
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        auto* pSheet = dynamic_cast<CPresentationSetup*>(&dlg);
        ASSERT_NE(pSheet, nullptr);
        dlg.GetWindowText(caption);
        // The Apply button is looked up and must be hidden. The item itself exists, so the check
        // is on its visibility.
        bApplyShown = dlg.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible() != FALSE;
        dlg.GetDlgItem(IDOK)->GetWindowRect(&rcOK);
        dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
        Shoot(dlg, "presentation-setup-860.png");
        ClickItem(dlg, IDOK);
    });
    // The function reports TRUE for OK. Below it has to give FALSE both for Cancel and for a
    // missing document.
    EXPECT_TRUE(RunPresentationSetup(m_pDoc.get(), nullptr));
    EXPECT_EQ(U(caption), "プレゼンテーション設定");
    EXPECT_FALSE(bApplyShown);
    // The column keeps its order: OK above Cancel, one button's step apart.
    EXPECT_EQ(rcOK.left, rcCancel.left);
    EXPECT_LT(rcOK.bottom, rcCancel.top);

    WhenDialogShown(nullptr, [&](CDialog& dlg) { ClickItem(dlg, IDCANCEL); });
    EXPECT_FALSE(RunPresentationSetup(m_pDoc.get(), nullptr));
    // No lambda is registered to close a sheet this time: without a document the function has to
    // return by itself.
    EXPECT_FALSE(RunPresentationSetup(nullptr, nullptr));
}

TEST_F(PresentationSetupTest, PictureOfTheTransitionPageWithASampleHalfWay)
{
    Store(3, 0, 0, 0, 0);
    CTestClock clock;
    CPresentationSetup sheet(m_pDoc.get());
    RunModal(sheet, [&] {
        sheet.SetActivePage(1);
        ChooseItem(sheet.GetEffectPage(), IDC_PRESENTATION_EFFECT, 3);
        // A wipe from the left stopped at half its way.
        m_transitions.duringPlay = [&](CWnd* pWnd, CDC& picture) {
            CRect rc;
            pWnd->GetClientRect(&rc);
            CClientDC dc(pWnd);
            // Copies the left half of the new picture only, so the right half keeps what the area
            // showed before.
            dc.BitBlt(0, 0, rc.Width() / 2, rc.Height(), &picture, 0, 0, SRCCOPY);
            // Runs in both plays under the same file name, so the picture kept is the one from the
            // second sample.
            Shoot(sheet, "presentation-setup-844.png");
        };
        clock.Advance(1000);
        clock.Advance(2000);
        ClickItem(sheet, IDCANCEL);
    });
    // Shows that the callback really ran; without a play no picture would be saved and nothing
    // else here would fail.
    EXPECT_EQ(m_transitions.plays.size(), 2u);
}

} // namespace

} // namespace presentation_setup_test
