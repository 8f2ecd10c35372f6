/*
 * Drives spin buttons, sliders, a progress bar and a scroll bar inside a live dialog and checks
 * both the values they hold and the messages their parent receives. RangesTemplate lays the
 * controls out, CRangesDialog sets their ranges and turns incoming notifications into text lines,
 * and the fixture opens the dialog while catching message boxes. Input arrives as synthetic Qt
 * events, widget actions or framework calls, and results are read through the framework and in
 * places from the Qt widget underneath. Tests that compare notifications depend on order: open,
 * prepare, clear the recorded events, act, then compare.
 */
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Button.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/Progress.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/Slider.h"
#include "framework/win/SpinButton.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace range_controls_test
{

namespace
{

constexpr UINT IDC_BUDDY = 300;
constexpr UINT IDC_SPIN = 301;
// The buddy edit of IDC_WIDE_SPIN, as IDC_BUDDY is that of IDC_SPIN; the pairing comes from the
// item order in RangesTemplate.
constexpr UINT IDC_PLAIN = 302;
constexpr UINT IDC_WIDE_SPIN = 303;
constexpr UINT IDC_SLIDER = 304;
constexpr UINT IDC_VSLIDER = 305;
constexpr UINT IDC_PROGRESS = 306;
constexpr UINT IDC_BAR = 307;

CDialogItemTemplate Item(const char* cls, UINT id, DWORD style, int x, int y, int cx, int cy)
{
    return DialogItem(cls, id, nullptr, style, x, y, cx, cy);
}

CDialogTemplate RangesTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("範囲");
    // WS_VISIBLE is left out here; Open adds it to its own copy before creating the dialog.
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 240;
    t.cy = 150;
    // UDS_AUTOBUDDY picks the preceding control as buddy, UDS_SETBUDDYINT writes the position into
    // it as text, UDS_ALIGNRIGHT places the spin at its right edge, and UDS_ARROWKEYS lets the
    // buddy's Up and Down keys step the spin.
    const DWORD spin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
    // The order matters: each spin must come directly after its edit, or UDS_AUTOBUDDY would pair
    // it with another control. The wide spin differs on purpose: it lies across, writes no
    // thousands separators, and wraps at its ends instead of stopping.
    t.items = {
        Item("Edit", IDC_BUDDY, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 60, 14),
        Item("msctls_updown32", IDC_SPIN, spin, 0, 0, 10, 14),
        Item("Edit", IDC_PLAIN, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 27, 60, 14),
        Item("msctls_updown32", IDC_WIDE_SPIN, spin | UDS_HORZ | UDS_NOTHOUSANDS | UDS_WRAP, 0, 0, 20, 14),
        Item("msctls_trackbar32", IDC_SLIDER, TBS_AUTOTICKS | WS_TABSTOP, 80, 7, 100, 20),
        Item("msctls_trackbar32", IDC_VSLIDER, TBS_VERT | WS_TABSTOP, 190, 7, 20, 80),
        Item("msctls_progress32", IDC_PROGRESS, 0, 7, 50, 170, 10),
        Item("ScrollBar", IDC_BAR, SBS_HORZ, 7, 66, 170, 10),
        Item("Button", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 130, 50, 14),
        Item("Button", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 180, 130, 50, 14),
    };
    return t;
}

// Writes down every notification as a line, in the order it came.
class CRangesDialog : public CDialog
{
public:
    std::vector<std::string> events;
    // While true, OnDeltaPos answers 1 and the spin must not take the step.
    bool m_bRefuse = false;
    // These starting values reach the controls when the dialog loads. 1500 lies outside a spin's
    // default range, so it can be read back only because OnInitDialog widens the range.
    int m_count = 1500;
    int m_plain = 42;
    int m_bar = 30;

    BOOL OnInitDialog() override
    {
        // The ranges come before the base call because CDialog::OnInitDialog loads the members
        // into the controls through DoDataExchange. A spin reads its position out of the buddy's
        // text and refuses a number outside its range.
        Spin(IDC_SPIN)->SetRange32(-20000, 20000);
        Spin(IDC_WIDE_SPIN)->SetRange32(0, 5000);
        Bar()->SetScrollRange(0, 100);
        Slider(IDC_SLIDER)->SetTicFreq(10);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_BUDDY, m_count);
        DDX_Text(pDX, IDC_PLAIN, m_plain);
        // The check refers to the field exchanged just before it, so it has to follow its DDX_Text
        // directly. Its limits match the range of the wide spin.
        DDV_MinMaxInt(pDX, m_plain, 0, 5000);
        DDX_Scroll(pDX, IDC_BAR, m_bar);
    }
    // These accessors cast without checking, so the id passed must belong to a control of the
    // returned class.
    CSpinButtonCtrl* Spin(UINT id) { return static_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(id))); }
    CSliderCtrl* Slider(UINT id) { return static_cast<CSliderCtrl*>(GetDlgItem(static_cast<int>(id))); }
    CProgressCtrl* Progress() { return static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS)); }
    CScrollBar* Bar() { return static_cast<CScrollBar*>(GetDlgItem(IDC_BAR)); }
    CEdit* Edit(UINT id) { return static_cast<CEdit*>(GetDlgItem(static_cast<int>(id))); }

    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // iPos is the position before the step and iDelta the step asked for, so a click at 5 is
        // recorded as "pos 5 delta 1" even when it is then refused. A nonzero result cancels the
        // step.
        const auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
        events.push_back("UDN_DELTAPOS " + std::to_string(nm->hdr.idFrom) + " pos " + std::to_string(nm->iPos) +
                         " delta " + std::to_string(nm->iDelta));
        *pResult = m_bRefuse ? 1 : 0;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero lParam means that a control sent the command; menu and accelerator commands
        // carry zero and are left out of the record. The low word holds the control's id, the high
        // word the notification code.
        if (lParam != 0)
            events.push_back("WM_COMMAND " + std::to_string(LOWORD(wParam)) + " code " +
                             std::to_string(HIWORD(wParam)));
        return CDialog::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class handles the message, so the line stands in the list in
        // order of arrival.
        if (message == WM_HSCROLL || message == WM_VSCROLL)
        {
            // A window handle is taken here as a CWnd pointer. A null one, as a window's own
            // scroll bar would send, is recorded as id 0.
            auto* pCtl = reinterpret_cast<CWnd*>(lParam);
            // The position travels in the unsigned high word, so the cast to SHORT brings the sign
            // back: -20000 arrives as 45536 and is recorded as -20000 again. Positions beyond 16
            // bits would not survive this.
            events.push_back(std::string(message == WM_HSCROLL ? "WM_HSCROLL " : "WM_VSCROLL ") +
                             std::to_string(pCtl != nullptr ? pCtl->GetDlgCtrlID() : 0) + " code " +
                             std::to_string(LOWORD(wParam)) + " pos " +
                             std::to_string(static_cast<SHORT>(HIWORD(wParam))));
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    DECLARE_COMMAND_MAP()
};

