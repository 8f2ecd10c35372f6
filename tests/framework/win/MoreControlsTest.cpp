/*
 * Builds one dialog from a template in memory and drives its owner-drawn, bitmap, static and edit
 * controls, then does the same with the tab control of a property sheet. The fixture installs a
 * loader that supplies bitmaps by name and resets the shared input method state around each test.
 * A dialog test opens the dialog, acts on a control through a synthetic event or a call, and reads
 * the notifications and draw requests the dialog recorded, or pixels grabbed from a widget. Two
 * controls are replaced by C++ members in OnInitDialog, so those members are usable only once the
 * dialog has been created.
 */
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Icon.h"
#include "framework/win/BitmapButton.h"
#include "framework/win/Button.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Dialog.h"
#include "framework/win/Edit.h"
#include "framework/win/InputMethod.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Static.h"
#include "framework/win/TabCtrl.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace more_controls_test
{

namespace
{

constexpr UINT IDC_OWNER = 600;
constexpr UINT IDC_PICTURE = 601;
constexpr UINT IDC_ICON = 602;
constexpr UINT IDC_NAME = 603;
constexpr UINT IDC_BITMAP_BUTTON = 604;
constexpr UINT IDC_SEE_THROUGH = 605;
constexpr UINT IDC_UNDER = 606;
constexpr UINT IDC_REFLECT = 607;
constexpr UINT IDC_STATIC = 0xFFFF;

// The bitmaps a "PLAY" bitmap button loads, each one colour.
const QRgb kUp = qRgb(0, 0, 255), kDown = qRgb(0, 160, 0), kFocus = qRgb(255, 200, 0);

// Detach takes the handle away from the local CBitmap, whose destructor would otherwise delete it.
// The caller becomes responsible for the handle.
HBITMAP Solid(QRgb colour, int cx = 24, int cy = 16)
{
    QImage image(cx, cy, QImage::Format_RGB32);
    image.fill(colour);
    CBitmap bitmap;
    bitmap.CreateFromImage(image);
    return bitmap.Detach();
}

// The order of the items matters: the owner-drawn button comes first and so gets the initial
// focus, and the label with the N mnemonic stands directly before the edit it names.
CDialogTemplate ControlsTemplate()
{
    CDialogTemplate t;
    t.strCaption = J("その他");
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.strFaceName = J("ＭＳ ゴシック");
    t.nPointSize = 12;
    t.cx = 240;
    t.cy = 160;
    // This static and the transparent button share one rectangle, 150, 60, 60, 20, so whatever the
    // button leaves unpainted shows the static's colour.
    CDialogItemTemplate under = DialogItem("Static", IDC_UNDER, nullptr, SS_BLACKRECT, 150, 60, 60, 20);
    CDialogItemTemplate seeThrough =
        DialogItem("Button", IDC_SEE_THROUGH, "見えない", BS_OWNERDRAW | WS_TABSTOP, 150, 60, 60, 20);
    // Has to be set before the list below is built, because the list takes a copy of the item.
    seeThrough.dwExStyle = WS_EX_TRANSPARENT;
    t.items = {
        DialogItem("Button", IDC_OWNER, "描く(&D)", BS_OWNERDRAW | WS_TABSTOP, 7, 7, 60, 20),
        DialogItem("Static", IDC_PICTURE, "PICTURE", SS_BITMAP | SS_NOTIFY, 80, 7, 40, 20),
        DialogItem("Static", IDC_ICON, nullptr, SS_ICON, 130, 7, 20, 20),
        DialogItem("Static", IDC_STATIC, "名前(&N):", SS_LEFT, 7, 40, 40, 10),
        DialogItem("Edit", IDC_NAME, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 38, 80, 14),
        DialogItem("Button", IDC_BITMAP_BUTTON, "PLAY", BS_PUSHBUTTON | WS_TABSTOP, 7, 60, 40, 20),
        under,
        seeThrough,
        DialogItem("Button", IDC_REFLECT, "自分で描く", BS_OWNERDRAW | WS_TABSTOP, 7, 90, 60, 20),
        DialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 140, 50, 14),
        DialogItem("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 180, 140, 50, 14),
    };
    return t;
}

// An owner-drawn button that draws itself when its parent does not.
class CSelfDrawnButton : public CButton
{
public:
    // The state of each DrawItem call; an entry here proves that the button was asked to draw
    // itself.
    std::vector<UINT> states;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        states.push_back(lpDIS->itemState);
        CBrush brush;
        brush.CreateSolidBrush(RGB(128, 0, 128));
        CDC::FromHandle(lpDIS->hDC)->FillRect(&lpDIS->rcItem, &brush);
    }
};

// Writes down the notifications and draws the owner-drawn button red, with
// the state in the item data it was asked with.
class CControlsDialog : public CDialog
{
public:
    // One entry per control notification, as "id code n": a click on the owner-drawn button gives
    // "600 code 0", BN_CLICKED being 0.
    std::vector<std::string> events;
    // Copies of the draw requests for IDC_OWNER, in the order they arrived.
    std::vector<DRAWITEMSTRUCT> draws;
    CBitmapButton m_play;
    CSelfDrawnButton m_self;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // AutoLoad builds the bitmap names from the button's text, so "PLAY" asks the loader for
        // PLAYU, PLAYD and so on. It needs the child control to exist, which is why it comes after
        // the base call.
        m_play.AutoLoad(IDC_BITMAP_BUTTON, this);
        // From here on m_self stands for the control IDC_REFLECT, so a draw request that the
        // dialog does not handle reaches its DrawItem.
        AfxSubclassDlgItem(&m_self, IDC_REFLECT, this);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A control's notification carries the control in lParam, while menu and accelerator
        // commands carry 0 and are not recorded. The low word of wParam is the id, the high word
        // the code.
        if (lParam != 0)
            events.push_back(std::to_string(LOWORD(wParam)) + " code " + std::to_string(HIWORD(wParam)));
        return CDialog::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only IDC_OWNER is drawn here. Requests for the other owner-drawn buttons go on to the
        // base class, which is how m_self comes to draw itself.
        if (message == WM_DRAWITEM && wParam == IDC_OWNER)
        {
            auto* pDIS = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            draws.push_back(*pDIS);
            CBrush brush;
            // Black while pushed and red otherwise, so a single pixel tells which state was drawn.
            brush.CreateSolidBrush((pDIS->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(255, 0, 0));
            CDC::FromHandle(pDIS->hDC)->FillRect(&pDIS->rcItem, &brush);
            // TRUE reports the item as drawn and keeps the request from the base class.
            return TRUE;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// Sends a press and a release at the widget's centre. The release lists no held buttons, since the
// left one has just gone up.
void Click(QWidget* pTarget)
{
    const QPoint at(pTarget->width() / 2, pTarget->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, pTarget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pTarget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &release);
}

// grab() renders the widget, so calling this also makes an owner-drawn button ask to be drawn. The
// mask drops the alpha byte: qRgb(255, 0, 0) is 0xFFFF0000 and becomes 0xFF0000, so expected
// colours need the same mask.
QRgb CentrePixel(CWnd* pWnd)
{
    const QImage shot = pWnd->GetWidget()->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF;
}

class MoreControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The windows share the input method state, so what an earlier test left open would show
        // up here.
        AfxResetInputMethod();
        AfxSetBitmapResourceLoader([](LPCSTR lpszName) -> HBITMAP {
            // An integer resource id is no pointer to text, so it must be turned away before the
            // name is read as a string.
            if (IS_INTRESOURCE(lpszName))
                return nullptr;
            const std::string name = lpszName;
            if (name == "PLAYU")
                return Solid(kUp);
            if (name == "PLAYD")
                return Solid(kDown);
            if (name == "PLAYF")
                return Solid(kFocus);
            // Any other name, that of a disabled bitmap included, has no bitmap.
            return nullptr;
        });
    }
    void TearDown() override
    {
        // The loader is global and would otherwise go on serving later tests.
        AfxSetBitmapResourceLoader({});
        AfxResetInputMethod();
    }
    void Open(CControlsDialog& dlg)
    {
        ASSERT_TRUE(dlg.CreateIndirect(ControlsTemplate(), nullptr));
        dlg.GetWidget()->activateWindow();
        // Activation arrives with later events and keyboard focus depends on it, so events run
        // until Qt names this dialog the active window.
        PumpUntil([&] { return QApplication::activeWindow() == dlg.GetWidget(); }, 2000);
    }
};

TEST_F(MoreControlsTest, EveryControlSendsTheNotificationsOfItsActions)
{
    // Must build the same text as CControlsDialog::OnCommand, since the strings are compared
    // whole.
    const auto code = [](UINT id, WORD n) { return std::to_string(id) + " code " + std::to_string(n); };
    struct Row
    {
        const char* control;
        const char* action;
        std::function<void(CControlsDialog&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"owner-drawn button",
         "clicked",
         [](CControlsDialog& d) { Click(d.GetDlgItem(IDC_OWNER)->GetWidget()); },
         {code(IDC_OWNER, BN_CLICKED)}},
        {"owner-drawn button",
         "BM_CLICK",
         [](CControlsDialog& d) { d.GetDlgItem(IDC_OWNER)->SendMessage(BM_CLICK); },
         {code(IDC_OWNER, BN_CLICKED)}},
        {"owner-drawn button",
         "its mnemonic",
         [](CControlsDialog& d) {
             // Alt+D goes to the edit, not to the button, so the click can only come about if the
             // dialog looks up the mnemonic in "描く(&D)".
             QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::AltModifier, QStringLiteral("d"));
             QCoreApplication::sendEvent(d.GetDlgItem(IDC_NAME)->GetWidget(), &press);
         },
         {code(IDC_OWNER, BN_CLICKED)}},
        {"bitmap button",
         "clicked",
         [](CControlsDialog& d) { Click(d.m_play.GetWidget()); },
         {code(IDC_BITMAP_BUTTON, BN_CLICKED)}},
        {"transparent owner-drawn button",
         "clicked",
         [](CControlsDialog& d) { Click(d.GetDlgItem(IDC_SEE_THROUGH)->GetWidget()); },
         {code(IDC_SEE_THROUGH, BN_CLICKED)}},
        {"bitmap static with SS_NOTIFY",
         "clicked",
         [](CControlsDialog& d) { Click(d.GetDlgItem(IDC_PICTURE)->GetWidget()); },
         {code(IDC_PICTURE, STN_CLICKED)}},
        {"bitmap static",
         "SetBitmap",
         [](CControlsDialog& d) {
             HBITMAP hBitmap = Solid(kUp);
             static_cast<CStatic*>(d.GetDlgItem(IDC_PICTURE))->SetBitmap(hBitmap);
             // The static lets go of the bitmap before it is deleted. Neither call may notify the
             // parent, so this row expects no events.
             static_cast<CStatic*>(d.GetDlgItem(IDC_PICTURE))->SetBitmap(nullptr);
             DeleteObject(hBitmap);
         },
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + ": " + row.action);
        // Each row gets a new dialog, so focus or state left by one action cannot affect the next.
        CControlsDialog dlg;
        Open(dlg);
        // Opening the dialog can itself send notifications, such as those for focus; only the
        // action's own are wanted.
        dlg.events.clear();
        row.act(dlg);
        PumpPending();
        EXPECT_EQ(dlg.events, row.expected);
        dlg.DestroyWindow();
    }
}

TEST_F(MoreControlsTest, OwnerDrawnButtonIsDrawnByItsParentWithItsState)
{
    CControlsDialog dlg;
    Open(dlg);
    auto* pButton = static_cast<CButton*>(dlg.GetDlgItem(IDC_OWNER));
    // The dialog put the focus on it, its first tab stop.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
    // Lets the focus change and its redraws finish, so that the first row starts from an idle
    // button.
    PumpPending();
    struct Row
    {
        const char* name;
        std::function<void()> act;
        UINT state;
        // Compared with the first draw request after the change, whereas the state is compared
        // with the last.
        UINT action;
        QRgb colour;
    };
    // The rows run in order on one dialog and build on each other: "let go" needs the push before
    // it, and "disabled" first moves the focus away so that ODS_FOCUS is not in its state.
    const std::vector<Row> rows = {
        {"idle", [] {}, 0, ODA_DRAWENTIRE, qRgb(255, 0, 0)},
        {"pushed", [&] { pButton->SetState(TRUE); }, ODS_SELECTED, ODA_SELECT, qRgb(0, 0, 0)},
        {"let go", [&] { pButton->SetState(FALSE); }, 0, ODA_SELECT, qRgb(255, 0, 0)},
        {"focused",
         [&] {
             dlg.GotoDlgCtrl(pButton);
             PumpPending();
         },
         ODS_FOCUS, ODA_FOCUS, qRgb(255, 0, 0)},
        {"disabled",
         [&] {
             dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
             pButton->EnableWindow(FALSE);
         },
         ODS_DISABLED, ODA_DRAWENTIRE, qRgb(255, 0, 0)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Leaves only the requests that this row's change and the grab below cause.
        dlg.draws.clear();
        row.act();
        // The grab forces a drawing, so even the idle row, whose action does nothing, has a
        // request to check.
        const QRgb colour = CentrePixel(pButton);
        ASSERT_FALSE(dlg.draws.empty());
        // The first drawing after the change says what changed; later ones draw it whole.
        EXPECT_EQ(dlg.draws.front().itemAction, row.action);
        const DRAWITEMSTRUCT& di = dlg.draws.back();
        EXPECT_EQ(di.CtlType, ODT_BUTTON);
        EXPECT_EQ(di.CtlID, IDC_OWNER);
        EXPECT_EQ(di.hwndItem, pButton);
        EXPECT_EQ(di.itemState, row.state);
        CRect client;
        pButton->GetClientRect(&client);
        EXPECT_EQ(CRect(di.rcItem), client);
        EXPECT_EQ(colour, row.colour & 0xFFFFFF);
    }

    // A parent that leaves it alone lets the button draw itself.
    const QRgb self = CentrePixel(&dlg.m_self);
    // Purple is the brush of CSelfDrawnButton, so this is neither the dialog's red nor a default
    // button face.
    EXPECT_EQ(self, qRgb(128, 0, 128) & 0xFFFFFF);
    ASSERT_FALSE(dlg.m_self.states.empty());
    // A transparent one that nobody draws shows what lies beneath it.
    const QImage shot = dlg.GetWidget()->grab().toImage();
    // The picture is of the whole dialog, because a grab of the button alone would leave out its
    // sibling beneath. The button's screen rectangle is turned into dialog coordinates to find its
    // centre in that picture.
    CRect rc;
    dlg.GetDlgItem(IDC_SEE_THROUGH)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    EXPECT_EQ(shot.pixel(rc.CenterPoint().x, rc.CenterPoint().y) & 0xFFFFFF,
              dlg.GetDlgItem(IDC_UNDER)->GetWidget()->palette().color(QPalette::Shadow).rgb() & 0xFFFFFF);
    dlg.DestroyWindow();
}

// Follows one bitmap button through up, down, focused and disabled. Each bitmap has its own
// colour, so the centre pixel tells which is shown.
TEST_F(MoreControlsTest, BitmapButtonLoadsItsBitmapsAndShowsOneByState)
{
    CControlsDialog dlg;
    Open(dlg);
    CBitmapButton& play = dlg.m_play;
    ASSERT_NE(play.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(IDC_BITMAP_BUTTON), &play);
    // The template made it a BS_PUSHBUTTON; attached to m_play, it has become owner-drawn.
    EXPECT_EQ(play.GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    // Fitted to its bitmaps.
    CRect rc;
    play.GetWindowRect(&rc);
    // The size is that of the bitmaps Solid makes by default, 24 by 16 pixels, and no longer that
    // of the template's 40 by 20 dialog units.
    EXPECT_EQ(rc.Width(), 24);
    EXPECT_EQ(rc.Height(), 16);
    EXPECT_EQ(CentrePixel(&play), kUp & 0xFFFFFF);
    play.SetState(TRUE);
    EXPECT_EQ(CentrePixel(&play), kDown & 0xFFFFFF);
    play.SetState(FALSE);
    dlg.GotoDlgCtrl(&play);
    // The focus has to have arrived before the grab, or the up bitmap would still be showing.
    PumpPending();
    EXPECT_EQ(CentrePixel(&play), kFocus & 0xFFFFFF);
    // No disabled bitmap: the up one stands in.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NAME));
    play.EnableWindow(FALSE);
    EXPECT_EQ(CentrePixel(&play), kUp & 0xFFFFFF);

    // Without the down bitmap AutoLoad fails; an unknown name loads nothing.
    CBitmapButton other;
    EXPECT_FALSE(other.LoadBitmaps("NOSUCH"));
    // Only the first name is given here, and loading that one is enough for success.
    EXPECT_TRUE(other.LoadBitmaps("PLAYU"));
    dlg.DestroyWindow();
}

TEST_F(MoreControlsTest, ImageStaticsShowTheirImageAndTakeItsSize)
{
    CControlsDialog dlg;
    Open(dlg);
    auto* pPicture = static_cast<CStatic*>(dlg.GetDlgItem(IDC_PICTURE));
    auto* pIcon = static_cast<CStatic*>(dlg.GetDlgItem(IDC_ICON));
    // A template's text names a resource: nothing shows until one is set.
    EXPECT_EQ(pPicture->GetBitmap(), nullptr);

    // The two bitmaps differ in size and colour, so the checks below can tell which of them the
    // static took.
    HBITMAP hFirst = Solid(qRgb(10, 200, 30), 50, 30);
    HBITMAP hSecond = Solid(qRgb(200, 10, 30), 44, 22);
    // SetBitmap returns the bitmap set before it: null the first time, then hFirst. The handles
    // stay the test's to delete.
    EXPECT_EQ(pPicture->SetBitmap(hFirst), nullptr);
    EXPECT_EQ(pPicture->SetBitmap(hSecond), hFirst);
    EXPECT_EQ(pPicture->GetBitmap(), hSecond);
    CRect rc;
    pPicture->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 44);
    EXPECT_EQ(rc.Height(), 22);
    EXPECT_EQ(CentrePixel(pPicture), qRgb(200, 10, 30) & 0xFFFFFF);
    // The static showed a copy: deleting the bitmap leaves the picture.
    DeleteObject(hFirst);
    DeleteObject(hSecond);
    EXPECT_EQ(CentrePixel(pPicture), qRgb(200, 10, 30) & 0xFFFFFF);

    // An icon goes to an icon static only; the message of the other type is refused.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(0, 0, 200));
    HICON hIcon = CreateIconFromImage(image);
    constexpr WPARAM kImageIcon = 1;
    // The refusal shows as 0, and the same icon is then accepted by the icon static.
    EXPECT_EQ(pPicture->SendMessage(STM_SETIMAGE, kImageIcon, reinterpret_cast<LPARAM>(hIcon)), 0);
    EXPECT_EQ(pIcon->SetIcon(hIcon), nullptr);
    EXPECT_EQ(pIcon->GetIcon(), hIcon);
    EXPECT_EQ(pIcon->SendMessage(STM_GETIMAGE, kImageIcon), reinterpret_cast<LRESULT>(hIcon));
    pIcon->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 32);
    EXPECT_EQ(CentrePixel(pIcon), qRgb(0, 0, 200) & 0xFFFFFF);
    dlg.DestroyWindow();
    // Destroyed only after the dialog, as the icon static still held this handle.
    DestroyIcon(hIcon);
}

// Follows the open status, the conversion mode and the composition text from the calls that set
// them to the edit's Qt widget and back. The order matters, since each part goes on from the state
// the one before it left.
TEST_F(MoreControlsTest, InputMethodStateIsSharedByTheWindowsAndReadBack)
{
    CControlsDialog dlg;
    Open(dlg);
    CWnd* pName = dlg.GetDlgItem(IDC_NAME);
    auto* pLine = qobject_cast<QLineEdit*>(pName->GetWidget());
    ASSERT_NE(pLine, nullptr);
    // A null window has no context, and a null context refuses to be opened.
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    EXPECT_FALSE(ImmSetOpenStatus(nullptr, TRUE));

    // Opened from the dialog (as a dialog's OnInitDialog does), it is open
    // for the edit too.
    HIMC hDialog = ImmGetContext(&dlg);
    ASSERT_NE(hDialog, nullptr);
    // Closed at the start because SetUp reset the state.
    EXPECT_FALSE(ImmGetOpenStatus(hDialog));
    EXPECT_TRUE(ImmSetOpenStatus(hDialog, TRUE));
    ImmReleaseContext(&dlg, hDialog);
    // Only the dialog's context was opened, so the edit can report open only if the two share the
    // state.
    EXPECT_TRUE(AfxGetInputMethodState(pName).bOpen);

    // An edit that sets full-width roman-kana input on focus, as the
    // program's name edits do; the state reads back.
    HIMC hEdit = ImmGetContext(pName);
    ASSERT_TRUE(ImmSetConversionStatus(hEdit, IME_CMODE_ROMAN | IME_CMODE_FULLSHAPE | IME_CMODE_NATIVE,
                                       IME_SMODE_PHRASEPREDICT));
    DWORD conversion = 0, sentence = 0;
    ASSERT_TRUE(ImmGetConversionStatus(hEdit, &conversion, &sentence));
    EXPECT_EQ(conversion, IME_CMODE_ROMAN | IME_CMODE_FULLSHAPE | IME_CMODE_NATIVE);
    EXPECT_EQ(sentence, IME_SMODE_PHRASEPREDICT);

    // Qt hears it as a hint on the focused widget: Latin while closed.
    dlg.GotoDlgCtrl(pName);
    // The hint is checked on the focused widget, so the focus change has to be complete first.
    PumpPending();
    EXPECT_FALSE(pLine->inputMethodHints() & Qt::ImhPreferLatin);
    // Closed through the edit's context this time; the dialog must report it as well, which shows
    // the sharing works both ways.
    ImmSetOpenStatus(hEdit, FALSE);
    EXPECT_TRUE(pLine->inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_FALSE(AfxGetInputMethodState(&dlg).bOpen);

    // The composition being typed, in code page 932 bytes, cut whole.
    ImmSetOpenStatus(hEdit, TRUE);
    QInputMethodEvent composing(QString::fromUtf8("かな"), {});
    QCoreApplication::sendEvent(pLine, &composing);
    // With no buffer the call returns the length needed: two kana of two bytes each in code page
    // 932 make 4.
    EXPECT_EQ(ImmGetCompositionString(hEdit, GCS_COMPSTR, nullptr, 0), 4);
    // Zeroed, so the bytes copied below are followed by a terminator whatever the call itself
    // writes.
    char buf[8] = {};
    // Three bytes have room for one whole character and half of the next, so only 2 are copied.
    EXPECT_EQ(ImmGetCompositionString(hEdit, GCS_COMPSTR, buf, 3), 2);
    EXPECT_EQ(U(CString(buf)), "か");
    // Cancelled, it is gone and nothing was typed.
    EXPECT_TRUE(ImmNotifyIME(hEdit, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    EXPECT_EQ(ImmGetCompositionString(hEdit, GCS_COMPSTR, nullptr, 0), 0);
    // Committed, the text is typed and is the result.
    QInputMethodEvent again(QString::fromUtf8("漢字"), {});
    QCoreApplication::sendEvent(pLine, &again);
    EXPECT_TRUE(ImmNotifyIME(hEdit, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    CString text;
    pName->GetWindowText(text);
    EXPECT_EQ(U(text), "漢字");
    // Two kanji, again two bytes each, now read as the result and no longer as the composition.
    EXPECT_EQ(ImmGetCompositionString(hEdit, GCS_RESULTSTR, nullptr, 0), 4);
    ImmReleaseContext(pName, hEdit);

    // A window that is gone has no context.
    dlg.DestroyWindow();
    EXPECT_EQ(ImmGetContext(pName), nullptr);
    EXPECT_FALSE(AfxGetInputMethodState(pName).bHasContext);
}

// Checks the dialog's font at three levels for each control: the CFont object, the handle
// WM_GETFONT returns and the pixel size of the Qt widget. The list includes the bitmap button and
// the self-drawn one, whose C++ objects were swapped in by OnInitDialog.
TEST_F(MoreControlsTest, DialogFontGoesToEveryControl)
{
    CControlsDialog dlg;
    Open(dlg);
    CFont* pFont = dlg.GetFont();
    ASSERT_NE(pFont, nullptr);
    LOGFONT lf{};
    ASSERT_NE(pFont->GetLogFont(&lf), 0);
    EXPECT_EQ(lf.lfHeight, -16); // 12 points at 96 dpi
    EXPECT_EQ(U(CString(lf.lfFaceName)), "ＭＳ ゴシック");
    for (UINT id : {IDC_OWNER, IDC_PICTURE, IDC_NAME, IDC_BITMAP_BUTTON, IDC_REFLECT, static_cast<UINT>(IDOK)})
    {
        SCOPED_TRACE(id);
        CWnd* pCtl = dlg.GetDlgItem(static_cast<int>(id));
        ASSERT_NE(pCtl, nullptr);
        EXPECT_EQ(pCtl->GetFont(), pFont);
        EXPECT_EQ(pCtl->SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(pFont->m_hObject));
        // The pixel size is the amount of the negative lfHeight: -16 gives 16, and the -24 set
        // below gives 24.
        EXPECT_EQ(pCtl->GetWidget()->font().pixelSize(), 16);
    }

    // A font of the program's own on one control: it shows it, the others keep theirs.
    LOGFONT bold = lf;
    bold.lfHeight = -24;
    bold.lfWeight = FW_BOLD;
    CFont big;
    ASSERT_TRUE(big.CreateFontIndirect(&bold));
    CWnd* pName = dlg.GetDlgItem(IDC_NAME);
    // The control refers to this very object, as the next check shows, so the font has to outlast
    // the control's use of it.
    pName->SetFont(&big);
    EXPECT_EQ(pName->GetFont(), &big);
    EXPECT_EQ(pName->GetWidget()->font().pixelSize(), 24);
    EXPECT_TRUE(pName->GetWidget()->font().bold());
    EXPECT_EQ(dlg.GetDlgItem(IDC_OWNER)->GetWidget()->font().pixelSize(), 16);
    // Ends the windows while the font is still alive: it was declared after the dialog and is
    // destroyed before it.
    dlg.DestroyWindow();
}

// Tabs of a sheet, reached as a tab control.
class CNamedPage : public CPropertyPage
{
public:
    // nID names the dialog template, whose caption becomes the text of the page's tab.
    explicit CNamedPage(UINT nID) : CPropertyPage(nID) {}
};

// Compares the tab control of a sheet with the sheet's own state and with the QTabWidget beneath
// it. Texts and data can be changed through the control, but adding, removing and switching pages
// stay with the sheet.
TEST_F(MoreControlsTest, SheetTabsAreATabControl)
{
    CDialogTemplateTable templates;
    auto page = [](const char* caption) {
        CDialogTemplate t;
        t.strCaption = J(caption);
        t.dwStyle = WS_CHILD | WS_CAPTION | WS_DISABLED;
        t.cx = 160;
        t.cy = 80;
        t.items = {DialogItem("Edit", 1100, "", WS_BORDER | WS_TABSTOP, 7, 7, 60, 14)};
        return t;
    };
    templates.Add(700, page("全般"));
    templates.Add(701, page("配置"));
    templates.Add(702, page("色"));
    // The table is registered by address, so it has to be removed before it goes out of scope. The
    // block below makes sure that the pages and sheets using it are gone by then.
    AfxAddDialogTemplateTable(&templates);
    {
        CNamedPage general(700), layout(701), colour(702);
        CPropertySheet sheet(J("書式").GetString());
        sheet.AddPage(&general);
        sheet.AddPage(&layout);
        sheet.AddPage(&colour);
        // The tab control exists only between the creation of the sheet and its destruction; line
        // by line the test checks both ends.
        EXPECT_EQ(sheet.GetTabControl(), nullptr);
        ASSERT_TRUE(sheet.Create());
        PumpPending();
        CTabCtrl* pTab = sheet.GetTabControl();
        ASSERT_NE(pTab, nullptr);
        EXPECT_EQ(pTab->GetDlgCtrlID(), static_cast<int>(AFX_IDC_TAB_CONTROL));
        EXPECT_EQ(pTab->GetParent(), &sheet);
        EXPECT_TRUE(pTab->IsWindowVisible());
        EXPECT_EQ(sheet.GetDlgItem(AFX_IDC_TAB_CONTROL), pTab);
        auto* pTabs = sheet.GetWidget()->findChild<QTabWidget*>();
        ASSERT_NE(pTabs, nullptr);

        EXPECT_EQ(pTab->GetItemCount(), 3);
        EXPECT_EQ(pTab->GetCurSel(), 0);
        char buf[32] = {};
        // The mask asks for text and data; the text goes into buf, whose size is passed so that a
        // long title cannot overrun it. The same structure serves the later calls.
        TCITEM item{TCIF_TEXT | TCIF_PARAM, 0, 0, buf, sizeof buf, 0, 0};
        ASSERT_TRUE(pTab->GetItem(1, &item));
        EXPECT_EQ(U(CString(buf)), "配置");
        // Changing a tab's text and data through it.
        CString renamed = J("レイアウト");
        // The new text and the value 77 are written in one call, and the text is then checked on
        // the Qt side as well.
        TCITEM change{TCIF_TEXT | TCIF_PARAM, 0, 0, renamed.GetBuffer(), 0, 0, 77};
        ASSERT_TRUE(pTab->SetItem(1, &change));
        EXPECT_EQ(U(FromQString(pTabs->tabText(1))), "レイアウト");
        // Wipes the old title, so the next read starts from an empty buffer.
        std::memset(buf, 0, sizeof buf);
        ASSERT_TRUE(pTab->GetItem(1, &item));
        EXPECT_EQ(item.lParam, 77);
        // Three pages have the indexes 0 to 2, so 3 is just past the end.
        EXPECT_FALSE(pTab->GetItem(3, &item));
        // The tabs belong to the pages.
        EXPECT_EQ(pTab->InsertItem(3, "x"), -1);
        EXPECT_FALSE(pTab->DeleteItem(0));

        // The selection follows the page; SetCurSel moves the tab, not the page.
        ASSERT_TRUE(sheet.SetActivePage(2));
        EXPECT_EQ(pTab->GetCurSel(), 2);
        // SetCurSel returns the selection it replaces, here the 2 that SetActivePage brought
        // about.
        EXPECT_EQ(pTab->SetCurSel(0), 2);
        EXPECT_EQ(pTab->GetCurSel(), 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);

        // Rectangles and hit tests are in the tab control's client area.
        CRect tabRect;
        ASSERT_TRUE(pTab->GetItemRect(1, &tabRect));
        CRect client;
        pTab->GetClientRect(&client);
        EXPECT_TRUE(client.PtInRect(tabRect.CenterPoint()));
        // The point is the centre of tab 1, so the hit test must find index 1, on the item itself.
        TCHITTESTINFO hit{{tabRect.CenterPoint().x, tabRect.CenterPoint().y}, 0};
        EXPECT_EQ(pTab->HitTest(&hit), 1);
        EXPECT_EQ(hit.flags, TCHT_ONITEM);
        // The page lies in the display area the tab control gives for the sheet's tabs.
        CRect pane(0, 0, pTabs->width(), pTabs->height());
        // FALSE turns a window rectangle into the display area inside it, so the top moves down
        // past the row of tabs.
        pTab->AdjustRect(FALSE, &pane);
        EXPECT_GT(pane.top, tabRect.top);
        sheet.DestroyWindow();
        EXPECT_EQ(sheet.GetTabControl(), nullptr);

        // A wizard has no tabs.
        CNamedPage step(700);
        CPropertySheet wizard(J("ウィザード").GetString());
        wizard.AddPage(&step);
        // Wizard mode has to be chosen before Create, which builds the window accordingly.
        wizard.SetWizardMode();
        ASSERT_TRUE(wizard.Create());
        EXPECT_EQ(wizard.GetTabControl(), nullptr);
        wizard.DestroyWindow();
    }
    AfxRemoveDialogTemplateTable(&templates);
}

} // namespace

} // namespace more_controls_test
