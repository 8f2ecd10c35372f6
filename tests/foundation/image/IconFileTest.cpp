#include "foundation/image/IconFile.h"
#include "foundation/image/ExtractIcon.h"

#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace icon_file_test
{

namespace fs = std::filesystem;

namespace
{

// The pixels as straight ARGB, transparent ones all zero (their colour does
// not show and writers differ in what they keep there).
QImage Comparable(const QImage& source)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) == 0)
                row[x] = 0;
    }
    return img;
}

QImage TestPicture(int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, x < side / 4 ? 0u : qRgba(x * 7 % 256, y * 5 % 256, 90, x < side / 2 ? 255 : 200));
    return img;
}

class IconScratch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tivane-icons-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path m_dir;
};

UINT CountOf(const std::string& path)
{
    return static_cast<UINT>(
        reinterpret_cast<std::uintptr_t>(ExtractIcon(nullptr, path.c_str(), static_cast<UINT>(-1))));
}

} // namespace

// Pillow wrote these (images/make_pillow_icons.py), and wrote what it reads
// back of each image as a PNG beside them.
TEST(IconFile, PillowIconsReadBackPixelEqual)
{
    for (const char* format : {"png", "bmp"})
    {
        SCOPED_TRACE(format);
        const std::vector<BYTE> ico = ReadImageFixture(std::string("pillow_") + format + ".ico");
        ASSERT_FALSE(ico.empty());
        EXPECT_EQ(CountIcons(ico.data(), ico.size()), 1);
        std::vector<CIconImage> images;
        ASSERT_TRUE(ReadIconImages(ico.data(), ico.size(), 0, images));
        ASSERT_EQ(images.size(), 3u);
        for (const CIconImage& image : images)
        {
            const int side = image.image.width();
            SCOPED_TRACE(side);
            QImage expected;
            ASSERT_TRUE(expected.load(QString::fromStdString(std::string(TIVANE_FIXTURES) + "/images/pillow_" + format +
                                                             "_" + std::to_string(side) + ".png")));
            EXPECT_EQ(Comparable(image.image), Comparable(expected));
        }
        EXPECT_FALSE(ReadIconImages(ico.data(), ico.size(), 1, images));
    }
}

