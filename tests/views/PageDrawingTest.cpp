// The page drawn without a window: golden pictures of a page with a
// background, grid, partitions and a few elements (the view's composition and
// the export's paper, at 100 % and 50 %), the partition gaps and grid pitch
// in pixels, the page-view guard against cycles and depth, and the page as an
// enhanced metafile played back by our own player. Also writes
// views-contact-sheet.png into the build folder to look at.
#include "views/PageDrawing.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "foundation/device/ColorUtil.h"
#include "framework/os/Profile.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/Metafiles.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace page_drawing_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 128);

class PageDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        RegisterKindPainters();
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        m_pDoc->InsertPage(2, "third");
    }
    void TearDown() override
    {
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
    }

    COlvoDoc& Doc() { return *m_pDoc; }
    COlvoPage& Page(int i) { return *Doc().GetPage(i); }

    // A 100 x 70 mm paper with 10 mm margins (338 x 237 pixels at 100 %,
    // margins of 33), no background, no grid, no partitions.
    void PlainForm(int i)
    {
        PageModeData& m = Page(i).GetFormBlock();
        Page(i).SetViewMode(PageRecord::ViewDiagram);
        m.Form.Width = 1000;
        m.Form.Height = 700;
        m.Form.Margin = RECT{100, 100, 100, 100};
        m.Form.Background = PageBackgroundNone;
        Page(i).SetGrid(0, 0, 0, 0, 0);
        Page(i).SetHorzPartition(0, 0);
        Page(i).SetVertPartition(0, 0);
        Page(i).SetPartitioned(false);
    }

    // A pale background, a grid of crosses every 5 mm, two panels across
    // with a 5 mm gap and the page repeated in each, and three figures.
    void FullPage(int i)
    {
        PlainForm(i);
        PageModeData& m = Page(i).GetFormBlock();
        m.Form.Background = PageBackgroundFill;
        m.Form.BackgroundProperty.Fill = BackgroundFill{RGB(235, 245, 255), RGB(235, 245, 255), 1};
        Page(i).SetGrid(1, 1, PageModeData::GridCrosses, 4, RGB(120, 160, 200));
        Page(i).SetHorzPartition(1, 50);
        Page(i).SetPartitioned(true);
        Add(i, MakeFigure(Rectangle, RECT{10, 10, 70, 50}, kInk, RGB(255, 200, 0), 2));
        Add(i, MakeFigure(Ellipse, RECT{40, 60, 120, 120}, RGB(200, 30, 30), RGB(180, 230, 180), 1));
        Add(i, MakeFigure(Line, RECT{5, 150, 120, 100}, RGB(0, 120, 0), CLR_NONE, 2));
    }

    COlvoObject* Add(int i, std::unique_ptr<COlvoObject> e)
    {
        COlvoObject* p = e.release();
        Page(i).AppendObject(p);
        return p;
    }

    // A page-view element over rc showing page nTarget.
    COlvoObject* AddPageView(int i, RECT rc, int nTarget)
    {
        COlvoObject* p = Add(i, MakeFigure(PageView, rc, kInk, RGB(255, 255, 255), 1));
        const LONG nId = Page(nTarget).GetPageId();
        std::memcpy(p->m_ObjectData.Property.Bytes, &nId, sizeof nId);
        return p;
    }

    // The page as the export draws it: the paper at the zoom.
    QImage Paper(int i, int nZoom)
    {
        const PagePixels px = CPageDrawing::MeasurePage(Page(i), nZoom);
        RasterFixture fx(px.nPaperWidth, px.nPaperHeight, RGB(0, 0, 0));
        fx.dc.SetWindowOrg(-px.nLeft, -px.nTop);
        const RECT paper{0, 0, px.nPaperWidth, px.nPaperHeight};
        CPageDrawing(&Doc()).DrawPaper(&fx.dc, Page(i), &paper, nZoom, DrawFlag::ClipboardBitmap, true);
        return fx.Pixels();
    }

    // The page as the diagram view composes it: desk, background and grid,
    // the form overlay, the elements with dimmed copies.
    QImage Composed(int i, int nZoom)
    {
        const PagePixels px = CPageDrawing::MeasurePage(Page(i), nZoom);
        const int desk = 10;
        RasterFixture fx(px.nPaperWidth + 2 * desk, px.nPaperHeight + 2 * desk);
        fx.dc.SetWindowOrg(-px.nLeft - desk, -px.nTop - desk);
        CPageDrawing drawing(&Doc());
        const CRect area(-px.nLeft - desk, -px.nTop - desk, px.nPaperWidth - px.nLeft + desk,
                         px.nPaperHeight - px.nTop + desk);
        drawing.RenderPage(&fx.dc, Page(i), area, nZoom, 0);
        drawing.DrawFormOverlay(&fx.dc, Page(i), nZoom);
        drawing.DrawPageElements(&fx.dc, Page(i), nullptr, nZoom, 0, true, nullptr);
        return fx.Pixels();
    }

    ProgramStrings m_strings;
    CScratchFolder m_scratch;
    std::unique_ptr<COlvoDoc> m_pDoc;
};

