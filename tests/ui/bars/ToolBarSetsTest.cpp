// A frame's toolbars as one set: every operation over three bars, the first
// of which has none of the boxes and buttons, so that "every bar that has
// it" and "the first bar that has it" show; the boxes a bar is given; what a
// box on a bar hears when the user types into it.
#include "ui/bars/ToolBarSets.h"

#include "tests/ui/controls/EntryTestSupport.h"

#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/ImageList.h"
#include "model/style/StyleTable.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "ui/controls/DisplayPercentageComboBox.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/ToolbarSwatches.h"

#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_sets_test
{

namespace
{

// An id that none of the set operations is called with, which is why its button can show at the
// end of the long test that nothing else was changed.
constexpr UINT ID_BOLD = 32987;
// The ground colour the swatch buttons start with. Hex() gives it as 00a000, so a button state
// starting with that still has its own picture above the strip.
constexpr QRgb kGreen = qRgb(0, 160, 0);

// Writes down the combo notifications that reach it.
class CNoteFrame : public CFrameWnd
{
public:
    // Pairs of control id and notification code, in the order they arrive. Clear it before the
    // step being checked, or earlier notifications are counted too.
    std::vector<std::pair<UINT, UINT>> notes;

    // Both halves of the pair must match, so the same code from another box does not count. The
    // result is 0 when nothing matched.
    int Count(UINT nID, UINT nCode) const
    {
        return static_cast<int>(std::count(notes.begin(), notes.end(), std::make_pair(nID, nCode)));
    }
    // Records first and then hands everything on with the base class's result, so listening
    // changes nothing in how a command is routed.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // A null pExtra and a null pHandlerInfo leave out update queries and handler lookups,
        // which travel the same route. Codes 1 to 255 take in CBN_SELCHANGE (1) and CBN_EDITCHANGE
        // (5) but not a plain command, whose code is 0.
        if (pExtra == nullptr && pHandlerInfo == nullptr && nCode > 0 && nCode < 0x100)
            notes.emplace_back(nID, static_cast<UINT>(nCode));
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// The black block covers columns 4 to 11 and rows 3 to 8. ButtonState() reads column 1 and rows 10
// to 14, all outside the block, so a fresh picture reads as its ground colour there. Keep the two
// in step when changing either. The caller owns the bitmap.
std::unique_ptr<CBitmap> Picture(QRgb colour)
{
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(colour);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is turned into a bitmap.
    QPainter(&img).fillRect(4, 3, 8, 6, Qt::black);
    auto pBitmap = std::make_unique<CBitmap>();
    pBitmap->CreateFromImage(img);
    return pBitmap;
}

// The mask drops the alpha byte, so at most six digits are written and the eight-byte buffer has
// room for them and the terminator. For example, qRgb(0, 160, 0) gives "00a000".
std::string Hex(QRgb c)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%06x", c & 0xFFFFFF);
    return text;
}

std::string Text(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return U(text);
}

// What a box shows: "-" when the bar has none, else whether it is
// enabled, its selection, its text and its item count.
std::string BoxState(COlvoToolBar* pBar, UINT nID)
{
    // The cast gives null both for a missing control and for one that is not a combo box, so the
    // two cases read alike as "-".
    auto* pCombo = dynamic_cast<CComboBox*>(pBar->GetDlgItem(static_cast<int>(nID)));
    if (pCombo == nullptr)
        return "-";
    // A text that is no selected entry shows as sel-1: a zoom box set to 150% reads "on sel-1
    // '150%' n11".
    return std::string(pCombo->IsWindowEnabled() ? "on" : "off") + " sel" + std::to_string(pCombo->GetCurSel()) + " '" +
           Text(pCombo) + "' n" + std::to_string(pCombo->GetCount());
}

// What a button shows: "-" when the bar has none, else the colour of its
// image at the left above the bottom strip and at the very bottom, the
// white pixels of the rows between, and C for checked, P for pressed.
std::string ButtonState(COlvoToolBar* pBar, UINT nID)
{
    // The bitmap handed back is owned here and freed when the probe returns.
    std::unique_ptr<CBitmap> pImage(pBar->GetButtonBitmap(nID));
    if (pImage == nullptr)
        return "-";
    const QImage image = pImage->ToImage();
    int white = 0;
    // Rows 11 to 13 lie between the two sampled pixels, and columns 1 to 14 leave out the edges,
    // so the count runs from 0 to 42.
    for (int y = 11; y < 14; ++y)
        for (int x = 1; x < 15; ++x)
            white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    // A green button given a red swatch reads "00a000 ff0000 w0": row 10 is still the picture, row
    // 14 is the swatch.
    std::string state = Hex(image.pixel(1, 10)) + " " + Hex(image.pixel(1, 14)) + " w" + std::to_string(white);
    // The letters are added only when the state is set, so an expected text without C or P also
    // asserts that the button is unchecked or released.
    if (pBar->SendMessage(TB_ISBUTTONCHECKED, nID))
        state += " C";
    if (pBar->SendMessage(TB_ISBUTTONPRESSED, nID))
        state += " P";
    return state;
}

// The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name is always
// terminated and a longer one is cut. An empty name gives a font with no face, which one of the
// font size rows needs.
LOGFONT Face(const char* pszFace)
{
    LOGFONT lf{};
    std::strncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    return lf;
}

} // namespace

// Builds three bars on one visible frame for each test. Because plain comes first and lacks the
// boxes, a is the bar that must answer wherever an operation asks the first bar that has a
// control, and b is set differently to show that it was not asked.
class ToolBarSetsTest : public ::testing::Test
{
protected:
    ProgramStrings strings;
    // Made with new and ended through DestroyWindow(), not delete, as is usual for frame windows
    // in MFC-style code.
    CNoteFrame* frame = nullptr;
    // plain: a bar with a bold button only; a and b: the swatch buttons
    // and the four boxes, their style lists in another order.
    std::unique_ptr<COlvoToolBar> plain, a, b;
    // Borrowed pointers in the order the operations walk them. A count of 1 passes the plain bar
    // alone, which is how the "no box" rows are made, and bars + 2 with a count of 1 passes b
    // alone.
    std::array<COlvoToolBar*, 3> set{};

    void SetUp() override
    {
        // Qt needs its application object before the first widget exists, so this comes before the
        // frame and the bars.
        EnsureQtApp();
        ::SetCursorPos(3000, 3000);
        frame = new CNoteFrame;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 300)));
        plain = MakeBar(false);
        a = MakeBar(true);
        b = MakeBar(true);
        set = {plain.get(), a.get(), b.get()};
        // The lists differ on purpose: index 1 is a heading in a but "Standard" in b, so a check
        // by index can tell which bar's list was used.
        Fill(*a, {"Standard", J("見出し1").GetString(), J("見出し2").GetString()});
        Fill(*b, {J("見出し2").GetString(), "Standard"});
        int y = 0;
        for (COlvoToolBar* pBar : set)
        {
            // These bars are not docked, so nothing else lays them out. Each is given its
            // committed horizontal size by hand and stacked 4 pixels below the one before, so that
            // none covers another.
            const CSize size = pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
            pBar->MoveWindow(0, y, size.cx, size.cy);
            y += size.cy + 4;
        }
        // Pending messages are handled before the log is cleared. The other way round,
        // notifications left from building the bars could turn up in a test's counts.
        PumpPending();
        frame->notes.clear();
    }
    // Runs even when SetUp() stopped at a failed assertion, so a bar may still be null and the
    // frame may have no window. The bars go first, while their parent frame still exists.
    void TearDown() override
    {
        plain.reset();
        a.reset();
        b.reset();
        if (frame->GetSafeHwnd() != nullptr)
            frame->DestroyWindow();
    }

    // Positions 0 to 6 are filled in order, each insertion relying on the ones before it. The
    // checks are EXPECT and not ASSERT because ASSERT can only be used in a function that returns
    // void.
    std::unique_ptr<COlvoToolBar> MakeBar(bool bControls)
    {
        auto pBar = std::make_unique<COlvoToolBar>();
        EXPECT_TRUE(pBar->CreateEx(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, TBSTYLE_FLAT));
        pBar->InsertButton(0, ID_BOLD, Picture(qRgb(255, 0, 0)).get());
        if (!bControls)
            return pBar;
        pBar->InsertButton(1, ID_FILL_COLOR, Picture(kGreen).get());
        pBar->InsertButton(2, ID_FILL_PATTERN, Picture(kGreen).get());
        EXPECT_NE(CreateFontNameCombo(pBar.get(), 3, 140), nullptr);
        EXPECT_NE(CreateFontSizeCombo(pBar.get(), 4, 50), nullptr);
        EXPECT_NE(CreateStyleCombo(pBar.get(), 5, 100), nullptr);
        EXPECT_NE(CreateZoomCombo(pBar.get(), 6, 90), nullptr);
        return pBar;
    }
    // Entries are added in the given order, and the index checks rely on it. A failed assertion
    // here ends only this helper; SetUp() goes on.
    static void Fill(COlvoToolBar& bar, const std::vector<std::string>& names)
    {
        auto* pStyle = dynamic_cast<CComboBox*>(bar.GetDlgItem(ID_TOOLBAR_STYLE));
        ASSERT_NE(pStyle, nullptr);
        for (const std::string& name : names)
            pStyle->AddString(name.c_str());
    }
    // There is no null check, so the bar must have a combo box with this id. That holds for a and
    // b with the four box ids, but not for plain.
    CComboBox& Box(COlvoToolBar& bar, UINT nID) { return *dynamic_cast<CComboBox*>(bar.GetDlgItem(nID)); }
};