// Both spins share one handler; the id inside the notification tells them apart in the recorded
// lines.
BEGIN_COMMAND_MAP(CRangesDialog, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, &CRangesDialog::OnDeltaPos),
    ON_NOTIFY(UDN_DELTAPOS, IDC_WIDE_SPIN, &CRangesDialog::OnDeltaPos),
    END_COMMAND_MAP()

        void Key(QWidget* target, int key)
{
    // sendEvent delivers at once, so the handlers have run when this returns. The release matters
    // as much as the press: the expected lists show a closing scroll message after a key.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// A click on one arrow: the upper (or, across, the right) half is "up".
void ClickArrow(CSpinButtonCtrl* pSpin, bool bUp)
{
    QWidget* w = pSpin->GetWidget();
    // The style decides along which axis the two arrows lie. With a height of 20 an upright spin
    // is hit at y 5 for up and y 15 for down; with a width of 20 a horizontal one is hit at x 15
    // for up and x 5 for down.
    const bool bHorz = (pSpin->GetStyle() & UDS_HORZ) != 0;
    const QPointF at = bHorz ? QPointF(bUp ? w->width() * 3 / 4 : w->width() / 4, w->height() / 2)
                             : QPointF(w->width() / 2, bUp ? w->height() / 4 : w->height() * 3 / 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // Qt's buttons argument is the state after the event, hence LeftButton for the press but
    // NoButton here. Without this event the arrow would count as held and go on stepping.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

std::string Text(CWnd* pWnd)
{
    CString s;
    pWnd->GetWindowText(s);
    return s.GetString();
}

// Replaces the message box with a recorder for the length of a test, since a failed data exchange
// would otherwise stop and wait for a user.
class RangeControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The hook captures this, so TearDown must put the previous one back before the fixture is
        // destroyed. Answering IDOK lets the caller carry on as if the box had been closed.
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    void Open(CDialog& dlg)
    {
        CDialogTemplate visible = RangesTemplate();
        visible.dwStyle |= WS_VISIBLE;
        // ASSERT_TRUE leaves this helper alone, not the test that called it.
        ASSERT_TRUE(dlg.CreateIndirect(visible, nullptr));
        dlg.GetWidget()->activateWindow();
        // Keyboard focus needs an active window, and activation arrives asynchronously, so events
        // are pumped until the dialog is active or the limit runs out.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
    }

    MessageBoxHook m_previousHook;
    std::vector<CString> m_messages;
};

// Runs one user action or call per row and compares the complete list of notifications, so an
// extra message fails as surely as a missing one or a wrong order.
TEST_F(RangeControlsTest, EveryControlSendsTheNotificationsOfItsActions)
{
    const std::string spin = std::to_string(IDC_SPIN);
    const std::string wide = std::to_string(IDC_WIDE_SPIN);
    const std::string slider = std::to_string(IDC_SLIDER);
    const std::string vslider = std::to_string(IDC_VSLIDER);
    const std::string bar = std::to_string(IDC_BAR);
    // The edit reports EN_UPDATE before EN_CHANGE, and the expected lists keep that order wherever
    // a spin rewrites its buddy's text.
    const std::string buddyChange = "WM_COMMAND " + std::to_string(IDC_BUDDY) + " code " + std::to_string(EN_CHANGE);
    const std::string wideChange = "WM_COMMAND " + std::to_string(IDC_PLAIN) + " code " + std::to_string(EN_CHANGE);
    const std::string buddyUpdate = "WM_COMMAND " + std::to_string(IDC_BUDDY) + " code " + std::to_string(EN_UPDATE);
    const std::string wideUpdate = "WM_COMMAND " + std::to_string(IDC_PLAIN) + " code " + std::to_string(EN_UPDATE);
    struct Row
    {
        const char* control;
        const char* action;
        // Whatever this causes is thrown away; it brings the dialog to the state that act starts
        // from.
        std::function<void(CRangesDialog&)> prepare; // before the recording starts
        std::function<void(CRangesDialog&)> act;
        std::vector<std::string> expected;
    };
    const auto none = [](CRangesDialog&) {};
    // In these rows codes 4 and 5 carry a position, while the others, including the closing code
    // 8, carry 0. A spin step asks the parent first, then rewrites the buddy, then scrolls. At its
    // limits the plain spin stays, so -20000 less one remains -20000, whereas the wrapping one
    // goes from 5000 to 0 and from 0 to 5000.
    const std::vector<Row> rows = {
        {"spin",
         "SetPos tells nobody but the buddy",
         none,
         [](CRangesDialog& d) { d.Spin(IDC_SPIN)->SetPos32(7); },
         {buddyUpdate, buddyChange}},
        {"spin",
         "up arrow clicked",
         [](CRangesDialog& d) { d.Spin(IDC_SPIN)->SetPos32(5); },
         [](CRangesDialog& d) { ClickArrow(d.Spin(IDC_SPIN), true); },
         {"UDN_DELTAPOS " + spin + " pos 5 delta 1", buddyUpdate, buddyChange, "WM_VSCROLL " + spin + " code 4 pos 6",
          "WM_VSCROLL " + spin + " code 8 pos 0"}},
        {"spin",
         "down arrow clicked at the low end",
         [](CRangesDialog& d) { d.Spin(IDC_SPIN)->SetPos32(-20000); },
         [](CRangesDialog& d) { ClickArrow(d.Spin(IDC_SPIN), false); },
         // The buddy's text stays as it was, so the edit says nothing.
         {"UDN_DELTAPOS " + spin + " pos -20000 delta -1", "WM_VSCROLL " + spin + " code 4 pos -20000",
          "WM_VSCROLL " + spin + " code 8 pos 0"}},
        {"spin",
         "the parent refuses the step",
         [](CRangesDialog& d) {
             d.Spin(IDC_SPIN)->SetPos32(5);
             // Set after the position. The refused step leaves the buddy's text alone and sends no
             // code 4, yet the closing code 8 still comes because the button was pressed and let
             // go.
             d.m_bRefuse = true;
         },
         [](CRangesDialog& d) { ClickArrow(d.Spin(IDC_SPIN), true); },
         {"UDN_DELTAPOS " + spin + " pos 5 delta 1", "WM_VSCROLL " + spin + " code 8 pos 0"}},
        {"spin",
         "Down key in the buddy",
         [](CRangesDialog& d) {
             d.Spin(IDC_SPIN)->SetPos32(3);
             // The key goes to the edit, not to the spin; UDS_ARROWKEYS makes the spin take it,
             // giving 3 - 1 = 2.
             d.GotoDlgCtrl(d.Edit(IDC_BUDDY));
         },
         [](CRangesDialog& d) { Key(d.Edit(IDC_BUDDY)->GetWidget(), Qt::Key_Down); },
         {"UDN_DELTAPOS " + spin + " pos 3 delta -1", buddyUpdate, buddyChange, "WM_VSCROLL " + spin + " code 4 pos 2",
          "WM_VSCROLL " + spin + " code 8 pos 0"}},
        {"spin across, wrapping",
         "right arrow clicked at the high end",
         [](CRangesDialog& d) { d.Spin(IDC_WIDE_SPIN)->SetPos32(5000); },
         [](CRangesDialog& d) { ClickArrow(d.Spin(IDC_WIDE_SPIN), true); },
         {"UDN_DELTAPOS " + wide + " pos 5000 delta 1", wideUpdate, wideChange, "WM_HSCROLL " + wide + " code 4 pos 0",
          "WM_HSCROLL " + wide + " code 8 pos 0"}},
        {"spin across, wrapping",
         "left arrow clicked at the low end",
         [](CRangesDialog& d) { d.Spin(IDC_WIDE_SPIN)->SetPos32(0); },
         [](CRangesDialog& d) { ClickArrow(d.Spin(IDC_WIDE_SPIN), false); },
         {"UDN_DELTAPOS " + wide + " pos 0 delta -1", wideUpdate, wideChange, "WM_HSCROLL " + wide + " code 4 pos 5000",
          "WM_HSCROLL " + wide + " code 8 pos 0"}},
        {"slider", "SetPos tells nobody", none, [](CRangesDialog& d) { d.Slider(IDC_SLIDER)->SetPos(40); }, {}},
        {"slider",
         "Right key",
         [](CRangesDialog& d) {
             d.Slider(IDC_SLIDER)->SetPos(10);
             // The slider needs the focus to take keys, and the position 10 set before leaves room
             // to move in either direction.
             d.GotoDlgCtrl(d.Slider(IDC_SLIDER));
         },
         [](CRangesDialog& d) { Key(d.Slider(IDC_SLIDER)->GetWidget(), Qt::Key_Right); },
         {"WM_HSCROLL " + slider + " code 1 pos 0", "WM_HSCROLL " + slider + " code 8 pos 0"}},
        {"slider",
         "Page Up key",
         [](CRangesDialog& d) {
             d.Slider(IDC_SLIDER)->SetPos(50);
             d.GotoDlgCtrl(d.Slider(IDC_SLIDER));
         },
         [](CRangesDialog& d) { Key(d.Slider(IDC_SLIDER)->GetWidget(), Qt::Key_PageUp); },
         {"WM_HSCROLL " + slider + " code 2 pos 0", "WM_HSCROLL " + slider + " code 8 pos 0"}},
        {"slider",
         "Home and End keys",
         [](CRangesDialog& d) { d.GotoDlgCtrl(d.Slider(IDC_SLIDER)); },
         [](CRangesDialog& d) {
             // End comes first because the slider starts at its minimum, so both keys really move
             // it. Each key press is closed by its own code 8.
             Key(d.Slider(IDC_SLIDER)->GetWidget(), Qt::Key_End);
             Key(d.Slider(IDC_SLIDER)->GetWidget(), Qt::Key_Home);
         },
         {"WM_HSCROLL " + slider + " code 7 pos 0", "WM_HSCROLL " + slider + " code 8 pos 0",
          "WM_HSCROLL " + slider + " code 6 pos 0", "WM_HSCROLL " + slider + " code 8 pos 0"}},
        {"slider",
         "thumb dragged and let go",
         none,
         [](CRangesDialog& d) {
             auto* w = static_cast<QSlider*>(d.Slider(IDC_SLIDER)->GetWidget());
             // Imitates a drag without mouse coordinates: the position set while the slider is
             // down counts as tracking, and letting go settles it. Both position messages
             // therefore carry 40.
             w->setSliderDown(true);
             w->setSliderPosition(40);
             w->setSliderDown(false);
         },
         {"WM_HSCROLL " + slider + " code 5 pos 40", "WM_HSCROLL " + slider + " code 4 pos 40",
          "WM_HSCROLL " + slider + " code 8 pos 0"}},
        {"slider",
         "click in the channel",
         [](CRangesDialog& d) { d.Slider(IDC_SLIDER)->SetPos(50); },
         [](CRangesDialog& d) {
             auto* w = static_cast<QSlider*>(d.Slider(IDC_SLIDER)->GetWidget());
             // The widget action stands in for the click and moves by a page, so no mouse button
             // is involved. The button-up message sent afterwards supplies the end of the click
             // and with it code 8.
             w->triggerAction(QAbstractSlider::SliderPageStepAdd);
             ::SendMessage(d.Slider(IDC_SLIDER), WM_LBUTTONUP, 0, 0);
         },
         {"WM_HSCROLL " + slider + " code 3 pos 0", "WM_HSCROLL " + slider + " code 8 pos 0"}},
        {"upright slider",
         "Down key",
         [](CRangesDialog& d) { d.GotoDlgCtrl(d.Slider(IDC_VSLIDER)); },
         [](CRangesDialog& d) { Key(d.Slider(IDC_VSLIDER)->GetWidget(), Qt::Key_Down); },
         {"WM_VSCROLL " + vslider + " code 1 pos 0", "WM_VSCROLL " + vslider + " code 8 pos 0"}},
        {"progress",
         "SetPos, OffsetPos and StepIt tell nobody",
         none,
         [](CRangesDialog& d) {
             // The bar passes through 10, 15 and 25, the last by the default step of 10, and the
             // parent hears of none of it.
             d.Progress()->SetPos(10);
             d.Progress()->OffsetPos(5);
             d.Progress()->StepIt();
         },
         {}},
        {"scroll bar",
         "SBM_SETPOS tells nobody",
         none,
         [](CRangesDialog& d) { d.Bar()->SendMessage(SBM_SETPOS, 20, TRUE); },
         {}},
        {"scroll bar",
         "line arrow",
         none,
         [](CRangesDialog& d) {
             // Unlike the sliders' rows, this one expects a single message with no closing code 8.
             static_cast<QScrollBar*>(d.Bar()->GetWidget())->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         },
         {"WM_HSCROLL " + bar + " code 1 pos 0"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + ": " + row.action);
        // A new dialog for each row keeps positions, focus and m_bRefuse from leaking into the
        // next one.
        CRangesDialog dlg;
        Open(dlg);
        row.prepare(dlg);
        // Delivers what prepare left in the queue before the record is cleared; otherwise late
        // messages would be taken for results of act.
        PumpPending();
        dlg.events.clear();
        row.act(dlg);
        // Pumped again so that a notification posted late is still caught, which gives the rows
        // expecting an empty list their meaning.
        PumpPending();
        EXPECT_EQ(dlg.events, row.expected);
        dlg.DestroyWindow();
    }
}

TEST_F(RangeControlsTest, SpinKeepsItsRangePositionAndAccelerators)
{
    CRangesDialog dlg;
    Open(dlg);
    CSpinButtonCtrl spin;
    // Created without any spin style, so it has no buddy and does not wrap; its position is held
    // by the control alone.
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(200, 100, 216, 120), &dlg, 399));

    // The platform's range runs from 100 down to 0, so "up" counts down.
    int lower = 0;
    int upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    // The packed form holds the upper limit in the low word and the lower limit in the high word.
    EXPECT_EQ(spin.GetRange(), static_cast<DWORD>(MAKELONG(0, 100)));
    spin.SetPos(50);
    spin.Press(true);
    spin.Release();
    EXPECT_EQ(spin.GetPos(), 49);

    // SetPos clamps and answers the position before; SetRange keeps it.
    spin.SetRange(0, 10);
    EXPECT_EQ(spin.GetPos(), 49);
    // 99 is clamped to the upper limit 10, and the answer is still 49, the value SetRange had left
    // outside the new range.
    EXPECT_EQ(spin.SetPos(99), 49);
    EXPECT_EQ(spin.GetPos(), 10);
    spin.SetRange32(-100000, 100000);
    EXPECT_EQ(spin.SetPos32(-70000), 10);
    // Starts as TRUE so that the later FALSE proves the call wrote it.
    BOOL bError = TRUE;
    EXPECT_EQ(spin.GetPos32(&bError), -70000);
    EXPECT_FALSE(bError);
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, -100000);
    EXPECT_EQ(upper, 100000);

    // Held down, the steps grow as the accelerators say.
    UDACCEL accel[] = {{3, 100}, {0, 2}};
    EXPECT_TRUE(spin.SetAccel(2, accel));
    UDACCEL back[4] = {};
    ASSERT_EQ(spin.GetAccel(4, back), 2u);
    EXPECT_EQ(back[0].nSec, 0u);
    EXPECT_EQ(back[1].nInc, 100u);
    spin.SetPos32(0);
    // The second argument is the time held so far. At 0 and 2 seconds the step is 2, and from 3
    // seconds on it is 100: 0 + 2 + 2 + 100 = 104.
    spin.Press(true, 0);
    spin.Press(true, 2);
    spin.Press(true, 3);
    spin.Release();
    EXPECT_EQ(spin.GetPos32(), 104);
    EXPECT_FALSE(spin.SetAccel(0, accel));

    // Bases other than 10 and 16 are refused with 0 and leave the base alone; a successful call
    // answers the base before.
    EXPECT_EQ(spin.SetBase(8), 0);
    EXPECT_EQ(spin.GetBase(), 10u);
    EXPECT_EQ(spin.SetBase(16), 10);
    EXPECT_EQ(spin.GetBase(), 16u);
    EXPECT_EQ(spin.GetBuddy(), nullptr);
    // No buddy: nothing to read, so no error.
    EXPECT_EQ(HIWORD(static_cast<DWORD>(spin.GetPos())), 0);
    dlg.DestroyWindow();
}

