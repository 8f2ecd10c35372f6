// Reloading the palette or closing it while the thumbnail worker draws: the
// worker is stopped and joined first, no image meant for the lists that went
// reaches the new ones, and every part of the last load ends with its own
// thumbnail. Run under ThreadSanitizer too.
#include "PaletteTestSupport.h"

#include "ui/parts/UserPart.h"

// This file's own names, apart from those of the files built with it.
namespace parts_reload_test
{

namespace
{

class PartsReload : public PaletteTest
{
protected:
    void SetUp() override
    {
        PaletteTest::SetUp();
        WriteConfig({"[-CATEGORY-]", "1=矢印, 1", "2=マーク, 2", "[1]", "0=ar@*.iop", "[2]", "0=mk@*.iop"});
        for (int i = 0; i < kParts; ++i)
        {
            const std::string name = std::to_string(i);
            WritePart((i % 2 == 0 ? "ar@" : "mk@") + name + ".iop", "p" + name,
                      {{ElementKind::Rectangle, CRect(0, 0, 40 + i, 30)}, {ElementKind::Line, CRect(0, 30, 40, 60)}});
        }
        WriteHeaderOnly("zz@bad.iop", "bad");
        MakeDocument();
    }
    static constexpr int kParts = 120;

    int ItemCount() const
    {
        int n = 0;
        for (int c = 0; c < pPalette->GetCategoryCount(); ++c)
            n += pPalette->GetCategory(c)->GetItemCount();
        return n;
    }
};

TEST_F(PartsReload, AReloadWhileThumbnailsAreDrawnKeepsOnlyTheNewOnes)
{
    CPartsPalette& palette = MakePalette(CSize(300, 300));
    for (int i = 0; i < 5; ++i)
    {
        // Let the worker deliver a few images into the lists about to go.
        QCoreApplication::processEvents();
        palette.LoadCategories();
    }
    palette.WaitForThumbnails();
    EXPECT_FALSE(palette.IsThumbnailWorkerRunning());
    ASSERT_EQ(ItemCount(), kParts + 1);
    // Images 0 and 1 are the waiting and unreadable icons, then exactly one
    // thumbnail per readable part of this load.
    EXPECT_EQ(palette.GetImageList().GetImageCount(), 2 + kParts);
    std::set<int> images;
    for (int c = 0; c < palette.GetCategoryCount(); ++c)
    {
        CPartsList* pList = palette.GetCategory(c);
        for (int i = 0; i < pList->GetItemCount(); ++i)
        {
            const int nImage = ImageOf(pList, i);
            if (U(pList->GetItemText(i, 0)) == "bad")
            {
                EXPECT_EQ(nImage, 1);
                continue;
            }
            EXPECT_GE(nImage, 2) << U(pList->GetItemText(i, 0));
            EXPECT_TRUE(images.insert(nImage).second) << "one image per part";
        }
    }
}

// A category made while the worker draws moves Other along; every part still
// gets its own thumbnail.
TEST_F(PartsReload, ANewCategoryWhileThumbnailsAreDrawnLeavesEveryPartItsOwn)
{
    WriteConfig({"[-CATEGORY-]", "1=矢印, 1", "[1]", "0=ar@*.iop"});
    CPartsPalette& palette = MakePalette(CSize(300, 300));
    WritePart("USR@9999.iop", "新", {{ElementKind::Card, CRect(0, 0, 80, 40)}});
    AddPartsCategory(GetPartsConfigPath(), J("新分類"), 77);
    AddCategoryFileName(GetPartsConfigPath(), 77, "USR@9999.iop");
    CreatedUserPart part;
    part.strFileName = "USR@9999.iop";
    part.strCategory = J("新分類");
    part.nNumber = 77;
    part.bNewCategory = true;
    palette.ShowUserPart(part);
    palette.WaitForThumbnails();

    ASSERT_EQ(palette.GetCategoryCount(), 3);
    EXPECT_EQ(U(palette.GetCategory(1)->GetName()), "新分類");
    EXPECT_EQ(ItemCount(), kParts + 2);
    std::set<int> images;
    for (int c = 0; c < palette.GetCategoryCount(); ++c)
    {
        CPartsList* pList = palette.GetCategory(c);
        for (int i = 0; i < pList->GetItemCount(); ++i)
        {
            if (U(pList->GetItemText(i, 0)) == "bad")
                continue;
            const int nImage = ImageOf(pList, i);
            EXPECT_GE(nImage, 2) << c << " " << U(pList->GetItemText(i, 0));
            EXPECT_TRUE(images.insert(nImage).second) << "one image per part";
        }
    }
}

TEST_F(PartsReload, ClosingThePaletteStopsTheWorker)
{
    for (int i = 0; i < 3; ++i)
    {
        CPartsPalette& palette = MakePalette(CSize(300, 300));
        EXPECT_TRUE(palette.IsThumbnailWorkerRunning() || ItemCount() == kParts + 1);
        palette.DestroyWindow();
        EXPECT_FALSE(palette.IsThumbnailWorkerRunning());
        EXPECT_EQ(palette.GetCategoryCount(), 0);
        // Deliveries still queued find nothing to change.
        QCoreApplication::processEvents();
        pPalette.reset();
        host.DestroyWindow();
    }
}

} // namespace

} // namespace parts_reload_test
