// Blits whose source rectangle reaches past the source bitmap record only the
// pixels that are there, and play back as direct drawing paints them: the
// destination stays as it was where the source is missing.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Metafiles.h"

#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"

#include <gtest/gtest.h>

#include <functional>

// This file's own names, apart from those of the files built with it.
namespace emf_recorder_limit_test
{

namespace
{

constexpr int W = 40, H = 30;
const COLORREF kBackground = RGB(10, 200, 30);

// An 8 x 6 source whose pixels all differ.
struct Source
{
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;

    explicit Source(bool bMono)
    {
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        if (bMono)
            bmp.CreateBitmap(8, 6, 1, 1, nullptr);
        else
            bmp.CreateCompatibleBitmap(&screen, 8, 6);
        pOld = dc.SelectObject(&bmp);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                dc.SetPixel(x, y,
                            bMono ? ((x + y) % 3 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255))
                                  : RGB(20 + 25 * x, 30 + 30 * y, 255 - 20 * x - 10 * y));
    }
    ~Source() { dc.SelectObject(pOld); }
};

struct Blit
{
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop;
    int stretchMode = BLACKONWHITE;
};

void DrawBlit(CDC& dc, Source& src, const Blit& b)
{
    dc.SetTextColor(RGB(200, 0, 100));
    dc.SetBkColor(RGB(0, 50, 250));
    CBrush brush(RGB(250, 250, 0));
    CBrush* old = dc.SelectObject(&brush);
    dc.SetStretchBltMode(b.stretchMode);
    dc.StretchBlt(b.x, b.y, b.w, b.h, &src.dc, b.sx, b.sy, b.sw, b.sh, b.rop);
    dc.SelectObject(old);
}

// The blit recorded over the background of the whole page, so that playback
// maps 1:1.
HENHMETAFILE RecordBlit(Source& src, const Blit& b)
{
    return RecordMetafile([&](CDC& dc) {
        CBrush bg(kBackground);
        RECT all{0, 0, W, H};
        dc.FillRect(&all, &bg);
        DrawBlit(dc, src, b);
    });
}

// Played at the recorded device size, whatever the bounds hold.
void Play(RasterFixture& f, HENHMETAFILE h)
{
    ENHMETAHEADER hdr{};
    ASSERT_EQ(GetEnhMetaFileHeader(h, sizeof(hdr), &hdr), sizeof(hdr));
    RECT rc = hdr.rclBounds;
    ++rc.right;
    ++rc.bottom;
    ASSERT_TRUE(PlayEnhMetaFile(&f.dc, h, &rc));
}

} // namespace

TEST(EmfRecorderLimitTest, SourcesPastTheBitmapPlayAsDrawnDirectly)
{
    const Blit blits[] = {
        {5, 5, 10, 8, -3, -2, 10, 8, SRCCOPY},             // unscaled, in from the top left
        {4, 3, 12, 9, 2, 1, 12, 9, SRCCOPY},               // unscaled, out at the bottom right
        {2, 2, 20, 16, -2, -1, 10, 8, SRCCOPY},            // doubled, the cut on whole pixels
        {1, 1, 23, 17, -3, -2, 9, 7, SRCCOPY},             // scaled, the cut between pixels
        {30, 20, -12, -9, -4, -3, 12, 9, SRCCOPY},         // mirrored destination
        {3, 3, 12, 9, 10, 7, -12, -9, SRCINVERT},          // mirrored source, past both ends
        {0, 0, 6, 4, -4, -2, 12, 8, SRCCOPY},              // halved
        {1, 2, 6, 4, -4, -2, 12, 8, SRCAND, COLORONCOLOR}, //
        {1, 2, 16, 3, -4, -2, 8, 12, SRCCOPY},             // doubled one way, shrunk the other
        {2, 2, 10, 10, 100, 100, 10, 10, SRCCOPY},         // nothing of the source is there
        {2, 2, 10, 10, 100, 100, 10, 10, PATCOPY},         // the source is not read at all
        {3, 4, 9, 7, -5, -5, 9, 7, MERGECOPY},             // source and pattern
    };
    for (bool bMono : {false, true})
        for (const Blit& b : blits)
        {
            SCOPED_TRACE(testing::Message() << (bMono ? "mono " : "") << b.x << "," << b.y << " " << b.w << "x" << b.h
                                            << " from " << b.sx << "," << b.sy << " " << b.sw << "x" << b.sh);
            Source src(bMono);
            RasterFixture direct(W, H, kBackground);
            DrawBlit(direct.dc, src, b);
            HENHMETAFILE h = RecordBlit(src, b);
            ASSERT_NE(h, nullptr);
            RasterFixture played(W, H, RGB(0, 0, 0));
            Play(played, h);
            EXPECT_EQ(DifferingPixels(direct, played), 0);
            DeleteEnhMetaFile(h);
        }
}

// A source rectangle a billion pixels across costs the record only the
// pixels of the bitmap.
TEST(EmfRecorderLimitTest, HugeSourceRectanglesRecordOnlyTheBitmap)
{
    Source src(false);
    const Blit blits[] = {
        {0, 0, W, H, -500000000, -500000000, 1000000000, 1000000000, SRCCOPY},
        {W, H, -W, -H, 1000000000, 1000000000, -2000000000, -2000000000, SRCCOPY},
        {4, 4, W - 8, H - 8, -2000000000, 3, 2100000000, 5, SRCCOPY},
        {0, 0, 1000000000, 1000000000, -3, -2, 1000000000, 1000000000, SRCCOPY},
    };
    for (const Blit& b : blits)
    {
        SCOPED_TRACE(testing::Message() << "from " << b.sx << "," << b.sy << " " << b.sw << "x" << b.sh);
        HENHMETAFILE h = RecordBlit(src, b);
        ASSERT_NE(h, nullptr);
        EXPECT_LT(GetEnhMetaFileBits(h, 0, nullptr), 4096u);
        if (b.w <= W)
        {
            RasterFixture direct(W, H, kBackground), played(W, H, RGB(0, 0, 0));
            DrawBlit(direct.dc, src, b);
            Play(played, h);
            EXPECT_EQ(DifferingPixels(direct, played), 0);
        }
        DeleteEnhMetaFile(h);
    }
}

} // namespace emf_recorder_limit_test