TEST_F(RangeControlsTest, HeldArrowRepeatsUntilLetGo)
{
    CRangesDialog dlg;
    Open(dlg);
    CSpinButtonCtrl* pSpin = dlg.Spin(IDC_SPIN);
    pSpin->SetPos32(0);
    QWidget* w = pSpin->GetWidget();
    // A quarter of the way down lies in the up arrow.
    const QPointF at(w->width() / 2, w->height() / 4);
    // Drops the edit's notifications caused by setting the position to 0.
    dlg.events.clear();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // The button stays down while events are pumped, so further steps come from the repeat timer.
    // How many happen depends on timing; at least three are required.
    EXPECT_TRUE(PumpUntil([&] { return pSpin->GetPos32() >= 3; }));
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    const int stopped = pSpin->GetPos32();
    // A timer tick still waiting after the release would show up here as another step.
    PumpPending();
    EXPECT_EQ(pSpin->GetPos32(), stopped);
    // One step each, then one end.
    std::vector<std::string> expected;
    // The expected list is built from the position reached, since the number of repeats is not
    // fixed. It assumes steps of one from 0: stopping at 3 gives three groups of four lines and
    // one closing line, 13 in all.
    for (int pos = 1; pos <= stopped; ++pos)
    {
        expected.push_back("UDN_DELTAPOS " + std::to_string(IDC_SPIN) + " pos " + std::to_string(pos - 1) + " delta 1");
        expected.push_back("WM_COMMAND " + std::to_string(IDC_BUDDY) + " code " + std::to_string(EN_UPDATE));
        expected.push_back("WM_COMMAND " + std::to_string(IDC_BUDDY) + " code " + std::to_string(EN_CHANGE));
        expected.push_back("WM_VSCROLL " + std::to_string(IDC_SPIN) + " code 4 pos " + std::to_string(pos));
    }
    expected.push_back("WM_VSCROLL " + std::to_string(IDC_SPIN) + " code 8 pos 0");
    EXPECT_EQ(dlg.events, expected);
    dlg.DestroyWindow();
}

