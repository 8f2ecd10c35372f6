// Toolbar wrapping and sizing against rows worked out by hand. Buttons are
// 24 x 22 and a drop-down arrow 10 wide throughout.
#include "framework/win/ToolBarLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_layout_test
{

namespace
{

// A bar written as words: "B" button, "D" drop-down button, "H" hidden
// button, "T<w>" button with a text w wide, "S<w>" separator w wide, "HS"
// hidden separator, "C<w>" a control w wide in its place.
struct Bar
{
    std::vector<TBBUTTON> buttons;
    std::map<UINT, int> controls;
    std::map<int, int> texts;
    CToolBarMetrics metrics;

    explicit Bar(const std::string& words, int cxDropDown = 10)
    {
        std::istringstream in(words);
        std::string w;
        int nextId = 100, nextControl = 900;
        while (in >> w)
        {
            TBBUTTON b{};
            b.fsState = TBSTATE_ENABLED;
            b.iString = -1;
            const int n = w.size() > 1 && isdigit(static_cast<unsigned char>(w[1])) ? std::stoi(w.substr(1)) : 0;
            switch (w[0])
            {
            case 'B':
            case 'D':
            case 'T':
                b.idCommand = nextId++;
                b.fsStyle = w[0] == 'D' ? TBSTYLE_DROPDOWN : TBSTYLE_BUTTON;
                if (w[0] == 'T')
                    texts[static_cast<int>(buttons.size())] = n;
                break;
            case 'S':
                b.fsStyle = TBSTYLE_SEP;
                b.iBitmap = n;
                break;
            case 'C':
                b.fsStyle = TBSTYLE_SEP;
                b.idCommand = nextControl;
                controls[static_cast<UINT>(nextControl++)] = n;
                break;
            case 'H':
                b.fsState |= TBSTATE_HIDDEN;
                b.fsStyle = w == "HS" ? TBSTYLE_SEP : TBSTYLE_BUTTON;
                b.iBitmap = w == "HS" ? 6 : 0;
                b.idCommand = w == "HS" ? 0 : nextId++;
                break;
            default:
                ADD_FAILURE() << "unknown word " << w;
            }
            buttons.push_back(b);
        }
        metrics.cxDropDown = cxDropDown;
        metrics.textWidth = [this](int i) { return texts.count(i) ? texts.at(i) : 0; };
        metrics.controlWidth = [this](UINT id) { return controls.count(id) ? controls.at(id) : -1; };
    }

    int Count() const { return static_cast<int>(buttons.size()); }
    std::vector<int> Wraps() const
    {
        std::vector<int> out;
        for (int i = 0; i < Count(); ++i)
        {
            if (buttons[static_cast<size_t>(i)].fsState & TBSTATE_WRAP)
                out.push_back(i);
        }
        return out;
    }
    CSize Size() { return CalcToolBarSize(buttons.data(), Count(), metrics); }
};

struct WrapCase
{
    const char* name;
    const char* bar;
    int cxDropDown;
    int nWidth;
    int rows;
    std::vector<int> wraps;
    CSize size;
};

} // namespace

TEST(ToolBarLayoutTest, WrapsAtHandWorkedPoints)
{
    const WrapCase cases[] = {
        // 24 48 54 78 | 102 > 80: back to the separator at 2, whose width
        // becomes space between the rows.
        {"separator before the overflow", "B B S6 B B B", 10, 80, 2, {2}, CSize(72, 22 + 6 + 22)},
        // The only separator is the first item: it takes the wrap, then the
        // second row breaks at a button.
        {"separators all before", "S4 B B B B", 10, 60, 3, {0, 2}, CSize(48, 4 + 22 + 22 + 22)},
        // The control's place is no wrap point; its row runs over.
        {"control placeholder", "B C50 B", 10, 60, 2, {0}, CSize(74, 44)},
        {"no wrap point", "C40 B", 10, 50, 1, {}, CSize(64, 22)},
        // 24 58 82 > 75 with arrows, 72 fits without.
        {"drop-down with arrows", "B D B", 10, 75, 2, {1}, CSize(58, 44)},
        {"drop-down without arrows", "B D B", 0, 75, 1, {}, CSize(72, 22)},
        // Hidden items take no room and are never chosen.
        {"hidden button", "B H B B", 10, 60, 2, {2}, CSize(48, 44)},
        {"hidden separator", "B HS B B", 10, 60, 2, {2}, CSize(48, 44)},
        {"button text", "T20 B", 10, 60, 2, {0}, CSize(44, 44)},
        {"every button alone", "B B B", 10, 0, 3, {0, 1}, CSize(24, 66)},
        {"all in one row", "B S0 D C30", 10, 32767, 1, {}, CSize(24 + 8 + 34 + 30, 22)},
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bar bar(c.bar, c.cxDropDown);
        EXPECT_EQ(WrapToolBar(bar.buttons.data(), bar.Count(), c.nWidth, bar.metrics), c.rows);
        EXPECT_EQ(bar.Wraps(), c.wraps);
        EXPECT_EQ(bar.Size(), c.size);
    }
}

TEST(ToolBarLayoutTest, SizeWritesControlWidthsAndClearsOldWraps)
{
    Bar bar("B C50 B");
    bar.buttons[0].fsState |= TBSTATE_WRAP;
    bar.buttons[2].fsState |= TBSTATE_WRAP;
    EXPECT_EQ(WrapToolBar(bar.buttons.data(), bar.Count(), 32767, bar.metrics), 1);
    EXPECT_TRUE(bar.Wraps().empty());
    EXPECT_EQ(bar.Size(), CSize(98, 22));
    EXPECT_EQ(bar.buttons[1].iBitmap, 50);
}

struct FitCase
{
    const char* name;
    int nLength;
    BOOL bVert;
    std::vector<int> wraps;
    CSize size;
};

TEST(ToolBarLayoutTest, SizeToolBarFindsTheNarrowestRowsAndFitsHeights)
{
    const FitCase cases[] = {
        // 100 wide gives two rows; the narrowest width with two rows is 72.
        {"horizontal balance", 100, FALSE, {2}, CSize(72, 44)},
        {"horizontal one row", 500, FALSE, {}, CSize(144, 22)},
        // Heights: 50 holds two rows of three, 70 three rows of two.
        {"vertical two rows", 50, TRUE, {2}, CSize(72, 44)},
        {"vertical three rows", 70, TRUE, {1, 3}, CSize(48, 66)},
        {"vertical one row", 22, TRUE, {}, CSize(144, 22)},
    };
    for (const FitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bar bar("B B B B B B");
        SizeToolBar(bar.buttons.data(), bar.Count(), c.nLength, c.bVert, bar.metrics);
        EXPECT_EQ(bar.Wraps(), c.wraps);
        EXPECT_EQ(bar.Size(), c.size);
    }
}

} // namespace tool_bar_layout_test
