/*
 * Exercises a resource module filled in memory: strings, names, image kinds, raw data, and the
 * size and ownership of what it hands out. The fixture registers small drawing functions under
 * numbers and names, and the tests load them back and read sizes, pixels and handles. Plain loads
 * of icons and cursors give shared handles, while bitmaps and images asked for at a size without
 * LR_SHARED belong to the caller and are deleted in the test.
 */
#include "resources/ResourceModule.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace resource_module_test
{

namespace
{

QImage Filled(int cx, int cy, QRgb color)
{
    QImage img(cx, cy, QImage::Format_ARGB32_Premultiplied);
    // fill writes the raw pixel value. The callers' colours all have alpha 0xFF, where the
    // premultiplied and the plain value are the same, so tests can compare with the number they
    // passed.
    img.fill(color);
    return img;
}

// A resource name as the name of a table row: its number or its text.
std::string ResourceName(LPCSTR name)
{
    // The number test has to come first: a numeric name is a small integer in a pointer, and
    // reading it as text would fault. MAKEINTRESOURCE(7) prints as "#7".
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(name)) : std::string(name);
}

HBITMAP TwoByOne()
{
    // Red on the left and blue on the right, so a test can tell the two ends apart after a
    // stretch.
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 0, 255));
    CBitmap bmp;
    bmp.CreateFromImage(img);
    // Detach gives up the handle; otherwise bmp would delete it on return and the module would
    // receive a dead bitmap.
    return static_cast<HBITMAP>(bmp.Detach());
}

class ResourceModuleTest : public ::testing::Test
{
protected:
    ResourceModuleTest() : m_strings(Entries()), m_module(&m_strings)
    {
        // Number 7 is both a bitmap and an icon, and 9 is a cursor alone, which lets the tests
        // show that the kinds do not share numbers.
        m_module.AddBitmap(MAKEINTRESOURCE(7), TwoByOne);
        m_module.AddBitmap("Banner", TwoByOne);
        m_module.AddIcon(MAKEINTRESOURCE(7), [](int cx, int cy) { return Filled(cx, cy, 0xFF00FF00); });
        // The trailing 48 is the icon's own size, used when a load gives neither a size nor
        // LR_DEFAULTSIZE. Icon 7 is added without it and comes out at 32.
        m_module.AddIcon(
            "Big", [](int cx, int cy) { return Filled(cx, cy, 0xFF0000FF); }, 48);
        // The hotspot is given for the 32 x 32 cursor and scales with other sizes.
        m_module.AddCursor(
            MAKEINTRESOURCE(9), [](int cx, int cy) { return Filled(cx, cy, 0xFFFFFFFF); }, POINT{8, 4});
    }

    static CStringTable Entries()
    {
        // The entries point into these strings, so the strings and the array are static and stay
        // valid after the function returns.
        static std::string longAscii(300, 'a');
        // 254 ASCII bytes, then double-byte characters from byte 255 on.
        static std::string straddling = std::string(254, 'b') + Utf8ToCp932("漢字").Str();
        static const CStringTableEntry entries[] = {
            {1, longAscii.c_str()}, {2, straddling.c_str()}, {3, "short"}, {4, ""}};
        return CStringTable(entries);
    }

    // Declared before m_module because members are built in this order and destroyed in reverse,
    // and the module is given this table's address.
    CStringTable m_strings;
    CResourceModule m_module;
};

TEST_F(ResourceModuleTest, StringsThroughA256ByteBufferKeep255BytesAndWholeCharacters)
{
    // The size passed includes the terminating zero, which leaves 255 bytes for text.
    char buffer[256];
    EXPECT_EQ(m_module.LoadString(1, buffer, 256), 255);
    EXPECT_EQ(std::string(buffer), std::string(255, 'a'));

    // The double-byte character at bytes 255-256 does not fit in 255 bytes:
    // the cut falls before it instead of keeping its lead byte alone.
    EXPECT_EQ(m_module.LoadString(2, buffer, 256), 254);
    EXPECT_EQ(std::string(buffer), std::string(254, 'b'));
    char larger[258];
    // The text is 258 bytes: 254 letters and two double-byte characters. A buffer of 258 leaves
    // 257 for text, so the first character fits (254 + 2 = 256) and the second is dropped whole.
    EXPECT_EQ(m_module.LoadString(2, larger, 258), 256);

    CString whole;
    EXPECT_TRUE(m_module.LoadString(1, whole));
    EXPECT_EQ(whole.GetLength(), 300);
    // An empty text that is in the table still counts as found, unlike number 5, which has no
    // entry.
    EXPECT_TRUE(m_module.LoadString(4, whole));
    EXPECT_TRUE(whole.IsEmpty());
    EXPECT_FALSE(m_module.LoadString(5, whole));
}

