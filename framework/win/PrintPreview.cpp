/*
 * Shows a view's pages on screen as the printer would put them on paper. The constructor shrinks
 * the printer's page to a bounded size and sets up a DC that draws into an image but reports that
 * page's measures. Open builds the window and picks a page; Render has the view print it into
 * m_printable and lays that on the white m_sheet, which the widget fits into its window when it
 * paints. Button clicks come back through the bar to OnCommand. Close makes the view drop this
 * object, so no member may be used after it.
 */
#include "framework/win/PrintPreview.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/win/Button.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlBar.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Messages.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/Static.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// A raster device that answers as the printer does.
class CPreviewDevice : public CRasterDevice
{
public:
    CPreviewDevice(QImage* pImage, const CPrinterPageInfo& page) : CRasterDevice(pImage), m_page(page) {}

    // Answers from the scaled page, so that resolution, pixel counts and offsets agree with the
    // image drawn on. A view that lays out by these values gets the proportions of the paper.
    int GetDeviceCaps(int nIndex, const CDCState& st) const override
    {
        switch (nIndex)
        {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        // Pixels to millimetres: 25.4 mm to the inch, kept in integers as 254 / 10. A width of
        // 1413 at 171 dpi gives 1413 * 254 / 1710 = 209.
        case HORZSIZE:
            return m_page.printable.Width() * 254 / (m_page.dpi * 10);
        case VERTSIZE:
            return m_page.printable.Height() * 254 / (m_page.dpi * 10);
        case HORZRES:
            return m_page.printable.Width();
        case VERTRES:
            return m_page.printable.Height();
        case LOGPIXELSX:
        case LOGPIXELSY:
            return m_page.dpi;
        case PHYSICALWIDTH:
            return m_page.physical.cx;
        case PHYSICALHEIGHT:
            return m_page.physical.cy;
        case PHYSICALOFFSETX:
            return m_page.printable.left;
        case PHYSICALOFFSETY:
            return m_page.printable.top;
        default:
            return CRasterDevice::GetDeviceCaps(nIndex, st);
        }
    }

private:
    CPrinterPageInfo m_page;
};

// Shrinks a page whose longer side exceeds kMaxPreviewSide, multiplying lengths and resolution by
// the same factor so that the size in millimetres stays nearly the same. If the limit were 2000, a
// 4960 x 7016 page at 600 dpi would become 1413 x 2000 at 171 dpi.
CPrinterPageInfo ScaledPage(const CPrinterPageInfo& page, int& nDpi)
{
    const int nSide = std::max<int>({page.physical.cx, page.physical.cy, 1});
    const int nLimit = CPrintPreview::kMaxPreviewSide;
    if (page.dpi <= 0 || nSide <= nLimit)
    {
        nDpi = std::max(page.dpi, 1);
        return page;
    }
    // The product is formed in 64 bits, since a large page side times the limit could overflow an
    // int. The division cuts off the fraction.
    auto scale = [&](int v) { return static_cast<int>(static_cast<long long>(v) * nLimit / nSide); };
    CPrinterPageInfo out;
    out.dpi = nDpi = std::max(1, scale(page.dpi));
    out.physical = CSize(scale(page.physical.cx), scale(page.physical.cy));
    // The edges are scaled, not the width and height, so the printable area rounds the same way as
    // the sheet and stays within it.
    out.printable = CRect(scale(page.printable.left), scale(page.printable.top), scale(page.printable.right),
                          scale(page.printable.bottom));
    return out;
}

} // namespace

// The preview's bar: a control bar (59394) of the main frame, so that the
// frame finds it, shows or hides it and adds its own buttons to it. Its
// controls stand at fixed places; it handles its own commands and passes
// the others (those of buttons the frame added) to its owner.
class CPrintPreview::CPreviewBar : public CControlBar
{
public:
    explicit CPreviewBar(CPrintPreview* pOwner) : m_pOwner(pOwner) {}

