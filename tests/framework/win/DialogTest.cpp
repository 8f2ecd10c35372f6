/*
 * Runs dialogs built from in-memory templates on real Qt widgets and checks that they behave like
 * Windows dialogs in focus, keys, notifications, data exchange, text, layout and colours. A test
 * builds a CDialogTemplate, starts a dialog from it through Open (modeless) or RunModal (modal),
 * sends Qt events or calls control methods, and then compares control state, member values or
 * recorded notifications with the expected ones. The fixture swaps the message box hook for the
 * length of a test, so refusals end up in m_boxes. Most table tests make a new dialog per row, but
 * m_boxes belongs to the fixture and has to be cleared between rows. Text literals are UTF-8 in
 * the source and go through J into the dialog and U back out, while lengths and selections count
 * code page 932 bytes.
 */
#include "framework/win/Dialog.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Edit.h"
#include "framework/win/Static.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace dialog_test
{

namespace
{

// The three radio ids have to stay consecutive and in template order, because
// GetCheckedRadioButton and CheckRadioButton are given just the first and last id of the range.
constexpr UINT IDC_NAME = 100;
constexpr UINT IDC_COUNT = 101;
constexpr UINT IDC_ENABLED = 102;
constexpr UINT IDC_PLACE = 103;
constexpr UINT IDC_LEFT = 104;
constexpr UINT IDC_MIDDLE = 105;
constexpr UINT IDC_RIGHT = 106;
// Both labels of the settings template share this id, so neither can be looked up on its own. The
// tests reach them through their mnemonics instead.
constexpr UINT IDC_STATIC = 0xFFFF;

// Position and size are dialog units, not pixels. They become pixels through MapDialogUnits and
// the dialog's font, as the layout checks further down show.
CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return DialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// A settings dialog: two labelled edits, a check box, a radio group in a
// group box, OK and Cancel.
CDialogTemplate SettingsTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("設定");
    // WS_VISIBLE is left out. Open adds it for modeless use, and the RunModal tests use the style
    // as it stands.
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 130;
    // The order of the items is behaviour, not just layout: it sets the tab order, and a label's
    // mnemonic goes to the control after it. WS_GROUP on IDC_LEFT opens the radio group and
    // WS_GROUP on IDOK closes it, so an item put between them would join the group.
    t.items = {
        Item("Static", IDC_STATIC, "名前(&N):", SS_LEFT, 7, 9, 40, 8),
        Item("Edit", IDC_NAME, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 100, 14),
        Item("Static", IDC_STATIC, "件数(&C):", SS_LEFT, 7, 27, 40, 8),
        Item("Edit", IDC_COUNT, "", ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, 50, 25, 40, 14),
        Item("Button", IDC_ENABLED, "有効にする(&E)", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 45, 80, 10),
        Item("Button", IDC_PLACE, "配置(&P)", BS_GROUPBOX, 7, 60, 186, 40),
        Item("Button", IDC_LEFT, "左(&L)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 74, 40, 10),
        Item("Button", IDC_MIDDLE, "中央(&M)", BS_AUTORADIOBUTTON, 60, 74, 40, 10),
        Item("Button", IDC_RIGHT, "右(&R)", BS_AUTORADIOBUTTON, 110, 74, 40, 10),
        Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 88, 108, 50, 14),
        Item("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 143, 108, 50, 14),
    };
    return t;
}

// Dialog with one member for each value of the settings template. The exchange moves the members
// into the controls on opening and back on OK, and OnCommand keeps a log of what the controls
// report.
class CSettingsDialog : public CDialog
{
public:
    // These defaults differ from what the modal test enters (鈴木, 42, checked, right), so a
    // cancelled dialog that wrote its values back would show up.
    CString m_name = J("山田");
    int m_count = 5;
    int m_enabled = 0;
    // Zero-based index into the radio group that starts at IDC_LEFT, not a control id: 1 is
    // IDC_MIDDLE and 2 is IDC_RIGHT.
    int m_align = 1;
    std::vector<std::pair<UINT, WORD>> notes; // id, code of every control notification

    // Runs in both directions, with pDX telling which. The DDV_ calls take no control id, so each
    // one has to come straight after the DDX_ call of the control it judges; otherwise a refusal
    // would put the focus on the wrong control.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 10);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 999);
        DDX_Check(pDX, IDC_ENABLED, m_enabled);
        // Given the first button of the group only; the rest of the group follows from WS_GROUP in
        // the template.
        DDX_Radio(pDX, IDC_LEFT, m_align);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A non-zero lParam marks a command that comes from a control; a bare command is left out
        // of the log. The note is taken before the base class acts, so the click that ends a
        // dialog would be logged too.
        if (lParam != 0)
            notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

// Lets a failed GetDlgItem pass through as a null widget, so a test can check the cast result with
// ASSERT_NE.
QWidget* Widget(CWnd* pWnd)
{
    return pWnd != nullptr ? pWnd->GetWidget() : nullptr;
}

// The control that has the dialog's focus (also while the window is not active).
CWnd* Focused(CDialog& dlg)
{
    // Asks the dialog's own window for its focus child. QApplication::focusWidget() would give
    // null whenever the window system had not activated the window.
    QWidget* w = dlg.GetWidget()->focusWidget();
    return w != nullptr ? CWnd::FromWidget(w) : nullptr;
}

// sendEvent delivers before it returns, so the effect of the key can be checked on the next line
// with no event loop. The event goes straight to the target, whether or not it has the focus. The
// release uses the same pointer, so the target has to outlive the press.
void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// A key pressed where the dialog's focus is.
void KeyToFocus(CDialog& dlg, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    // The focus is looked up anew on each call, so a row of calls follows it from control to
    // control. With no focus child the key goes to the dialog itself.
    QWidget* w = dlg.GetWidget()->focusWidget();
    Key(w != nullptr ? w : dlg.GetWidget(), key, mods, text);
}

// Fixture that supplies the Qt application, catches message boxes and offers the two ways to run a
// dialog, RunModal and Open.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because no QWidget may be made before the application object exists.
        EnsureQtApp();
        // Answers IDOK at once, so a refusal inside a modal loop returns to the test without
        // waiting for a user. The lambda holds the fixture's this pointer, which is why TearDown
        // has to put the former hook back before the fixture is destroyed.
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHook(m_previousHook); }

    // Runs the dialog modally; the action runs once the loop is up. A
    // dialog the action leaves open is ended with -2 so a failure cannot hang.
    INT_PTR RunModal(CDialog& dlg, std::function<void()> action)
    {
        // The timers go with this scope, so none fires into a later test.
        QObject scope;
        // Set before DoModal because that call blocks. A zero timer waits for events to be
        // processed, so the action finds the dialog with its controls already loaded.
        QTimer::singleShot(0, &scope, [action] { action(); });
        // The result -2 matches no result a test expects, so a dialog left open fails its
        // comparison after five seconds. The handle test covers a dialog that has ended while the
        // timer was still pending.
        QTimer::singleShot(5000, &scope, [&dlg] {
            if (dlg.GetSafeHwnd() != nullptr)
                dlg.EndDialog(-2);
        });
        return dlg.DoModal();
    }

    // A modeless, visible and active copy of a template.
    void Open(CDialog& dlg, const CDialogTemplate& t)
    {
        // The caller's template is const and stays as it is; only the copy gets WS_VISIBLE.
        CDialogTemplate visible = t;
        visible.dwStyle |= WS_VISIBLE;
        // ASSERT_TRUE returns from Open alone, as in any googletest helper. The calling test
        // carries on, with the failure recorded.
        ASSERT_TRUE(dlg.CreateIndirect(visible, nullptr));
        dlg.GetWidget()->activateWindow();
        // Waits up to two seconds for activation but does not insist on it. The focus checks ask
        // the dialog's window, so they do not depend on it being the active one.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
    }

    // Texts of the boxes raised so far, in order. They add up over a whole test, so a test that
    // counts them per row clears the list first.
    std::vector<CString> m_boxes;
    // Whatever hook was set before the test; written in SetUp and restored in TearDown.
    MessageBoxHook m_previousHook;
};

// ---------------------------------------------------------------------------

TEST_F(DialogTest, ModalDialogEndsWithTheButtonOrKeyAndReadsItsValuesBackOnlyOnOk)
{
    // One way of ending the dialog together with the DoModal result it has to give.
    struct Row
    {
        const char* name;
        std::function<void(CSettingsDialog&)> end;
        INT_PTR result;
    };
    // Enter and Escape go to the control with the focus and not to a button, so these rows also
    // show that the dialog takes the two keys from a single-line edit. The close box has to count
    // as Cancel.
    const std::vector<Row> rows = {
        {"Enter", [](CSettingsDialog& d) { KeyToFocus(d, Qt::Key_Return, Qt::NoModifier, "\r"); }, IDOK},
        {"Escape", [](CSettingsDialog& d) { KeyToFocus(d, Qt::Key_Escape, Qt::NoModifier, "\x1b"); }, IDCANCEL},
        {"OK button", [](CSettingsDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); }, IDOK},
        {"Cancel button", [](CSettingsDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click(); }, IDCANCEL},
        {"close box", [](CSettingsDialog& d) { d.GetWidget()->close(); }, IDCANCEL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CSettingsDialog dlg;
        dlg.InitModalIndirect(SettingsTemplate());
        CString shownName;
        // Starts at a value that is no control id, so an action that did not run cannot pass for a
        // checked button.
        int shownAlign = -1;
        // The controls exist only while the modal loop runs, so everything read from them is
        // copied out here and compared after DoModal has returned.
        const INT_PTR result = RunModal(dlg, [&] {
            // What OnInitDialog's exchange put into the controls.
            dlg.GetDlgItemText(IDC_NAME, shownName);
            shownAlign = dlg.GetCheckedRadioButton(IDC_LEFT, IDC_RIGHT);
            dlg.SetDlgItemText(IDC_NAME, J("鈴木"));
            dlg.SetDlgItemText(IDC_COUNT, "42");
            // m_enabled starts at 0, so a single click leaves the box checked and OK has to store
            // 1.
            static_cast<CButton*>(dlg.GetDlgItem(IDC_ENABLED))->Click();
            dlg.CheckRadioButton(IDC_LEFT, IDC_RIGHT, IDC_RIGHT);
            row.end(dlg);
        });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(U(shownName), "山田");
        // m_align starts at 1, and the second button counted from IDC_LEFT (104) is IDC_MIDDLE
        // (105).
        EXPECT_EQ(shownAlign, static_cast<int>(IDC_MIDDLE));
        // The window is gone once DoModal returns, while the C++ object and its members stay
        // readable.
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
        if (row.result == IDOK)
        {
            EXPECT_EQ(U(dlg.m_name), "鈴木");
            EXPECT_EQ(dlg.m_count, 42);
            EXPECT_EQ(dlg.m_enabled, 1);
            // IDC_RIGHT is the third button of the group, so its index is 106 - 104 = 2.
            EXPECT_EQ(dlg.m_align, 2);
        }
        else
        {
            // On the three cancelling rows the controls held new values as well, so unchanged
            // members mean the exchange back did not store them.
            EXPECT_EQ(U(dlg.m_name), "山田");
            EXPECT_EQ(dlg.m_count, 5);
            EXPECT_EQ(dlg.m_enabled, 0);
            EXPECT_EQ(dlg.m_align, 1);
        }
        EXPECT_TRUE(m_boxes.empty());
    }
}

// Enters a bad value, presses Enter, and looks at the dialog in the moment after the refusal. It
// then corrects the value and presses Enter again, which shows that a refusal leaves the dialog
// usable.
TEST_F(DialogTest, RefusedValueShowsTheFrameworkMessageFocusesTheControlAndKeepsTheDialogOpen)
{
    struct Row
    {
        const char* name;
        UINT id;
        const char* text;
        const char* message;
    };
    // The number rows fail at two different steps. \"12x\" and the empty text do not parse, so
    // DDX_Text refuses them with the plain integer message; \"1000\" and \"0\" parse and are
    // refused by the range 1 to 999.
    const Row rows[] = {
        {"count above the range", IDC_COUNT, "1000", "1 から 999 までの整数を入力してください。"},
        {"count below the range", IDC_COUNT, "0", "1 から 999 までの整数を入力してください。"},
        {"count not a number", IDC_COUNT, "12x", "整数を入力してください。"},
        {"count empty", IDC_COUNT, "", "整数を入力してください。"},
        // Ten bytes at most: six kanji are twelve.
        {"name too long", IDC_NAME, "山田太郎花子", "10 文字以内で入力してください。"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The size check below expects one box per row, and the list belongs to the fixture, not
        // to the dialog.
        m_boxes.clear();
        CSettingsDialog dlg;
        dlg.InitModalIndirect(SettingsTemplate());
        bool bStillOpen = false;
        int focusId = 0;
        // -1 tells a selection that was not read from the real result of the empty row, which is 0
        // to 0.
        int selStart = -1, selEnd = -1;
        const INT_PTR result = RunModal(dlg, [&] {
            dlg.SetDlgItemText(row.id, J(row.text));
            // The hook answers the message box at once, so by the time this returns the refusal is
            // complete and the state below is what the user would see.
            KeyToFocus(dlg, Qt::Key_Return, Qt::NoModifier, "\r");
            bStillOpen = dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible();
            focusId = Focused(dlg) != nullptr ? Focused(dlg)->GetDlgCtrlID() : 0;
            // The whole refused text has to be selected, so that typing replaces it.
            static_cast<CEdit*>(dlg.GetDlgItem(row.id))->GetSel(selStart, selEnd);
            // Put right, the same key ends it.
            dlg.SetDlgItemText(row.id, row.id == IDC_COUNT ? "12" : "abc");
            KeyToFocus(dlg, Qt::Key_Return, Qt::NoModifier, "\r");
        });
        EXPECT_TRUE(bStillOpen);
        // An ASSERT, because the next line indexes the first box.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(U(m_boxes[0]), row.message);
        EXPECT_EQ(focusId, static_cast<int>(row.id));
        EXPECT_EQ(selStart, 0);
        // The length is in bytes: 4 for \"1000\", and 12 for the six kanji of the name row.
        EXPECT_EQ(selEnd, J(row.text).GetLength());
        EXPECT_EQ(result, IDOK);
        if (row.id == IDC_COUNT)
            EXPECT_EQ(dlg.m_count, 12);
        else
            EXPECT_EQ(dlg.m_name, CString("abc"));
    }
}

// Walks the dialog once forward and then backward, comparing the focus after each key.
TEST_F(DialogTest, TabMovesThroughTabStopsAndIntoARadioGroupAtItsCheckedButton)
{
    CSettingsDialog dlg;
    // Set before Open, because creating the dialog loads the members into the controls. The group
    // then has its third button checked.
    dlg.m_align = 2;
    Open(dlg, SettingsTemplate());
    // The first tab stop has the focus when the dialog opens.
    ASSERT_NE(Focused(dlg), nullptr);
    EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(IDC_NAME));

    // IDC_RIGHT is in the list although the template gives WS_TABSTOP to IDC_LEFT alone: Tab
    // enters the group at the checked button and leaves the other two out. The last step wraps
    // from Cancel to the name.
    const std::vector<int> forward = {IDC_COUNT, IDC_ENABLED, IDC_RIGHT, IDOK, IDCANCEL, IDC_NAME};
    for (int expected : forward)
    {
        KeyToFocus(dlg, Qt::Key_Tab, Qt::NoModifier, "\t");
        ASSERT_NE(Focused(dlg), nullptr);
        EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), expected) << "forward to " << expected;
    }
    // Picks up where the forward walk ended, on the name, so the first step back wraps round to
    // Cancel.
    const std::vector<int> backward = {IDCANCEL, IDOK, IDC_RIGHT, IDC_ENABLED};
    for (int expected : backward)
    {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        KeyToFocus(dlg, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
        ASSERT_NE(Focused(dlg), nullptr);
        EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), expected) << "backward to " << expected;
    }
    // A disabled control is passed over.
    dlg.GetDlgItem(IDC_RIGHT)->EnableWindow(FALSE);
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_ENABLED));
    // Moves the check off the disabled button, so the group has an enabled checked button again
    // and Tab has to enter it there.
    dlg.CheckRadioButton(IDC_LEFT, IDC_RIGHT, IDC_LEFT);
    KeyToFocus(dlg, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(IDC_LEFT));
}

