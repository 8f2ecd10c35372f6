// The page transitions in a real window: every effect, forwards and
// backwards with a fixed frame count, shows at 0, 25, 50, 75 and 100 % of
// its frames what the effect's formulas give, worked out here on a picture
// of our own (the copies, blacked areas and byte arithmetic by hand; the
// stretches, which follow the platform's stretch rules, and the wedge
// regions through the drawing layer's own primitives); the frames are taken
// from the screen after each one, so each frame was shown when it was
// drawn. Also: the block orders from the platform's random sequence, the
// spirals, both machine types giving the same pixels, the calibrations on
// the test clock, the speed setting and the machine measurement, and
// unknown effect codes. The frames are written as PNGs for a contact sheet.
#include "views/presentation/PageTransition.h"

#include "framework/core/PlatformRandom.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_transition_test
{

namespace
{

// The platform's MulDiv: rounded to nearest, halves away from zero.
int RefMulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits, so two large int arguments can't overflow before the
    // division. c must not be zero. With RefMulDiv(1, 99, 6) the product 99 plus half of 6 gives
    // 102, and 102 / 6 is 17, the 16.5 rounded up; for -99 the half is subtracted and the result
    // is -17.
    const long long p = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const long long q = (p >= 0) == (c >= 0) ? (p + half) / c : (p - half) / c;
    return static_cast<int>(q);
}

// The platform's pseudo-random sequence, kept here apart from the code.
struct RefRandom
{
    // Matches the PlatformSRand(1) the tests call before playing a random effect, so both
    // sequences start at the same place.
    unsigned int seed = 1;
    int Next()
    {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on; a signed seed would
        // overflow. From seed 1 the new seed is 2,745,024, and its upper bits give 41 as the first
        // number.
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
};

// Takes the generator by reference because the caller goes on drawing from it: a second order made
// with the same generator differs from the first and depends on exactly how many numbers the first
// one used.
std::vector<int> RefBlockOrder(RefRandom& rnd, int nBlocks)
{
    std::vector<bool> used(static_cast<size_t>(nBlocks));
    std::vector<int> order;
    for (int k = 0; k < nBlocks; ++k)
    {
        // The least number of extra draws for each block. For 693 blocks it is 17, so a block uses
        // at least 18 numbers; below 40 blocks it is 0 and a block uses just its own draw and its
        // retries.
        int skip = nBlocks / 40;
        int p = rnd.Next() % nBlocks;
        // Ends because fewer than nBlocks blocks are used at this point. With 7 blocks the numbers
        // 41, 18467, 6334 and 26500 give 6, 1, 6 and 5: the second 6 is taken already, so the
        // order begins 6, 1, 5.
        while (used[static_cast<size_t>(p)])
        {
            --skip;
            p = rnd.Next() % nBlocks;
        }
        used[static_cast<size_t>(p)] = true;
        order.push_back(p);
        // Retries have been counted off skip, so this draws just the rest. After more retries than
        // skip allowed, it is negative and nothing more is drawn.
        while (skip-- > 0)
            rnd.Next();
    }
    return order;
}

// The outward spiral as the effects walk it: runs of alternating kinds,
// each kind's run one longer and turned after it is used.
std::vector<int> RefOutward(int C, int R)
{
    // A direction and the number of blocks to walk in it. One of each kind lives through the whole
    // walk, so a side remembers its length from one turn of the spiral to the next.
    struct Kind
    {
        int dx, dy, run;
    };
    Kind h{}, v{};
    int c = 0, r = 0;
    bool bHorz = true;
    if (C >= R)
    {
        // Wide or square grid: the first run is horizontal and longer by the surplus of columns
        // over rows, so the rings reach the grid's edges together. For 33 x 21, dir is -1, the run
        // is 13 and the walk starts at column 22, row 10, going left to column 10. The parity of R
        // picks the direction so that the walk finishes at block 0.
        const int dir = R % 2 == 0 ? 1 : -1;
        h = {dir, 0, std::max(C + 1 - R, 1)};
        v = {0, -dir, 1};
        r = R / 2;
        c = (C - 1) / 2 - (h.run * dir) / 2;
    }
    else
    {
        // Tall grid: the same with the first run vertical. For 20 x 30 the run is 11, downwards
        // from column 9, row 10 to row 20; the next step goes one to the right and then 12 up.
        const int dir = C % 2 == 0 ? 1 : -1;
        v = {0, dir, std::max(R + 1 - C - R % 2, 1)};
        h = {dir, 0, 1};
        c = (C - 1) / 2;
        r = R / 2 - ((R - C) * dir) / 2;
        bHorz = false;
    }
    std::vector<int> order;
    for (;;)
    {
        Kind& k = bHorz ? h : v;
        for (int i = 0; i < k.run; ++i)
        {
            // Positions outside the grid still use up a step of the run but give no block, so the
            // shape of the spiral doesn't depend on the grid's edges.
            if (c >= 0 && c < C && r >= 0 && r < R)
                order.push_back(r * C + c);
            // The top-left block ends the walk, in the middle of a run if need be. This is the
            // loop's one way out, so the starting position and directions above must lead there.
            if (c == 0 && r == 0)
                return order;
            c += k.dx;
            r += k.dy;
        }
        k.dx = -k.dx;
        k.dy = -k.dy;
        ++k.run;
        bHorz = !bHorz;
    }
}

// From the top-left corner clockwise, turning at the edge or a visited block.
std::vector<int> RefInward(int C, int R)
{
    std::vector<bool> seen(static_cast<size_t>(C * R));
    // Right, down, left, up: adding 1 to d turns clockwise. A 3 x 2 grid gives 0, 1, 2, 5, 4, 3.
    const int dx[] = {1, 0, -1, 0};
    const int dy[] = {0, 1, 0, -1};
    int c = 0, r = 0, d = 0;
    std::vector<int> order;
    for (int i = 0; i < C * R; ++i)
    {
        order.push_back(r * C + c);
        seen[static_cast<size_t>(r * C + c)] = true;
        // Four tries cover each direction once. After the last block no neighbour is free, the
        // position stays as it is and the outer loop ends by its count.
        for (int turn = 0; turn < 4; ++turn)
        {
            const int nc = c + dx[d], nr = r + dy[d];
            if (nc >= 0 && nc < C && nr >= 0 && nr < R && !seen[static_cast<size_t>(nr * C + nc)])
            {
                c = nc;
                r = nr;
                break;
            }
            d = (d + 1) % 4;
        }
    }
    return order;
}

// The colours come from the pixel's position alone, so a picture of the same size and kind can be
// made again for a comparison, and a copy that is shifted by a pixel shows up as differing pixels.
// The two kinds use different formulas, so old and new can be told apart.
QImage MakePicture(int w, int h, int nKind)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           nKind == 0 ? qRgb((x * 5) & 255, (y * 7) & 255, (x * y) & 127)
                                      : qRgb(255 - ((y * 3) & 127), (x * 11 + y) & 255, 128 + ((x + y) & 127)));
    return image;
}

