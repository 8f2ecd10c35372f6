// The status bar that draws its own pane texts: a text too long for its
// pane ends in "..." after as many whole characters as fit, never half of a
// double-byte one; a disabled indicator is drawn embossed; the panes are
// painted by the bar, not by the toolkit's labels.
#include "ui/bars/StatusBarEx.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/CommandIds.h"
#include "framework/win/FrameWnd.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace status_bar_ex_test
{

namespace
{

const UINT kIndicators[] = {ID_SEPARATOR,      ID_INDICATOR_EXT, ID_INDICATOR_KANA,
                            ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The byte offsets at which a character of the code page 932 text starts,
// and its end.
std::set<int> CharacterStarts(const CString& text)
{
    std::set<int> starts;
    const int n = text.GetLength();
    int i = 0;
    while (i < n)
    {
        starts.insert(i);
        i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < n ? 2 : 1;
    }
    starts.insert(n);
    return starts;
}

QRgb Sys(int nIndex)
{
    const COLORREF c = GetSysColor(nIndex);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Pixels darker than mid grey inside the rectangle of the image.
int CountInk(const QImage& image, const CRect& rc)
{
    int n = 0;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, image.height()); ++y)
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, image.width()); ++x)
            n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return n;
}

// Pixels within 24 of the colour in every channel inside the rectangle.
int CountNear(const QImage& image, const CRect& rc, QRgb colour)
{
    int n = 0;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, image.height()); ++y)
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, image.width()); ++x)
        {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= 24 && std::abs(qGreen(p) - qGreen(colour)) <= 24 &&
                         std::abs(qBlue(p) - qBlue(colour)) <= 24
                     ? 1
                     : 0;
        }
    return n;
}

} // namespace

class StatusBarExTest : public ::testing::Test
{
protected:
    CFrameWnd* frame = nullptr;
    CStatusBarEx bar;

    void SetUp() override
    {
        EnsureQtApp();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 200)));
        ASSERT_TRUE(bar.Create(frame));
        ASSERT_TRUE(bar.SetIndicators(kIndicators, 6));
        PumpPending();
    }
    void TearDown() override
    {
        bar.DestroyWindow();
        if (frame->GetSafeHwnd() != nullptr)
            frame->DestroyWindow();
    }
    int Width(const CString& text) const { return bar.GetTextWidth(text); }
    QImage Grab()
    {
        PumpPending();
        return bar.GetWidget()->grab().toImage();
    }
};

// Over a sweep of pane widths, every text shows whole when it fits, and
// otherwise as the longest run of whole characters that fits with "...",
// or one character and "..." when none does.
TEST_F(StatusBarExTest, ShortensWholeCharactersOnly)
{
    const char* const texts[] = {
        "Ready to print the whole document",  // single-byte only
        "処理中です。しばらくお待ちください", // double-byte only
        "Aあ1い.う-えZお",                    // alternating
        "ｶﾀｶﾅはﾊﾝｶｸです",                     // half-width kana are single bytes
        "表示",                               // a double-byte second byte of '\' (0x5C)
    };
    const CString ellipsis("...");
    for (const char* utf8 : texts)
    {
        const CString text = J(utf8);
        const std::set<int> starts = CharacterStarts(text);
        bar.SetPaneText(1, text);
        for (int cx = 8; cx <= Width(text) + 12; cx += 3)
        {
            bar.SetPaneWidth(1, cx);
            PumpPending();
            CRect rc;
            bar.GetItemRect(1, &rc);
            ASSERT_EQ(rc.Width(), cx) << utf8;
            const int room = cx - 2; // the text starts 2 pixels into the pane
            const CString shown = bar.GetShownText(1);
            SCOPED_TRACE(std::string(utf8) + " at " + std::to_string(cx) + " shows " + U(shown));
            if (Width(text) <= room)
            {
                EXPECT_EQ(shown, text);
                continue;
            }
            ASSERT_GT(shown.GetLength(), 3);
            EXPECT_EQ(shown.Right(3), ellipsis);
            const int kept = shown.GetLength() - 3;
            EXPECT_EQ(shown.Left(kept), text.Left(kept));
            EXPECT_TRUE(starts.count(kept)) << "cut inside a character";
            // As many characters as fit: one more would not, unless only one
            // is kept.
            const int first = *starts.upper_bound(0);
            if (kept > first)
            {
                EXPECT_LE(Width(text.Left(kept)) + Width(ellipsis), room);
            }
            const int next = *starts.upper_bound(kept);
            EXPECT_GT(Width(text.Left(next)) + Width(ellipsis), room);
        }
    }
}

// The panes are drawn by the bar: an enabled pane's text in the window-text
// colour on the button face, a disabled indicator embossed (highlight one
// pixel down and right, the text itself in the shadow colour), and a text
// too long for its pane drawn shortened, within the pane.
TEST_F(StatusBarExTest, PaintsPanesItself)
{
    bar.SetPaneText(0, J("処理可能です"));
    bar.SetPaneWidth(1, 60);
    bar.SetPaneText(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    UINT nID = 0;
    UINT nStyle = 0;
    int cx = 0;
    bar.GetPaneInfo(2, nID, nStyle, cx);
    bar.SetPaneText(2, "KANA");
    bar.SetPaneWidth(2, 50);
    bar.SetPaneInfo(2, nID, nStyle | SBPS_DISABLED, cx);
    const QImage image = Grab();
    ASSERT_TRUE(image.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-status-bar.png")));

    CRect rc0, rc1, rc2;
    bar.GetItemRect(0, &rc0);
    bar.GetItemRect(1, &rc1);
    bar.GetItemRect(2, &rc2);
    const QRgb light = Sys(COLOR_BTNHIGHLIGHT);
    const QRgb shadow = Sys(COLOR_BTNSHADOW);
    EXPECT_GT(CountInk(image, rc0), 20);
    EXPECT_GT(CountInk(image, rc1), 20);
    // The disabled pane has no window-text ink but both emboss colours.
    EXPECT_EQ(CountInk(image, rc2), 0);
    EXPECT_GT(CountNear(image, rc2, light), 5);
    EXPECT_GT(CountNear(image, rc2, shadow), 5);
    // The shortened text keeps to its pane, and ends in dots drawn in it.
    EXPECT_EQ(bar.GetShownText(1).Right(3), CString("..."));
    CRect rcBeyond(rc1.right, rc1.top, rc1.right + 3, rc1.bottom);
    EXPECT_EQ(CountInk(image, rcBeyond), 0);
}

// A pane can be made exactly as wide as asked, 0 included, and the bar's
// font is what texts are measured in.
TEST_F(StatusBarExTest, PaneWidthAndFont)
{
    for (int cx : {0, 1, 37, 120})
    {
        bar.SetPaneWidth(1, cx);
        PumpPending();
        CRect rc;
        bar.GetItemRect(1, &rc);
        EXPECT_EQ(rc.Width(), cx);
    }
    const int before = bar.GetTextWidth("MMMMMMMM");
    LOGFONT lf{};
    lf.lfHeight = -30;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    bar.SetFont(&font);
    EXPECT_GT(bar.GetTextWidth("MMMMMMMM"), before);
    bar.SetFont(nullptr);
}

} // namespace status_bar_ex_test
