// The icon-and-label picture: its records as readers of such pictures
// expect them, how it plays, how a long label wraps, and what libwmf (a
// reader nobody here wrote) makes of it.
#include "framework/gdi/IconLabelMetafile.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/GdiObject.h"
#include "tests/support/GdiTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace icon_label_metafile_test
{

namespace
{

// A metafile record without its six-byte header. Window-extent and blit records hold their
// arguments last first, so the indexes used below run backwards.
struct Record
{
    WORD fn;
    std::vector<BYTE> params;
    SHORT S(size_t i) const
    {
        SHORT v;
        std::memcpy(&v, params.data() + 2 * i, 2);
        return v;
    }
    // The index still counts 16-bit words, so D(0) takes up words 0 and 1 and the next value is
    // S(2). Copying the bytes keeps the read valid where the value is not four-byte aligned.
    DWORD D(size_t i) const
    {
        DWORD v;
        std::memcpy(&v, params.data() + 2 * i, 4);
        return v;
    }
};

// Walks the records after the metafile header, stepping by each record's own size, which counts
// 16-bit words and includes the record's header. A broken size ends the walk early, and the list
// then lacks its end record.
std::vector<Record> Records(const std::vector<BYTE>& bits)
{
    std::vector<Record> out;
    size_t at = sizeof(METAHEADER);
    while (at + 6 <= bits.size())
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, bits.data() + at, 4);
        std::memcpy(&fn, bits.data() + at + 4, 2);
        // Three words are the header alone; a smaller size would make the parameter range run
        // backwards, and zero would keep the walk from moving on.
        if (words < 3 || at + words * 2 > bits.size())
            break;
        out.push_back(Record{fn, std::vector<BYTE>(bits.begin() + at + 6, bits.begin() + at + words * 2)});
        at += words * 2;
        if (fn == 0)
            break;
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<Record>& records)
{
    std::vector<std::string> texts;
    for (const Record& r : records)
    {
        // 0x0A32 is the ExtTextOut record: y, x, byte count and options come first, so the count
        // is word 2 and the text starts at byte 8. This holds only while the options ask for no
        // rectangle, which would sit before the text.
        if (r.fn == 0x0A32)
            texts.emplace_back(reinterpret_cast<const char*>(r.params.data() + 8), r.S(2));
    }
    return texts;
}

// A 32 x 32 red icon with a transparent 8 x 8 corner and a blue middle.
HICON TestIcon()
{
    // Alpha is only 0 or 255 here and clear pixels are all zero, so premultiplied and plain colour
    // values are the same numbers.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(255, 0, 0, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    return CreateIconFromImage(image);
}

// Owns the metafile handle made for a label and keeps a copy of its bytes for parsing. Copying is
// ruled out because two destructors would delete the same handle.
struct Picture
{
    METAFILEPICT mfp{};
    std::vector<BYTE> bits;
    explicit Picture(const char* pszLabel)
    {
        HICON hIcon = TestIcon();
        mfp = OleMetafilePictFromIconAndLabel(hIcon, pszLabel);
        DestroyIcon(hIcon);
        if (mfp.hMF != nullptr)
            bits = mfp.hMF->bytes;
    }
    ~Picture() { DeleteMetaFile(mfp.hMF); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    CSize Window() const
    {
        for (const Record& r : Records(bits))
        {
            // 0x020C sets the window extent, height first, so word 1 is the width.
            if (r.fn == 0x020C)
                return CSize(r.S(1), r.S(0));
        }
        return CSize();
    }
};

TEST(IconLabelMetafile, IconIsMaskThenColourAndTheLabelIsText)
{
    Picture pic("Plan");
    ASSERT_NE(pic.mfp.hMF, nullptr);
    EXPECT_EQ(pic.mfp.mm, MM_ANISOTROPIC);
    const std::vector<Record> records = Records(pic.bits);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().fn, 0);

    METAHEADER h;
    std::memcpy(&h, pic.bits.data(), sizeof(h));
    EXPECT_EQ(h.mtHeaderSize, 9);
    EXPECT_EQ(h.mtSize * 2, pic.bits.size());
    DWORD nMax = 0;
    for (const Record& r : records)
        nMax = std::max<DWORD>(nMax, static_cast<DWORD>(3 + r.params.size() / 2));
    EXPECT_EQ(h.mtMaxRecord, nMax);
    EXPECT_EQ(h.mtNoObjects, 1);

    std::vector<const Record*> blts;
    for (const Record& r : records)
    {
        if (r.fn == 0x0B41)
            blts.push_back(&r);
    }
    ASSERT_EQ(blts.size(), 2u);
    struct Expect
    {
        DWORD rop;
        WORD bits;
    };
    // The order matters. The one-bit mask is ANDed first, keeping the page where it is white and
    // blackening it elsewhere; XOR then puts the colours on black unchanged. The other way round,
    // the mask would black out the colours.
    const Expect expect[] = {{SRCAND, 1}, {SRCINVERT, 24}};
    for (size_t i = 0; i < 2; ++i)
    {
        const Record& r = *blts[i];
        EXPECT_EQ(r.D(0), expect[i].rop) << i;
        BITMAPINFOHEADER bih;
        // Ten words come before the bitmap header: the raster operation in 0 and 1, source height,
        // width, y and x in 2 to 5, then destination height, width, y and x in 6 to 9.
        std::memcpy(&bih, r.params.data() + 20, sizeof(bih));
        EXPECT_EQ(bih.biBitCount, expect[i].bits) << i;
        EXPECT_EQ(bih.biWidth, 32);
        EXPECT_EQ(bih.biHeight, 32);
        EXPECT_EQ(r.S(7), 32) << "destination width";
        EXPECT_EQ(r.S(6), 32) << "destination height";
        EXPECT_EQ(r.S(8), 0) << "at the top";
    }
    EXPECT_EQ(Texts(records), std::vector<std::string>{"Plan"});

    // Extents in hundredths of a millimetre of the window's pixels.
    const CSize window = pic.Window();
    EXPECT_GE(window.cx, 32);
    EXPECT_GT(window.cy, 32) << "the label under the icon";
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // An inch is 2540 hundredths of a millimetre: at 96 pixels an inch, a window 48 wide gives 48
    // * 2540 / 96 = 1270.
    EXPECT_EQ(pic.mfp.xExt, MulDiv(window.cx, 2540, dc.GetDeviceCaps(LOGPIXELSX)));
    EXPECT_EQ(pic.mfp.yExt, MulDiv(window.cy, 2540, dc.GetDeviceCaps(LOGPIXELSY)));
}

// Played over a coloured page, the icon's transparent part leaves the page
// and its opaque part shows its own colours.
TEST(IconLabelMetafile, PlaysWithTheIconMaskedOverThePage)
{
    Picture pic("Plan");
    const CSize window = pic.Window();
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(pic.bits.size()), pic.bits.data(), nullptr, &pic.mfp);
    ASSERT_NE(emf, nullptr);
    RasterFixture f(window.cx, window.cy, RGB(0, 255, 0));
    RECT rc{0, 0, window.cx, window.cy};
    PlayEnhMetaFile(&f.dc, emf, &rc);
    DeleteEnhMetaFile(emf);
    // The icon is centred across the window: a window 40 wide would put its left edge at 4. The
    // points below are icon coordinates moved by this much.
    const int x0 = (window.cx - 32) / 2;
    EXPECT_EQ(f.At(x0 + 2, 2), RGB(0, 255, 0)) << "transparent corner";
    EXPECT_EQ(f.At(x0 + 28, 4), RGB(255, 0, 0));
    EXPECT_EQ(f.At(x0 + 16, 16), RGB(0, 0, 255));
    // The label's ink lies under the icon.
    int nInk = 0;
    for (int y = 33; y < window.cy; ++y)
        for (int x = 0; x < window.cx; ++x)
            nInk += f.At(x, y) != RGB(0, 255, 0) ? 1 : 0;
    EXPECT_GT(nInk, 0);
    f.Pixels().save(
        QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "icon-label-played.png").string()));
}

