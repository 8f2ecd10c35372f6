// The zoom dialog driven through its real controls: the radio a basis and
// percentage open with, presets and fits written into the edit, typed
// percentages choosing their radio, and OK refusing what lies outside 5-1000.
#include "ui/dialogs/ZoomDialog.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Button.h"
#include "framework/win/Edit.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace zoom_dialog_test
{

namespace
{

// Runs the zoom dialog modally and works its controls from a callback while it is open. Each test
// sets the dialog's public members first, lets the callback copy what the controls show into
// locals, and compares after the dialog has closed, since the members then hold the outcome. A
// refusal shows up as a message box, which the fixture's hook records and answers. This table
// holds the ids that the fixture scans to find the checked radio, so a radio missing from it would
// go unnoticed.
constexpr int kRadios[] = {IDC_ZOOM_25,  IDC_ZOOM_50,  IDC_ZOOM_75,  IDC_ZOOM_100, IDC_ZOOM_150,   IDC_ZOOM_200,
                           IDC_ZOOM_400, IDC_ZOOM_600, IDC_ZOOM_800, IDC_ZOOM_FIT, IDC_ZOOM_WHOLE, IDC_ZOOM_OTHER};

class ZoomDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application and the dialog resources have to be there before a test builds its
        // CZoomDialog.
        EnsureQtApp();
        RegisterProgramDialogs();
        // With the hook in place a refusal leaves an entry in m_boxes and gets IDOK at once, so no
        // real box waits for a user in the middle of a test.
        m_previous = SetMessageBoxHook([this](const CString& text, const CString& caption, UINT) {
            m_boxes.push_back({text.GetString(), caption.GetString()});
            return IDOK;
        });
    }
    // The hook captured this fixture, so it must be gone before the fixture is; a later box would
    // otherwise call into a destroyed object.
    void TearDown() override { SetMessageBoxHook(m_previous); }

    // The one radio button checked (0 when none or several are).
    static int CheckedRadio(CDialog& dlg)
    {
        // Starts at 0, takes the first checked id, and turns to -1 at a second one. A third keeps
        // it at -1, because only 0 is replaced by an id. Both "none" and "several" therefore come
        // back as 0, which is not a radio in any row.
        int nFound = 0;
        for (int id : kRadios)
        {
            if (dlg.IsDlgButtonChecked(id) == BST_CHECKED)
                nFound = nFound == 0 ? id : -1;
        }
        return nFound < 0 ? 0 : nFound;
    }

    static CString PercentText(CDialog& dlg)
    {
        CString text;
        dlg.GetDlgItemText(IDC_ZOOM_PERCENT, text);
        return text;
    }

    // Replaces the edit's text by typing, as the user does after selecting it.
    static void TypePercent(CDialog& dlg, const char* text)
    {
        QWidget* w = ItemWidget(dlg, IDC_ZOOM_PERCENT);
        // The key events below are meant for the edit, so it gets the focus before its text is
        // selected.
        w->setFocus();
        // From 0 to -1 is the whole text. The Delete that follows empties the edit, which is all
        // that happens for a row that types "".
        static_cast<CEdit*>(dlg.GetDlgItem(IDC_ZOOM_PERCENT))->SetSel(0, -1);
        QTest::keyClick(w, Qt::Key_Delete);
        const QString typed = QString::fromUtf8(text);
        // True only for plain ASCII. "400" is the same three bytes either way, while "２００" is nine
        // bytes in UTF-8 and three question marks in Latin-1, so it takes the input method's path.
        if (typed.toLatin1() == QByteArray(text))
            QTest::keyClicks(w, typed);
        else
        {
            // What the input method commits, full-width digits say.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            // sendEvent delivers before it returns, so the dialog has already reacted when the
            // caller reads the radio.
            QCoreApplication::sendEvent(w, &commit);
        }
    }

    struct Box
    {
        std::string text, caption;
    };
    // Filled by the hook in the order the boxes come. It lives as long as one test, so a test that
    // loops over rows must clear it itself.
    std::vector<Box> m_boxes;
    // The hook that was set before this fixture's own, put back in TearDown.
    MessageBoxHook m_previous;
    ProgramStrings strings;
};