// Checks focus and check mark together after each arrow key, since in a group of auto radio
// buttons the two move as one.
TEST_F(DialogTest, ArrowsMoveWithinTheRadioGroupCheckingAsTheyGo)
{
    CSettingsDialog dlg;
    dlg.m_align = 0;
    Open(dlg, SettingsTemplate());
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_LEFT));
    struct Step
    {
        int key;
        UINT focus;
    };
    // Right and down go on, left and up go back, both wrapping in the group.
    const Step steps[] = {{Qt::Key_Right, IDC_MIDDLE},
                          {Qt::Key_Down, IDC_RIGHT},
                          {Qt::Key_Down, IDC_LEFT},
                          {Qt::Key_Up, IDC_RIGHT},
                          {Qt::Key_Left, IDC_MIDDLE}};
    for (const Step& s : steps)
    {
        // Starting on the left button, the five keys lead to middle, right, left (wrapped
        // forward), right (wrapped back) and middle. A step relies on the position the one before
        // it left.
        KeyToFocus(dlg, s.key);
        ASSERT_NE(Focused(dlg), nullptr);
        EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(s.focus));
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_LEFT, IDC_RIGHT), static_cast<int>(s.focus));
    }
    // The group ends at OK: the arrows never leave it, and the check box
    // before it is a group of its own.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_ENABLED));
    // Where the focus ends up is left open here; the check is only that it has not reached OK.
    KeyToFocus(dlg, Qt::Key_Down);
    EXPECT_NE(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(IDOK));
}