TEST(IconLabelMetafile, LongLabelsWrapIntoTwoLines)
{
    struct Case
    {
        const char* label;
        int nMaxBytes; // the width in bytes at 8 pixels a byte
        const char* first;
        const char* second;
    };
    // A line breaks after a space or backslash, which stays on the first line: with 12 bytes,
    // "alpha beta " takes 11 and "gamma" no longer fits. With no such place the cut falls at the
    // limit. The second line takes the rest, even 8 bytes at a limit of 5.
    const Case cases[] = {
        {"short", 12, "short", ""},
        {"alpha beta gamma delta", 12, "alpha beta ", "gamma delta"},
        {"folder\\sub\\name.txt", 12, "folder\\sub\\", "name.txt"},
        {"abcdefghijklmnopq", 12, "abcdefghijkl", "mnopq"},
        // Double-byte characters are never split.
        {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9", 5, "\x82\xa0\x82\xa2", "\x82\xa4\x82\xa6\x82\xa8\x82\xa9"},
        // However narrow, the first line holds a character.
        {"\x82\xa0xyz", 0, "\x82\xa0", "xyz"},
    };
    auto measure = [](const CString& s) { return s.GetLength() * 8; };
    for (const Case& c : cases)
    {
        const IconLabelLines lines = SplitIconLabel(c.label, c.nMaxBytes * 8, measure);
        EXPECT_STREQ(lines.first.GetString(), c.first) << c.label;
        EXPECT_STREQ(lines.second.GetString(), c.second) << c.label;
    }

    Picture pic("A rather long label for a file name.txt");
    const std::vector<std::string> texts = Texts(Records(pic.bits));
    ASSERT_EQ(texts.size(), 2u);
    // Joining the two lines gives the label back, so the break drops no character, not even a
    // space.
    EXPECT_EQ(texts[0] + texts[1], "A rather long label for a file name.txt");
}

TEST(IconLabelMetafile, NoIconNoPicture)
{
    const METAFILEPICT mfp = OleMetafilePictFromIconAndLabel(nullptr, "Plan");
    EXPECT_EQ(mfp.hMF, nullptr);
}

// libwmf reads the picture as a placeable file: it finds the label's text
// and draws the icon.
TEST(IconLabelMetafile, LibwmfReadsThePicture)
{
    const QString svgTool = QStandardPaths::findExecutable("wmf2svg");
    const QString pngTool = QStandardPaths::findExecutable("wmf2gd");
    if (svgTool.isEmpty() || pngTool.isEmpty())
        GTEST_SKIP() << "libwmf-bin is not installed";
    Picture pic("Plan");
    const CSize window = pic.Window();
    PLACEABLEMETAHEADER ph{};
    ph.key = PLACEABLE_WMF_KEY;
    ph.right = static_cast<SHORT>(window.cx);
    ph.bottom = static_cast<SHORT>(window.cy);
    ph.inch = 96;
    const auto* w = reinterpret_cast<const WORD*>(&ph);
    // The checksum is the XOR of the ten words before it, so it is worked out once the other
    // fields are set; it starts at zero from the initialiser.
    for (int i = 0; i < 10; ++i)
        ph.checksum ^= w[i];
    const std::filesystem::path dir(TIVANE_BINARY_DIR);
    const std::filesystem::path wmf = dir / "icon-label.wmf";
    {
        std::ofstream out(wmf, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&ph), sizeof(ph));
        out.write(reinterpret_cast<const char*>(pic.bits.data()), static_cast<std::streamsize>(pic.bits.size()));
    }
    const std::filesystem::path svg = dir / "icon-label.svg";
    const std::filesystem::path png = dir / "icon-label.png";
    // Output of an earlier run must not satisfy the checks below.
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
    EXPECT_EQ(QProcess::execute(svgTool, {"--inline", "-o", QString::fromStdString(svg.string()),
                                          QString::fromStdString(wmf.string())}),
              0);
    EXPECT_EQ(QProcess::execute(pngTool, {"-t", "png", "--maxwidth=200", "--maxheight=200", "--maxpect", "-o",
                                          QString::fromStdString(png.string()), QString::fromStdString(wmf.string())}),
              0);
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(">Plan<"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("<image"), std::string::npos);

    QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    int nRed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            nRed += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    EXPECT_GT(nRed, 0) << "the icon's red";
}

} // namespace

} // namespace icon_label_metafile_test
