/*
 * Runs the platform's button messages on a Qt widget that the style's type bits choose, and turns
 * Qt's clicks back into notifications for the parent. The public accessors send a message to the
 * button's own window, and DefWindowProc does the work on the fields and then on the widget. The
 * check state, the pushed state and the bitmap handle live in the CButton; the widget shows them
 * and is not asked for them. PreCreateWindow has to run before CreateWidget, because the type and
 * the first text come from what it stores.
 */
#include "framework/win/Button.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/ListControlPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>

IMPLEMENT_DYNAMIC(CButton, CWnd)

// Qt's buttons change their own check state on a click; ours ask the
// window, which keeps the platform's state.
class CButtonClicks
{
public:
    // The signal handler made in CreateWidget comes through here. The window is tested first, so a
    // click that arrives after the button has gone is dropped before the pointer is used.
    static void Clicked(CButton* pButton)
    {
        if (AfxIsLiveWindow(pButton))
            pButton->Clicked();
    }
};

// BS_OWNERDRAW: a Qt button for the clicks and the pushed state, drawn by
// the parent through WM_DRAWITEM.
class COwnerDrawButtonWidget : public QAbstractButton
{
public:
    // The button pointer is plain and not owned; paintEvent tests that the window is live before
    // it uses it.
    COwnerDrawButtonWidget(CButton* pButton, QWidget* pParent) : QAbstractButton(pParent), m_pButton(pButton) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!AfxIsLiveWindow(m_pButton))
            return;
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_BUTTON;
        di.CtlID = static_cast<UINT>(m_pButton->GetDlgCtrlID());
        // Two sources count as pushed: Qt's own press by mouse or key, and the state a program
        // sets with BM_SETSTATE.
        if (isDown() || m_pButton->m_bPushed)
            di.itemState |= ODS_SELECTED;
        if (hasFocus())
            di.itemState |= ODS_FOCUS;
        if (!isEnabled())
            di.itemState |= ODS_DISABLED;
        // Only the pushed or only the focus state changed: the platform says which.
        const UINT changed = m_bDrawn ? (di.itemState ^ m_nLastState) : ~0U;
        // Worked case: the last state was ODS_FOCUS and now ODS_SELECTED is added, so the XOR
        // leaves ODS_SELECTED and the action is ODA_SELECT. If both bits change, or none does as
        // in a plain repaint, the action is ODA_DRAWENTIRE; the first paint's ~0U gives that too.
        di.itemAction = changed == ODS_SELECTED ? ODA_SELECT : changed == ODS_FOCUS ? ODA_FOCUS : ODA_DRAWENTIRE;
        m_nLastState = di.itemState;
        m_bDrawn = true;

        const bool bTransparent = (m_pButton->GetExStyle() & WS_EX_TRANSPARENT) != 0;
        // A colour nobody draws with marks what the parent left alone.
        const QColor key(1, 254, 3);
        const QColor background = bTransparent ? key : palette().color(QPalette::Window);
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixels are read and changed directly
            // below.
            QPainter p(&image);
            AfxDrawOwnerItem(m_pButton, &p, rect(), di, background);
        }
        if (bTransparent)
        {
            // key.rgb() has full alpha, and an opaque pixel keeps its values in the premultiplied
            // format, so an untouched pixel compares equal. Zero is then a fully transparent
            // pixel.
            const QRgb keyRgb = key.rgb();
            for (int y = 0; y < image.height(); ++y)
            {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if (line[x] == keyRgb)
                        line[x] = 0;
            }
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    CButton* m_pButton;
    // Means something only once m_bDrawn is true; until then there is no earlier paint to compare
    // with.
    UINT m_nLastState = 0;
    bool m_bDrawn = false;
};

namespace
{

// A Qt button that reports clicks but leaves its check mark alone: with nextCheckState empty, a
// click only emits the signal, then CButton::Clicked decides the state and ShowCheck displays it.
// Auto-exclusion is switched off because Qt's radio buttons would otherwise clear their siblings
// by parent, without regard to WS_GROUP.
template <class Base> class CStateButton : public Base
{
public:
    explicit CStateButton(QWidget* pParent) : Base(pParent) { this->setAutoExclusive(false); }

protected:
    // The window sets the state after the click.
    void nextCheckState() override {}
};

// A frame with a title that takes no focus and no clicks. It is not a QAbstractButton, so the
// casts to that class elsewhere pass it over, and WM_SETTEXT finds it with a dynamic_cast instead.
class CGroupBoxWidget : public QWidget
{
public:
    explicit CGroupBoxWidget(QWidget* pParent) : QWidget(pParent) { setFocusPolicy(Qt::NoFocus); }
    // Drawn afresh at each paint; whoever changes it has to call update() as well.
    QString title;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionGroupBox opt;
        opt.initFrom(this);
        opt.text = title;
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = Qt::AlignLeft;
        opt.textColor = palette().color(QPalette::WindowText);
        opt.subControls = QStyle::SC_GroupBoxFrame;
        if (!title.isEmpty())
            opt.subControls |= QStyle::SC_GroupBoxLabel;
        p.drawComplexControl(QStyle::CC_GroupBox, opt);
    }
};

} // namespace