// Palette images with an AND mask, as older writers made them.
TEST(IconFile, PaletteImagesTakeTheirMask)
{
    // One 4-bit 8 x 8 image: colour 1 (red) everywhere, the left half masked.
    std::vector<BYTE> ico = {0, 0, 1, 0, 1, 0, 8, 8, 16, 0, 1, 0, 4, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    const size_t start = ico.size();
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 8;
    h.biHeight = 16;
    h.biPlanes = 1;
    h.biBitCount = 4;
    ico.resize(start + 40);
    std::memcpy(ico.data() + start, &h, 40);
    const BYTE table[16 * 4] = {0, 0, 0, 0, 0, 0, 255, 0};
    ico.insert(ico.end(), table, table + sizeof(table));
    for (int y = 0; y < 8; ++y)
        ico.insert(ico.end(), {0x11, 0x11, 0x11, 0x11});
    for (int y = 0; y < 8; ++y)
        ico.insert(ico.end(), {0xF0, 0, 0, 0});
    const DWORD bytes = static_cast<DWORD>(ico.size() - start);
    std::memcpy(ico.data() + 14, &bytes, 4);

    std::vector<CIconImage> images;
    ASSERT_TRUE(ReadIconImages(ico.data(), ico.size(), 0, images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].bitCount, 4);
    EXPECT_EQ(images[0].image.pixel(0, 0), 0u);
    EXPECT_EQ(images[0].image.pixel(3, 7), 0u);
    EXPECT_EQ(images[0].image.pixel(4, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(images[0].image.pixel(7, 7), qRgba(255, 0, 0, 255));

    // Each cut of the bytes is refused, never read past.
    for (size_t cut = 0; cut < ico.size(); ++cut)
        EXPECT_FALSE(ReadIconImages(ico.data(), cut, 0, images)) << cut;
}

TEST(IconFile, DamagedDirectoriesAreRefused)
{
    const std::vector<BYTE> good = WriteIconFile({TestPicture(16)});
    ASSERT_EQ(CountIcons(good.data(), good.size()), 1);
    struct Case
    {
        const char* name;
        size_t at;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"cursor type", 2, {2, 0}},
        {"no images", 4, {0, 0}},
        {"more images than entries", 4, {0xFF, 0xFF}},
        {"size past the end", 14, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"offset past the end", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"offset plus size wraps", 18, {0xF0, 0xFF, 0xFF, 0xFF}},
        {"height not doubled", 22 + 8, {17, 0, 0, 0}},
        {"width beyond 256", 22 + 4, {0x01, 0x01, 0, 0}},
        {"negative height", 22 + 8, {0xE0, 0xFF, 0xFF, 0xFF}},
        {"bit count 2", 22 + 14, {2, 0}},
        {"compressed", 22 + 16, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<long>(c.at));
        std::vector<CIconImage> images;
        EXPECT_FALSE(CountIcons(bad.data(), bad.size()) == 1 && ReadIconImages(bad.data(), bad.size(), 0, images));
        EXPECT_TRUE(images.empty());
    }
}

TEST(IconFile, LibrariesHoldIconsByIndex)
{
    std::vector<std::vector<BYTE>> icons;
    for (int i = 0; i < 3; ++i)
    {
        QImage big(32, 32, QImage::Format_ARGB32), small(16, 16, QImage::Format_ARGB32);
        big.fill(qRgba(i * 80, 10, 20, 255));
        small.fill(qRgba(i * 80, 200, 20, 255));
        icons.push_back(WriteIconFile({big, small}));
    }
    const std::vector<BYTE> library = WriteIconLibrary(icons);
    EXPECT_EQ(CountIcons(library.data(), library.size()), 3);
    for (int i = 0; i < 3; ++i)
    {
        std::vector<CIconImage> images;
        ASSERT_TRUE(ReadIconImages(library.data(), library.size(), i, images));
        EXPECT_EQ(ChooseIconImage(images, 32, 32).pixel(5, 5), qRgba(i * 80, 10, 20, 255));
        EXPECT_EQ(ChooseIconImage(images, 16, 16).pixel(5, 5), qRgba(i * 80, 200, 20, 255));
        // A size not stored comes from the smallest larger one.
        EXPECT_EQ(ChooseIconImage(images, 24, 24).pixel(5, 5), qRgba(i * 80, 10, 20, 255));
        EXPECT_EQ(ChooseIconImage(images, 48, 48).size(), QSize(48, 48));
    }
    std::vector<CIconImage> images;
    EXPECT_FALSE(ReadIconImages(library.data(), library.size(), 3, images));
    EXPECT_FALSE(ReadIconImages(library.data(), library.size(), -1, images));

    // A count the table cannot hold, and an entry outside the bytes.
    std::vector<BYTE> bad = library;
    bad[8] = 0xFF;
    bad[9] = 0xFF;
    EXPECT_EQ(CountIcons(bad.data(), bad.size()), 0);
    bad = library;
    bad[12 + 8 + 4] = 0xFF; // second icon's size
    bad[12 + 8 + 7] = 0x7F;
    EXPECT_EQ(CountIcons(bad.data(), bad.size()), 3);
    EXPECT_FALSE(ReadIconImages(bad.data(), bad.size(), 1, images));
    EXPECT_TRUE(ReadIconImages(bad.data(), bad.size(), 2, images));
}

// Our own writer, read by Pillow: the ".ico" files the build writes are
// ones other programs read the same.
TEST_F(IconScratch, PillowReadsWhatWeWrite)
{
    if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
        GTEST_SKIP() << "no Pillow";
    const QImage picture = TestPicture(32);
    const std::string ico = Write("ours.ico", WriteIconFile({picture}));
    const std::string png = (m_dir / "pillow.png").string();
    const std::string cmd = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                            "Image.open(sys.argv[1]).convert('RGBA').save(sys.argv[2])\" '" +
                            ico + "' '" + png + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(png)));
    EXPECT_EQ(Comparable(back), Comparable(picture));
}