// The screen as the formulas say it is, frame by frame.
struct Model
{
    // Carried over from one frame to the next: an effect that draws just a strip relies on what
    // earlier frames left around it. The two pictures stay unchanged.
    QImage screen;
    QImage oldPic;
    QImage newPic;
    int W, H;

    // Clips pixel by pixel: where the target or the source position lies outside its picture, the
    // screen keeps its pixel. A width or height of zero copies nothing, so the formulas need no
    // special case for a first frame with d = 0.
    void Copy(int x, int y, int w, int h, const QImage& src, int sx, int sy)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                const int dx = x + i, dy = y + j, px = sx + i, py = sy + j;
                if (dx < 0 || dy < 0 || dx >= W || dy >= H || px < 0 || py < 0 || px >= src.width() ||
                    py >= src.height())
                    continue;
                screen.setPixel(dx, dy, src.pixel(px, py));
            }
    }
    void Black(int x, int y, int w, int h)
    {
        for (int j = std::max(y, 0); j < std::min(y + h, H); ++j)
            for (int i = std::max(x, 0); i < std::min(x + w, W); ++i)
                screen.setPixel(i, j, qRgb(0, 0, 0));
    }
    // A stretch by the drawing layer's own rule.
    void Stretch(int x, int y, int w, int h, const QImage& src)
    {
        // Draws straight into the screen picture, so the result is there when the function
        // returns.
        CDC target;
        target.CreateForImage(&screen);
        CBitmap bitmap;
        bitmap.CreateFromImage(src);
        CDC mem;
        mem.CreateCompatibleDC(&target);
        CBitmap* pOld = mem.SelectObject(&bitmap);
        target.StretchBlt(x, y, w, h, &mem, 0, 0, src.width(), src.height(), SRCCOPY);
        // The bitmap must be out of the device context before either is destroyed.
        mem.SelectObject(pOld);
    }
    // Source and target positions are the same: the polygon uncovers the picture where it stands.
    // src must be at least W x H, as there is no clipping here.
    void ThroughPolygon(const std::vector<POINT>& pts, const QImage& src)
    {
        CRgn rgn;
        rgn.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (rgn.PtInRegion(x, y))
                    screen.setPixel(x, y, src.pixel(x, y));
    }
    // Applies f to red, green and blue on their own. Its second argument is the byte of pOther at
    // the same place, or 0 without one. Both pictures must cover W x H.
    void Bytes(const QImage& src, const std::function<int(int, int)>& f, const QImage* pOther = nullptr)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const QRgb a = src.pixel(x, y);
                const QRgb b = pOther != nullptr ? pOther->pixel(x, y) : 0;
                screen.setPixel(x, y, qRgb(f(qRed(a), qRed(b)), f(qGreen(a), qGreen(b)), f(qBlue(a), qBlue(b))));
            }
    }
    void Mosaic(const QImage& src, int d)
    {
        // Each tile of d x d takes the colour of its top-left pixel: with d = 4, columns 4 to 7
        // show column 4. Tiles cut off at the right or bottom edge follow the same rule.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                screen.setPixel(x, y, src.pixel(x - x % d, y - y % d));
    }
};

struct Paper
{
    // The paper's left and top edges and its distance from the right edge of the window. The
    // formulas use no bottom margin, so there is none here.
    int L, Tp, Rm;
};

