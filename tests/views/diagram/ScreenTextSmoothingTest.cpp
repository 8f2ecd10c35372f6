// Text on the screen is smoothed as the desktop smooths its fonts: the
// view's text where fontconfig says antialias for the face and size, whole
// pixels where it does not and for the non-antialiased quality, and a page
// exported to a file in whole pixels whatever the desktop says. The desktop
// is a private fontconfig file (smoothing from 20 pixels to the em up) and
// the bundled test face, set before anything reads fontconfig: this file
// runs in a process of its own.
#include "framework/gdi/RealFont.h"
#include "framework/win/PaintDc.h"
#include "tests/support/TextTestSupport.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramDrawState.h"
#include "views/export/PageExport.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace screen_text_smoothing_test
{

namespace
{

const bool g_privateDesktop = [] {
    setenv("FONTCONFIG_FILE", TIVANE_FIXTURES "/fonts/smoothing-by-size.conf", 1);
    return true;
}();

// Pixels of a black-on-white picture within a rectangle: ink (black) and
// partly covered ones (greys).
struct Ink
{
    int whole = 0;
    int partial = 0;
};
Ink InkIn(const QImage& image, const QRect& area)
{
    Ink ink;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
        {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
                continue;
            if (qRed(c) == 0)
                ++ink.whole;
            else if (qRed(c) < 255)
                ++ink.partial;
        }
    return ink;
}

class ScreenTextSmoothingTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_privateDesktop);
        DiagramHarness::SetUp();
        ASSERT_STREQ(TestFontFace(), "TivaneTest");
        CRealFont::FollowDesktopSmoothing(true);
    }
    void TearDown() override
    {
        CRealFont::FollowDesktopSmoothing(false);
        DiagramHarness::TearDown();
    }

    // A frameless white card of black text in the test face, its font
    // nPixels pixels high at 100 %.
    COlvoObject* AddCard(const CRect& rc, int nPixels)
    {
        COlvoObject* p = AddElement(ElementKind::Card, rc);
        for (bool bDiagram : {false, true})
        {
            StyleData* s = p->GetStyle(bDiagram);
            std::memset(s->Japan.Name, 0, sizeof(s->Japan.Name));
            std::strcpy(s->Japan.Name, "TivaneTest");
            s->AlNum = s->Japan;
            s->FontSize = static_cast<SHORT>(nPixels * 20 / 3);
            s->TextColor = RGB(0, 0, 0);
            s->Background = RGB(255, 255, 255);
            s->Shape = StyleData::ShapeNone;
            s->Shadow = 0;
        }
        p->SetText("AB");
        return p;
    }

    // The card's area as the view shows it, its outer pixels left out.
    QRect ShownArea(const CRect& rc)
    {
        const CPoint a = ClientOf(rc.TopLeft()), b = ClientOf(rc.BottomRight());
        return QRect(QPoint(a.x + 2, a.y + 2), QPoint(b.x - 3, b.y - 3));
    }

    // The view at 100 %, so that sizes on the screen are the styles' own.
    CDiagramView& OpenAtFullSize()
    {
        CDiagramView& view = OpenDiagram(CSize(600, 300));
        m_doc->GetCurrentPage()->SetGrid(0, 0, 0, 0, 0);
        m_doc->SetPercentage(100);
        view.UpdateScrollBars(false, nullptr, nullptr);
        view.SetScrollPosition(false, 0, false);
        view.SetScrollPosition(true, 0, false);
        EXPECT_EQ(view.GetZoom(), 100);
        return view;
    }

    void Recompose()
    {
        CDiagramDrawState::Get().bRecompose = true;
        m_pDiagram->Invalidate(FALSE);
    }
};

TEST_F(ScreenTextSmoothingTest, TheViewSmoothsTextWhereTheDesktopSmoothsItsFace)
{
    OpenAtFullSize();
    const CRect big(20, 20, 260, 100), small(20, 140, 260, 220);
    AddCard(big, 30);   // smoothed from 20 pixels up
    AddCard(small, 15); // below: whole pixels
    Recompose();
    const QImage shown = Shown();
    SaveShot(shown, "screen-text-smoothing");
    const Ink smoothed = InkIn(shown, ShownArea(big));
    EXPECT_GT(smoothed.whole, 0);
    EXPECT_GT(smoothed.partial, 10) << "smoothed text has partly covered pixels";
    const Ink whole = InkIn(shown, ShownArea(small));
    EXPECT_GT(whole.whole, 0);
    EXPECT_EQ(whole.partial, 0);
}

TEST_F(ScreenTextSmoothingTest, TheFontsQualityDecidesWhereTheDesktopDoesNot)
{
    OpenAtFullSize();
    struct Case
    {
        BYTE quality;
        int height;
        bool smoothed;
    } const cases[] = {
        {DRAFT_QUALITY, -27, true},       {DEFAULT_QUALITY, -27, true},         {PROOF_QUALITY, -27, true},
        {DRAFT_QUALITY, -15, false},      {NONANTIALIASED_QUALITY, -27, false}, // never smoothed
        {ANTIALIASED_QUALITY, -15, true},                                       // always smoothed
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "quality " << int(k.quality) << ", height " << k.height);
        CClientDC dc(m_pDiagram);
        CRect rc;
        m_pDiagram->GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        CFont font;
        LOGFONT lf = TestLogFont(k.height, nullptr, k.quality);
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* pOld = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(10, 10, "AB", 2);
        dc.SelectObject(pOld);
        const QImage drawn = AfxGetWndPrivate(m_pDiagram)->Backing().convertToFormat(QImage::Format_RGB32);
        const Ink ink = InkIn(drawn, QRect(0, 0, 100, 60));
        EXPECT_GT(ink.whole, 0);
        EXPECT_EQ(ink.partial > 0, k.smoothed) << ink.partial << " partly covered pixels";
    }
}

TEST_F(ScreenTextSmoothingTest, AnExportedPageKeepsWholePixelsWhateverTheDesktop)
{
    OpenAtFullSize();
    AddCard(CRect(20, 20, 260, 100), 30);
    Recompose();
    ASSERT_GT(InkIn(Shown(), ShownArea(CRect(20, 20, 260, 100))).partial, 10);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("page.png").toStdString();
    CString error;
    ASSERT_TRUE(ExportPageToFile(*m_doc, 0, path.c_str(), DrawPageForExport, &error)) << error.GetString();
    QImage page(QString::fromStdString(path));
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_RGB32);
    const Ink ink = InkIn(page, page.rect());
    EXPECT_GT(ink.whole, 0);
    EXPECT_EQ(ink.partial, 0);
}

} // namespace

} // namespace screen_text_smoothing_test
