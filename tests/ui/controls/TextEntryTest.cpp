// The in-place text entry and the spin box over elements: creation and the
// input method, fitting by grow flags, typing steps, the keys the entry
// takes for itself, numbers only, compositions in code page 932, the Gantt
// task-name rule, numbering and rule lines; the spin box's typing path; the
// text-window helpers. Screenshots go into the build folder.
#include "ui/controls/TextEntry.h"
#include "../../model/table/TableTestSupport.h"
#include "EntryTestSupport.h"
#include "foundation/calendar/Holiday.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/win/BeepHook.h"
#include "framework/win/InputMethod.h"
#include "framework/win/Keys.h"
#include "model/gantt/GanttToday.h"
#include "model/render/ElementPaint.h"
#include "model/richtext/RichTextBox.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/KeyInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/ProgramStrings.h"
#include "ui/controls/DateBox.h"
#include "ui/controls/InPlaceEditor.h"
#include "ui/controls/SpinBox.h"
#include "ui/controls/TextWnd.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace text_entry_test
{

namespace
{

// Counts the beeps raised while CountBeep is hooked in. SetUp zeroes it, and a test that counts
// zeroes it again just before the step it checks, so that earlier beeps don't add up.
int g_nBeeps = 0;
void CountBeep(UINT)
{
    ++g_nBeeps;
}

void Key(QWidget* pWidget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    SendKey(pWidget, key, mods, text);
}

// One event carries both halves. A preedit with an empty commit leaves a composition open in the
// widget, while an empty preedit with a commit ends it with that result.
void Compose(QWidget* pWidget, const char* preedit, const char* commit)
{
    QInputMethodEvent e(QString::fromUtf8(preedit), {});
    e.setCommitString(QString::fromUtf8(commit));
    QCoreApplication::sendEvent(pWidget, &e);
}

// ASCII as keys; anything else as the input method's results.
void Type(QWidget* pWidget, const char* utf8)
{
    // Goes through the text one UTF-16 unit at a time, so two Japanese characters typed here are
    // two separate results. A test that needs one result of several characters calls Compose
    // itself.
    for (const QChar c : QString::fromUtf8(utf8))
    {
        const char16_t u = c.unicode();
        int key = 0;
        if (u >= 'a' && u <= 'z')
            key = Qt::Key_A + (u - 'a');
        else if (u >= 'A' && u <= 'Z')
            key = Qt::Key_A + (u - 'A');
        else if (u >= '0' && u <= '9')
            key = Qt::Key_0 + (u - '0');
        else if (u == ' ')
            key = Qt::Key_Space;
        else if (u == '.')
            key = Qt::Key_Period;
        else if (u == ',')
            key = Qt::Key_Comma;
        else if (u == '-')
            key = Qt::Key_Minus;
        else if (u == '\n')
            key = Qt::Key_Return;
        // Zero means that no branch above knew the character. It then goes in as a commit with no
        // preedit before it, as "後" or the full-width "１" do.
        if (key == 0)
        {
            Compose(pWidget, "", QString(c).toUtf8().constData());
            continue;
        }
        // Capitals carry Shift, as from a real keyboard, and a line feed is sent with the text of
        // the Return key, a carriage return.
        Key(pWidget, key, u >= 'A' && u <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier,
            u == '\n' ? QStringLiteral("\r") : QString(c));
    }
}

COleDateTime D(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

// The clock the tests run under, so that whatever asks CHoliday for the time gets the same day on
// each run. It is the same day that MakeChart fixes for the chart.
COleDateTime FixedNow()
{
    return D(2026, 1, 5);
}

// A plain window standing for the view: it paints the elements under the
// editors and writes down the notifications they send it.
class CPageHost : public CWnd
{
public:
    // Borrowed pointers, drawn in this order, so a later element covers an earlier one. They must
    // stay valid for as long as the window can still be painted.
    std::vector<COlvoObject*> elements;
    int nZoom = 100;
    struct Note
    {
        UINT nID;
        UINT nCode;
    };
    std::vector<Note> notes;

    int Count(UINT nID, UINT nCode, bool = true) const
    {
        int n = 0;
        for (const Note& note : notes)
            n += note.nID == nID && note.nCode == nCode ? 1 : 0;
        return n;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The notification is written down before the base class handles it, and the base class's
        // answer goes back unchanged, so listening doesn't alter what the editor sees.
        if (const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam))
            notes.push_back({static_cast<UINT>(pHdr->idFrom), pHdr->code});
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        // The white ground comes first, because an editor without a background of its own lets
        // what is painted here show through.
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        for (COlvoObject* p : elements)
            p->Draw(&dc, nZoom, 0, true, nullptr, nullptr);
    }
};

} // namespace

// Holds the editors, their elements and the window they open over. Tests make an element with
// Make, MakeTable or MakeChart, open an editor on it with Open, drive it by keys and results, and
// end the edit with Close. Since deleting an entry writes its text into the element, the elements
// must outlive the editors.
class TextEntryTest : public TableTest
{
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        EnsureQtApp();
        AfxResetInputMethod();
        RegisterKindPainters();
        RegisterProgramMenus();
        // The clock and the beep hook are global to the process, so the previous ones are kept
        // here and put back in TearDown for the tests that follow.
        previousClock = CHoliday::SetClock(&FixedNow);
        g_nBeeps = 0;
        oldBeep = AfxSetBeepHook(&CountBeep);
        // A failed assertion here makes the test framework skip the test's body but still run
        // TearDown, so TearDown must cope with a setup that stopped at this point.
        ASSERT_TRUE(host.CreateEx(0, nullptr, "page", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 720, 480), nullptr, 0));
        host.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        // Editors go first: deleting them stores text into elements, and they still use the font
        // contexts and the host window that are given up below. Releasing a context or destroying
        // the window earlier would pull it from under a live editor.
        entries.clear();
        spins.clear();
        for (CFontContext* p : contexts)
            COlvoObject::ReleaseFontContext(p);
        host.DestroyWindow();
        AfxSetBeepHook(oldBeep);
        CHoliday::SetClock(previousClock);
        TableTest::TearDown();
    }

    COlvoObject& Make(int nKind, const char* utf8, RECT rc = {40, 40, 200, 70})
    {
        // The vector owns the element through a pointer, so the reference returned stays good when
        // later calls make the vector grow.
        owned.push_back(std::make_unique<COlvoObject>(nKind, &styles));
        COlvoObject& e = *owned.back();
        e.m_ObjectData.Rect = rc;
        // The test styles mark ids in their font sizes: a readable one.
        e.GetStyle()->FontSize = 105;
        e.SetText(J(utf8));
        return e;
    }

    // What a test may vary when it opens an entry. The defaults describe an entry over the
    // rectangle that Make gives by default, 160 by 30, on white, growing downwards, with the input
    // method open.
    struct Options
    {
        unsigned grow = CTextEntry::GrowDown;
        DWORD style = WS_VISIBLE;
        CRect rc{40, 40, 200, 70};
        bool bImeOpen = true;
        bool bNumbersOnly = false;
        COLORREF back = RGB(255, 255, 255);
        int nZoom = 100;
        // The control number that comes back as idFrom in the entry's notifications; the Escape
        // test counts by it.
        UINT nID = 32768;
    };

    // Opens an entry in the creation order the element side uses.
    CTextEntry* Open(COlvoObject& e, const Options& o)
    {
        auto pEntry = std::make_unique<CTextEntry>();
        // Both flags are set before Create, since the input method is already opened or closed by
        // the time the entry has its window.
        pEntry->m_bImeOpen = o.bImeOpen;
        pEntry->m_bNumbersOnly = o.bNumbersOnly;
        CFontContext* pContext = e.GetScreenFontContext(o.nZoom);
        // Noted before Create is tried, so the context is released in TearDown even when the
        // creation fails and the entry is dropped here.
        if (pContext != nullptr)
            contexts.push_back(pContext);
        pEntry->SetFontAndColor(pContext, o.back);
        if (!pEntry->Create(&e, &host, o.nZoom, o.grow, o.style, o.rc, o.nID))
            return nullptr;
        // Everything but a text box is held to 255 bytes, not characters. A Japanese character
        // counts as two, which the test of the limit relies on.
        if (!e.IsTextBox())
            pEntry->LimitText(255);
        pEntry->ShowWindow(SW_SHOW);
        pEntry->SetFocus();
        PumpPending();
        // The fixture takes ownership and the caller gets a plain pointer, which is good until
        // Close or TearDown deletes the entry.
        entries.push_back(std::move(pEntry));
        return entries.back().get();
    }
    CTextEntry* Open(COlvoObject& e) { return Open(e, Options{}); }

    static QWidget* W(CWnd* p) { return p->GetWidget(); }
    static std::string Text(CWnd* p)
    {
        // The window's text is in the program's code page; U turns it into UTF-8 so that it can be
        // compared with the literals in this source.
        CString s;
        p->GetWindowText(s);
        return U(s);
    }
    // Ends the edit as the element does: deleting the entry stores its text.
    void Close(CTextEntry* pEntry)
    {
        // Finds the entry by its address and erases it, which runs its destructor. The caller's
        // pointer is dead afterwards, so the results are read from the element.
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->get() == pEntry)
            {
                entries.erase(it);
                return;
            }
    }

    COlvoObject& MakeChart()
    {
        // Nine columns, numbered 0 to 8, and three task rows below the heading rows. Column 1
        // holds the task name in the tests that edit one.
        COlvoObject& t = MakeTable(9, COlvoObject::GanttFirstTaskRow + 3, RECT{10, 10, 600, 200});
        t.SetGanttTermUnit(0);
        // Holds today's date fixed only until this method returns, which covers the initialisation
        // of the chart below.
        GanttToday::ScopedToday fixed(D(2026, 1, 5));
        // Person 2, start 3, end 4, term 5, predecessors 6, attainment 7.
        t.InitGanttChart(calendar, 2, 3, 4, 5, 6, 7);
        t.SetGanttExclusive(3);
        return t;
    }

    ProgramStrings strings;
    CPageHost host;
    // Members are destroyed in reverse order, so standing before the editors keeps the elements
    // alive longer than these, even if TearDown did not get to clear them.
    std::vector<std::unique_ptr<COlvoObject>> owned;
    std::vector<std::unique_ptr<CTextEntry>> entries;
    std::vector<std::unique_ptr<CSpinBox>> spins;
    // Font contexts that Open and OpenSpin obtained, given back in TearDown once no editor uses
    // them.
    std::vector<CFontContext*> contexts;
    CHolidayCalendar calendar;
    CHoliday::Clock previousClock = nullptr;
    AFX_BEEP_HOOK oldBeep = nullptr;
};

