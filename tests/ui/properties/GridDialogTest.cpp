// The grid dialog over a real document: what it shows of the page's grid,
// what clicks, keys and typed steps write back on OK, the steps it refuses,
// and that OK without a change leaves every page record as it was, also
// for a grid colour its list does not name.
#include "ui/properties/GridDialog.h"

#include "framework/win/ComboBox.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/ui/properties/ElementDialogTest.h"

#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace grid_dialog_test
{

namespace
{

constexpr int kShapes[] = {IDC_GRID_DOT, IDC_GRID_CROSS, IDC_GRID_LINE, IDC_GRID_HIDDEN};
constexpr int kSteps[] = {IDC_GRID_STEP_4, IDC_GRID_STEP_8, IDC_GRID_STEP_16, IDC_GRID_STEP_32, IDC_GRID_STEP_64};

struct Grid
{
    int nOn, nUnit, nShape, nStep;
    COLORREF color;
    bool operator==(const Grid&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Grid& g)
{
    return os << "{on " << g.nOn << ", unit " << g.nUnit << ", shape " << g.nShape << ", step " << g.nStep
              << ", colour " << std::hex << g.color << std::dec << "}";
}

class GridDialogTest : public CElementDialogTest
{
protected:
    void SetGrid(const Grid& g) { Doc().SetGrid(g.nOn, g.nUnit, g.nShape, g.nStep, g.color); }
    Grid GetGrid()
    {
        Grid g{};
        g.nOn = Doc().GetGrid(&g.nUnit, &g.nShape, &g.nStep, &g.color);
        return g;
    }

    // The radio of the list that is checked, 0 when none.
    template <size_t N> static int Checked(CDialog& dlg, const int (&ids)[N])
    {
        for (int id : ids)
            if (dlg.IsDlgButtonChecked(id) == BST_CHECKED)
                return id;
        return 0;
    }
    static bool Visible(CDialog& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowVisible() != FALSE; }
    static CComboBox& Combo(CDialog& dlg, int nID) { return *static_cast<CComboBox*>(dlg.GetDlgItem(nID)); }
    static CString Text(CDialog& dlg, int nID)
    {
        CString text;
        dlg.GetDlgItemText(nID, text);
        return text;
    }
    static void Key(CDialog& dlg, int nID, int key)
    {
        QWidget* w = ItemWidget(dlg, nID);
        w->setFocus();
        SendKey(w, key);
        PumpPending();
    }
    // Replaces the step edit's text by typing, or as the input method
    // commits it for full-width digits.
    static void TypeStep(CDialog& dlg, const char* utf8)
    {
        QWidget* w = ItemWidget(dlg, IDC_GRID_STEP);
        ASSERT_TRUE(w->isVisible());
        w->setFocus();
        dlg.SendDlgItemMessage(IDC_GRID_STEP, EM_SETSEL, 0, -1);
        QTest::keyClick(w, Qt::Key_Delete);
        const QString typed = QString::fromUtf8(utf8);
        if (typed.toLatin1() == QByteArray(utf8))
            QTest::keyClicks(w, typed);
        else
        {
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QCoreApplication::sendEvent(w, &commit);
        }
    }
};

// What the dialog shows of the grid it opens on.
TEST_F(GridDialogTest, ShowsTheGridOfThePage)
{
    struct Row
    {
        const char* name;
        Grid grid;
        int nShape;
        int nStepRadio; // 0: the step edit shows instead
        const char* stepText;
        int nColorIndex; // -1: an entry added for the colour
    } rows[] = {
        {"pixels_16_dots", {1, 0, 0, 2, RGB(128, 128, 128)}, IDC_GRID_DOT, IDC_GRID_STEP_16, "5", 7},
        {"pixels_64_off", {0, 0, 1, 4, RGB(0, 0, 0)}, IDC_GRID_CROSS, IDC_GRID_STEP_64, "5", 0},
        {"millimetres_step_9", {0, 1, 2, 9, RGB(0, 0, 255)}, IDC_GRID_LINE, 0, "10", 12},
        {"tenth_inches_step_0", {1, 2, 3, 0, RGB(255, 255, 255)}, IDC_GRID_HIDDEN, 0, "1", 15},
        {"points_step_98", {1, 3, 1, 98, RGB(255, 0, 0)}, IDC_GRID_CROSS, 0, "99", 9},
        {"colour_not_in_the_list", {1, 0, 1, 1, RGB(12, 34, 56)}, IDC_GRID_CROSS, IDC_GRID_STEP_8, "5", -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetGrid(row.grid);
        CGridDialog dlg(&Doc());
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GRID_ON) == BST_CHECKED, row.grid.nOn != 0);
                               EXPECT_EQ(Combo(dlg, IDC_GRID_UNIT).GetCurSel(), row.grid.nUnit);
                               EXPECT_EQ(Checked(dlg, kShapes), row.nShape);
                               const bool bPixels = row.grid.nUnit == 0;
                               EXPECT_EQ(Visible(dlg, IDC_GRID_STEP_BOX), bPixels);
                               EXPECT_EQ(Visible(dlg, IDC_GRID_STEP_8), bPixels);
                               EXPECT_EQ(Visible(dlg, IDC_GRID_STEP), !bPixels);
                               EXPECT_EQ(Visible(dlg, IDC_GRID_STEP_LABEL), !bPixels);
                               EXPECT_EQ(Checked(dlg, kSteps), row.nStepRadio);
                               EXPECT_EQ(Text(dlg, IDC_GRID_STEP), CString(row.stepText));
                               CComboBox& color = Combo(dlg, IDC_GRID_COLOR);
                               const int nSel = color.GetCurSel();
                               EXPECT_EQ(color.GetItemData(nSel), row.grid.color);
                               EXPECT_EQ(nSel, row.nColorIndex >= 0 ? row.nColorIndex : 16);
                               dlg.EndDialog(IDCANCEL);
                           }),
                  IDCANCEL);
        EXPECT_EQ(GetGrid(), row.grid);
    }
}