    // Does nothing, so a command update from the frame leaves the buttons alone; UpdateBar sets
    // the state of Next and Previous.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // Cuts the bar's ties to the preview and to the frame before the preview goes. With m_pOwner
    // null a late click is still consumed but has no effect. The frame may have been destroyed
    // first, hence the test before it is asked to remove the bar.
    void Release(CPrintPreview* pOwner)
    {
        if (m_pOwner == pOwner)
            m_pOwner = nullptr;
        if (m_pDockSite != nullptr && AfxIsLiveWindow(m_pDockSite))
            m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        const UINT nID = LOWORD(wParam);
        if (nID != AFX_ID_PREVIEW_PRINT && nID != AFX_ID_PREVIEW_NEXT && nID != AFX_ID_PREVIEW_PREV &&
            nID != AFX_ID_PREVIEW_CLOSE)
            return FALSE;
        if (m_pOwner != nullptr)
            m_pOwner->OnCommand(nID);
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The bar lies in the preview's window, which lays it out; the
        // frames it sits in do not.
        if (message == WM_SIZEPARENT)
            return 0;
        return CControlBar::WindowProc(message, wParam, lParam);
    }

private:
    CPrintPreview* m_pOwner;
};

class CPrintPreview::CPreviewWidget : public QWidget
{
public:
    CPreviewWidget(CPrintPreview* pOwner, QWidget* pParent) : QWidget(pParent), m_pOwner(pOwner)
    {
        setObjectName(QStringLiteral("printPreview"));
        setAutoFillBackground(true);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        m_pBar = new QWidget(this);
        m_pBar->setObjectName(QStringLiteral("previewBar"));
        m_pBar->setAutoFillBackground(true);
        pLayout->addWidget(m_pBar);
        pLayout->addStretch();
    }

    QWidget* BarWidget() const { return m_pBar; }

    // Where the sheet shows: fitted into the area below the bar, centred.
    QRect SheetRect() const
    {
        // A hidden bar takes no room, so the sheet grows into its place.
        const int nBar = m_pBar->isVisible() ? m_pBar->height() : 0;
        const QRect area = rect().adjusted(8, nBar + 8, -8, -8);
        const QImage& sheet = m_pOwner->m_sheet;
        if (sheet.isNull() || area.width() <= 0 || area.height() <= 0)
            return QRect();
        // Keeps the paper's proportions and also enlarges a small sheet. A 1413 x 2000 sheet in an
        // area of 784 x 700 becomes 494 x 700, moved 145 to the right to centre it.
        QSize size = sheet.size().scaled(area.size(), Qt::KeepAspectRatio);
        return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                     size.width(), size.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const QRect r = SheetRect();
        if (r.isEmpty())
            return;
        // A shadow: the sheet is drawn over it, which leaves a strip of 3 pixels at the right and
        // the bottom.
        p.fillRect(r.translated(3, 3), Qt::black);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(r, m_pOwner->m_sheet);
    }

private:
    CPrintPreview* m_pOwner;
    QWidget* m_pBar = nullptr;
};

CPrintPreview::CPrintPreview(CView* pView, std::unique_ptr<CPrintInfo> pInfo, const CPrinterPageInfo& page)
    : m_pView(pView), m_pInfo(std::move(pInfo))
{
    // The order matters: the image takes its size from the scaled page, and the device keeps a
    // pointer to m_printable. Render therefore refills that image in place instead of making a new
    // one.
    m_page = ScaledPage(page, m_nDpi);
    m_printable =
        QImage(std::max(1, m_page.printable.Width()), std::max(1, m_page.printable.Height()), QImage::Format_RGB32);
    m_printable.fill(Qt::white);
    m_pDC = std::make_unique<CDC>();
    m_pDC->AttachDevice(std::make_unique<CPreviewDevice>(&m_printable, m_page));
    m_pDC->m_bPrinting = true;
}

CPrintPreview::~CPrintPreview()
{
    if (m_pBar)
        m_pBar->Release(this);
    if (m_pWidget == nullptr)
        return;
    // Close may come from one of the bar's own buttons, still on the stack:
    // the bar and its window go once the event is over, away from the view's
    // window, which may go sooner.
    QPointer<QWidget> widget = m_pWidget;
    m_pWidget = nullptr;
    // The widget outlives this object for a while, and its paintEvent reads m_sheet through its
    // owner pointer. It must be hidden by now so that it isn't painted any more.
    widget->hide();
    widget->setParent(nullptr);
    std::shared_ptr<CPreviewBar> pBar(m_pBar.release());
    // Shared pointers let the lambda hold the bar and the move-only list of buttons until it runs.
    auto buttons = std::make_shared<std::vector<std::unique_ptr<CWnd>>>(std::move(m_controls));
    QTimer::singleShot(0, QCoreApplication::instance(), [widget, pBar, buttons] {
        if (pBar && pBar->GetSafeHwnd() != nullptr)
            pBar->DestroyWindow();
        buttons->clear();
        // The QPointer turns null if the widget was deleted in the meantime, and deleting null
        // does nothing.
        delete widget.data();
    });
}