TEST_F(ResourceModuleTest, NamesByNumberAndByString)
{
    // Numbers are taken to their low 16 bits, so 0x10007 and "#65543" (65536 + 7) both mean 7. A
    // text needs the leading # and digits alone to be a number: "7" and "#7x" are looked up as
    // plain names and fail. Text names ignore case.
    struct Case
    {
        LPCSTR name;
        bool found;
    } cases[] = {{MAKEINTRESOURCE(7), true},
                 {MAKEINTRESOURCE(0x10007), true},
                 {"#7", true},
                 {"#0007", true},
                 {"#65543", true},
                 {"banner", true},
                 {"BANNER", true},
                 {MAKEINTRESOURCE(8), false},
                 {"#8", false},
                 {"7", false},
                 {"#7x", false},
                 {"Banner2", false}};
    for (const Case& c : cases)
    {
        HBITMAP h = m_module.LoadBitmap(c.name);
        EXPECT_EQ(h != nullptr, c.found) << ResourceName(c.name);
        ::DeleteObject(h);
    }
}

TEST_F(ResourceModuleTest, EachKindHasItsOwnNumbers)
{
    EXPECT_NE(m_module.LoadIcon(MAKEINTRESOURCE(7)), nullptr);
    EXPECT_EQ(m_module.LoadCursor(MAKEINTRESOURCE(7)), nullptr);
    EXPECT_EQ(m_module.LoadIcon(MAKEINTRESOURCE(9)), nullptr);
    EXPECT_NE(m_module.LoadCursor(MAKEINTRESOURCE(9)), nullptr);
    EXPECT_EQ(m_module.LoadImage(MAKEINTRESOURCE(9), IMAGE_BITMAP, 0, 0, 0), nullptr);
    // 3 is none of IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR (0 to 2), so the load fails although
    // 7 exists as a bitmap and an icon.
    EXPECT_EQ(m_module.LoadImage(MAKEINTRESOURCE(7), 3, 0, 0, 0), nullptr);
}

TEST_F(ResourceModuleTest, DataResourcesAreFoundByTypeAndName)
{
    // Zero bytes inside are kept: the resource is bytes, not a string.
    m_module.AddData("TEXT_FILE", MAKEINTRESOURCE(7), std::string("line\r\n\0tail", 11));
    struct Case
    {
        LPCSTR type;
        LPCSTR name;
        bool found;
    } cases[] = {{"TEXT_FILE", MAKEINTRESOURCE(7), true},
                 {"text_file", "#7", true},
                 {"TEXT_FILE", MAKEINTRESOURCE(8), false},
                 {"TEXT", MAKEINTRESOURCE(7), false},
                 // Another kind of the same number is no data.
                 {"BITMAP", MAKEINTRESOURCE(7), false}};
    for (const Case& c : cases)
    {
        // Filled beforehand to show that a failed load empties the string instead of leaving the
        // old bytes.
        std::string bytes = "left over";
        EXPECT_EQ(m_module.LoadData(c.type, c.name, bytes), c.found) << c.type << ' ' << ResourceName(c.name);
        // The length 11 is 6 bytes up to the line feed, the zero byte and 4 for "tail". Without it
        // the expected string would end at the zero.
        EXPECT_EQ(bytes, c.found ? std::string("line\r\n\0tail", 11) : std::string());
    }
}