// Sends a letter with or without Alt from a chosen starting control, then checks where the focus
// went, which clicks were reported and which button is checked.
TEST_F(DialogTest, MnemonicsPressButtonsAndLabelsFocusTheControlAfterThem)
{
    struct Row
    {
        const char* name;
        // The start matters for letters without Alt: from a button E acts as a mnemonic, while an
        // edit keeps M as typed text.
        UINT startFocus;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        UINT focus;       // where the focus ends
        UINT clicked;     // the BN_CLICKED expected, 0 for none
        int checkedAlign; // radio button checked after, 0 for unchanged
    };
    // A label or group box hands the focus on and clicks nothing, whereas a button is focused and
    // clicked. Alt+P lands on IDC_MIDDLE, the checked button of the group under the default
    // m_align of 1, and not on IDC_LEFT.
    const Row rows[] = {
        {"Alt+N: label of the name edit", IDC_ENABLED, Qt::Key_N, Qt::AltModifier, "n", IDC_NAME, 0, 0},
        {"Alt+C: label of the count edit", IDC_NAME, Qt::Key_C, Qt::AltModifier, "c", IDC_COUNT, 0, 0},
        {"Alt+E: check box", IDC_NAME, Qt::Key_E, Qt::AltModifier, "e", IDC_ENABLED, IDC_ENABLED, 0},
        {"E alone on a button: check box", IDOK, Qt::Key_E, Qt::NoModifier, "e", IDC_ENABLED, IDC_ENABLED, 0},
        {"Alt+R: radio button", IDC_NAME, Qt::Key_R, Qt::AltModifier, "r", IDC_RIGHT, IDC_RIGHT, IDC_RIGHT},
        {"Alt+P: group box goes to its first control", IDC_NAME, Qt::Key_P, Qt::AltModifier, "p", IDC_MIDDLE, 0, 0},
        {"M alone in an edit is typed", IDC_NAME, Qt::Key_M, Qt::NoModifier, "m", IDC_NAME, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CSettingsDialog dlg;
        Open(dlg, SettingsTemplate());
        dlg.GotoDlgCtrl(dlg.GetDlgItem(static_cast<int>(row.startFocus)));
        // Drops what was logged while the dialog opened and the starting focus was set, so that
        // only the key's own effect is left.
        dlg.notes.clear();
        // Kept so that the check box can be tested for a change of state, which holds whichever
        // state it started in.
        const int checkBefore = static_cast<int>(dlg.IsDlgButtonChecked(IDC_ENABLED));
        KeyToFocus(dlg, row.key, row.mods, row.text);
        ASSERT_NE(Focused(dlg), nullptr);
        EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(row.focus));
        std::vector<UINT> clicked;
        for (const auto& n : dlg.notes)
            if (n.second == BN_CLICKED)
                clicked.push_back(n.first);
        if (row.clicked != 0)
        {
            // Comparing the whole list also catches a second click from the same key, which would
            // turn the check box back.
            EXPECT_EQ(clicked, std::vector<UINT>{row.clicked});
            if (row.clicked == IDC_ENABLED)
            {
                EXPECT_NE(static_cast<int>(dlg.IsDlgButtonChecked(IDC_ENABLED)), checkBefore);
            }
        }
        else
            EXPECT_TRUE(clicked.empty());
        if (row.checkedAlign != 0)
        {
            EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_LEFT, IDC_RIGHT), row.checkedAlign);
        }
        if (row.key == Qt::Key_M)
        {
            CString text;
            dlg.GetDlgItemText(IDC_NAME, text);
            // Only the last character is looked at, so it does not matter whether the loaded name
            // was replaced or added to.
            EXPECT_EQ(text.Right(1), CString("m"));
        }
    }
}

// ---------------------------------------------------------------------------
// the controls' notifications

constexpr UINT IDC_PUSH = 200;
constexpr UINT IDC_CHECK = 201;
constexpr UINT IDC_MANUAL_CHECK = 202;
constexpr UINT IDC_THREE = 203;
constexpr UINT IDC_RADIO1 = 204;
constexpr UINT IDC_RADIO2 = 205;
constexpr UINT IDC_MANUAL_RADIO = 206;
constexpr UINT IDC_EDIT = 207;
constexpr UINT IDC_OTHER_EDIT = 208;
constexpr UINT IDC_LABEL = 209;
constexpr UINT IDC_MULTI = 210;

// One dialog with the control kinds the notification tests need, including both auto buttons,
// which change their own state, and manual ones, which leave that to the parent.
CDialogTemplate ControlsTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("コントロール");
    t.dwStyle = WS_POPUP | WS_CAPTION;
    t.cx = 220;
    t.cy = 160;
    // Some styles carry a test of their own: SS_NOTIFY makes the label report clicks, and
    // ES_WANTRETURN lets the multi-line edit keep Enter. WS_GROUP on IDC_RADIO1 and again on
    // IDC_EDIT bounds the radio group, so clicking IDC_RADIO2 clears IDC_RADIO1 and nothing
    // further on.
    t.items = {
        Item("Button", IDC_PUSH, "適用(&A)", BS_PUSHBUTTON | WS_TABSTOP, 7, 7, 50, 14),
        Item("Button", IDC_CHECK, "自動(&U)", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 25, 60, 10),
        Item("Button", IDC_MANUAL_CHECK, "手動", BS_CHECKBOX | WS_TABSTOP, 7, 37, 60, 10),
        Item("Button", IDC_THREE, "三状態", BS_AUTO3STATE | WS_TABSTOP, 7, 49, 60, 10),
        Item("Button", IDC_RADIO1, "一", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 61, 40, 10),
        Item("Button", IDC_RADIO2, "二", BS_AUTORADIOBUTTON, 50, 61, 40, 10),
        Item("Button", IDC_MANUAL_RADIO, "三", BS_RADIOBUTTON, 93, 61, 40, 10),
        Item("Edit", IDC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 7, 75, 100, 14),
        Item("Edit", IDC_OTHER_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 75, 100, 14),
        Item("Static", IDC_LABEL, "ラベル", SS_LEFT | SS_NOTIFY, 7, 95, 60, 8),
        Item("Edit", IDC_MULTI, "", ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP | WS_VSCROLL, 7, 107, 200,
             40),
    };
    return t;
}

