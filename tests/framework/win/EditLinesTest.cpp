// The multi-line edit's line and position queries, its format rectangle and
// tab stops, EN_UPDATE before EN_CHANGE, the input method's WM_IME_ messages
// and what a composed result puts into code page 932 text.
#include "framework/core/CodePage.h"
#include "framework/win/BeepHook.h"
#include "framework/win/Dialog.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/Edit.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace edit_lines_test
{

namespace
{

constexpr UINT IDC_TEXT = 100;

// Counts since the last reset. It is a global because the beep hook is a plain function, with no
// object to keep the number in.
int g_nBeeps = 0;
void CountBeep(UINT)
{
    ++g_nBeeps;
}

// The edit's messages as its window procedure sees them, in order.
class CLoggingEdit : public CEdit
{
public:
    std::vector<std::string> log;
    // While this is true, WindowProc answers a result message itself and CEdit does not get it.
    bool bSwallowResult = false;

    // Input method messages are logged before they are passed on, so the log holds the order of
    // arrival; all other messages go straight to CEdit.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_IME_STARTCOMPOSITION:
            log.push_back("start");
            break;
        case WM_IME_ENDCOMPOSITION:
            log.push_back("end");
            break;
        case WM_IME_COMPOSITION: {
            HIMC hIMC = ImmGetContext(this);
            // The flags in lParam tell which string the message brings. With GCS_RESULTSTR set,
            // only the result is read and logged, whatever other flags come with it.
            const bool bResult = (lParam & GCS_RESULTSTR) != 0;
            char buf[64] = {};
            // One byte less than the buffer's size is offered, so the zeros it was filled with
            // still end a string of the full 63 bytes.
            ImmGetCompositionString(hIMC, bResult ? GCS_RESULTSTR : GCS_COMPSTR, buf, sizeof(buf) - 1);
            ImmReleaseContext(this, hIMC);
            log.push_back(std::string(bResult ? "result " : "comp ") + U(CString(buf)));
            // Returning here skips CEdit::WindowProc, which would put the result into the text.
            // The log entry is already made, so a swallowed result is still logged.
            if (bResult && bSwallowResult)
                return 0;
            break;
        }
        default:
            break;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

class CEditHost : public CDialog
{
public:
    std::vector<WORD> codes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the control's id and the high word its notification code, so only the
        // codes of the edit under test are kept.
        if (LOWORD(wParam) == IDC_TEXT)
            codes.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

class EditLinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        g_nBeeps = 0;
        // The hook is shared by the whole program: the former one is kept here and TearDown puts
        // it back.
        m_pOldBeep = AfxSetBeepHook(&CountBeep);
        CDialogTemplate t;
        t.strCaption = "Edit";
        t.dwStyle = WS_POPUP | WS_CAPTION;
        t.cx = 200;
        t.cy = 120;
        ASSERT_TRUE(host.CreateIndirect(t, nullptr));
        // There is no ES_AUTOHSCROLL, so text wraps at the edit's width of 120 pixels; the long
        // line in the first test depends on that.
        ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(10, 10, 130, 200), &host, IDC_TEXT));
        host.ShowWindow(SW_SHOW);
        edit.SetFocus();
        PumpPending();
    }
    void TearDown() override
    {
        edit.DestroyWindow();
        host.DestroyWindow();
        AfxSetBeepHook(m_pOldBeep);
    }
    QPlainTextEdit* Widget() { return qobject_cast<QPlainTextEdit*>(edit.GetWidget()); }
    // One event carries both strings. A preedit without a commit starts or changes the
    // composition; an empty preedit with a commit delivers the result and ends it.
    void Send(const QString& preedit, const QString& commit)
    {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(commit);
        QCoreApplication::sendEvent(Widget(), &e);
    }
    std::string Text()
    {
        CString s;
        edit.GetWindowText(s);
        return U(s);
    }

    CEditHost host;
    CLoggingEdit edit;
    AFX_BEEP_HOOK m_pOldBeep = nullptr;
};

} // namespace