TEST_F(ResourceModuleTest, BitmapsAreNewEachTime)
{
    HBITMAP a = m_module.LoadBitmap(MAKEINTRESOURCE(7));
    HBITMAP b = m_module.LoadBitmap(MAKEINTRESOURCE(7));
    ASSERT_NE(a, nullptr);
    // Both bitmaps are alive here, so different handles mean separate objects, each deleted on its
    // own below.
    EXPECT_NE(a, b);
    EXPECT_EQ(BitmapOf(a)->m_image.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_TRUE(::DeleteObject(a));
    EXPECT_TRUE(::DeleteObject(b));
}

TEST_F(ResourceModuleTest, SharedIconsAndPrivateCopies)
{
    HICON shared = m_module.LoadIcon(MAKEINTRESOURCE(7));
    ASSERT_NE(shared, nullptr);
    // Sharing goes by the resolved number, not by how the name was spelled.
    EXPECT_EQ(m_module.LoadIcon("#7"), shared);
    EXPECT_EQ(GetIconSize(shared), CSize(32, 32));
    // Destroying a shared icon leaves it usable.
    EXPECT_TRUE(DestroyIcon(shared));
    EXPECT_EQ(GetIconImage(m_module.LoadIcon(MAKEINTRESOURCE(7))).pixel(5, 5), 0xFF00FF00u);

    // Without LR_SHARED the caller gets a copy of its own and has to destroy it.
    auto* own = static_cast<HICON>(m_module.LoadImage(MAKEINTRESOURCE(7), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(GetIconSize(own), CSize(16, 16));
    EXPECT_TRUE(DestroyIcon(own));

    // Shared icons are kept per size: two requests for 16 x 16 give one handle, which is not the
    // 32 x 32 one.
    auto* sharedSmall = static_cast<HICON>(m_module.LoadImage(MAKEINTRESOURCE(7), IMAGE_ICON, 16, 16, LR_SHARED));
    EXPECT_EQ(sharedSmall, m_module.LoadImage(MAKEINTRESOURCE(7), IMAGE_ICON, 16, 16, LR_SHARED));
    EXPECT_NE(sharedSmall, shared);
}

TEST_F(ResourceModuleTest, ImageSizes)
{
    // A zero width or height is filled in on its own: "Big" at 24 x 0 gives 24 x 48.
    // LR_DEFAULTSIZE turns zeros into 32 and leaves sizes that were given, such as 20 x 10, alone.
    struct Case
    {
        LPCSTR name;
        int cx, cy;
        UINT flags;
        CSize want;
    } cases[] = {{"Big", 0, 0, 0, CSize(48, 48)},
                 {"Big", 0, 0, LR_DEFAULTSIZE, CSize(32, 32)},
                 {"Big", 24, 0, 0, CSize(24, 48)},
                 {MAKEINTRESOURCE(7), 0, 0, 0, CSize(32, 32)},
                 {MAKEINTRESOURCE(7), 20, 10, LR_DEFAULTSIZE, CSize(20, 10)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << ResourceName(c.name) << " at " << c.cx << "x" << c.cy << " flags "
                                        << c.flags);
        auto* h = static_cast<HICON>(m_module.LoadImage(c.name, IMAGE_ICON, c.cx, c.cy, c.flags));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetIconSize(h), c.want);
        DestroyIcon(h);
    }
    // Loading from a file and negative sizes are refused with null, even for a name that exists.
    EXPECT_EQ(m_module.LoadImage("Big", IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(m_module.LoadImage("Big", IMAGE_ICON, -1, 16, 0), nullptr);

    // A bitmap asked for at another size is stretched.
    HBITMAP h = static_cast<HBITMAP>(m_module.LoadImage("Banner", IMAGE_BITMAP, 4, 3, 0));
    ASSERT_NE(h, nullptr);
    const QImage img = BitmapOf(h)->m_image;
    EXPECT_EQ(img.size(), QSize(4, 3));
    // Stretching 2 x 1 to 4 x 3 makes each source pixel two columns wide and three rows high, so
    // the left edge stays red down to the last row and the right edge blue.
    EXPECT_EQ(img.pixel(0, 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(3, 0), qRgb(0, 0, 255));
    ::DeleteObject(h);
}

TEST_F(ResourceModuleTest, CursorHotspotFollowsTheSize)
{
    HCURSOR c = m_module.LoadCursor(MAKEINTRESOURCE(9));
    ASSERT_NE(c, nullptr);
    // Icons and cursors share one handle type; this flag tells them apart.
    EXPECT_FALSE(c->m_bIcon);
    EXPECT_EQ(c->m_hotspot.x, 8);
    EXPECT_EQ(c->m_hotspot.y, 4);
    auto* big = static_cast<HCURSOR>(m_module.LoadImage(MAKEINTRESOURCE(9), IMAGE_CURSOR, 64, 64, 0));
    ASSERT_NE(big, nullptr);
    // 64 is twice the base size of 32, so the hotspot (8, 4) becomes (16, 8).
    EXPECT_EQ(big->m_hotspot.x, 16);
    EXPECT_EQ(big->m_hotspot.y, 8);
    DestroyCursor(big);
}

} // namespace

} // namespace resource_module_test
