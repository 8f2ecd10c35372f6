// The text page in a sheet, worked with clicks and keys: what it shows for
// given, mixed and locked values, what a reset from a style and OK leave in
// the style block; and the direction button's turned, vertical-faced font
// and where its caption starts.
#include "ui/properties/TextAlignPage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/PropertySheet.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace text_align_page_test
{

namespace
{

// Opens the alignment page in a modal property sheet, works it from a callback while the sheet is
// up, and compares the style block once the sheet has closed. What the controls show has to be
// read inside that callback, before the OK click. A derived fixture puts four direction buttons in
// a real dialog and checks the font, the caption origin and the painted pixels for the turns. In
// the two ID tables the position of a radio is the alignment value it stands for, so a checked
// index can be compared directly with a stored value.
constexpr int kHorz[] = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT, IDC_TEXT_ALIGN_JUSTIFY};
constexpr int kVert[] = {IDC_TEXT_ALIGN_TOP, IDC_TEXT_ALIGN_MIDDLE, IDC_TEXT_ALIGN_BOTTOM, IDC_TEXT_ALIGN_VJUSTIFY};

// The index of the one checked radio of the four, -1 for none.
int Checked(CWnd& page, const int (&ids)[4])
{
    int nFound = -1;
    for (int i = 0; i < 4; i++)
    {
        if (static_cast<CButton*>(page.GetDlgItem(ids[i]))->GetCheck() == BST_CHECKED)
            nFound = nFound < 0 ? i : -2;
    }
    return nFound;
}

// The sample's block, as the page hands it on.
class CSamplePeek : public CTextAlignPage
{
public:
    // The test reads the sample through a subclass because a protected member of the page can be
    // reached from there; the page's own behaviour is unchanged.
    CSamplePeek() : CTextAlignPage(IDD_TEXT_ALIGN) {}
    const StyleData& Sample() const { return m_sample.GetStyle(); }
};

class TextAlignPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Done after the application object exists and before a test body builds a page from its
        // template ID.
        RegisterProgramDialogs();
    }
    ProgramStrings strings;
};

