// Picture frames and file icons through COlvoObject::Draw: every format
// with transparency and quarter turns at 50, 100 and 200 % (golden
// images), file icons in the colour-mapping modes, damaged pictures, and a
// GIF animating itself on a timer in a window until its element goes.
// Writes render-pictures-contact-sheet.png into the build folder.
#include "model/element/GifAnimation.h"
#include "model/render/ElementPaint.h"
#include "tests/model/element/PictureTestSupport.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/IslandsTestSupport.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Metafiles.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"

#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace pictures_test
{

namespace
{

// At 50 % the page is 35 x 28 pixels with nothing rounded, at 200 % it is 140 x 112. The frame
// below leaves 6 units free on every side (70 - 64 and 56 - 50), so a picture drawn past its frame
// shows up on the stripes around it.
constexpr SIZE kPage{70, 56};
constexpr RECT kFrame{6, 6, 64, 50};

// Diagonal stripes behind the pictures, so that transparency shows.
void Stripes(RasterFixture& fx)
{
    // The stripes run along x + y in device pixels and do not grow with the zoom: sums 0 to 3 are
    // coloured, 4 to 7 keep the fixture's own background, 8 to 11 are coloured again.
    for (int y = 0; y < fx.h; ++y)
        for (int x = 0; x < fx.w; ++x)
            if ((x + y) / 4 % 2 == 0)
                fx.dc.SetPixel(x, y, RGB(190, 220, 255));
}

// Draws one element on a fresh striped page and returns the pixels. The page scales with the zoom
// and the stripes do not, so two results are comparable only when both were made at the same zoom.
QImage DrawOnStripes(COlvoObject& e, int zoom, DWORD flags, bool bContents = true)
{
    RasterFixture fx(std::max(1, static_cast<int>(kPage.cx) * zoom / 100),
                     std::max(1, static_cast<int>(kPage.cy) * zoom / 100));
    Stripes(fx);
    e.Draw(&fx.dc, zoom, flags, bContents, nullptr, nullptr);
    return fx.Pixels();
}

CPackedDib Picture()
{
    // Four quadrants and a magenta cross, which serves as the transparent
    // colour.
    return MakeDibOf(12, 8, [](int x, int y) {
        // The cross is tested first and takes columns 5 and 6 and rows 3 and 4, which leaves four
        // quadrants of 5 x 3 pixels. The asymmetric colours make a flip or a turn visible.
        if (x == 5 || x == 6 || y == 3 || y == 4)
            return RGB(255, 0, 255);
        return x < 6 ? (y < 4 ? RGB(220, 0, 0) : RGB(0, 150, 0)) : (y < 4 ? RGB(0, 0, 220) : RGB(240, 200, 0));
    });
}

std::vector<BYTE> PlaceableWmf()
{
    return ReadMetafileFixture("hand.wmf");
}

// Holds a maker instead of a finished element, so that every zoom and mode draws a new one and
// nothing an earlier drawing left in the element can reach the next image.
struct PictureCase
{
    const char* name;
    std::function<std::unique_ptr<COlvoObject>()> make;
};

std::vector<PictureCase> PictureCases()
{
    const CPackedDib dib = Picture();
    // The high bit is set on top of the colour, giving 0x80FF00FF. DamagedPicturesDrawTheFrameOnly
    // passes its transparent colour in the same form.
    const COLORREF magenta = 0x80000000u | RGB(255, 0, 255);
    const std::vector<BYTE> bmp = EncodeBmpFile(dib);
    const std::vector<BYTE> png = EncodeDib(dib, 12, 8, true);
    const std::vector<BYTE> jpeg = EncodeDib(dib, 12, 8, false);
    const std::vector<BYTE> wmf = PlaceableWmf();
    // The hole is the rectangle from (2, 2) to (6, 6), the middle half of the 8 x 8 picture in
    // each direction, with a solid ring 2 pixels wide around it.
    const std::vector<BYTE> gif = MakeGif(8, 8, kGifPalette, {SolidGifFrame(0, 0, 8, 8, 1, 5, 1, 0, RECT{2, 2, 6, 6})});
    // The makers run after this function has returned, so they capture the encoded bytes by value.
    // Captured by reference, the vectors above would already be destroyed when a test calls
    // make(). The names become part of the golden image names and must stay unique.
    std::vector<PictureCase> cases = {
        {"bmp", [=] { return MakePicture(kFrame, bmp); }},
        {"bmp-transparent", [=] { return MakePicture(kFrame, bmp, magenta); }},
        {"dib-flipped",
         [=] {
             // Built from the DIB itself, not from the bytes of a BMP file as in the two cases
             // before it.
             auto e = MakePicture(kFrame, dib);
             e->SetPictureFlippedHorz(true);
             return e;
         }},
        {"jpeg", [=] { return MakePicture(kFrame, jpeg); }},
        {"png", [=] { return MakePicture(kFrame, png); }},
        {"gif-transparent", [=] { return MakePicture(kFrame, gif); }},
        {"gif-background", [=] { return MakePicture(kFrame, gif, 0, RGB(255, 255, 160)); }},
        {"gif-animated-first-frame", [] { return MakePicture(kFrame, ThreeFrameGif()); }},
        {"wmf", [=] { return MakePicture(kFrame, wmf); }},
        {"wmf-rotated-900",
         [=] {
             auto e = MakePicture(kFrame, wmf);
             e->SetPictureRotation(900);
             return e;
         }},
        {"wmf-rotated-2700",
         [=] {
             auto e = MakePicture(kFrame, wmf);
             e->SetPictureRotation(2700);
             return e;
         }},
        {"wmf-trimmed",
         [=] {
             auto e = MakePicture(kFrame, wmf);
             e->m_ObjectData.Property.PictureBox.TrimSize = RECT{10, 5, 0, 0};
             return e;
         }},
    };
    return cases;
}

// A file icon over the frame showing the hand metafile.
std::unique_ptr<COlvoObject> MakeFileIcon()
{
    ObjectData d;
    // Every field not set below is zero. The two background colours need CLR_NONE set explicitly,
    // because a zero COLORREF is black and not the absence of a colour.
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::FileIcon;
    d.Rect = kFrame;
    d.DiagramStyle.Shape = StyleData::ShapeRectangle;
    d.DiagramStyle.Width = 1;
    d.DiagramStyle.Foreground = RGB(0, 0, 0);
    d.DiagramStyle.Background = CLR_NONE;
    d.DiagramStyle.BackColor = CLR_NONE;
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    std::vector<BYTE> wmf = PlaceableWmf();
    auto pic = std::make_unique<FileIconPicture>();
    pic->nMapMode = MM_ANISOTROPIC;
    pic->nExtentX = 1000;
    pic->nExtentY = 1000;
    // The fixture starts with the 22-byte placeable header, and only the metafile after it goes
    // into the icon, whose mapping mode and extents are set separately above. The size check keeps
    // begin() + 22 inside the vector; with a shorter file the bits stay empty.
    if (wmf.size() > 22)
        pic->bits.assign(wmf.begin() + 22, wmf.end());
    e->m_pFileIconPicture = std::move(pic);
    return e;
}

// The order here is also the order of the columns in the last row of the contact sheet, and the
// names go into the golden image names.
constexpr GoldenMode kIconModes[] = {{"color", DrawModeColor},
                                     {"mono", DrawModeMonochrome},
                                     {"gray", DrawModeGray},
                                     {"drag-preview", DrawModeDragPreview}};

class Pictures : public ::testing::Test
{
protected:
    // Runs before each test, so that a test run alone or in another order does not depend on an
    // earlier one having registered the painters.
    void SetUp() override { RegisterPicturePainters(); }
};

TEST_F(Pictures, GoldenImages)
{
    for (const PictureCase& c : PictureCases())
        for (const GoldenMode& mode : kGoldenModes)
            for (int zoom : kGoldenZooms)
            {
                const std::string name = GoldenName("picture-frames", c.name, zoom, mode.name);
                SCOPED_TRACE(name);
                // EXPECT lets the loops go on after a mismatch, so one run reports every image
                // that differs, each under its own name from the trace.
                auto e = c.make();
                EXPECT_TRUE(MatchesRenderGolden(DrawOnStripes(*e, zoom, mode.flags), name));
            }
}

TEST_F(Pictures, FileIconGoldenImages)
{
    for (const GoldenMode& mode : kIconModes)
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName("picture-fileicons", "hand", zoom, mode.name);
            SCOPED_TRACE(name);
            auto e = MakeFileIcon();
            EXPECT_TRUE(MatchesRenderGolden(DrawOnStripes(*e, zoom, mode.flags), name));
        }
}

TEST_F(Pictures, QuarterTurnsComeFromTheRotationInWholeQuarters)
{
    const std::vector<BYTE> wmf = PlaceableWmf();
    auto plain = MakePicture(kFrame, wmf);
    const QImage unturned = DrawOnStripes(*plain, 100, 0);
    struct Case
    {
        const char* name;
        int tenths;
        bool turned;
    };
    // Only whole multiples of 900 count: 450 and 899 contain none, 900 contains one and 2700
    // three.
    const Case cases[] = {{"450 stays unturned", 450, false},
                          {"899 stays unturned", 899, false},
                          {"900 turns", 900, true},
                          {"2700 turns", 2700, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakePicture(kFrame, wmf);
        e->SetPictureRotation(c.tenths);
        // This only asks whether any pixel changed, not which way the picture turned. The
        // direction is held by the golden images wmf-rotated-900 and wmf-rotated-2700.
        EXPECT_EQ(DifferingPixels(DrawOnStripes(*e, 100, 0), unturned) != 0, c.turned);
    }
}

TEST_F(Pictures, WithoutContentsOnlyTheFrameIsDrawn)
{
    auto framed = MakePicture(kFrame, EncodeBmpFile(Picture()));
    auto empty = MakePicture(kFrame, {});
    // A picture drawn with bContents false must match, pixel for pixel, an element that has no
    // picture bytes and is drawn with its contents.
    EXPECT_EQ(DifferingPixels(DrawOnStripes(*framed, 100, 0, false), DrawOnStripes(*empty, 100, 0)), 0);
}

TEST_F(Pictures, DamagedPicturesDrawTheFrameOnly)
{
    const std::vector<BYTE> gif = ThreeFrameGif();
    const std::vector<BYTE> png = EncodeDib(Picture(), 12, 8, true);
    std::vector<BYTE> bmp = EncodeBmpFile(Picture());
    std::vector<BYTE> hugeBmp = bmp;
    // A BMP file stores its width at offset 18 and its height at offset 22, four bytes each with
    // the lowest first. Setting the fourth byte to 0x40 adds 0x40000000, which is 2^30, while the
    // file keeps its few real rows.
    hugeBmp[18 + 3] = 0x40;
    hugeBmp[22 + 3] = 0x40;
    // The frame (after the 13-byte header, the 24-byte table and the
    // 8-byte control extension) claims 65535 x 65535 pixels.
    std::vector<BYTE> hugeGif = MakeGif(8, 8, kGifPalette, {SolidGifFrame(0, 0, 8, 8, 1, 5, 1)});
    // 13 + 24 + 8 = 45 is where the image descriptor starts. Its separator takes one byte and its
    // left and top two each, so width and height are bytes 50 to 53, and 0xFFFF in each is 65535.
    std::fill(hugeGif.begin() + 50, hugeGif.begin() + 54, BYTE(0xFF));
    std::vector<BYTE> wmf = PlaceableWmf();
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The cuts fall at chosen places. A PNG has its signature and header chunk in the first 33
    // bytes, so 40 end inside the next chunk. The metafile's 22-byte placeable header and 18-byte
    // standard header make exactly 40, so no record is left. Each source must be at least as long
    // as its cut, or the iterator would run past its end.
    const Case cases[] = {
        {"GIF cut in its first frame", std::vector<BYTE>(gif.begin(), gif.begin() + 50)},
        {"PNG cut after its header", std::vector<BYTE>(png.begin(), png.begin() + 40)},
        {"BMP cut in its rows", std::vector<BYTE>(bmp.begin(), bmp.begin() + 70)},
        {"BMP of 2^30 x 2^30 pixels", hugeBmp},
        {"GIF frame of 65535 x 65535 pixels", hugeGif},
        {"metafile cut after its header", std::vector<BYTE>(wmf.begin(), wmf.begin() + 40)},
        {"unknown bytes", std::vector<BYTE>(64, 0xA5)},
    };
    auto empty = MakePicture(kFrame, {});
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            // The reference is drawn anew for each mode and zoom, since both the colours and the
            // page size change with them.
            const QImage frameOnly = DrawOnStripes(*empty, zoom, mode.flags);
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.name) + " " + mode.name + " " + std::to_string(zoom));
                auto e = MakePicture(kFrame, c.bytes, 0x80000000u | RGB(255, 0, 255));
                EXPECT_EQ(DifferingPixels(DrawOnStripes(*e, zoom, mode.flags), frameOnly), 0);
            }
        }
}

