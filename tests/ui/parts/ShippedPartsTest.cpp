// The parts the build writes into the data folder: "Parts.cfg" names the
// five categories, whose patterns find their parts, and every part reads
// back and draws. The parts are drawn as the palette's thumbnails and as
// larger previews on a sheet in the build folder for a person to look at.
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/StyleSettings.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "ui/parts/PartPreview.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace shipped_parts_test
{

namespace
{

namespace fs = std::filesystem;

// The parts are taken from the build's own output folder, so the build must have written
// "Parts.cfg" and the "Parts" folder before these tests run.
const fs::path kData = fs::path(TIVANE_BINARY_DIR) / "bin";

class ShippedPartsTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
    }

    // The part drawn into a white cx by cy picture with the flags.
    static QImage Draw(CPartsReader& reader, const fs::path& path, int cx, int cy, DWORD dwFlags)
    {
        // A failed read is only recorded, and the drawing goes on with whatever the chain holds.
        // The fatal ASSERT form cannot be used here, because it returns no value and this function
        // must return an image.
        CPartsChain chain;
        PartsFileHeader header{};
        EXPECT_EQ(reader.Read(path.c_str(), chain, &header, nullptr, &GetAppStyleTable()), PartsReadResult::Read)
            << path;
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        // The bitmap starts without pixel data of its own. The white passed to DrawPartPreview is
        // what gives Ink a known background to compare with.
        bitmap.CreateBitmap(cx, cy, 1, 32, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        DrawPartPreview(&dc, cx, cy, header, chain, dwFlags, RGB(255, 255, 255));
        // The old bitmap goes back first, so that the drawn one is no longer selected in a device
        // context when it is turned into an image.
        dc.SelectObject(pOld);
        return bitmap.ToImage();
    }

    // Counts the pixels that are not pure white. The mask drops the alpha byte, so 0xFFFFFFFF
    // counts as blank, while 0xFFFEFFFF, one step off white, already counts as ink.
    static int Ink(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        return n;
    }
};

TEST_F(ShippedPartsTest, FiveCategoriesFindTheirParts)
{
    const std::vector<PartsCategory> categories = ReadPartsConfig((kData / "Parts.cfg").c_str());
    std::vector<std::string> names;
    for (const PartsCategory& c : categories)
        names.push_back(U(c.strName));
    // Comparing whole vectors checks the order of the categories as well as their names and
    // number.
    EXPECT_EQ(names, (std::vector<std::string>{"矢印", "マーク", "フローチャート", "コンピュータ", "七つ道具"}));
    // Adds up the matches of each category. A file found by two categories is counted twice, and
    // one found by none is missing from the sum.
    size_t nPlaced = 0;
    for (const PartsCategory& c : categories)
    {
        SCOPED_TRACE(U(c.strName));
        const std::vector<CString> found = FindPartsFiles((kData / "Parts").c_str(), SplitPartsPatterns(c.strPatterns));
        EXPECT_GE(found.size(), 3u);
        nPlaced += found.size();
    }
    size_t nFiles = 0;
    for (const auto& entry : fs::directory_iterator(kData / "Parts"))
        nFiles += entry.path().extension() == ".iop" ? 1 : 0;
    EXPECT_EQ(nPlaced, nFiles); // none falls to Other
    // Seven prefixes stand against five categories, so this looks at the folder itself and not at
    // the configuration. With a start position of 0, rfind can match only at the beginning of the
    // name.
    for (const char* prefix : {"ar@", "mk@", "fc@", "pc@", "rk@", "mt@", "sm@"})
    {
        bool bFound = false;
        for (const auto& entry : fs::directory_iterator(kData / "Parts"))
            bFound = bFound || entry.path().filename().string().rfind(prefix, 0) == 0;
        EXPECT_TRUE(bFound) << prefix;
    }
}

TEST_F(ShippedPartsTest, EveryPartReadsBackAndDraws)
{
    std::vector<fs::path> parts;
    for (const auto& entry : fs::directory_iterator(kData / "Parts"))
        parts.push_back(entry.path());
    // A directory iterator gives no fixed order. Sorting keeps each part in the same cell of the
    // sheet from run to run.
    std::sort(parts.begin(), parts.end());
    // An empty folder would make a sheet of no height and let the loop pass without checking
    // anything.
    ASSERT_FALSE(parts.empty());

    constexpr int kCell = 120;
    // Six cells to a row, with the row count rounded up: 13 parts give (13 + 5) / 6 = 3 rows, so
    // the sheet is 720 by 480. The extra 40 pixels in each cell hold the thumbnail and the name.
    QImage sheet(kCell * 6, (kCell + 40) * static_cast<int>((parts.size() + 5) / 6), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    // Declared after the sheet, so that when an ASSERT leaves the loop early the painter is
    // destroyed before the image it paints on.
    QPainter painter(&sheet);
    CPartsReader reader;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        SCOPED_TRACE(parts[i].filename().string());
        PartsFileHeader header{};
        ASSERT_TRUE(ReadPartsHeader(parts[i].c_str(), header));
        EXPECT_EQ(header.Version, PartsFileHeader::CurrentVersion);
        EXPECT_EQ(header.Marker, PartsFileHeader::MarkerValue);
        EXPECT_FALSE(GetPartsName(header).IsEmpty());

        const QImage thumbnail = Draw(reader, parts[i], 32, 32, DrawModePartsList);
        const QImage preview = Draw(reader, parts[i], kCell - 20, kCell - 20, DrawModeColor);
        // The limits only rule out a blank or nearly blank picture: more than 10 of the
        // thumbnail's 1024 pixels, and more than 40 of the preview's 10000.
        EXPECT_GT(Ink(thumbnail), 10);
        EXPECT_GT(Ink(preview), 40);
        // Part 7 lands in column 1 of row 1, at x = 120 and y = 160. Its preview starts at (130,
        // 170), and its thumbnail covers y = 284 to 315, inside a cell that ends at 320.
        const int x = static_cast<int>(i % 6) * kCell;
        const int y = static_cast<int>(i / 6) * (kCell + 40);
        painter.drawImage(x + 10, y + 10, preview);
        painter.drawImage(x + 10, y + kCell + 4, thumbnail);
        painter.setPen(Qt::black);
        painter.drawText(x + 46, y + kCell + 24, QString::fromStdString(U(GetPartsName(header))));
        painter.setPen(Qt::lightGray);
        painter.drawRect(x + 10, y + 10, kCell - 20, kCell - 20);
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-parts-shipped-parts.png")));
}

} // namespace

} // namespace shipped_parts_test