TEST_F(RangeControlsTest, SpinFindsItsBuddyAndSitsAtItsRightEdge)
{
    CRangesDialog dlg;
    Open(dlg);
    CSpinButtonCtrl* pSpin = dlg.Spin(IDC_SPIN);
    CEdit* pBuddy = dlg.Edit(IDC_BUDDY);
    EXPECT_EQ(pSpin->GetBuddy(), pBuddy);
    EXPECT_EQ(dlg.Spin(IDC_WIDE_SPIN)->GetBuddy(), dlg.Edit(IDC_PLAIN));

    // The edit's place from the template as left, top, right and bottom: 7 + 60 = 67 and 7 + 14 =
    // 21. MapDialogRect turns these dialog units into pixels.
    CRect edit(7, 7, 67, 21);
    dlg.MapDialogRect(&edit);
    CRect rcBuddy;
    CRect rcSpin;
    pBuddy->GetWindowRect(&rcBuddy);
    pSpin->GetWindowRect(&rcSpin);
    // Window rectangles are in screen coordinates; both are moved to the dialog's client area,
    // where the mapped rectangle lies.
    dlg.ScreenToClient(&rcBuddy);
    dlg.ScreenToClient(&rcSpin);
    // The spin takes its width out of the edit: the pair together fill the template's rectangle,
    // and the edit now ends where the spin begins.
    EXPECT_EQ(rcSpin.right, edit.right);
    EXPECT_EQ(rcSpin.top, edit.top);
    EXPECT_EQ(rcSpin.Height(), edit.Height());
    EXPECT_EQ(rcBuddy.left, edit.left);
    EXPECT_EQ(rcBuddy.right, rcSpin.left);

    // A new buddy: the old one answers arrows as an edit again.
    CWnd* pOld = pSpin->SetBuddy(dlg.Edit(IDC_PLAIN));
    EXPECT_EQ(pOld, pBuddy);
    // A spin with UDS_ARROWKEYS puts its own window procedure in front of the buddy's to see the
    // keys, so giving the buddy up must restore the standard one.
    EXPECT_EQ(pBuddy->GetWindowLongPtr(GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    dlg.DestroyWindow();
}

TEST_F(RangeControlsTest, BuddyTextFollowsTheSpin)
{
    struct Row
    {
        UINT spin;
        int pos;
        int base;
        const char* expected;
    };
    // 999 and 1234 lie on the two sides of the first separator, and -1234 shows the sign staying
    // in front. The wide spin has UDS_NOTHOUSANDS, hence "1234". In base 16 the number is padded
    // to four digits, so 255 becomes "0x00FF".
    const Row rows[] = {
        {IDC_SPIN, 7, 10, "7"},
        {IDC_SPIN, 1234, 10, "1,234"},
        {IDC_SPIN, 12345, 10, "12,345"},
        {IDC_SPIN, -1234, 10, "-1,234"},
        {IDC_SPIN, 999, 10, "999"},
        {IDC_WIDE_SPIN, 1234, 10, "1234"},
        {IDC_WIDE_SPIN, 255, 16, "0x00FF"},
    };
    CRangesDialog dlg;
    Open(dlg);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.spin) + " at " + std::to_string(row.pos) + " base " + std::to_string(row.base));
        CSpinButtonCtrl* pSpin = dlg.Spin(row.spin);
        // The base goes first because SetPos32 formats the text with the base in force.
        pSpin->SetBase(row.base);
        pSpin->SetPos32(row.pos);
        EXPECT_EQ(Text(pSpin->GetBuddy()), row.expected);
        EXPECT_EQ(static_cast<QLineEdit*>(pSpin->GetBuddy()->GetWidget())->text().toStdString(), row.expected);
        // And the spin reads it back.
        pSpin->SetPos32(0);
        // The position was just set to 0, so the row's value can come back only by parsing this
        // text.
        pSpin->GetBuddy()->SetWindowText(row.expected);
        BOOL bError = TRUE;
        EXPECT_EQ(pSpin->GetPos32(&bError), row.pos);
        EXPECT_FALSE(bError);
        pSpin->SetBase(10);
    }
}