void CPrintPreview::CreatePreviewWindow()
{
    // The window is built once; another Open reuses it.
    if (m_pWidget != nullptr)
        return;
    QWidget* pViewWidget = m_pView->GetWidget();
    QWidget* pParent = pViewWidget != nullptr ? pViewWidget->parentWidget() : nullptr;
    auto* pWidget = new CPreviewWidget(this, pParent);
    m_pWidget = pWidget;
    // The preview is a sibling of the view's widget and covers it exactly. Without a parent it
    // becomes a window of its own, with a fixed starting size.
    if (pViewWidget != nullptr && pParent != nullptr)
        pWidget->setGeometry(pViewWidget->geometry());
    else
        pWidget->resize(640, 800);
    pWidget->hide();

    // The bar's controls at fixed places, one step (width and gap) apart.
    QWidget* pBarWidget = pWidget->BarWidget();
    auto pBar = std::make_unique<CPreviewBar>(this);
    CWnd* pParentWnd = CWnd::FromWidget(pParent);
    // If this fails the preview has a window but no bar: m_pBar stays null and UpdateBar returns
    // at once.
    if (!pBar->AttachWidget(pBarWidget, pParentWnd, AFX_IDW_PREVIEW_BAR, WS_CHILD | WS_VISIBLE))
        return;
    // The main frame holds the bar: its commands go there, and it is the
    // frame that adds buttons to it and shows or hides it.
    if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
    {
        // The bar may already be registered with a frame. It is taken from any other one and added
        // only if the main frame lacks it, so it isn't listed twice.
        if (pBar->m_pDockSite != nullptr && pBar->m_pDockSite != pMain)
            pBar->m_pDockSite->RemoveControlBar(pBar.get());
        if (pBar->m_pDockSite != pMain)
            pMain->AddControlBar(pBar.get());
        pBar->m_pDockSite = pMain;
        pBar->SetOwner(pMain);
    }
    const struct
    {
        UINT nID;
        const char* text;
    } buttons[] = {
        {AFX_ID_PREVIEW_PRINT, "印刷(&P)..."},
        {AFX_ID_PREVIEW_NEXT, "次ページ(&N)"},
        {AFX_ID_PREVIEW_PREV, "前ページ(&V)"},
        {AFX_ID_PREVIEW_CLOSE, "閉じる(&C)"},
    };
    const QFontMetrics fm(pBarWidget->font());
    int cx = 0;
    // All buttons get the width of the widest caption plus 24 pixels, measured without the & that
    // marks the access key.
    for (const auto& b : buttons)
        cx = std::max(cx, fm.horizontalAdvance(QString::fromUtf8(b.text).remove(QLatin1Char('&'))) + 24);
    const int cy = fm.height() + 10;
    constexpr int kGap = 4;
    CRect rc(kGap, 3, kGap + cx, 3 + cy);
    for (const auto& b : buttons)
    {
        auto pButton = std::make_unique<CButton>();
        if (!pButton->Create(Utf8ToCp932(b.text), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rc, pBar.get(),
                             b.nID))
            continue;
        pButton->GetWidget()->setObjectName(QString::number(b.nID));
        m_controls.push_back(std::move(pButton));
        // With cx = 100 the buttons start at 4, 108, 212 and 316, and the label runs from 420 to
        // 620. A button that could not be created is skipped without this step, so the next one
        // takes its place.
        rc.OffsetRect(cx + kGap, 0);
    }
    auto pLabel = std::make_unique<CStatic>();
    rc.right = rc.left + 2 * cx;
    if (pLabel->Create("", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, rc, pBar.get(), AFX_ID_PREVIEW_NUMPAGE))
    {
        pLabel->GetWidget()->setObjectName(QStringLiteral("pageNum"));
        m_pPageLabel = pLabel.get();
        m_controls.push_back(std::move(pLabel));
    }
    pBarWidget->setFixedHeight(cy + 6);
    m_pBar = std::move(pBar);
}

