#include "framework/win/PrintPreview.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Messages.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/View.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace
{

// A raster device that answers as the printer does.
class CPreviewDevice : public CRasterDevice
{
public:
    CPreviewDevice(QImage* pImage, const CPrinterPageInfo& page) : CRasterDevice(pImage), m_page(page) {}

    int GetDeviceCaps(int nIndex, const CDCState& st) const override
    {
        switch (nIndex)
        {
        case TECHNOLOGY:
            return DT_RASPRINTER;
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

CPrinterPageInfo ScaledPage(const CPrinterPageInfo& page, int& nDpi)
{
    const int nSide = std::max<int>({page.physical.cx, page.physical.cy, 1});
    const int nLimit = CPrintPreview::kMaxPreviewSide;
    if (page.dpi <= 0 || nSide <= nLimit)
    {
        nDpi = std::max(page.dpi, 1);
        return page;
    }
    auto scale = [&](int v) { return static_cast<int>(static_cast<long long>(v) * nLimit / nSide); };
    CPrinterPageInfo out;
    out.dpi = nDpi = std::max(1, scale(page.dpi));
    out.physical = CSize(scale(page.physical.cx), scale(page.physical.cy));
    out.printable = CRect(scale(page.printable.left), scale(page.printable.top), scale(page.printable.right),
                          scale(page.printable.bottom));
    return out;
}

} // namespace

class CPrintPreview::CPreviewWidget : public QWidget
{
public:
    CPreviewWidget(CPrintPreview* pOwner, QWidget* pParent) : QWidget(pParent), m_pOwner(pOwner)
    {
        setObjectName(QStringLiteral("printPreview"));
        setAutoFillBackground(true);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->setContentsMargins(0, 0, 0, 0);
        auto* pBar = new QWidget(this);
        pBar->setObjectName(QStringLiteral("previewBar"));
        auto* pBarLayout = new QHBoxLayout(pBar);
        pBarLayout->setContentsMargins(4, 2, 4, 2);
        const struct
        {
            UINT nID;
            const char* text;
        } buttons[] = {
            {ID_FILE_PRINT, "印刷(&P)..."},
            {AFX_ID_PREVIEW_NEXT, "次ページ(&N)"},
            {AFX_ID_PREVIEW_PREV, "前ページ(&V)"},
            {AFX_ID_PREVIEW_CLOSE, "閉じる(&C)"},
        };
        for (const auto& b : buttons)
        {
            auto* pButton = new QPushButton(QString::fromUtf8(b.text), pBar);
            pButton->setObjectName(QString::number(b.nID));
            const UINT nID = b.nID;
            connect(pButton, &QPushButton::clicked, this, [this, nID] { m_pOwner->OnCommand(nID); });
            pBarLayout->addWidget(pButton);
        }
        m_pPageLabel = new QLabel(pBar);
        m_pPageLabel->setObjectName(QStringLiteral("pageNum"));
        pBarLayout->addWidget(m_pPageLabel);
        pBarLayout->addStretch();
        pLayout->addWidget(pBar);
        pLayout->addStretch();
        m_pBar = pBar;
    }

    void Update()
    {
        m_pPageLabel->setText(QString::fromUtf8("ページ %1").arg(m_pOwner->m_nPage));
        const CPrintInfo& info = *m_pOwner->m_pInfo;
        findChild<QPushButton*>(QString::number(AFX_ID_PREVIEW_NEXT))
            ->setEnabled(m_pOwner->m_nPage < info.GetMaxPage());
        findChild<QPushButton*>(QString::number(AFX_ID_PREVIEW_PREV))
            ->setEnabled(m_pOwner->m_nPage > info.GetMinPage());
        update();
    }

    // Where the sheet shows: fitted into the area below the bar, centred.
    QRect SheetRect() const
    {
        const QRect area = rect().adjusted(8, m_pBar->height() + 8, -8, -8);
        const QImage& sheet = m_pOwner->m_sheet;
        if (sheet.isNull() || area.width() <= 0 || area.height() <= 0)
            return QRect();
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
        p.fillRect(r.translated(3, 3), Qt::black);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(r, m_pOwner->m_sheet);
    }

private:
    CPrintPreview* m_pOwner;
    QWidget* m_pBar = nullptr;
    QLabel* m_pPageLabel = nullptr;
};

CPrintPreview::CPrintPreview(CView* pView, std::unique_ptr<CPrintInfo> pInfo, const CPrinterPageInfo& page)
    : m_pView(pView), m_pInfo(std::move(pInfo))
{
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
    // Close may come from one of the window's own buttons.
    if (m_pWidget != nullptr)
    {
        m_pWidget->hide();
        m_pWidget->deleteLater();
    }
}

void CPrintPreview::Open(UINT nPage)
{
    QWidget* pViewWidget = m_pView->GetWidget();
    QWidget* pParent = pViewWidget != nullptr ? pViewWidget->parentWidget() : nullptr;
    auto* pWidget = new CPreviewWidget(this, pParent);
    m_pWidget = pWidget;
    if (pViewWidget != nullptr && pParent != nullptr)
        pWidget->setGeometry(pViewWidget->geometry());
    else
        pWidget->resize(640, 800);
    m_nPage = std::clamp(nPage, m_pInfo->GetMinPage(), std::max(m_pInfo->GetMinPage(), m_pInfo->GetMaxPage()));
    Render();
    pWidget->show();
    pWidget->raise();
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
    m_printable.fill(Qt::white);
    CPrintInfo& info = *m_pInfo;
    info.m_nCurPage = m_nPage;
    info.m_bContinuePrinting = TRUE;
    m_pView->OnPrepareDC(m_pDC.get(), &info);
    info.m_rectDraw.SetRect(0, 0, m_page.printable.Width(), m_page.printable.Height());
    m_pDC->DPtoLP(&info.m_rectDraw);
    m_pView->OnPrint(m_pDC.get(), &info);
    m_pDC->GetDevice()->Flush();

    m_sheet = QImage(std::max(1, static_cast<int>(m_page.physical.cx)),
                     std::max(1, static_cast<int>(m_page.physical.cy)), QImage::Format_RGB32);
    m_sheet.fill(Qt::white);
    QPainter p(&m_sheet);
    p.drawImage(QPoint(m_page.printable.left, m_page.printable.top), m_printable);
    p.end();
    if (m_pWidget != nullptr)
        static_cast<CPreviewWidget*>(m_pWidget)->Update();
}

void CPrintPreview::OnCommand(UINT nID)
{
    switch (nID)
    {
    case AFX_ID_PREVIEW_NEXT:
        SetCurrentPage(m_nPage + 1);
        break;
    case AFX_ID_PREVIEW_PREV:
        if (m_nPage > 1)
            SetCurrentPage(m_nPage - 1);
        break;
    case ID_FILE_PRINT: {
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