TEST_F(EditLinesTest, LinesAreTheLinesShownWithBytePositions)
{
    // "漢字" is 4 bytes, a line break 2.
    edit.SetWindowText(J("ab漢字\r\ncd\r\n\r\nlast"));
    PumpPending();
    EXPECT_EQ(edit.GetLineCount(), 4);
    struct Row
    {
        int line;
        int index;  // byte index of its start
        int length; // bytes without the break
    } rows[] = {{0, 0, 6}, {1, 8, 2}, {2, 12, 0}, {3, 14, 4}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(edit.LineIndex(r.line), r.index);
        EXPECT_EQ(edit.LineLength(r.index), r.length);
        EXPECT_EQ(edit.LineFromChar(r.index), r.line);
        char buf[32] = {};
        EXPECT_EQ(edit.GetLine(r.line, buf, sizeof(buf)), r.length);
    }
    EXPECT_EQ(edit.LineIndex(4), -1);
    // The caret's line when asked with -1.
    edit.SetSel(9, 9);
    EXPECT_EQ(edit.LineFromChar(-1), 1);
    EXPECT_EQ(edit.LineIndex(-1), 8);

    // A long line wraps: its pieces are lines of their own.
    edit.SetWindowText("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll");
    PumpPending();
    const int n = edit.GetLineCount();
    EXPECT_GT(n, 1);
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += edit.LineLength(edit.LineIndex(i));
    // Twelve words of 4 bytes and 11 spaces make 59. Wrapping adds no break characters, and a
    // space at a wrap still counts in one of the pieces, so the lengths add up to the whole text.
    EXPECT_EQ(total, 59);
    EXPECT_EQ(edit.LineFromChar(58), n - 1);
}

TEST_F(EditLinesTest, PositionsAndCharactersAtPointsAgree)
{
    edit.SetWindowText("first\r\nsecond\r\nthird");
    PumpPending();
    const CPoint p0 = edit.PosFromChar(0);
    // "first" and its break take 7 bytes, "second" and its break 8 more, so 7 and 15 are the
    // starts of the second and third lines.
    const CPoint p1 = edit.PosFromChar(7);
    const CPoint p2 = edit.PosFromChar(15);
    EXPECT_EQ(p0.x, p1.x);
    EXPECT_LT(p0.y, p1.y);
    EXPECT_LT(p1.y, p2.y);
    for (const int index : {0, 3, 7, 10, 15})
    {
        SCOPED_TRACE(index);
        const CPoint pt = edit.PosFromChar(static_cast<UINT>(index));
        // The answer packs the character index in the low word and the line in the high word. The
        // point is moved 1 right and 2 down to fall inside the character's cell and not on its
        // edge.
        const auto r = static_cast<DWORD>(edit.CharFromPos(CPoint(pt.x + 1, pt.y + 2)));
        EXPECT_EQ(static_cast<int>(LOWORD(r)), index);
        EXPECT_EQ(static_cast<int>(HIWORD(r)), edit.LineFromChar(index));
    }
}

TEST_F(EditLinesTest, FormatRectangleMovesTheTextAndReadsBack)
{
    edit.SetWindowText("text");
    PumpPending();
    CRect rc;
    edit.GetClientRect(&rc);
    CRect format(rc.left + 20, rc.top + 7, rc.right - 5, rc.bottom - 3);
    edit.SetRect(&format);
    PumpPending();
    CRect back;
    edit.GetRect(&back);
    EXPECT_EQ(back, format);
    // The first character sits at the rectangle's corner.
    const CPoint first = edit.PosFromChar(0);
    EXPECT_EQ(first.x, format.left);
    EXPECT_EQ(first.y, format.top);
    // The distances stay when the window grows.
    edit.MoveWindow(CRect(10, 10, 170, 220));
    edit.GetClientRect(&rc);
    edit.GetRect(&back);
    // The edit has grown from 120 x 190 to 160 x 210, yet the margins of 20, 7, 5 and 3 are the
    // same, so the rectangle follows the client area.
    EXPECT_EQ(back, CRect(rc.left + 20, rc.top + 7, rc.right - 5, rc.bottom - 3));

    // Tab stops in dialog units: a quarter of the average character width.
    const int avg = Widget()->fontMetrics().averageCharWidth();
    EXPECT_TRUE(edit.SetTabStops(15));
    // The division is done in whole numbers before the cast: an average width of 7 gives 105 / 4 =
    // 26, not 26.25.
    EXPECT_DOUBLE_EQ(Widget()->tabStopDistance(), static_cast<double>(avg * 15 / 4));
}