TEST_F(PageDrawingTest, MatchesGoldenPictures)
{
    FullPage(0);
    for (int zoom : {100, 50})
    {
        SCOPED_TRACE(zoom);
        EXPECT_TRUE(MatchesRenderGolden(Paper(0, zoom), "views/paper-" + std::to_string(zoom)));
        EXPECT_TRUE(MatchesRenderGolden(Composed(0, zoom), "views/composed-" + std::to_string(zoom)));
    }
}

TEST_F(PageDrawingTest, MeasuresTheFormInPixels)
{
    PlainForm(0);
    Page(0).SetHorzPartition(2, 100);
    const PagePixels px = CPageDrawing::MeasurePage(Page(0), 100);
    EXPECT_EQ(px.nPaperWidth, 338); // 1000 * 86 / 254
    EXPECT_EQ(px.nPaperHeight, 237);
    EXPECT_EQ(px.nLeft, 33);
    // 100 * 86 * 100 / 25400 = 33.86, to the nearest.
    EXPECT_EQ(px.nHorzGap, 34);
    EXPECT_EQ(CPageDrawing::MeasurePage(Page(0), 50).nPaperWidth, 169); // truncated before the zoom
}

TEST_F(PageDrawingTest, PartitionGapsStartAtThirdsOfThePrintableWidth)
{
    PlainForm(0);
    Page(0).SetHorzPartition(2, 100);
    const PagePixels px = CPageDrawing::MeasurePage(Page(0), 100);
    RasterFixture fx(px.nPaperWidth, px.nPaperHeight);
    fx.dc.SetWindowOrg(-px.nLeft, -px.nTop);
    CPageDrawing(&Doc()).DrawFormOverlay(&fx.dc, Page(0), 100);
    const int A = px.nPaperWidth - px.nLeft - px.nRight - 2 * px.nHorzGap; // 204
    const int y = px.nTop + 20;                                            // device row inside the printable area
    for (int i = 1; i <= 2; ++i)
    {
        SCOPED_TRACE(i);
        const int x = MulDiv(A, i, 3) + (i - 1) * px.nHorzGap;
        int grey = 0;
        // The strip is one pixel wider than the gap.
        for (int dx = 0; dx <= px.nHorzGap; ++dx)
            grey += fx.At(px.nLeft + x + dx, y) == RGB(192, 192, 192) ? 1 : 0;
        EXPECT_GT(grey, px.nHorzGap / 3);
        EXPECT_EQ(fx.At(px.nLeft + x - 1, y), RGB(255, 255, 255));
        EXPECT_EQ(fx.At(px.nLeft + x + px.nHorzGap + 2, y), RGB(255, 255, 255));
    }
}

TEST_F(PageDrawingTest, GridInMillimetresSnapsToWholeSteps)
{
    PlainForm(0);
    // Step value 4: 5 mm, lines in pixels at 16, 33, 50, 67, 84 at 100 %.
    Page(0).SetGrid(1, 1, PageModeData::GridLines, 4, RGB(0, 0, 255));
    RasterFixture fx(100, 10);
    CPageDrawing(&Doc()).DrawGrid(&fx.dc, Page(0), RECT{0, 0, 100, 10}, 100);
    std::vector<int> columns;
    for (int x = 0; x < 100; ++x)
        if (fx.At(x, 3) == RGB(0, 0, 255) && fx.At(x, 7) == RGB(0, 0, 255))
            columns.push_back(x);
    EXPECT_EQ(columns, (std::vector<int>{0, 16, 33, 50, 67, 84}));

    // At 10 % the pitch of 1 pixel is doubled, and crosses become dots.
    Page(0).SetGrid(1, 1, PageModeData::GridCrosses, 4, RGB(0, 0, 255));
    RasterFixture tiny(40, 40);
    CPageDrawing(&Doc()).DrawGrid(&tiny.dc, Page(0), RECT{0, 0, 40, 40}, 10);
    EXPECT_EQ(tiny.At(1, 0), RGB(255, 255, 255)) << "a dot, not a cross arm";
}

