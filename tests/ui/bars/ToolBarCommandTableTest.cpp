// The command table of the toolbar dialogs and the images of its list.
#include "ui/bars/ToolBarCommandTable.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_command_table_test
{

namespace
{

class ToolBarCommandTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
    }
};

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST_F(ToolBarCommandTableTest, NineteenCategoriesOfOneHundredEightyCommands)
{
    const auto categories = GetToolBarCommandCategories();
    ASSERT_EQ(categories.size(), 19u);
    EXPECT_EQ(CountCustomizableCommands(), 180);
    EXPECT_EQ(categories.front().nNameID, 40344u);
    EXPECT_EQ(U(LoadProgramString(categories.front().nNameID)), "ファイル");
    EXPECT_EQ(categories[17].nNameID, 528u);
    EXPECT_EQ(U(LoadProgramString(categories[17].nNameID)), "文書の操作");
    // The links are fifteen commands in id order.
    const auto links = categories[16];
    EXPECT_EQ(links.nNameID, 40360u);
    ASSERT_EQ(links.commands.size(), 15u);
    EXPECT_EQ(links.commands.front(), 33180u);
    EXPECT_EQ(links.commands.back(), 33194u);
}

TEST_F(ToolBarCommandTableTest, TextAndDescriptionSplitAtTheFirstLineFeed)
{
    EXPECT_EQ(U(GetCommandText(ID_TOOLBAR_PLACEHOLDER)), "何も指定されていない");
    EXPECT_EQ(U(GetCommandDescription(ID_TOOLBAR_PLACEHOLDER)), "このツールバーには何も指定されていません");
    EXPECT_EQ(U(GetCommandText(57600)), "新規作成");
    EXPECT_EQ(U(GetCommandDescription(57600)), "");
}

// Every command the list offers has a text, so no row of the list and no
// tool tip is blank.
TEST_F(ToolBarCommandTableTest, EveryCustomizableCommandHasAText)
{
    for (const CToolBarCommandCategory& category : GetToolBarCommandCategories())
        for (UINT nID : category.commands)
            EXPECT_FALSE(GetCommandText(nID).IsEmpty()) << nID;
}

// Pure red, pure blue, white, the two greys and black take the system's
// colours; any other colour stays.
TEST_F(ToolBarCommandTableTest, OwnBitmapsTakeTheSystemColours)
{
    const QRgb from[] = {qRgb(255, 0, 0),     qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(192, 192, 192),
                         qRgb(128, 128, 128), qRgb(0, 0, 0),   qRgb(10, 200, 30)};
    const QRgb to[] = {Rgb(GetSysColor(COLOR_WINDOW)),
                       Rgb(GetSysColor(COLOR_WINDOWTEXT)),
                       Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)),
                       Rgb(GetSysColor(COLOR_BTNFACE)),
                       Rgb(GetSysColor(COLOR_BTNSHADOW)),
                       Rgb(GetSysColor(COLOR_3DDKSHADOW)),
                       qRgb(10, 200, 30)};
    QImage image(static_cast<int>(std::size(from)), 1, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, from[x]);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(image));
    MapCommandBitmapColors(bitmap);
    const QImage mapped = bitmap.ToImage();
    for (int x = 0; x < image.width(); ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(mapped.pixel(x, 0) | 0xFF000000u, to[x] | 0xFF000000u);
    }
    // The four commands with a bitmap of their own; others fall back.
    for (UINT nID : {33013u, 33011u, 32978u, 32979u})
    {
        bool bOwn = false;
        EXPECT_NE(LoadCommandListImage(nID, &bOwn), nullptr);
        EXPECT_TRUE(bOwn) << nID;
    }
    bool bOwn = true;
    EXPECT_NE(LoadCommandListImage(57600, &bOwn), nullptr); // the blank image without a painter
    EXPECT_FALSE(bOwn);
}

} // namespace

} // namespace tool_bar_command_table_test
