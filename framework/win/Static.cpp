/*
 * Shows a text, a picture, a filled rectangle or a frame, as the style's type bits choose.
 * PreCreateWindow saves the style and text that CreateWidget then hands to a CStaticWidget, which
 * does all the painting. Later changes arrive as messages in DefWindowProc, and the icon and
 * bitmap accessors send such messages too. The control keeps the image handles it was given, while
 * the widget paints from a QImage obtained from them.
 */
#include "framework/win/Static.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace
{

class CStaticWidget : public QWidget
{
public:
    CStaticWidget(QWidget* pParent, DWORD dwStyle) : QWidget(pParent), m_dwStyle(dwStyle)
    {
        setFocusPolicy(Qt::NoFocus);
        // Only notifying statics take the mouse; others let clicks through.
        setAttribute(Qt::WA_TransparentForMouseEvents, !(dwStyle & SS_NOTIFY));
    }
    QString text;
    QImage image; // SS_ICON, SS_BITMAP

protected:
    // Works in two stages: picture, rectangle and frame types draw and return in the first switch,
    // and whatever remains is text, whose alignment the second switch picks.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect();
        switch (m_dwStyle & SS_TYPEMASK)
        {
        case SS_ICON:
        case SS_BITMAP:
            if (image.isNull())
                return;
            // Stretching wins if both image styles are set. Centring an image 16 wide in a control
            // 40 wide puts it at 12, and a larger image gets a negative offset and is cropped on
            // both sides.
            if (m_dwStyle & SS_REALSIZECONTROL)
                p.drawImage(r, image);
            else if (m_dwStyle & SS_CENTERIMAGE)
                p.drawImage((r.width() - image.width()) / 2, (r.height() - image.height()) / 2, image);
            else
                p.drawImage(0, 0, image);
            return;
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            p.fillRect(r, FrameColor());
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            p.setPen(FrameColor());
            // With a one-pixel pen, Qt draws a rectangle one pixel wider and higher than its size,
            // so the far sides are pulled in to stay visible.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        case SS_ETCHEDFRAME:
            // Two frames offset by one pixel give the groove. In a width of 10, the dark one
            // covers pixels 0 to 8 and the light one, drawn over it, 1 to 9.
            p.setPen(palette().color(QPalette::Dark));
            p.drawRect(r.adjusted(0, 0, -2, -2));
            p.setPen(palette().color(QPalette::Light));
            p.drawRect(r.adjusted(1, 1, -1, -1));
            return;
        default:
            break;
        }
        int flags = Qt::AlignTop;
        switch (m_dwStyle & SS_TYPEMASK)
        {
        case SS_CENTER:
            flags |= Qt::AlignHCenter | Qt::TextWordWrap;
            break;
        case SS_RIGHT:
            flags |= Qt::AlignRight | Qt::TextWordWrap;
            break;
        // These two types keep the text from being wrapped at word breaks, while plain left,
        // centred and right text wraps at the control's width.
        case SS_LEFTNOWORDWRAP:
        case SS_SIMPLE:
            flags |= Qt::AlignLeft;
            break;
        default:
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
            break;
        }
        // For text this style means vertical centring. The top flag has to be removed, not just
        // added to, as the two contradict each other.
        if (m_dwStyle & SS_CENTERIMAGE)
            flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
        if (!(m_dwStyle & SS_NOPREFIX))
            flags |= Qt::TextShowMnemonic;
        style()->drawItemText(&p, r, flags, palette(), isEnabled(), text, QPalette::WindowText);
    }

    // Qt passes a press that isn't accepted on to the parent widget. Only notifying statics get
    // here, since the others are transparent to the mouse.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    // Takes the colours from the palette rather than fixed values, so they follow the theme. The
    // callers pass only rectangle and frame types, which leaves the two white ones for the
    // default.
    QColor FrameColor() const
    {
        switch (m_dwStyle & SS_TYPEMASK)
        {
        case SS_BLACKRECT:
        case SS_BLACKFRAME:
            return palette().color(QPalette::Shadow);
        case SS_GRAYRECT:
        case SS_GRAYFRAME:
            return palette().color(QPalette::Mid);
        default:
            return palette().color(QPalette::Light);
        }
    }

    DWORD m_dwStyle;
};

} // namespace

CStatic::CStatic() = default;