// Plain dialog that logs control notifications and exchanges no data, so the controls keep the
// texts of the template.
class CRecordingDialog : public CDialog
{
public:
    // Control id and notification code in order of arrival. The tests compare the whole list, so
    // order and repeats count.
    std::vector<std::pair<UINT, WORD>> notes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam != 0)
            notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

// Performs one action per row on a new dialog and compares the complete list of notifications, so
// a missing, extra or reordered code fails.
TEST_F(DialogTest, EveryControlSendsTheNotificationsOfItsActions)
{
    struct Row
    {
        const char* control;
        const char* action;
        std::function<void(CRecordingDialog&)> act;
        std::vector<std::pair<UINT, WORD>> expected;
        // Looks at the state afterwards; null when the notifications alone tell enough.
        std::function<void(CRecordingDialog&)> check;
    };
    // The cast is unchecked, so the id has to name a button of the template. The edit helper below
    // has the same rule for edits.
    auto button = [](CDialog& d, UINT id) { return static_cast<CButton*>(d.GetDlgItem(static_cast<int>(id))); };
    auto edit = [](CDialog& d, UINT id) { return static_cast<CEdit*>(d.GetDlgItem(static_cast<int>(id))); };
    const std::vector<Row> rows = {
        {"push button",
         "click",
         [&](CRecordingDialog& d) { button(d, IDC_PUSH)->Click(); },
         {{IDC_PUSH, BN_CLICKED}},
         nullptr},
        {"push button",
         "space key",
         [&](CRecordingDialog& d) {
             d.GotoDlgCtrl(button(d, IDC_PUSH));
             // Needs both press and release, since a button held by the space key clicks when the
             // key comes up. The expected list also shows that a push button reports no focus
             // change, although the focus has just moved to it.
             Key(Widget(button(d, IDC_PUSH)), Qt::Key_Space, Qt::NoModifier, " ");
         },
         {{IDC_PUSH, BN_CLICKED}},
         nullptr},
        {"push button",
         "disabled click",
         [&](CRecordingDialog& d) {
             button(d, IDC_PUSH)->EnableWindow(FALSE);
             // Click on a disabled button has to do nothing, so the expected list is empty.
             button(d, IDC_PUSH)->Click();
         },
         {},
         nullptr},
        {"auto check box",
         "mouse click",
         [&](CRecordingDialog& d) {
             QWidget* w = Widget(button(d, IDC_CHECK));
             // Five pixels in from the left and half way down, inside the box-and-label part of
             // the check box rather than the empty space that may follow it.
             const QPointF at(5, w->height() / 2.0);
             QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
             // The button being released is named as the cause, but the set of buttons still held
             // is already empty, as Qt reports a real release. The click comes from the pair of
             // events, not from the press.
             QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                 Qt::NoModifier);
             QCoreApplication::sendEvent(w, &release);
         },
         {{IDC_CHECK, BN_CLICKED}},
         [&](CRecordingDialog& d) { EXPECT_EQ(button(d, IDC_CHECK)->GetCheck(), 1); }},
        {"manual check box",
         "click keeps its state",
         [&](CRecordingDialog& d) { button(d, IDC_MANUAL_CHECK)->Click(); },
         {{IDC_MANUAL_CHECK, BN_CLICKED}},
         [&](CRecordingDialog& d) { EXPECT_EQ(button(d, IDC_MANUAL_CHECK)->GetCheck(), 0); }},
        {"three-state check box",
         "three clicks cycle",
         [&](CRecordingDialog& d) {
             // The box starts unchecked, so the clicks take it to checked, to indeterminate and
             // back to unchecked. The states are gathered between clicks because the check
             // function would see just the last one.
             std::vector<int> states;
             for (int i = 0; i < 3; ++i)
             {
                 button(d, IDC_THREE)->Click();
                 states.push_back(button(d, IDC_THREE)->GetCheck());
             }
             EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
         },
         {{IDC_THREE, BN_CLICKED}, {IDC_THREE, BN_CLICKED}, {IDC_THREE, BN_CLICKED}},
         nullptr},
        {"auto radio button",
         "click clears the group",
         [&](CRecordingDialog& d) {
             // Setting the state from the program reports nothing: the expected list holds only
             // the click on IDC_RADIO2.
             button(d, IDC_RADIO1)->SetCheck(1);
             button(d, IDC_RADIO2)->Click();
         },
         {{IDC_RADIO2, BN_CLICKED}},
         [&](CRecordingDialog& d) {
             EXPECT_EQ(button(d, IDC_RADIO1)->GetCheck(), 0);
             EXPECT_EQ(button(d, IDC_RADIO2)->GetCheck(), 1);
         }},
        {"manual radio button",
         "click leaves the state to the parent",
         [&](CRecordingDialog& d) { button(d, IDC_MANUAL_RADIO)->Click(); },
         {{IDC_MANUAL_RADIO, BN_CLICKED}},
         [&](CRecordingDialog& d) { EXPECT_EQ(button(d, IDC_MANUAL_RADIO)->GetCheck(), 0); }},
        {"edit",
         "set text",
         [&](CRecordingDialog& d) { edit(d, IDC_EDIT)->SetWindowText("abc"); },
         {{IDC_EDIT, EN_UPDATE}, {IDC_EDIT, EN_CHANGE}},
         nullptr},
        {"edit",
         "typing",
         [&](CRecordingDialog& d) {
             // The starting focus is on a radio button, so this call accounts for the EN_SETFOCUS
             // at the head of the list. The typed letter then gives EN_UPDATE followed by
             // EN_CHANGE.
             d.GotoDlgCtrl(edit(d, IDC_EDIT));
             Key(Widget(edit(d, IDC_EDIT)), Qt::Key_X, Qt::NoModifier, "x");
         },
         {{IDC_EDIT, EN_SETFOCUS}, {IDC_EDIT, EN_UPDATE}, {IDC_EDIT, EN_CHANGE}},
         nullptr},
        {"edit",
         "focus moves on",
         [&](CRecordingDialog& d) {
             d.GotoDlgCtrl(edit(d, IDC_EDIT));
             // The edit that loses the focus reports before the one that gains it.
             d.GotoDlgCtrl(edit(d, IDC_OTHER_EDIT));
         },
         {{IDC_EDIT, EN_SETFOCUS}, {IDC_EDIT, EN_KILLFOCUS}, {IDC_OTHER_EDIT, EN_SETFOCUS}},
         nullptr},
        {"edit",
         "typing past the limit",
         [&](CRecordingDialog& d) {
             // With room for two characters, \"a\" and \"b\" give an EN_UPDATE and EN_CHANGE pair
             // each, while \"c\" gives EN_MAXTEXT alone and leaves the text at \"ab\".
             edit(d, IDC_EDIT)->LimitText(2);
             d.GotoDlgCtrl(edit(d, IDC_EDIT));
             // The key code is worked out from the letter: for \"c\" it is Key_A + 2, which is
             // Key_C.
             for (const char* c : {"a", "b", "c"})
                 Key(Widget(edit(d, IDC_EDIT)), Qt::Key_A + (c[0] - 'a'), Qt::NoModifier, c);
         },
         {{IDC_EDIT, EN_SETFOCUS},
          {IDC_EDIT, EN_UPDATE},
          {IDC_EDIT, EN_CHANGE},
          {IDC_EDIT, EN_UPDATE},
          {IDC_EDIT, EN_CHANGE},
          {IDC_EDIT, EN_MAXTEXT}},
         [&](CRecordingDialog& d) {
             CString text;
             d.GetDlgItemText(IDC_EDIT, text);
             EXPECT_EQ(text, CString("ab"));
         }},
        {"multi-line edit",
         "Enter makes a line, not OK",
         [&](CRecordingDialog& d) {
             d.GotoDlgCtrl(edit(d, IDC_MULTI));
             Key(Widget(edit(d, IDC_MULTI)), Qt::Key_A, Qt::NoModifier, "a");
             // In a single-line edit this key would press the default button. Here it counts as
             // one change like a letter, so the three keys give three pairs of codes.
             Key(Widget(edit(d, IDC_MULTI)), Qt::Key_Return, Qt::NoModifier, "\r");
             Key(Widget(edit(d, IDC_MULTI)), Qt::Key_B, Qt::NoModifier, "b");
         },
         {{IDC_MULTI, EN_SETFOCUS},
          {IDC_MULTI, EN_UPDATE},
          {IDC_MULTI, EN_CHANGE},
          {IDC_MULTI, EN_UPDATE},
          {IDC_MULTI, EN_CHANGE},
          {IDC_MULTI, EN_UPDATE},
          {IDC_MULTI, EN_CHANGE}},
         [&](CRecordingDialog& d) {
             CString text;
             d.GetDlgItemText(IDC_MULTI, text);
             // The line break reads back as two characters, carriage return and line feed,
             // although one key made it.
             EXPECT_EQ(text, CString("a\r\nb"));
             EXPECT_NE(d.GetSafeHwnd(), nullptr);
         }},
        {"notifying static",
         "click",
         [&](CRecordingDialog& d) {
             QWidget* w = Widget(d.GetDlgItem(IDC_LABEL));
             // The press alone is enough: a static reports its click when the button goes down, so
             // no release is sent.
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
         },
         {{IDC_LABEL, STN_CLICKED}},
         nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + ": " + row.action);
        CRecordingDialog dlg;
        Open(dlg, ControlsTemplate());
        // Start with the focus on a control that sends nothing.
        dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_RADIO1));
        // Opening the dialog and moving the focus may have been logged; the row starts from an
        // empty list.
        dlg.notes.clear();
        row.act(dlg);
        EXPECT_EQ(dlg.notes, row.expected);
        if (row.check)
            row.check(dlg);
    }
}