// Runs the effect's frames on the model; frame(i) is called after each.
void Simulate(Model& m, int nEffect, bool bFwd, int N, const Paper& paper, const std::function<void()>& frame)
{
    // P is the width between the left and right margins: 99 - 10 - 10 = 79 on the usual stage.
    const int W = m.W, H = m.H, L = paper.L, Tp = paper.Tp, Rm = paper.Rm, P = W - L - Rm;
    const QImage& o = m.oldPic;
    const QImage& nw = m.newPic;
    // Blocks are a 32nd of the width, at least one pixel, and the counts are rounded up so that
    // the edges are covered. 99 x 61 gives blocks of 3 pixels in 33 columns and 21 rows, 693 in
    // all; the last row is one pixel high and is cut by the clipping in Copy and Black.
    const int b = std::max(W / 32, 1), C = (W + b - 1) / b, R = (H + b - 1) / b;
    auto block = [&](int k, const QImage* pSrc) {
        const int x = (k % C) * b, y = (k / C) * b;
        if (pSrc == nullptr)
            m.Black(x, y, b, b);
        else
            m.Copy(x, y, b, b, *pSrc, x, y);
    };
    // One generator for the whole effect: the two block orders of effect 16 follow each other in
    // the sequence.
    RefRandom rnd;
    const int cx = W / 2, cy = H / 2;
    // The full diagonal, 116 for 99 x 61 and about twice the distance from the centre to a corner.
    // The outer edges of the wedge therefore lie outside the picture even where they cut straight
    // across an arc.
    const int Rad = static_cast<int>(std::sqrt(double(W) * W + double(H) * H));
    switch (nEffect)
    {
    case 1:
        for (int n = 1; n < N; ++n)
        {
            // The pictures move together by d, and each frame is copied anew from both. For W = 99
            // and N = 6 the first d is 17. The loop starts at 1 and stops before N, so there are N
            // - 1 frames; the finished new picture comes from the caller.
            const int d = RefMulDiv(n, W, N);
            if (bFwd)
                m.Copy(d, 0, W - d, H, o, 0, 0), m.Copy(0, 0, d, H, nw, W - d, 0);
            else
                m.Copy(0, 0, W - d, H, o, d, 0), m.Copy(W - d, 0, d, H, nw, 0, 0);
            frame();
        }
        break;
    case 2:
        for (int n = 1; n < N; ++n)
        {
            const int d = RefMulDiv(n, H, N);
            if (bFwd)
                m.Copy(0, d, W, H - d, o, 0, 0), m.Copy(0, 0, W, d, nw, 0, H - d);
            else
                m.Copy(0, 0, W, H - d, o, 0, d), m.Copy(0, H - d, W, d, nw, 0, 0);
            frame();
        }
        break;
    case 3:
    case 4:
        for (int n = 0; n < N; ++n)
        {
            // From n = 0, so the first frame still shows the old picture unchanged. The new one
            // doesn't move: a strip of it is uncovered from one edge, and the rest of the screen
            // is left from before.
            const int d = RefMulDiv(n, nEffect == 3 ? W : H, N);
            if (nEffect == 3)
                bFwd ? m.Copy(0, 0, d, H, nw, 0, 0) : m.Copy(W - d, 0, d, H, nw, W - d, 0);
            else
                bFwd ? m.Copy(0, 0, W, d, nw, 0, 0) : m.Copy(0, H - d, W, d, nw, 0, H - d);
            frame();
        }
        break;
    case 5:
        for (int i = 1; i < N; ++i)
        {
            // The angle in hundredths of a degree, clockwise from the top. The wedge is a polygon
            // from the centre to the top, over those corners of the surrounding square that the
            // angle has passed, to the end point.
            const int a = RefMulDiv(i, 36000, N);
            std::vector<POINT> pts{{cx, cy}, {cx, cy - Rad}};
            int last = a;
            if (bFwd)
            {
                // With N = 6 the first angle is 6000, or 60 degrees: past the corner at 45
                // degrees, so the top right corner joins the polygon, but short of the one at 135.
                // Without the corner the wedge would be cut short by a straight line.
                if (a >= 4501)
                    pts.push_back({cx + Rad, cy - Rad});
                if (a >= 13501)
                    pts.push_back({cx + Rad, cy + Rad});
                if (a >= 22501)
                    pts.push_back({cx - Rad, cy + Rad});
                if (a >= 31501)
                    pts.push_back({cx - Rad, cy - Rad});
            }
            else
            {
                // Backwards the wedge grows anticlockwise, so its end is counted down from the
                // full circle: the first one ends at 30000, 300 degrees, and takes in the top left
                // corner. The corners must be added in this reverse order or the outline would
                // cross itself.
                last = 36000 - a;
                if (last <= 31499)
                    pts.push_back({cx - Rad, cy - Rad});
                if (last <= 22499)
                    pts.push_back({cx - Rad, cy + Rad});
                if (last <= 13499)
                    pts.push_back({cx + Rad, cy + Rad});
                if (last <= 4499)
                    pts.push_back({cx + Rad, cy - Rad});
            }
            const double t = last * M_PI / 18000.0;
            pts.push_back({static_cast<int>(cx + Rad * std::sin(t)), static_cast<int>(cy - Rad * std::cos(t))});
            m.ThroughPolygon(pts, nw);
            frame();
        }
        break;
    case 6:
        for (int n = 0; n < N; ++n)
        {
            // The way runs from the paper's left edge to the window's right. Forwards the old
            // picture is pushed out to the right, and the new picture's left margin is there from
            // the first frame. Backwards the old one stays in place and the new one slides in from
            // the right, starting with its column L. Halfway on the usual stage d is 45 of 89.
            const int d = RefMulDiv(n, W - L, N);
            if (bFwd)
                m.Copy(L + d, 0, W - L - d, H, o, L, 0), m.Copy(0, 0, L + d, H, nw, 0, 0);
            else
                m.Copy(W - d, 0, d, H, nw, L, 0), m.Copy(0, 0, W - L - d, H, o, 0, 0);
            frame();
        }
        break;
    case 7:
        for (int n = 0; n < N; ++n)
        {
            // Forwards the old picture scrolls up and uncovers the new one from below; backwards
            // the new one scrolls down over the old. In both directions the frames leave the last
            // Tp rows alone, so these change just with the final copy.
            const int d = RefMulDiv(n, H - Tp, N);
            if (bFwd)
                m.Copy(0, 0, W, H - Tp - d, o, 0, d), m.Copy(0, H - Tp - d, W, d, nw, 0, H - Tp - d);
            else
                m.Copy(0, 0, W, d, nw, 0, H - Tp - d), m.Copy(0, d, W, H - Tp - d, o, 0, d);
            frame();
        }
        break;
    case 8: {
        // Two halves of one exchange. The old and the new picture move apart by the same distance,
        // then back together, and between the halves they swap which of them lies on top.
        const int half = N / 2;
        int n = 0;
        // Forwards n takes 0, 1, 2 with N = 6 and backwards 0, 1, 2, 3. The skip of one that
        // follows leaves 4 and 5, or just 5, so both directions have 5 frames.
        for (; bFwd ? n < half : n <= half; ++n)
        {
            const int bx = RefMulDiv(n, P, N);
            if (bFwd)
                m.Copy(0, 0, W - bx - Rm, H, o, bx, 0), m.Copy(W - bx - Rm, 0, bx + Rm, H, nw, W - 2 * bx - Rm, 0);
            else
                m.Copy(bx + L, 0, W - bx - L, H, o, L, 0), m.Copy(0, 0, bx + L, H, nw, bx, 0);
            frame();
        }
        // The frame after the next one.
        for (n = n + 1; n < N; ++n)
        {
            // The edge between the pictures on its way back: for n = 4 of 6 it is 26 + 10 = 36.
            // The old picture then keeps 36 columns at one side while the new one fills the rest.
            const int e = RefMulDiv(N - n, P, N) + Rm;
            if (bFwd)
                m.Copy(0, 0, e, H, o, e - L, 0), m.Copy(e, 0, W - e, H, nw, L, 0);
            else
                m.Copy(W - e, 0, e, H, o, W + L - 2 * e, 0), m.Copy(0, 0, W - e, H, nw, e - L, 0);
            frame();
        }
        break;
    }
    case 9:
    case 10:
    case 11:
    case 12: {
        // Effects 9 and 11 divide the picture into left and right, 10 and 12 into top and bottom.
        // Just 9 and 10 played forwards open from the middle; the other cases close from the
        // edges.
        const bool cols = nEffect == 9 || nEffect == 11;
        const bool opening = bFwd && nEffect <= 10;
        for (int n = 0; n < N; ++n)
        {
            const int S = cols ? W : H;
            // d is how far each half has moved, at most half the side, hence the 2 * N. For W =
            // 99, n = 3 and N = 6 it is 25, which leaves c = 24 columns of the old picture on
            // either side when opening. The right or lower half starts at S / 2, so an odd side
            // gives it the extra pixel.
            const int d = RefMulDiv(n, S, 2 * N);
            const int c = S / 2 - d;
            if (opening && cols)
                m.Copy(0, 0, c, H, o, d, 0), m.Copy(c, 0, W - 2 * c, H, nw, c, 0), m.Copy(W - c, 0, c, H, o, W / 2, 0);
            else if (opening)
                m.Copy(0, 0, W, c, o, 0, d), m.Copy(0, c, W, H - 2 * c, nw, 0, c), m.Copy(0, H - c, W, c, o, 0, H / 2);
            else if (cols)
                m.Copy(0, 0, d, H, nw, W / 2 - d, 0), m.Copy(W - d, 0, d, H, nw, W / 2, 0);
            else
                m.Copy(0, 0, W, d, nw, 0, H / 2 - d), m.Copy(0, H - d, W, d, nw, 0, H / 2);
            frame();
        }
        break;
    }
    case 13:
        for (int j = 0; j < N; ++j)
        {
            // Subtracts the rounded part instead of scaling by what remains, which differs at
            // halves: a byte of 1 at j = 3 of 6 becomes 1 - 1 = 0, where scaling would round 0.5
            // up to 1.
            m.Bytes(o, [&](int v, int) { return v - RefMulDiv(v, j, N); });
            frame();
        }
        // The black frame stands between the two fades, so the second one starts at 1. In all
        // there are 2 * N frames.
        m.Black(0, 0, W, H);
        frame();
        for (int j = 1; j < N; ++j)
        {
            m.Bytes(nw, [&](int v, int) { return RefMulDiv(v, j, N); });
            frame();
        }
        break;
    case 14:
        for (int i = 1; i < N; ++i)
        {
            // The difference may be negative, and RefMulDiv rounds it away from zero just the
            // same. From 10 to 200 at i = 3 of 6 the byte is 10 + 95 = 105.
            m.Bytes(
                o, [&](int a, int w) { return a - RefMulDiv(a - w, i, N); }, &nw);
            frame();
        }
        break;
    case 15:
        for (int i = 1; i < N; ++i)
        {
            const int w = RefMulDiv(W, N - i, N), h = RefMulDiv(H, N - i, N);
            // The shrinking picture is smaller than the one before it, so the screen has to be
            // blacked first. While the new picture grows, below, each one covers its predecessor
            // and this isn't needed.
            m.Black(0, 0, W, H);
            m.Stretch((W - w) / 2, (H - h) / 2, w, h, o);
            frame();
        }
        m.Black(0, 0, W, H);
        frame();
        for (int i = 1; i < N; ++i)
        {
            const int w = RefMulDiv(W, i, N), h = RefMulDiv(H, i, N);
            m.Stretch((W - w) / 2, (H - h) / 2, w, h, nw);
            frame();
        }
        break;
    case 16:
    case 17:
        // Phase 0 blacks the blocks and phase 1 brings the new picture; effect 17 has the second
        // phase alone. Every block counts for N frames although the later ones change nothing, so
        // 693 blocks with N = 6 make 4,158 frames a phase.
        for (int phase = nEffect == 16 ? 0 : 1; phase < 2; ++phase)
            for (int k : RefBlockOrder(rnd, C * R))
                for (int i = 0; i < N; ++i)
                {
                    block(k, phase == 1 ? &nw : nullptr);
                    frame();
                }
        break;
    case 18:
    case 19: {
        // The blocks in drawing order with what goes into them, null for black. Effect 18 blacks
        // the screen from the middle outwards and then fills it from the corner inwards; effect 19
        // goes outwards once, with the new picture.
        std::vector<std::pair<int, const QImage*>> walk;
        for (int k : RefOutward(C, R))
            walk.emplace_back(k, nEffect == 18 ? nullptr : &nw);
        if (nEffect == 18)
            for (int k : RefInward(C, R))
                walk.emplace_back(k, &nw);
        for (const auto& [k, pSrc] : walk)
            for (int i = 0; i < N; ++i)
            {
                block(k, pSrc);
                frame();
            }
        break;
    }
    case 20: {
        // The tile size is carried from the first loop into the second. On 99 x 61 it must stay
        // below 24 and 15, so the old picture shows tiles of 2, 4 and 8, and the new one takes
        // over at 16 and goes down to 2: 7 sizes, 42 frames with N = 6.
        int d = 2;
        for (; d < W / 4 && d < H / 4; d *= 2)
            for (int i = 0; i < N; ++i)
            {
                m.Mosaic(o, d);
                frame();
            }
        for (; d > 1; d /= 2)
            for (int i = 0; i < N; ++i)
            {
                m.Mosaic(nw, d);
                frame();
            }
        break;
    }
    case 21:
    case 22:
        for (int phase = 0; phase < 2; ++phase)
            for (int i = 0; i < N; ++i)
            {
                // The old picture narrows from its full size to 1 / N, then the new one widens
                // from 0 to (N - 1) / N. The second phase thus begins with a size of 0, and the
                // full size is left to the final copy.
                const int part = phase == 0 ? N - i : i;
                m.Black(0, 0, W, H);
                if (nEffect == 21)
                {
                    const int w = RefMulDiv(W, part, N);
                    m.Stretch((W - w) / 2, 0, w, H, phase == 0 ? o : nw);
                }
                else
                {
                    const int h = RefMulDiv(H, part, N);
                    m.Stretch(0, (H - h) / 2, W, h, phase == 0 ? o : nw);
                }
                frame();
            }
        break;
    default:
        break;
    }
}

