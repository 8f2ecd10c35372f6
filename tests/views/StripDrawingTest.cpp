// The element pass over a strip of the page (as a scroll draws the band that
// came into view) leaves out the elements that cannot reach the strip. The
// pictures must not change: the sample documents, roughened at random
// (shadows, pens, line ends, text effects, vertical text, rotation, piles,
// hidden and deleted elements) and with a page of figures, islands and
// combinations beside them, are drawn whole and then strip by strip at
// several zooms, with strips lying just past every edge of an element's
// rectangles; inside each strip the two must agree pixel for pixel. Each
// element drawn alone must also stay inside its drawn extent.
#include "views/PageDrawing.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "framework/gdi/Dc.h"
#include "model/render/DrawFlags.h"
#include "model/render/DrawnExtent.h"
#include "model/render/ElementPaint.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/ProgramDocumentTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace strip_drawing_test
{

using namespace ElementKind;

namespace
{

const char* const kSamples[] = {"affinity-diagram.tvx", "cause-and-effect.tvx", "gantt-chart.tvx",
                                "table-picture-qr.tvx"};
constexpr int kZooms[] = {25, 60, 100, 175, 300};
constexpr int kDesk = 40;

std::vector<COlvoObject*> Members(COlvoPage& page)
{
    std::vector<COlvoObject*> all;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        all.push_back(p);
    return all;
}

int Pick(std::mt19937& rng, int n)
{
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

bool IsLineKind(const COlvoObject& e)
{
    const int k = e.GetKind();
    return k == Line || k == Arc || k == Polyline || k == Bezier || k == ConnectLine || k == FactorLine;
}

void RoughenStyle(StyleData& s, std::mt19937& rng)
{
    static const SHORT widths[] = {0, 1, 2, 5, 9, static_cast<SHORT>(0x8000)};
    if (Pick(rng, 2) == 0)
    {
        s.Shadow = 1 + Pick(rng, 4);
        s.Depth = 1 + Pick(rng, 30);
    }
    if (Pick(rng, 2) == 0)
        s.Width = widths[Pick(rng, 6)];
    if (Pick(rng, 3) == 0)
    {
        static const DWORD effects[] = {0x01, 0x02, 0x04, 0x10, 0x20, 0x40, 0x06};
        s.Effect = effects[Pick(rng, 7)];
        s.ShadowDepth = Pick(rng, 8);
        s.EdgeWidth = Pick(rng, 4);
        s.BackColor = RGB(200, 60, 60);
    }
}

// The element changed at random in what reaches past its rectangle.
void Roughen(COlvoObject& e, std::mt19937& rng)
{
    switch (Pick(rng, 12))
    {
    case 0:
        e.SetStatusBits(ObjectData::StatusHidden, true);
        return;
    case 1:
        e.SetDeleted(true);
        return;
    default:
        break;
    }
    RoughenStyle(e.m_ObjectData.DiagramStyle, rng);
    e.m_ObjectData.DocumentStyle = e.m_ObjectData.DiagramStyle;
    const int k = e.GetKind();
    if (k == Card || k == Island)
    {
        if (Pick(rng, 2) == 0)
            RoughenStyle(e.m_ObjectData.Property.Card.TitleStyle, rng);
        if (k == Card && e.GetChild() != nullptr && Pick(rng, 3) == 0)
            e.m_nThicknessCount = 1;
    }
    else if ((k >= CauseEffect && k <= Bezier && k != PictureBox) || k == ConnectLine || k == FactorLine)
    {
        if (IsLineKind(e) && Pick(rng, 2) == 0)
            e.m_ObjectData.Property.Figure.Width = 1 + Pick(rng, 3);
        if (Pick(rng, 3) == 0)
            e.SetTextDirection(Pick(rng, 4));
    }
}

// A page of figures with shadows, line ends, rotation and text, a filled
// island with members and a combination.
void AddFigures(COlvoPage& page, std::mt19937& rng)
{
    static const int kinds[] = {Rectangle, Ellipse, RoundRect, Line, Sector, Bow, TextBox, Rectangle};
    std::vector<COlvoObject*> added;
    for (int i = 0; i < 24; ++i)
    {
        const int x = 10 + Pick(rng, 600), y = 10 + Pick(rng, 420);
        const RECT rc{x, y, x + 8 + Pick(rng, 120), y + 4 + Pick(rng, 90)};
        auto e = MakeFigure(kinds[Pick(rng, 8)], rc, RGB(0, 0, 128), Pick(rng, 3) == 0 ? CLR_NONE : RGB(255, 230, 160),
                            static_cast<SHORT>(1 + Pick(rng, 4)));
        e->SetText("Text in a figure that may not fit");
        COlvoObject* p = e.release();
        page.AppendObject(p);
        added.push_back(p);
        Roughen(*p, rng);
        if (Pick(rng, 3) == 0 && p->CanRotate(true))
        {
            const CPoint c = p->GetCenter(true);
            const double a = (Pick(rng, 360) - 180) * 3.14159265 / 180;
            p->RotateAboutCenter(POINT{c.x + 50, c.y}, POINT{c.x + static_cast<int>(50 * std::cos(a)),
                                                             c.y + static_cast<int>(50 * std::sin(a))});
        }
    }
    // Two figures combined: the first draws the second.
    if (added.size() >= 2)
    {
        added[0]->SetCombineNext(added[1]);
    }
}

class StripDrawingTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
    }
    void TearDown() override
    {
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    bool Open(const char* pszSample)
    {
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        const std::string path = (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / pszSample).string();
        return m_pDoc->OnOpenDocument(path.c_str()) != FALSE && m_pDoc->GetPageCount() > 0;
    }

    // The canvas over the paper and some desk round it, in page pixels.
    static CRect Canvas(COlvoPage& page, int nZoom)
    {
        const PagePixels px = CPageDrawing::MeasurePage(page, nZoom);
        CRect rc = px.PaperRect();
        rc.InflateRect(kDesk, kDesk);
        return rc;
    }

    // The elements drawn by the pass, clipped to pClip (page pixels) or whole.
    QImage Pass(COlvoPage& page, int nZoom, const CRect& canvas, const RECT* pClip)
    {
        RasterFixture fx(canvas.Width(), canvas.Height());
        fx.dc.SetWindowOrg(canvas.left, canvas.top);
        if (pClip != nullptr)
            fx.dc.IntersectClipRect(pClip);
        CPageDrawing(m_pDoc.get()).DrawElementPass(&fx.dc, page, nullptr, nZoom, 0, true, nullptr);
        return fx.Pixels();
    }

    // Strips just past each edge of the element's rectangles, across and
    // down, one and several pixels thick.
    static std::vector<CRect> StripsAround(COlvoObject& e, int nZoom, const CRect& canvas, std::mt19937& rng)
    {
        std::vector<CRect> strips;
        for (const CRect& rc : {e.GetUpdateRect(nZoom), e.GetRect(nZoom, true, false, false, true)})
        {
            const int gap = Pick(rng, 6);
            const int t = Pick(rng, 2) == 0 ? 1 : 1 + Pick(rng, 24);
            strips.emplace_back(canvas.left, rc.bottom + gap, canvas.right, rc.bottom + gap + t);
            strips.emplace_back(canvas.left, rc.top - gap - t, canvas.right, rc.top - gap);
            strips.emplace_back(rc.right + gap, canvas.top, rc.right + gap + t, canvas.bottom);
            strips.emplace_back(rc.left - gap - t, canvas.top, rc.left - gap, canvas.bottom);
        }
        return strips;
    }

    // Draws the page whole and strip by strip; the strips must match.
    void ExpectStripsMatch(COlvoPage& page, int nZoom, std::mt19937& rng)
    {
        const CRect canvas = Canvas(page, nZoom);
        const QImage whole = Pass(page, nZoom, canvas, nullptr);
        std::vector<CRect> strips;
        for (COlvoObject* p : Members(page))
        {
            if (p->IsVisible() && Pick(rng, 2) == 0)
            {
                const std::vector<CRect> around = StripsAround(*p, nZoom, canvas, rng);
                strips.insert(strips.end(), around.begin(), around.end());
            }
        }
        // The bands a line scroll brings in at each side of a view.
        for (int i = 0; i < 4; ++i)
        {
            const int x = canvas.left + Pick(rng, canvas.Width()), y = canvas.top + Pick(rng, canvas.Height());
            strips.emplace_back(canvas.left, y, canvas.right, y + 16);
            strips.emplace_back(x, canvas.top, x + 16, canvas.bottom);
        }
        for (CRect strip : strips)
        {
            strip.IntersectRect(&strip, &canvas);
            if (strip.IsRectEmpty())
                continue;
            const QImage part = Pass(page, nZoom, canvas, &strip);
            int nDiffer = 0;
            for (int y = strip.top; y < strip.bottom && nDiffer == 0; ++y)
                for (int x = strip.left; x < strip.right; ++x)
                {
                    const int dx = x - canvas.left, dy = y - canvas.top;
                    if (whole.pixel(dx, dy) != part.pixel(dx, dy))
                    {
                        ++nDiffer;
                        ADD_FAILURE() << "zoom " << nZoom << ", strip (" << strip.left << ", " << strip.top << ") - ("
                                      << strip.right << ", " << strip.bottom << "), pixel (" << x << ", " << y << ")";
                        break;
                    }
                }
            if (nDiffer != 0)
                return;
        }
    }

    // Every element drawn alone stays inside its extent.
    void ExpectInsideExtents(COlvoPage& page, int nZoom)
    {
        const CRect canvas = Canvas(page, nZoom);
        RasterFixture fx(canvas.Width(), canvas.Height());
        CPageDrawing drawing(m_pDoc.get());
        for (COlvoObject* p : Members(page))
        {
            if (!p->IsVisible())
                continue;
            fx.dc.SetWindowOrg(0, 0);
            fx.Clear();
            fx.dc.SetWindowOrg(canvas.left, canvas.top);
            drawing.DrawElementInPage(&fx.dc, *p, nZoom, 0, true, nullptr, nullptr);
            const CRect extent = GetDrawnExtent(*p, nZoom);
            const QImage img = fx.Pixels();
            const QRgb white = qRgb(255, 255, 255);
            bool bOutside = false;
            for (int y = 0; y < img.height() && !bOutside; ++y)
                for (int x = 0; x < img.width(); ++x)
                {
                    const CPoint at(x + canvas.left, y + canvas.top);
                    if ((img.pixel(x, y) & 0xFFFFFF) != (white & 0xFFFFFF) && !extent.PtInRect(at))
                    {
                        ADD_FAILURE() << "kind " << p->GetKind() << " at zoom " << nZoom << " draws (" << at.x << ", "
                                      << at.y << ") outside (" << extent.left << ", " << extent.top << ") - ("
                                      << extent.right << ", " << extent.bottom << ")";
                        bOutside = true;
                        break;
                    }
                }
        }
    }

    std::unique_ptr<COlvoDoc> m_pDoc;
};

TEST_F(StripDrawingTest, SamplesDrawAlikeWholeAndInStrips)
{
    std::mt19937 rng(45);
    for (const char* pszSample : kSamples)
    {
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(std::string(pszSample) + " round " + std::to_string(round));
            ASSERT_TRUE(Open(pszSample));
            COlvoPage& page = *m_pDoc->GetPage(0);
            // The first round draws the sample as it is.
            if (round > 0)
                for (COlvoObject* p : Members(page))
                    if (Pick(rng, 2) == 0)
                        Roughen(*p, rng);
            const int nZoom = kZooms[Pick(rng, 5)];
            ExpectInsideExtents(page, nZoom);
            ExpectStripsMatch(page, nZoom, rng);
        }
    }
}

TEST_F(StripDrawingTest, FiguresDrawAlikeWholeAndInStrips)
{
    std::mt19937 rng(4545);
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(Open(kSamples[0]));
        COlvoPage& page = *m_pDoc->GetPage(0);
        AddFigures(page, rng);
        for (int nZoom : {kZooms[round], kZooms[4 - round]})
        {
            ExpectInsideExtents(page, nZoom);
            ExpectStripsMatch(page, nZoom, rng);
        }
    }
}

} // namespace

} // namespace strip_drawing_test
