// Reading an icon-and-label picture back: the icon from its mask and colour
// records with the mask's transparency, the label's lines joined; damaged
// records (a bad image, a size past the picture, a missing mask, a stretch
// past the largest side, text past its record) give no icon and never read
// outside the picture.
#include "foundation/image/IconLabelPicture.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/IconLabelMetafile.h"
#include "tests/support/GuiApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace icon_label_picture_test
{

namespace
{

constexpr WORD kStretch = 0x0B41;
constexpr WORD kText = 0x0A32;

// A 32 x 32 red icon with a transparent 8 x 8 corner and a blue middle.
QImage TestImage()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    return image;
}

std::vector<BYTE> PictureOf(const char* pszLabel)
{
    HICON hIcon = CreateIconFromImage(TestImage());
    const METAFILEPICT mfp = OleMetafilePictFromIconAndLabel(hIcon, pszLabel);
    DestroyIcon(hIcon);
    std::vector<BYTE> bits = mfp.hMF != nullptr ? mfp.hMF->bytes : std::vector<BYTE>{};
    DeleteMetaFile(mfp.hMF);
    return bits;
}

// The offsets of the records of a function, in order.
std::vector<size_t> RecordsOf(const std::vector<BYTE>& bits, WORD fn)
{
    std::vector<size_t> at;
    for (size_t pos = 18; pos + 6 <= bits.size();)
    {
        DWORD words = 0;
        WORD f = 0;
        std::memcpy(&words, bits.data() + pos, 4);
        std::memcpy(&f, bits.data() + pos + 4, 2);
        if (words < 3)
            break;
        if (f == fn)
            at.push_back(pos);
        pos += words * 2;
    }
    return at;
}

void SetWord(std::vector<BYTE>& bits, size_t at, WORD w)
{
    std::memcpy(bits.data() + at, &w, 2);
}

void SetDword(std::vector<BYTE>& bits, size_t at, DWORD d)
{
    std::memcpy(bits.data() + at, &d, 4);
}

TEST(IconLabelPicture, IconAndLabelComeBack)
{
    EnsureGuiApp();
    struct Row
    {
        const char* label;
        int nTextRecords;
    };
    const Row rows[] = {
        {"Plan", 1},
        {"", 0},
        // Wraps into two lines, joined again.
        {"A rather long label for a file icon.txt", 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::vector<BYTE> bits = PictureOf(row.label);
        ASSERT_FALSE(bits.empty());
        EXPECT_EQ(static_cast<int>(RecordsOf(bits, kText).size()), row.nTextRecords);
        const IconLabelContent content = ReadIconLabelPicture(bits.data(), bits.size());
        EXPECT_EQ(std::string(content.label.GetString()), row.label);
        ASSERT_EQ(content.icon.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(content.icon.pixel(2, 2)), 0) << "the mask's corner";
        EXPECT_EQ(content.icon.pixel(20, 4), qRgba(255, 0, 0, 255));
        EXPECT_EQ(content.icon.pixel(15, 15), qRgba(0, 0, 255, 255));
    }
}

TEST(IconLabelPicture, JapaneseLabelComesBackWhole)
{
    EnsureGuiApp();
    const CString label = Utf8ToCp932("週次報告書のファイル名がとても長い場合の表示.tvx");
    const std::vector<BYTE> bits = PictureOf(label);
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(ReadIconLabelPicture(bits.data(), bits.size()).label, label);
}

TEST(IconLabelPicture, DamagedRecordsGiveNoIcon)
{
    EnsureGuiApp();
    const std::vector<BYTE> good = PictureOf("Plan");
    const std::vector<size_t> stretches = RecordsOf(good, kStretch);
    const std::vector<size_t> texts = RecordsOf(good, kText);
    ASSERT_EQ(stretches.size(), 2u);
    ASSERT_EQ(texts.size(), 1u);
    // Parameters begin 6 bytes into a record; the DIB 20 bytes after them.
    const size_t mask = stretches[0];
    const size_t colour = stretches[1];
    struct Row
    {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
        bool bIcon;
        const char* label;
    };
    const std::vector<Row> rows = {
        {"untouched", [](std::vector<BYTE>&) {}, true, "Plan"},
        {"a colour image with a bad header", [&](std::vector<BYTE>& b) { SetDword(b, colour + 26, 7); }, false, "Plan"},
        {"a colour image of absurd size", [&](std::vector<BYTE>& b) { SetDword(b, colour + 30, 0x7FFFFFFF); }, false,
         "Plan"},
        {"a mask made into another function", [&](std::vector<BYTE>& b) { SetWord(b, mask + 4, 0x0201); }, false,
         "Plan"},
        {"a stretch past the largest side", [&](std::vector<BYTE>& b) { SetWord(b, colour + 6 + 14, 30000); }, false,
         "Plan"},
        {"a stretch to nothing", [&](std::vector<BYTE>& b) { SetWord(b, mask + 6 + 12, 0); }, false, "Plan"},
        {"text longer than its record", [&](std::vector<BYTE>& b) { SetWord(b, texts[0] + 6 + 4, 500); }, true, ""},
        {"a record past the picture", [&](std::vector<BYTE>& b) { SetDword(b, mask, 0x7FFFFFFF); }, false, ""},
        {"a record of no size", [&](std::vector<BYTE>& b) { SetDword(b, mask, 0); }, false, ""},
        {"a picture cut inside the colour image", [&](std::vector<BYTE>& b) { b.resize(colour + 60); }, false, ""},
        {"a header of another size", [](std::vector<BYTE>& b) { SetWord(b, 2, 12); }, false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<BYTE> bits = good;
        row.damage(bits);
        // Only the picture's own bytes are there to read.
        std::vector<BYTE> exact(bits.begin(), bits.end());
        const IconLabelContent content = ReadIconLabelPicture(exact.data(), exact.size());
        EXPECT_EQ(!content.icon.isNull(), row.bIcon);
        EXPECT_EQ(std::string(content.label.GetString()), row.label);
    }
    EXPECT_TRUE(ReadIconLabelPicture(nullptr, 0).icon.isNull());
}

} // namespace

} // namespace icon_label_picture_test
