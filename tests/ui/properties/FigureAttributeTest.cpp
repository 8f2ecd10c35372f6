// The attribute and figure text pages over elements on a real document page,
// and the style sheet's configuration and attribute pages writing into the
// style being edited.
#include "ui/properties/FigureAttribute.h"

#include "resources/Program/FigureDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/ui/controls/EntryTestSupport.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/properties/FigureConfig.h"
#include "ui/properties/LineConfig.h"
#include "ui/properties/StyleProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace figure_attribute_test
{

namespace
{

// Adds one helper to the shared fixture. The attribute tests set the snap mode and the hide flag
// through it, so the state the page should open with is known before it runs.
class FigureAttributeTest : public CFigurePagesTest
{
protected:
    // Goes through Add with its default of selecting the element, then overwrites the style fields
    // the attribute page shows. Called twice with different rectangles, it gives the page a
    // selection of two.
    COlvoObject* Element(int nKind, int nSnap, bool bHidden, const CRect& rc = CRect(100, 100, 200, 200))
    {
        COlvoObject* p = Add(nKind, rc);
        p->m_ObjectData.DiagramStyle.GridMode = nSnap;
        p->m_ObjectData.DiagramStyle.HideOnDoc = bHidden ? 1 : 0;
        // Cleared last, so that a bit found here after OK was set by the page and not by the
        // setup.
        p->m_ObjectData.DiagramStyle.Modified = 0;
        return p;
    }
};

// For looping only, since the position is not always the stored mode. The first five stand at
// their modes 0 to 4, but IDC_ATTR_IGNORE_GRID at index 5 is stored as 9.
constexpr int kSnapRadios[] = {IDC_ATTR_TOP_LEFT,     IDC_ATTR_TOP_RIGHT, IDC_ATTR_BOTTOM_LEFT,
                               IDC_ATTR_BOTTOM_RIGHT, IDC_ATTR_CENTRE,    IDC_ATTR_IGNORE_GRID};

} // namespace

// Every row starts from mode 0 with the hide flag clear, makes one click and presses OK. The whole
// record is then compared, so a write to some other field fails as well.
TEST_F(FigureAttributeTest, EachRadioAndTheBoxWriteOnOk)
{
    struct Row
    {
        const char* name;
        std::function<void(CWnd&)> work;
        // What the record must hold after OK. The last row clicks only the box, so its snap mode
        // stays at the starting 0.
        int nSnap, nHide;
    } rows[] = {
        {"top right", [](CWnd& p) { ClickBox(p, IDC_ATTR_TOP_RIGHT); }, 1, 0},
        {"bottom left", [](CWnd& p) { ClickBox(p, IDC_ATTR_BOTTOM_LEFT); }, 2, 0},
        {"bottom right", [](CWnd& p) { ClickBox(p, IDC_ATTR_BOTTOM_RIGHT); }, 3, 0},
        {"centre", [](CWnd& p) { ClickBox(p, IDC_ATTR_CENTRE); }, 4, 0},
        {"ignore the grid", [](CWnd& p) { ClickBox(p, IDC_ATTR_IGNORE_GRID); }, 9, 0},
        {"hidden in document mode", [](CWnd& p) { ClickBox(p, IDC_ATTR_HIDE_ON_DOC); }, 0, 1},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Without a new document the previous row's element would still be there and selected, and
        // the page would open on a mix of both.
        NewDocument();
        COlvoObject* e = Element(ElementKind::Ellipse, 0, false);
        // A copy taken before the page runs; only the fields the row names are changed in it
        // afterwards.
        ObjectData expected = e->m_ObjectData;
        EXPECT_EQ(RunPage<CFigureAttribute>([&](CFigureAttribute& page, CPropertySheet& sheet) {
                      EXPECT_EQ(CheckState(page, IDC_ATTR_TOP_LEFT), BST_CHECKED);
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        expected.DiagramStyle.GridMode = r.nSnap;
        expected.DiagramStyle.HideOnDoc = r.nHide;
        // The snap mode and the hide flag share this one bit, so the row that only hides the
        // element expects it too.
        expected.DiagramStyle.Modified |= StyleData::ModifiedGrid;
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

// Modes 1 and 4 have no common radio to show. OK must then leave each element its own mode while
// still writing the box, which both elements agree on.
TEST_F(FigureAttributeTest, DifferentSnapModesCheckNoRadioAndOkChangesOnlyTheBox)
{
    Element(ElementKind::Rectangle, 1, false);
    Element(ElementKind::Ellipse, 4, false, CRect(300, 100, 400, 200));
    std::vector<ObjectData> expected = Records();
    EXPECT_EQ(RunPage<CFigureAttribute>([&](CFigureAttribute& page, CPropertySheet& sheet) {
                  for (int nID : kSnapRadios)
                      EXPECT_EQ(CheckState(page, nID), BST_UNCHECKED) << nID;
                  EXPECT_EQ(CheckState(page, IDC_ATTR_HIDE_ON_DOC), BST_UNCHECKED);
                  // Both elements start with the flag clear, so one click checks the box and OK
                  // writes 1 to both.
                  ClickBox(page, IDC_ATTR_HIDE_ON_DOC);
                  Ok(sheet);
              }),
              IDOK);
    // GridMode is deliberately not touched here: the expected records keep 1 and 4. ModifiedGrid
    // is still added to both, because the hide flag was written.
    for (ObjectData& d : expected)
    {
        d.DiagramStyle.HideOnDoc = 1;
        d.DiagramStyle.Modified |= StyleData::ModifiedGrid;
    }
    ExpectRecords(expected);
}

// The two elements agree on mode 2, so its radio is checked, but differ in the hide flag, so the
// box is indeterminate.
TEST_F(FigureAttributeTest, AMixedBoxIsIndeterminateAndUntouchedOkOrCancelChangesNothing)
{
    Element(ElementKind::Rectangle, 2, true);
    Element(ElementKind::Ellipse, 2, false, CRect(300, 100, 400, 200));
    const std::vector<ObjectData> before = Records();
    // Both passes use the same document and the same snapshot. Cancel can run second because OK
    // before it must have changed nothing.
    for (UINT nButton : {IDOK, IDCANCEL})
    {
        RunPage<CFigureAttribute>([&](CFigureAttribute& page, CPropertySheet& sheet) {
            EXPECT_EQ(CheckState(page, IDC_ATTR_BOTTOM_LEFT), BST_CHECKED);
            EXPECT_EQ(CheckState(page, IDC_ATTR_HIDE_ON_DOC), BST_INDETERMINATE);
            ClickItem(sheet, static_cast<int>(nButton));
        });
        ExpectRecords(before);
    }
}

// Each row runs the text page on two selected rectangles. A value the row gives must reach both
// records, and a -1 must leave each record with what it had.
TEST_F(FigureAttributeTest, TheTextPageWritesAlignmentAndVerticalWriting)
{
    struct Row
    {
        const char* name;
        // One starting direction for each rectangle; {1, 0} makes the vertical box open
        // indeterminate.
        int nDirections[2];
        std::function<void(CWnd&)> work;
        int nHorz, nVert, nDirection; // -1: as each had it
        int nBoxBefore;
    } rows[] = {
        {"right and bottom",
         {0, 0},
         [](CWnd& p) {
             ClickBox(p, IDC_TEXT_ALIGN_RIGHT);
             ClickBox(p, IDC_TEXT_ALIGN_BOTTOM);
         },
         2,
         2,
         -1,
         BST_UNCHECKED},
        {"vertical writing", {0, 0}, [](CWnd& p) { ClickBox(p, IDC_FIG_TEXT_VERTICAL); }, -1, -1, 1, BST_UNCHECKED},
        {"mixed directions stay",
         {1, 0},
         [](CWnd& p) { ClickBox(p, IDC_TEXT_ALIGN_CENTER); },
         1,
         -1,
         -1,
         BST_INDETERMINATE},
        {"mixed directions made horizontal",
         {1, 0},
         // A three-state box goes from indeterminate to clear.
         [](CWnd& p) { ClickBox(p, IDC_FIG_TEXT_VERTICAL); },
         -1,
         -1,
         0,
         BST_INDETERMINATE},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        for (int i = 0; i < 2; ++i)
        {
            // The step of 150 keeps the rectangles apart: the first spans 100 to 200 across, the
            // second 250 to 350.
            COlvoObject* e = Add(ElementKind::Rectangle, CRect(100 + 150 * i, 100, 200 + 150 * i, 200));
            e->SetTextDirection(r.nDirections[i]);
            e->GetStyle()->AlignHorz = 0;
            e->GetStyle()->AlignVert = 0;
            // Cleared after the other setters and before the snapshot, so the expected records
            // start without any modified bits.
            e->GetStyle()->Modified = 0;
        }
        std::vector<ObjectData> expected = Records();
        EXPECT_EQ(RunPage<CFigureTextAlign>([&](CFigureTextAlign& page, CPropertySheet& sheet) {
                      EXPECT_EQ(CheckState(page, IDC_FIG_TEXT_VERTICAL), r.nBoxBefore);
                      r.work(page);
                      Ok(sheet);
                  }),
                  IDOK);
        for (ObjectData& d : expected)
        {
            if (r.nHorz >= 0)
                d.DiagramStyle.AlignHorz = r.nHorz;
            if (r.nVert >= 0)
                d.DiagramStyle.AlignVert = r.nVert;
            // The direction lies in Property.Figure, outside the style, yet changing it marks the
            // style's alignment as modified. The "vertical writing" row has -1 for both alignments
            // and still expects the bit.
            if (r.nHorz >= 0 || r.nVert >= 0 || r.nDirection >= 0)
                d.DiagramStyle.Modified |= StyleData::ModifiedAlign;
            if (r.nDirection >= 0)
                d.Property.Figure.TextDirection = r.nDirection;
        }
        ExpectRecords(expected);
    }
}

// The style sheet keeps the configuration page of the style's name class;
// its pages write into the style.
TEST_F(FigureAttributeTest, TheStyleSheetsPagesWriteIntoTheStyle)
{
    CStyleTable table = MakeStyleTable();
    struct Row
    {
        const char* name;
        const char* style;
        // Takes the whole sheet and not a page, because finding the right page is part of what
        // each row checks.
        std::function<void(CStyleProperty&)> work;
        // Applied to a copy of the starting entry, so it names only the fields that should change.
        std::function<void(StyleEntry&)> expect;
    } rows[] = {
        {"figure: no frame, filled", "Alpha",
         [](CStyleProperty& sheet) {
             auto* p = FindPage<CFigureConfigPage>(sheet);
             // A failed ASSERT returns from this lambda only, which must therefore return void.
             // The caller still clicks OK afterwards, so the modal sheet closes and the test goes
             // on.
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(FindPage<CLineConfigPage>(sheet), nullptr);
             // MFC makes a property page's window when the page is first shown, so the page is
             // activated before its controls are used.
             sheet.SetActivePage(p);
             ClickBox(*p, IDC_FIG_FRAME_NONE);
             PickColor(*p, IDC_FIG_BACK_COLOR, RGB(0, 200, 0));
             // The entry starts with a white background, not CLR_NONE, and picking another colour
             // must leave the fill box checked.
             EXPECT_EQ(CheckState(*p, IDC_FIG_FILL), BST_CHECKED);
         },
         [](StyleEntry& e) {
             e.Foreground = CLR_NONE;
             e.Background = RGB(0, 200, 0);
         }},
        {"figure: width and style", "beta",
         [](CStyleProperty& sheet) {
             auto* p = FindPage<CFigureConfigPage>(sheet);
             ASSERT_NE(p, nullptr);
             sheet.SetActivePage(p);
             ChooseByKeys(*p, IDC_FIG_WIDTH, 5);
             ChooseByKeys(*p, IDC_FIG_STYLE, 4);
             // The fill starts on because the background is white, so this click turns it off, and
             // that is stored as CLR_NONE.
             ClickBox(*p, IDC_FIG_FILL);
         },
         [](StyleEntry& e) {
             // 0x8000 is 32768, one more than a signed 16-bit SHORT can hold. The cast keeps the
             // bit pattern, which reads back as -32768.
             e.Width = static_cast<SHORT>(0x8000);
             e.Style = 4;
             e.Background = CLR_NONE;
         }},
        {"line: width and no colour", "ダミー線",
         [](CStyleProperty& sheet) {
             auto* p = FindPage<CLineConfigPage>(sheet);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(FindPage<CFigureConfigPage>(sheet), nullptr);
             sheet.SetActivePage(p);
             ChooseByKeys(*p, IDC_FIG_WIDTH, 2);
             // The black starting foreground counts as having a colour, so the click clears the
             // box and CLR_NONE is expected.
             ClickBox(*p, IDC_LINE_HAS_COLOR);
         },
         [](StyleEntry& e) {
             e.Width = 2;
             e.Foreground = CLR_NONE;
         }},
        {"attribute: snap and hide", "Alpha",
         [](CStyleProperty& sheet) {
             auto* p = FindPage<CFigureAttribute>(sheet);
             ASSERT_NE(p, nullptr);
             sheet.SetActivePage(p);
             ClickBox(*p, IDC_ATTR_CENTRE);
             ClickBox(*p, IDC_ATTR_HIDE_ON_DOC);
         },
         [](StyleEntry& e) {
             e.GridMode = 4;
             e.HideOnDoc = 1;
         }},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CStyleProperty sheet(nullptr);
        sheet.m_entry.Copy(*table.Find(J(r.style)));
        // Fixed starting values decide which way each click goes: real colours mean the frame and
        // fill boxes start on, and the zeros mean the hide box starts off. They must be set before
        // the expected copy is taken.
        sheet.m_entry.Foreground = RGB(0, 0, 0);
        sheet.m_entry.Background = RGB(255, 255, 255);
        sheet.m_entry.HideOnDoc = 0;
        sheet.m_entry.GridMode = 0;
        StyleEntry expected;
        expected.Copy(sheet.m_entry);
        EXPECT_EQ(RunModal(sheet,
                           [&] {
                               r.work(sheet);
                               ClickItem(sheet, IDOK);
                           }),
                  IDOK);
        r.expect(expected);
        // Compares the entries byte for byte, so a change to a field the row did not mention also
        // fails.
        EXPECT_EQ(std::memcmp(&sheet.m_entry, &expected, sizeof(StyleEntry)), 0);
    }
}

TEST_F(FigureAttributeTest, Screenshots)
{
    COlvoObject* e = Add(ElementKind::RoundRect);
    e->GetStyle()->Background = RGB(255, 240, 200);
    e->SetFigureBrush(9);
    // Set inside the modal callback and checked after the sheet has closed. They start false, so a
    // callback that never ran fails the test too.
    bool bConfig = false, bAttribute = false, bText = false;
    RunPage<CFigureConfig>([&](CFigureConfig& page, CPropertySheet& sheet) {
        QWidget* w = ItemWidget(page, IDC_FIG_PATTERN);
        w->setFocus();
        // F4 opens the drop list of a focused combo box. The pending events are then handled so
        // that the popup exists before it is asked for.
        SendKey(w, Qt::Key_F4);
        PumpPending();
        CDropListPopup* pPopup = page.GetPatternList().GetPopup();
        // The null test comes first, because the popup is dereferenced for the grab later in the
        // same expression.
        bConfig = pPopup != nullptr && page.GetPatternList().IsDropped() &&
                  GrabWithPopup(sheet, *pPopup).save(TIVANE_BINARY_DIR "/ui-properties-figure-config-144.png");
        // Closes the drop list before the sheet moves on to the other pages.
        SendKey(w, Qt::Key_Escape);
        sheet.SetActivePage(FindPage<CFigureAttribute>(sheet));
        bAttribute = SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-figure-attribute-141.png");
        sheet.SetActivePage(FindPage<CFigureTextAlign>(sheet));
        bText = SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/ui-properties-figure-text-867.png");
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bConfig);
    EXPECT_TRUE(bAttribute);
    EXPECT_TRUE(bText);

    CStyleTable table = MakeStyleTable();
    struct Shot
    {
        const char* style;
        const char* file;
    } shots[] = {{"Alpha", "/ui-properties-figure-config-845.png"}, {"ダミー線", "/ui-properties-line-config-846.png"}};
    for (const Shot& shot : shots)
    {
        CStyleProperty sheet(nullptr);
        sheet.m_entry.Copy(*table.Find(J(shot.style)));
        sheet.m_entry.Foreground = RGB(0, 0, 160);
        sheet.m_entry.Background = RGB(220, 240, 255);
        sheet.m_entry.Width = 2;
        bool bSaved = false;
        RunModal(sheet, [&] {
            CPropertyPage* pPage = FindPage<CFigureConfigPage>(sheet);
            // A sheet has only the configuration page for its style's class, so for the line style
            // the first search finds nothing.
            if (pPage == nullptr)
                pPage = FindPage<CLineConfigPage>(sheet);
            sheet.SetActivePage(pPage);
            // The file name is a run-time pointer here, so it cannot be joined to the directory
            // literal as in the calls above; QString does the joining.
            bSaved = SaveDialogScreenshot(sheet, QString(TIVANE_BINARY_DIR) + shot.file);
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(bSaved) << shot.style;
    }
}

// The page is the same for figures, lines, text boxes and cards, while their records hold
// different data. Comparing the full record shows that setting the mode disturbs none of it.
TEST_F(FigureAttributeTest, EveryKindTakesTheSnapModeAndNothingElse)
{
    const int kinds[] = {ElementKind::Rectangle, ElementKind::RoundRect,   ElementKind::Ellipse,
                         ElementKind::Line,      ElementKind::Bezier,      ElementKind::CauseEffect,
                         ElementKind::TextBox,   ElementKind::RichTextBox, ElementKind::Card};
    for (int nKind : kinds)
    {
        SCOPED_TRACE(nKind);
        NewDocument();
        COlvoObject* e = Element(nKind, 0, false);
        ObjectData expected = e->m_ObjectData;
        EXPECT_EQ(RunPage<CFigureAttribute>([&](CFigureAttribute& page, CPropertySheet& sheet) {
                      ClickBox(page, IDC_ATTR_CENTRE);
                      Ok(sheet);
                  }),
                  IDOK);
        // Centre is stored as 4. Together with the modified bit it is the only difference allowed;
        // the hide flag must stay 0.
        expected.DiagramStyle.GridMode = 4;
        expected.DiagramStyle.Modified |= StyleData::ModifiedGrid;
        EXPECT_EQ(FirstDifference(e->m_ObjectData, expected), -1);
    }
}

} // namespace figure_attribute_test
