// The slide show's page buffers over real documents: where a page stands in
// the window (fit, bands, damaged papers), the picture a render makes, the
// presentation range cut to the pages, the element pictures made beforehand
// (shown on every visit, transparent where the element is), the drawing
// thread (same picture, the owner told, a cancel that stops within one
// element, a one-page show that loops), the copy and the snapshot. One case
// renders a page of every element kind on the drawing thread while this
// thread draws and copies other pages; built with -DTIVANE_TSAN=ON it is the
// thread sanitizer's case.
#include "views/presentation/SlideShowBuffer.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/os/Profile.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/PageForm.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/model/element/PictureTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"
#include "views/PageDrawing.h"
#include "views/presentation/PageTransition.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace slide_show_buffer_test
{

namespace
{

const CSize kScreen(1024, 768);
constexpr UINT kRenderedMessage = WM_APP + 0x170;

// The show's window: a plain popup of the screen's size that writes down the
// messages the buffers post to it.
class CShowHost : public CWnd
{
public:
    struct Note
    {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Note> notes;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRenderedMessage)
        {
            notes.push_back({wParam, lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void SaveShot(const QImage& image, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
}

class SlideShowBuffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&m_services);
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        RegisterKindPainters();
        m_pDoc = Open("affinity-diagram.tvx");
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "show", WS_POPUP, CRect(CPoint(0, 0), kScreen), nullptr, 0));
    }
    void TearDown() override
    {
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        m_pDoc.reset();
        m_pOther.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
        SetElementServices(nullptr);
    }

    static std::unique_ptr<COlvoDoc> Open(const char* pszSample)
    {
        auto pDoc = std::make_unique<COlvoDoc>();
        pDoc->m_bAutoDelete = FALSE;
        const std::string path = (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / pszSample).string();
        EXPECT_TRUE(pDoc->OnOpenDocument(path.c_str())) << pszSample;
        return pDoc;
    }

    COlvoDoc& Doc() { return *m_pDoc; }

    // The page's paper in tenths of a millimetre.
    static void SetPaper(COlvoPage& page, LONG nWidth, LONG nHeight, RECT margin = RECT{0, 0, 0, 0})
    {
        FormData& f = page.GetForm()->Form;
        f.Width = nWidth;
        f.Height = nHeight;
        f.Margin = margin;
    }

    // An element of the kind on the current page of the document.
    static COlvoObject* Add(COlvoDoc& doc, int nKind, RECT rc, const char* pszText = nullptr, CWnd* pView = nullptr)
    {
        auto* p = pView != nullptr
                      ? new COlvoObject(nKind, &doc.GetStyleTable(), COlvoObject::DefaultCardChars,
                                        COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, pView)
                      : new COlvoObject(nKind, &doc.GetStyleTable());
        p->SetRect(rc);
        if (pszText != nullptr)
            p->SetText(J(pszText));
        doc.AddObject(p);
        return p;
    }

    // A rich-text box with the text, without fill, on the current page.
    COlvoObject* AddRichText(COlvoDoc& doc, RECT rc, const char* pszText)
    {
        COlvoObject* p = Add(doc, ElementKind::RichTextBox, rc, nullptr, &m_host);
        p->m_ObjectData.DiagramStyle.Background = CLR_NONE;
        if (CRichTextBox* pBox = GetRichTextBox(*p))
            pBox->ReplaceSel(QString::fromUtf8(pszText));
        return p;
    }

    static QImage Picture(CSlideShowBuffer& buffer)
    {
        CBitmap* p = buffer.GetImage();
        return p != nullptr ? p->ToImage() : QImage();
    }

    // The pages drawn by the window thread with the page drawing, the way a
    // render draws them: for comparing a render's picture.
    QImage DrawDirect(COlvoDoc& doc, int nPage, const SlideGeometry& g)
    {
        CBitmapDC dc(nullptr, kScreen.cx, kScreen.cy, RGB(0, 0, 0));
        COlvoPage& page = *doc.GetPage(nPage);
        const CRect paper = g.PaperRect();
        dc.FillSolidRect(&paper, RGB(255, 255, 255));
        DrawPageBackground(&dc, paper, CPageDrawing::BackgroundOf(page), g.nZoom, DrawFlag::ClipboardBitmap);
        dc.IntersectClipRect(&paper);
        dc.SetWindowOrg(-(g.nLeft + g.x0), -(g.nTop + g.y0));
        CPageDrawing(&doc).DrawPageElements(&dc, page, nullptr, g.nZoom, DrawFlag::Presentation, true, nullptr);
        return dc.GetBitmap()->ToImage();
    }

    void Pump(std::chrono::milliseconds wait)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end)
        {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A page of n cards in rows, for long renders.
    void FillCards(COlvoDoc& doc, int nPage, int nCards)
    {
        doc.GetPageList().SetCurrent(nPage);
        for (int i = 0; i < nCards; ++i)
        {
            const LONG x = 20 + (i % 40) * 50, y = 20 + (i / 40) * 60;
            Add(doc, ElementKind::Card, RECT{x, y, x + 45, y + 40}, "カード");
        }
    }

    // A page of every element kind that is stored (an island is a card that
    // heads others), with a picture, a table and a rich-text box.
    void FillEveryKind(COlvoDoc& doc, int nPage)
    {
        doc.GetPageList().SetCurrent(nPage);
        int i = 0;
        for (int nKind = ElementKind::First; nKind <= ElementKind::Last; ++nKind)
        {
            if (nKind == ElementKind::Island || nKind == ElementKind::RichTextBox)
                continue;
            const LONG x = 20 + (i % 8) * 120, y = 20 + (i / 8) * 120;
            ++i;
            COlvoObject* p = Add(doc, nKind, RECT{x, y, x + 100, y + 80}, "要素");
            if (nKind == ElementKind::Table)
            {
                p->SetTableSize(3, 2, true);
                p->GetCell(0, 0)->SetText(J("表"));
                p->UpdateLayout(false);
            }
        }
        COlvoObject* pHead = Add(doc, ElementKind::Card, RECT{640, 500, 760, 530}, "島");
        for (int k = 0; k < 3; ++k)
            if (COlvoObject* pChild = doc.AddChildCard(pHead))
                pChild->SetText(J("子"));
        AddRichText(doc, RECT{800, 500, 960, 580}, "Rich text");
        for (int k = 0; k < doc.GetPageCount(); ++k)
            if (COlvoObject* p = doc.GetFirstObjectOf(k))
                p->UpdateSiblingLevels();
    }

    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    std::unique_ptr<COlvoDoc> m_pOther;
    CShowHost m_host;
};

// ---- geometry

struct FitCase
{
    const char* name;
    LONG nWidth, nHeight; // tenths of a millimetre
    CSize window;
    SlideGeometry expected;
};

TEST_F(SlideShowBuffer, FitsThePaperCentredLeavingSixteenPixelsAndBlanksDamagedPapers)
{
    // Worked by hand: a length is l * 86 / 254 pixels at 100 %, the zoom the
    // smaller of (W - 32) * 100 / w and (H - 32) * 100 / h (at least 1), every
    // length then * F / 100, all truncating.
    SlideGeometry a4;
    a4.nPaperWidth = 519, a4.nPaperHeight = 733, a4.x0 = 252, a4.y0 = 17, a4.nZoom = 73;
    a4.nLeft = 48, a4.nTop = 36, a4.nRight = 24, a4.nBottom = 61;
    SlideGeometry landscape;
    landscape.nPaperWidth = 984, landscape.nPaperHeight = 696, landscape.x0 = 20, landscape.y0 = 36;
    landscape.nZoom = 98, landscape.nLeft = 65, landscape.nTop = 49, landscape.nRight = 32, landscape.nBottom = 82;
    SlideGeometry wide;
    wide.nPaperWidth = 988, wide.nPaperHeight = 246, wide.x0 = 18, wide.y0 = 261, wide.nZoom = 73;
    wide.nLeft = 48, wide.nTop = 36, wide.nRight = 24, wide.nBottom = 61;
    SlideGeometry tinyWindow;
    tinyWindow.nPaperWidth = 7, tinyWindow.nPaperHeight = 10, tinyWindow.x0 = 6, tinyWindow.y0 = 5;
    tinyWindow.nZoom = 1;
    SlideGeometry blank;
    blank.bBlank = true;
    const FitCase cases[] = {
        {"A4 portrait", 2100, 2970, kScreen, a4},
        {"A4 landscape, fitted by width", 2970, 2100, kScreen, landscape},
        {"wider than the screen: bands above and below", 4000, 1000, kScreen, wide},
        {"a window too small for the margin: zoom 1", 2100, 2970, CSize(20, 20), tinyWindow},
        {"no width", 0, 2970, kScreen, blank},
        {"negative height", 2100, -5, kScreen, blank},
    };
    COlvoPage& page = *Doc().GetPage(0);
    for (const FitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPaper(page, c.nWidth, c.nHeight, RECT{200, 150, 100, 250});
        SlideGeometry g = SlideGeometry::Fit(&page, c.window);
        if (!c.expected.bBlank && c.expected.nLeft == 0)
            g.nLeft = g.nTop = g.nRight = g.nBottom = 0;
        g.nHeader = g.nFooter = 0;
        EXPECT_EQ(g.nPaperWidth, c.expected.nPaperWidth);
        EXPECT_EQ(g.nPaperHeight, c.expected.nPaperHeight);
        EXPECT_EQ(g.x0, c.expected.x0);
        EXPECT_EQ(g.y0, c.expected.y0);
        EXPECT_EQ(g.nZoom, c.expected.nZoom);
        EXPECT_EQ(g.nLeft, c.expected.nLeft);
        EXPECT_EQ(g.nTop, c.expected.nTop);
        EXPECT_EQ(g.nRight, c.expected.nRight);
        EXPECT_EQ(g.nBottom, c.expected.nBottom);
        EXPECT_EQ(g.bBlank, c.expected.bBlank);
        if (!g.bBlank && c.window == kScreen)
        {
            EXPECT_GE(g.x0, 16);
            EXPECT_GE(g.y0, 16);
            EXPECT_GE(c.window.cx - g.x0 - g.nPaperWidth, 16);
            EXPECT_GE(c.window.cy - g.y0 - g.nPaperHeight, 16);
        }
    }
    // A paper far larger than any screen still fits at zoom 1.
    SetPaper(page, 2000000000, 2000000000);
    const SlideGeometry huge = SlideGeometry::Fit(&page, kScreen);
    EXPECT_EQ(huge.nZoom, 1);
    EXPECT_FALSE(huge.bBlank);
}

// ---- rendering

TEST_F(SlideShowBuffer, RendersThePageOnBlackAsThePageDrawingDrawsIt)
{
    CSlideShowBuffer buffer(&m_host, &Doc());
    EXPECT_EQ(buffer.GetImage(), nullptr);
    buffer.SetPage(0, nullptr);
    buffer.Render();
    EXPECT_TRUE(buffer.IsRendered());
    EXPECT_FALSE(buffer.IsBusy());
    const QImage image = Picture(buffer);
    ASSERT_EQ(image.size(), QSize(kScreen.cx, kScreen.cy));
    const SlideGeometry& g = buffer.GetGeometry();
    EXPECT_EQ(g, SlideGeometry::Fit(Doc().GetPage(0), kScreen));
    EXPECT_TRUE(buffer.GetSteps().empty());
    // Black around the paper, the page inside, drawn as the page drawing draws.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(g.x0 - 1, g.y0 + g.nPaperHeight / 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(g.x0 + g.nPaperWidth, g.y0 + g.nPaperHeight / 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(g.x0 + 1, g.y0 + 1), qRgb(255, 255, 255));
    EXPECT_EQ(image, DrawDirect(Doc(), 0, g));
    SaveShot(image, "slide-show-page");

    // The image is made once and kept.
    CBitmap* pImage = buffer.GetImage();
    buffer.SetPage(0, nullptr);
    buffer.Render();
    EXPECT_EQ(buffer.GetImage(), pImage);
    EXPECT_EQ(Picture(buffer), image);
}

TEST_F(SlideShowBuffer, APaperWithoutSizeIsABlackPage)
{
    for (const auto& [w, h] : {std::pair<LONG, LONG>{0, 2970}, {2100, 0}, {-100, -100}})
    {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        SetPaper(*Doc().GetPage(0), w, h);
        CSlideShowBuffer buffer(&m_host, &Doc());
        buffer.SetPage(0, nullptr);
        buffer.Render();
        EXPECT_TRUE(buffer.GetGeometry().bBlank);
        QImage black(kScreen.cx, kScreen.cy, QImage::Format_RGB32);
        black.fill(qRgb(0, 0, 0));
        EXPECT_EQ(Picture(buffer), black);
    }
}

TEST_F(SlideShowBuffer, TheRangeIsCutToThePages)
{
    while (Doc().GetPageCount() < 3)
        Doc().InsertPage(Doc().GetPageCount(), ("P" + std::to_string(Doc().GetPageCount() + 1)).c_str());
    SetPaper(*Doc().GetPage(2), 2970, 2100);
    struct Case
    {
        LONG nOptions, nFirst, nLast;
        int nStart;
    };
    const Case cases[] = {
        {0, 2, 2, 0},                                      // no range: every page
        {PresentationData::OptionRange, 1, 2, 1},          // as stored
        {PresentationData::OptionRange, 7, 99, 2},         // past the pages: the last
        {PresentationData::OptionRange, -4, -1, 0},        // before them: the first
        {PresentationData::OptionRange | 0x0008, 2, 0, 2}, // last before first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nOptions) + ": " + std::to_string(c.nFirst) + ".." + std::to_string(c.nLast));
        PresentationData& data = Doc().GetPresentationData();
        data.Options = c.nOptions;
        data.FirstPage = c.nFirst;
        data.LastPage = c.nLast;
        CSlideShowBuffer buffer(&m_host, &Doc());
        EXPECT_EQ(buffer.GetRangeStart(), c.nStart);
        buffer.SetPage(0, nullptr);
        buffer.Render();
        EXPECT_EQ(buffer.GetGeometry(), SlideGeometry::Fit(Doc().GetPage(c.nStart), kScreen));
    }
    // A page index past the document's pages renders black.
    CSlideShowBuffer buffer(&m_host, &Doc());
    buffer.SetPage(40, nullptr);
    buffer.Render();
    EXPECT_TRUE(buffer.GetGeometry().bBlank);
}

TEST_F(SlideShowBuffer, RichTextAndFileIconsComeFromPicturesMadeAtTheStartAndShowWhatIsBeneath)
{
    COlvoPage& page = *Doc().GetPage(0);
    // A coloured page background shows whether the picture brings a black
    // square with it.
    FormData& form = page.GetForm()->Form;
    form.Background = static_cast<SHORT>(PageBackgroundFill);
    form.BackgroundProperty.Fill = BackgroundFill{RGB(40, 120, 200), RGB(40, 120, 200), 1};
    Doc().GetPageList().SetCurrent(0);
    COlvoObject* pRich = AddRichText(Doc(), RECT{40, 40, 400, 160}, "Rich text 見出し");
    COlvoObject* pIcon = Add(Doc(), ElementKind::FileIcon, RECT{450, 40, 530, 120});

    CElementImageMap images;
    images.Build(Doc(), kScreen);
    EXPECT_TRUE(images.Contains(static_cast<WORD>(pRich->GetID())));
    EXPECT_TRUE(images.Contains(static_cast<WORD>(pIcon->GetID())));
    EXPECT_EQ(images.GetCount(), 2);

    CSlideShowBuffer buffer(&m_host, &Doc());
    buffer.SetPage(0, &images);
    buffer.Render();
    const QImage first = Picture(buffer);
    const SlideGeometry& g = buffer.GetGeometry();
    // Drawn straight, the page looks the same: the pictures stand where the
    // elements stand, and the background shows through the box.
    EXPECT_EQ(first, DrawDirect(Doc(), 0, g));
    const CRect box = pRich->GetRect(g.nZoom, true, false, false, true);
    const QPoint inside(g.x0 + g.nLeft + box.right - 3, g.y0 + g.nTop + box.bottom - 3);
    EXPECT_EQ(first.pixel(inside), qRgb(40, 120, 200));
    SaveShot(first, "slide-show-element-pictures");

    // A stored element far larger than any paper gets a picture of the
    // paper's size at most.
    COlvoObject* pHuge = Add(Doc(), ElementKind::FileIcon, RECT{-2000000, -2000000, 2000000, 2000000});
    CElementImageMap bounded;
    bounded.Build(Doc(), kScreen);
    const CSize huge = bounded.GetImageSize(static_cast<WORD>(pHuge->GetID()));
    EXPECT_EQ(huge, CSize(g.nPaperWidth, g.nPaperHeight));
    Doc().RemoveObject(pHuge);
    delete pHuge;

    // The element changes after the start; the show keeps what it made.
    if (CRichTextBox* pBox = GetRichTextBox(*pRich))
        pBox->ReplaceSel(QString("changed later"));
    CSlideShowBuffer again(&m_host, &Doc());
    again.SetPage(0, &images);
    again.StartRenderThread();
    again.WaitForRender();
    EXPECT_EQ(Picture(again), first);
}

TEST_F(SlideShowBuffer, AnimatedPicturesAreLeftToTheShowAndMarkThePage)
{
    auto countRed = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(220, 0, 0);
        return n;
    };
    Doc().GetPageList().SetCurrent(0);
    COlvoObject* pGif = MakePicture({600, 300, 680, 380}, ThreeFrameGif()).release();
    Doc().AddObject(pGif);
    for (const bool bAnimated : {true, false})
    {
        SCOPED_TRACE(bAnimated ? "animated" : "animation disabled");
        pGif->m_ObjectData.Property.PictureBox.DisableAnimation = bAnimated ? 0 : 1;
        CElementImageMap images;
        images.Build(Doc(), kScreen);
        EXPECT_EQ(images.IsLivePicture(static_cast<WORD>(pGif->GetID())), bAnimated);
        CSlideShowBuffer buffer(&m_host, &Doc());
        buffer.SetPage(0, &images);
        buffer.Render();
        EXPECT_EQ(buffer.HasPictureAnimations(), bAnimated);
        // The first frame is red: drawn only when the picture stands still.
        if (bAnimated)
            EXPECT_EQ(countRed(Picture(buffer)), 0);
        else
            EXPECT_GT(countRed(Picture(buffer)), 100);
    }
}