// A transparent GIF in a parts list or an inner pass of a composed picture
// is drawn from its first frame, which shows what lies beneath its holes.
TEST_F(Pictures, FirstFrameOfATransparentGifOutsideTheScreenShowsTheBackground)
{
    const std::vector<BYTE> gif = MakeGif(8, 8, kGifPalette, {SolidGifFrame(0, 0, 8, 8, 1, 5, 1, 0, RECT{2, 2, 6, 6})});
    for (DWORD flags : {DWORD(DrawModePartsList), DWORD(DrawFlag::InnerPicturePass)})
    {
        SCOPED_TRACE(flags);
        auto e = MakePicture(kFrame, gif);
        RasterFixture fx(kPage.cx, kPage.cy, RGB(10, 20, 30));
        e->Draw(&fx.dc, 100, flags, true, nullptr, nullptr);
        const CRect body = e->GetBodyRect(100, true);
        // The centre lies in the hole, which spans a quarter to three quarters of the body. The
        // point 2 pixels from the corner is in the solid ring. A page of one plain colour gives
        // the hole a single expected value.
        EXPECT_EQ(fx.At(body.left + body.Width() / 2, body.top + body.Height() / 2), RGB(10, 20, 30));
        EXPECT_EQ(fx.At(body.left + 2, body.top + 2), RGB(220, 0, 0));
    }
}