// The fit radio names the side with the larger zoom: 80 by 120 gives the height text, 130 by 90
// the width text, and the tie of 90 by 90 the height text.
TEST_F(ZoomDialogTest, OpensOnTheRadioOfItsBasisAndNamesTheFitBySide)
{
    struct Row
    {
        const char* name;
        int basis, zoom, fitWidth, fitHeight;
        int radio;
        const char* fitText;
    } rows[] = {
        {"preset", CZoomDialog::BasisPercent, 150, 80, 120, IDC_ZOOM_150, "ページの縦に合わせる(&S)"},
        {"not_a_preset", CZoomDialog::BasisPercent, 123, 80, 120, IDC_ZOOM_OTHER, "ページの縦に合わせる(&S)"},
        {"fit", CZoomDialog::BasisFit, 100, 130, 90, IDC_ZOOM_FIT, "ページの横に合わせる(&S)"},
        {"whole_page", CZoomDialog::BasisWhole, 100, 90, 90, IDC_ZOOM_WHOLE, "ページの縦に合わせる(&S)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CZoomDialog dlg;
        dlg.m_nBasis = row.basis;
        dlg.m_nZoom = row.zoom;
        dlg.m_nFitWidthZoom = row.fitWidth;
        dlg.m_nFitHeightZoom = row.fitHeight;
        // No control has the id -1, so the comparison fails if the callback never ran.
        int nRadio = -1;
        CString strFit, strPercent;
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               nRadio = CheckedRadio(dlg);
                               dlg.GetDlgItemText(IDC_ZOOM_FIT, strFit);
                               strPercent = PercentText(dlg);
                               // Ends the modal loop without going through OK, so RunModal returns
                               // IDCANCEL and the members stay as they were set.
                               dlg.EndDialog(IDCANCEL);
                           }),
                  IDCANCEL);
        EXPECT_EQ(nRadio, row.radio);
        EXPECT_EQ(strFit, J(row.fitText));
        // The edit opens with m_nZoom even for the fit bases: the "fit" row shows 100, not the 130
        // its width would give.
        EXPECT_EQ(strPercent, CString(std::to_string(row.zoom).c_str()));
        EXPECT_EQ(dlg.m_nBasis, row.basis); // Cancel keeps the caller's values
    }
}