// ---- the drawing thread

TEST_F(SlideShowBuffer, ADrawingThreadMakesTheSamePictureAndTellsTheOwner)
{
    CElementImageMap images;
    images.Build(Doc(), kScreen);
    CSlideShowBuffer here(&m_host, &Doc());
    here.SetPage(0, &images);
    here.Render();

    CSlideShowBuffer worker(&m_host, &Doc());
    worker.SetNotifyMessage(kRenderedMessage);
    worker.SetPage(0, &images);
    worker.StartRenderThread();
    EXPECT_FALSE(worker.IsRendered());
    worker.WaitForRender();
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_TRUE(worker.IsRendered());
    EXPECT_EQ(Picture(worker), Picture(here));
    EXPECT_EQ(worker.GetGeometry(), here.GetGeometry());
    Pump(std::chrono::milliseconds(50));
    ASSERT_EQ(m_host.notes.size(), 1u);
    EXPECT_EQ(m_host.notes[0].wParam, 0u);
    EXPECT_EQ(m_host.notes[0].lParam, reinterpret_cast<LPARAM>(&worker));
}

TEST_F(SlideShowBuffer, ACancelEndsTheRenderWithinOneElement)
{
    Doc().InsertPage(1, "cards");
    FillCards(Doc(), 1, 1000);
    CSlideShowBuffer buffer(&m_host, &Doc());
    buffer.SetNotifyMessage(kRenderedMessage);
    buffer.SetPage(1, nullptr);
    buffer.StartRenderThread();
    while (buffer.IsBusy() && buffer.GetElementsStarted() < 3)
        std::this_thread::yield();
    buffer.Cancel();
    const int nAtCancel = buffer.GetElementsStarted();
    buffer.WaitForRender();
    EXPECT_LE(buffer.GetElementsStarted(), nAtCancel + 1);
    EXPECT_LT(buffer.GetElementsStarted(), 1000);
    EXPECT_FALSE(buffer.IsRendered()) << "a cancelled picture is incomplete";
    EXPECT_FALSE(buffer.IsCancelPending()) << "the next render must not stop at once";
    Pump(std::chrono::milliseconds(50));
    ASSERT_EQ(m_host.notes.size(), 1u);
    EXPECT_EQ(m_host.notes[0].wParam, 1u);

    // Rendered again, it is whole.
    buffer.SetPage(1, nullptr);
    buffer.Render();
    EXPECT_TRUE(buffer.IsRendered());
    EXPECT_EQ(buffer.GetElementsStarted(), Doc().GetPage(1)->GetObjectCount());
}