// Every operation over the set (plain, a, b): its result, and then the
// state of the control it works on in each of the three bars.
TEST_F(ToolBarSetsTest, EveryOperationOverThreeBars)
{
    using Probe = std::function<std::string(COlvoToolBar*)>;
    // The id is captured by value because the probe is kept in the table and called long after
    // this factory call has returned.
    auto box = [](UINT nID) -> Probe { return [nID](COlvoToolBar* p) { return BoxState(p, nID); }; };
    auto button = [](UINT nID) -> Probe { return [nID](COlvoToolBar* p) { return ButtonState(p, nID); }; };
    COlvoToolBar* const* bars = set.data();
    const std::string kGreenHex = Hex(kGreen);
    const std::string h1 = U(J("見出し1")), h2 = U(J("見出し2"));
    // Two styles, with Quote second. After the fill both style boxes must therefore count 2, where
    // a had 3 before, and Quote must be found at index 1.
    CStyleTable table(0, "Standard", "Level %d");
    table.AddStyle(FALSE, "Standard", "", "", 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    table.AddStyle(FALSE, "Quote", "", "", 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    const auto pBlue = Picture(qRgb(0, 0, 255));
    // Rows run in order on the same bars, and each starts from what the one before left behind.
    // Moving, adding or removing a row can change what later rows must expect.
    struct Row
    {
        const char* op;
        std::function<int()> run;
        // Operations without a result return 0 from their lambda, and a comparison counts as 1
        // when true.
        int result;
        // Left null when only the result matters; the states are then not looked at.
        Probe probe;
        std::array<std::string, 3> after; // plain, a, b
    };
    // The whole table is built before the first row runs. Expected texts that ask a box for an
    // index or a count, as in the font name row, hold the values from that moment and not from the
    // row's turn.
    const std::vector<Row> rows = {
        {"FindToolBarById b",
         [&] { return FindToolBarById(bars, 3, static_cast<UINT>(b->GetDlgCtrlID())) == b.get(); },
         1,
         nullptr,
         {}},
        {"FindToolBarById none", [&] { return FindToolBarById(bars, 3, 1234) == nullptr; }, 1, nullptr, {}},
        {"UpdateToolBarsButton",
         [&] {
             // Only the strip takes the red. The pixel in row 10 must stay green, which shows that
             // the picture was kept.
             UpdateToolBarsButton(bars, 3, ID_FILL_COLOR, RGB(255, 0, 0));
             return 0;
         },
         0,
         button(ID_FILL_COLOR),
         {"-", kGreenHex + " ff0000 w0", kGreenHex + " ff0000 w0"}},
        {"SetToolBarsPattern",
         [&] {
             // The expected text stops after the w because the number of white pixels is not fixed
             // here; the loop below handles that ending.
             SetToolBarsPattern(bars, 3, 5);
             return 0;
         },
         0,
         button(ID_FILL_PATTERN),
         {"-", "000000 000000 w", "000000 000000 w"}},
        {"SetToolBarsComboSel",
         [&] { return SetToolBarsComboSel(bars, 3, ID_TOOLBAR_STYLE, 1); },
         3,
         box(ID_TOOLBAR_STYLE),
         {"-", "on sel1 '" + h1 + "' n3", "on sel1 'Standard' n2"}},
        {"GetToolBarsComboSel of the first bar with the box",
         [&] {
             // Only b moves to entry 0 while a stays at 1, so the result 1 can only have come from
             // a.
             Box(*b, ID_TOOLBAR_STYLE).SetCurSel(0);
             return GetToolBarsComboSel(bars, 3, ID_TOOLBAR_STYLE);
         },
         1,
         nullptr,
         {}},
        {"GetToolBarsComboSel no box", [&] { return GetToolBarsComboSel(bars, 3, 32000); }, -1, nullptr, {}},
        {"SelectToolBarsComboString from the start, by prefix",
         [&] {
             // Entry 1 of a is selected at this point. A search starting after it would stop at
             // the second heading, index 2; the expected index 1 shows that it starts at the top.
             // In b the first match is at index 0.
             SelectToolBarsComboString(bars, 3, ID_TOOLBAR_STYLE, J("見出し").GetString());
             return 0;
         },
         0,
         box(ID_TOOLBAR_STYLE),
         {"-", "on sel1 '" + h1 + "' n3", "on sel0 '" + h2 + "' n2"}},
        {"FindToolBarsComboString in the first bar with the box",
         [&] { return FindToolBarsComboString(bars, 3, ID_TOOLBAR_STYLE, J("見出し2").GetString()); },
         2,
         nullptr,
         {}},
        {"FindToolBarsComboString exact only",
         [&] { return FindToolBarsComboString(bars, 3, ID_TOOLBAR_STYLE, J("見出し").GetString()); },
         -1,
         nullptr,
         {}},
        {"FindToolBarsComboString no box",
         [&] { return FindToolBarsComboString(bars, 1, ID_TOOLBAR_STYLE, "Standard"); },
         -1,
         nullptr,
         {}},
        {"SetToolBarsControlText",
         [&] { return SetToolBarsControlText(bars, 3, ID_TOOLBAR_ZOOM, "150%"); },
         1,
         box(ID_TOOLBAR_ZOOM),
         {"-", "on sel-1 '150%' n11", "on sel-1 '150%' n11"}},
        {"SetToolBarsControlText no control",
         [&] { return SetToolBarsControlText(bars, 1, ID_TOOLBAR_ZOOM, "1"); },
         0,
         nullptr,
         {}},
        {"EnableToolBarsControl off",
         [&] {
             EnableToolBarsControl(bars, 3, ID_TOOLBAR_STYLE, FALSE);
             return IsToolBarsControlEnabled(bars, 3, ID_TOOLBAR_STYLE);
         },
         0,
         box(ID_TOOLBAR_STYLE),
         {"-", "off sel1 '" + h1 + "' n3", "off sel0 '" + h2 + "' n2"}},
        {"IsToolBarsControlEnabled asks the first bar with it",
         [&] {
             // b is switched on alone while a is still off, so the answer 0 shows that a was
             // asked.
             Box(*b, ID_TOOLBAR_STYLE).EnableWindow(TRUE);
             return IsToolBarsControlEnabled(bars, 3, ID_TOOLBAR_STYLE);
         },
         0,
         nullptr,
         {}},
        {"EnableToolBarsControl on",
         [&] {
             // Also puts the style boxes back to enabled, which the fill row after it expects to
             // see.
             EnableToolBarsControl(bars, 3, ID_TOOLBAR_STYLE, TRUE);
             return IsToolBarsControlEnabled(bars, 3, ID_TOOLBAR_STYLE);
         },
         1,
         nullptr,
         {}},
        {"IsToolBarsControlEnabled no control",
         [&] { return IsToolBarsControlEnabled(bars, 1, ID_TOOLBAR_STYLE); },
         0,
         nullptr,
         {}},
        {"FillToolBarsStyleCombo",
         [&] {
             // The old entries must be replaced, not added to: a goes from 3 to 2, b stays at 2,
             // and neither keeps a selection or text.
             FillToolBarsStyleCombo(&table, bars, 3);
             return 0;
         },
         0,
         box(ID_TOOLBAR_STYLE),
         {"-", "on sel-1 '' n2", "on sel-1 '' n2"}},
        {"FillToolBarsStyleCombo keeps the table's order",
         [&] { return FindToolBarsComboString(bars + 2, 1, ID_TOOLBAR_STYLE, "Quote"); },
         1,
         nullptr,
         {}},
        {"FillToolBarsStyleCombo null set",
         [&] {
             // The count stays at 3, so only the null pointer can stop the walk. Getting back from
             // the call is the check.
             FillToolBarsStyleCombo(&table, nullptr, 3);
             return 0;
         },
         0,
         nullptr,
         {}},
        {"SetToolBarsFontSize no face",
         [&] {
             // With no face there are no sizes to offer, so the boxes must end up empty and
             // disabled. The next row has to enable and fill them again.
             const LOGFONT none = Face("");
             return SetToolBarsFontSize(bars, 3, &none, "10", TRUE);
         },
         3,
         box(ID_TOOLBAR_FONTSIZE),
         {"-", "off sel-1 '' n0", "off sel-1 '' n0"}},
        {"SetToolBarsFontSize TrueType, size 0: the first entry",
         [&] {
             // Size 0 stands for the first entry here, so index 0 is selected and its text shown
             // instead of "0". The row with the flag off shows the plain "0".
             const LOGFONT arial = Face("Arial");
             return SetToolBarsFontSize(bars, 3, &arial, "0", TRUE);
         },
         3,
         box(ID_TOOLBAR_FONTSIZE),
         {"-", "on sel0 '" + U(J("自動")) + "' n18", "on sel0 '" + U(J("自動")) + "' n18"}},
        {"SetToolBarsFontSize TrueType, a size",
         [&] { return SetToolBarsFontSize(bars, 3, nullptr, "10.5", TRUE); },
         3,
         box(ID_TOOLBAR_FONTSIZE),
         {"-", "on sel-1 '10.5' n18", "on sel-1 '10.5' n18"}},
        {"SetToolBarsFontSize no flag: the text as it is",
         [&] { return SetToolBarsFontSize(bars, 3, nullptr, "0", FALSE); },
         3,
         box(ID_TOOLBAR_FONTSIZE),
         {"-", "on sel-1 '0' n17", "on sel-1 '0' n17"}},
        {"SelectToolBarsFontName",
         [&] { return SelectToolBarsFontName(bars, 3, Face("Arial")) >= 0; },
         1,
         box(ID_TOOLBAR_FONTNAME),
         {"-",
          "on sel" + std::to_string(Box(*a, ID_TOOLBAR_FONTNAME).FindStringExact(-1, "Arial")) + " 'Arial' n" +
              std::to_string(Box(*a, ID_TOOLBAR_FONTNAME).GetCount()),
          "on sel" + std::to_string(Box(*b, ID_TOOLBAR_FONTNAME).FindStringExact(-1, "Arial")) + " 'Arial' n" +
              std::to_string(Box(*b, ID_TOOLBAR_FONTNAME).GetCount())}},
        {"SelectToolBarsFontName no box",
         [&] { return SelectToolBarsFontName(bars, 1, Face("Arial")); },
         -1,
         nullptr,
         {}},
        {"GetToolBarsSelectedFont of the first bar's text",
         [&] {
             // b is given a name that differs from a's Arial, so a result of Arial proves that the
             // text came from a.
             b->GetDlgItem(ID_TOOLBAR_FONTNAME)->SetWindowText("Nowhere Face");
             LOGFONT lf{};
             return GetToolBarsSelectedFont(bars, 3, &lf) && std::strcmp(lf.lfFaceName, "Arial") == 0;
         },
         1,
         nullptr,
         {}},
        {"GetToolBarsSelectedFont no box",
         [&] {
             LOGFONT lf{};
             return GetToolBarsSelectedFont(bars, 1, &lf);
         },
         0,
         nullptr,
         {}},
        {"SetToolBarsButtonState checks and releases",
         [&] {
             // The buttons are pressed first so that the release can be seen: the expected state
             // ends in C with no P. The plain bar has no such button and still reads "-".
             for (COlvoToolBar* p : set)
                 p->SendMessage(TB_PRESSBUTTON, ID_FILL_COLOR, TRUE);
             SetToolBarsButtonState(bars, 3, ID_FILL_COLOR, TRUE);
             return 0;
         },
         0,
         button(ID_FILL_COLOR),
         {"-", kGreenHex + " ff0000 w0 C", kGreenHex + " ff0000 w0 C"}},
        {"SetToolBarsColorButton with its check",
         [&] {
             // Blue now shows in row 10 as well as row 14, so the whole picture was replaced and
             // not just the strip. The C left by the row before must go, because the check passed
             // is FALSE.
             SetToolBarsColorButton(bars, 3, ID_FILL_COLOR, pBlue.get(), FALSE);
             return 0;
         },
         0,
         button(ID_FILL_COLOR),
         {"-", "0000ff 0000ff w0", "0000ff 0000ff w0"}},
        {"SetToolBarsColorButton checked",
         [&] {
             SetToolBarsColorButton(bars, 3, ID_FILL_COLOR, pBlue.get(), TRUE);
             return 0;
         },
         0,
         button(ID_FILL_COLOR),
         {"-", "0000ff 0000ff w0 C", "0000ff 0000ff w0 C"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.op);
        // A wrong result does not stop the table, but the rows after it then start from a state
        // they may not expect, so look at the first failure first.
        EXPECT_EQ(row.run(), row.result);
        if (!row.probe)
            continue;
        for (size_t i = 0; i < set.size(); ++i)
        {
            // The actual state is swapped for the expected one only if it starts with it and has
            // something other than "0" after it. So "000000 000000 w17" passes against "000000
            // 000000 w", while "000000 000000 w0" is left alone and fails.
            std::string state = row.probe(set[i]);
            // A pattern's white count depends on the pattern: some, not none.
            if (row.after[i].ends_with(" w") && state.size() > row.after[i].size() &&
                state.compare(0, row.after[i].size(), row.after[i]) == 0 && state.substr(row.after[i].size()) != "0")
                state = row.after[i];
            EXPECT_EQ(state, row.after[i]) << "bar " << i;
        }
    }
    // The plain bar's own button was never touched.
    EXPECT_EQ(ButtonState(plain.get(), ID_BOLD), "ff0000 ff0000 w0");
}

// The four boxes as the frames make them: ids, styles, the face box's font-type icons, each standing in its own place
// on the bar.
TEST_F(ToolBarSetsTest, CreatedBoxesStandInTheirPlaces)
{
    struct Expected
    {
        UINT nID;
        const char* kind;
        // The style bits that must be present. The check masks with them, so further bits on the
        // box do not fail it.
        DWORD dwComboStyle;
        // The same widths as MakeBar() asks for; change both together.
        int cx;
    };
    const Expected boxes[] = {
        {ID_TOOLBAR_FONTNAME, "face", CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_SORT, 140},
        {ID_TOOLBAR_FONTSIZE, "size", CBS_DROPDOWN, 50},
        {ID_TOOLBAR_STYLE, "style", CBS_DROPDOWN, 100},
        {ID_TOOLBAR_ZOOM, "zoom", CBS_DROPDOWN, 90},
    };
    for (const Expected& e : boxes)
    {
        SCOPED_TRACE(e.kind);
        CWnd* pBox = a->GetDlgItem(static_cast<int>(e.nID));
        ASSERT_NE(pBox, nullptr);
        // A box that is none of the three special classes counts as "style", so that kind says
        // only what the box is not.
        const std::string kind = dynamic_cast<CFontNameComboBox*>(pBox)            ? "face"
                                 : dynamic_cast<CFontSizeComboBox*>(pBox)          ? "size"
                                 : dynamic_cast<CDisplayPercentageComboBox*>(pBox) ? "zoom"
                                                                                   : "style";
        EXPECT_EQ(kind, e.kind);
        EXPECT_EQ(pBox->GetStyle() & e.dwComboStyle, e.dwComboStyle);
        EXPECT_TRUE(pBox->GetStyle() & WS_VSCROLL);
        CRect rcBox;
        pBox->GetWindowRect(&rcBox);
        EXPECT_EQ(rcBox.Width(), e.cx);
        // Its place is a separator with its id, as wide as the box.
        const int nPlace = a->CommandToIndex(e.nID);
        // The index is -1 when no button has the id, so the test must stop before using it.
        ASSERT_GE(nPlace, 0);
        EXPECT_TRUE(a->GetButtonStyle(nPlace) & TBBS_SEPARATOR);
        CRect rcPlace;
        a->GetItemRect(nPlace, &rcPlace);
        // The box's rectangle is in screen coordinates and the item's is relative to the bar, so
        // it is converted before the left edges are compared. The width, checked earlier, is not
        // affected.
        a->ScreenToClient(&rcBox);
        EXPECT_EQ(rcBox.left, rcPlace.left);
        EXPECT_EQ(rcPlace.Width(), e.cx);
    }
    // The face box's icons: 16-pixel images of the font-type strip with
    // yellow as the mask.
    auto* pFace = dynamic_cast<CFontNameComboBox*>(a->GetDlgItem(ID_TOOLBAR_FONTNAME));
    ASSERT_NE(pFace->GetImageList(), nullptr);
    IMAGEINFO info{};
    ASSERT_TRUE(pFace->GetImageList()->GetImageInfo(0, &info));
    EXPECT_EQ(CRect(info.rcImage).Width(), 16);
    EXPECT_GE(pFace->GetImageList()->GetImageCount(), 2);
    // No bar, no box.
    EXPECT_EQ(CreateZoomCombo(nullptr, 0, 90), nullptr);
    EXPECT_EQ(CreateStyleCombo(nullptr, 0, 90), nullptr);
    // The boxes go with their bar's window.
    CWnd* pZoom = b->GetDlgItem(ID_TOOLBAR_ZOOM);
    // The pointer is fetched while the box can still be looked up. Afterwards it is only handed to
    // IsWindow() and not dereferenced here.
    ASSERT_TRUE(b->DestroyWindow());
    EXPECT_FALSE(::IsWindow(pZoom));
}

// Typing into a box on a bar: the box hears it once (so Enter then counts
// the typed face as a choice) and the frame hears the same notifications.
TEST_F(ToolBarSetsTest, TypedTextReachesTheBoxOnTheBarAndTheFrame)
{
    // A box that counts what it hears of its own notifications.
    class CCountingBox : public CTypedChoiceComboBox
    {
    public:
        int nEditChanges = 0;
        // Counts edit changes as the box itself hears them, then passes each on, so the base class
        // still does its own work and the box can be checked like the others.
        BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
        {
            if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE)
                ++nEditChanges;
            return CTypedChoiceComboBox::OnChildNotify(message, wParam, lParam, pResult);
        }
    };
    constexpr UINT ID_COUNTING = 33900;
    auto pOwn = std::make_unique<CCountingBox>();
    // Ownership moves to the bar in the next statement, so this plain pointer is kept for reading
    // the counter. It is good only while the bar keeps the box.
    CCountingBox* pCounting = pOwn.get();
    // Inserting at 0 moves the other boxes one place along, which does no harm because the test
    // finds them by id.
    ASSERT_TRUE(a->InsertComboBox(0, ID_COUNTING, std::move(pOwn), 60, 200, CBS_DROPDOWN));

    struct Case
    {
        UINT nID;
        QString text;
    };
    const Case cases[] = {{ID_TOOLBAR_FONTNAME, QStringLiteral("Ari")},
                          {ID_TOOLBAR_FONTSIZE, QStringLiteral("13")},
                          {ID_COUNTING, QStringLiteral("abcd")}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nID);
        auto* pBox = dynamic_cast<CTypedChoiceComboBox*>(a->GetDlgItem(static_cast<int>(c.nID)));
        ASSERT_NE(pBox, nullptr);
        frame->notes.clear();
        TypeInto(*pBox, c.text);
        // One notification for each character typed: 3 for "Ari", 2 for "13" and 4 for "abcd".
        EXPECT_EQ(frame->Count(c.nID, CBN_EDITCHANGE), c.text.size());
        EXPECT_TRUE(pBox->IsEdited());
        EXPECT_EQ(Text(pBox), c.text.toStdString());
        // Enter asks for the dropped state: the typed text is a choice.
        EXPECT_FALSE(pBox->GetDroppedState());
        EXPECT_EQ(frame->Count(c.nID, CBN_SELCHANGE), 1);
        EXPECT_FALSE(pBox->IsEdited());
        // Asking again must not report a second choice, because the first call has already cleared
        // the edited mark. The count therefore stays at 1.
        pBox->GetDroppedState();
        EXPECT_EQ(frame->Count(c.nID, CBN_SELCHANGE), 1);
    }
    // Four letters, each heard once. If the bar and the frame both passed the notification back to
    // the box, this would be 8.
    EXPECT_EQ(pCounting->nEditChanges, 4);
}

// A docked bar with the shape bar's fill, line and pattern buttons showing
// red, no line colour and pattern 5, then the face, size and zoom boxes with
// a face, a size and a fit zoom chosen; at rest and in large mode. Written
// for a person to look at.
TEST_F(ToolBarSetsTest, Screenshot)
{
    // Docking has to be enabled on the frame here and on the bar further down before the bar is
    // docked.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    COlvoToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame, 0x5040283C, TBSTYLE_FLAT));
    CBitmap shapeStrip;
    // The loaded bitmap is attached to the local object, which then owns it and frees it at the
    // end of the test.
    ASSERT_TRUE(shapeStrip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(532))));
    const QImage shapes = shapeStrip.ToImage();
    // Fill, line and pattern are the 6th to 8th images of the shape bar.
    const UINT swatched[] = {ID_FILL_COLOR, 33295, ID_FILL_PATTERN};
    for (int i = 0; i < 3; ++i)
    {
        CBitmap image;
        // The images are 16 pixels wide and start at x = 80, 96 and 112 for i = 0, 1 and 2.
        image.CreateFromImage(shapes.copy((5 + i) * 16, 0, 16, 15));
        bar.InsertButton(i, swatched[i], &image);
    }
    bar.InsertSeparator(3);
    CFontNameComboBox* pFace = CreateFontNameCombo(&bar, 4, 150);
    CFontSizeComboBox* pSize = CreateFontSizeCombo(&bar, 5, 50);
    bar.InsertSeparator(6);
    CDisplayPercentageComboBox* pZoom = CreateZoomCombo(&bar, 7, 90);
    ASSERT_TRUE(pFace != nullptr && pSize != nullptr && pZoom != nullptr);
    // A set of one bar, so the same operations can be used with a count of 1.
    COlvoToolBar* const bars[] = {&bar};
    UpdateToolBarsButton(bars, 1, ID_FILL_COLOR, RGB(255, 0, 0));
    UpdateToolBarsButton(bars, 1, 33295, kNoSwatchColor);
    SetToolBarsPattern(bars, 1, 5);
    EXPECT_GE(SelectToolBarsFontName(bars, 1, Face(J("ＭＳ Ｐゴシック").GetString())), 0);
    SetToolBarsFontSize(bars, 1, nullptr, "10.5", TRUE);
    pZoom->UpdateFitItems(120, 80);
    // Selects the last entry but one. The count is read after the fit items are updated, so the
    // index suits the list as it then stands.
    SetToolBarsComboSel(bars, 1, ID_TOOLBAR_ZOOM, pZoom->GetCount() - 2);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    PumpPending();
    const QImage normal = bar.GetWidget()->grab().toImage();
    bar.SetLargeButtons(TRUE);
    // Large buttons change the bar's size, so the frame must lay it out again before the second
    // picture is taken.
    frame->RecalcLayout();
    PumpPending();
    const QImage large = bar.GetWidget()->grab().toImage();
    // As wide as the wider picture, with 8 white rows between the two. Heights of 30 and 40, for
    // example, give a sheet 78 high with the second picture at y = 38.
    QImage sheet(std::max(normal.width(), large.width()), normal.height() + 8 + large.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The painter sits in its own block so that it has finished before the sheet is saved.
        QPainter p(&sheet);
        p.drawImage(0, 0, normal);
        p.drawImage(0, normal.height() + 8, large);
    }
    ASSERT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-toolbar-sets.png")));
    // This bar is local to the test, so its window is closed here, before the object goes out of
    // scope and before TearDown() destroys the frame.
    bar.DestroyWindow();
}

} // namespace tool_bar_sets_test