// Both sides of each limit are tried: 4 and 5 at the bottom, 1000 and 1001 at the top. The radio
// and the text are compared as they stood before OK.
TEST_F(ZoomDialogTest, OkTakesTheChoiceOrRefusesAPercentageOutsideTheRange)
{
    enum Action
    {
        Type,
        Click
    };
    struct Row
    {
        const char* name;
        Action action;
        const char* typed; // for Type
        int clicked;       // for Click
        bool accepted;
        // Compared only when the row is accepted; refused rows leave them 0.
        int basis, zoom;
        int radioAfter;
        const char* textAfter;
    } rows[] = {
        {"four_refused", Type, "4", 0, false, 0, 0, IDC_ZOOM_OTHER, "4"},
        {"1001_refused", Type, "1001", 0, false, 0, 0, IDC_ZOOM_OTHER, "1001"},
        {"empty_refused", Type, "", 0, false, 0, 0, IDC_ZOOM_OTHER, ""},
        {"five_accepted", Type, "5", 0, true, CZoomDialog::BasisPercent, 5, IDC_ZOOM_OTHER, "5"},
        {"1000_accepted", Type, "1000", 0, true, CZoomDialog::BasisPercent, 1000, IDC_ZOOM_OTHER, "1000"},
        {"typed_preset_chooses_its_radio", Type, "400", 0, true, CZoomDialog::BasisPercent, 400, IDC_ZOOM_400, "400"},
        {"full_width_digits", Type, "２００", 0, true, CZoomDialog::BasisPercent, 200, IDC_ZOOM_200, "200"},
        {"preset_writes_the_edit", Click, nullptr, IDC_ZOOM_25, true, CZoomDialog::BasisPercent, 25, IDC_ZOOM_25, "25"},
        {"fit_takes_the_larger", Click, nullptr, IDC_ZOOM_FIT, true, CZoomDialog::BasisFit, 120, IDC_ZOOM_FIT, "120"},
        {"whole_takes_the_smaller", Click, nullptr, IDC_ZOOM_WHOLE, true, CZoomDialog::BasisWhole, 80, IDC_ZOOM_WHOLE,
         "80"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so a box from the row before would look like a refusal of
        // this one.
        m_boxes.clear();
        CZoomDialog dlg;
        dlg.m_nZoom = 100;
        // 80 and 120 differ so that the two fits can be told apart: IDC_ZOOM_FIT writes 120, the
        // larger, and IDC_ZOOM_WHOLE writes 80, the smaller.
        dlg.m_nFitWidthZoom = 80;
        dlg.m_nFitHeightZoom = 120;
        int nRadio = -1;
        CString strText;
        bool bOpenAfterOk = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            if (row.action == Type)
                TypePercent(dlg, row.typed);
            else
                ClickItem(dlg, row.clicked);
            // Read before OK is clicked, because an accepted OK closes the dialog.
            nRadio = CheckedRadio(dlg);
            strText = PercentText(dlg);
            ClickItem(dlg, IDOK);
            // A box means that OK was refused and the dialog is still running. It has to be
            // cancelled here, or RunModal would have nothing to end it.
            if (!m_boxes.empty())
            {
                bOpenAfterOk = dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible();
                ClickItem(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(nRadio, row.radioAfter);
        // For "２００" the edit is expected to hold the half-width "200", so the digits are converted
        // as they arrive and not first at OK.
        EXPECT_EQ(strText, CString(row.textAfter));
        if (row.accepted)
        {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(dlg.m_nBasis, row.basis);
            EXPECT_EQ(dlg.m_nZoom, row.zoom);
        }
        else
        {
            EXPECT_TRUE(bOpenAfterOk);
            EXPECT_EQ(nResult, IDCANCEL);
            // Has to stop the test on failure, since the lines below index the first box.
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(
                m_boxes[0].text,
                J("指定されている表示倍率が無効です。\n指定できる倍率は、５％から１０００％までです。").GetString());
            EXPECT_EQ(m_boxes[0].caption, J("表示倍率").GetString());
            // The refused percentage never reaches the member, which still has the 100 set before
            // opening.
            EXPECT_EQ(dlg.m_nZoom, 100);
        }
    }
}

// Typing keeps where the caret is: the radio follows, the text is not rewritten.
TEST_F(ZoomDialogTest, TypingKeepsTheCaret)
{
    CZoomDialog dlg;
    dlg.m_nZoom = 150;
    int nStart = -1, nEnd = -1, nRadio = 0;
    RunModal(dlg, [&] {
        QWidget* w = ItemWidget(dlg, IDC_ZOOM_PERCENT);
        w->setFocus();
        auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_ZOOM_PERCENT));
        // Puts the caret between the "1" and the "5" of "150", with nothing selected, so Delete
        // takes the "5".
        pEdit->SetSel(1, 1);
        QTest::keyClick(w, Qt::Key_Delete); // "10"
        pEdit->GetSel(nStart, nEnd);
        nRadio = CheckedRadio(dlg);
        dlg.EndDialog(IDCANCEL);
    });
    // The caret is still after the "1". Had the dialog written "10" back into the edit, the
    // position could have been lost.
    EXPECT_EQ(nStart, 1);
    EXPECT_EQ(nEnd, 1);
    // 10 is not one of the presets, so the choice moves from the 150 radio to the other one.
    EXPECT_EQ(nRadio, IDC_ZOOM_OTHER);
}

TEST_F(ZoomDialogTest, Screenshot)
{
    CZoomDialog dlg;
    dlg.m_nZoom = 75;
    dlg.m_nFitWidthZoom = 64;
    dlg.m_nFitHeightZoom = 91;
    bool bSaved = false;
    RunModal(dlg, [&] {
        // The directory macro is a string literal that the compiler joins to the file name, so the
        // path is fixed at build time.
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-zoom.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace zoom_dialog_test