// The elements drawn on a printer (a PDF at 96 dpi), read back through
// poppler's pdftoppm as a 120 x 120 picture of the page; null when it
// cannot be read.
QImage PrintAndRead(const QString& pdftoppm, const std::vector<COlvoObject*>& elements)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    int offsetX = 0, offsetY = 0;
    {
        // The inner block closes the PDF before pdftoppm opens it: the DC is deleted first, then
        // the writer goes out of scope. The offsets are read while the DC still exists and are
        // needed after it.
        QPdfWriter writer(pdf);
        // The same 96 dpi is given to pdftoppm, so one device unit of the drawing becomes one
        // pixel of the picture read back.
        writer.setResolution(96);
        CDC dc;
        if (!dc.CreateForPrinter(&writer))
            return QImage();
        offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
        offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
        for (COlvoObject* e : elements)
            e->Draw(&dc, 100, DrawModeColor, true, nullptr, nullptr);
        dc.DeleteDC();
    }
    QProcess p;
    // The crop starts at the printer's physical offset, so pixel (0, 0) of the result is the
    // origin the elements were drawn from. Smoothing is off to keep blended colours away from the
    // sampled points, and -singlefile makes the output name page.png without a page number.
    p.start(pdftoppm, {"-r", "96", "-x", QString::number(offsetX), "-y", QString::number(offsetY), "-W", "120", "-H",
                       "120", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, dir.filePath("page")});
    if (!p.waitForFinished(60000))
        return QImage();
    // The image is loaded before the temporary directory is removed on return. A missing or
    // unreadable file gives a null image, which the caller checks.
    return QImage(dir.filePath("page.png"));
}

