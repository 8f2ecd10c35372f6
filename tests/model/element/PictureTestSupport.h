// Pictures for the picture-frame tests, made here from the documented
// layouts: animated GIFs (our own small writer, uncompressed LZW), BMP, PNG
// and JPEG files through the foundation's writers, and picture frames
// holding them.
#pragma once

#include "foundation/image/ImageWriters.h"
#include "foundation/image/PackedDib.h"
#include "framework/core/Color.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"

#include <cstring>
#include <memory>
#include <vector>

// One GIF frame: its place on the logical screen, its pixels as indices
// into the eight-colour table (row by row), delay, disposal and the
// transparent index (-1: none).
struct GifFrameSpec
{
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<BYTE> pixels;
    int delay = 0;
    int disposal = 0;
    int transparent = -1;
};

inline void PutLe16(std::vector<BYTE>& out, int v)
{
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

// A frame of one colour index, with an optional hole of the transparent
// index at (hx, hy, hw, hh) within the frame.
inline GifFrameSpec SolidGifFrame(int left, int top, int w, int h, BYTE index, int delay, int disposal,
                                  int transparent = -1, RECT hole = RECT{0, 0, 0, 0})
{
    GifFrameSpec f{left, top, w, h, std::vector<BYTE>(static_cast<size_t>(w * h), index), delay, disposal, transparent};
    for (int y = hole.top; y < hole.bottom; ++y)
        for (int x = hole.left; x < hole.right; ++x)
            if (x >= 0 && y >= 0 && x < w && y < h && transparent >= 0)
                f.pixels[static_cast<size_t>(y * w + x)] = static_cast<BYTE>(transparent);
    return f;
}

// A GIF89a of the logical screen w x h with an eight-colour global table.
// The image data uses 4-bit codes and a clear code every six pixels, so the
// code width never grows.
inline std::vector<BYTE> MakeGif(int w, int h, const COLORREF (&palette)[8], const std::vector<GifFrameSpec>& frames)
{
    std::vector<BYTE> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(out, w);
    PutLe16(out, h);
    out.push_back(0xF2); // global table of 8 colours
    out.push_back(0);
    out.push_back(0);
    for (COLORREF c : palette)
    {
        out.push_back(GetRValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetBValue(c));
    }
    for (const GifFrameSpec& f : frames)
    {
        out.insert(out.end(), {0x21, 0xF9, 0x04});
        out.push_back(static_cast<BYTE>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)));
        PutLe16(out, f.delay);
        out.push_back(static_cast<BYTE>(f.transparent >= 0 ? f.transparent : 0));
        out.push_back(0);
        out.push_back(0x2C);
        PutLe16(out, f.left);
        PutLe16(out, f.top);
        PutLe16(out, f.width);
        PutLe16(out, f.height);
        out.push_back(0);
        out.push_back(3); // minimum code size
        std::vector<BYTE> data;
        unsigned acc = 0;
        int bits = 0;
        auto put = [&](unsigned code) {
            acc |= code << bits;
            bits += 4;
            while (bits >= 8)
            {
                data.push_back(static_cast<BYTE>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (size_t i = 0; i < f.pixels.size(); ++i)
        {
            if (i % 6 == 0)
                put(8);
            put(f.pixels[i] & 7);
        }
        put(9);
        if (bits > 0)
            data.push_back(static_cast<BYTE>(acc & 0xFF));
        for (size_t i = 0; i < data.size(); i += 255)
        {
            const size_t n = std::min<size_t>(255, data.size() - i);
            out.push_back(static_cast<BYTE>(n));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                       data.begin() + static_cast<std::ptrdiff_t>(i + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

inline constexpr COLORREF kGifPalette[8] = {RGB(255, 255, 255), RGB(220, 0, 0), RGB(0, 160, 0),   RGB(0, 0, 220),
                                            RGB(255, 200, 0),   RGB(0, 0, 0),   RGB(255, 0, 255), RGB(0, 200, 200)};

// The three-frame animation of the tests on an 8 x 8 screen: a red square
// (disposal 1), a green 4 x 4 in the middle with a transparent hole,
// removed again after it is shown (disposal 2), and a blue 2 x 2 at the
// top-left corner (disposal 1). Delays 2, 3 and 4 hundredths, times
// nSlower.
inline std::vector<BYTE> ThreeFrameGif(int nSlower = 1)
{
    return MakeGif(8, 8, kGifPalette,
                   {SolidGifFrame(0, 0, 8, 8, 1, 2 * nSlower, 1),
                    SolidGifFrame(2, 2, 4, 4, 2, 3 * nSlower, 2, 6, RECT{1, 1, 3, 3}),
                    SolidGifFrame(0, 0, 2, 2, 3, 4 * nSlower, 1)});
}

// A 24-bit packed DIB of w x h whose pixel (x, y) is colour(x, y).
template <class F> CPackedDib MakeDibOf(int w, int h, F colour)
{
    CPackedDib dib = MakeDib24(w, h);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = colour(x, y);
            BYTE* p = dib.data() + 40 + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return dib;
}

// The DIB's rows as BITMAP-described top-down rows for the writers.
inline std::vector<BYTE> EncodeDib(const CPackedDib& dib, int w, int h, bool png)
{
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    BITMAP bm{0, w, -h, static_cast<LONG>(stride), 1, 24, nullptr};
    std::vector<BYTE> out;
    if (png)
        EncodePng(dib.data() + 40, bm, out);
    else
        EncodeJpeg(dib.data() + 40, bm, 95, out);
    return out;
}

inline std::vector<BYTE> EncodeBmpFile(const CPackedDib& dib)
{
    std::vector<BYTE> out;
    EncodeBmp(dib.data(), dib.size(), out);
    return out;
}

// A picture frame over rc holding the bytes, framed by a 1-pixel black
// line, without background.
inline std::unique_ptr<COlvoObject> MakePicture(RECT rc, const std::vector<BYTE>& bytes, COLORREF transparent = 0,
                                                COLORREF background = CLR_NONE)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::PictureBox;
    d.Rect = rc;
    d.DiagramStyle.Shape = StyleData::ShapeRectangle;
    d.DiagramStyle.Width = 1;
    d.DiagramStyle.Foreground = RGB(0, 0, 0);
    d.DiagramStyle.Background = background;
    d.DiagramStyle.TextColor = 0;
    d.DiagramStyle.BackColor = CLR_NONE;
    d.Property.PictureBox.TransparentColor = transparent;
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    if (!bytes.empty())
        e->SetPictureData(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), true);
    return e;
}
