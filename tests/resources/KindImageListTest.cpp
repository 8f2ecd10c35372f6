// The kind image list: one image per drawing tool with an icon, in the
// table's order, so that a kind's icon index finds its picture.
#include "resources/Program/KindImageList.h"

#include "framework/gdi/Icon.h"
#include "framework/win/ImageList.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/ProgramPictures.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace kind_image_list_test
{

TEST(KindImageListTest, HoldsTheToolIconsInTableOrder)
{
    EnsureQtApp();
    RegisterProgramResources();
    CImageList& list = GetKindImageList();
    ASSERT_EQ(list.GetImageCount(), GetToolIconCount());
    EXPECT_EQ(&GetKindImageList(), &list);
    const std::vector<QImage> icons = CreateToolImageList();
    int nSolid = 0;
    // The island's icon follows the card's; every kind finds its own.
    for (int nKind : {2, 3, 11, 24, 27, 38})
    {
        SCOPED_TRACE(nKind);
        const int nImage = GetToolIconIndex(nKind);
        ASSERT_GE(nImage, 0);
        HICON hIcon = list.ExtractIcon(nImage);
        ASSERT_NE(hIcon, nullptr);
        const QImage image = GetIconImage(hIcon).convertToFormat(QImage::Format_ARGB32);
        DestroyIcon(hIcon);
        const QImage icon = icons[static_cast<size_t>(nImage)].convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), icon.size());
        // The icon's solid pixels come back as they were.
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
            {
                if (qAlpha(icon.pixel(x, y)) != 255)
                    continue;
                ++nSolid;
                EXPECT_EQ(image.pixel(x, y), icon.pixel(x, y)) << x << "," << y;
            }
    }
    EXPECT_GT(nSolid, 100);
    EXPECT_EQ(GetToolIconIndex(3), 1);
}

} // namespace kind_image_list_test