TEST_F(RangeControlsTest, SpinRefusesBuddyTextThatIsNoNumberOfItsRange)
{
    // In turn: empty, letters, a trailing letter, a doubled separator, a leading separator, a
    // number above the upper limit of 20000, full-width digits, and a number in kanji.
    const char* const texts[] = {"", "abc", "12a", "1,,2", ",12", "99999", "１２", "十二"};
    CRangesDialog dlg;
    Open(dlg);
    CSpinButtonCtrl* pSpin = dlg.Spin(IDC_SPIN);
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        pSpin->SetPos32(40);
        pSpin->GetBuddy()->SetWindowText(J(text));
        BOOL bError = FALSE;
        // With unusable text the spin answers the last position it held, 40, and reports the error
        // separately.
        EXPECT_EQ(pSpin->GetPos32(&bError), 40);
        EXPECT_TRUE(bError);
        // GetPos has no error argument, so a nonzero high word of its result carries the failure.
        EXPECT_NE(HIWORD(static_cast<DWORD>(pSpin->GetPos())), 0);
        // A step starts from the position it had, and the text becomes a number again.
        pSpin->Press(true);
        pSpin->Release();
        // 40 + 1 = 41: the step ignores the bad text and then overwrites it.
        EXPECT_EQ(Text(pSpin->GetBuddy()), "41");
    }
}