// Counts how often its handlers run. The command map below connects the first two to controls, and
// OnCancel is reached through the base class.
class CTableDialog : public CDialog
{
public:
    int applied = 0;
    int changes = 0;
    int cancels = 0;
    void OnApply() { ++applied; }
    void OnEditChange() { ++changes; }
    // Does not call the base class, so the dialog stays open after Escape; the test's last check
    // depends on that.
    void OnCancel() override { ++cancels; }
    DECLARE_COMMAND_MAP()
};

// Only clicks of IDC_PUSH and changes of IDC_EDIT have entries. Naming CDialog as the base lets
// commands without an entry here, such as IDCANCEL, find the one in the base class.
BEGIN_COMMAND_MAP(CTableDialog, CDialog)
ON_BN_CLICKED(IDC_PUSH, &CTableDialog::OnApply), ON_EN_CHANGE(IDC_EDIT, &CTableDialog::OnEditChange),
    END_COMMAND_MAP()

        TEST_F(DialogTest, CommandTableEntriesReceiveControlNotifications)
{
    // Both edits are changed but only IDC_EDIT has an entry, so changes has to stop at 1. That
    // shows entries are matched by control id as well as by code.
    CTableDialog dlg;
    Open(dlg, ControlsTemplate());
    static_cast<CButton*>(dlg.GetDlgItem(IDC_PUSH))->Click();
    dlg.SetDlgItemText(IDC_EDIT, "1");
    dlg.SetDlgItemText(IDC_OTHER_EDIT, "2");
    EXPECT_EQ(dlg.applied, 1);
    EXPECT_EQ(dlg.changes, 1);
    // Escape reaches the override through the base class's IDCANCEL entry.
    KeyToFocus(dlg, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_TRUE(dlg.IsWindowVisible());
}

// ---------------------------------------------------------------------------
// text

TEST_F(DialogTest, CodePage932TextRoundTripsThroughStaticButtonAndEdit)
{
    CRecordingDialog dlg;
    Open(dlg, ControlsTemplate());
    // Kanji, half-width katakana, a literal "&" and the 0x5C trail byte of "表".
    const CString text = J("漢字ｶﾅ && 表示 abc");
    for (UINT id : {IDC_LABEL, IDC_PUSH, IDC_CHECK, IDC_EDIT, IDC_MULTI})
    {
        SCOPED_TRACE(id);
        // The doubled \"&\" has to come back doubled from every control, including the buttons,
        // where a single one would mark a mnemonic.
        dlg.SetDlgItemText(static_cast<int>(id), text);
        CString back;
        dlg.GetDlgItemText(static_cast<int>(id), back);
        EXPECT_EQ(back, text);
        // The buffer has room to spare, but the call is told 4 bytes, which leaves 3 for text once
        // the terminator is counted. 漢 takes 2 and the next character would need bytes 3 and 4, so
        // 2 bytes are copied.
        char buf[8];
        // A buffer that ends inside a double-byte character cuts before it.
        EXPECT_EQ(dlg.GetDlgItemText(static_cast<int>(id), buf, 4), 2);
        EXPECT_EQ(U(CString(buf)), "漢");
    }
    // What the widgets show is the Unicode text.
    auto* pLine = qobject_cast<QLineEdit*>(Widget(dlg.GetDlgItem(IDC_EDIT)));
    ASSERT_NE(pLine, nullptr);
    // An edit has no mnemonics, so both \"&\" signs are visible in the widget.
    EXPECT_EQ(pLine->text(), QString::fromUtf8("漢字ｶﾅ && 表示 abc"));
    // Multi-line text keeps the platform's line breaks.
    dlg.SetDlgItemText(IDC_MULTI, J("一行目\r\n二行目"));
    auto* pMulti = qobject_cast<QPlainTextEdit*>(Widget(dlg.GetDlgItem(IDC_MULTI)));
    ASSERT_NE(pMulti, nullptr);
    // Qt separates lines with a single line feed. The carriage returns come off on the way in and
    // are put back on reading, as the next check shows.
    EXPECT_EQ(pMulti->toPlainText(), QString::fromUtf8("一行目\n二行目"));
    CString back;
    dlg.GetDlgItemText(IDC_MULTI, back);
    EXPECT_EQ(U(back), "一行目\r\n二行目");
}

// Tries the routes by which text can enter an edit: input method commit, key press and insertion.
// The refusal has to cover all of them.
TEST_F(DialogTest, EditRefusesWhatCodePage932CannotHoldAndNonDigitsInNumberEdits)
{
    CSettingsDialog dlg;
    Open(dlg, SettingsTemplate());
    auto* pName = static_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME));
    auto* pCount = static_cast<CEdit*>(dlg.GetDlgItem(IDC_COUNT));
    // Empties the name loaded from m_name, so what is read back is just what the edit accepted.
    pName->SetWindowText("");
    dlg.GotoDlgCtrl(pName);
    // Imitates an input method finishing a composition. Such text arrives in one commit and not as
    // key presses, so it reaches the widget by another path than Key does.
    auto compose = [](CWnd* pWnd, const char* utf8) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QCoreApplication::sendEvent(Widget(pWnd), &commit);
    };
    compose(pName, "😀");
    compose(pName, "漢");
    // Sends the same character as the text of an ordinary key press, with no key code that would
    // identify it.
    Key(Widget(pName), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"));
    // Pasted text goes through the same check.
    qobject_cast<QLineEdit*>(Widget(pName))->insert(QString::fromUtf8("한"));
    CString text;
    pName->GetWindowText(text);
    EXPECT_EQ(U(text), "漢");

    // A name the program shows (a path on disk) may hold such a character:
    // the text around it stays editable, and the name comes back whole,
    // while a new one is still refused.
    pName->SetWindowText(NameFromUtf8("caf\xC3\xA9"));
    // Puts the caret at the end without selecting, so the next letter is added instead of
    // replacing the name.
    qobject_cast<QLineEdit*>(Widget(pName))->end(false);
    // Accepted although the text already holds a character outside the code page, so the check is
    // on what is being added, not on the resulting text.
    Key(Widget(pName), Qt::Key_X, Qt::NoModifier, "x");
    compose(pName, "\xC3\xBC");
    pName->GetWindowText(text);
    EXPECT_EQ(U(text), "caf\xC3\xA9x");

    pCount->SetWindowText("");
    dlg.GotoDlgCtrl(pCount);
    // Only 1 and 2 may stay. The letter, the minus sign and the full-width 3 are refused, the last
    // one even though code page 932 can hold it.
    Key(Widget(pCount), Qt::Key_1, Qt::NoModifier, "1");
    Key(Widget(pCount), Qt::Key_A, Qt::NoModifier, "a");
    Key(Widget(pCount), Qt::Key_2, Qt::NoModifier, "2");
    Key(Widget(pCount), Qt::Key_Minus, Qt::NoModifier, "-");
    compose(pCount, "３");
    pCount->GetWindowText(text);
    EXPECT_EQ(text, CString("12"));
}

