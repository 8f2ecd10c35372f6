// A window the engines draw into, the pictures they move, and what the
// screen showed after every frame they put on it.
#pragma once

#include "foundation/animation/AnimationEffect.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace engine_test
{

// The platform's MulDiv: rounded to nearest, halves away from zero.
inline int RefMulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const long long q = (p >= 0) == (c >= 0) ? (p + half) / c : (p - half) / c;
    return static_cast<int>(q);
}

// Shows what was drawn into it and paints nothing itself.
class CStageWnd : public CWnd
{
public:
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

inline QImage MakePage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 5) & 255, (y * 7) & 255, 90 + ((x + y) & 63)));
    return image;
}

inline QImage Filled(int w, int h, QRgb c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// The element: colours where it is, with holes where the page shows
// through (every fifth diagonal).
inline bool IsElementPixel(int i, int j)
{
    return (i + j) % 5 != 0;
}
inline QRgb ElementColour(int i, int j)
{
    return qRgb(250, (i * 9) & 255, (j * 11) & 255);
}

// A memory picture whose logical coordinates are page coordinates over rc.
struct Picture
{
    CBitmapDC dc;
    Picture(const CRect& rc, const QImage& image)
    {
        dc.CreateForRect(nullptr, rc, RGB(255, 255, 255));
        CBitmap bitmap;
        bitmap.CreateFromImage(image);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&bitmap);
        dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
    }
};

inline QImage ElementImage(int w, int h, bool bMasked)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            image.setPixel(i, j, !bMasked || IsElementPixel(i, j) ? ElementColour(i, j) : qRgb(0, 0, 0));
    return image;
}
inline QImage ElementMask(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            image.setPixel(i, j, IsElementPixel(i, j) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

inline int CountDiffering(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

// The screen as a model: the page, the element laid over it.
struct ScreenModel
{
    QImage screen;
    QImage page;
    CRect rcElement;
    bool bMasked = true;

    void Paint(int x, int y, int w, int h, const QImage& src, int sx, int sy)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                const int dx = x + i, dy = y + j;
                if (dx < 0 || dy < 0 || dx >= screen.width() || dy >= screen.height())
                    continue;
                const int px = sx + i, py = sy + j;
                const bool bInside = px >= 0 && py >= 0 && px < src.width() && py < src.height();
                screen.setPixel(dx, dy, bInside ? src.pixel(px, py) : qRgb(255, 255, 255));
            }
    }
    // The element's frame at (x, y) over the page behind that place.
    void Element(int x, int y)
    {
        const int w = rcElement.Width(), h = rcElement.Height();
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                const int dx = x + i, dy = y + j;
                if (dx < 0 || dy < 0 || dx >= screen.width() || dy >= screen.height())
                    continue;
                QRgb c = ElementColour(i, j);
                if (bMasked && !IsElementPixel(i, j))
                    c = dx < page.width() && dy < page.height() ? page.pixel(dx, dy) : qRgb(255, 255, 255);
                screen.setPixel(dx, dy, c);
            }
    }
    // The page over the last rectangle less the new one.
    void Uncover(int lx, int ly, int x, int y)
    {
        const int w = rcElement.Width(), h = rcElement.Height();
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                const int dx = lx + i, dy = ly + j;
                if (dx >= x && dx < x + w && dy >= y && dy < y + h)
                    continue;
                if (dx < 0 || dy < 0 || dx >= screen.width() || dy >= screen.height())
                    continue;
                screen.setPixel(dx, dy, page.pixel(dx, dy));
            }
    }
};

// A window of the page's size showing a picture, and the engines' inputs.
class StageTest
{
public:
    CStageWnd stage;
    QImage page;
    CRect rcElement;

    void MakeStage(int w, int h, const CRect& rc)
    {
        EnsureQtApp();
        if (stage.GetSafeHwnd() != nullptr)
            stage.DestroyWindow();
        stage.CreateEx(0, nullptr, "stage", WS_POPUP | WS_VISIBLE, CRect(20, 20, 20 + w, 20 + h), nullptr, 0);
        PumpPending();
        page = MakePage(w, h);
        rcElement = rc;
    }
    void Destroy()
    {
        CAnimationEffect::SetFrameObserver(nullptr);
        if (stage.GetSafeHwnd() != nullptr)
            stage.DestroyWindow();
    }
    void Show(const QImage& picture)
    {
        CClientDC dc(&stage);
        CBitmap bitmap;
        bitmap.CreateFromImage(picture);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* pOld = mem.SelectObject(&bitmap);
        dc.BitBlt(0, 0, picture.width(), picture.height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOld);
        GdiFlush();
    }
    QImage Screen()
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(stage.GetWidget()->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

inline void WriteFrame(const QImage& frame, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "animation-frames";
    std::filesystem::create_directories(dir);
    frame.scaled(frame.width() * 2, frame.height() * 2).save(QString::fromStdString((dir / name).string()));
}

// Frames at 0, 25, 50, 75 and 100 % of a run: before it, its frames, after.
inline std::vector<size_t> SheetIndices(size_t nShots)
{
    std::vector<size_t> indices;
    for (const int nPercent : {0, 25, 50, 75, 100})
        indices.push_back(static_cast<size_t>((nShots - 1) * nPercent / 100));
    return indices;
}

} // namespace engine_test