TEST_F(RangeControlsTest, IntExchangeThroughTheBuddyAndTheScrollBar)
{
    CRangesDialog dlg;
    Open(dlg);
    // Loading writes the numbers; the spins read them back.
    EXPECT_EQ(Text(dlg.Edit(IDC_BUDDY)), "1500");
    EXPECT_EQ(dlg.Spin(IDC_SPIN)->GetPos32(), 1500);
    EXPECT_EQ(dlg.Spin(IDC_WIDE_SPIN)->GetPos32(), 42);
    EXPECT_EQ(dlg.Bar()->GetScrollPos(), 30);

    // Without thousands separators a step exchanges back as a number.
    ClickArrow(dlg.Spin(IDC_WIDE_SPIN), true);
    dlg.Bar()->SetScrollPos(75);
    // Succeeds with the other edit still holding "1500" as the exchange wrote it, without a
    // separator, because its spin has not stepped yet. The wide spin's step has changed 42 to 43.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_plain, 43);
    EXPECT_EQ(dlg.m_bar, 75);
    EXPECT_TRUE(m_messages.empty());

    // With them, "1,501" is no integer to the exchange, as on the platform.
    ClickArrow(dlg.Spin(IDC_SPIN), true);
    EXPECT_EQ(Text(dlg.Edit(IDC_BUDDY)), "1,501");
    // IDC_BUDDY is the first field in DoDataExchange, so its failure ends the exchange with a
    // single message box, which the fixture's hook records.
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(m_messages.size(), 1u);
    CString expected;
    ASSERT_TRUE(AfxLoadFrameworkString(AFX_IDP_PARSE_INT, expected));
    EXPECT_EQ(m_messages[0], expected);
    dlg.DestroyWindow();
}

