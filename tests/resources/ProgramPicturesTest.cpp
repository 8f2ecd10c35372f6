#include "resources/Program/ProgramPictures.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "resources/Tamble/Tamble.h"
#include "tests/resources/CursorChecks.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace program_pictures_test
{

namespace
{

struct ProgramPictureModule : CResourceModule
{
    ProgramPictureModule() : CResourceModule(nullptr) { AddProgramPictures(*this); }
};

const CResourceModule& Pictures()
{
    static const ProgramPictureModule module;
    return module;
}

// The cursors the Parts load from the program's own resources: link
// positions, moving and copying, the parts palette, the pen, borders,
// points, rotation, factor lines, panning, the pointing hand, the outline
// margin, toolbar customisation and the colour picker.
const std::vector<UINT> kCursors{219, 586, 303, 302, 262, 215, 234, 248, 298, 300, 299, 301, 296, 292, 236,
                                 239, 242, 357, 475, 855, 614, 615, 585, 584, 229, 530, 773, 774, 775, 868};
const std::vector<UINT> kIcons{129, 170, 395, 396, 397, 398, 870};

TEST(ProgramPictures, EveryCursorIsSound)
{
    for (UINT id : kCursors)
    {
        SCOPED_TRACE(id);
        HCURSOR h = Pictures().LoadCursor(MAKEINTRESOURCE(id));
        ExpectSoundCursor(h, [id](int size) {
            return static_cast<HCURSOR>(Pictures().LoadImage(MAKEINTRESOURCE(id), IMAGE_CURSOR, size, size, 0));
        });
    }
    std::vector<std::pair<UINT, QImage>> images;
    for (UINT id : kCursors)
        images.emplace_back(id, GetIconImage(Pictures().LoadCursor(MAKEINTRESOURCE(id))));
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].second, images[j].second) << images[i].first << " " << images[j].first;
}

TEST(ProgramPictures, CursorsThatMeanTheSameAsTamblesLookTheSame)
{
    // The text pen and the column splitter are loaded from either module
    // depending on the caller; the user sees one pen and one splitter.
    for (UINT id : {242u, 357u})
    {
        SCOPED_TRACE(id);
        HCURSOR mine = Pictures().LoadCursor(MAKEINTRESOURCE(id));
        HCURSOR tamble = OlvoLoadCursor(id);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(tamble, nullptr);
        EXPECT_EQ(GetIconImage(mine), GetIconImage(tamble));
        EXPECT_EQ(mine->m_hotspot.x, tamble->m_hotspot.x);
        EXPECT_EQ(mine->m_hotspot.y, tamble->m_hotspot.y);
    }
}

