/*
 * Shows a modal Qt message box driven by the platform's MB_ flags and answers with its ID codes.
 * MessageBox first offers the call to an installed hook, then checks that widgets can be used, and
 * then turns the flags into buttons, icon and default button. The ButtonSpec rows tie a Qt button
 * to its result code and label, and serve both to fill the box and to translate the click back. A
 * static initializer registers the same box as the presenter for code below this layer.
 */
#include "framework/win/MessageBox.h"

#include "framework/core/CodePage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <vector>

namespace
{

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int result;
    const char* text; // UTF-8
};

const ButtonSpec kOk{QMessageBox::Ok, IDOK, "OK"};
const ButtonSpec kCancel{QMessageBox::Cancel, IDCANCEL, "キャンセル"};
const ButtonSpec kAbort{QMessageBox::Abort, IDABORT, "中止(&A)"};
const ButtonSpec kRetry{QMessageBox::Retry, IDRETRY, "再試行(&R)"};
const ButtonSpec kIgnore{QMessageBox::Ignore, IDIGNORE, "無視(&I)"};
const ButtonSpec kYes{QMessageBox::Yes, IDYES, "はい(&Y)"};
const ButtonSpec kNo{QMessageBox::No, IDNO, "いいえ(&N)"};

// Buttons of a type in their order on the box; an unknown type is OK alone.
std::vector<ButtonSpec> ButtonsOf(UINT nType)
{
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE:
        return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL:
        return {kYes, kNo, kCancel};
    case MB_YESNO:
        return {kYes, kNo};
    case MB_RETRYCANCEL:
        return {kRetry, kCancel};
    default:
        return {kOk};
    }
}

QMessageBox::Icon IconOf(UINT nType)
{
    switch (nType & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Qt lets Escape pick a No or Abort button; the platform's box ignores
// Escape and the close button unless it has a Cancel (or a lone OK) button.
class CFrameworkMessageBox : public QMessageBox
{
public:
    CFrameworkMessageBox(QWidget* pParent, bool bCancelable) : QMessageBox(pParent), m_bCancelable(bCancelable) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Accepting the key without passing it on keeps QMessageBox from closing the box on
        // Escape.
        if (!m_bCancelable && e->matches(QKeySequence::Cancel))
        {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // An ignored close event leaves the box open, so the user has to choose a button.
        if (!m_bCancelable)
        {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    bool m_bCancelable;
};

int PresentOverActiveWindow(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // The null parent makes MessageBox pick the active window.
    return MessageBox(nullptr, lpszText, lpszCaption, nType);
}

// Boxes asked for below the window layer show as this layer's own box once
// the layer is loaded.
[[maybe_unused]] const bool g_bPresenterInstalled = (SetMessageBoxPresenter(&PresentOverActiveWindow), true);

} // namespace

int MessageBox(QWidget* pParent, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    const CString text(lpszText), caption(lpszCaption);
    // The hook comes before the application check, so it can answer with no QApplication and from
    // another thread.
    if (MessageBoxHook hook = CurrentMessageBoxHook())
        return hook(text, caption, nType);

    // Widgets need the application object and its thread.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return 0;
    if (pParent == nullptr)
        pParent = QApplication::activeWindow();

    const std::vector<ButtonSpec> buttons = ButtonsOf(nType);
    bool bHasCancel = false;
    for (const ButtonSpec& b : buttons)
        bHasCancel = bHasCancel || b.result == IDCANCEL;
    const bool bLoneOk = buttons.size() == 1;

    CFrameworkMessageBox box(pParent, bHasCancel || bLoneOk);
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    box.setIcon(IconOf(nType));
    // Adding the button by its standard value keeps it recognizable after the click; only its
    // label is replaced. The labels are UTF-8, unlike the caller's texts.
    for (const ButtonSpec& b : buttons)
        box.addButton(b.button)->setText(QString::fromUtf8(b.text));
    // The default-button flag becomes an index: MB_YESNO with MB_DEFBUTTON2 gives 0x100 >> 8 = 1,
    // the No button. An index past the last button falls back to the first. The buttons must
    // already be in the box, or Qt ignores the choice.
    const size_t def = (nType & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    // Naming the escape button makes Escape and the close button count as a click on it, which
    // clickedButton then reports.
    if (bHasCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (bLoneOk)
        box.setEscapeButton(QMessageBox::Ok);
    box.exec();

    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec& b : buttons)
        if (b.button == pressed)
            return b.result;
    // Reached when the click matches none of the buttons listed.
    return bHasCancel ? IDCANCEL : IDOK;
}
