/*
 * Checks the pictures that Tamble's exports hand out against lists of expected numbers, one list
 * for each of bitmaps, icons and cursors. The lists drive the loops: listed numbers must load, and
 * numbers from 100 to 2099 outside a list must give null for that kind. Other tests read the
 * pixels, comparing pattern tiles bit by bit and making sure that different pictures do not look
 * alike. Part of the cursor list comes from the drawing-tool table, so a change there can change
 * what is expected here. Plain icon and cursor loads return shared handles and are not destroyed;
 * bitmaps and privately sized images are.
 */
#include "resources/Tamble/Tamble.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Tamble/TamblePictures.h"
#include "tests/resources/CursorChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tamble_pictures_test
{

namespace
{

// Expands pairs whose ends are both included, in the order given: {102, 105} becomes 102, 103,
// 104, 105, and a single number is written as {487, 487}. Overlapping pairs would put a number in
// twice and upset the counts checked below.
std::vector<UINT> Range(std::initializer_list<std::pair<UINT, UINT>> ranges)
{
    std::vector<UINT> ids;
    for (auto [first, last] : ranges)
        for (UINT id = first; id <= last; ++id)
            ids.push_back(id);
    return ids;
}

// A new picture needs its number here, or NumbersNotListedAreAbsent fails for numbers within its
// range.
const std::vector<UINT> kBitmaps =
    Range({{102, 105}, {135, 136}, {149, 169}, {172, 173}, {487, 487}, {2048, 2053}, {2061, 2062}});
// The gaps matter as much as the ranges: 326, 2034, 2043 and 2056 are left out and must not load
// as icons.
const std::vector<UINT> kIcons =
    Range({{171, 171}, {177, 179},   {186, 187},   {272, 273},   {305, 307},   {312, 325},  {327, 340},
           {345, 348}, {352, 352},   {370, 372},   {375, 375},   {420, 427},   {435, 442},  {448, 448},
           {526, 527}, {2001, 2033}, {2035, 2042}, {2044, 2047}, {2054, 2055}, {2057, 2062}});
// The page tab's move and copy cursors and the tab strip's splitter, the
// view's splitter, and every cursor of the drawing-tool table.
const std::vector<UINT> kCursors = [] {
    // This runs during static initialization, before the tests, so the tool table has to be
    // readable without any set-up.
    std::vector<UINT> ids{486, 2000, 2001, 357};
    for (int i = 0; i < GetToolTableSize(); ++i)
    {
        // Tools without a cursor of their own give no positive id and are skipped. Tools may share
        // a cursor, and a number is kept once, because CursorsDiffer would otherwise compare a
        // picture with itself and fail.
        const int id = GetToolCursor(GetToolCommandAt(i));
        if (id > 0 && std::find(ids.begin(), ids.end(), static_cast<UINT>(id)) == ids.end())
            ids.push_back(static_cast<UINT>(id));
    }
    return ids;
}();

bool Listed(const std::vector<UINT>& ids, UINT id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(TamblePictures, CountsAsListed)
{
    // The totals guard the lists themselves against a mistyped range. For the bitmaps the ranges
    // add up as 4 + 2 + 21 + 2 + 1 + 6 + 2 = 38.
    EXPECT_EQ(kBitmaps.size(), 38u);
    EXPECT_EQ(kIcons.size(), 120u);
}

TEST(TamblePictures, EveryListedBitmapLoadsAsANewBitmap)
{
    for (UINT id : kBitmaps)
    {
        // Stops the test at the first number that gives null, since the checks after it need a
        // real handle.
        HBITMAP h = OlvoLoadBitmap(id);
        ASSERT_NE(h, nullptr) << id;
        BITMAP bm{};
        // GetObject returns the number of bytes it wrote, so a full BITMAP means that the handle
        // is a bitmap.
        EXPECT_EQ(::GetObject(h, sizeof bm, &bm), static_cast<int>(sizeof bm)) << id;
        EXPECT_GE(bm.bmWidth, 8) << id;
        EXPECT_GE(bm.bmHeight, 8) << id;
        // The added bit lies above the low 16 and is dropped, so this asks for the same picture
        // again. It is loaded while h is still alive, so that unequal handles prove two objects.
        HBITMAP again = OlvoLoadBitmap(id | 0x20000);
        EXPECT_NE(again, nullptr) << id;
        EXPECT_NE(again, h) << id;
        EXPECT_TRUE(::DeleteObject(h)) << id;
        EXPECT_TRUE(::DeleteObject(again)) << id;
    }
}

TEST(TamblePictures, PatternTilesHaveTheirBitRows)
{
    struct Tile
    {
        UINT id;
        // One byte per row from the top, with the leftmost pixel in the highest bit; a set bit is
        // white and a clear one black. In tile 149 the rows 3 and 7 are 0x00, which gives two
        // black lines four rows apart.
        BYTE rows[8];
    } tiles[] = {
        {149, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}},
        {150, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {151, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},
        {152, {0xEF, 0xF7, 0xFB, 0xFD, 0xFE, 0x7F, 0xBF, 0xDF}},
        {153, {0xEE, 0xEE, 0xEE, 0x00, 0xEE, 0xEE, 0xEE, 0x00}},
        {154, {0xEE, 0xF5, 0xFB, 0xF5, 0xEE, 0x5F, 0xBF, 0x5F}},
        {2048, {0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {2049, {0xFD, 0xFF, 0xDF, 0xFF, 0xFD, 0xFF, 0xDF, 0xFF}},
        {2050, {0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF, 0xEE}},
        {2051, {0xAA, 0x75, 0xAA, 0x55, 0xAA, 0x57, 0xAA, 0x55}},
        {2052, {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11}},
        {2053, {0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00}},
        {155, {0x7D, 0xBA, 0xD6, 0xEE, 0x6D, 0xAB, 0xC7, 0xBB}},
        {162, {0xD6, 0x6D, 0xBA, 0xD6, 0x29, 0xD6, 0xBA, 0x6D}},
        {172, {0x03, 0x03, 0xF3, 0xF3, 0xCF, 0xCF, 0xC0, 0xC0}},
        {156, {0xB2, 0x65, 0xF7, 0xAA, 0x10, 0x65, 0xB2, 0x65}},
        {157, {0x51, 0xB2, 0x10, 0x00, 0xF7, 0xB2, 0x51, 0xB2}},
        {158, {0x01, 0xFD, 0x05, 0x75, 0x45, 0x5D, 0x41, 0x7F}},
        {159, {0x07, 0x8B, 0xDD, 0xB8, 0x70, 0xE8, 0xDD, 0x8E}},
        {160, {0xD7, 0x14, 0xF5, 0x05, 0x7D, 0x41, 0x5F, 0x50}},
        {161, {0xAD, 0xD6, 0x7B, 0xBD, 0x6B, 0xD6, 0xBD, 0x7B}},
        {163, {0xBA, 0x7D, 0xFE, 0xFF, 0xFE, 0x7D, 0xBA, 0x55}},
        {164, {0x0F, 0x0F, 0x0F, 0x0F, 0x55, 0xAA, 0x55, 0xAA}},
        {165, {0xE1, 0x73, 0x27, 0x02, 0x40, 0xE4, 0xCE, 0x87}},
        {166, {0x87, 0xCE, 0xEC, 0x78, 0x1E, 0x37, 0x73, 0xE1}},
        {167, {0xA9, 0xA6, 0x59, 0x65, 0x9A, 0x6A, 0x95, 0x56}},
        {169, {0xEF, 0xEF, 0xEF, 0x00, 0xFE, 0xFE, 0xFE, 0x00}},
        {168, {0x44, 0xA0, 0x51, 0xA2, 0x45, 0x8A, 0x15, 0x0A}},
        {173, {0x77, 0x77, 0x77, 0xAA, 0xDD, 0xDD, 0xDD, 0xAA}},
        {2061, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    };
    for (const Tile& t : tiles)
    {
        CBitmap bmp;
        // The CBitmap takes over the handle and deletes it at the end of each pass.
        bmp.Attach(OlvoLoadBitmap(t.id));
        BITMAP bm{};
        ASSERT_TRUE(bmp.GetBitmap(&bm)) << t.id;
        EXPECT_EQ(bm.bmWidth, 8) << t.id;
        EXPECT_EQ(bm.bmHeight, 8) << t.id;
        // The tiles are monochrome bitmaps, one bit per pixel, and not merely coloured ones that
        // look black and white.
        EXPECT_EQ(bm.bmBitsPixel, 1) << t.id;
        const QImage img = bmp.ToImage();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // The mask moves right with x: for the row 0xEF at x = 3 it is 0x10, which is
                // clear in 0xEF, so that pixel is black, while the other seven are white.
                const bool white = (t.rows[y] & (0x80 >> x)) != 0;
                // The mask drops the alpha byte, so the comparison is of colour alone.
                EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, white ? 0xFFFFFFu : 0u) << t.id << " " << x << "," << y;
            }
    }
}

TEST(TamblePictures, SelectionBandsAreOnePixelCheckerboards)
{
    // The two bands differ in their colour, dark blue for 135 and light grey for 136, and have the
    // same pattern.
    for (auto [id, color] : {std::pair<UINT, QRgb>{135, qRgb(0, 0, 128)}, {136, qRgb(192, 192, 192)}})
    {
        CBitmap bmp;
        bmp.Attach(OlvoLoadBitmap(id));
        const QImage img = bmp.ToImage();
        ASSERT_EQ(img.size(), QSize(8, 8)) << id;
        // Pixels where x + y is even have the band's colour and the others are white: for 135, (0,
        // 0) and (1, 1) are dark blue and (1, 0) is white.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, ((x + y) % 2 == 0 ? color : qRgb(255, 255, 255)) & 0xFFFFFF)
                    << id << " " << x << "," << y;
    }
}

TEST(TamblePictures, EveryListedIconLoadsSharedAndDrawn)
{
    for (UINT id : kIcons)
    {
        // A shared handle, so it is not destroyed here; the checks below count on getting the same
        // one back.
        HICON h = OlvoLoadIcon(id);
        ASSERT_NE(h, nullptr) << id;
        EXPECT_TRUE(h->m_bIcon) << id;
        // Plain loads come at 32 x 32 even for icons whose own size is 48, as
        // LoadImageGivesEachKindItsHandle shows.
        EXPECT_EQ(GetIconSize(h), CSize(32, 32)) << id;
        EXPECT_TRUE(HasInk(GetIconImage(h))) << id;
        EXPECT_EQ(OlvoLoadIcon(id), h) << id;
        // Ids are taken to their low 16 bits.
        EXPECT_EQ(OlvoLoadIcon(id + 0x10000), h) << id;
        // Sets all the upper 16 bits, the extreme case of a number whose high half must be
        // ignored.
        EXPECT_EQ(OlvoLoadIcon(id | 0xFFFF0000u), h) << id;
        EXPECT_EQ(OlvoLoadIconByName(MAKEINTRESOURCE(id)), h) << id;
        // The text form, such as "#171", has to lead to the same shared handle as the number.
        const std::string name = "#" + std::to_string(id);
        EXPECT_EQ(OlvoLoadIconByName(name.c_str()), h) << id;

        for (int size : {16, 48})
        {
            // No LR_SHARED here, so each size is a private copy that the test destroys.
            auto* img = static_cast<HICON>(OlvoLoadImage(id, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            ASSERT_NE(img, nullptr) << id << " at " << size;
            EXPECT_EQ(GetIconSize(img), CSize(size, size)) << id << " at " << size;
            EXPECT_TRUE(HasInk(GetIconImage(img))) << id << " at " << size;
            EXPECT_TRUE(DestroyIcon(img)) << id << " at " << size;
        }
    }
}

TEST(TamblePictures, EveryListedCursorLoads)
{
    // The four fixed cursors and 47 more from the tool table. A tool that brings a new cursor
    // changes this number.
    EXPECT_EQ(kCursors.size(), 51u);
    for (UINT id : kCursors)
    {
        SCOPED_TRACE(id);
        HICON h = OlvoLoadCursor(id);
        // The function passed in lets the check load the same cursor at sizes of its choosing.
        ExpectSoundCursor(
            h, [id](int size) { return static_cast<HCURSOR>(OlvoLoadImage(id, IMAGE_CURSOR, size, size, 0)); });
        EXPECT_EQ(OlvoLoadCursor(id + 0x70000), h);
        EXPECT_EQ(OlvoLoadCursorByName(MAKEINTRESOURCE(id)), h);
        // With no size given, LR_DEFAULTSIZE and LR_SHARED together mean the same request as the
        // plain load, so the handle is the same too.
        EXPECT_EQ(OlvoLoadImage(id, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED), h);
    }
    // The copy cursor is the move cursor with a mark added.
    EXPECT_NE(GetIconImage(OlvoLoadCursor(486)), GetIconImage(OlvoLoadCursor(2001)));
    // Icon 2001 and cursor 2001 are different resources.
    EXPECT_NE(static_cast<void*>(OlvoLoadIcon(2001)), static_cast<void*>(OlvoLoadCursor(2001)));
}

TEST(TamblePictures, CursorsDiffer)
{
    // The number travels with its image so that a failure names both cursors that look alike.
    std::vector<std::pair<UINT, QImage>> images;
    for (UINT id : kCursors)
        images.emplace_back(id, GetIconImage(OlvoLoadCursor(id)));
    // Starting j after i compares each pair once and never a cursor with itself: 51 cursors make
    // 51 * 50 / 2 = 1275 comparisons.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].second, images[j].second) << images[i].first << " " << images[j].first;
    // The zoom glass keeps the point under its lens centre in both directions.
    EXPECT_EQ(OlvoLoadCursor(209)->m_hotspot.x, OlvoLoadCursor(210)->m_hotspot.x);
    EXPECT_EQ(OlvoLoadCursor(209)->m_hotspot.y, OlvoLoadCursor(210)->m_hotspot.y);
}

TEST(TamblePictures, NumbersNotListedAreAbsent)
{
    // Each kind is checked against its own list, because a number may exist as one kind and not
    // another: 149 is a bitmap but must be absent as an icon.
    for (UINT id = 100; id < 2100; ++id)
    {
        if (!Listed(kIcons, id))
        {
            EXPECT_EQ(OlvoLoadIcon(id), nullptr) << id;
        }
        if (!Listed(kCursors, id))
        {
            EXPECT_EQ(OlvoLoadCursor(id), nullptr) << id;
        }
        if (!Listed(kBitmaps, id))
        {
            EXPECT_EQ(OlvoLoadBitmap(id), nullptr) << id;
        }
    }
    // The check mark can be reached by its number, 273, but has no text name.
    EXPECT_EQ(OlvoLoadIconByName("CheckMark"), nullptr);
    EXPECT_EQ(OlvoLoadBitmapByName("#99"), nullptr);
    // 272 is an icon, and asking for it as a cursor must not fall back to the icon.
    EXPECT_EQ(OlvoLoadImage(272, IMAGE_CURSOR, 0, 0, 0), nullptr);
}

TEST(TamblePictures, LoadImageGivesEachKindItsHandle)
{
    // A size of zero leaves the bitmap at its own size.
    HBITMAP bmp = static_cast<HBITMAP>(OlvoLoadImage(149, IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP));
    ::DeleteObject(bmp);
    // The tile is 8 x 8 by itself, so 16 x 16 shows that the name form also stretches.
    HBITMAP big = static_cast<HBITMAP>(OlvoLoadImageByName("#149", IMAGE_BITMAP, 16, 16, 0));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(BitmapOf(big)->m_image.size(), QSize(16, 16));
    ::DeleteObject(big);

    // The 48 x 48 pictures come at their own size when asked without one.
    for (UINT id : {352u, 420u, 2013u, 2020u, 2042u, 2044u})
    {
        // Zero sizes without LR_DEFAULTSIZE give the picture's own size; with that flag they would
        // give 32 x 32.
        auto* h = static_cast<HICON>(OlvoLoadImage(id, IMAGE_ICON, 0, 0, 0));
        ASSERT_NE(h, nullptr) << id;
        EXPECT_EQ(GetIconSize(h), CSize(48, 48)) << id;
        DestroyIcon(h);
    }
}

TEST(TamblePictures, CheckMarks)
{
    // Comparing handles is enough, because plain icon loads are shared: the same number gives the
    // same handle.
    EXPECT_EQ(LoadUncheckMark(), OlvoLoadIcon(272));
    EXPECT_EQ(LoadCheckMark(), OlvoLoadIcon(273));
    EXPECT_EQ(LoadIntermediateMark(), OlvoLoadIcon(375));
    // Three numbers have three handles whatever they show, so the images are compared to prove
    // that the states can be told apart by eye.
    const QImage unticked = GetIconImage(LoadUncheckMark());
    const QImage ticked = GetIconImage(LoadCheckMark());
    const QImage half = GetIconImage(LoadIntermediateMark());
    EXPECT_NE(unticked, ticked);
    EXPECT_NE(unticked, half);
    EXPECT_NE(ticked, half);
    // The box is opaque inside, so the marks read on any background.
    EXPECT_EQ(qAlpha(unticked.pixel(16, 16)), 255);
}

TEST(TamblePictures, DrawingsDifferExceptWhereTheyMeanTheSame)
{
    // Icons that deliberately share a drawing: the two "as icon" results
    // and the neutral placeholders of each size.
    std::set<UINT> sharing{2044, 2046};
    // These are left out of the comparison below, which would fail on drawings that are the same
    // on purpose.
    for (UINT id : TamblePlaceholderIcons())
        sharing.insert(id);
    std::vector<std::pair<UINT, QImage>> images;
    for (UINT id : kIcons)
        if (sharing.count(id) == 0)
            images.emplace_back(id, GetIconImage(OlvoLoadIcon(id)));
    // A copied drawing that was never changed for its new number shows up here, with both numbers
    // in the message.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].second, images[j].second) << images[i].first << " " << images[j].first;
    // Leaving the two out above would let them drift apart unnoticed, so their equality is checked
    // on its own.
    EXPECT_EQ(GetIconImage(OlvoLoadIcon(2044)), GetIconImage(OlvoLoadIcon(2046)));
}

} // namespace

} // namespace tamble_pictures_test
