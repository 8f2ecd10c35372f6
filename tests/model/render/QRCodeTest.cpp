// The QR code element: the modules read back from the pixels are the
// encoder's matrix, the grey backdrop only on the screen, and the
// crossed-out square for a code that cannot be encoded or has no room.
#include "tests/model/render/TablePaintingSupport.h"

#include "foundation/text/QrCodeText.h"
#include "model/qr/QREncoder.h"

#include <memory>

// This file's own names, apart from those of the files built with it.
namespace qr_code_test
{

using namespace TablePaintingSamples;

namespace
{

constexpr COLORREF kDark = RGB(0, 0, 96);
constexpr COLORREF kBackdrop = RGB(0xF0, 0xF0, 0xF0);

} // namespace

class QRCodeTest : public TablePaintingTest
{
protected:
    std::unique_ptr<COlvoObject> MakeCode(RECT rc, const char* pszText, int level = 1, int version = 0)
    {
        auto e = std::make_unique<COlvoObject>(ElementKind::QRCode, &styles);
        e->m_ObjectData.Rect = rc;
        StyleCell(*e, 0, CLR_NONE);
        e->SetForeground(kDark);
        QrCodeProperty& q = e->m_ObjectData.Property.QrCode;
        q.ErrorLevel = level;
        q.Version = version;
        q.MaskSetting = 0;
        q.CarrierFormat = QRTEXT_PLAIN;
        e->SetText(pszText);
        return e;
    }

    // The encoder's matrix for what the element carries.
    static std::unique_ptr<CQREncoder> Expected(const char* pszText, int level = 1)
    {
        auto enc = std::make_unique<CQREncoder>();
        const CString text = MakeQrCodeText(pszText, QRTEXT_PLAIN, 0);
        EXPECT_TRUE(enc->Encode(level, 0, TRUE, -1, text.GetString(), text.GetLength()));
        return enc;
    }
};

TEST_F(QRCodeTest, ModulesReadBackAreTheEncodersMatrix)
{
    struct Case
    {
        const char* name;
        const char* text;
        int side;
        int zoom;
    } cases[] = {
        {"21 modules in 63 pixels", "HELLO", 63, 100},
        {"21 modules, 2 pixels each at 50 %", "HELLO", 90, 50},
        {"a longer text in a wider box", "https://tivane.example/pages/qr?id=0123456789", 150, 200},
        {"Japanese text", "\x93\xfa\x96\x7b\x8c\xea", 100, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeCode(RECT{10, 10, 10 + c.side, 10 + c.side + 20}, c.text);
        const auto enc = Expected(c.text);
        const int n = enc->GetSize();
        const CRect r = e->GetRect(c.zoom, true, false, false, true);
        const int s = std::min(r.Width(), r.Height());
        ASSERT_GE(s, n);
        const int m = s / n;
        RasterFixture fx((20 + c.side + 20) * c.zoom / 100 + 1, (20 + c.side + 40) * c.zoom / 100 + 1);
        e->Draw(&fx.dc, c.zoom, DrawModeColor, true, nullptr, nullptr);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // Every pixel of the module has its colour.
                const COLORREF want = enc->IsDark(x, y) ? kDark : kWhite;
                for (int py = 0; py < m; ++py)
                    for (int px = 0; px < m; ++px)
                        ASSERT_EQ(fx.At(r.left + x * m + px, r.top + y * m + py), want) << "module " << x << "," << y;
            }
        // Below the n*m square the screen shows the grey backdrop.
        EXPECT_EQ(fx.At(r.left + 1, r.top + n * m), kBackdrop);
    }
}

// The grey backdrop only marks the element's extent on the screen.
TEST_F(QRCodeTest, NoBackdropInPresentationsClipboardBitmapsAndThumbnails)
{
    for (DWORD flags : {DWORD(DrawFlag::Presentation), DWORD(DrawFlag::ClipboardBitmap), DWORD(DrawModeThumbnail)})
    {
        SCOPED_TRACE(flags);
        auto e = MakeCode(RECT{10, 10, 73, 93}, "HELLO");
        RasterFixture fx(100, 110);
        e->Draw(&fx.dc, 100, flags, true, nullptr, nullptr);
        EXPECT_EQ(fx.At(20, 85), kWhite);
    }
}

// Too small for one pixel a module, or a text no version holds: a white
// square crossed out in the line colour.
TEST_F(QRCodeTest, CrossedOutSquare)
{
    const std::string tooLong(4000, 'a');
    struct Case
    {
        const char* name;
        RECT rc;
        std::string text;
    } cases[] = {{"21 modules in 20 pixels", {10, 10, 30, 40}, "HELLO"},
                 {"text longer than version 40 holds", {10, 10, 70, 70}, tooLong}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeCode(c.rc, c.text.c_str(), 3);
        RasterFixture fx(90, 90);
        e->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
        const CRect r = e->GetRect(100, true, false, false, true);
        const int s = std::min(r.Width(), r.Height());
        // Both diagonals cross in the middle, the outline runs round.
        EXPECT_EQ(fx.At(r.left + s / 2, r.top + s / 2), kDark);
        EXPECT_EQ(fx.At(r.left, r.top + s / 2), kDark);
        EXPECT_EQ(fx.At(r.left + s / 2, r.top), kDark);
        // Off the lines inside the square: white, not the backdrop.
        EXPECT_EQ(fx.At(r.left + s / 2, r.top + s / 4), kWhite);
        // Below the square the backdrop shows.
        if (r.Height() > s + 4)
        {
            EXPECT_EQ(fx.At(r.left + s / 2, r.top + s + 3), kBackdrop);
        }
    }
}

// A code without text carries the product's web page.
TEST_F(QRCodeTest, EmptyCodeCarriesTheProductPage)
{
    auto e = MakeCode(RECT{0, 0, 120, 120}, "");
    auto withPage = MakeCode(RECT{0, 0, 120, 120}, OlvoLoadString(40018));
    EXPECT_EQ(DifferingPixels(Picture(*e, {120, 120}, 100), Picture(*withPage, {120, 120}, 100)), 0);
}

TEST_F(QRCodeTest, GoldenImages)
{
    ExpectGoldenShape("qrcode", "hello", {100, 100}, [this] { return MakeCode(RECT{10, 10, 90, 90}, "HELLO"); });
    // A text no version holds: crossed out at every zoom.
    ExpectGoldenShape("qrcode", "crossed-out", {60, 60}, [this] {
        return MakeCode(RECT{10, 10, 50, 50}, std::string(4000, 'a').c_str(), 3);
    });
}

} // namespace qr_code_test