TEST_F(TextEntryTest, CreationLoadsTheTextAndSetsTheInputMethod)
{
    // Each row gives the state found, the entry's two flags, and the state expected during and
    // after the edit. In the first row a closed method is opened for typing and closed again at
    // the end. In the third, numbers only wins over bImeOpen, so the method is closed although the
    // entry asks for it open.
    struct Row
    {
        const char* name;
        bool bOpenBefore;
        bool bImeOpen;
        bool bNumbersOnly;
        bool bOpenWhileEditing;
        bool bOpenAfter; // the last editor gone
    } rows[] = {
        {"plain text opens a closed input method and closes it again", false, true, false, true, false},
        {"cell kind 7 closes it and leaves it closed", true, false, false, false, false},
        {"numbers only closes it", true, true, true, false, false},
        {"an open one stays open", true, true, false, true, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        HIMC hIMC = ImmGetContext(&host);
        // Must come before Open: the first editor to appear is the one that remembers the state
        // found.
        ImmSetOpenStatus(hIMC, r.bOpenBefore);
        COlvoObject& card = Make(ElementKind::Card, "カード");
        Options o;
        o.bImeOpen = r.bImeOpen;
        o.bNumbersOnly = r.bNumbersOnly;
        CTextEntry* pEntry = Open(card, o);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(Text(pEntry), "カード");
        EXPECT_EQ(U(pEntry->m_strOriginal), "カード");
        EXPECT_EQ(pEntry->GetDlgCtrlID(), 32768);
        EXPECT_EQ(pEntry->GetLimitText(), 255u);
        // Loading the element's text is not an editing step, so there is nothing to undo right
        // after the creation.
        EXPECT_FALSE(pEntry->CanUndo());
        EXPECT_EQ(ImmGetOpenStatus(hIMC) != FALSE, r.bOpenWhileEditing);
        Close(pEntry);
        EXPECT_EQ(ImmGetOpenStatus(hIMC) != FALSE, r.bOpenAfter);
        ImmReleaseContext(&host, hIMC);
    }
}

// Follows the number of open editors: the entry makes it one and opens the method, the spin box
// makes it two and closes it. Deleting the entry leaves one, so nothing is restored; only the end
// of the spin box brings back the state found at the start.
TEST_F(TextEntryTest, TheInputMethodCountIsSharedWithTheSpinBox)
{
    HIMC hIMC = ImmGetContext(&host);
    ImmSetOpenStatus(hIMC, FALSE);
    COlvoObject& chart = MakeChart();
    COlvoObject& card = Make(ElementKind::Card, "a");
    CTextEntry* pEntry = Open(card);
    EXPECT_TRUE(ImmGetOpenStatus(hIMC));
    auto pSpin = std::make_unique<CSpinBox>();
    ASSERT_TRUE(pSpin->Create(chart.GetCell(5, COlvoObject::GanttFirstTaskRow), &host, WS_BORDER | ES_RIGHT,
                              CRect(10, 100, 80, 124)));
    EXPECT_FALSE(ImmGetOpenStatus(hIMC));
    // The entry goes first: the spin box is still an editor, nothing changes.
    ImmSetOpenStatus(hIMC, TRUE);
    Close(pEntry);
    EXPECT_TRUE(ImmGetOpenStatus(hIMC));
    // The last editor restores the closed state found when the first came,
    // also when its window goes before the object.
    pSpin->DestroyWindow();
    pSpin.reset();
    EXPECT_FALSE(ImmGetOpenStatus(hIMC));
    ImmReleaseContext(&host, hIMC);
}

TEST_F(TextEntryTest, TextIsBlackWhereTheBackgroundIsNoneOrTheSameColour)
{
    // With text of RGB(200, 0, 0), a white ground leaves the colour alone. No ground at all, or a
    // ground of exactly that red, turns the text black so that it stays readable.
    struct Row
    {
        const char* name;
        COLORREF back;
        COLORREF textShown;
    } rows[] = {
        {"a background of its own", RGB(255, 255, 255), RGB(200, 0, 0)},
        {"no background", CLR_NONE, RGB(0, 0, 0)},
        {"the text's own colour as background", RGB(200, 0, 0), RGB(0, 0, 0)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject& card = Make(ElementKind::Card, "a");
        Options o;
        o.back = r.back;
        CTextEntry* pEntry = Open(card, o);
        ASSERT_NE(pEntry->GetTextFont(), nullptr);
        // Changed on the open entry's own font, so CtlColor has to look at the colour when it is
        // asked, not only at the creation.
        pEntry->GetTextFont()->m_TextColor = RGB(200, 0, 0);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        const HBRUSH hBrush = pEntry->CtlColor(&dc, CTLCOLOR_EDIT);
        EXPECT_EQ(dc.GetTextColor(), r.textShown);
        LOGBRUSH lb{};
        ASSERT_EQ(::GetObject(hBrush, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
        // The brush is solid just where the entry has a background. For CLR_NONE it must not be,
        // or it would paint over the element below.
        EXPECT_EQ(lb.lbStyle == BS_SOLID, r.back != CLR_NONE);
        Close(pEntry);
    }
}

TEST_F(TextEntryTest, DeletingTheEntryStoresItsText)
{
    COlvoObject& card = Make(ElementKind::Card, "前");
    CTextEntry* pEntry = Open(card);
    // Selects the whole text, so the next character replaces "前" instead of being added to it.
    pEntry->SetSel(0, -1);
    Type(W(pEntry), "後");
    EXPECT_TRUE(pEntry->GetModify());
    EXPECT_EQ(U(CString(card.GetText())), "前"); // not yet
    Close(pEntry);
    EXPECT_EQ(U(CString(card.GetText())), "後");
}

TEST_F(TextEntryTest, GrowFlagsMoveTheRightEdges)
{
    // Each row lists the edges that may move when the text outgrows the box. The other edges must
    // stay exactly where they were; the first row, for one, has no vertical flag, so a second line
    // of text changes neither top nor bottom.
    struct Row
    {
        const char* name;
        unsigned grow;
        bool bLeftMoves, bRightMoves, bTopMoves, bBottomMoves;
        bool bEven; // left and right move by halves
    } rows[] = {
        {"both sides equally", CTextEntry::GrowLeft | CTextEntry::GrowRight, true, true, false, false, true},
        {"left edge only", CTextEntry::GrowLeft, true, false, false, false, false},
        {"right edge only", CTextEntry::GrowRight, false, true, false, false, false},
        {"downwards", CTextEntry::GrowRight | CTextEntry::GrowDown, false, true, false, true, false},
        {"upwards", CTextEntry::GrowRight | CTextEntry::GrowUp, false, true, true, false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject& card = Make(ElementKind::Card, "");
        Options o;
        o.grow = r.grow;
        o.rc = CRect(100, 100, 140, 120);
        CTextEntry* pEntry = Open(card, o);
        CRect before;
        pEntry->GetWindowRect(&before);
        // GetWindowRect answers in screen coordinates. Both rectangles are brought into the
        // host's, where the creation rectangle was given.
        host.ScreenToClient(&before);
        // Too wide for 40 pixels and two lines high for 20, so the text presses on both directions
        // at once and only the flags decide what gives way.
        pEntry->SetWindowText("a much longer line of text\r\nand a second line");
        CRect after;
        pEntry->GetWindowRect(&after);
        host.ScreenToClient(&after);
        EXPECT_EQ(after.left != before.left, r.bLeftMoves);
        EXPECT_EQ(after.right != before.right, r.bRightMoves);
        EXPECT_EQ(after.top != before.top, r.bTopMoves);
        EXPECT_EQ(after.bottom != before.bottom, r.bBottomMoves);
        if (r.bEven)
        {
            // An odd growth can't be halved evenly: 101 pixels more become 50 on one side and 51
            // on the other, so a difference of one is allowed.
            EXPECT_LE(std::abs((before.left - after.left) - (after.right - before.right)), 1);
        }
        Close(pEntry);
    }
}

TEST_F(TextEntryTest, AnEmptyTextIsOneLineOfH)
{
    COlvoObject& empty = Make(ElementKind::Card, "");
    COlvoObject& h = Make(ElementKind::Card, "H");
    Options o;
    o.grow = CTextEntry::GrowRight | CTextEntry::GrowDown;
    o.rc = CRect(10, 10, 200, 100);
    CTextEntry* pEmpty = Open(empty, o);
    EXPECT_FALSE(pEmpty->GetModify()) << "nothing is typed yet";
    // Fitting happens on the first change; an empty text fits to "H".
    pEmpty->FitToText();
    o.rc = CRect(10, 120, 200, 200);
    CTextEntry* pH = Open(h, o);
    EXPECT_EQ(Text(pEmpty), "");
    CRect a, b;
    pEmpty->GetWindowRect(&a);
    pH->GetWindowRect(&b);
    // The boxes were created 190 wide but 90 and 80 high. Equal sizes, and a height below 40, show
    // that both were fitted to one line rather than left as they were given.
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_LT(a.Height(), 40);
}

TEST_F(TextEntryTest, TypingStepsUndoAndRedo)
{
    COlvoObject& card = Make(ElementKind::Card, "");
    CTextEntry* pEntry = Open(card);
    Type(W(pEntry), "abc");
    ASSERT_EQ(Text(pEntry), "abc");
    // Each character typed is a step of its own, so three keys leave three states to go back
    // through.
    ASSERT_EQ(pEntry->GetUndoList().GetSize(), 3);
    EXPECT_EQ(U(pEntry->GetUndoList()[0]), "タイピイング");

    // The steps run on one entry and each starts from the result of the one before. From "abc"
    // with three undo states, two undos leave one state to undo and two to redo; typing "x"
    // empties the redo list and gives two and none. Undo or redo with an empty list changes
    // nothing, as the last row shows with its second undo on "".
    struct Step
    {
        const char* action; // "undo", "redo" or text to type
        const char* text;
        bool bCanUndo, bCanRedo;
        int undoCount, redoCount;
    } steps[] = {
        {"undo", "ab", true, true, 2, 1},
        {"undo", "a", true, true, 1, 2},
        // Typing after undoing drops the two undone states and adds one.
        {"x", "ax", true, false, 2, 0},
        {"redo", "ax", true, false, 2, 0},
        {"undo", "a", true, true, 1, 1},
        // Redo back to the newest state: its text and selection come back.
        {"redo", "ax", true, false, 2, 0},
        {"undo", "a", true, true, 1, 1},
        {"undo", "", false, true, 0, 2},
        {"undo", "", false, true, 0, 2},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.action) + " -> " + s.text);
        if (std::string(s.action) == "undo")
            pEntry->Undo();
        else if (std::string(s.action) == "redo")
            pEntry->Redo();
        else
            Type(W(pEntry), s.action);
        EXPECT_EQ(Text(pEntry), s.text);
        // The entry's own copy of the text must follow the window through undo and redo as well as
        // through typing.
        EXPECT_EQ(U(pEntry->m_strText), s.text);
        EXPECT_EQ(pEntry->CanUndo(), s.bCanUndo);
        EXPECT_EQ(pEntry->CanRedo(), s.bCanRedo);
        EXPECT_EQ(pEntry->GetUndoList().GetSize(), s.undoCount);
        EXPECT_EQ(pEntry->GetRedoList().GetSize(), s.redoCount);
    }
    // The selection saved with the newest text is the caret after "ax".
    while (pEntry->Redo())
    {
    }
    // The start of the selection is in the low word and its end in the high word; both are 2, a
    // caret behind the second character.
    EXPECT_EQ(pEntry->GetSel(), static_cast<DWORD>(MAKELONG(2, 2)));
}

TEST_F(TextEntryTest, EscapeCancelsACompositionFirstThenEndsTheEdit)
{
    COlvoObject& card = Make(ElementKind::Card, "a");
    CTextEntry* pEntry = Open(card);
    pEntry->SetSel(1, 1);
    // A preedit without a result, so the composition is still open when Escape arrives.
    Compose(W(pEntry), "かな", "");
    ASSERT_TRUE(pEntry->IsComposing());
    // Forgets what the entry sent while it was opened and composed in, so only Escape's own
    // notifications are counted.
    host.notes.clear();
    Key(W(pEntry), Qt::Key_Escape);
    EXPECT_FALSE(pEntry->IsComposing());
    EXPECT_EQ(host.Count(32768, NM_EDITOR_ESCAPE, true), 0);
    EXPECT_EQ(Text(pEntry), "a");
    Key(W(pEntry), Qt::Key_Escape);
    EXPECT_EQ(host.Count(32768, NM_EDITOR_ESCAPE, true), 1);
    EXPECT_EQ(Text(pEntry), "a");
}

TEST_F(TextEntryTest, TabMovesBetweenFieldsOrIsSwallowedInCells)
{
    COlvoObject& table = MakeTable(2, 2);
    COlvoObject& card = Make(ElementKind::Card, "");
    // Each row gives the element, whether the services accept the move, and what must be asked and
    // typed. A refused move types a tab in a card but not in a cell, an accepted one types
    // nothing, and Ctrl+Tab skips the question and types a tab even in a cell.
    struct Row
    {
        const char* name;
        COlvoObject* pElement;
        bool bAccept;
        Qt::KeyboardModifiers mods;
        const char* typed;
        std::vector<std::string> calls;
    } rows[] = {
        {"a card types a tab when nobody takes the move", &card, false, Qt::NoModifier, "\t", {"EditNextField(2,0)"}},
        {"a cell never types one", table.GetCell(0, 0), false, Qt::NoModifier, "", {"EditNextField(15,0)"}},
        {"Shift+Tab asks for the previous field",
         table.GetCell(1, 0),
         false,
         Qt::ShiftModifier,
         "",
         {"EditPreviousField(15,0)"}},
        {"a move that is taken types nothing", &card, true, Qt::NoModifier, "", {"EditNextField(2,0)"}},
        {"Ctrl+Tab types a tab in a cell and asks nothing", table.GetCell(0, 1), false, Qt::ControlModifier, "\t", {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // The entry starts empty, so its text after the key is exactly what the key typed.
        r.pElement->SetText("");
        CTextEntry* pEntry = Open(*r.pElement);
        services.acceptFieldMove = r.bAccept;
        services.calls.clear();
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, so sending Key_Tab with Shift
        // would not be what a keyboard produces.
        Key(W(pEntry), r.mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, r.mods, QStringLiteral("\t"));
        PumpPending();
        std::vector<std::string> moves;
        // Opening and typing may record other calls too, so only those that ask for a field are
        // compared.
        for (const std::string& c : services.calls)
            if (c.find("Field") != std::string::npos)
                moves.push_back(c);
        EXPECT_EQ(moves, r.calls);
        EXPECT_EQ(Text(pEntry), r.typed);
        Close(pEntry);
    }
}

TEST_F(TextEntryTest, NumbersOnlyRefusesOtherCharactersWithABeep)
{
    COlvoObject& table = MakeTable(2, 2);
    COlvoObject* pCell = table.GetCell(0, 0);
    Options o;
    o.bNumbersOnly = true;
    CTextEntry* pEntry = Open(*pCell, o);
    // Digits, point, comma and space pass; a letter and the minus sign don't. The full-width "１"
    // arrives as an input method's result, not as a key, and is refused as well, so the rule
    // covers both ways in.
    struct Row
    {
        const char* typed;
        bool bAccepted;
    } rows[] = {{"1", true}, {".", true}, {",", true}, {" ", true}, {"a", false}, {"-", false}, {"１", false}};
    // Grows with each accepted character, since all rows type into the same entry. It ends as "1.,
    // " and the backspace below then takes away the space.
    std::string expected;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.typed);
        g_nBeeps = 0;
        Type(W(pEntry), r.typed);
        if (r.bAccepted)
            expected += r.typed;
        EXPECT_EQ(Text(pEntry), expected);
        EXPECT_EQ(g_nBeeps, r.bAccepted ? 0 : 1);
    }
    // Backspace edits.
    Key(W(pEntry), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Text(pEntry), "1.,");
}

TEST_F(TextEntryTest, CompositionsGoInOnceAsCodePage932)
{
    COlvoObject& card = Make(ElementKind::Card, "");
    CTextEntry* pEntry = Open(card);
    // A Japanese result is its code page 932 bytes in the element.
    Compose(W(pEntry), "にほん", "");
    // The result replaces the preedit "にほん"; the kana must not stay in the text beside it.
    Compose(W(pEntry), "", "日本");
    EXPECT_EQ(pEntry->m_strText, J("日本"));
    // A character typed at once after the result is neither lost nor replaced.
    Type(W(pEntry), "a");
    EXPECT_EQ(Text(pEntry), "日本a");
    // Hangul beeps and loses nothing else.
    g_nBeeps = 0;
    // "한" has no code in code page 932, so it can't be stored in the element and is refused with a
    // single beep.
    Compose(W(pEntry), "", "한");
    EXPECT_EQ(g_nBeeps, 1);
    Type(W(pEntry), "b");
    EXPECT_EQ(Text(pEntry), "日本ab");
    // The result is one typing step.
    pEntry->Undo();
    pEntry->Undo();
    EXPECT_EQ(Text(pEntry), "日本");
    pEntry->Undo();
    EXPECT_EQ(Text(pEntry), "");
    // Brings the result back so that closing has something to store; the comparison below is then
    // made on the element's bytes.
    pEntry->Redo();
    Close(pEntry);
    EXPECT_EQ(CString(card.GetText()), J("日本"));
}

TEST_F(TextEntryTest, TheLimitCutsAResultAtAWholeCharacter)
{
    COlvoObject& card = Make(ElementKind::Card, "");
    CTextEntry* pEntry = Open(card);
    // With 253 bytes there, two are left below the limit of 255. "漢" takes both and "字" is dropped
    // whole; a cut at any other place would leave half a character behind.
    pEntry->SetWindowText(CString('a', 253));
    pEntry->SetSel(253, 253);
    Compose(W(pEntry), "", "漢字");
    CString text;
    pEntry->GetWindowText(text);
    EXPECT_EQ(text.GetLength(), 255);
    EXPECT_EQ(U(text.Mid(253)), "漢");
}

// An unfinished composition is not thrown away when the focus leaves: "かな" goes in at the caret
// behind "x" and becomes a step that can be undone.
TEST_F(TextEntryTest, LosingTheFocusCommitsAComposition)
{
    COlvoObject& card = Make(ElementKind::Card, "x");
    CTextEntry* pEntry = Open(card);
    pEntry->SetSel(1, 1);
    Compose(W(pEntry), "かな", "");
    host.SetFocus();
    PumpPending();
    EXPECT_FALSE(pEntry->IsComposing());
    EXPECT_EQ(Text(pEntry), "xかな");
    EXPECT_TRUE(pEntry->CanUndo());
}

TEST_F(TextEntryTest, DeleteReachesTheEntryNotTheFrame)
{
    COlvoObject& card = Make(ElementKind::Card, "abc");
    CTextEntry* pEntry = Open(card);
    pEntry->SetSel(0, 0);
    Key(W(pEntry), Qt::Key_Delete);
    EXPECT_EQ(Text(pEntry), "bc");
}

TEST_F(TextEntryTest, GanttTaskNameUnlocksTheRowsTermAndPersonCells)
{
    COlvoObject& chart = MakeChart();
    const int row = COlvoObject::GanttFirstTaskRow + 1;
    COlvoObject* pName = chart.GetCell(1, row);
    COlvoObject* pTerm = chart.GetCell(5, row);
    COlvoObject* pPerson = chart.GetCell(2, row);
    // Locked by hand first, so the first row can show that entering a name unlocks them.
    pTerm->SetTextEditable(false);
    pPerson->SetTextEditable(false);
    CTextEntry* pEntry = Open(*pName);
    // The rows use one entry in turn, and each must turn the two cells' state round. If a row
    // expected the state already there, the wait for the timer would end at once and prove
    // nothing.
    struct Row
    {
        const char* name;
        const char* typed;
        bool bByTab; // else by the half-second timer
        bool bEditable;
    } rows[] = {
        {"a name typed and Tab", "作業", true, true},
        {"the name removed, after the timer", "", false, false},
        {"a name again, after the timer", "設計", false, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        pEntry->SetSel(0, -1);
        // Typing an empty string would send no key at all, so removing the name takes a Delete on
        // the selected text.
        if (*r.typed != '\0')
            Type(W(pEntry), r.typed);
        else
            Key(W(pEntry), Qt::Key_Delete);
        if (r.bByTab)
            Key(W(pEntry), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        else
            ASSERT_TRUE(PumpUntil([&] { return pTerm->IsTextEditable() == r.bEditable; }, 3000));
        // The name is already in the cell although the entry is still open; here the text is
        // stored during the edit and not only when the entry is deleted.
        EXPECT_EQ(U(CString(pName->GetText())), r.typed);
        EXPECT_EQ(pTerm->IsTextEditable(), r.bEditable);
        EXPECT_EQ(pPerson->IsTextEditable(), r.bEditable);
    }
}

TEST_F(TextEntryTest, ContextMenusByElement)
{
    COlvoObject& chart = MakeChart();
    COlvoObject& card = Make(ElementKind::Card, "a");
    struct Row
    {
        const char* name;
        COlvoObject* pElement;
        UINT nLastCommand;
        int nItems;
    } rows[] = {
        {"plain text", &card, 33292, 9},
        {"Gantt chart cell", chart.GetCell(1, COlvoObject::GanttFirstTaskRow), 57632, 7},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CTextEntry* pEntry = Open(*r.pElement);
        std::vector<UINT> ids;
        WhenPopupShown([&](QMenu* pMenu) {
            // Runs while the menu is up, within the SendMessage below, and has to close the menu
            // so that the call comes back. Separators are noted as 0 and so count towards the
            // expected number of items.
            for (QAction* a : pMenu->actions())
                ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
            pMenu->close();
        });
        // A position of -1 is what Windows passes when the menu is called from the keyboard
        // instead of by the mouse.
        pEntry->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pEntry->m_hWnd), static_cast<LPARAM>(-1));
        ASSERT_EQ(static_cast<int>(ids.size()), r.nItems);
        EXPECT_EQ(ids.front(), 57643u);
        EXPECT_EQ(ids.back(), r.nLastCommand);
        Close(pEntry);
    }
}

TEST_F(TextEntryTest, RightButtonPutsTheCaretThereAndShowsTheMenu)
{
    COlvoObject& card = Make(ElementKind::Card, "abcdef");
    CTextEntry* pEntry = Open(card);
    pEntry->SetSel(0, 0);
    QWidget* pViewport = qobject_cast<QPlainTextEdit*>(W(pEntry))->viewport();
    const CPoint pt = pEntry->PosFromChar(4);
    // One pixel right of the left edge of "e" and a little below its top, which is nearer to
    // position 4 than to 5. Mouse events go to the viewport of a QPlainTextEdit, so the point is
    // mapped into it.
    const QPointF at = QPointF(pViewport->mapFrom(W(pEntry), QPoint(pt.x + 1, pt.y + 3)));
    bool bShown = false;
    WhenPopupShown([&](QMenu* pMenu) {
        bShown = true;
        pMenu->close();
    });
    QMouseEvent press(QEvent::MouseButtonPress, at, pViewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &press);
    // Checked between the two events: the press alone has to move the caret, and the menu then
    // works on the new position when the button is released.
    EXPECT_EQ(pEntry->GetSel(), static_cast<DWORD>(MAKELONG(4, 4)));
    QMouseEvent release(QEvent::MouseButtonRelease, at, pViewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(pViewport, &release);
    EXPECT_TRUE(bShown);
}

TEST_F(TextEntryTest, NumbersOnFirstLinesOfParagraphsAndRuleLines)
{
    COlvoObject& frame = Make(ElementKind::TextBox, "", {20, 20, 180, 200});
    frame.SetListFormat("#.", 0);
    const char* words = "one two three four five six seven eight nine ten eleven twelve";
    // The first paragraph is too long for the width of 160 and wraps, while the second is a single
    // word. That gives lines with and without the start of a paragraph.
    frame.SetText((std::string(words) + "\nsecond").c_str());
    Options o;
    o.grow = 0;
    o.rc = CRect(20, 20, 180, 200);
    o.back = RGB(255, 255, 200);
    CTextEntry* pEntry = Open(frame, o);
    CRect rcFormat;
    pEntry->GetRect(&rcFormat);
    EXPECT_GT(rcFormat.left, 0); // room for the numbers
    const int nLines = pEntry->GetLineCount();
    ASSERT_GE(nLines, 4);
    PumpPending();
    const QImage shot = W(pEntry)->grab().toImage();
    // A line shows a number in the margin only where its paragraph starts.
    auto inkLeftOfText = [&](int line) {
        // Counts the pixels that differ from the background in ten rows of the given line,
        // starting two below its top, and only in the columns left of the text.
        const int y0 = pEntry->PosFromChar(static_cast<UINT>(pEntry->LineIndex(line))).y;
        const QRgb back = qRgb(255, 255, 200);
        int ink = 0;
        for (int y = y0 + 2; y < y0 + 12; ++y)
            for (int x = 0; x < rcFormat.left - 1; ++x)
                ink += shot.pixel(x, y) != back ? 1 : 0;
        return ink;
    };
    // Two past the end of the first paragraph lies inside "second" whether the line break counts
    // as one character or as two.
    const int nSecond = pEntry->LineFromChar(static_cast<int>(std::strlen(words)) + 2);
    for (int line = 0; line < nLines; ++line)
    {
        SCOPED_TRACE(line);
        const bool bStarts = line == 0 || line == nSecond;
        EXPECT_EQ(inkLeftOfText(line) > 0, bStarts);
    }
    Close(pEntry);
}

// The spin box of a number cell.
class SpinBoxTest : public TextEntryTest
{
protected:
    // Like Open, but for a spin box on a cell: the window is created first and then gets its
    // range. The box belongs to the fixture and the pointer is good until TearDown or the test
    // itself clears spins.
    CSpinBox* OpenSpin(COlvoObject& cell, int nLower, int nUpper)
    {
        auto pSpin = std::make_unique<CSpinBox>();
        CFontContext* pContext = cell.GetScreenFontContext(100);
        if (pContext != nullptr)
            contexts.push_back(pContext);
        pSpin->SetFontAndColor(pContext, RGB(255, 255, 255));
        if (!pSpin->Create(&cell, &host, WS_BORDER | ES_RIGHT, CRect(20, 60, 100, 84)))
            return nullptr;
        pSpin->SetRange(nLower, nUpper);
        pSpin->SetFocus();
        PumpPending();
        spins.push_back(std::move(pSpin));
        return spins.back().get();
    }
};

TEST_F(SpinBoxTest, TypedValuesInRangeAreStoredOnce)
{
    COlvoObject& chart = MakeChart();
    COlvoObject* pCell = chart.GetCell(7, COlvoObject::GanttFirstTaskRow);
    pCell->SetText("40");
    // The rows follow one another on the same box. 150 is held at 100 on the spin and doesn't
    // reach the cell. 4294967297 is 2^32 + 1: wrapped to 32 bits it would be 1 and pass as a value
    // in range. It has to saturate instead, so the cell keeps 75 and the earlier value is still
    // pending.
    struct Row
    {
        const char* name;
        const char* typed; // replaces the box's text at once
        int nPos;          // the spin's position then
        const char* cell;  // the cell's text then
        bool bPending;
    } rows[] = {
        {"a value out of range moves the spin only", "150", 100, "40", false},
        {"the cell's own value stores nothing", "40", 40, "40", false},
        {"a value in range is stored and waits", "75", 75, "75", true},
        {"a digit string past the integer range stores nothing", "4294967297", 100, "75", true},
    };
    CSpinBox* pSpin = OpenSpin(*pCell, 0, 100);
    ASSERT_NE(pSpin, nullptr);
    EXPECT_EQ(Text(pSpin), "40");
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Sets the whole text in one go. Typed key by key, 150 would pass through 1 and 15, which
        // are in range and would be stored on the way.
        pSpin->SetWindowText(r.typed);
        // What the user typed stays in the box even where the spin's position was held at the
        // bound.
        EXPECT_EQ(Text(pSpin), r.typed);
        EXPECT_EQ(pSpin->GetSpin().GetPos32(), r.nPos);
        EXPECT_EQ(U(CString(pCell->GetText())), r.cell);
        EXPECT_EQ(pSpin->IsPending(), r.bPending);
    }
    // Leaving the box applies the pending value.
    host.SetFocus();
    PumpPending();
    EXPECT_FALSE(pSpin->IsPending());
}

TEST_F(SpinBoxTest, ValueOfTextSaturates)
{
    // Reads the digits up to the first other character, so "12ab" is 12 and "x5" is 0, as is an
    // empty text. From 2147483648 on, the largest int comes back; the row of twenty nines would
    // not fit into 64 bits either.
    struct Row
    {
        const char* text;
        int value;
    } rows[] = {{"", 0},
                {"12", 12},
                {"12ab", 12},
                {"2147483647", 2147483647},
                {"2147483648", 2147483647},
                {"4294967297", 2147483647},
                {"99999999999999999999", 2147483647},
                {"x5", 0}};
    for (const Row& r : rows)
        EXPECT_EQ(CSpinBox::ValueOfText(r.text), r.value) << r.text;
}

TEST_F(SpinBoxTest, OnlyDigitsAndBackspaceAreTyped)
{
    COlvoObject& chart = MakeChart();
    COlvoObject* pCell = chart.GetCell(5, COlvoObject::GanttFirstTaskRow);
    pCell->SetText("");
    CSpinBox* pSpin = OpenSpin(*pCell, 1, 999);
    // The point is refused here, although a text entry that takes numbers only lets it through.
    for (const char* typed : {"a", "-", "."})
    {
        SCOPED_TRACE(typed);
        g_nBeeps = 0;
        Type(W(pSpin), typed);
        EXPECT_EQ(g_nBeeps, 1);
        EXPECT_EQ(Text(pSpin), "");
    }
    Type(W(pSpin), "12");
    Key(W(pSpin), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Text(pSpin), "1");
}

TEST_F(SpinBoxTest, TheSpinOfAnEmptyBoxShowsTheLowerBound)
{
    COlvoObject& chart = MakeChart();
    COlvoObject* pCell = chart.GetCell(5, COlvoObject::GanttFirstTaskRow);
    pCell->SetText("");
    CSpinBox* pSpin = OpenSpin(*pCell, 1, 999);
    // Press and Release together make one click upwards. The first click on an empty box gives 1,
    // the lower bound, and counts as a change by the user.
    pSpin->GetSpin().Press(true);
    pSpin->GetSpin().Release();
    EXPECT_EQ(Text(pSpin), "1");
    EXPECT_TRUE(pSpin->GetModify());
}

TEST_F(SpinBoxTest, TabAppliesTheValueBeforeMoving)
{
    // Notes the task's term when editing is asked to move on.
    struct COrderServices : RecordingServices
    {
        const COlvoObject* pBar = nullptr;
        // Starts at a value that the test doesn't expect, so a move that was never asked for can't
        // pass as a correct order.
        LONG termAtMove = -1;
        bool EditNextField(COlvoObject& e) override
        {
            // Reads the bar at the very moment of the request. A value applied only after the move
            // would still show the old term here.
            termAtMove = pBar->m_ObjectData.Property.TermBarProp.Term;
            return RecordingServices::EditNextField(e);
        }
    } order;
    SetElementServices(&order);
    COlvoObject& chart = MakeChart();
    const int row = COlvoObject::GanttFirstTaskRow;
    order.pBar = chart.GetGanttRowCell(row);
    COlvoObject* pCell = chart.GetCell(5, row);
    pCell->SetText("1");
    CSpinBox* pSpin = OpenSpin(*pCell, 1, 999);
    // The box goes before the services it reports to.
    struct CEnd
    {
        std::vector<std::unique_ptr<CSpinBox>>& spins;
        RecordingServices& services;
        // Being declared after order, this object is destroyed before it, so the box is gone and
        // the fixture's services are back while order still exists.
        ~CEnd()
        {
            spins.clear();
            SetElementServices(&services);
        }
    } end{spins, services};
    pSpin->SetSel(0, -1);
    Type(W(pSpin), "3");
    EXPECT_TRUE(pSpin->IsPending());
    Key(W(pSpin), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_FALSE(pSpin->IsPending());
    // The 3 typed in the cell stands as 30 in the bar's term, so the value had been applied when
    // the move was asked for.
    EXPECT_EQ(order.termAtMove, 30);
    // Escape ends the edit through the parent.
    Key(W(pSpin), Qt::Key_Escape);
    EXPECT_EQ(host.Count(CSpinBox::ControlID, NM_EDITOR_ESCAPE, true), 1);
}

TEST_F(TextEntryTest, TextWindowHelpersTreatTheEntry)
{
    COlvoObject& card = Make(ElementKind::Card, "hello");
    CTextEntry* pEntry = Open(card);
    EXPECT_FALSE(IsRichTextWindow(pEntry));
    // Selects the characters at 1 and 2, "el", as the end is not included. Replacing them gives
    // "hELlo" and leaves one step in the undo list.
    TextWndSetSel(pEntry, 1, 3);
    EXPECT_EQ(TextWndGetSel(pEntry), static_cast<DWORD>(MAKELONG(1, 3)));
    TextWndReplaceSel(pEntry, "EL");
    EXPECT_EQ(Text(pEntry), "hELlo");
    EXPECT_TRUE(TextWndCanUndo(pEntry));
    EXPECT_EQ(TextWndGetUndoList(pEntry).size(), 1u);
    EXPECT_TRUE(TextWndUndo(pEntry));
    EXPECT_EQ(Text(pEntry), "hello");
    EXPECT_TRUE(TextWndCanRedo(pEntry));
    EXPECT_TRUE(TextWndRedo(pEntry));
    EXPECT_EQ(Text(pEntry), "hELlo");
    TextWndSetSel(pEntry, 0, 1);
    TextWndClear(pEntry);
    EXPECT_EQ(Text(pEntry), "ELlo");

    // A rich-text box alike: its selection packed the same way.
    CRichTextBox box("", nullptr, 100);
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 200, 260), &host));
    box.ReplaceSel(QStringLiteral("0123456789abc"));
    EXPECT_TRUE(IsRichTextWindow(&box));
    TextWndSetSel(&box, 3, 10);
    // Both kinds of window pack the selection alike, here the end 10 in the high word and the
    // start 3 in the low word, so a caller need not know which one it has.
    EXPECT_EQ(TextWndGetSel(&box), static_cast<DWORD>(10 * 65536 + 3));
    TextWndReplaceSel(&box, "x");
    // The seven characters from 3 to 9 gave way to one "x".
    EXPECT_EQ(box.GetText(), QStringLiteral("012xabc"));
    TextWndSetSel(&box, 0, 1);
    TextWndClear(&box);
    EXPECT_EQ(box.GetText(), QStringLiteral("12xabc"));
    box.DestroyWindow();

    // Nothing happens for a window of neither kind.
    EXPECT_EQ(TextWndGetSel(&host), 0u);
    EXPECT_FALSE(TextWndUndo(nullptr));
    EXPECT_TRUE(TextWndGetUndoList(&host).empty());
}

// Draws typical uses of the editors into image files for looking at. The checks cover the creation
// of the editors and the saving, not the picture itself.
TEST_F(TextEntryTest, Screenshots)
{
    const QString dir = QStringLiteral(TIVANE_BINARY_DIR);
    // An entry over a card.
    {
        // The card under edit is drawn without its text; the entry shows it.
        COlvoObject& card = Make(ElementKind::Card, "", {40, 40, 240, 110});
        // A second, empty card with the same place and looks. The host paints this one, so the
        // text isn't drawn twice where the entry, having no background, lets the card show
        // through.
        COlvoObject& under = Make(ElementKind::Card, "", {40, 40, 240, 110});
        for (COlvoObject* p : {&card, &under})
        {
            // The test styles mark ids, not looks: a card as the program's.
            StyleData& look = *p->GetStyle();
            look.FontSize = 105;
            look.Foreground = RGB(0, 0, 0);
            look.Background = RGB(255, 255, 204);
            look.TextColor = RGB(0, 0, 128);
            look.BackColor = CLR_NONE;
            look.Shape = 1;
            look.Shadow = 1;
            look.Depth = 3;
        }
        card.SetText(J("アイデアを\r\n書き留める"));
        host.elements = {&under};
        host.Invalidate();
        Options o;
        o.grow = CTextEntry::GrowRight | CTextEntry::GrowDown;
        o.rc = CRect(44, 44, 120, 60);
        o.back = CLR_NONE;
        CTextEntry* pEntry = Open(card, o);
        pEntry->SetSel(-1, -1);
        // Position 100 lies past the end of this short text, so that the mark typed next comes
        // after its last character.
        pEntry->SetSel(100, 100);
        Type(W(pEntry), "！");
        PumpPending();
        EXPECT_TRUE(host.GetWidget()->grab().save(dir + "/ui-text-entry-card.png"));
        Close(pEntry);
    }
    // A spin cell and a date cell of a Gantt chart.
    {
        COlvoObject& chart = MakeChart();
        for (COlvoObject* p : chart.m_tableCells)
            if (p != nullptr)
            {
                p->GetStyle()->Background = RGB(255, 255, 255);
                p->GetStyle()->Foreground = RGB(0, 0, 0);
                p->GetStyle()->FontSize = 90;
            }
        chart.GetStyle()->Foreground = RGB(0, 0, 0);
        const int row = COlvoObject::GanttFirstTaskRow;
        chart.GetCell(1, row)->SetText(J("設計"));
        host.elements = {&chart};
        host.Invalidate();
        auto cellRect = [&](int col) {
            CRect rc = chart.GetCell(col, row)->GetRect(100, true, false, false, false);
            rc.InflateRect(0, 0, 1, 1);
            return rc;
        };
        COlvoObject* pTerm = chart.GetCell(5, row);
        pTerm->SetText("12");
        auto pSpin = std::make_unique<CSpinBox>();
        pSpin->SetFontAndColor(nullptr, RGB(255, 255, 255));
        CRect rcTerm = cellRect(5);
        rcTerm.right += 16;
        ASSERT_TRUE(pSpin->Create(pTerm, &host, WS_BORDER | ES_RIGHT, rcTerm));
        pSpin->SetRange(1, 999);
        COlvoObject* pStart = chart.GetCell(3, row);
        CDateBox date;
        ASSERT_TRUE(date.Create(cellRect(3), &host, pStart));
        date.SetDate(pStart->m_dtValue);
        // The condition is never true, so this pumps messages for the full 200 milliseconds to let
        // both editors settle before the picture is taken.
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(host.GetWidget()->grab().save(dir + "/ui-text-entry-gantt-cells.png"));
        date.DestroyWindow();
    }
    // A numbered frame with rule lines, at 100 % and magnified from 50 %.
    // A numbered frame with rule lines at 100 % and at 50 %, and one edited
    // magnified: the page at 50 %, the entry at 100 % from the frame's corner.
    struct Shot
    {
        // The two zooms are separate because a frame on a reduced page can be edited at a larger
        // size than it is drawn.
        const char* name;
        int pageZoom;
        int entryZoom;
    } shots[] = {{"100", 100, 100}, {"50", 50, 50}, {"magnified-50", 50, 100}};
    for (const Shot& shot : shots)
    {
        COlvoObject& frame = Make(ElementKind::TextBox, "", {40, 40, 320, 220});
        frame.SetListFormat("#.", 0);
        frame.m_ObjectData.Property.TextBox.RuleLine = 1;
        frame.SetText(J("最初の段落はとても長いので折り返して次の行に続きます\r\n二番目\r\n三番目"));
        COlvoObject& page = Make(ElementKind::Rectangle, "", {10, 10, 400, 300});
        page.GetStyle()->Background = RGB(230, 240, 255);
        // Only the page is painted by the host, not the frame, so the numbers and lines in the
        // picture come from the entry.
        host.elements = {&page};
        host.nZoom = shot.pageZoom;
        host.Invalidate();
        Options o;
        o.grow = 0;
        o.nZoom = shot.entryZoom;
        // The corner follows the page's zoom and the size follows the entry's. For "magnified-50"
        // the corner is 40 * 50 / 100 = 20, and the size stays 280 by 180, so the rectangle is 20,
        // 20, 300, 200. For "50" it is 20, 20, 160, 110.
        const int x = 40 * shot.pageZoom / 100;
        o.rc = CRect(x, x, x + 280 * shot.entryZoom / 100, x + 180 * shot.entryZoom / 100);
        o.back = RGB(255, 255, 230);
        o.style = WS_VISIBLE | WS_BORDER;
        CTextEntry* pEntry = Open(frame, o);
        // Leaves four pixels free on each side. The rectangle is relative to the entry itself, so
        // it starts at 4 and not at the entry's place on the page.
        pEntry->SetMargins(CRect(4, 4, o.rc.Width() - 4, o.rc.Height() - 4));
        PumpPending();
        EXPECT_TRUE(
            host.GetWidget()->grab().save(dir + QStringLiteral("/ui-text-entry-numbered-%1.png").arg(shot.name)));
        Close(pEntry);
    }
}

} // namespace text_entry_test
