/*
 * Draws the status bar's pane texts from an event filter in place of the panes' own painting.
 * OnCreate makes the filter and puts it on the bar's widget; from then on the filter attaches
 * itself to widgets added to the bar, finds the pane index of a painted widget and draws the
 * shortened text. The painting and GetShownText share one shortening routine and one indent, so
 * the text reported is the text drawn.
 */
#include "ui/bars/StatusBarEx.h"

#include "foundation/text/ToolText.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlFont.h"

#include <QChildEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

IMPLEMENT_DYNAMIC(CStatusBarEx, CStatusBar)

namespace
{

QColor SysQColor(int nIndex)
{
    const COLORREF c = GetSysColor(nIndex);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The text cut to the width, whole characters at a time, ending in "...".
CString ShortenToWidth(const CString& text, int cxWidth, const QFontMetrics& metrics)
{
    // The callback measures a run of bytes after decoding it from code page 932, so the cut is
    // made by the real width in the font, not by a byte count.
    return CString(AbbreviateText(text, cxWidth, 0, [&metrics](const char* pch, int nLength) {
        return metrics.horizontalAdvance(Cp932ToQString(pch, nLength));
    }));
}

// The left edge of a pane's text lies this far inside the pane.
constexpr int kTextIndent = 2;

} // namespace

// Paints the pane widgets in place of their own painting, and takes on
// every pane the bar makes.
class CStatusPanePainter : public QObject
{
public:
    explicit CStatusPanePainter(CStatusBarEx* pBar) : m_pBar(pBar) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Only children added after OnCreate installed the filter are caught, so the panes must be
        // made later than that.
        if (pEvent->type() == QEvent::ChildAdded && pObject == m_pBar->GetWidget())
        {
            // The child is not fully made yet: its kind cannot be asked.
            QObject* pChild = static_cast<QChildEvent*>(pEvent)->child();
            if (pChild->isWidgetType())
                pChild->installEventFilter(this);
            return false;
        }
        if (pEvent->type() != QEvent::Paint)
            return false;
        // The bar's own widget and children that are no pane give -1 and keep their normal
        // painting.
        const int nIndex = m_pBar->PaneOf(pObject);
        if (nIndex < 0)
            return false;
        Paint(static_cast<QWidget*>(pObject), nIndex);
        // True ends the event here, so the pane's own paint code does not run.
        return true;
    }

private:
    void Paint(QWidget* pPane, int nIndex)
    {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxWidth = 0;
        m_pBar->GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        QRect rc = pPane->rect();
        // setLeft moves only the left edge, so the width shrinks by the indent: a pane of 100
        // pixels leaves 98 for its text.
        rc.setLeft(rc.left() + kTextIndent);
        const QFontMetrics metrics(pPane->font());
        const QString text = ToQString(ShortenToWidth(m_pBar->GetPaneText(nIndex), rc.width(), metrics));
        if (text.isEmpty())
            return;
        QPainter painter(pPane);
        painter.setFont(pPane->font());
        constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        const QColor face = SysQColor(COLOR_BTNFACE);
        if (nStyle & SBPS_DISABLED)
        {
            // The light copy, one pixel right and down, must be drawn first; in the other order it
            // would cover strokes of the dark copy.
            const QRect rcLight = rc.translated(1, 1);
            painter.fillRect(painter.boundingRect(rcLight, kFlags, text), face);
            painter.setPen(SysQColor(COLOR_BTNHIGHLIGHT));
            painter.drawText(rcLight, kFlags, text);
            painter.setPen(SysQColor(COLOR_BTNSHADOW));
            painter.drawText(rc, kFlags, text);
        }
        else
        {
            painter.fillRect(painter.boundingRect(rc, kFlags, text), face);
            painter.setPen(SysQColor(COLOR_WINDOWTEXT));
            painter.drawText(rc, kFlags, text);
        }
    }

    CStatusBarEx* m_pBar;
};

CStatusBarEx::CStatusBarEx() = default;

CStatusBarEx::~CStatusBarEx()
{
    // The painter goes only after the panes it filters.
    DestroyWindow();
}

int CStatusBarEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatusBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pPainter = std::make_unique<CStatusPanePainter>(this);
    if (QWidget* pWidget = GetWidget())
    {
        pWidget->installEventFilter(m_pPainter.get());
        // The bar is button face, as the opaque pane texts are.
        QPalette palette = pWidget->palette();
        palette.setColor(QPalette::Window, SysQColor(COLOR_BTNFACE));
        pWidget->setPalette(palette);
        pWidget->setAutoFillBackground(true);
    }
    return 0;
}

LRESULT CStatusBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The bar's font is its panes' font.
    if (message == WM_SETFONT)
    {
        AfxSetWidgetFont(GetWidget(), wParam, lParam);
        return 0;
    }
    return CStatusBar::WindowProc(message, wParam, lParam);
}

int CStatusBarEx::PaneOf(const QObject* pWidget) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (GetPaneWidget(i) == pWidget)
            return i;
    }
    return -1;
}

void CStatusBarEx::SetPaneWidth(int nIndex, int cx)
{
    QWidget* pPane = GetPaneWidget(nIndex);
    if (pPane == nullptr)
        return;
    UINT nID = 0;
    UINT nStyle = 0;
    int cxOld = 0;
    GetPaneInfo(nIndex, nID, nStyle, cxOld);
    // SetPaneInfo takes id, style and width together, so the first two are read beforehand and
    // written back unchanged.
    SetPaneInfo(nIndex, nID, nStyle, cx);
    // Qt takes no negative sizes, so a negative cx gives a widget of width 0.
    pPane->setFixedWidth(std::max(cx, 0));
}

int CStatusBarEx::GetTextWidth(LPCSTR lpszText) const
{
    const QWidget* pWidget = GetWidget();
    if (pWidget == nullptr || lpszText == nullptr)
        return 0;
    // The indent is not included: a pane set to exactly this width offers its text two pixels less
    // than it needs.
    return QFontMetrics(pWidget->font()).horizontalAdvance(Cp932ToQString(lpszText));
}

CString CStatusBarEx::GetShownText(int nIndex) const
{
    const QWidget* pPane = GetPaneWidget(nIndex);
    if (pPane == nullptr)
        return CString();
    return ShortenToWidth(GetPaneText(nIndex), pPane->width() - kTextIndent, QFontMetrics(pPane->font()));
}