TEST(ProgramPictures, IconsComeAtBothListSizes)
{
    for (UINT id : kIcons)
    {
        SCOPED_TRACE(id);
        HICON h = Pictures().LoadIcon(MAKEINTRESOURCE(id));
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(h->m_bIcon);
        EXPECT_EQ(GetIconSize(h), CSize(32, 32));
        auto* small = static_cast<HICON>(Pictures().LoadImage(MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        ASSERT_NE(small, nullptr);
        EXPECT_EQ(GetIconSize(small), CSize(16, 16));
        EXPECT_TRUE(HasInk(GetIconImage(small)));
        DestroyIcon(small);
    }
    // The program's document in file lists and in file-icon elements.
    EXPECT_EQ(GetIconImage(Pictures().LoadIcon(MAKEINTRESOURCE(129))),
              GetIconImage(Pictures().LoadIcon(MAKEINTRESOURCE(170))));
    // Each edition of the other family has its own icon, and other files another.
    const UINT others[] = {395, 396, 397, 398, 129, 870};
    for (size_t i = 0; i < std::size(others); ++i)
        for (size_t j = i + 1; j < std::size(others); ++j)
            EXPECT_NE(GetIconImage(Pictures().LoadIcon(MAKEINTRESOURCE(others[i]))),
                      GetIconImage(Pictures().LoadIcon(MAKEINTRESOURCE(others[j]))))
                << others[i] << " " << others[j];
}

QImage BitmapImage(UINT id)
{
    CBitmap bmp;
    bmp.Attach(Pictures().LoadBitmap(MAKEINTRESOURCE(id)));
    return bmp.m_hObject != nullptr ? bmp.ToImage() : QImage();
}

TEST(ProgramPictures, PatternTiles)
{
    // The sample background and partition gaps: 4 x 4 squares of light grey
    // and white; the cell hatch: every fourth diagonal black.
    const QImage check = BitmapImage(871);
    const QImage hatch = BitmapImage(487);
    ASSERT_EQ(check.size(), QSize(8, 8));
    ASSERT_EQ(hatch.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(check.pixel(x, y) & 0xFFFFFF, (x / 4 + y / 4) % 2 == 0 ? 0xC0C0C0u : 0xFFFFFFu);
            EXPECT_EQ(hatch.pixel(x, y) & 0xFFFFFF, (x + y) % 4 == 0 ? 0u : 0xFFFFFFu);
        }
    EXPECT_EQ(BitmapImage(495).size(), QSize(8, 8));
}

TEST(ProgramPictures, ImageStripsHaveTheirImagesAndMaskColour)
{
    struct Strip
    {
        UINT id;
        int images, width, height;
        QRgb background; // the mask colour, or the colour the loader maps
    };
    const Strip strips[] = {
        {383, 4, 16, 16, qRgb(255, 255, 0)},   // font kinds
        {390, 2, 16, 16, qRgb(255, 255, 255)}, // style kinds, combo
        {391, 2, 16, 16, qRgb(255, 255, 255)}, // style kinds, lists
        {358, 4, 16, 15, qRgb(192, 192, 192)}, // page tab scroll buttons
        {589, 2, 16, 15, qRgb(255, 0, 0)},     // file dialog preview modes
        {777, 1, 16, 15, qRgb(192, 192, 192)}, // blank command image
        {778, 1, 16, 15, qRgb(192, 192, 192)}, {779, 1, 16, 15, qRgb(192, 192, 192)},
        {780, 1, 16, 15, qRgb(192, 192, 192)}, {782, 1, 16, 15, qRgb(192, 192, 192)},
    };
    for (const Strip& s : strips)
    {
        SCOPED_TRACE(s.id);
        const QImage img = BitmapImage(s.id);
        ASSERT_EQ(img.size(), QSize(s.images * s.width, s.height));
        std::vector<QImage> parts;
        for (int i = 0; i < s.images; ++i)
        {
            // Each image keeps the mask colour in its corner, so the list
            // shows its background there.
            EXPECT_EQ(img.pixel(i * s.width, s.height - 1) & 0xFFFFFF, s.background & 0xFFFFFF) << i;
            parts.push_back(img.copy(i * s.width, 0, s.width, s.height));
        }
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_NE(parts[i], parts[j]) << i << " " << j;
    }
    // The blank command image is blank.
    const QImage blank = BitmapImage(777);
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            ASSERT_EQ(blank.pixel(x, y) & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_FALSE(BitmapImage(624).isNull());
    EXPECT_FALSE(BitmapImage(916).isNull());
}

TEST(ProgramPictures, NumbersNameTheirOwnModulesPictures)
{
    // 871 is the program's checkerboard bitmap and Tamble's page-view tool
    // cursor; 487 is a bitmap in both; 242 a cursor in both.
    EXPECT_EQ(Pictures().LoadCursor(MAKEINTRESOURCE(871)), nullptr);
    EXPECT_EQ(OlvoLoadBitmap(871), nullptr);
    EXPECT_NE(OlvoLoadCursor(871), nullptr);
    EXPECT_EQ(Pictures().LoadIcon(MAKEINTRESOURCE(312)), nullptr);
    EXPECT_EQ(Pictures().LoadCursor(MAKEINTRESOURCE(486)), nullptr);
}

} // namespace

} // namespace program_pictures_test
