/*
 * Links controls to the window that holds them and to Qt. Notifications go up to the parent as
 * WM_COMMAND or WM_NOTIFY, while colours come down: an event filter on the control's widget asks
 * the parent before a paint and turns the answer into a palette. The remaining helpers serve
 * dialogs, among them a factory from class names to window objects and a tracker that keeps the
 * modifiers of the last key event in one variable for the process. That variable stays at no
 * modifiers until the tracker is installed, and a class has to be registered before a template
 * names it.
 */
#include "framework/win/ControlPrivate.h"

#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/HeaderCtrl.h"
#include "framework/win/ListBox.h"
#include "framework/win/Progress.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/Slider.h"
#include "framework/win/SpinButton.h"
#include "framework/win/Static.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace
{

// Written by CKeyTracker and read through AfxDialogKeyModifiers. It keeps the value of the last
// key event, so it means something only while that event is being handled.
Qt::KeyboardModifiers g_keyModifiers = Qt::NoModifier;

// Orders names without regard to case, so "MyGrid" and "MYGRID" are one key in the registry.
struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, std::function<std::unique_ptr<CWnd>()>, CaseLess>& Registered()
{
    // Built on the first call, so a class can be registered even from a static initialiser that
    // runs before this file's own.
    static std::map<std::string, std::function<std::unique_ptr<CWnd>()>, CaseLess> s_classes;
    return s_classes;
}

COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// Asks the parent (or, for a dialog's own background, the dialog) for the
// colours of a control and puts them into the widget's palette; a control
// the parent leaves alone keeps (or gets back) the default look.
void ApplyCtlColor(CWnd* pCtl, QWidget* pWidget, UINT nCtlColor)
{
    CWnd* pAsk = nCtlColor == CTLCOLOR_DLG ? pCtl : pCtl->GetParent();
    if (pAsk == nullptr)
        return;
    const QPalette base = QApplication::palette(pWidget);
    // A scratch DC that carries the parent's answer: it starts with the widget's default colours,
    // the parent may change them, and the text colour is read back afterwards. Starting from the
    // default is what lets an untouched colour be recognised.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const COLORREF defaultText = ToColorRef(base.color(QPalette::WindowText));
    dc.SetTextColor(defaultText);
    dc.SetBkColor(ToColorRef(base.color(QPalette::Window)));
    // The colour messages follow WM_CTLCOLORMSGBOX in the order of the CTLCOLOR_ codes, so adding
    // the code picks the message: CTLCOLOR_EDIT is 1 and gives WM_CTLCOLOREDIT. The parameters
    // carry the addresses of the CDC and the control object, not raw handles.
    const auto hBrush = reinterpret_cast<HBRUSH>(::SendMessage(
        pAsk, WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(pCtl)));
    // The parent's handler can destroy the control, and its widget with it, so nothing of either
    // may be touched before this check.
    if (!AfxIsLiveWindow(pCtl))
        return;
    const COLORREF text = dc.GetTextColor();
    LOGBRUSH lb{};
    // Only a solid brush has one colour a palette can take; a null, hatched or pattern brush
    // leaves the background alone.
    const bool bFill =
        hBrush != nullptr && ::GetObject(hBrush, sizeof(lb), &lb) == sizeof(lb) && lb.lbStyle == BS_SOLID;
    const char* kColoured = "afxCtlColor";
    if (!bFill && text == defaultText)
    {
        // The property marks a widget coloured here. It makes the reset run once and keeps a
        // palette set by other code from being wiped on each paint.
        if (pWidget->property(kColoured).toBool())
        {
            pWidget->setProperty(kColoured, false);
            // An empty palette drops the widget's own colours, so it inherits them again.
            pWidget->setPalette(QPalette());
            pWidget->setAutoFillBackground(false);
        }
        return;
    }
    // Starts from the application's palette rather than the widget's current one, so colours from
    // an earlier answer do not linger.
    QPalette want = base;
    if (text != defaultText)
    {
        // Qt widgets draw their text with different roles: labels with WindowText, edits with
        // Text, buttons with ButtonText.
        want.setColor(QPalette::WindowText, AfxQColor(text));
        want.setColor(QPalette::Text, AfxQColor(text));
        want.setColor(QPalette::ButtonText, AfxQColor(text));
    }
    if (bFill)
    {
        want.setColor(QPalette::Window, AfxQColor(lb.lbColor));
        if (nCtlColor == CTLCOLOR_EDIT)
            want.setColor(QPalette::Base, AfxQColor(lb.lbColor));
    }
    pWidget->setProperty(kColoured, true);
    // Setting an equal palette again would paint again, without end.
    if (pWidget->palette() != want)
        pWidget->setPalette(want);
    // An edit paints its own background from the Base role; other controls need Qt to fill the
    // widget with the Window role first.
    const bool bAutoFill = bFill && nCtlColor != CTLCOLOR_EDIT;
    if (pWidget->autoFillBackground() != bAutoFill)
        pWidget->setAutoFillBackground(bAutoFill);
}

// Paints of a control ask for its colours first.
class CControlFilter : public QObject
{
public:
    CControlFilter(CWnd* pCtl, UINT nCtlColor) : m_pCtl(pCtl), m_nCtlColor(nCtlColor) {}

    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Asking the parent or changing the palette can lead to another paint of the same widget,
        // and m_bInPaint stops that one from asking again. The widget is compared because the
        // control may have come to stand for a different one.
        if (pEvent->type() == QEvent::Paint && !m_bInPaint && AfxIsLiveWindow(m_pCtl) && m_pCtl->GetWidget() == pObject)
        {
            m_bInPaint = true;
            ApplyCtlColor(m_pCtl, m_pCtl->GetWidget(), m_nCtlColor);
            m_bInPaint = false;
        }
        return false;
    }

private:
    // Not owned; the filter belongs to the widget, so this is checked with AfxIsLiveWindow before
    // use.
    CWnd* m_pCtl;
    UINT m_nCtlColor;
    bool m_bInPaint = false;
};