TEST_F(EditLinesTest, UpdateComesBeforeChangeAndCodeMayDelete)
{
    host.codes.clear();
    edit.SetWindowText("abc");
    EXPECT_EQ(host.codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    host.codes.clear();
    edit.SetSel(1, 1);
    // The caret stands after the a, so the key removes the b. A change made by key must notify in
    // the same order as one made by code.
    edit.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(), "ac");
    EXPECT_EQ(host.codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditLinesTest, CompositionsArriveAsInputMethodMessages)
{
    struct Row
    {
        const char* name;
        bool bSwallow;
        const char* typed; // what the edit then holds
        std::vector<std::string> log;
    } rows[] = {
        {"composed and committed", false, "漢字", {"start", "comp か", "comp かん", "result 漢字", "end"}},
        {"the window takes the result itself", true, "", {"start", "comp か", "comp かん", "result 漢字", "end"}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        edit.SetWindowText("");
        edit.log.clear();
        edit.bSwallowResult = r.bSwallow;
        // The first preedit gives both "start" and "comp", the second only another "comp"; the
        // commit then gives "result" and "end".
        Send(QString::fromUtf8("か"), {});
        Send(QString::fromUtf8("かん"), {});
        EXPECT_TRUE(edit.IsImeComposing());
        Send({}, QString::fromUtf8("漢字"));
        EXPECT_FALSE(edit.IsImeComposing());
        EXPECT_EQ(edit.log, r.log);
        EXPECT_EQ(Text(), r.typed);
    }
}

TEST_F(EditLinesTest, ResultsKeepWhatCodePage932HoldsUpToTheLimit)
{
    struct Row
    {
        const char* name;
        const char* before;
        int limit;
        const char* commit;
        const char* after;
        int beeps;
        int maxText; // EN_MAXTEXT heard
    } rows[] = {
        {"Japanese goes in as its bytes", "a", 255, "日本語", "a日本語", 0, 0},
        {"Hangul alone beeps and changes nothing", "a", 255, "한국", "a", 1, 0},
        {"only the characters 932 cannot hold are dropped", "", 255, "漢한字", "漢字", 1, 0},
        {"Chinese simplified characters outside 932 are dropped", "", 255, "汉字", "字", 1, 0},
        {"the limit cuts at a whole character", "abc", 6, "漢字", "abc漢", 0, 1},
        {"no room at all", "abcdef", 6, "x", "abcdef", 0, 1},
    };
    // Limits count bytes: "abc" and 漢 make 5, and 字 would make 7, over the limit of 6, so it is
    // left out whole. The beep is one for each commit, not for each character lost: 한국 loses two
    // and beeps once.
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        edit.bSwallowResult = false;
        edit.LimitText(r.limit);
        edit.SetWindowText(J(r.before));
        edit.SetSel(-1, -1);
        // 100 lies past the end of every row's text, so the caret goes to the end and the commit
        // is appended.
        edit.SetSel(100, 100);
        g_nBeeps = 0;
        // Cleared only now, because setting the text above sends notifications of its own.
        host.codes.clear();
        Send({}, QString::fromUtf8(r.commit));
        EXPECT_EQ(Text(), r.after);
        EXPECT_EQ(g_nBeeps, r.beeps);
        int maxText = 0;
        for (const WORD c : host.codes)
            maxText += c == EN_MAXTEXT ? 1 : 0;
        EXPECT_EQ(maxText, r.maxText);
    }
}

} // namespace edit_lines_test