TEST_F(IconScratch, ExtractIconCountsAndMakesBothSizes)
{
    const std::string ico = Write("one.ico", WriteIconFile({TestPicture(48)}));
    std::vector<std::vector<BYTE>> icons(5, WriteIconFile({TestPicture(32), TestPicture(16)}));
    const std::string lib = Write("Lib.dll", WriteIconLibrary(icons));
    const std::string other = Write("other.exe", std::vector<BYTE>(100, 'M'));

    EXPECT_EQ(CountOf(ico), 1u);
    EXPECT_EQ(CountOf(lib), 5u);
    EXPECT_EQ(CountOf(other), 0u);
    EXPECT_EQ(CountOf((m_dir / "missing.ico").string()), 0u);
    EXPECT_EQ(CountOf(m_dir.string()), 0u); // a folder
    EXPECT_EQ(CountOf("/dev/zero"), 0u);    // not a regular file: never read
    EXPECT_EQ(ExtractIconEx(lib.c_str(), -1, nullptr, nullptr, 0), 5u);

    HICON hIcon = ExtractIcon(nullptr, ico.c_str(), 0);
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(GetIconSize(hIcon), CSize(kLargeIconSize, kLargeIconSize));
    DestroyIcon(hIcon);
    EXPECT_EQ(ExtractIcon(nullptr, ico.c_str(), 1), nullptr);

    HICON large[3] = {}, small[3] = {};
    EXPECT_EQ(ExtractIconEx(lib.c_str(), 3, large, small, 3), 2u); // only 3 and 4 exist
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(GetIconSize(large[i]), CSize(32, 32));
        EXPECT_EQ(GetIconSize(small[i]), CSize(16, 16));
        // Icons keep premultiplied pixels.
        EXPECT_EQ(GetIconImage(small[i]), TestPicture(16).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        DestroyIcon(large[i]);
        DestroyIcon(small[i]);
    }
    EXPECT_EQ(large[2], nullptr);
    HICON only = nullptr;
    EXPECT_EQ(ExtractIconEx(lib.c_str(), 0, nullptr, &only, 1), 1u);
    EXPECT_EQ(GetIconSize(only), CSize(16, 16));
    DestroyIcon(only);
}

// An icon is shown by one of its images: the directory chooses it, and only
// that one is decoded, so a damaged image of another size does not matter
// (and a file of many large images costs one decoding).
TEST(IconFile, OnlyTheChosenImageIsDecoded)
{
    std::vector<BYTE> ico = WriteIconFile({TestPicture(16), TestPicture(32), TestPicture(48)});
    ASSERT_FALSE(ico.empty());
    std::vector<CIconImage> images;
    ASSERT_TRUE(ReadIconImages(ico.data(), ico.size(), 0, images));
    // The 48-pixel image's header says 2 bits a pixel.
    const size_t offset48 = ico[6 + 32 + 12] | (ico[6 + 32 + 13] << 8);
    ico[offset48 + 14] = 2;
    EXPECT_FALSE(ReadIconImages(ico.data(), ico.size(), 0, images));
    EXPECT_EQ(ReadIconImage(ico.data(), ico.size(), 0, 16, 16), TestPicture(16).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(ReadIconImage(ico.data(), ico.size(), 0, 32, 32), TestPicture(32).convertToFormat(QImage::Format_ARGB32));
    // 24 scales the smallest larger image down; 64 would scale the damaged one.
    EXPECT_EQ(ReadIconImage(ico.data(), ico.size(), 0, 24, 24).size(), QSize(24, 24));
    EXPECT_TRUE(ReadIconImage(ico.data(), ico.size(), 0, 64, 64).isNull());
    EXPECT_TRUE(ReadIconImage(ico.data(), ico.size(), 1, 32, 32).isNull());
}

} // namespace icon_file_test