// On a printer the holes of a transparent GIF, composed off-screen, show
// what the page shows beneath it: an element before it in the page's list,
// or the fill of the island it lies in, even when the island comes after it
// in the list. The frame around the hole stays red.
TEST_F(Pictures, TransparentGifOnAPrinterIsComposedOverWhatLiesBeneath)
{
    ASSERT_TRUE(ToolWorks("pdftoppm -v", "poppler-utils"));
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    EnsureQtApp();
    RegisterKindPainters();
    const std::vector<BYTE> gif = MakeGif(8, 8, kGifPalette, {SolidGifFrame(0, 0, 8, 8, 1, 5, 1, 0, RECT{2, 2, 6, 6})});
    struct Case
    {
        const char* name;
        bool bInIsland;
        COLORREF beneath;
    } cases[] = {
        {"over a rectangle before it", false, RGB(0, 0, 220)},
        {"in a filled island after it", true, RGB(0, 170, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakePicture(RECT{20, 30, 101, 111}, gif);
        auto below = MakeFigure(ElementKind::Rectangle, RECT{0, 0, 120, 120}, CLR_NONE, c.beneath);
        auto island = IslandsTestSupport::MakeHeading("Isle", 0, StyleData::ShapeRectangle, 1);
        island->m_ObjectData.Property.Card.TitleStyle.Background = c.beneath;
        std::vector<COlvoObject*> printed;
        // In the island case only the picture is printed. The island is never drawn, so its colour
        // can reach the hole only through the links between the two elements. In the other case
        // the rectangle is really drawn first.
        if (c.bInIsland)
        {
            IslandsTestSupport::Adopt(*island, *e);
            e->SetNext(island.get());
            printed = {e.get()};
        }
        else
        {
            below->SetNext(e.get());
            printed = {below.get(), e.get()};
        }
        const CRect body = e->GetBodyRect(100, true);
        const QImage page = PrintAndRead(pdftoppm, printed);
        // The links are taken apart before the assertion below, which may leave the test early, so
        // that no element still points to another when the three owners destroy them.
        e->SetNext(nullptr);
        e->SetPrev(nullptr);
        below->SetNext(nullptr);
        island->SetPrev(nullptr);
        e->m_pParent = nullptr;
        island->m_pChild = nullptr;
        ASSERT_FALSE(page.isNull());
        auto at = [&](int x, int y) { return PixelAt(page, x, y); };
        const int cx = body.left + body.Width() / 2, cy = body.top + body.Height() / 2;
        // Colours may differ by up to 8, as they have gone through a PDF and a second renderer on
        // the way.
        EXPECT_TRUE(ColourNear(at(cx, cy), c.beneath, 8)) << std::hex << at(cx, cy);
        EXPECT_TRUE(ColourNear(at(body.left + 4, body.top + 4), RGB(220, 0, 0), 8))
            << std::hex << at(body.left + 4, body.top + 4);
    }
}

// A window for the animation.
class CPlainWnd : public CWnd
{
public:
    // Constructing and destroying the paint DC validates the window, without which WM_PAINT would
    // keep coming. Nothing is drawn, so what the window shows comes from the test and the
    // animation alone.
    void OnPaint() override { CPaintDC dc(this); }
};

// The colours at three points of the animation, compared together. One point would not do: the
// centre is red in both frame 0 and frame 1, and so is the corner.
struct Sample
{
    COLORREF green, hole, corner;
    bool operator==(const Sample&) const = default;
};

TEST_F(Pictures, GifAnimatesInItsWindowAndStopsWhenTheElementGoes)
{
    EnsureQtApp();
    CPlainWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "gif", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 160, 140), nullptr, 0));
    // The condition is never true, so this simply handles messages for 50 ms and lets the new
    // window settle before anything is drawn on it.
    PumpUntil([] { return false; }, 50);
    // Logical pixel (x, y) of the 8 x 8 screen is 10 x 10 window pixels.
    // Frames of 80 to 160 ms, so that a busy machine still shows each one
    // to the polling below.
    auto e = MakePicture(RECT{0, 0, 81, 81}, ThreeFrameGif(4));
    const CRect body = e->GetBodyRect(100, true);
    ASSERT_EQ(body.Width(), 80);
    ASSERT_EQ(body.Height(), 80);
    // Opens a new DC on every call and reads the window as it is now. Half coordinates hit the
    // middle of a GIF pixel: (2.5, 5.5) is 25 across and 55 down in the body.
    auto at = [&](double lx, double ly) {
        CClientDC dc(&wnd);
        return dc.GetPixel(body.left + static_cast<int>(lx * 10), body.top + static_cast<int>(ly * 10));
    };
    auto sample = [&] { return Sample{at(2.5, 5.5), at(4, 4), at(0.5, 0.5)}; };
    const COLORREF red = RGB(220, 0, 0), green = RGB(0, 160, 0), blue = RGB(0, 0, 220), white = RGB(255, 255, 255);
    const Sample frame0{red, red, red};
    const Sample frame1{green, red, red};    // the hole shows frame 0
    const Sample frame2{white, white, blue}; // frame 1 removed, blue drawn

    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 160, 140, white);
        e->Draw(&dc, 100, DrawModeColor, true, nullptr, nullptr);
    }
    CGifAnimation* gif = e->GetGifAnimation();
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->m_hWnd, &wnd);
    // A still GIF in the same window arms no timer.
    auto still = MakePicture(RECT{90, 0, 150, 60}, MakeGif(4, 4, kGifPalette, {SolidGifFrame(0, 0, 4, 4, 2, 0, 0)}));
    {
        CClientDC dc(&wnd);
        still->Draw(&dc, 100, DrawModeColor, true, nullptr, nullptr);
    }
    EXPECT_FALSE(still->GetGifAnimation()->IsTimerArmed());
    EXPECT_TRUE(gif->IsTimerArmed());
    EXPECT_EQ(sample(), frame0);
    // The three waits must succeed in this order. Coming back to frame 0 shows that the animation
    // starts over after its last frame.
    ASSERT_TRUE(PumpUntil([&] { return sample() == frame1; }));
    ASSERT_TRUE(PumpUntil([&] { return sample() == frame2; }));
    ASSERT_TRUE(PumpUntil([&] { return sample() == frame0; }));
    // A repaint of the page shows the animation as it stands.
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 160, 140, white);
        e->Draw(&dc, 100, DrawModeColor, true, nullptr, nullptr);
    }
    // The corner is red in frames 0 and 1 and blue in frame 2, never white, so this holds
    // whichever frame the repaint meets.
    EXPECT_NE(sample().corner, white);
    ASSERT_TRUE(PumpUntil([&] { return sample() == frame2; }));

    // Stopping it (as selecting it does) leaves what is shown.
    e->StopAnimation();
    EXPECT_FALSE(gif->IsTimerArmed());
    e->ResumeAnimation(true);
    ASSERT_TRUE(PumpUntil([&] { return sample() == frame1; }));

    // Gone with the element: nothing is drawn afterwards, also by a timer
    // that fires late.
    const UINT_PTR timerId = gif->GetTimerId();
    const UINT id = gif->GetId();
    e.reset();
    EXPECT_EQ(CGifAnimation::Find(id), nullptr);
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 160, 140, RGB(90, 90, 90));
    }
    // Calls the timer procedure by hand with the old timer id, as a WM_TIMER already under way
    // would. The grey fill before it makes any late drawing visible.
    GifAnimationTimerProc(&wnd, WM_TIMER, timerId, 0);
    // 120 ms is longer than the shortest frame of 80 ms, which gives a timer left running time to
    // fire and draw over the grey.
    PumpUntil([] { return false; }, 120);
    const COLORREF grey = RGB(90, 90, 90);
    EXPECT_EQ(sample(), (Sample{grey, grey, grey}));
}

