// The rounded-corner dialog driven through its radios and edits: what it
// shows of the values it is given, and what OK hands back.
#include "ui/properties/RoundRectDialog.h"

#include "resources/Program/ProgramDialogs.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"

#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>

// This file's own names, apart from those of the files built with it.
namespace round_rect_dialog_test
{

namespace
{

// Each test builds the dialog from a unit and two amounts, then works its controls from a callback
// that RunModal runs while the dialog is open. The callback must also close the dialog. The values
// are read back from the dialog's own members after RunModal returns, so the tests cover both what
// is shown and what is stored.
class RoundRectDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made, so this comes first.
        EnsureQtApp();
        RegisterProgramDialogs();
    }

    static CString Text(CDialog& dlg, int nID)
    {
        CString text;
        dlg.GetDlgItemText(nID, text);
        return text;
    }
    // Replaces the edit's text by typing; an empty text clears it.
    static void Type(CDialog& dlg, int nID, const char* text)
    {
        QWidget* w = ItemWidget(dlg, nID);
        w->setFocus();
        // 0 to -1 selects the whole text, so the one Delete empties the edit; otherwise typing
        // "25" would add to the old digits.
        dlg.SendDlgItemMessage(nID, EM_SETSEL, 0, -1);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, QString::fromLatin1(text));
    }
};

TEST_F(RoundRectDialogTest, ShowsTheValuesAndOkHandsThemBack)
{
    struct Row
    {
        const char* name;
        // Unit, horizontal, vertical, as in ok: unit 0 checks pixels, 1 percent, and an amount of
        // -1 shows as an empty edit.
        std::array<int, 3> start;
        int nRadio; // checked, 0 for none
        const char* horz;
        const char* vert;
        std::function<void(CDialog&)> action;
        std::array<int, 3> ok;
    } rows[] = {
        {"pixels", {0, 10, 20}, IDC_ROUND_PIXELS, "10", "20", nullptr, {0, 10, 20}},
        {"percent_vertical_unset", {1, 30, -1}, IDC_ROUND_PERCENT, "30", "", nullptr, {1, 30, -1}},
        {"another_unit_checks_neither", {5, -1, -1}, 0, "", "", nullptr, {5, -1, -1}},
        {"typed_amounts_and_a_clicked_unit",
         {5, -1, -1},
         0,
         "",
         "",
         [](CDialog& dlg) {
             ClickItem(dlg, IDC_ROUND_PERCENT);
             Type(dlg, IDC_ROUND_HORZ, "25");
             // Only the number may come back: "40px" has to give 40.
             Type(dlg, IDC_ROUND_VERT, "40px");
         },
         {1, 25, 40}},
        {"a_cleared_edit_keeps_its_amount",
         {0, 10, 20},
         IDC_ROUND_PIXELS,
         "10",
         "20",
         [](CDialog& dlg) {
             // The emptied edit hands back its starting 10, while the vertical amount goes from 20
             // to 7.
             Type(dlg, IDC_ROUND_HORZ, "");
             Type(dlg, IDC_ROUND_VERT, "7");
         },
         {0, 10, 7}},
        {"the_unit_by_its_mnemonic",
         {0, 10, 20},
         IDC_ROUND_PIXELS,
         "10",
         "20",
         [](CDialog& dlg) {
             // Alt+P goes to the edit, not the radio, and must move the unit from 0 to 1 with both
             // amounts unchanged.
             SendKey(ItemWidget(dlg, IDC_ROUND_HORZ), Qt::Key_P, Qt::AltModifier, QStringLiteral("p"));
             PumpPending();
         },
         {1, 10, 20}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CRoundRectDialog dlg(row.start[0], row.start[1], row.start[2]);
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               // Comparing two truths also checks the unchecked case: with nRadio
                               // 0, neither radio may be checked.
                               EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ROUND_PIXELS) == BST_CHECKED,
                                         row.nRadio == IDC_ROUND_PIXELS);
                               EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ROUND_PERCENT) == BST_CHECKED,
                                         row.nRadio == IDC_ROUND_PERCENT);
                               EXPECT_EQ(Text(dlg, IDC_ROUND_HORZ), CString(row.horz));
                               EXPECT_EQ(Text(dlg, IDC_ROUND_VERT), CString(row.vert));
                               if (row.action)
                                   row.action(dlg);
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int, 3>{dlg.m_nUnit, dlg.m_nHorz, dlg.m_nVert}), row.ok);
    }
}

TEST_F(RoundRectDialogTest, CancelKeepsTheValues)
{
    CRoundRectDialog dlg(0, 10, 20);
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           // Had Cancel stored these edits, the result would be {1, 99, 20}.
                           ClickItem(dlg, IDC_ROUND_PERCENT);
                           Type(dlg, IDC_ROUND_HORZ, "99");
                           ClickItem(dlg, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ((std::array<int, 3>{dlg.m_nUnit, dlg.m_nHorz, dlg.m_nVert}), (std::array<int, 3>{0, 10, 20}));
}

TEST_F(RoundRectDialogTest, Screenshot)
{
    CRoundRectDialog dlg(1, 15, 25);
    // Stays false if the callback never runs, so that fails the test too.
    bool bSaved = false;
    RunModal(dlg, [&] {
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-round-rect.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace round_rect_dialog_test
