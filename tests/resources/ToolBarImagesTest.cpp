// The button images of the default toolbars: a strip for every toolbar
// resource, one 16 x 15 image per button, the same image for a command on
// every bar, every command its own drawing, no glyph colour the mask would
// swallow; and toolbar-images.png in the build folder, every strip four
// times enlarged, for a person to look at.
#include "resources/Program/ToolBarImages.h"
#include "framework/gdi/GdiObject.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <map>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_images_test
{

namespace
{

QImage LoadStrip(UINT nID)
{
    CBitmap bitmap;
    if (!bitmap.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(nID))))
        return {};
    return bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
}

int ButtonCount(const CToolBarResource& bar)
{
    int n = 0;
    for (std::size_t i = 0; i < bar.nCount; ++i)
        n += bar.pButtons[i] != 0 ? 1 : 0;
    return n;
}

bool NearMask(QRgb c)
{
    const QRgb m = kToolBarMaskColor;
    return std::abs(qRed(c) - qRed(m)) <= 16 && std::abs(qGreen(c) - qGreen(m)) <= 16 &&
           std::abs(qBlue(c) - qBlue(m)) <= 16;
}

} // namespace

TEST(ToolBarImagesTest, EveryBarHasAStripOfItsButtons)
{
    EXPECT_TRUE(ToolBarCommandsWithoutImage().empty());
    std::map<UINT, QImage> byCommand;
    for (const CToolBarResource& bar : ProgramToolBarResources())
    {
        const QImage strip = LoadStrip(bar.nID);
        ASSERT_FALSE(strip.isNull()) << bar.nID;
        EXPECT_EQ(strip.width(), 16 * ButtonCount(bar)) << bar.nID;
        EXPECT_EQ(strip.height(), 15) << bar.nID;
        int i = 0;
        for (std::size_t b = 0; b < bar.nCount; ++b)
        {
            const UINT id = bar.pButtons[b];
            if (id == 0)
                continue;
            const QImage image = strip.copy(16 * i++, 0, 16, 15);
            int ink = 0, swallowed = 0;
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 16; ++x)
                {
                    const QRgb c = image.pixel(x, y) | 0xFF000000;
                    if (c == kToolBarMaskColor)
                        continue;
                    ++ink;
                    swallowed += NearMask(c) ? 1 : 0;
                }
            EXPECT_GT(ink, 12) << id << " on " << bar.nID;
            EXPECT_EQ(swallowed, 0) << id << " on " << bar.nID;
            auto [it, bNew] = byCommand.emplace(id, image);
            if (!bNew)
            {
                EXPECT_EQ(it->second, image) << id << " differs on " << bar.nID;
            }
        }
    }
    // Commands that mean different things look different; a few are the
    // same command under two numbers (open, print, delete, find, properties).
    const std::map<UINT, UINT> same = {{33027, 57601}, {33028, 57607}, {33030, 32899}, {33310, 57636}, {33029, 32770}};
    for (auto a = byCommand.begin(); a != byCommand.end(); ++a)
        for (auto b = std::next(a); b != byCommand.end(); ++b)
        {
            const bool bSame = (same.count(a->first) && same.at(a->first) == b->first) ||
                               (same.count(b->first) && same.at(b->first) == a->first);
            if (!bSame)
            {
                EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;
            }
        }
}

TEST(ToolBarImagesTest, ContactSheet)
{
    constexpr int kZoom = 4, kGap = 6;
    std::vector<QImage> strips;
    int width = 0, height = 0;
    for (const CToolBarResource& bar : ProgramToolBarResources())
    {
        const QImage strip = LoadStrip(bar.nID);
        ASSERT_FALSE(strip.isNull());
        strips.push_back(strip.scaled(strip.size() * kZoom));
        width = std::max(width, strips.back().width());
        height += strips.back().height() + kGap;
    }
    QImage sheet(width + 2 * kGap, height + kGap, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int y = kGap;
    for (const QImage& strip : strips)
    {
        p.drawImage(kGap, y, strip);
        p.setPen(QColor(230, 230, 230));
        for (int x = kGap; x <= kGap + strip.width(); x += 16 * kZoom)
            p.drawLine(x, y, x, y + strip.height() - 1);
        y += strip.height() + kGap;
    }
    p.end();
    ASSERT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/toolbar-images.png")));
}

} // namespace tool_bar_images_test