TEST_F(RangeControlsTest, SliderKeepsRangePagesAndTicks)
{
    CRangesDialog dlg;
    Open(dlg);
    CSliderCtrl* pSlider = dlg.Slider(IDC_SLIDER);
    EXPECT_EQ(pSlider->GetRangeMin(), 0);
    EXPECT_EQ(pSlider->GetRangeMax(), 100);
    EXPECT_EQ(pSlider->GetLineSize(), 1);
    EXPECT_EQ(pSlider->GetPageSize(), 20);
    // Auto ticks every 10: the ends and nine between them.
    EXPECT_EQ(pSlider->GetNumTics(), 11u);

    // The page is a fifth of the range until someone sets it.
    pSlider->SetRange(0, 50);
    EXPECT_EQ(pSlider->GetPageSize(), 10);
    // The answer 10 is the computed fifth of 0 to 50. After this call the page stays at 7 even
    // when the range grows to 500.
    EXPECT_EQ(pSlider->SetPageSize(7), 10);
    pSlider->SetRange(0, 500);
    EXPECT_EQ(pSlider->GetPageSize(), 7);
    EXPECT_EQ(pSlider->SetLineSize(3), 1);

    pSlider->SetPos(900);
    EXPECT_EQ(pSlider->GetPos(), 500);
    EXPECT_EQ(static_cast<QSlider*>(pSlider->GetWidget())->value(), 500);
    // Narrowing the range moves the position with it: 500 becomes 200, the new maximum.
    pSlider->SetRange(100, 200);
    EXPECT_EQ(pSlider->GetPos(), 200);
    pSlider->SetPos(-5);
    EXPECT_EQ(pSlider->GetPos(), 100);

    // Ticks set one by one: sorted, only within the range, counted with the ends.
    CSliderCtrl* pUpright = dlg.Slider(IDC_VSLIDER);
    // Without TBS_AUTOTICKS just the two ends count.
    EXPECT_EQ(pUpright->GetNumTics(), 2u);
    EXPECT_TRUE(pUpright->SetTic(30));
    EXPECT_TRUE(pUpright->SetTic(10));
    EXPECT_FALSE(pUpright->SetTic(101));
    EXPECT_EQ(pUpright->GetNumTics(), 4u);
    // GetTic and GetTicArray index the ticks set by hand and leave out the two ends, so index 2 is
    // already past the last one although four are counted.
    EXPECT_EQ(pUpright->GetTic(0), 10);
    EXPECT_EQ(pUpright->GetTic(1), 30);
    EXPECT_EQ(pUpright->GetTic(2), -1);
    ASSERT_NE(pUpright->GetTicArray(), nullptr);
    EXPECT_EQ(pUpright->GetTicArray()[1], 30u);
    // The tick at 10 falls outside 20 to 100 and is dropped: one set tick and two ends make 3.
    pUpright->SetRange(20, 100);
    EXPECT_EQ(pUpright->GetNumTics(), 3u);
    pUpright->ClearTics();
    EXPECT_EQ(pUpright->GetNumTics(), 2u);
    EXPECT_EQ(pUpright->GetTicArray(), nullptr);

    pUpright->SetSelection(30, 60);
    int selMin = 0;
    int selMax = 0;
    pUpright->GetSelection(selMin, selMax);
    EXPECT_EQ(selMin, 30);
    EXPECT_EQ(selMax, 60);
    dlg.DestroyWindow();
}

TEST_F(RangeControlsTest, ProgressStepsClampsAndStartsOver)
{
    struct Row
    {
        const char* name;
        int lower;
        int upper;
        int step;
        int start;
        std::function<int(CProgressCtrl&)> act;
        int answer;
        int pos;
    };
    // The answer is the value before the call. A step past an end carries its overshoot to the
    // other side: 95 + 10 passes 100 by 5 and lands at 5, while 5 - 10 falls 5 below 0 and lands
    // at 95. Reaching 100 exactly does not start over. SetPos and OffsetPos clamp instead.
    const Row rows[] = {
        {"StepIt within the range", 0, 100, 10, 20, [](CProgressCtrl& p) { return p.StepIt(); }, 20, 30},
        {"StepIt past the top starts over", 0, 100, 10, 95, [](CProgressCtrl& p) { return p.StepIt(); }, 95, 5},
        {"StepIt to the top stays", 0, 100, 10, 90, [](CProgressCtrl& p) { return p.StepIt(); }, 90, 100},
        {"a negative step past the bottom", 0, 100, -10, 5, [](CProgressCtrl& p) { return p.StepIt(); }, 5, 95},
        {"SetPos above the range", 0, 100, 10, 50, [](CProgressCtrl& p) { return p.SetPos(150); }, 50, 100},
        {"OffsetPos below the range", -50, 50, 10, 0, [](CProgressCtrl& p) { return p.OffsetPos(-500); }, 0, -50},
        {"OffsetPos within", 0, 1000, 10, 100, [](CProgressCtrl& p) { return p.OffsetPos(250); }, 100, 350},
        {"SetStep answers the step before", 0, 100, 7, 0, [](CProgressCtrl& p) { return p.SetStep(3); }, 7, 0},
    };
    CRangesDialog dlg;
    Open(dlg);
    CProgressCtrl* pProgress = dlg.Progress();
    int lower = -1;
    int upper = -1;
    pProgress->GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(pProgress->SetStep(10), 10);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The range must be set before the position. The row starting at 100 follows one whose
        // range ends at 50, which would otherwise clamp it.
        pProgress->SetRange32(row.lower, row.upper);
        pProgress->SetStep(row.step);
        pProgress->SetPos(row.start);
        EXPECT_EQ(row.act(*pProgress), row.answer);
        EXPECT_EQ(pProgress->GetPos(), row.pos);
        EXPECT_EQ(static_cast<QProgressBar*>(pProgress->GetWidget())->value(), row.pos);
    }
    // The 16-bit range answers the one before, packed.
    pProgress->SetRange32(5, 60);
    // Lower limit in the low word, upper in the high word, for the argument and the answer alike.
    EXPECT_EQ(pProgress->SendMessage(PBM_SETRANGE, 0, MAKELONG(0, 10)), static_cast<LRESULT>(MAKELONG(5, 60)));
    // FALSE asks for the upper limit.
    EXPECT_EQ(pProgress->SendMessage(PBM_GETRANGE, FALSE, 0), 10);
    dlg.DestroyWindow();
}