TEST_F(PageDrawingTest, RepeatedPageIsDimmedOnScreenButNotInExports)
{
    PlainForm(0);
    Page(0).SetHorzPartition(1, 0);
    Page(0).SetVertPartition(1, 0);
    Page(0).SetPartitioned(true);
    Add(0, MakeFigure(Rectangle, RECT{0, 0, 20, 20}, RGB(255, 255, 255), RGB(255, 255, 255), 1));
    const PagePixels px = CPageDrawing::MeasurePage(Page(0), 100);
    const int cw = (px.nPaperWidth - px.nLeft - px.nRight) / 2, ch = (px.nPaperHeight - px.nTop - px.nBottom) / 2;
    for (DWORD flags : {DWORD{0}, DWORD{DrawFlag::ClipboardBitmap}})
    {
        SCOPED_TRACE(flags);
        RasterFixture fx(px.nPaperWidth, px.nPaperHeight);
        fx.dc.SetWindowOrg(-px.nLeft, -px.nTop);
        CPageDrawing(&Doc()).DrawPageElements(&fx.dc, Page(0), nullptr, 100, flags, true, nullptr);
        const COLORREF copy = flags == 0 ? RGB(240, 240, 240) : RGB(255, 255, 255);
        EXPECT_EQ(fx.At(px.nLeft + 5, px.nTop + 5), RGB(255, 255, 255)) << "first cell";
        EXPECT_EQ(fx.At(px.nLeft + cw + 5, px.nTop + 5), copy);
        EXPECT_EQ(fx.At(px.nLeft + 5, px.nTop + ch + 5), copy);
        EXPECT_EQ(fx.At(px.nLeft + cw + 5, px.nTop + ch + 5), copy);
    }
}

// Whether the 5 x 5 pixels round the centre of a device rectangle hold the
// placeholder's light grey.
bool PlaceholderAt(const RasterFixture& fx, const CRect& rc)
{
    const COLORREF grey = GetLightGrayColor();
    const CPoint c = rc.CenterPoint();
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (fx.At(c.x + dx, c.y + dy) == grey)
                return true;
    return false;
}

TEST_F(PageDrawingTest, PageViewOfItsOwnPageDrawsAPlaceholder)
{
    PlainForm(0);
    COlvoObject* pView = AddPageView(0, RECT{20, 20, 220, 150}, 0);
    const PagePixels px = CPageDrawing::MeasurePage(Page(0), 100);
    RasterFixture fx(px.nPaperWidth, px.nPaperHeight);
    fx.dc.SetWindowOrg(-px.nLeft, -px.nTop);
    CPageDrawing(&Doc()).DrawPaper(&fx.dc, Page(0), nullptr, 100, DrawFlag::ClipboardBitmap, true);
    CRect body = pView->GetBodyRect(100, true);
    body.OffsetRect(px.nLeft, px.nTop);
    EXPECT_TRUE(PlaceholderAt(fx, body));
}

TEST_F(PageDrawingTest, PagesViewingEachOtherStopAtTheFirstRepeat)
{
    PlainForm(0);
    PlainForm(1);
    COlvoObject* pOuter = AddPageView(0, RECT{20, 20, 220, 150}, 1);
    // Page 1's view fills its printable area, so it is the middle of page 0's.
    COlvoObject* pInner = AddPageView(1, RECT{0, 0, 270, 168}, 0);
    const PagePixels px = CPageDrawing::MeasurePage(Page(0), 100);
    RasterFixture fx(px.nPaperWidth, px.nPaperHeight);
    fx.dc.SetWindowOrg(-px.nLeft, -px.nTop);
    CPageDrawing(&Doc()).DrawPaper(&fx.dc, Page(0), nullptr, 100, DrawFlag::ClipboardBitmap, true);

    // Page 1 inside page 0's view, at the scale the view gives it.
    const CRect body = pOuter->GetBodyRect(100, true);
    const PagePixels at100 = CPageDrawing::MeasurePage(Page(1), 100);
    const int s = std::min(MulDiv(body.Width(), 100, at100.nPaperWidth - at100.nRight),
                           MulDiv(body.Height(), 100, at100.nPaperHeight - at100.nBottom));
    const PagePixels inner = CPageDrawing::MeasurePage(Page(1), s);
    CRect innerBody = pInner->GetBodyRect(s, true);
    innerBody.OffsetRect(body.left + (body.Width() - inner.nPaperWidth) / 2 + inner.nLeft + px.nLeft,
                         body.top + (body.Height() - inner.nPaperHeight) / 2 + inner.nTop + px.nTop);
    EXPECT_TRUE(PlaceholderAt(fx, innerBody));
}

TEST_F(PageDrawingTest, ChainsOfPageViewsEndAtTheDepthLimit)
{
    // Ten pages, each viewing the next: the walk stops, it does not recurse
    // ten deep, and nothing loops.
    for (int i = 3; i < 10; ++i)
        Doc().InsertPage(i, "more");
    for (int i = 0; i < 10; ++i)
    {
        PlainForm(i);
        if (i + 1 < 10)
            AddPageView(i, RECT{0, 0, 270, 168}, i + 1);
    }
    EXPECT_NO_FATAL_FAILURE(Paper(0, 100));
}

