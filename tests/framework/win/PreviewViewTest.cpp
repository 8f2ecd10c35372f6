// The print preview over a described printer: a view whose pages each fill
// a block at a place of their own, so the page shown can be read off the
// preview's sheet; the bar's buttons are clicked as a user would.
#include "framework/gdi/Dc.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CommandIds.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/PrinterCaps.h"
#include "framework/win/View.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace preview_view_test
{

namespace
{

class CBlockView : public CView
{
public:
    std::vector<std::string> m_calls;
    std::vector<UINT> m_pages;
    int m_nDpi = 0, m_nTechnology = 0, m_nHorzRes = 0;
    bool m_bPrinting = false, m_bPreview = false;
    CRect m_rectDraw;

    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        m_calls.push_back("prepare");
        pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { m_calls.push_back("begin"); }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_pages.push_back(pInfo->m_nCurPage);
        m_nDpi = pDC->GetDeviceCaps(LOGPIXELSX);
        m_nTechnology = pDC->GetDeviceCaps(TECHNOLOGY);
        m_nHorzRes = pDC->GetDeviceCaps(HORZRES);
        m_bPrinting = pDC->IsPrinting();
        m_bPreview = pInfo->m_bPreview != FALSE;
        m_rectDraw = pInfo->m_rectDraw;
        // Page n: a black block one inch square, n inches from the left.
        const int inch = m_nDpi;
        CBrush black(RGB(0, 0, 0));
        pDC->FillRect(CRect(inch * static_cast<int>(pInfo->m_nCurPage), inch,
                            inch * static_cast<int>(pInfo->m_nCurPage + 1), inch * 2),
                      &black);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { m_calls.push_back("end"); }
};

class PreviewView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        CTestPrinter p;
        p.name = "Plain";
        p.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
        p.leastMargins = CRect(100, 100, 100, 100);
        p.dpi = 300;
        AfxSetTestPrinters(std::vector<CTestPrinter>{p});
        AfxSetAppPrinterSetting(AfxMakeDevNames("CUPS", "Plain", "Plain", TRUE), AfxMakeDevMode("Plain"));
        ASSERT_TRUE(
            m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 700), nullptr, 0));
        m_pView = new CBlockView;
        ASSERT_TRUE(m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 700), &m_parent,
                                    AFX_IDW_PANE_FIRST, nullptr));
        PumpPending();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        AfxFreeAppPrinterSetting();
        AfxSetTestPrinters(std::nullopt);
    }

    // The page whose block the sheet shows (its block's inch from the
    // printable area's left), or 0.
    static int ShownPage(const CPrintPreview& preview)
    {
        const QImage& sheet = preview.GetSheet();
        const int dpi = preview.GetDpi();
        // 1 cm of margin, then 1.5 inches down the printable area.
        const int top = dpi * 100 / 254, y = top + dpi * 3 / 2;
        for (int n = 1; n <= 3; ++n)
        {
            const int x = top + dpi * n + dpi / 2;
            if (qGray(sheet.pixel(x, y)) < 50)
                return n;
        }
        return 0;
    }

    QPushButton* Button(const CPrintPreview& preview, UINT nID)
    {
        return preview.GetWidget()->findChild<QPushButton*>(QString::number(nID));
    }

    CWnd m_parent;
    CBlockView* m_pView = nullptr;
};

TEST_F(PreviewView, OpensAtTheCurrentPageOnTheScaledPrinterSheet)
{
    ASSERT_TRUE(m_pView->DoPrintPreview(2));
    CPrintPreview* pPreview = m_pView->GetPrintPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->GetCurrentPage(), 2u);
    EXPECT_EQ(m_pView->m_calls, (std::vector<std::string>{"prepare", "begin"}));
    EXPECT_EQ(m_pView->m_pages, (std::vector<UINT>{2}));
    EXPECT_EQ(ShownPage(*pPreview), 2);

    // The printer's metrics, at a resolution that keeps the sheet within
    // the bound: A4 at 300 dpi is 3508 dots long.
    const int dpi = pPreview->GetDpi();
    EXPECT_EQ(dpi, 300 * CPrintPreview::kMaxPreviewSide / 3508);
    EXPECT_EQ(m_pView->m_nDpi, dpi);
    EXPECT_EQ(m_pView->m_nTechnology, DT_RASPRINTER);
    EXPECT_TRUE(m_pView->m_bPrinting);
    EXPECT_TRUE(m_pView->m_bPreview);
    EXPECT_EQ(m_pView->m_rectDraw.Width(), m_pView->m_nHorzRes);
    const QImage& sheet = pPreview->GetSheet();
    EXPECT_NEAR(static_cast<double>(sheet.width()) / sheet.height(), 2100.0 / 2970.0, 0.002);
    EXPECT_NEAR(m_pView->m_nHorzRes, sheet.width() - 2 * dpi * 100 / 254, 2);
    // The margin stays paper.
    EXPECT_EQ(qGray(sheet.pixel(2, 2)), 255);

    PumpPending();
    QWidget* pWidget = pPreview->GetWidget();
    ASSERT_TRUE(pWidget->isVisible());
    pWidget->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/framework-win-print-preview.png"));
}

TEST_F(PreviewView, TheBarTurnsPagesAndCloses)
{
    ASSERT_TRUE(m_pView->DoPrintPreview(1));
    CPrintPreview* pPreview = m_pView->GetPrintPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_FALSE(Button(*pPreview, AFX_ID_PREVIEW_PREV)->isEnabled());
    QTest::mouseClick(Button(*pPreview, AFX_ID_PREVIEW_NEXT), Qt::LeftButton);
    QTest::mouseClick(Button(*pPreview, AFX_ID_PREVIEW_NEXT), Qt::LeftButton);
    EXPECT_EQ(pPreview->GetCurrentPage(), 3u);
    EXPECT_EQ(ShownPage(*pPreview), 3);
    EXPECT_FALSE(Button(*pPreview, AFX_ID_PREVIEW_NEXT)->isEnabled());
    QTest::mouseClick(Button(*pPreview, AFX_ID_PREVIEW_PREV), Qt::LeftButton);
    EXPECT_EQ(ShownPage(*pPreview), 2);
    EXPECT_EQ(m_pView->m_pages, (std::vector<UINT>{1, 2, 3, 2}));

    // Asking again moves the open preview; a page past the end is the last.
    EXPECT_TRUE(m_pView->DoPrintPreview(9));
    EXPECT_EQ(m_pView->GetPrintPreview(), pPreview);
    EXPECT_EQ(pPreview->GetCurrentPage(), 3u);

    QPushButton* pClose = Button(*pPreview, AFX_ID_PREVIEW_CLOSE);
    ASSERT_NE(pClose, nullptr);
    EXPECT_EQ(pClose->text(), QString::fromUtf8("閉じる(&C)"));
    QTest::mouseClick(pClose, Qt::LeftButton);
    EXPECT_EQ(m_pView->GetPrintPreview(), nullptr);
    EXPECT_EQ(m_pView->m_calls, (std::vector<std::string>{"prepare", "begin", "end"}));
    PumpPending();
}

TEST_F(PreviewView, WithoutAPrinterThereIsNoPreview)
{
    AfxFreeAppPrinterSetting();
    AfxSetTestPrinters(std::vector<CTestPrinter>{});
    EXPECT_FALSE(m_pView->DoPrintPreview(1));
    EXPECT_EQ(m_pView->GetPrintPreview(), nullptr);
}

} // namespace

} // namespace preview_view_test