// Every scroll bar message that passes, seen from in front of the control.
std::vector<UINT> g_barMessages;
// Records the scroll bar messages and passes everything on, so the control behaves as usual. A
// window procedure is a plain function without a fixture, which is why the record is global and
// the test has to clear it itself.
LRESULT RecordingBarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= SBM_SETPOS && message <= SBM_GETSCROLLINFO)
        g_barMessages.push_back(message);
    return AfxWndProc(hWnd, message, wParam, lParam);
}

TEST_F(RangeControlsTest, ScrollBarAnswersItsMessages)
{
    CRangesDialog dlg;
    Open(dlg);
    CScrollBar* pBar = dlg.Bar();
    pBar->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingBarProc));
    g_barMessages.clear();

    // A range that leaves the position where it was answers 0, one that
    // moves it the position before.
    EXPECT_EQ(pBar->SendMessage(SBM_SETRANGE, 10, 50), 0);
    EXPECT_EQ(pBar->SendMessage(SBM_SETRANGE, 40, 80), 30);
    int nMin = 0;
    int nMax = 0;
    pBar->SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(&nMin), reinterpret_cast<LPARAM>(&nMax));
    EXPECT_EQ(nMin, 40);
    EXPECT_EQ(nMax, 80);
    // The answer is the position before, 40, where the last range change had pushed it. Setting
    // 500 next clamps to 80, since no page is set yet.
    EXPECT_EQ(pBar->SendMessage(SBM_SETPOS, 70, TRUE), 40);
    EXPECT_EQ(pBar->SendMessage(SBM_GETPOS, 0, 0), 70);
    pBar->SendMessage(SBM_SETPOS, 500, TRUE);
    EXPECT_EQ(pBar->SendMessage(SBM_GETPOS, 0, 0), 80);

    // A page keeps the position where a whole page still fits.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 11, 0, 0};
    EXPECT_EQ(pBar->SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 70);
    SCROLLINFO back{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(pBar->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&back)));
    EXPECT_EQ(back.nMin, 40);
    EXPECT_EQ(back.nMax, 80);
    EXPECT_EQ(back.nPage, 11u);
    EXPECT_EQ(back.nPos, 70);
    auto* pWidget = static_cast<QScrollBar*>(pBar->GetWidget());
    EXPECT_EQ(pWidget->maximum(), 70);
    EXPECT_EQ(pWidget->value(), 70);
    // An empty mask asks for nothing, and the message answers FALSE.
    SCROLLINFO nothing{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(pBar->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&nothing)));
    // A page larger than the range is the range.
    si.nPage = 1000;
    // The range from 40 to 80 holds 41 positions, so the page is cut from 1000 to 41. That leaves
    // 80 - 41 + 1 = 40 as the one possible position.
    EXPECT_EQ(pBar->SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 40);
    EXPECT_TRUE(pBar->GetScrollInfo(&back, SIF_PAGE));
    EXPECT_EQ(back.nPage, 41u);

    // The member functions and the exchange only send the messages.
    g_barMessages.clear();
    pBar->SetScrollRange(0, 100);
    pBar->GetScrollRange(&nMin, &nMax);
    si.fMask = SIF_PAGE;
    si.nPage = 10;
    pBar->SetScrollInfo(&si);
    pBar->GetScrollInfo(&back);
    pBar->SetScrollPos(45);
    EXPECT_EQ(pBar->GetScrollPos(), 45);
    // Loads m_bar into the bar; this is the last SBM_SETPOS in the expected list.
    dlg.UpdateData(FALSE);
    const std::vector<UINT> expected = {SBM_SETRANGEREDRAW, SBM_GETRANGE, SBM_SETSCROLLINFO, SBM_GETSCROLLINFO,
                                        SBM_SETPOS,         SBM_GETPOS,   SBM_SETPOS};
    EXPECT_EQ(g_barMessages, expected);
    // Read after the comparison, because this call sends an SBM_GETPOS of its own. The exchange
    // has replaced 45 with 30.
    EXPECT_EQ(pBar->GetScrollPos(), 30);
    dlg.DestroyWindow();
}

} // namespace

} // namespace range_controls_test