// Positions are byte offsets on the CEdit side, while Qt counts characters, so the text mixes
// one-byte and two-byte characters to make the two differ.
TEST_F(DialogTest, EditSelectionReplaceAndUndoCountBytes)
{
    CRecordingDialog dlg;
    Open(dlg, ControlsTemplate());
    auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_EDIT));
    pEdit->SetWindowText(J("漢aｶ字"));
    // Text set by the program starts with no undo step.
    EXPECT_FALSE(pEdit->CanUndo());
    // Bytes: 漢 0-2, a 2-3, ｶ 3-4, 字 4-6.
    pEdit->SetSel(2, 4);
    int s = 0, e = 0;
    pEdit->GetSel(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 4);
    // The TRUE makes the replacement undoable. 表 is 2 bytes long and starts at offset 2, so the
    // caret then stands at 4 with nothing selected.
    pEdit->ReplaceSel(J("表"), TRUE);
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(U(text), "漢表字");
    pEdit->GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
    // An end of -1 is the end of the text.
    pEdit->SetSel(0, -1);
    pEdit->GetSel(s, e);
    EXPECT_EQ(s, 0);
    // Three kanji of two bytes each give 6.
    EXPECT_EQ(e, 6);
    EXPECT_TRUE(pEdit->CanUndo());
    // Undo has to bring back the replaced text even though the selection was moved after the
    // replacement.
    EXPECT_TRUE(pEdit->Undo());
    pEdit->GetWindowText(text);
    EXPECT_EQ(U(text), "漢aｶ字");
    pEdit->EmptyUndoBuffer();
    EXPECT_FALSE(pEdit->CanUndo());
    pEdit->SetReadOnly(TRUE);
    EXPECT_TRUE(pEdit->GetStyle() & ES_READONLY);
    pEdit->SetReadOnly(FALSE);

    // Text set past the limit stays, and can be shortened but not lengthened.
    pEdit->LimitText(4);
    // The limit of 4 applies to typing and insertion, not to SetWindowText, so all six letters
    // stay.
    pEdit->SetWindowText("abcdef");
    pEdit->SetSel(6, 6);
    dlg.GotoDlgCtrl(pEdit);
    // Set again after the focus change, so the caret is behind the \"f\" whatever GotoDlgCtrl did
    // to the selection. With everything selected, Backspace would empty the edit.
    pEdit->SetSel(6, 6);
    Key(Widget(pEdit), Qt::Key_Backspace, Qt::NoModifier, "\b");
    // After Backspace the text is \"abcde\", still over the limit, so this letter and the inserted
    // one below are both refused.
    Key(Widget(pEdit), Qt::Key_G, Qt::NoModifier, "g");
    qobject_cast<QLineEdit*>(Widget(pEdit))->insert("g");
    pEdit->GetWindowText(text);
    EXPECT_EQ(text, CString("abcde"));
}

// Lets a test supply the exchange as a function, so one open dialog can serve many combinations of
// value type and range.
class CExchangeDialog : public CDialog
{
public:
    std::function<void(CDataExchange*)> exchange;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The exchange also runs while the dialog opens, before the test has set a function, and
        // calling an empty std::function would throw.
        if (exchange)
            exchange(pDX);
    }
};

// Writes a text into the name edit, reads it back through a chosen DDX_ overload, and checks the
// value, the return code and the message.
TEST_F(DialogTest, DataExchangeReadsNumbersAsTheCLibraryDoesAndChecksRanges)
{
    CExchangeDialog dlg;
    Open(dlg, SettingsTemplate());
    struct Row
    {
        const char* name;
        const char* text;
        std::function<void(CDataExchange*)> exchange;
        // An empty string is the third case: the exchange fails but shows no box.
        const char* message; // null: accepted
        std::function<void()> check = nullptr;
    };
    // Shared by the rows, whose lambdas refer to them. A row that is accepted overwrites the value
    // and its check reads it straight afterwards.
    int i = 0;
    UINT u = 0;
    long l = 0;
    double d = 0;
    // The number rows sit at the edges of their types: 2147483648 is one more than an int holds,
    // and 4294967295 is the largest UINT. Spaces around a number are allowed, but \"1.5\" is
    // refused as a whole instead of being cut to 1, and \"-1\" is refused instead of wrapping to a
    // large UINT.
    const std::vector<Row> rows = {
        {"int with spaces", " -42 ", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, i); }, nullptr,
         [&] { EXPECT_EQ(i, -42); }},
        {"int too large", "2147483648", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, i); },
         "整数を入力してください。"},
        {"int with a decimal point", "1.5", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, i); },
         "整数を入力してください。"},
        {"UINT", "4294967295", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, u); }, nullptr,
         [&] { EXPECT_EQ(u, 4294967295u); }},
        {"UINT negative", "-1", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, u); }, "正の整数を入力してください。"},
        {"long", "-2147483648", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, l); }, nullptr,
         [&] { EXPECT_EQ(l, -2147483648L); }},
        {"double", "2.5e1", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, d); }, nullptr, [&] { EXPECT_EQ(d, 25.0); }},
        {"double not a number", "x", [&](CDataExchange* p) { DDX_Text(p, IDC_NAME, d); }, "数値を入力してください。"},
        {"double out of range", "100.5",
         [&](CDataExchange* p) {
             // 100.5 is a valid double, so it passes this call and is refused by the next. The
             // message prints the limits as 0.5 and 100, without trailing zeros.
             DDX_Text(p, IDC_NAME, d);
             DDV_MinMaxDouble(p, d, 0.5, 100);
         },
         "0.5 から 100 までの数値を入力してください。"},
        {"UINT out of range", "7",
         [&](CDataExchange* p) {
             // 7 converts without trouble and fails only on the lower limit of 10.
             DDX_Text(p, IDC_NAME, u);
             DDV_MinMaxUInt(p, u, 10, 20);
         },
         "10 から 20 までの整数を入力してください。"},
        {"missing control fails quietly", "1", [&](CDataExchange* p) { DDX_Text(p, 4321, i); }, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        dlg.SetDlgItemText(IDC_NAME, row.text);
        dlg.exchange = row.exchange;
        const BOOL ok = dlg.UpdateData(TRUE);
        // Success and a null message have to go together; the row with the empty message therefore
        // expects FALSE.
        EXPECT_EQ(ok, row.message == nullptr);
        if (row.message != nullptr && row.message[0] != '\0')
        {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(U(m_boxes[0]), row.message);
        }
        else
            EXPECT_TRUE(m_boxes.empty());
        if (row.check)
            row.check();
    }

    // Loading writes the values back as text.
    d = 0.1;
    u = 7;
    // Uses the same DDX_Text functions in the other direction. 0.1 has no exact binary form, so
    // the text \"0.1\" shows that the value is rounded for display.
    dlg.exchange = [&](CDataExchange* p) {
        DDX_Text(p, IDC_NAME, d);
        DDX_Text(p, IDC_COUNT, u);
    };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    CString text;
    dlg.GetDlgItemText(IDC_NAME, text);
    EXPECT_EQ(text, CString("0.1"));
    dlg.GetDlgItemText(IDC_COUNT, text);
    EXPECT_EQ(text, CString("7"));
}

