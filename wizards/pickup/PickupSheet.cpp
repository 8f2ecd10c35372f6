#include "wizards/pickup/PickupSheet.h"

#include "framework/win/CommandIds.h"
#include "framework/win/StatusBar.h"
#include "ui/wizard/WizardToolBar.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

IMPLEMENT_DYNAMIC(CPickupWizardSheet, CWizardSheet)

namespace
{

constexpr int kStatusPane = 1;

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kBlue(0, 0, 160);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 128, 0);

// Three lines of falling or rising length beside an arrow.
void SortImage(QPainter& p, bool bDescending)
{
    p.setPen(kInk);
    for (int i = 0; i < 4; ++i)
    {
        const int w = bDescending ? 8 - 2 * i : 2 + 2 * i;
        p.drawLine(1, 2 + 3 * i, w, 2 + 3 * i);
    }
    p.setPen(QPen(kBlue, 1));
    p.drawLine(12, 1, 12, 12);
    QPolygon head;
    head << QPoint(9, 10) << QPoint(15, 10) << QPoint(12, 13);
    p.setBrush(kBlue);
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

void Sheet(QPainter& p, const QRect& rc)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(rc);
    p.setBrush(Qt::NoBrush);
}

void DrawImage(QPainter& p, UINT nID)
{
    switch (nID)
    {
    case ID_PICKUP_SORT_CREATION: // cards in the order they were made
        for (int i = 0; i < 3; ++i)
        {
            Sheet(p, QRect(1 + 4 * i, 1 + 4 * i, 7, 5));
            p.setPen(kRed);
            p.drawPoint(3 + 4 * i, 3 + 4 * i);
        }
        break;
    case ID_PICKUP_SORT_DESCENDING:
        SortImage(p, true);
        break;
    case ID_PICKUP_SORT_ASCENDING:
        SortImage(p, false);
        break;
    case ID_PICKUP_RESET: // a box whose tick is taken away
        Sheet(p, QRect(2, 2, 10, 10));
        p.setPen(QPen(kGreen, 2));
        p.drawLine(4, 7, 6, 9);
        p.drawLine(6, 9, 10, 4);
        p.setPen(QPen(kRed, 2));
        p.drawLine(9, 9, 14, 14);
        p.drawLine(14, 9, 9, 14);
        break;
    case ID_PICKUP_CUT: // scissors
        p.setPen(kInk);
        p.drawLine(4, 1, 9, 9);
        p.drawLine(11, 1, 6, 9);
        p.setPen(kBlue);
        p.drawEllipse(QRect(2, 9, 4, 4));
        p.drawEllipse(QRect(9, 9, 4, 4));
        break;
    case ID_PICKUP_COPY: // two sheets
        Sheet(p, QRect(1, 1, 8, 9));
        Sheet(p, QRect(6, 4, 8, 10));
        break;
    case ID_PICKUP_PASTE: // a sheet on a clipboard
        p.setPen(kInk);
        p.setBrush(QColor(192, 128, 64));
        p.drawRect(QRect(1, 2, 10, 12));
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRect(4, 1, 4, 2));
        Sheet(p, QRect(7, 6, 7, 8));
        break;
    default:
        break;
    }
}

} // namespace

CPickupWizardSheet::CPickupWizardSheet(UINT nIDCaption, CWnd* pParentWnd, int nFlags, UINT iSelectPage, UINT nToolBarId,
                                       BOOL bLargeButtons, BOOL bStatusBar)
    : CWizardSheet(nIDCaption, pParentWnd, nFlags, iSelectPage, nToolBarId, bLargeButtons, bStatusBar)
{
}

int CPickupWizardSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWizardSheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The window layer carries no icons of its own; the title bar's is the toolkit's.
    const QImage icon = PickupSheetIcon();
    if (GetWidget() != nullptr && !icon.isNull())
        GetWidget()->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    return 0;
}

void CPickupWizardSheet::SetStatusText(const char* pszText)
{
    CStatusBar* pBar = GetStatusBar();
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || pBar->GetCount() <= kStatusPane)
        return;
    if (pszText == nullptr)
    {
        pBar->SetPaneText(kStatusPane, "");
        return;
    }
    UINT nID = 0, nStyle = 0;
    int cxWidth = 0;
    pBar->GetPaneInfo(0, nID, nStyle, cxWidth);
    pBar->SetPaneInfo(0, nID, SBPS_STRETCH, cxWidth);
    pBar->GetPaneInfo(kStatusPane, nID, nStyle, cxWidth);
    // The texts are counts: digits and a slash, the same in every code page.
    const int cxText = QFontMetrics(pBar->GetWidget()->font()).horizontalAdvance(QString::fromLatin1(pszText));
    if (cxText > cxWidth)
        pBar->SetPaneInfo(kStatusPane, ID_INDICATOR_EXT, SBPS_POPOUT, cxText);
    pBar->SetPaneText(kStatusPane, pszText);
}

const std::vector<UINT>& PickupToolBarCommands()
{
    static const std::vector<UINT> commands = {ID_PICKUP_SORT_CREATION,
                                               ID_PICKUP_SORT_DESCENDING,
                                               ID_PICKUP_SORT_ASCENDING,
                                               ID_SEPARATOR,
                                               ID_PICKUP_RESET,
                                               ID_SEPARATOR,
                                               ID_PICKUP_CUT,
                                               ID_PICKUP_COPY,
                                               ID_PICKUP_PASTE};
    return commands;
}

QImage PickupToolBarStrip()
{
    return WizardToolBarStrip(PickupToolBarCommands(), DrawImage);
}

QImage PickupSheetIcon()
{
    // A ticked card taken from a stack.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setPen(kInk);
    p.setBrush(QColor(255, 240, 200));
    p.drawRect(QRect(0, 6, 9, 6));
    p.drawRect(QRect(2, 8, 9, 6));
    p.setBrush(kPaper);
    p.drawRect(QRect(6, 1, 9, 6));
    p.setPen(QPen(kRed, 2));
    p.drawLine(8, 4, 10, 6);
    p.drawLine(10, 6, 14, 1);
    return icon;
}

CPickupToolBarScope::CPickupToolBarScope()
    : CWizardToolBarScope(IDR_PICKUP_TOOLBAR, PickupToolBarCommands(), PickupToolBarStrip)
{
}