TEST_F(PageDrawingTest, PageViewOfADeletedPageDrawsItsFrameOnly)
{
    PlainForm(0);
    PlainForm(1);
    Add(1, MakeFigure(Rectangle, RECT{0, 0, 270, 168}, kInk, RGB(255, 0, 0), 1));
    COlvoObject* pView = AddPageView(0, RECT{20, 20, 220, 150}, 1);
    const QImage before = Paper(0, 100);
    LONG nGone = 9999;
    std::memcpy(pView->m_ObjectData.Property.Bytes, &nGone, sizeof nGone);
    const QImage after = Paper(0, 100);
    const PagePixels px = CPageDrawing::MeasurePage(Page(0), 100);
    const CPoint c = pView->GetBodyRect(100, true).CenterPoint() + CPoint(px.nLeft, px.nTop);
    EXPECT_EQ(before.pixel(c.x, c.y) & 0xFFFFFF, 0xFF0000u) << "page 1's red rectangle shows";
    EXPECT_EQ(after.pixel(c.x, c.y) & 0xFFFFFF, 0xFFFFFFu) << "only the view's own white body";
}

TEST_F(PageDrawingTest, MetafilePlaysBackAsTheRasterPage)
{
    FullPage(0);
    AddPageView(0, RECT{150, 20, 260, 90}, 1);
    PlainForm(1);
    Add(1, MakeFigure(Ellipse, RECT{0, 0, 270, 168}, kInk, RGB(255, 160, 160), 1));
    // The picture frame is the paper drawn, at every zoom the display may
    // give the recording: a reader fitting the frame somewhere shows the
    // whole page and nothing beyond it.
    for (int nZoom : {50, 87, 100, 157, 210})
    {
        SCOPED_TRACE(nZoom);
        HENHMETAFILE h = RenderPageToEnhMetafile(Doc(), 0, nZoom);
        ASSERT_NE(h, nullptr);
        ENHMETAHEADER header{};
        ASSERT_NE(GetEnhMetaFileHeader(h, sizeof header, &header), 0u);
        DeleteEnhMetaFile(h);
        const PagePixels px = CPageDrawing::MeasurePage(Page(0), nZoom);
        EXPECT_EQ(EnhMetaFileFrameInPixels(header), CRect(0, 0, px.nPaperWidth, px.nPaperHeight));
    }

    // Played at its frame's own size, one metafile unit to a pixel.
    HENHMETAFILE hmf = RenderPageToEnhMetafile(Doc(), 0, 100);
    ASSERT_NE(hmf, nullptr);
    ENHMETAHEADER header{};
    ASSERT_NE(GetEnhMetaFileHeader(hmf, sizeof header, &header), 0u);
    const CRect frame = EnhMetaFileFrameInPixels(header);
    RasterFixture played(frame.Width(), frame.Height(), RGB(255, 255, 255));
    const RECT rc{0, 0, frame.Width(), frame.Height()};
    EXPECT_TRUE(PlayEnhMetaFile(&played.dc, hmf, &rc));
    DeleteEnhMetaFile(hmf);
    const QImage raster = Paper(0, 100);
    const QImage fromEmf = played.Pixels();
    ASSERT_EQ(raster.size(), fromEmf.size());
    int differ = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            differ += raster.pixel(x, y) != fromEmf.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0);
    if (differ != 0)
    {
        raster.save(QString::fromStdString(std::string(TIVANE_BINARY_DIR) + "/views-emf-raster.png"));
        fromEmf.save(QString::fromStdString(std::string(TIVANE_BINARY_DIR) + "/views-emf-played.png"));
    }
}

TEST_F(PageDrawingTest, WritesContactSheet)
{
    FullPage(0);
    PlainForm(1);
    Add(1, MakeFigure(Ellipse, RECT{0, 0, 270, 168}, kInk, RGB(255, 160, 160), 1));
    AddPageView(0, RECT{150, 20, 260, 90}, 1);
    PlainForm(2);
    AddPageView(2, RECT{20, 20, 220, 150}, 2);
    const QImage pictures[] = {Composed(0, 100), Paper(0, 100), Composed(0, 50), Paper(0, 50), Paper(2, 100)};
    int w = 0, h = 0;
    for (const QImage& p : pictures)
    {
        w += p.width() + 10;
        h = std::max(h, p.height());
    }
    QImage sheet(w + 10, h + 20, QImage::Format_RGB32);
    sheet.fill(QColor(90, 90, 90));
    QPainter painter(&sheet);
    int x = 10;
    for (const QImage& p : pictures)
    {
        painter.drawImage(x, 10, p);
        x += p.width() + 10;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString(std::string(TIVANE_BINARY_DIR) + "/views-contact-sheet.png")));
}

} // namespace

} // namespace page_drawing_test