// Notes the modifiers of every key event before any widget sees it.
class CKeyTracker : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            g_keyModifiers = static_cast<QKeyEvent*>(pEvent)->modifiers();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

// The id goes into the low word and the code into the high one: id 5 with code 0x0300 gives
// 0x03000005. Without a control or a parent nothing is sent.
void AfxNotifyParent(CWnd* pCtl, WORD nCode)
{
    CWnd* pParent = pCtl != nullptr ? pCtl->GetParent() : nullptr;
    if (pParent == nullptr)
        return;
    ::SendMessage(pParent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(pCtl->GetDlgCtrlID()), nCode),
                  reinterpret_cast<LPARAM>(pCtl));
}

QString AfxControlText(const CString& strText, bool bNoPrefix)
{
    QString text = ToQString(strText);
    if (bNoPrefix)
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// Walks the text by whole characters, so the second byte of a double-byte character is not taken
// for the start of another. In "Cut && E&xit" the pair is stepped over and the result is 'X'. The
// first single "&" decides: if a space or a double-byte character follows it, the result is 0 even
// when a valid mnemonic comes later.
char AfxMnemonicOf(const CString& strText)
{
    const int n = strText.GetLength();
    for (int i = 0; i < n; ++i)
    {
        const auto b = static_cast<BYTE>(strText[i]);
        if (IsLeadByte932(b))
        {
            ++i;
            continue;
        }
        if (b != '&' || i + 1 >= n)
            continue;
        const auto next = static_cast<BYTE>(strText[i + 1]);
        if (next == '&')
        {
            ++i;
            continue;
        }
        if (IsLeadByte932(next) || next < 0x21 || next > 0x7E)
            return 0;
        // Plain ASCII arithmetic, independent of the locale: 'x' is 0x78, less 0x61 plus 0x41 is
        // 0x58, 'X'.
        return static_cast<char>(next >= 'a' && next <= 'z' ? next - 'a' + 'A' : next);
    }
    return 0;
}

std::unique_ptr<CWnd> AfxCreateDialogControl(const CString& strClass)
{
    const char* name = strClass.GetString();
    if (strcasecmp(name, "Button") == 0)
        return std::make_unique<CButton>();
    if (strcasecmp(name, "Static") == 0)
        return std::make_unique<CStatic>();
    if (strcasecmp(name, "Edit") == 0)
        return std::make_unique<CEdit>();
    if (strcasecmp(name, "ScrollBar") == 0)
        return std::make_unique<CScrollBar>();
    if (strcasecmp(name, "ListBox") == 0)
        return std::make_unique<CListBox>();
    if (strcasecmp(name, "ComboBox") == 0)
        return std::make_unique<CComboBox>();
    if (strcasecmp(name, "msctls_updown32") == 0)
        return std::make_unique<CSpinButtonCtrl>();
    if (strcasecmp(name, "msctls_trackbar32") == 0)
        return std::make_unique<CSliderCtrl>();
    if (strcasecmp(name, "msctls_progress32") == 0)
        return std::make_unique<CProgressCtrl>();
    if (strcasecmp(name, "SysTabControl32") == 0)
        return std::make_unique<CTabCtrl>();
    if (strcasecmp(name, "SysHeader32") == 0)
        return std::make_unique<CHeaderCtrl>();
    if (strcasecmp(name, "tooltips_class32") == 0)
        return std::make_unique<CToolTipCtrl>();
    // Reached only when no built-in name matched, so a registered class cannot replace a built-in
    // one.
    auto& classes = Registered();
    auto it = classes.find(name);
    return it != classes.end() ? it->second() : nullptr;
}

void AfxRegisterDialogControlClass(const char* pszClass, std::function<std::unique_ptr<CWnd>()> factory)
{
    // An empty factory is turned away here because calling it later would throw. Registering a
    // name again replaces its factory.
    if (pszClass != nullptr && factory)
        Registered()[pszClass] = std::move(factory);
}

Qt::KeyboardModifiers AfxDialogKeyModifiers()
{
    return g_keyModifiers;
}

void AfxTrackDialogKeys()
{
    // The tracker is a child of the application and is deleted with it; the QPointer then turns
    // null, so a later application gets a new tracker. Before an application exists the call does
    // nothing and can be repeated.
    static QPointer<CKeyTracker> s_tracker;
    if (s_tracker.isNull() && QCoreApplication::instance() != nullptr)
    {
        s_tracker = new CKeyTracker;
        s_tracker->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s_tracker);
    }
}

