// Pictures decoded at most at the size they are drawn: the very pixels that
// stretching the whole decoded picture puts on the page, one decoding for
// repeated drawings, and the budget of the decoded forms held at once.
#include "foundation/image/PictureCache.h"

#include "foundation/image/DrawDib.h"
#include "foundation/image/JpegImage.h"
#include "foundation/image/PictureDraw.h"
#include "foundation/image/PngReader.h"
#include "foundation/image/SampledDib.h"

#include "framework/jpeg/Jpeg.h"
#include "resources/Tamble/Tamble.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/StreamedPng.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace picture_cache_test
{

namespace
{

// The colour a canvas is filled with before drawing, so a pixel still showing it was not painted.
constexpr COLORREF kUnder = RGB(123, 45, 67);

// Every pixel its own colour, so that a pixel taken from the wrong place shows.
COLORREF Noise(int x, int y)
{
    // Unsigned arithmetic wraps by definition, so the large products are harmless and give the
    // same value on each run.
    const unsigned v = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
    // The low three bytes become red, green and blue: x = 0, y = 1 gives v = 40503 = 0x9E37, hence
    // RGB(55, 158, 0).
    return RGB(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

std::vector<BYTE> NoiseJpeg(int width, int height)
{
    std::vector<BYTE> rows(static_cast<size_t>(width) * 3 * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const COLORREF c = Noise(x, y);
            // Rows are packed without padding, 183 bytes for a width of 61, which is why width * 3
            // is passed as the stride below. Pixel (2, 1) starts at (1 * 61 + 2) * 3 = 189.
            BYTE* p = rows.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            // Bytes are stored blue first, as in a 24-bit DIB.
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    std::vector<BYTE> out;
    EXPECT_TRUE(Jpeg::WriteImage(rows.data(), width, height, width * 3, true, 90, out));
    return out;
}

struct Picture
{
    std::string name;
    std::vector<BYTE> bytes;
    CPackedDib whole; // the picture decoded at its own size
    // Chooses between the JPEG and the PNG drawer in DrawPicture.
    bool jpeg;
};

std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures;
    auto png = [&](const std::string& name, std::vector<BYTE> bytes) {
        // The decoding has to come before the push below, which moves the bytes away.
        CPackedDib whole = DecodePngBytes(bytes.data(), bytes.size());
        pictures.push_back(Picture{name, std::move(bytes), std::move(whole), false});
    };
    for (const char* fixture : {"png_rgb8.png", "png_palette1.png", "png_palette2.png", "png_palette4.png",
                                "png_palette8.png", "png_grey16.png", "png_rgba8.png"})
        png(fixture, ReadImageFixture(fixture));
    png("noise", StreamedPng(61, 47, Noise));
    // The same pixels as "noise" in another row order, which takes the decoder down its interlaced
    // path.
    png("interlaced noise", StreamedPng(61, 47, Noise, true));
    std::vector<BYTE> jpeg = NoiseJpeg(61, 47);
    CPackedDib whole = DecodeJpegBytes(jpeg.data(), jpeg.size());
    pictures.push_back(Picture{"JPEG noise", std::move(jpeg), std::move(whole), true});
    return pictures;
}

struct Canvas : ImageCanvas
{
    // The shifted origin exposes drawing that ignores the viewport: logical (0, 0) lands on pixel
    // (7, 3). The largest place in the tests, 150 x 110, still ends inside the canvas at (157,
    // 113).
    Canvas() : ImageCanvas(160, 120, kUnder) { dc.SetViewportOrg(7, 3); }
};

CSize DrawPicture(CDC* pDC, const Picture& p, const RECT& rc, const RECT* pCrop, DWORD flags)
{
    return p.jpeg ? DrawJpegImage(pDC, rc, pCrop, p.bytes.data(), p.bytes.size(), flags, 100)
                  : DrawPngImage(pDC, rc, pCrop, p.bytes.data(), p.bytes.size(), flags, 100);
}

// Calls of CountedDecode, failed ones included. It is shared by the tests, so each one that counts
// sets it to 0 first.
int g_nDecodes = 0;
CPackedDib CountedDecode(const void* data, size_t size, const DibSampling& s, size_t maxWorkBytes, bool* pWorkShort)
{
    ++g_nDecodes;
    return DecodePngSampled(data, size, s, maxWorkBytes, pWorkShort);
}

// Samples the whole 61 x 47 noise picture down to width x height.
DibSampling Shrunk(int width, int height)
{
    return DibSampling{0, 0, 61, 47, width, height};
}

// The process's cache with a budget for one test, put back afterwards.
struct BudgetForTest
{
    // Clearing first keeps forms left by earlier drawings from taking up part of the small budget.
    explicit BudgetForTest(size_t budget)
    {
        CPictureCache::Instance().Clear();
        CPictureCache::Instance().SetBudget(budget);
    }
    ~BudgetForTest()
    {
        CPictureCache::Instance().SetBudget(kDecodedPictureBudget);
        CPictureCache::Instance().Clear();
    }
};

} // namespace

TEST(PictureCache, DrawnPicturesAreTheWholePictureStretched)
{
    struct Place
    {
        // Used only in the trace of a failing case.
        const char* name;
        RECT rc;
        // Margins cut from each side, not a rectangle within the picture: {5, 3, 7, 2} leaves 49 x
        // 42 of 61 x 47. Negative margins reach beyond the picture.
        RECT crop;
        bool hasCrop;
    };
    const Place places[] = {
        {"at its size", {0, 0, 61, 47}, {}, false},
        {"shrunk", {3, 5, 23, 17}, {}, false},
        {"to one pixel", {10, 10, 11, 11}, {}, false},
        {"enlarged", {0, 0, 150, 110}, {}, false},
        {"narrow and tall", {2, 0, 30, 115}, {}, false},
        {"shrunk with margins", {4, 4, 30, 20}, {5, 3, 7, 2}, true},
        {"with negative margins", {4, 4, 40, 40}, {-4, 2, 3, -5}, true},
        {"margins past the picture", {4, 4, 40, 40}, {50, 30, 40, 30}, true},
    };
    const DWORD flags[] = {0, DrawDibMirror, DrawDibUpsideDown, DrawDibMirror | DrawDibUpsideDown};
    for (const Picture& p : Pictures())
    {
        SCOPED_TRACE(p.name);
        ASSERT_FALSE(p.bytes.empty());
        ASSERT_FALSE(p.whole.empty());
        const BITMAPINFOHEADER h = HeaderOf(p.whole);
        for (const Place& place : places)
            for (DWORD f : flags)
            {
                SCOPED_TRACE(std::string(place.name) + " flags " + std::to_string(f));
                const RECT* pCrop = place.hasCrop ? &place.crop : nullptr;
                Canvas whole, drawn;
                // The reference: the full decoding stretched by DrawDIB with the same rectangle,
                // margins and flags.
                DrawDIB(&whole.dc, place.rc, pCrop, p.whole.data(), p.whole.size(), f, 100, SRCCOPY);
                // The drawer reports the picture's own size, whatever the destination or the
                // margins.
                EXPECT_EQ(DrawPicture(&drawn.dc, p, place.rc, pCrop, f), CSize(h.biWidth, h.biHeight));
                // Exact equality holds for the JPEG too, since both sides decode the same bytes.
                // It also covers the ground outside the rectangle.
                EXPECT_TRUE(drawn.image == whole.image);
            }
    }
    CPictureCache::Instance().Clear();
}

TEST(PictureCache, APictureIsDecodedOnceForEachSizeItIsDrawnAt)
{
    // 64 MB is far more than these small forms need, so a second decoding can't be put down to a
    // form pushed out for room.
    CPictureCache cache(size_t(64) << 20);
    // Both hold the same pixels in different bytes, so sharing a form between them would show as a
    // missing decoding.
    const std::vector<BYTE> a = StreamedPng(61, 47, Noise), b = StreamedPng(61, 47, Noise, true);
    const std::vector<BYTE> damaged(a.begin(), a.begin() + static_cast<long>(a.size() / 2));
    struct Step
    {
        const char* name;
        const std::vector<BYTE>* bytes;
        DibSampling sampling;
        PictureFetch result;
        int decodes; // in all, after the step
    };
    const Step steps[] = {
        {"first drawing", &a, Shrunk(20, 10), PictureFetch::Decoded, 1},
        {"drawn again", &a, Shrunk(20, 10), PictureFetch::Decoded, 1},
        {"drawn larger", &a, Shrunk(40, 30), PictureFetch::Decoded, 2},
        {"back at the first size", &a, Shrunk(20, 10), PictureFetch::Decoded, 2},
        {"other bytes", &b, Shrunk(20, 10), PictureFetch::Decoded, 3},
        {"bytes that do not decode", &damaged, Shrunk(20, 10), PictureFetch::Undecodable, 4},
        {"tried no more", &damaged, Shrunk(20, 10), PictureFetch::Undecodable, 4},
    };
    g_nDecodes = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        // Starts as a value no step expects, so a Get that leaves it unset fails the check.
        PictureFetch result = PictureFetch::OverBudget;
        auto form = cache.Get(s.bytes->data(), s.bytes->size(), s.sampling, CountedDecode, &result);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(g_nDecodes, s.decodes);
        if (s.result == PictureFetch::Decoded)
        {
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(HeaderOf(*form).biWidth, s.sampling.outW);
            EXPECT_EQ(HeaderOf(*form).biHeight, s.sampling.outH);
        }
    }
}

TEST(PictureCache, OldFormsMakeRoomAndAFormPastTheBudgetIsRefused)
{
    const std::vector<BYTE> png = StreamedPng(61, 47, Noise);
    // Forms of 30 x 30 pixels of four parts of the picture. While a form is
    // decoded, room for it with a full colour table is kept: the budget holds
    // three forms, not four.
    const size_t form = PackedDibBytes(30, 30, 24, 0), reserved = form + 256 * sizeof(RGBQUAD);
    // With a 40-byte header and rows of 92 bytes, a form takes 2800 bytes and its reservation
    // 3824, so the budget is 9524. A third form fits (5600 + 3824 = 9424); a fourth does not (8400
    // + 3824) until one is dropped.
    CPictureCache cache(2 * form + reserved + 100);
    // Only the left edge of the sampled part differs, which makes four distinct forms of equal
    // size.
    auto part = [](int x) { return DibSampling{x, 0, 50, 47, 30, 30}; };
    g_nDecodes = 0;
    for (int x : {0, 1, 2, 3})
        EXPECT_NE(cache.Get(png.data(), png.size(), part(x), CountedDecode, nullptr), nullptr);
    EXPECT_EQ(g_nDecodes, 4);
    // Held bytes count the finished forms alone; the room reserved for a colour table is given
    // back.
    EXPECT_EQ(cache.GetHeldBytes(), 3 * form);
    // The least recently drawn went; the others stayed.
    for (int x : {3, 2, 1})
        cache.Get(png.data(), png.size(), part(x), CountedDecode, nullptr);
    EXPECT_EQ(g_nDecodes, 4);
    // Part 0 was the one dropped, so it has to be decoded again.
    cache.Get(png.data(), png.size(), part(0), CountedDecode, nullptr);
    EXPECT_EQ(g_nDecodes, 5);

    // Alone past the budget: refused without decoding, the held forms kept.
    const size_t held = cache.GetHeldBytes();
    PictureFetch result = PictureFetch::Decoded;
    // At full size the form takes 184 * 47 + 40 = 8688 bytes. That alone is below 9524, but with
    // the 1024 bytes reserved for a colour table it comes to 9712.
    const DibSampling big{0, 0, 61, 47, 61, 47};
    EXPECT_EQ(cache.Get(png.data(), png.size(), big, CountedDecode, &result), nullptr);
    EXPECT_EQ(result, PictureFetch::OverBudget);
    EXPECT_EQ(g_nDecodes, 5);
    EXPECT_EQ(cache.GetHeldBytes(), held);
    // True once for given bytes and false from then on, which lets a caller report a refusal a
    // single time.
    EXPECT_TRUE(cache.FirstRefusal(png.data(), png.size()));
    EXPECT_FALSE(cache.FirstRefusal(png.data(), png.size()));
}

TEST(PictureCache, InterlacedPictureNeedsItsWholeBufferWithinTheBudget)
{
    const std::vector<BYTE> png = StreamedPng(61, 47, Noise, true);
    const size_t whole = PackedDibBytes(61, 47, 24, 0);
    // Every row of an interlaced picture is complete only after the last
    // pass: without room for them all it does not decode.
    EXPECT_TRUE(DecodePngSampled(png.data(), png.size(), Shrunk(10, 10), whole - 100).empty());
    // Exactly the size of the full picture is enough, so the limit is inclusive.
    EXPECT_FALSE(DecodePngSampled(png.data(), png.size(), Shrunk(10, 10), whole).empty());
    // Rows of a plain picture come one at a time.
    const std::vector<BYTE> plain = StreamedPng(61, 47, Noise);
    EXPECT_FALSE(DecodePngSampled(plain.data(), plain.size(), Shrunk(10, 10), 0).empty());
}

TEST(PictureCache, DrawingPastTheBudgetDrawsNothingAndTellsTheUserOnce)
{
    const std::vector<BYTE> png = StreamedPng(61, 47, Noise);
    // The 1024 bytes are the colour table reservation (256 entries of 4 bytes), so a 20 x 20 form
    // just fits, while 60 x 40 needs 7240 bytes for the form alone.
    const BudgetForTest budget(PackedDibBytes(20, 20, 24, 0) + 1024);
    CMessageCapture messages;
    for (const RECT& rc : {RECT{0, 0, 20, 20}, RECT{0, 0, 60, 40}, RECT{0, 0, 60, 40}})
    {
        Canvas drawn;
        // The second and third rectangles are the same, to repeat a refused drawing.
        const bool fits = rc.right == 20;
        // The size is returned even when the drawing is refused, so it does not tell whether
        // anything was painted.
        EXPECT_EQ(DrawPngImage(&drawn.dc, rc, nullptr, png.data(), png.size(), 0, 100), CSize(61, 47));
        EXPECT_EQ(drawn.At(10, 10) != kUnder, fits);
    }
    // Two drawings were refused, yet there is one message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], OlvoLoadString(40150).GetString());
}

} // namespace picture_cache_test
