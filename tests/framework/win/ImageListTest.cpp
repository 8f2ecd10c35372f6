/*
 * Checks the image list by drawing small bitmaps into a green target and reading the pixels back
 * as letters, so that a failure shows as two pictures. MakeBitmap turns rows of letters into a
 * bitmap and Letters turns an image into rows again; both go through the one colour table in
 * Colours. The tests cover splitting a strip into images and masks, the draw styles, adding and
 * removing, icons, copies, handles and refused sizes. The last test follows a drag image through
 * its whole life, from BeginDrag to EndDrag, on a real overlay window.
 */
#include "framework/win/ImageList.h"
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace image_list_test
{

namespace
{

// Pixels as letters, so expectations read as pictures.
struct Legend
{
    char c;
    COLORREF color;
};
// Built on first use rather than at program start, since one entry asks for a system colour. Both
// lookups take the first match, so if the highlight colour equalled an earlier entry it would read
// back as that entry's letter.
const std::vector<Legend>& Colours()
{
    static const std::vector<Legend> s_legend = {
        {'R', RGB(255, 0, 0)},     {'B', RGB(0, 0, 255)},
        {'M', RGB(255, 0, 255)},   {'G', RGB(0, 128, 0)},
        {'Y', RGB(255, 255, 0)},   {'K', RGB(0, 0, 0)},
        {'W', RGB(255, 255, 255)}, {'H', GetSysColor(COLOR_HIGHLIGHT)},
        {'C', RGB(0, 255, 255)},   {'o', RGB(255, 128, 0)},
    };
    return s_legend;
}

QRgb RgbOf(char c)
{
    for (const Legend& l : Colours())
        if (l.c == c)
            return qRgb(GetRValue(l.color), GetGValue(l.color), GetBValue(l.color));
    // The failure does not stop the test; the pixel becomes 0 and the run goes on.
    ADD_FAILURE() << "no colour for " << c;
    return 0;
}

char LetterOf(QRgb rgb)
{
    // qRgb gives an opaque colour, so the alpha bits are set in the pixel as well before the two
    // are compared.
    for (const Legend& l : Colours())
        if (qRgb(GetRValue(l.color), GetGValue(l.color), GetBValue(l.color)) == (rgb | 0xFF000000u))
            return l.c;
    // A colour outside the table, such as one blended by mistake, shows as a question mark and
    // fails the comparison.
    return '?';
}

// A bitmap drawn from rows of letters.
void MakeBitmap(CBitmap& bm, const std::vector<std::string>& rows)
{
    // The first row sets the width: there must be at least one row, and no row may be shorter than
    // the first.
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, RgbOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(bm.CreateFromImage(img));
}

std::vector<std::string> Letters(const QImage& img)
{
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y)
    {
        std::string row;
        for (int x = 0; x < img.width(); ++x)
            row += LetterOf(img.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// Three 4 x 4 images side by side; magenta is the mask colour.
const std::vector<std::string> kStrip = {
    "RRMM"
    "BBBB"
    "MMMM",
    "RRMM"
    "BBBB"
    "MYYM",
    "BBRR"
    "BBBB"
    "MYYM",
    "BBRR"
    "BBBB"
    "MMMM",
};

// A target of 6 x 6 green pixels: images drawn at (1, 1) leave a green rim.
struct Target
{
    // Declared before the context that draws into it, so it is destroyed after that context.
    QImage img{6, 6, QImage::Format_RGB32};
    CDC dc;
    Target()
    {
        img.fill(RgbOf('G'));
        dc.CreateForImage(&img);
    }
    std::vector<std::string> Rows() { return Letters(img); }
};

TEST(ImageList, StripWithMaskColourSplitsIntoImagesAndMasks)
{
    CBitmap strip;
    MakeBitmap(strip, kStrip);
    CImageList list;
    ASSERT_TRUE(list.Create(&strip, 4, 2, RGB(255, 0, 255)));
    // The strip is 12 pixels wide, and 12 / 4 gives three images; the 2 is the room to grow by,
    // not a count.
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.GetBkColor(), CLR_NONE);

    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(2, &info));
    // The images lie side by side in one bitmap, so image 2 starts at 2 * 4 = 8.
    EXPECT_EQ(CRect(info.rcImage), CRect(8, 0, 12, 4));
    ASSERT_NE(info.hbmMask, nullptr);
    // The mask holds the mask colour's pixels; the image is black there.
    const QRect cell(info.rcImage.left, info.rcImage.top, 4, 4);
    EXPECT_EQ(Letters(CBitmap::FromHandle(info.hbmMask)->ToImage().copy(cell)),
              (std::vector<std::string>{"WWWW", "WKKW", "WKKW", "WWWW"}));
    EXPECT_EQ(Letters(CBitmap::FromHandle(info.hbmImage)->ToImage().copy(cell)),
              (std::vector<std::string>{"KKKK", "KYYK", "KYYK", "KKKK"}));
    // With three images, 2 is the last valid index.
    EXPECT_FALSE(list.GetImageInfo(3, &info));
}

TEST(ImageList, DrawStylesArePixelExactOnTheRasterDevice)
{
    struct Row
    {
        const char* name;
        COLORREF listBk;
        int image;
        UINT style;
        SIZE size;
        // The blend colour handed to DrawEx. CLR_DEFAULT selects the highlight colour in the
        // selected and focus rows, and CLR_NONE leaves the target's pixel in place of a colour.
        COLORREF fg;
        std::vector<std::string> expected;
    };
    // The target is green, so a G inside the rim is a pixel the draw left alone. Counted from the
    // image's corner, the half blend colours the pixels where x + y is even: a blue image gives
    // HBHB, then BHBH. The focus pattern takes x = 0 in even rows and x = 2 in odd ones, one pixel
    // in four. A size of 0 x 0 means the whole image.
    const std::vector<Row> rows = {
        {"normal without a background is transparent",
         CLR_NONE,
         0,
         ILD_NORMAL,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GRRGGG", "GRRGGG", "GBBRRG", "GBBRRG", "GGGGGG"}},
        {"normal puts the list's background under the mask",
         RGB(255, 255, 0),
         0,
         ILD_NORMAL,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GRRYYG", "GRRYYG", "GBBRRG", "GBBRRG", "GGGGGG"}},
        {"transparent ignores the list's background",
         RGB(255, 255, 0),
         0,
         ILD_TRANSPARENT,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GRRGGG", "GRRGGG", "GBBRRG", "GBBRRG", "GGGGGG"}},
        {"mask draws black shape on white",
         CLR_NONE,
         2,
         ILD_MASK,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GWWWWG", "GWKKWG", "GWKKWG", "GWWWWG", "GGGGGG"}},
        {"image alone shows the blackened mask colour",
         CLR_NONE,
         2,
         ILD_IMAGE,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GKKKKG", "GKYYKG", "GKYYKG", "GKKKKG", "GGGGGG"}},
        {"selected dithers the highlight over every other opaque pixel",
         CLR_NONE,
         1,
         ILD_SELECTED | ILD_TRANSPARENT,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GHBHBG", "GBHBHG", "GHBHBG", "GBHBHG", "GGGGGG"}},
        {"focus dithers every fourth pixel",
         CLR_NONE,
         1,
         ILD_FOCUS | ILD_TRANSPARENT,
         {0, 0},
         CLR_DEFAULT,
         {"GGGGGG", "GHBBBG", "GBBHBG", "GHBBBG", "GBBHBG", "GGGGGG"}},
        {"blend colour of DrawEx, only over opaque pixels",
         CLR_NONE,
         0,
         ILD_BLEND50,
         {0, 0},
         RGB(0, 255, 255),
         {"GGGGGG", "GCRGGG", "GRCGGG", "GCBCRG", "GBCRCG", "GGGGGG"}},
        {"blending with no colour lets the target through",
         CLR_NONE,
         1,
         ILD_BLEND50,
         {0, 0},
         CLR_NONE,
         {"GGGGGG", "GGBGBG", "GBGBGG", "GGBGBG", "GBGBGG", "GGGGGG"}},
        {"a size draws the top-left part",
         CLR_NONE,
         1,
         ILD_NORMAL,
         {2, 3},
         CLR_DEFAULT,
         {"GGGGGG", "GBBGGG", "GBBGGG", "GBBGGG", "GGGGGG", "GGGGGG"}},
    };
    CBitmap strip;
    MakeBitmap(strip, kStrip);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // List and target are new for each row, so no background or drawing carries over; only the
        // strip is shared.
        CImageList list;
        ASSERT_TRUE(list.Create(&strip, 4, 1, RGB(255, 0, 255)));
        list.SetBkColor(row.listBk);
        Target t;
        // Red and blue differ from a context's usual black and white, so a draw that changed them
        // and did not put them back is noticed below. The mask row still expects black and white,
        // so that style must not use the context's own colours either.
        t.dc.SetTextColor(RGB(255, 0, 0));
        t.dc.SetBkColor(RGB(0, 0, 255));
        ASSERT_TRUE(list.DrawEx(&t.dc, row.image, POINT{1, 1}, row.size, CLR_DEFAULT, row.fg, row.style));
        EXPECT_EQ(t.Rows(), row.expected);
        // The drawing leaves the target's colours as they were.
        EXPECT_EQ(t.dc.GetTextColor(), RGB(255, 0, 0));
        EXPECT_EQ(t.dc.GetBkColor(), RGB(0, 0, 255));
    }
}

TEST(ImageList, MaskBitmapsDrawAsTheRasterOperationsDo)
{
    // An image that is not black under its mask: the transparent draw ANDs
    // the mask and ORs the image, so red over green shows orange there.
    CBitmap image, mask;
    MakeBitmap(image, {"RRRR", "RRRR", "BBBB", "BBBB"});
    MakeBitmap(mask, {"WWKK", "WWKK", "KKKK", "KKKK"});
    CImageList list;
    ASSERT_TRUE(list.Create(&image, &mask, 4, 1));
    Target t;
    list.Draw(&t.dc, 0, POINT{1, 1}, ILD_TRANSPARENT);
    // Under white mask pixels green (0, 128, 0) is kept by the AND, and the OR with red gives
    // (255, 128, 0), the orange o. Under black ones the AND clears the target and the image shows
    // as it is.
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"GGGGGG", "GooRRG", "GooRRG", "GBBBBG", "GBBBBG", "GGGGGG"}));

    // Without a mask every draw is a copy.
    CImageList plain;
    // CLR_NONE as the mask colour makes a list without a mask, so even ILD_TRANSPARENT has nothing
    // to leave out.
    ASSERT_TRUE(plain.Create(&image, 4, 1, CLR_NONE));
    IMAGEINFO info{};
    ASSERT_TRUE(plain.GetImageInfo(0, &info));
    EXPECT_EQ(info.hbmMask, nullptr);
    Target u;
    plain.Draw(&u.dc, 0, POINT{1, 1}, ILD_TRANSPARENT);
    EXPECT_EQ(u.Rows(), (std::vector<std::string>{"GGGGGG", "GRRRRG", "GRRRRG", "GBBBBG", "GBBBBG", "GGGGGG"}));
}

TEST(ImageList, AddReplaceRemoveKeepTheOtherImagesAcrossGrowth)
{
    CImageList list;
    ASSERT_TRUE(list.Create(2, 1, ILC_COLOR24 | ILC_MASK, 1, 1));
    // Seven different colours, none of them the magenta used as the mask colour, so each image is
    // fully opaque and can be told from the others.
    const char colours[] = "RBYCKWo";
    // Seven images, added one at a time, grow the list past a row of four.
    for (int i = 0; i < 7; ++i)
    {
        CBitmap bm;
        MakeBitmap(bm, {std::string(2, colours[i])});
        // Add answers the index of the new image, which here is the number of images added before
        // it.
        EXPECT_EQ(list.Add(&bm, RGB(255, 0, 255)), i);
    }
    ASSERT_EQ(list.GetImageCount(), 7);
    // Draws one image on green and returns its single row, so a masked pixel reads as G.
    auto drawn = [&](int i) {
        QImage img(2, 1, QImage::Format_RGB32);
        img.fill(RgbOf('G'));
        CDC dc;
        dc.CreateForImage(&img);
        list.Draw(&dc, i, POINT{0, 0}, ILD_NORMAL);
        return Letters(img)[0];
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(drawn(i), std::string(2, colours[i])) << i;

    CBitmap replacement;
    MakeBitmap(replacement, {"KR"});
    CBitmap maskBits;
    MakeBitmap(maskBits, {"WK"});
    EXPECT_TRUE(list.Replace(1, &replacement, &maskBits));
    // The new mask is white over the black pixel, which lets the green through, and black over the
    // red one, which is drawn.
    EXPECT_EQ(drawn(1), "GR");
    EXPECT_FALSE(list.Replace(7, &replacement, &maskBits));

    EXPECT_TRUE(list.Remove(0));
    ASSERT_EQ(list.GetImageCount(), 6);
    EXPECT_EQ(drawn(3), "KK"); // image 4 moved to 3, from the second row to the first
    // Image 6, the orange one, has moved down to 5; with six images left, 5 is the last index and
    // 6 is refused.
    EXPECT_EQ(drawn(5), "oo");
    EXPECT_FALSE(list.Remove(6));
    // -1 removes all the images, and the list itself stays usable.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_FALSE(list.Draw(nullptr, 0, POINT{0, 0}, ILD_NORMAL));
}

TEST(ImageList, IconsGoInWithTheirTransparencyAndComeBackOut)
{
    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    // Only two opposite corners are opaque, so an image that was mirrored or shifted on its way
    // through the list would show.
    argb.setPixel(0, 0, 0xFFFF0000u);
    argb.setPixel(2, 1, 0xFF0000FFu);
    HICON hIcon = CreateIconFromImage(argb.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    CImageList list;
    ASSERT_TRUE(list.Create(3, 2, ILC_COLOR24 | ILC_MASK, 0, 4));
    EXPECT_EQ(list.Add(hIcon), 0);
    // The list has its own copy by now: the draw and ExtractIcon below still work after the icon
    // is gone.
    DestroyIcon(hIcon);

    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(RgbOf('G'));
    CDC dc;
    dc.CreateForImage(&img);
    list.Draw(&dc, 0, POINT{0, 0}, ILD_TRANSPARENT);
    EXPECT_EQ(Letters(img), (std::vector<std::string>{"RGG", "GGB"}));

    HICON hOut = list.ExtractIcon(0);
    ASSERT_NE(hOut, nullptr);
    const QImage out = GetIconImage(hOut).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
    // Only the alpha is compared, as the colour of a fully transparent pixel means nothing.
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
    EXPECT_EQ(out.pixel(2, 1), 0xFF0000FFu);
    // An extracted icon belongs to the caller, who must destroy it.
    DestroyIcon(hOut);
    EXPECT_EQ(list.ExtractIcon(1), nullptr);
}

TEST(ImageList, CopiesAndHandlesAreIndependent)
{
    CBitmap strip;
    MakeBitmap(strip, kStrip);
    CImageList list;
    ASSERT_TRUE(list.Create(&strip, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(CImageList::FromHandle(list.GetSafeHandle()), &list);
    CImageList copy;
    ASSERT_TRUE(copy.Create(&list));
    // The original is emptied after the copy is made, so the count and the drawing below show that
    // the copy holds its own pixels.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(copy.GetImageCount(), 3);
    Target t;
    copy.Draw(&t.dc, 2, POINT{1, 1}, ILD_NORMAL);
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"GGGGGG", "GGGGGG", "GGYYGG", "GGYYGG", "GGGGGG", "GGGGGG"}));

    HIMAGELIST h = copy.Detach();
    // Detach ends the tie between handle and object, so the handle finds no list, but the images
    // live on and Attach gives them to another object.
    EXPECT_EQ(CImageList::FromHandle(h), nullptr);
    CImageList again;
    EXPECT_TRUE(again.Attach(h));
    EXPECT_EQ(again.GetImageCount(), 3);
}

TEST(ImageList, RefusesSizesAndStripsThatCannotHoldAnImage)
{
    struct Row
    {
        const char* name;
        int cx, cy;
    };
    for (const Row& row : std::vector<Row>{{"zero width", 0, 4}, {"negative height", 4, -1}, {"huge", 100000, 4}})
    {
        SCOPED_TRACE(row.name);
        CImageList list;
        // A refused Create must leave no handle behind, which the next line checks.
        EXPECT_FALSE(list.Create(row.cx, row.cy, ILC_MASK, 1, 1));
        EXPECT_EQ(list.GetSafeHandle(), nullptr);
    }
    CBitmap narrow;
    MakeBitmap(narrow, {"RRR"});
    CImageList list;
    // The strip is 3 pixels wide and an image 4, so it does not hold even one.
    EXPECT_FALSE(list.Create(&narrow, 4, 1, RGB(255, 0, 255)));
    // The same object can be created after a failed attempt. It starts with no images: the 1
    // before last is only room set aside.
    ASSERT_TRUE(list.Create(4, 1, ILC_MASK, 1, 1));
    EXPECT_EQ(list.Add(&narrow, RGB(255, 0, 255)), -1);
    EXPECT_EQ(list.GetImageCount(), 0);
    // Counts beyond what the list may hold are refused, not allocated.
    EXPECT_FALSE(list.SetImageCount(0x7FFFFFFF));
    // Five is more than the one image the list was made for, so the list grows to hold them.
    EXPECT_TRUE(list.SetImageCount(5));
    EXPECT_EQ(list.GetImageCount(), 5);
}

} // namespace

// The drag image lives on an overlay window: the image's opaque pixels only,
// its hot spot on the point, placed from the lock window's top-left, hidden
// while left or hidden, and gone at the end of the drag.
TEST(ImageList, DragImageFollowsThePointOnAnOverlay)
{
    EnsureQtApp();
    CBitmap strip;
    MakeBitmap(strip, kStrip);
    CImageList list;
    ASSERT_TRUE(list.Create(&strip, 4, 1, RGB(255, 0, 255)));
    EXPECT_FALSE(CImageList::DragEnter(nullptr, CPoint(0, 0))) << "no drag image yet";
    // The strip gives three images, so 7 is no valid index and no drag begins.
    EXPECT_FALSE(list.BeginDrag(7, CPoint(0, 0)));

    // The hot spot is 1 from the left and 2 from the top of the image; the positions below
    // subtract it.
    ASSERT_TRUE(list.BeginDrag(2, CPoint(1, 2)));
    QWidget* pOverlay = CImageList::GetDragImageWindow();
    ASSERT_NE(pOverlay, nullptr);
    EXPECT_EQ(pOverlay->objectName(), "AfxDragImage");
    EXPECT_FALSE(pOverlay->isVisible()) << "shown only once entered";
    EXPECT_TRUE(pOverlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Image 2 is a yellow square in a magenta rim, which its mask leaves out.
    const QImage shot = pOverlay->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(4, 4));
    // The overlay's window mask does the cutting out: the corner lies in the magenta rim and is
    // outside it, while (1, 1) is the first yellow pixel.
    EXPECT_FALSE(pOverlay->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(pOverlay->mask().contains(QPoint(1, 1)));
    EXPECT_EQ(shot.pixel(1, 1) | 0xFF000000u, RgbOf('Y'));

    CWnd lock;
    ASSERT_TRUE(lock.CreateEx(0, nullptr, "lock", WS_POPUP | WS_VISIBLE, CRect(100, 50, 300, 250), nullptr, 0));
    CRect rcLock;
    // Read back rather than assumed, so the positions below hold wherever the window system has
    // put the window.
    lock.GetWindowRect(&rcLock);
    ASSERT_TRUE(CImageList::DragEnter(&lock, CPoint(10, 20)));
    EXPECT_TRUE(pOverlay->isVisible());
    // The point counts from the lock window's corner and the hot spot is taken off: for a window
    // at (100, 50) the overlay stands at (109, 68).
    EXPECT_EQ(pOverlay->geometry().topLeft(), QPoint(rcLock.left + 10 - 1, rcLock.top + 20 - 2));
    ASSERT_TRUE(CImageList::DragMove(CPoint(40, 30)));
    // Worked the same way: 40 - 1 = 39 and 30 - 2 = 28.
    EXPECT_EQ(pOverlay->geometry().topLeft(), QPoint(rcLock.left + 39, rcLock.top + 28));
    CImageList::DragShowNolock(FALSE);
    EXPECT_FALSE(pOverlay->isVisible());
    CImageList::DragShowNolock(TRUE);
    EXPECT_TRUE(pOverlay->isVisible());
    CImageList::DragLeave(&lock);
    EXPECT_FALSE(pOverlay->isVisible());

    CImageList::EndDrag();
    // From here on pOverlay must not be used, as the drag's window went with EndDrag.
    EXPECT_EQ(CImageList::GetDragImageWindow(), nullptr);
    EXPECT_FALSE(CImageList::DragMove(CPoint(0, 0)));
    lock.DestroyWindow();
}

} // namespace image_list_test