// The window effects play in: shows what was drawn into it and paints
// nothing itself.
class CStageWnd : public CWnd
{
public:
    // The messages in the order they were handled, for the test that posts some during an effect.
    std::vector<UINT> handled;
    // The paint context ends the paint request without drawing, so a repaint can't wipe out what
    // an effect has put on the window.
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // These are recorded and go no further; other messages take the usual way, so painting and
        // closing work as in any window.
        if (message >= WM_USER && message < WM_USER + 100)
        {
            handled.push_back(message);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PageTransition : public ::testing::Test
{
protected:
    static constexpr int W = 99; // three bytes a pixel leave rows padded
    static constexpr int H = 61;
    // The rectangle given to Play must be built from the same margins, or the model and the effect
    // would work with different paper.
    static constexpr Paper kPaper{10, 5, 10};

    void SetUp() override
    {
        EnsureQtApp();
        OpenProgramProfile();
        // A known type keeps the constructor from measuring the machine, which would read the
        // clock and upset the tests that count its time.
        CPageTransition::SetMachineType(0);
        CPageTransition::SetTarget(2000);
        m_old = MakePicture(W, H, 0);
        m_new = MakePicture(W, H, 1);
        MakeStage(W, H);
    }
    void TearDown() override
    {
        // These settings are static and outlive the fixture. The calibration test sets no fixed
        // count of its own, so one left over from an earlier test would replace the counts it
        // checks.
        CPageTransition::SetFixedFrameCount(0);
        CPageTransition::SetFrameObserver(nullptr);
        CPageTransition::SetMachineType(0);
        if (m_stage.GetSafeHwnd() != nullptr)
            m_stage.DestroyWindow();
        CloseProfile();
    }
    void MakeStage(int w, int h)
    {
        // Can be called again in a test for a stage of another size; the old window has to go
        // before the object can create a new one.
        if (m_stage.GetSafeHwnd() != nullptr)
            m_stage.DestroyWindow();
        ASSERT_TRUE(
            m_stage.CreateEx(0, nullptr, "stage", WS_POPUP | WS_VISIBLE, CRect(30, 30, 30 + w, 30 + h), nullptr, 0));
        PumpPending();
    }
    // What the screen shows of the stage now.
    QImage Screen()
    {
        // Grabbed from the screen and not rendered from the widget, so a frame that was drawn but
        // not yet shown would be noticed.
        return QGuiApplication::primaryScreen()
            ->grabWindow(m_stage.GetWidget()->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    void ShowOld(const QImage& picture)
    {
        CClientDC dc(&m_stage);
        CBitmap bitmap;
        bitmap.CreateFromImage(picture);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&bitmap);
        dc.BitBlt(0, 0, picture.width(), picture.height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }
    // Plays the effect and gives every frame the screen showed.
    std::vector<QImage> Play(int nEffect, bool bForward, const QImage& picture, const QImage& next,
                             int* pFrames = nullptr)
    {
        // The old picture has to be on the screen before the first grab. The result holds that
        // grab, one picture for each call of the observer and one after Play, so its size is the
        // number of frames plus 2.
        ShowOld(picture);
        PumpPending();
        std::vector<QImage> frames;
        frames.push_back(Screen());
        CPageTransition::SetFrameObserver([&] { frames.push_back(Screen()); });
        CBitmap bitmap;
        bitmap.CreateFromImage(next);
        CPageTransition transition(&m_stage);
        const CRect rcClient = transition.GetClientRect();
        // The paper in the window, with the margins the model uses; the bottom margin of 6 has no
        // counterpart there.
        transition.Play(CRect(kPaper.L, kPaper.Tp, rcClient.Width() - kPaper.Rm, rcClient.Height() - 6), &bitmap,
                        nEffect, bForward);
        // The observer refers to the local list of frames and must not stay set after this
        // function returns.
        CPageTransition::SetFrameObserver(nullptr);
        if (pFrames != nullptr)
            *pFrames = transition.GetFrameCount();
        frames.push_back(Screen());
        return frames;
    }

    CStageWnd m_stage;
    QImage m_old;
    QImage m_new;
};

// The number of pixels whose colours differ, without regard to the unused top byte. Pictures of
// different sizes give -1, so a comparison with 0 fails for them too.
int CountDiffering(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

// Saves the frame at double size, named after effect, direction and percentage. It also makes the
// folder into which the contact sheet is saved later.
void WriteSheetFrame(const QImage& frame, int nEffect, bool bForward, int nPercent)
{
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "transition-frames";
    std::filesystem::create_directories(dir);
    char name[64];
    std::snprintf(name, sizeof(name), "transition-%02d-%s-%03d.png", nEffect, bForward ? "fwd" : "back", nPercent);
    frame.scaled(frame.width() * 2, frame.height() * 2).save(QString::fromStdString((dir / name).string()));
}

} // namespace

TEST_F(PageTransition, EveryEffectShowsTheFramesItsFormulasGiveInBothDirections)
{
    const int N = 6;
    CPageTransition::SetFixedFrameCount(N);
    // A contact sheet: a row per effect and direction, a column per step.
    QImage sheet(5 * (W + 4) + 4, 44 * (H + 4) + 4, QImage::Format_RGB32);
    // The sheet's 44 rows are 22 effects in two directions. The number is written out, so further
    // effects need a taller sheet or their rows fall outside it.
    sheet.fill(qRgb(128, 128, 128));
    QPainter painter(&sheet);
    int nRow = 0;
    for (int nEffect = 1; nEffect < CPageTransition::kEffectCount; ++nEffect)
        for (const bool bForward : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "effect " << nEffect << (bForward ? " forward" : " backward"));
            // Started anew for each effect and direction, as Simulate starts its own generator at
            // 1 each time.
            PlatformSRand(1);
            const std::vector<QImage> shown = Play(nEffect, bForward, m_old, m_new);
            Model model{m_old, m_old, m_new, W, H};
            std::vector<QImage> expected{m_old};
            Simulate(model, nEffect, bForward, N, kPaper, [&] { expected.push_back(model.screen); });
            expected.push_back(m_new);
            // Must hold before the pictures are compared, because the index worked out from the
            // expected frames is used in both lists. It also checks the number of frames of each
            // effect.
            ASSERT_EQ(shown.size(), expected.size());
            // Without the first and last entry. With 5 frames, 25, 50 and 75 % are entries 2, 3
            // and 4; with 12 frames, 25 % is 1 + 275 / 100 = 3.
            const int nFrames = static_cast<int>(expected.size()) - 2;
            for (const int nPercent : {0, 25, 50, 75, 100})
            {
                // 0 %: before the first frame; 100 %: after Play.
                const size_t i = nPercent == 0     ? 0
                                 : nPercent == 100 ? expected.size() - 1
                                                   : static_cast<size_t>(1 + (nFrames - 1) * nPercent / 100);
                EXPECT_EQ(CountDiffering(shown[i], expected[i]), 0) << nPercent << " %, frame " << i;
                WriteSheetFrame(shown[i], nEffect, bForward, nPercent);
                painter.drawImage(4 + (nPercent / 25) * (W + 4), 4 + nRow * (H + 4), shown[i]);
            }
            ++nRow;
        }
    painter.end();
    sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/transition-frames/contact-sheet.png"));
}

TEST_F(PageTransition, BothMachineTypesGiveTheSamePixels)
{
    CPageTransition::SetFixedFrameCount(5);
    // The effects the model builds from plain copies alone; stretches, regions, blocks and byte
    // arithmetic are left out.
    for (const int nEffect : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12})
    {
        SCOPED_TRACE(nEffect);
        CPageTransition::SetMachineType(0);
        const std::vector<QImage> direct = Play(nEffect, false, m_old, m_new);
        CPageTransition::SetMachineType(1);
        const std::vector<QImage> throughDib = Play(nEffect, false, m_old, m_new);
        ASSERT_EQ(direct.size(), throughDib.size());
        for (size_t i = 0; i < direct.size(); ++i)
            EXPECT_EQ(CountDiffering(direct[i], throughDib[i]), 0) << "frame " << i;
    }
    // Parts of the source outside its bitmap leave the destination as it was,
    // both ways.
    for (const int nType : {0, 1})
    {
        CPageTransition::SetMachineType(nType);
        QImage target(20, 10, QImage::Format_RGB32);
        target.fill(qRgb(1, 2, 3));
        CDC dest;
        dest.CreateForImage(&target);
        CBitmap bitmap;
        bitmap.CreateFromImage(MakePicture(8, 8, 1));
        CDC src;
        src.CreateCompatibleDC(&dest);
        CBitmap* pOld = src.SelectObject(&bitmap);
        // The copy asks for 12 x 6 pixels from (4, 4) of an 8 x 8 bitmap, so just 4 x 4 of them
        // exist and land at columns 2 to 5, rows 1 to 4.
        CPageTransition(nullptr).Blit(&dest, 2, 1, 12, 6, &src, 4, 4);
        src.SelectObject(pOld);
        dest.DeleteDC();
        // Target (3, 2) comes from source (5, 5). The next two would come from (12, 5) and (5, 9),
        // beyond the bitmap's right and lower edges, and must keep the fill colour.
        EXPECT_EQ(target.pixel(3, 2) & 0xFFFFFF, MakePicture(8, 8, 1).pixel(5, 5) & 0xFFFFFF) << nType;
        EXPECT_EQ(target.pixel(10, 2) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF) << nType;
        EXPECT_EQ(target.pixel(3, 6) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF) << nType;
    }
}

TEST_F(PageTransition, ThePlainChangeAndUnknownCodesCopyTheNewPictureAtOnce)
{
    CTestClock clock(0, 10);
    for (const int nEffect : {0, -1, 23, 1000})
    {
        SCOPED_TRACE(nEffect);
        // Not a possible count, so the 0 expected below must have come from Play.
        int nFrames = -1;
        const std::vector<QImage> shown = Play(nEffect, true, m_old, m_new, &nFrames);
        // No frames, no calibration, no pause; shown before Play returns.
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_EQ(CountDiffering(shown.back(), m_new), 0);
        EXPECT_EQ(nFrames, 0);
        EXPECT_EQ(clock.GetSleptTime(), 0u);
    }
    // A new picture of another size is stretched over the client area.
    const QImage small = MakePicture(W / 3, H / 3, 1);
    const std::vector<QImage> shown = Play(0, true, m_old, small);
    Model model{m_old, m_old, small, W, H};
    model.Stretch(0, 0, W, H, small);
    EXPECT_EQ(CountDiffering(shown.back(), model.screen), 0);
}

TEST_F(PageTransition, CalibrationsOnTheTestClockGiveTheCounts)
{
    // Each reading of the clock moves it by the step, so a calibration sees
    // limit / step passes in exactly its limit.
    struct Case
    {
        int nEffect;
        bool bForward;
        int nTarget;
        DWORD dwStep;
        int nExpected;
    };
    // The expected counts: T is the speed, raised to at least 100, p the passes made and e the
    // time limit in ms. For 2000, 10 and 100 this is 20,000 / 800 = 25. The two kinds differ in
    // their divisor and in the least count, 16 here and 8 for stretches.
    const auto area = [](int T, int p, int e) { return std::max(RefMulDiv(std::max(T, 100), p, 8 * e), 16); };
    const auto stretch = [](int T, int p, int e) { return std::max(RefMulDiv(std::max(T, 100), p, e), 8); };
    // The passes follow from the clock's step: at 25 ms a reading, effect 14 gets 8 passes in 200
    // ms, and 1000 * 8 / 200 gives 40 frames. Changing a step means changing the passes in the
    // same row.
    const Case cases[] = {
        {1, true, 2000, 10, area(2000, 10, 100)},    // 25
        {3, true, 4000, 5, area(4000, 20, 100)},     // 100
        {9, false, 2000, 10, area(2000, 10, 100)},   // closing: area (1)
        {4, true, 0, 10, area(0, 10, 100)},          // a speed of 0 counts as 100: the least, 16
        {15, true, 2000, 25, stretch(2000, 4, 100)}, // 80
        {21, true, 100, 50, stretch(100, 2, 100)},   // the least, 8
        {14, true, 1000, 25, std::max(RefMulDiv(1000, 8, 200), 3)},
        {17, true, 1000, 20, std::max(RefMulDiv(1000, 3 * 5, 3 * 100), 3)},
        {19, true, 500, 50, std::max(RefMulDiv(500, 2 * 2, 100), 3)},
        {5, true, 100, 100, std::max(RefMulDiv(100, 200 * 1, 100), 16)},
    };
    // Kept small because Play grabs and keeps every frame. In the model a block effect shows each
    // block N times: 24 x 18 blocks of one pixel at 50 frames come to 21,600.
    MakeStage(24, 18);
    const QImage picture = MakePicture(24, 18, 0);
    const QImage next = MakePicture(24, 18, 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "effect " << c.nEffect << " target " << c.nTarget);
        // Has to be stored before Play, whose transition reads the speed when it is constructed;
        // the 2000 from SetUp gives way to it.
        WriteProfileInt("Presentation", "Target", c.nTarget);
        CTestClock clock(1000, c.dwStep);
        int nFrames = 0;
        Play(c.nEffect, c.bForward, picture, next, &nFrames);
        EXPECT_EQ(nFrames, c.nExpected);
    }
    // A clock standing still ends the trial after a bounded number of
    // passes with the least count.
    CTestClock frozen(1000, 0);
    int nFrames = 0;
    Play(3, true, picture, next, &nFrames);
    EXPECT_EQ(nFrames, 16);
}

TEST_F(PageTransition, TheSpeedSettingIsReadBoundedAndStored)
{
    struct Case
    {
        const char* stored; // null: none stored
        int nInForce;
        int nExpected;
    };
    const Case cases[] = {
        {nullptr, 1500, 1500}, {"3000", 1500, 3000}, {"-5", 1500, 0}, {"99999", 1500, 4000}, {"0", 2000, 0},
    };
    for (const Case& c : cases)
    {
        WriteProfileString("Presentation", "Target", c.stored);
        // Set after the profile is written and before the construction, which takes the stored
        // speed if there is one and otherwise keeps this. Values outside 0 to 4000 are brought to
        // the nearer bound: -5 becomes 0 and 99999 becomes 4000.
        CPageTransition::SetTarget(c.nInForce);
        CPageTransition transition(nullptr);
        EXPECT_EQ(CPageTransition::GetTarget(), c.nExpected) << (c.stored != nullptr ? c.stored : "none");
    }
    CPageTransition::SetTarget(2500);
    SaveTransitionSpeed();
    EXPECT_EQ(GetProfileInt("Presentation", "Target", -1), 2500u);
}

TEST_F(PageTransition, TheMachineIsMeasuredOnceOffScreenAndStored)
{
    // Nothing stored: measured at the first construction and stored.
    WriteProfileString("Presentation", "MachineType", nullptr);
    // -1 stands for not yet known and makes the next construction look for the type.
    CPageTransition::SetMachineType(-1);
    {
        CTestClock clock(0, 10);
        CPageTransition transition(&m_stage);
        // Two timings of 200 ms, every pass reading the clock once.
        EXPECT_EQ(clock.GetReadings(), 2 * (1 + 20));
        // On the test clock both areas go at the same rate: type 1.
        EXPECT_EQ(static_cast<int>(GetProfileInt("Presentation", "MachineType", -1)), 1);
        EXPECT_EQ(CPageTransition::GetMachineType(), 1);
        // The type is known by now, so another transition leaves the count of readings at 42.
        CPageTransition again(&m_stage);
        EXPECT_EQ(clock.GetReadings(), 42);
    }
    // A stored value is used as it is, without timing.
    for (const int nStored : {0, 1})
    {
        WriteProfileInt("Presentation", "MachineType", nStored);
        CPageTransition::SetMachineType(-1);
        CTestClock clock(0, 10);
        CPageTransition transition(nullptr);
        EXPECT_EQ(clock.GetReadings(), 0);
        EXPECT_EQ(CPageTransition::GetMachineType(), nStored);
    }
    // The rate of a copy.
    QImage surface(649, 90, QImage::Format_RGB32);
    CDC dc;
    dc.CreateForImage(&surface);
    CTestClock clock(0, 10);
    // 20 passes in 200 ms, given as copies in a second: 100.
    EXPECT_EQ(CPageTransition::TimeBlits(&dc, 649, 29), RefMulDiv(1000, 20, 200));
}

TEST_F(PageTransition, BlockOrdersComeFromThePlatformsSequence)
{
    // Sizes on both sides of the limit at which extra draws begin: 1 and 7 have none, 40 has one
    // for each block. 693 is the grid of the usual stage.
    for (const int nBlocks : {1, 7, 40, 693, 1188})
    {
        PlatformSRand(1);
        RefRandom rnd;
        const std::vector<int> order = PickRandomBlockOrder(nBlocks);
        EXPECT_EQ(order, RefBlockOrder(rnd, nBlocks)) << nBlocks;
        EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), static_cast<size_t>(nBlocks));
        // The sequence goes on where the order left it.
        EXPECT_EQ(PlatformRand(), rnd.Next());
    }
    EXPECT_TRUE(PickRandomBlockOrder(0).empty());
}