// OK without a change writes what was there: every page record stays byte
// for byte, whatever unit, step and colour the grid had.
TEST_F(GridDialogTest, UntouchedOkLeavesThePagesAsTheyWere)
{
    const Grid grids[] = {
        {1, 0, 0, 2, RGB(128, 128, 128)}, {0, 1, 2, 9, RGB(0, 0, 255)}, {1, 3, 1, 98, RGB(255, 0, 0)},
        {1, 0, 3, 4, RGB(12, 34, 56)},    {0, 2, 1, 0, RGB(1, 1, 1)},
    };
    for (const Grid& grid : grids)
    {
        SCOPED_TRACE(::testing::PrintToString(grid));
        SetGrid(grid);
        // A step kept in the word of the other kind of unit stays too.
        Doc().GetPage(0)->GetForm()->GridStep |= 0x00070000 | 0x0003;
        SetGrid(grid);
        const std::vector<BYTE> before = PageBytes();
        CGridDialog dlg(&Doc());
        EXPECT_EQ(RunModal(dlg, [&] { ClickItem(dlg, IDOK); }), IDOK);
        EXPECT_EQ(GetGrid(), grid);
        EXPECT_TRUE(PageBytes() == before);
        EXPECT_TRUE(messages.empty());
    }
}

// Clicks, keys and typed steps, and what OK writes.
TEST_F(GridDialogTest, OkWritesWhatWasChosen)
{
    enum Action
    {
        ClickShape,
        ClickStep,
        ClickOn,
        UnitDown,
        ColorDown,
    };
    struct Row
    {
        const char* name;
        Grid start;
        std::vector<std::pair<Action, int>> actions;
        const char* typed; // into the step edit, or null
        Grid written;
    } rows[] = {
        {"a_shape_turns_the_grid_on", {0, 0, 0, 1, 0}, {{ClickShape, IDC_GRID_LINE}}, nullptr, {1, 0, 2, 1, 0}},
        {"a_step_turns_the_grid_on", {0, 0, 0, 1, 0}, {{ClickStep, IDC_GRID_STEP_64}}, nullptr, {1, 0, 0, 4, 0}},
        {"a_colour_by_key_turns_the_grid_on",
         {0, 1, 1, 4, RGB(0, 0, 0)},
         {{ColorDown, 0}},
         nullptr,
         {1, 1, 1, 4, RGB(128, 0, 0)}},
        {"the_grid_switched_off", {1, 0, 0, 1, 0}, {{ClickOn, 0}}, nullptr, {0, 0, 0, 1, 0}},
        {"millimetres_by_key_and_a_typed_step", {1, 0, 0, 1, 0}, {{UnitDown, 0}}, "25", {1, 1, 0, 24, 0}},
        {"back_to_pixels_takes_the_radio", {1, 1, 0, 7, 0}, {{UnitDown, -1}}, nullptr, {1, 0, 0, 0, 0}},
        {"full_width_digits", {1, 3, 0, 0, 0}, {}, "\xEF\xBC\x93\xEF\xBC\x90" /* ３０ */, {1, 3, 0, 29, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetGrid(row.start);
        CGridDialog dlg(&Doc());
        EXPECT_EQ(RunModal(dlg,
                           [&] {
                               for (const auto& [action, n] : row.actions)
                               {
                                   switch (action)
                                   {
                                   case ClickShape:
                                   case ClickStep:
                                       ClickItem(dlg, n);
                                       break;
                                   case ClickOn:
                                       ClickItem(dlg, IDC_GRID_ON);
                                       break;
                                   case UnitDown:
                                       Key(dlg, IDC_GRID_UNIT, n < 0 ? Qt::Key_Up : Qt::Key_Down);
                                       break;
                                   case ColorDown:
                                       Key(dlg, IDC_GRID_COLOR, Qt::Key_Down);
                                       break;
                                   }
                                   PumpPending();
                               }
                               if (row.typed != nullptr)
                                   TypeStep(dlg, row.typed);
                               ClickItem(dlg, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(GetGrid(), row.written);
    }
}

// A step outside 1-99 is refused with the framework's message and the dialog
// stays; the document keeps its grid until a good step is typed. (The edit
// takes no more digits than 99 has.)
TEST_F(GridDialogTest, RefusesAStepOutsideTheRange)
{
    const Grid start{1, 1, 0, 9, RGB(0, 0, 0)};
    SetGrid(start);
    CGridDialog dlg(&Doc());
    std::vector<bool> open;
    std::vector<Grid> seen;
    EXPECT_EQ(RunModal(dlg,
                       [&] {
                           for (const char* typed : {"0", "", "00"})
                           {
                               TypeStep(dlg, typed);
                               ClickItem(dlg, IDOK);
                               PumpPending();
                               open.push_back(dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible());
                               seen.push_back(GetGrid());
                           }
                           TypeStep(dlg, "99");
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(open, (std::vector<bool>{true, true, true}));
    for (const Grid& g : seen)
        EXPECT_EQ(g, start);
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(GetGrid(), (Grid{1, 1, 0, 98, RGB(0, 0, 0)}));
}

TEST_F(GridDialogTest, Screenshot)
{
    SetGrid({1, 0, 1, 2, RGB(0, 128, 128)});
    CGridDialog dlg(&Doc());
    bool bSaved = false;
    RunModal(dlg, [&] {
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-grid.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace grid_dialog_test