void CPrintPreview::Open(UINT nPage)
{
    CreatePreviewWindow();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // doesn't allow. With pages 1 to 5, a request for 9 gives 5; with a maximum of 0, page 1 is
    // shown.
    m_nPage = std::clamp(nPage, m_pInfo->GetMinPage(), std::max(m_pInfo->GetMinPage(), m_pInfo->GetMaxPage()));
    Render();
    m_pWidget->show();
    m_pWidget->raise();
}

void CPrintPreview::UpdateBar()
{
    if (m_pBar == nullptr)
        return;
    if (m_pPageLabel != nullptr)
        m_pPageLabel->SetWindowText(Utf8ToCp932(QString::fromUtf8("ページ %1").arg(m_nPage).toStdString()));
    const CPrintInfo& info = *m_pInfo;
    if (CWnd* pNext = m_pBar->GetDlgItem(AFX_ID_PREVIEW_NEXT))
        pNext->EnableWindow(m_nPage < info.GetMaxPage());
    if (CWnd* pPrev = m_pBar->GetDlgItem(AFX_ID_PREVIEW_PREV))
        pPrev->EnableWindow(m_nPage > info.GetMinPage());
}

void CPrintPreview::SetCurrentPage(UINT nPage)
{
    const UINT nMax = std::max(m_pInfo->GetMinPage(), m_pInfo->GetMaxPage());
    m_nPage = std::clamp(nPage, m_pInfo->GetMinPage(), nMax);
    Render();
}

void CPrintPreview::Refresh()
{
    Render();
}

void CPrintPreview::Render()
{
    // The same image serves every page, so the previous one must be wiped first.
    m_printable.fill(Qt::white);
    CPrintInfo& info = *m_pInfo;
    info.m_nCurPage = m_nPage;
    info.m_bContinuePrinting = TRUE;
    m_pView->OnPrepareDC(m_pDC.get(), &info);
    // The view has set its mapping in OnPrepareDC by now; only then can the printable area be
    // turned from pixels into the logical units that OnPrint expects.
    info.m_rectDraw.SetRect(0, 0, m_page.printable.Width(), m_page.printable.Height());
    m_pDC->DPtoLP(&info.m_rectDraw);
    m_pView->OnPrint(m_pDC.get(), &info);
    m_pDC->GetDevice()->Flush();

    // The sheet has the size of the whole paper. Drawing the printable image at its offset leaves
    // the unprintable margins white.
    m_sheet = QImage(std::max(1, static_cast<int>(m_page.physical.cx)),
                     std::max(1, static_cast<int>(m_page.physical.cy)), QImage::Format_RGB32);
    m_sheet.fill(Qt::white);
    QPainter p(&m_sheet);
    p.drawImage(QPoint(m_page.printable.left, m_page.printable.top), m_printable);
    p.end();
    UpdateBar();
    if (m_pWidget != nullptr)
        m_pWidget->update();
}

void CPrintPreview::OnCommand(UINT nID)
{
    switch (nID)
    {
    case AFX_ID_PREVIEW_NEXT:
        // Going past the last page is harmless here, as SetCurrentPage limits the number.
        SetCurrentPage(m_nPage + 1);
        break;
    case AFX_ID_PREVIEW_PREV:
        // The page number is unsigned: 0 - 1 would wrap to a huge value, which the clamp would
        // turn into the last page.
        if (m_nPage > 1)
            SetCurrentPage(m_nPage - 1);
        break;
    case AFX_ID_PREVIEW_PRINT: {
        // Close destroys this object, so the view's pointer is copied first and the print command
        // is sent through the copy.
        CView* pView = m_pView;
        Close();
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        break;
    }
    case AFX_ID_PREVIEW_CLOSE:
        Close();
        break;
    default:
        break;
    }
}

void CPrintPreview::Close()
{
    // The view owns this object: it goes with ClosePrintPreview.
    m_pView->OnEndPrintPreview(m_pDC.get(), m_pInfo.get(), POINT{0, 0}, this);
    m_pView->ClosePrintPreview();
}