TEST_F(Pictures, SelectedAnimatedGifDrawsItsCurrentFrame)
{
    auto e = MakePicture(RECT{0, 0, 82, 82}, ThreeFrameGif());
    // Sets the frame directly, with no window or timer involved. Frames 0 and 1 are red at both
    // points read below, so blue and white can only come from frame 2.
    e->GetGifAnimation()->m_nCurrentFrame = 2;
    RasterFixture fx(100, 100);
    e->Draw(&fx.dc, 100, DrawModeSelection, true, nullptr, nullptr);
    const CRect body = e->GetBodyRect(100, true);
    EXPECT_EQ(fx.At(body.left + 5, body.top + 5), RGB(0, 0, 220));
    EXPECT_EQ(fx.At(body.left + 45, body.top + 45), RGB(255, 255, 255));
}

// Rows: every picture case in colour at 50, 100 and 200 %, then grey and
// black and white at 100 %; the file icon last in each mode.
TEST_F(Pictures, ContactSheet)
{
    const std::vector<PictureCase> cases = PictureCases();
    // A cell holds the largest drawing, the page at 200 %, with 4 pixels around it: 148 x 120.
    // Smaller drawings sit at its top left.
    const int cellW = kPage.cx * 2 + 8, cellH = kPage.cy * 2 + 8;
    // Three zooms in colour plus two further modes. Another golden zoom would need another column
    // here, or the last drawings would fall outside the sheet.
    const int cols = 5;
    QImage sheet(cellW * cols, cellH * static_cast<int>(cases.size() + 1), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    auto put = [&](int row, int col, const QImage& img) { painter.drawImage(col * cellW + 4, row * cellH + 4, img); };
    int row = 0;
    for (const PictureCase& c : cases)
    {
        int col = 0;
        for (int zoom : kGoldenZooms)
        {
            auto e = c.make();
            put(row, col++, DrawOnStripes(*e, zoom, DrawModeColor));
        }
        for (DWORD mode : {DWORD(DrawModeGray), DWORD(DrawModeMonochrome)})
        {
            auto e = c.make();
            put(row, col++, DrawOnStripes(*e, 100, mode));
        }
        ++row;
    }
    int col = 0;
    for (const GoldenMode& mode : kIconModes)
    {
        auto e = MakeFileIcon();
        put(row, col++, DrawOnStripes(*e, 100, mode.flags));
    }
    // Painting has to end before the sheet is saved. Only the saving is checked here; the look of
    // the sheet is left to the eye.
    painter.end();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/render-pictures-contact-sheet.png";
    EXPECT_TRUE(sheet.save(QString::fromStdString(path), "PNG"));
}

} // namespace

} // namespace pictures_test