// Each row is a full run of the sheet: set up the page, act on it, read the controls, press OK.
// The reset rows expect IsReset without IsChanged, and the click and key rows expect the opposite,
// so the two flags must be kept apart.
TEST_F(TextAlignPageTest, ShowsResetsAndWritesTheAlignment)
{
    enum Action
    {
        None,
        ClickRightAndBottom,
        ResetToStyle,
        ResetToDefaults,
        KeyDownInHorz,
    };
    struct Row
    {
        const char* name;
        // -1 stands for a mixed value: no radio is checked and OK leaves that field of the block
        // alone.
        int horz, vert;
        bool locked;
        Action action;
        int shownHorz, shownVert; // radios after the action
        // The sample cannot draw a mixed value, so the mixed_horz row expects 0 here although no
        // radio is checked.
        int sampleHorz;
        bool changed, reset;
        // A 9 in these columns means OK must not write the field: the horizontal one when it is
        // mixed, the vertical one when it is locked. In reset_locked the style's 3 is written
        // across while the vertical field stays 9.
        int writtenHorz, writtenVert; // the block after OK (it starts at 9, 9)
    } rows[] = {
        {"given", 1, 2, false, None, 1, 2, 1, false, false, 1, 2},
        {"mixed_horz", -1, 3, false, None, -1, 3, 0, false, false, 9, 3},
        {"clicked", 0, 0, false, ClickRightAndBottom, 2, 2, 2, true, false, 2, 2},
        {"reset", 0, 1, false, ResetToStyle, 3, 2, 3, false, true, 3, 2},
        {"reset_locked", 0, 1, true, ResetToStyle, 3, 1, 3, false, true, 3, 9},
        {"defaults", 2, 2, false, ResetToDefaults, 0, 0, 0, false, true, 0, 0},
        {"arrow_key", 0, 0, false, KeyDownInHorz, 1, 0, 1, true, false, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StyleData block{};
        // 9 is outside the 0 to 3 that the radios stand for, so a field the page left alone can be
        // told from one it wrote.
        block.AlignHorz = 9;
        block.AlignVert = 9;
        CSamplePeek page;
        // The block, the alignment and the lock are all given before the sheet opens, so the
        // controls come up with them. The block has to outlive the sheet, since OK writes through
        // the pointer.
        page.SetStyleBlock(&block);
        page.SetAlignment(row.horz, row.vert);
        page.SetVertLocked(row.locked);
        CPropertySheet sheet("Test");
        // Leaves out the Apply button, so the block can be written by OK alone.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        // No row expects -5, so a callback that did not run fails the checks below instead of
        // passing by chance.
        int nHorz = -5, nVert = -5, nSampleHorz = -5;
        bool bVertEnabled = true, bChanged = false, bReset = false;
        EXPECT_EQ(RunModal(sheet,
                           [&] {
                               // Differs from the starting values of both reset rows: from 0, 1
                               // the page must go to 3, 2, or to 3, 1 when the vertical side is
                               // locked.
                               StyleEntry style;
                               style.AlignHorz = 3;
                               style.AlignVert = 2;
                               switch (row.action)
                               {
                               case ClickRightAndBottom:
                                   ClickItem(page, IDC_TEXT_ALIGN_RIGHT);
                                   ClickItem(page, IDC_TEXT_ALIGN_BOTTOM);
                                   break;
                               case ResetToStyle:
                                   page.ResetToStyle(&style);
                                   break;
                               case ResetToDefaults:
                                   // A null style means the defaults: the row starts at 2, 2 and
                                   // ends at 0, 0, and it still counts as a reset.
                                   page.ResetToStyle(nullptr);
                                   break;
                               case KeyDownInHorz:
                                   // The arrow key moves the check within the radio group from the
                                   // focused button, so the focus must be on the left radio first.
                                   // Down then goes from index 0 to 1 and counts as a change, just
                                   // as a click does.
                                   ItemWidget(page, IDC_TEXT_ALIGN_LEFT)->setFocus();
                                   SendKey(ItemWidget(page, IDC_TEXT_ALIGN_LEFT), Qt::Key_Down);
                                   break;
                               case None:
                                   break;
                               }
                               nHorz = Checked(page, kHorz);
                               nVert = Checked(page, kVert);
                               nSampleHorz = page.Sample().AlignHorz;
                               // The top radio answers for the whole vertical group.
                               bVertEnabled = page.GetDlgItem(IDC_TEXT_ALIGN_TOP)->IsWindowEnabled() != FALSE;
                               bChanged = page.IsChanged();
                               bReset = page.IsReset();
                               ClickItem(sheet, IDOK);
                           }),
                  IDOK);
        EXPECT_EQ(nHorz, row.shownHorz);
        EXPECT_EQ(nVert, row.shownVert);
        EXPECT_EQ(nSampleHorz, row.sampleHorz);
        EXPECT_EQ(bVertEnabled, !row.locked);
        EXPECT_EQ(bChanged, row.changed);
        EXPECT_EQ(bReset, row.reset);
        EXPECT_EQ(block.AlignHorz, row.writtenHorz);
        EXPECT_EQ(block.AlignVert, row.writtenVert);
    }
}

// Justify would put 3 into the block on OK. The block starts zeroed, so a 0 afterwards shows that
// the click did not get through.
TEST_F(TextAlignPageTest, CancelWritesNothing)
{
    StyleData block{};
    CTextAlignPage page(IDD_TEXT_ALIGN);
    page.SetStyleBlock(&block);
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    EXPECT_EQ(RunModal(sheet,
                       [&] {
                           ClickItem(page, IDC_TEXT_ALIGN_JUSTIFY);
                           ClickItem(sheet, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(block.AlignHorz, 0);
}

// Adds a shown dialog with four buttons to the base fixture, so that the buttons have a real font
// and can be painted.
class DirectionButtonTest : public TextAlignPageTest
{
protected:
    void SetUp() override
    {
        TextAlignPageTest::SetUp();
        CDialogTemplate t;
        t.strCaption = "Direction";
        // DS_SETFONT makes the dialog use the point size given below; that font is then handed to
        // the buttons.
        t.dwStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
        t.nPointSize = 9;
        t.cx = 200;
        t.cy = 60;
        ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
        for (int i = 0; i < 4; i++)
        {
            // Squares of 64 pixels with a gap of 8: button 1 spans 80 to 144 across, and button 3
            // ends at 288. The IDs run from 100 to 103.
            ASSERT_TRUE(buttons[i].Create(J("縦書き"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                          CRect(8 + i * 72, 8, 72 + i * 72, 72), &dlg, 100 + i));
            buttons[i].SetFont(dlg.GetFont());
        }
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    // The windows go while the button objects are still alive; the members themselves are
    // destroyed later, the buttons before the dialog.
    void TearDown() override { dlg.DestroyWindow(); }

    // LOGFONT holds the face name in code page 932, so it is converted to UTF-8 before it is
    // compared.
    static std::string Face(CDirectionButton& button)
    {
        LOGFONT lf{};
        button.GetFont()->GetLogFont(&lf);
        return Cp932ToUtf8(lf.lfFaceName);
    }
    // The angle is in tenths of a degree, counterclockwise: 2700 makes the text run downwards.
    static int Escapement(CDirectionButton& button)
    {
        LOGFONT lf{};
        button.GetFont()->GetLogFont(&lf);
        return lf.lfEscapement;
    }

    CDialog dlg;
    CDirectionButton buttons[4];
};

TEST_F(DirectionButtonTest, TurnsItsFontAndPutsOneAtSignBeforeAVerticalFace)
{
    const std::string face = Face(buttons[0]);
    ASSERT_FALSE(face.empty());
    // The steps build the expected name by putting one @ before this face, which holds only if the
    // face starts without one.
    ASSERT_NE(face[0], '@');
    // The steps run on the same button without a reset between them. Direction 1 comes twice to
    // show that the @ is not doubled, and 5 after 3 shows that it is taken off again. Directions 1
    // to 3 use the vertical face; 0 and 4 to 6 use the plain one.
    struct Row
    {
        int direction;
        bool vertical;
        int escapement;
    } steps[] = {
        {1, true, 2700},  {1, true, 2700},  {2, true, 0},  {3, true, 1800}, {5, false, 900},
        {4, false, 2700}, {6, false, 1800}, {0, false, 0}, {2, true, 0},
    };
    for (const Row& step : steps)
    {
        SCOPED_TRACE(step.direction);
        buttons[0].SetDirection(step.direction);
        EXPECT_EQ(buttons[0].GetDirection(), step.direction);
        EXPECT_EQ(Face(buttons[0]), step.vertical ? "@" + face : face);
        EXPECT_EQ(Escapement(buttons[0]), step.escapement);
    }
}

TEST_F(DirectionButtonTest, TheCaptionStartsWhereItStandsCentredForEachTurn)
{
    // The centre is (60, 40), and half the caption is 15 by 6. Unturned, the start is (60 - 15, 40
    // - 6) = (45, 34). At 900 the text runs upwards, so it starts at (60 - 6, 40 + 15) = (54, 55).
    // The other two mirror these through the centre.
    const CRect rc(10, 20, 110, 60);
    const CSize caption(30, 12);
    struct Row
    {
        int escapement;
        CPoint start;
    } rows[] = {
        {0, {45, 34}},
        {900, {54, 55}},
        {1800, {75, 46}},
        {2700, {66, 25}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.escapement);
        EXPECT_EQ(CDirectionButton::CaptionOrigin(row.escapement, rc, caption), row.start);
    }
}

TEST_F(DirectionButtonTest, Screenshot)
{
    // One direction for each of the four angles: 0, 2700, 900 and 1800.
    const int directions[] = {0, 1, 5, 3};
    for (int i = 0; i < 4; i++)
        buttons[i].SetDirection(directions[i]);
    PumpPending();
    // The turned captions lie inside their buttons: something dark in each.
    const QImage image = dlg.GetWidget()->grab().toImage();
    for (int i = 0; i < 4; i++)
    {
        SCOPED_TRACE(i);
        CRect rc;
        buttons[i].GetWindowRect(&rc);
        dlg.ScreenToClient(&rc);
        // Takes the border off, so that its dark pixels do not count as caption.
        rc.DeflateRect(4, 4);
        int dark = 0;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        EXPECT_GT(dark, 10);
    }
    EXPECT_TRUE(image.save(TIVANE_BINARY_DIR "/ui-properties-direction-buttons.png"));
}

TEST_F(TextAlignPageTest, Screenshot)
{
    CTextAlignPage page(IDD_TEXT_ALIGN);
    // Shows a centred horizontal value beside a mixed vertical one. No style block is set, and the
    // sheet is left with Cancel.
    page.SetAlignment(1, -1);
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    bool bSaved = false;
    RunModal(sheet, [&] {
        bSaved = SaveDialogScreenshot(page, TIVANE_BINARY_DIR "/ui-properties-text-align.png");
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace text_align_page_test