TEST_F(DialogTest, ItemFunctionsReadAndWriteNumbersAndChecks)
{
    CSettingsDialog dlg;
    Open(dlg, SettingsTemplate());
    // The parameter is unsigned, so -5 is passed as its bit pattern. By default it is written as a
    // signed number, which gives \"-5\" and not 4294967291.
    dlg.SetDlgItemInt(IDC_NAME, static_cast<UINT>(-5));
    BOOL bTrans = FALSE;
    EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(IDC_NAME, &bTrans)), -5);
    EXPECT_TRUE(bTrans);
    // The same text read as unsigned has to fail because of the minus sign.
    dlg.GetDlgItemInt(IDC_NAME, &bTrans, FALSE);
    EXPECT_FALSE(bTrans);
    // 4294967296 is one more than a UINT can hold, so it has to be reported as a failure rather
    // than wrap to 0.
    for (const char* bad : {"", "12a", "4294967296", "abc"})
    {
        SCOPED_TRACE(bad);
        dlg.SetDlgItemText(IDC_NAME, bad);
        dlg.GetDlgItemInt(IDC_NAME, &bTrans, FALSE);
        EXPECT_FALSE(bTrans);
    }
    // Larger than any int, so writing and reading both need the FALSE for unsigned.
    dlg.SetDlgItemInt(IDC_NAME, 4000000000u, FALSE);
    EXPECT_EQ(dlg.GetDlgItemInt(IDC_NAME, &bTrans, FALSE), 4000000000u);
    EXPECT_TRUE(bTrans);

    dlg.CheckDlgButton(IDC_ENABLED, BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLED), static_cast<UINT>(BST_CHECKED));
    // A two-state box takes the third state as checked.
    dlg.CheckDlgButton(IDC_ENABLED, BST_INDETERMINATE);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLED), static_cast<UINT>(BST_CHECKED));
    dlg.CheckRadioButton(IDC_LEFT, IDC_RIGHT, IDC_LEFT);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_LEFT, IDC_RIGHT), static_cast<int>(IDC_LEFT));
    // The middle button was checked when the dialog opened (m_align is 1), so CheckRadioButton has
    // to have cleared it.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_MIDDLE), static_cast<UINT>(BST_UNCHECKED));
    // NextDlgCtrl and the WM_NEXTDLGCTL message move like Tab.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
    dlg.NextDlgCtrl();
    EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(IDC_COUNT));
    // A zero lParam makes wParam a direction, and TRUE means the previous tab stop, so the focus
    // goes back from the count to the name.
    dlg.SendMessage(WM_NEXTDLGCTL, TRUE, 0);
    EXPECT_EQ(Focused(dlg)->GetDlgCtrlID(), static_cast<int>(IDC_NAME));
}

// An edit of the program's own class that sees every character first.
class CSpyEdit : public CEdit
{
public:
    // Character codes in order of arrival, including any the edit goes on to refuse.
    std::vector<UINT> chars;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR)
            chars.push_back(static_cast<UINT>(wParam));
        // The character has to be passed on, or the edit would not receive the text that the test
        // later reads through the exchange.
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// Settings dialog that replaces two of the template's controls with its own member objects.
class CSubclassingDialog : public CSettingsDialog
{
public:
    CSpyEdit m_countEdit;
    CButton m_enabledButton;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The controls are taken over before the base class exchanges values, so its DDX_Text and
        // DDX_Check already work on the members. These lines run again at the later UpdateData,
        // when both objects are attached.
        DDX_Control(pDX, IDC_COUNT, m_countEdit);
        DDX_Control(pDX, IDC_ENABLED, m_enabledButton);
        CSettingsDialog::DoDataExchange(pDX);
    }
};

TEST_F(DialogTest, DdxControlPutsTheProgramsObjectInThePlaceOfTheTemplatesControl)
{
    CSubclassingDialog dlg;
    Open(dlg, SettingsTemplate());
    // Compares addresses: a lookup by id has to return the member itself, not another wrapper for
    // the same widget.
    EXPECT_EQ(dlg.GetDlgItem(IDC_COUNT), &dlg.m_countEdit);
    EXPECT_EQ(dlg.GetDlgItem(IDC_ENABLED), &dlg.m_enabledButton);
    // Style, place and the loaded value are the template's control's.
    EXPECT_TRUE(dlg.m_countEdit.GetStyle() & ES_NUMBER);
    CRect rect;
    dlg.m_countEdit.GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while the template's position is relative to the
    // client area.
    dlg.ScreenToClient(&rect);
    EXPECT_EQ(rect, MapDialogUnits(dlg.GetBaseUnits(), 50, 25, 40, 14));
    CString text;
    dlg.m_countEdit.GetWindowText(text);
    EXPECT_EQ(text, CString("5"));
    // The tab order is the template's.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
    KeyToFocus(dlg, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Focused(dlg), &dlg.m_countEdit);
    KeyToFocus(dlg, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(Focused(dlg), &dlg.m_enabledButton);
    // Keys reach the program's class, and the data exchange reads through it.
    dlg.GotoDlgCtrl(&dlg.m_countEdit);
    Key(Widget(&dlg.m_countEdit), Qt::Key_7, Qt::NoModifier, "7");
    // One entry for one key: the release adds no character.
    EXPECT_EQ(dlg.m_countEdit.chars, std::vector<UINT>{'7'});
    dlg.m_enabledButton.Click();
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    // The result is 7 and not 57 or 75, so the typed digit replaced the loaded \"5\".
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_EQ(dlg.m_enabled, 1);
    // Taking over a control the dialog does not have fails.
    CEdit stray;
    EXPECT_FALSE(AfxSubclassDlgItem(&stray, 4321, &dlg));
}

// ---------------------------------------------------------------------------
// templates, units and colours

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont)
{
    const CDialogBaseUnits units = DialogBaseUnits(CString(), 9);
    // ASSERTs, because with units of zero the rectangle comparisons below would hold without
    // proving anything.
    ASSERT_GT(units.cxChar, 0);
    ASSERT_GT(units.cyChar, units.cxChar);
    // Four horizontal units make one average character width and eight vertical units one
    // character height.
    EXPECT_EQ(MapDialogUnits(units, 0, 0, 4, 8), CRect(0, 0, units.cxChar, units.cyChar));
    // The last two arguments are width and height, but the rectangle holds edges: right is (8 +
    // 40) / 4 = 12 widths and bottom is (16 + 80) / 8 = 12 heights.
    EXPECT_EQ(MapDialogUnits(units, 8, 16, 40, 80),
              CRect(2 * units.cxChar, 2 * units.cyChar, 12 * units.cxChar, 12 * units.cyChar));
    // A larger font makes larger units.
    const CDialogBaseUnits big = DialogBaseUnits(CString(), 18);
    EXPECT_GT(big.cyChar, units.cyChar);

    CSettingsDialog dlg;
    Open(dlg, SettingsTemplate());
    CRect client;
    dlg.GetClientRect(&client);
    // The template's 200 by 130 is the size of the client area; title bar and frame come on top of
    // it.
    const CRect want = MapDialogUnits(dlg.GetBaseUnits(), 0, 0, 200, 130);
    EXPECT_EQ(client.Width(), want.Width());
    EXPECT_EQ(client.Height(), want.Height());
    CRect edit;
    dlg.GetDlgItem(IDC_NAME)->GetWindowRect(&edit);
    dlg.ScreenToClient(&edit);
    EXPECT_EQ(edit, MapDialogUnits(dlg.GetBaseUnits(), 50, 7, 100, 14));
}