TEST_F(PageTransition, NarrowWindowsUseOnePixelBlocksAndEverySpiralCoversEveryBlock)
{
    // The spirals of wide, tall and square grids reach every block once.
    for (const auto& [C, R] : std::vector<std::pair<int, int>>{{33, 21}, {20, 30}, {5, 5}, {6, 6}, {1, 9}, {9, 1}})
    {
        // This checks the reference walk itself, on which the expected frames of effects 18 and 19
        // rest. The set's size shows that no block is left out and the list's size that none comes
        // twice.
        const std::vector<int> out = RefOutward(C, R);
        EXPECT_EQ(std::set<int>(out.begin(), out.end()).size(), static_cast<size_t>(C * R)) << C << "x" << R;
        EXPECT_EQ(out.size(), static_cast<size_t>(C * R));
        EXPECT_EQ(out.back(), 0);
    }
    // A client area narrower than 32 pixels: blocks of a pixel, drawn in the
    // spiral's order (tall grid) and in random order.
    MakeStage(20, 30);
    const QImage picture = MakePicture(20, 30, 0);
    const QImage next = MakePicture(20, 30, 1);
    // One frame a block keeps the lists short: 600 blocks give 602 pictures for effects 17 and 19,
    // and 1,202 for effect 18.
    CPageTransition::SetFixedFrameCount(1);
    for (const int nEffect : {17, 18, 19})
    {
        PlatformSRand(1);
        const std::vector<QImage> shown = Play(nEffect, true, picture, next);
        Model model{picture, picture, next, 20, 30};
        std::vector<QImage> expected{picture};
        Simulate(model, nEffect, true, 1, kPaper, [&] { expected.push_back(model.screen); });
        expected.push_back(next);
        ASSERT_EQ(shown.size(), expected.size()) << nEffect;
        // A sample of the frames is enough here, since a block drawn out of order stays visible
        // until its place is reached. The last picture can fall between the samples and is checked
        // on its own below.
        for (size_t i = 0; i < shown.size(); i += 37)
            EXPECT_EQ(CountDiffering(shown[i], expected[i]), 0) << nEffect << " frame " << i;
        EXPECT_EQ(CountDiffering(shown.back(), next), 0);
    }
}