void AfxInstallControlFilter(CWnd* pCtl, UINT nCtlColor)
{
    QWidget* pWidget = pCtl != nullptr ? pCtl->GetWidget() : nullptr;
    // The mark sits on the widget, so a second call does nothing, even with another nCtlColor.
    if (pWidget == nullptr || pWidget->property("afxControlFilter").toBool())
        return;
    pWidget->setProperty("afxControlFilter", true);
    // Owned by the widget, so it goes with it.
    auto* pFilter = new CControlFilter(pCtl, nCtlColor);
    pFilter->setParent(pWidget);
    pWidget->installEventFilter(pFilter);
}

UINT AfxGetDlgCode(CWnd* pWnd, const MSG* pMsg)
{
    if (!AfxIsLiveWindow(pWnd))
        return 0;
    return static_cast<UINT>(
        ::SendMessage(pWnd, WM_GETDLGCODE, pMsg != nullptr ? pMsg->wParam : 0, reinterpret_cast<LPARAM>(pMsg)));
}

UINT AfxCtlColorOf(CWnd* pCtl)
{
    if (pCtl->IsKindOf(RUNTIME_CLASS(CEdit)))
        return (pCtl->GetStyle() & ES_READONLY) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    if (pCtl->IsKindOf(RUNTIME_CLASS(CButton)))
    {
        // The button type is a number in the low bits, not a set of flags, so it is masked and
        // compared whole. Check boxes, radio buttons and group boxes end up coloured as statics.
        const DWORD type = pCtl->GetStyle() & BS_TYPEMASK;
        return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW ? CTLCOLOR_BTN
                                                                                         : CTLCOLOR_STATIC;
    }
    if (pCtl->IsKindOf(RUNTIME_CLASS(CScrollBar)))
        return CTLCOLOR_SCROLLBAR;
    if (pCtl->IsKindOf(RUNTIME_CLASS(CListBox)))
        return CTLCOLOR_LISTBOX;
    // Statics, and the track bar, up-down and progress controls, which the
    // platform colours as statics.
    return CTLCOLOR_STATIC;
}

// With cch 4 and two double-byte characters, n is 3: the first character takes i to 2, the second
// would need 4, so two bytes and the terminator are written. A null buffer or a cch below 1 is
// left untouched, without even a terminator.
void AfxCopyTextTruncated(const CString& str, LPSTR psz, int cch)
{
    if (psz == nullptr || cch <= 0)
        return;
    const int n = std::min(str.GetLength(), cch - 1);
    int i = 0;
    while (i < n)
    {
        const int step = IsLeadByte932(static_cast<BYTE>(str[i])) ? 2 : 1;
        if (i + step > n)
            break;
        i += step;
    }
    std::memcpy(psz, str.GetString(), static_cast<size_t>(i));
    psz[i] = '\0';
}

// pHeader may be the head of a larger structure, whose other fields the caller fills first. The
// parent's answer is returned, as some notifications ask a question.
LRESULT AfxSendNotify(CWnd* pCtl, UINT nCode, NMHDR* pHeader)
{
    CWnd* pParent = pCtl->GetParent();
    if (pParent == nullptr || pCtl->m_hWnd == nullptr)
        return 0;
    const int id = pCtl->GetDlgCtrlID();
    pHeader->hwndFrom = pCtl;
    pHeader->idFrom = static_cast<UINT_PTR>(id);
    pHeader->code = nCode;
    return ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(pHeader));
}

// A COLORREF holds red in its lowest byte, the reverse of Qt's packed colour, so the channels are
// passed one by one: 0x000000FF is pure red.
QColor AfxQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

QColor AfxSysQColor(int nIndex)
{
    return AfxQColor(GetSysColor(nIndex));
}