TEST_F(SlideShowBuffer, TheNextPageRendersHereWhenAskedOrWhenItIsTheShownPage)
{
    Doc().InsertPage(1, "two");
    struct Case
    {
        const char* name;
        int nNext, nShown;
        bool bHere;
        bool bThread; // a thread was started
    };
    const Case cases[] = {
        {"the next page on a drawing thread", 1, 0, false, true},
        {"an automatic show renders here", 1, 0, true, false},
        {"a one-page show that loops: the shown page itself", 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.notes.clear();
        CSlideShowBuffer buffer(&m_host, &Doc());
        buffer.SetNotifyMessage(kRenderedMessage);
        buffer.RenderNext(c.nNext, nullptr, c.nShown, c.bHere);
        if (!c.bThread)
        {
            EXPECT_TRUE(buffer.IsRendered()) << "rendered before RenderNext returns";
        }
        buffer.WaitForRender();
        EXPECT_TRUE(buffer.IsRendered());
        EXPECT_EQ(buffer.GetPage(), c.nNext);
        Pump(std::chrono::milliseconds(30));
        EXPECT_EQ(m_host.notes.size(), c.bThread ? 1u : 0u) << "only a drawing thread reports";
    }
    // A render still running is cancelled before the buffer takes a new page.
    FillCards(Doc(), 1, 1000);
    CSlideShowBuffer buffer(&m_host, &Doc());
    buffer.RenderNext(1, nullptr, 0, false);
    buffer.RenderNext(0, nullptr, 0, false);
    EXPECT_TRUE(buffer.IsRendered());
    EXPECT_EQ(buffer.GetGeometry(), SlideGeometry::Fit(Doc().GetPage(0), kScreen));
}

// ---- copies

TEST_F(SlideShowBuffer, CopiesRectanglesOutAndTakesTheSnapshotIn)
{
    CSlideShowBuffer buffer(&m_host, &Doc());
    buffer.SetPage(0, nullptr);
    buffer.Render();
    const QImage image = Picture(buffer);
    const SlideGeometry g = buffer.GetGeometry();

    CBitmapDC target(nullptr, kScreen.cx, kScreen.cy, RGB(255, 0, 255));
    const CRect part(g.x0 - 10, g.y0 - 10, g.x0 + 100, g.y0 + 60);
    buffer.CopyTo(&target, part);
    const QImage copied = target.GetBitmap()->ToImage();
    EXPECT_EQ(copied.copy(part.left, part.top, part.Width(), part.Height()),
              image.copy(part.left, part.top, part.Width(), part.Height()));
    EXPECT_EQ(copied.pixel(part.right, part.top), qRgb(255, 0, 255)) << "nothing outside the rectangle";
    EXPECT_EQ(copied.pixel(part.left - 1, part.top), qRgb(255, 0, 255));

    // The paper as it stands on screen (here: drawn over in green) goes back
    // into the picture at the paper's place, nothing else changes.
    CBitmapDC snapshot(nullptr, g.nPaperWidth, g.nPaperHeight, RGB(0, 160, 0));
    buffer.TakeSnapshot(snapshot.GetBitmap());
    const QImage after = Picture(buffer);
    EXPECT_EQ(after.pixel(g.x0, g.y0), qRgb(0, 160, 0));
    EXPECT_EQ(after.pixel(g.x0 + g.nPaperWidth - 1, g.y0 + g.nPaperHeight - 1), qRgb(0, 160, 0));
    EXPECT_EQ(after.pixel(g.x0 - 1, g.y0), qRgb(0, 0, 0));
    EXPECT_EQ(after.pixel(g.x0 + g.nPaperWidth, g.y0), qRgb(0, 0, 0));
}

// ---- both threads drawing at once

TEST_F(SlideShowBuffer, TheDrawingThreadRendersEveryKindWhileThisThreadDrawsAndCopies)
{
    Doc().InsertPage(1, "every kind");
    FillEveryKind(Doc(), 1);
    // Another document's pages for this thread: a table, a picture, a QR code.
    m_pOther = Open("table-picture-qr.tvx");

    // A long render beside it: a thousand cards.
    Doc().InsertPage(2, "cards");
    FillCards(Doc(), 2, 1000);
    CElementImageMap images;
    images.Build(Doc(), kScreen);
    QImage expected[3];
    for (int nPage : {1, 2})
    {
        CSlideShowBuffer reference(&m_host, &Doc());
        reference.SetPage(nPage, &images);
        reference.Render();
        expected[nPage] = Picture(reference);
    }

    CSlideShowBuffer buffer(&m_host, &Doc());
    buffer.SetPage(1, &images);
    CSlideShowBuffer shown(&m_host, m_pOther.get());
    shown.SetPage(0, nullptr);
    shown.Render();
    CPageTransition transition(&m_host);
    CBitmapDC screen(nullptr, kScreen.cx, kScreen.cy, RGB(0, 0, 0));
    CBitmapDC source(nullptr, kScreen.cx, kScreen.cy, RGB(0, 0, 0));
    shown.CopyTo(&source, CRect(CPoint(0, 0), kScreen));

    // Renders one after the other, the window thread drawing all the while;
    // the rounds it began while the thread was drawing are counted.
    int nOverlapping = 0;
    for (int nPage : {1, 2, 1})
    {
        buffer.SetPage(nPage, &images);
        buffer.StartRenderThread();
        int nRounds = 0;
        // At least a few rounds, however quickly the thread ends.
        while (buffer.IsBusy() || nRounds < 3)
        {
            nOverlapping += buffer.IsBusy() ? 1 : 0;
            // The window thread draws another page of the same document and
            // one of another document, and plays its copies.
            CBitmapDC page(nullptr, 400, 300, RGB(255, 255, 255));
            CPageDrawing(&Doc()).DrawPaper(&page, *Doc().GetPage(0), nullptr, 40, DrawFlag::Presentation, true);
            CPageDrawing(m_pOther.get())
                .DrawPaper(&page, *m_pOther->GetPage(0), nullptr, 40, DrawFlag::Presentation, true);
            for (int k = 0; k < 8; ++k)
                transition.Blit(&screen, k * 100, k * 60, 200, 150, &source, k * 90, k * 50);
            ++nRounds;
        }
        buffer.WaitForRender();
        EXPECT_TRUE(buffer.IsRendered());
        EXPECT_EQ(Picture(buffer), expected[nPage]);
    }
    EXPECT_GE(nOverlapping, 3) << "the window thread drew while the thread rendered";
    RecordProperty("RoundsWhileRendering", nOverlapping);
    std::printf("window-thread rounds begun while the thread rendered: %d\n", nOverlapping);
    SaveShot(expected[1], "slide-show-every-kind");
}

} // namespace

} // namespace slide_show_buffer_test
