#include "framework/win/Static.h"

#include "framework/core/CodePage.h"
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

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect();
        switch (m_dwStyle & SS_TYPEMASK)
        {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            p.fillRect(r, FrameColor());
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            p.setPen(FrameColor());
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        case SS_ETCHEDFRAME:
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
        case SS_LEFTNOWORDWRAP:
        case SS_SIMPLE:
            flags |= Qt::AlignLeft;
            break;
        default:
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
            break;
        }
        if (m_dwStyle & SS_CENTERIMAGE)
            flags = (flags & ~Qt::AlignTop) | Qt::AlignVCenter;
        if (!(m_dwStyle & SS_NOPREFIX))
            flags |= Qt::TextShowMnemonic;
        style()->drawItemText(&p, r, flags, palette(), isEnabled(), text, QPalette::WindowText);
    }

    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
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
    DestroyWindow();
}

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CStatic::PreCreateWindow(CREATESTRUCT& cs)
{
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    m_strCreateText = cs.lpszName != nullptr ? cs.lpszName : "";
    return CWnd::PreCreateWindow(cs);
}

QWidget* CStatic::CreateWidget(QWidget* pParentWidget)
{
    auto* pWidget = new CStaticWidget(pParentWidget, m_dwCreateStyle);
    pWidget->text = ToQString(m_strCreateText);
    return pWidget;
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (auto* pWidget = dynamic_cast<CStaticWidget*>(GetWidget()))
        {
            // Without the mnemonic flag Qt draws "&" as it is.
            pWidget->text = ToQString(CString(reinterpret_cast<LPCSTR>(lParam)));
            pWidget->update();
        }
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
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