TEST_F(DialogTest, TheTitleBarOffersTheButtonsTheTemplatesStyleAsksFor)
{
    // The toolkit's rule: a window that does not customise its title bar
    // gets every button. Window managers that keep every button offer no
    // sizing and no maximising for a window of fixed size.
    auto offers = [](Qt::WindowFlags flags, Qt::WindowType button) {
        if (flags.testFlag(Qt::FramelessWindowHint))
            return false;
        return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(button);
    };
    struct Row
    {
        const char* name;
        DWORD dwStyle;
        // What the window has to offer. bFixedSize means the user cannot resize it, though the
        // program still can.
        bool bFrame, bClose, bMinimise, bMaximise, bFixedSize;
    };
    // Fixed size is expected for the two DS_MODALFRAME rows. A maximise box without WS_THICKFRAME
    // already keeps the window from being fixed, since it has to be able to grow.
    const Row rows[] = {
        {"modal frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, true, false, false, true},
        {"no system menu", WS_POPUP | WS_CAPTION | DS_MODALFRAME, true, false, false, false, true},
        {"sizable with both boxes",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, true, true, true,
         false},
        {"maximise box only", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, true, true, false, true, false},
        {"no caption", WS_POPUP, false, false, false, false, false},
    };
    CSettingsDialog owner;
    Open(owner, SettingsTemplate());
    for (const Row& row : rows)
    {
        // The five styles run with and without an owner, ten dialogs in all. The casts give both
        // list entries the same type, which the braces need.
        for (CWnd* pOwner : {static_cast<CWnd*>(&owner), static_cast<CWnd*>(nullptr)})
        {
            SCOPED_TRACE(std::string(row.name) + (pOwner != nullptr ? ", owned" : ", without owner"));
            CDialogTemplate t = SettingsTemplate();
            t.dwStyle = row.dwStyle;
            CSettingsDialog dlg;
            ASSERT_TRUE(dlg.InitModalIndirect(t, pOwner));
            // Filled in while the dialog is open and compared after it has closed, when the widget
            // can no longer be asked.
            Qt::WindowFlags flags;
            bool bFixed = false;
            CRect before, after;
            RunModal(dlg, [&] {
                QWidget* w = dlg.GetWidget();
                flags = w->windowFlags();
                // Qt has no flag for a fixed size; a window is fixed when its smallest and largest
                // sizes are equal.
                bFixed = w->minimumSize() == w->maximumSize();
                // The program sizes its window whatever the user may do.
                dlg.GetWindowRect(&before);
                // SWP_NOMOVE makes the two zeros ignored, so only the size changes. On the fixed
                // rows this passes only if the size limits give way to the program's own call.
                dlg.SetWindowPos(nullptr, 0, 0, before.Width() + 30, before.Height() + 20,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                dlg.GetWindowRect(&after);
                dlg.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(!flags.testFlag(Qt::FramelessWindowHint), row.bFrame);
            EXPECT_EQ(offers(flags, Qt::WindowCloseButtonHint), row.bClose);
            EXPECT_EQ(offers(flags, Qt::WindowMinimizeButtonHint), row.bMinimise);
            EXPECT_EQ(offers(flags, Qt::WindowMaximizeButtonHint), row.bMaximise);
            EXPECT_EQ(bFixed, row.bFixedSize);
            EXPECT_GT(after.Width(), before.Width());
            EXPECT_GT(after.Height(), before.Height());
        }
    }
}

TEST_F(DialogTest, TemplatesAreFoundByIdThroughTheRegisteredTables)
{
    CDialogTemplateTable table;
    table.Add(4711, SettingsTemplate());
    CDialogTemplate broken = SettingsTemplate();
    // Adds an item whose window class is not known, which has to make creating the whole dialog
    // fail.
    broken.items.push_back(Item("NoSuchClass", 999, "", 0, 0, 0, 10, 10));
    table.Add(4712, broken);
    // Registered by address although the table is a local variable, so it has to be removed before
    // the test ends. The checks in between are EXPECTs, which carry on after a failure and still
    // reach the removal.
    AfxAddDialogTemplateTable(&table);

    struct CById : public CDialog
    {
        explicit CById(UINT id) : CDialog(id) {}
    };
    CById found(4711);
    // 77 is no button id: DoModal hands back whatever value EndDialog was given.
    EXPECT_EQ(RunModal(found, [&] { found.EndDialog(77); }), 77);
    CById missing(4799);
    // Called without RunModal because no loop is expected to start; a missing template gives -1
    // straight away.
    EXPECT_EQ(missing.DoModal(), -1);
    CById unknownClass(4712);
    EXPECT_EQ(unknownClass.DoModal(), -1);
    AfxRemoveDialogTemplateTable(&table);
    CById gone(4711);
    // The same id worked while the table was registered, so the failure comes from the removal.
    EXPECT_EQ(gone.DoModal(), -1);
}

// Colours one static control and leaves the others to the base class, so the test can compare a
// changed control with an untouched one.
class CColourDialog : public CRecordingDialog
{
public:
    // A member, because the handle returned from OnCtlColor is used after the function has
    // returned.
    CBrush brush;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        if (pWnd != nullptr && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_LABEL) && nCtlColor == CTLCOLOR_STATIC)
        {
            pDC->SetTextColor(RGB(0, 0, 255));
            // Created on the first request and used again for later ones, so repeated painting
            // does not make a new brush each time.
            if (brush.m_hObject == nullptr)
                brush.CreateSolidBrush(RGB(255, 0, 0));
            return brush;
        }
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
};

TEST_F(DialogTest, OnCtlColorGivesAControlItsTextColourAndBackground)
{
    CColourDialog dlg;
    Open(dlg, ControlsTemplate());
    QWidget* pLabel = Widget(dlg.GetDlgItem(IDC_LABEL));
    // grab() paints the label, which gives the colours a chance to be applied before the palette
    // is read on the next line.
    const QImage shot = pLabel->grab().toImage();
    EXPECT_EQ(pLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The text is short and left-aligned, so the bottom right corner shows background only.
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), QColor(255, 0, 0));
    // A control the hook leaves alone keeps the default look.
    QWidget* pCheck = Widget(dlg.GetDlgItem(IDC_CHECK));
    pCheck->grab();
    EXPECT_NE(pCheck->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Qt sets this attribute when a widget is given a palette of its own, so it has to stay clear
    // for a control the hook did not colour.
    EXPECT_FALSE(pCheck->testAttribute(Qt::WA_SetPalette));

    // Applying the colours does not make the control paint again and again.
    struct CPaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            // Returning false lets the paint go on to the label, so counting does not change what
            // happens.
            return false;
        }
    } counter;
    // Finishes paints still outstanding from the steps above, which would otherwise be counted.
    PumpPending();
    pLabel->installEventFilter(&counter);
    PumpPending();
    // With nothing requested the count has to stay at 0; a colour change that asked for another
    // paint would raise it.
    EXPECT_EQ(counter.paints, 0);
    pLabel->update();
    PumpPending();
    // One request gives exactly one paint, so applying the colours during that paint did not ask
    // for a second.
    EXPECT_EQ(counter.paints, 1);
    pLabel->removeEventFilter(&counter);
}

} // namespace

} // namespace dialog_test