CStatic::~CStatic()
{
    // Done here and not left to the base class, because virtual calls made during the destruction
    // can reach the CStatic overrides only while this part of the object exists.
    DestroyWindow();
}

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CStatic::PreCreateWindow(CREATESTRUCT& cs)
{
    // CreateWidget receives just the parent, so the style and text are saved here for it. A
    // subclass that alters them must do so before calling this method.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    m_strCreateText = cs.lpszName != nullptr ? cs.lpszName : "";
    return CWnd::PreCreateWindow(cs);
}

QWidget* CStatic::CreateWidget(QWidget* pParentWidget)
{
    auto* pWidget = new CStaticWidget(pParentWidget, m_dwCreateStyle);
    const DWORD type = m_dwCreateStyle & SS_TYPEMASK;
    // An image static's text names a resource, not something to show.
    if (type != SS_ICON && type != SS_BITMAP)
        pWidget->text = ToQString(m_strCreateText);
    return pWidget;
}

// Returns the previous handle of the same kind and frees nothing, so that handle remains the
// caller's concern. Setting one kind clears the other.
LPARAM CStatic::SetImage(bool bIcon, LPARAM hImage)
{
    const LPARAM old = bIcon ? reinterpret_cast<LPARAM>(m_hIcon) : reinterpret_cast<LPARAM>(m_hBitmap);
    QImage image;
    if (bIcon)
    {
        m_hIcon = reinterpret_cast<HICON>(hImage);
        m_hBitmap = nullptr;
        image = GetIconImage(m_hIcon);
    }
    else
    {
        m_hBitmap = reinterpret_cast<HBITMAP>(hImage);
        m_hIcon = nullptr;
        // Without a bitmap object the image stays null, and the widget then paints nothing.
        if (CBitmap* pBitmap = CBitmap::FromHandle(m_hBitmap))
            image = pBitmap->ToImage();
    }
    if (auto* pWidget = dynamic_cast<CStaticWidget*>(GetWidget()))
    {
        pWidget->image = image;
        pWidget->update();
    }
    // The static takes the image's size unless it centres or stretches it.
    if (!image.isNull() && !(GetStyle() & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
        SetWindowPos(nullptr, 0, 0, image.width(), image.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return old;
}

HICON CStatic::SetIcon(HICON hIcon)
{
    // The icon travels in wParam here, unlike STM_SETIMAGE, which has the image type in wParam and
    // the handle in lParam.
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0));
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    // The 0 is the bitmap type that DefWindowProc knows as kImageBitmap. On a static that isn't
    // SS_BITMAP the call changes nothing and returns null.
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, 0, 0));
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The image types of STM_SETIMAGE / STM_GETIMAGE.
    constexpr WPARAM kImageBitmap = 0;
    constexpr WPARAM kImageIcon = 1;
    const DWORD type = GetStyle() & SS_TYPEMASK;
    switch (message)
    {
    case STM_SETICON:
        return type == SS_ICON ? SetImage(true, static_cast<LPARAM>(wParam)) : 0;
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(m_hIcon);
    case STM_SETIMAGE:
        // The image kind must match the control's own type. A mismatch answers 0 and leaves the
        // current image in place.
        if ((wParam == kImageBitmap && type == SS_BITMAP) || (wParam == kImageIcon && type == SS_ICON))
            return SetImage(wParam == kImageIcon, lParam);
        return 0;
    case STM_GETIMAGE:
        return wParam == kImageIcon     ? reinterpret_cast<LRESULT>(m_hIcon)
               : wParam == kImageBitmap ? reinterpret_cast<LRESULT>(m_hBitmap)
                                        : 0;
    case WM_SETTEXT: {
        // The base class handles the message first and its result is returned. The widget paints
        // from its own copy of the text, so that has to be replaced as well.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (auto* pWidget = dynamic_cast<CStaticWidget*>(GetWidget()))
        {
            // Without the mnemonic flag Qt draws "&" as it is.
            pWidget->text = ToQString(CString(reinterpret_cast<LPCSTR>(lParam)));
            pWidget->update();
        }
        return r;
    }
    case WM_SETFONT:
        AfxSetWidgetFont(GetWidget(), wParam, lParam);
        return 0;
    case WM_GETFONT:
        // A result of 0 is the platform's way of saying that the system font is in use.
        return GetFont() != nullptr ? reinterpret_cast<LRESULT>(GetFont()->m_hObject) : 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        // Parents hear of clicks only from statics with SS_NOTIFY. For the others the message ends
        // here with 0 and doesn't reach the base class.
        if (GetStyle() & SS_NOTIFY)
            AfxNotifyParent(this, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetStyle() & SS_NOTIFY)
            AfxNotifyParent(this, STN_DBLCLK);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
