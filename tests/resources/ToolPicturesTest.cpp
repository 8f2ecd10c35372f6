#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ProgramPictures.h"
#include "resources/Tamble/Tamble.h"

#include <gtest/gtest.h>

#include <set>

// This file's own names, apart from those of the files built with it.
namespace tool_pictures_test
{

namespace
{

TEST(DrawingToolTable, Lookups)
{
    EXPECT_EQ(GetToolTableSize(), 49);
    EXPECT_EQ(GetToolIconCount(), 44);
    // The icon-only island entry has command 0.
    EXPECT_EQ(GetToolShape(0), 3);
    EXPECT_EQ(GetToolShape(32780), 2);
    EXPECT_EQ(GetToolShape(12345), -1);
    EXPECT_EQ(GetToolCursor(32803), 0);
    EXPECT_EQ(GetToolCursor(32771), 265);
    EXPECT_EQ(GetToolCursor(33564), 871);
    EXPECT_EQ(GetToolCursor(1), -1);
    EXPECT_EQ(GetToolCommandAt(0), 32771);
    EXPECT_EQ(GetToolCommandAt(48), 32803);
    EXPECT_EQ(GetToolIconAt(0), 312);
    EXPECT_EQ(GetToolIconAt(1), 2059);
    EXPECT_EQ(GetToolIconAt(43), 339);
    EXPECT_EQ(GetToolIconAt(44), -1);
    EXPECT_EQ(GetToolIconAt(-1), -1);
    EXPECT_EQ(GetToolIconIndex(3), 1);
    EXPECT_EQ(GetToolIconIndex(0), -1);
    EXPECT_EQ(GetToolIconIndex(99), -1);
    // Kinds that several tools create take their first tool's icon: the
    // straight line, the connecting line and the table.
    EXPECT_EQ(GetToolIconIndex(11), 15);
    EXPECT_EQ(GetToolIconIndex(24), 16);
    EXPECT_EQ(GetToolIconIndex(27), 27);
    EXPECT_EQ(GetToolIconAt(GetToolIconIndex(27)), 335);
}

TEST(DrawingToolTable, EveryCommandHasAKindAndACursorEntry)
{
    for (int i = 0; i < GetToolTableSize(); ++i)
    {
        const int command = GetToolCommandAt(i);
        if (command == 0)
            continue;
        SCOPED_TRACE(command);
        EXPECT_GE(GetToolCursor(command), 0);
        EXPECT_GE(GetToolShape(command), 0);
    }
    for (int n = 0; n < GetToolIconCount(); ++n)
        EXPECT_GT(GetToolIconAt(n), 0) << n;
}

// Every cursor the table names comes from Tamble, as the view loads it.
TEST(ToolPictures, EveryToolCursorResolvesInTamble)
{
    std::set<int> seen;
    std::vector<std::pair<int, QImage>> images;
    for (int i = 0; i < GetToolTableSize(); ++i)
    {
        const int cursor = GetToolCursor(GetToolCommandAt(i));
        if (cursor <= 0 || !seen.insert(cursor).second)
            continue;
        SCOPED_TRACE(cursor);
        HCURSOR h = OlvoLoadCursor(static_cast<UINT>(cursor));
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->m_bIcon);
        images.emplace_back(cursor, GetIconImage(h));
    }
    EXPECT_EQ(seen.size(), 47u);
    // Each tool shows its own cursor, the six connecting tools included.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].second, images[j].second) << images[i].first << " " << images[j].first;
}

TEST(ToolPictures, KindImageListHasOneSixteenPixelImagePerIcon)
{
    const std::vector<QImage> images = CreateToolImageList();
    ASSERT_EQ(images.size(), 44u);
    for (size_t n = 0; n < images.size(); ++n)
    {
        SCOPED_TRACE(n);
        const QImage& img = images[n];
        EXPECT_EQ(img.size(), QSize(kToolImageSize, kToolImageSize));
        EXPECT_TRUE(img.hasAlphaChannel());
        // Image n is Tamble's icon of the n-th entry with an icon, drawn at
        // the list's size rather than shrunk from the large one.
        auto* h = static_cast<HICON>(OlvoLoadImage(static_cast<UINT>(GetToolIconAt(static_cast<int>(n))), IMAGE_ICON,
                                                   kToolImageSize, kToolImageSize, 0));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetIconImage(h), img);
        DestroyIcon(h);
        int opaque = 0, clear = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                (qAlpha(img.pixel(x, y)) == 0 ? clear : opaque)++;
        // A masked image: some of it drawn, some of it letting the list's
        // background through.
        EXPECT_GT(opaque, 8);
        EXPECT_GT(clear, 0);
    }
    // The kinds that share an icon share the image.
    EXPECT_EQ(images[static_cast<size_t>(GetToolIconIndex(24))], images[17]);
}

} // namespace

} // namespace tool_pictures_test