TEST_F(PageTransition, SameLookingEffects)
{
    // 9 and 11 backward look the same; 11 forward still closes.
    CPageTransition::SetFixedFrameCount(6);
    const std::vector<QImage> a = Play(9, false, m_old, m_new);
    const std::vector<QImage> b = Play(11, false, m_old, m_new);
    const std::vector<QImage> c = Play(11, true, m_old, m_new);
    // The sizes must agree before the loop, which uses one index for the three lists.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(CountDiffering(a[i], b[i]), 0) << i;
        EXPECT_EQ(CountDiffering(a[i], c[i]), 0) << i;
    }
}

TEST_F(PageTransition, EachFrameHandlesOneWaitingMessage)
{
    CPageTransition::SetFixedFrameCount(8);
    ShowOld(m_old);
    // Clears the queue first: a message left from showing the window would take the turn of one of
    // those posted below.
    PumpPending();
    // Posted messages wait in the queue, so they can be handled only once the effect itself looks
    // for messages.
    for (UINT i = 0; i < 5; ++i)
        m_stage.PostMessage(WM_USER + i);
    std::vector<size_t> handledAtFrame;
    CPageTransition::SetFrameObserver([&] { handledAtFrame.push_back(m_stage.handled.size()); });
    CBitmap bitmap;
    bitmap.CreateFromImage(m_new);
    // Effect 3 starts at n = 0 and therefore shows exactly the 8 frames set above, three more than
    // there are messages.
    CPageTransition(&m_stage).Play(CRect(0, 0, W, H), &bitmap, 3, TRUE);
    CPageTransition::SetFrameObserver(nullptr);
    // The observer sees each frame before its message is handled.
    ASSERT_EQ(handledAtFrame.size(), 8u);
    // The expected counts are 0, 1, 2, 3, 4, 5, 5, 5: one more message behind each frame until the
    // queue is empty, after which the effect runs on without waiting for any.
    for (size_t i = 0; i < handledAtFrame.size(); ++i)
        EXPECT_EQ(handledAtFrame[i], std::min<size_t>(i, 5)) << i;
    EXPECT_EQ(m_stage.handled, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}));
}

} // namespace page_transition_test