CButton::CButton() = default;

CButton::~CButton()
{
    // Done here, while the object is still a CButton, so that messages sent during the destruction
    // still reach this class's overrides.
    DestroyWindow();
}

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Button", lpszCaption, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Copies the style and the text for CreateWidget. An override that changes cs.style has to do so
// before it calls this one, or Type() keeps the old type.
BOOL CButton::PreCreateWindow(CREATESTRUCT& cs)
{
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    m_strCreateText = cs.lpszName != nullptr ? cs.lpszName : "";
    return CWnd::PreCreateWindow(cs);
}

QWidget* CButton::CreateWidget(QWidget* pParentWidget)
{
    const QString text = AfxControlText(m_strCreateText, false);
    QWidget* pWidget = nullptr;
    switch (Type())
    {
    case BS_GROUPBOX: {
        auto* pBox = new CGroupBoxWidget(pParentWidget);
        pBox->title = text;
        pWidget = pBox;
        break;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        // A push-like box is a checkable push button and has two looks only: ShowCheck shows the
        // indeterminate state on it as not checked.
        if (m_dwCreateStyle & BS_PUSHLIKE)
        {
            auto* pPush = new CStateButton<QPushButton>(pParentWidget);
            // In a dialog Qt makes push buttons auto-default, so that one with the focus would
            // become the default; here the style alone decides that.
            pPush->setAutoDefault(false);
            pPush->setCheckable(true);
            pWidget = pPush;
            break;
        }
        auto* pBox = new CStateButton<QCheckBox>(pParentWidget);
        pBox->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
        pWidget = pBox;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        pWidget = new CStateButton<QRadioButton>(pParentWidget);
        break;
    case BS_OWNERDRAW:
        pWidget = new COwnerDrawButtonWidget(this, pParentWidget);
        break;
    default: {
        auto* pPush = new QPushButton(pParentWidget);
        pPush->setAutoDefault(false);
        pPush->setDefault(Type() == BS_DEFPUSHBUTTON);
        pWidget = pPush;
        break;
    }
    }
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
    {
        // The order matters: setText makes a shortcut from an "&" in the text, so the shortcut can
        // be cleared only afterwards. WM_SETTEXT does the same.
        pButton->setText(text);
        // The dialog handles mnemonics; Qt's shortcut would take the keys first.
        pButton->setShortcut(QKeySequence());
        pButton->setFocusPolicy(Qt::StrongFocus);
        // The widget is also the context object, so the connection ends with it. The captured
        // pointer does not keep the CButton alive, hence the test in CButtonClicks.
        QObject::connect(pButton, &QAbstractButton::clicked, pButton, [this]() { CButtonClicks::Clicked(this); });
    }
    return pWidget;
}

// The state changes before the parent is told, so a BN_CLICKED handler that asks for the check
// state gets the new one. Types without automatic behaviour only notify.
void CButton::Clicked()
{
    switch (Type())
    {
    case BS_AUTOCHECKBOX:
        SetCheck(m_nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // The cycle is unchecked, checked, indeterminate and back to unchecked.
        SetCheck(m_nCheck == BST_UNCHECKED ? BST_CHECKED : m_nCheck == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
        break;
    case BS_AUTORADIOBUTTON: {
        // The other radio buttons of the group go off.
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
        {
            // With children A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A,
            // then goes forward over A, B and C and stops at D.
            const auto siblings = AfxChildWindows(pParent->GetWidget());
            auto it = std::find(siblings.begin(), siblings.end(), this);
            auto first = it;
            while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP))
                --first;
            for (auto i = first; i != siblings.end(); ++i)
            {
                // The first window may carry WS_GROUP itself, so only a later one ends the group.
                if (i != first && ((*i)->GetStyle() & WS_GROUP))
                    break;
                // The list was taken before any message was sent, and a handler may have destroyed
                // a window in it since.
                if (*i == this || !AfxIsLiveWindow(*i))
                    continue;
                // Radio buttons are known by their dialog code, which a BS_RADIOBUTTON shares with
                // the automatic kind, so both are cleared; other controls in the group are left
                // alone.
                if (AfxGetDlgCode(*i) & DLGC_RADIOBUTTON)
                    ::SendMessage(*i, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        SetCheck(BST_CHECKED);
        break;
    }
    default:
        break;
    }
    // The messages sent above can run code that destroys this button, so it is tested again before
    // the parent is told.
    if (AfxIsLiveWindow(this))
        AfxNotifyParent(this, BN_CLICKED);
}

void CButton::ShowCheck()
{
    auto* pButton = qobject_cast<QAbstractButton*>(GetWidget());
    if (pButton == nullptr || !pButton->isCheckable())
        return;
    // Showing a state is not a user's action, so signals such as toggled stay silent.
    const QSignalBlocker block(pButton);
    if (auto* pBox = qobject_cast<QCheckBox*>(pButton))
        pBox->setCheckState(m_nCheck == BST_CHECKED         ? Qt::Checked
                            : m_nCheck == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
    else
        pButton->setChecked(m_nCheck == BST_CHECKED);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case BM_GETCHECK:
        return m_nCheck;
    case BM_SETCHECK: {
        const UINT type = Type();
        const bool bCheckable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                                type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        // Other types ignore the message, so a push button's m_nCheck is not changed by it.
        if (!bCheckable)
            return 0;
        int nCheck = static_cast<int>(wParam);
        // Only three-state buttons take the third state.
        if (nCheck == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
            nCheck = BST_CHECKED;
        // Any other value counts as checked: 7 is stored as BST_CHECKED, and so is
        // BST_INDETERMINATE on a two-state box by the step above.
        m_nCheck = nCheck == BST_UNCHECKED       ? BST_UNCHECKED
                   : nCheck == BST_INDETERMINATE ? BST_INDETERMINATE
                                                 : BST_CHECKED;
        ShowCheck();
        return 0;
    }
    case BM_GETSTATE:
        // The check state takes the low two bits and the flags are added to it: a checked button
        // that is pushed and has the focus gives 1 + 4 + 8 = 13.
        return m_nCheck | (m_bPushed ? 0x0004 : 0) | (GetFocus() == this ? 0x0008 : 0);
    case BM_SETSTATE:
        // Stored before the widget is touched, since an owner-drawn button reads it when it
        // paints.
        m_bPushed = wParam != 0;
        if (auto* pButton = qobject_cast<QAbstractButton*>(GetWidget()))
            pButton->setDown(m_bPushed);
        return 0;
    case BM_SETSTYLE: {
        // The type is kept in two places, this copy for Type() and the window's style, and both
        // have to change together. The widget stays the one CreateWidget made; on a push button
        // the default mark follows.
        m_dwCreateStyle = (m_dwCreateStyle & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (auto* pPush = qobject_cast<QPushButton*>(GetWidget()))
            pPush->setDefault(Type() == BS_DEFPUSHBUTTON);
        return 0;
    }
    case BM_SETIMAGE: {
        constexpr WPARAM kImageBitmap = 0;
        auto* pPush = qobject_cast<QPushButton*>(GetWidget());
        if (wParam != kImageBitmap || pPush == nullptr)
            return 0;
        // The handle before goes back to the caller and nothing is deleted here, since the button
        // does not own its bitmaps.
        HBITMAP hOld = m_hBitmap;
        m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
        const QImage image = m_hBitmap != nullptr ? CBitmap::FromHandle(m_hBitmap)->ToImage() : QImage();
        if (image.isNull())
            pPush->setIcon(QIcon());
        else
        {
            pPush->setIcon(QIcon(QPixmap::fromImage(image)));
            // Without this Qt would scale a larger picture down to the style's usual icon size.
            pPush->setIconSize(image.size());
        }
        // The window is asked for its style because m_dwCreateStyle follows later changes of the
        // type bits only.
        if (GetStyle() & BS_BITMAP)
            pPush->setText(image.isNull() ? AfxControlText(m_strCreateText, false) : QString());
        return reinterpret_cast<LRESULT>(hOld);
    }
    case BM_GETIMAGE:
        return wParam == 0 ? reinterpret_cast<LRESULT>(m_hBitmap) : 0;
    case BM_CLICK:
        if (IsWindowEnabled())
        {
            // click() comes back to Clicked through the signal, so calling both would notify the
            // parent twice. A group box has no signal and goes there directly.
            if (auto* pButton = qobject_cast<QAbstractButton*>(GetWidget()))
                pButton->click();
            else
                Clicked();
        }
        return 0;
    case WM_SETFONT:
        AfxSetWidgetFont(GetWidget(), wParam, lParam);
        return 0;
    case WM_GETFONT:
        return GetFont() != nullptr ? reinterpret_cast<LRESULT>(GetFont()->m_hObject) : 0;
    case WM_GETDLGCODE:
        switch (Type())
        {
        case BS_GROUPBOX:
            return DLGC_STATIC;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_USERBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case WM_SETTEXT: {
        // The base class handles the text first and its result is returned; the widget is brought
        // into line after it.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        const CString text(reinterpret_cast<LPCSTR>(lParam));
        if (auto* pButton = qobject_cast<QAbstractButton*>(GetWidget()))
        {
            pButton->setText(AfxControlText(text, false));
            pButton->setShortcut(QKeySequence());
        }
        else if (auto* pBox = dynamic_cast<CGroupBoxWidget*>(GetWidget()))
        {
            pBox->title = AfxControlText(text, false);
            pBox->update();
        }
        return r;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int CButton::GetCheck() const
{
    return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int nCheck)
{
    ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

void CButton::SetState(BOOL bHighlight)
{
    ::SendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}

UINT CButton::GetButtonStyle() const
{
    return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}

void CButton::Click()
{
    ::SendMessage(m_hWnd, BM_CLICK, 0, 0);
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_SETIMAGE, 0, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, 0, 0));
}

// Empty, so an owner-drawn button that neither the parent nor a derived class draws shows just its
// background.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Takes the WM_DRAWITEM that the parent hands back and reports it as handled; other messages go on
// to the base class. pResult may be null.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
