/*
 * Checks the small state that COlvoObject keeps in m_ObjectData: the open, expanded, protection
 * and wizard bits, and nearby fields such as the hyperlink, the part ID and the line shape. The
 * tree tests share a fixture of five linked cards, set bits through the top or an inner card, and
 * read the whole tree back as one string of digits. The remaining tests use loose objects: they
 * fill the raw fields, call an accessor, and compare both its answer and the stored value, so that
 * a change to a neighbouring bit shows up as well.
 */
#include "tests/model/element/ElementTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_flags_test
{

namespace
{

using namespace ElementKind;

// top -> a, b; a -> a1 -> a11 (cards, IDs 1-5).
class ElementFlagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i)
        {
            cards.push_back(std::make_unique<COlvoObject>());
            cards.back()->m_ObjectData.Type = Card;
            cards.back()->SetID(i + 1);
        }
        // Only a hangs directly from top's child link; b is reached as a's younger sibling. A walk
        // over top's subtree therefore has to follow both kinds of link.
        top().SetChild(&a());
        a().SetYounger(&b());
        a().SetChild(&a1());
        a1().SetChild(&a11());
    }
    COlvoObject& top() { return *cards[0]; }
    COlvoObject& a() { return *cards[1]; }
    COlvoObject& b() { return *cards[2]; }
    COlvoObject& a1() { return *cards[3]; }
    COlvoObject& a11() { return *cards[4]; }
    void SetAllStatus(DWORD bits)
    {
        for (auto& c : cards)
            c->m_ObjectData.Status = bits;
    }
    // Gives one digit per card in the order top, a, b, a1, a11, which is the order of creation and
    // not of depth. If only a has the bit, the result is "01000".
    std::string Pattern(DWORD bit)
    {
        std::string s;
        for (auto& c : cards)
            s += (c->m_ObjectData.Status & bit) ? '1' : '0';
        return s;
    }

    // Owns the cards. The links between them are raw pointers, so the cards have to stay at their
    // addresses while a test runs.
    std::vector<std::unique_ptr<COlvoObject>> cards;
};

TEST_F(ElementFlagsTest, OpeningAndExpandingOneElementOrASubtree)
{
    // Bit 0x10 stands for closed, so opening clears it. The second argument says whether the
    // descendants follow.
    a().SetOpen(false, false);
    EXPECT_EQ(Pattern(0x10), "01000");
    EXPECT_FALSE(a().IsIslandExpanded());
    top().SetOpen(false, true);
    EXPECT_EQ(Pattern(0x10), "11111");
    // Clears the bit on a, a1 and a11 only. Digits 2, 4 and 5 become 0, while top and b stay
    // closed, which gives "10100".
    a().SetOpen(true, true);
    EXPECT_EQ(Pattern(0x10), "10100");
    EXPECT_TRUE(a().IsIslandExpanded());

    // Bit 0x40 is inverted in the same way: it is set while an element is collapsed.
    b().SetExpanded(false, false);
    EXPECT_EQ(Pattern(0x40), "00100");
    top().SetExpanded(false, true);
    EXPECT_EQ(Pattern(0x40), "11111");
    top().SetExpanded(true, false);
    EXPECT_EQ(Pattern(0x40), "01111");
    // Only the one bit changes.
    EXPECT_EQ(Pattern(0x10), "10100");
}

TEST_F(ElementFlagsTest, ExpandedAlongThePathLooksAtTheAncestorsOnly)
{
    // Collapses a, a1 and a11. Without an argument IsExpanded reads the element's own bit; with
    // true it looks at the ancestors instead.
    a().SetExpanded(false, true);
    EXPECT_FALSE(a().IsExpanded());
    EXPECT_FALSE(a1().IsExpanded());
    // Every descendant of the collapsed card is hidden in the outline ...
    EXPECT_FALSE(a1().IsExpanded(true));
    EXPECT_FALSE(a11().IsExpanded(true));
    // ... the card itself is not, as its own ancestors are expanded.
    EXPECT_TRUE(a().IsExpanded(true));
    EXPECT_TRUE(b().IsExpanded(true));
    EXPECT_TRUE(top().IsExpanded(true));
    // Only top is collapsed here. b's own bit is still clear, so its false answer below comes from
    // the ancestor alone.
    top().SetExpanded(false, false);
    EXPECT_FALSE(b().IsExpanded(true));
    EXPECT_TRUE(top().IsExpanded(true));
}

TEST_F(ElementFlagsTest, OpenAndExpandDownToALevel)
{
    const struct
    {
        // The start element counts as level 1, so 2 reaches a and b, 3 adds a1 and 4 adds a11.
        // Level 0 sets no limit.
        int level;
        const char* opened; // top, a, b, a1, a11
    } rows[] = {{1, "10000"}, {2, "11100"}, {3, "11110"}, {4, "11111"}, {0, "11111"}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE("level " + std::to_string(r.level));
        // Both bits start set on every card, so the bit that the call must leave alone can be seen
        // to survive as "11111".
        SetAllStatus(0x10 | 0x40);
        top().OpenToLevel(r.level, 0);
        // The stored bit means closed while the table lists what is open, so the digits are
        // inverted before the comparison.
        std::string closed = Pattern(0x10);
        for (char& ch : closed)
            ch = ch == '1' ? '0' : '1';
        EXPECT_EQ(closed, r.opened);
        EXPECT_EQ(Pattern(0x40), "11111");

        SetAllStatus(0x10 | 0x40);
        top().ExpandToLevel(r.level, 0);
        std::string collapsed = Pattern(0x40);
        for (char& ch : collapsed)
            ch = ch == '1' ? '0' : '1';
        EXPECT_EQ(collapsed, r.opened);
        EXPECT_EQ(Pattern(0x10), "11111");
    }
    // Counting from a deeper start.
    SetAllStatus(0x10);
    // The second argument is the number of levels already counted above the start. a is then level
    // 2 and a1 level 3, while a11 would be level 4 and stays closed. top and b lie outside a's
    // subtree and stay closed too.
    a().OpenToLevel(3, 1);
    EXPECT_EQ(Pattern(0x10), "10101");
}

TEST_F(ElementFlagsTest, ADamagedTreeThatLoopsStillEnds)
{
    // The pointers are written directly to make the ring a, a1, a11, a. A walk down that only
    // stops at a null child would never end.
    a11().m_pChild = &a();
    a11().m_pParent = &a1();
    a().m_pParent = &a11(); // the parent chain loops too
    top().SetOpen(false, true);
    top().SetExpanded(false, true);
    top().OpenToLevel(0, 0);
    top().ExpandToLevel(0, 0);
    // The bit is cleared on b as well, so meeting the loop must not cut off the siblings still
    // waiting to be visited.
    EXPECT_EQ(Pattern(0x10), "00000");
    // Going up from a1 leads to a, a11 and a1 again, and never to top. Such a chain counts as not
    // expanded, although ExpandToLevel has just run over the whole tree.
    EXPECT_FALSE(a1().IsExpanded(true));
}

TEST(ElementFlagBitsTest, ProtectionAndWizardBitsAreTheirOwn)
{
    const struct
    {
        const char* name;
        void (COlvoObject::*set)(bool);
        bool (*test)(const COlvoObject&);
        // The status and protect columns hold the bits that the setter is expected to add to each
        // field; 0 means the field must not change.
        DWORD status;
        DWORD protect;
    } rows[] = {
        {"protected", &COlvoObject::SetProtected, [](const COlvoObject& e) { return e.IsProtected(); }, 0, 0x1},
        {"content protected", &COlvoObject::SetContentProtected,
         [](const COlvoObject& e) { return e.IsContentProtected(); }, 0, 0x2},
        {"wizard new", &COlvoObject::SetWizardNew, [](const COlvoObject& e) { return e.IsWizardNew(); }, 0x10000000, 0},
        {"wizard modified", &COlvoObject::SetWizardModified, [](const COlvoObject& e) { return e.IsWizardModified(); },
         0x20000000, 0},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject e;
        // Unrelated bits are present beforehand. Setting "wizard new" must give 0x10000005 and
        // leave Protect at 0x100, and clearing it must bring back exactly 0x5.
        e.m_ObjectData.Status = 0x5;
        e.m_ObjectData.Protect = 0x100;
        (e.*r.set)(true);
        EXPECT_TRUE(r.test(e));
        EXPECT_EQ(Copy(e.m_ObjectData.Status), 0x5 | r.status);
        EXPECT_EQ(Copy(e.m_ObjectData.Protect), 0x100 | r.protect);
        (e.*r.set)(false);
        EXPECT_FALSE(r.test(e));
        EXPECT_EQ(Copy(e.m_ObjectData.Status), 0x5u);
        EXPECT_EQ(Copy(e.m_ObjectData.Protect), 0x100u);
    }
}

TEST(ElementFlagBitsTest, ContentProtectionOfAnEditedCombination)
{
    COlvoObject head, second, third;
    Combine(head, second);
    Combine(second, third);
    // Points third at the same head, so that the edit bit set on head later applies to it too.
    third.m_pCombineHead = &head;
    second.SetContentProtected(true);
    // Without the head's edit bit each member answers for itself.
    EXPECT_TRUE(second.IsContentProtected());
    EXPECT_FALSE(third.IsContentProtected());

    // With the edit bit on the head, the plain question is about the combination. second is
    // protected but third is not, so second now answers false.
    head.m_ObjectData.Status |= ObjectData::StatusCombineEdit;
    EXPECT_FALSE(second.IsContentProtected());
    // Passing true asks for the element's own bit, whatever the combination says.
    EXPECT_TRUE(second.IsContentProtected(true));
    third.SetContentProtected(true);
    EXPECT_TRUE(second.IsContentProtected());
    EXPECT_TRUE(third.IsContentProtected());
    // second and third answer true without the head being protected, but the head also needs its
    // own bit.
    EXPECT_FALSE(head.IsContentProtected());
    head.SetContentProtected(true);
    EXPECT_TRUE(head.IsContentProtected());
    second.SetContentProtected(false);
    EXPECT_FALSE(head.IsContentProtected());
    EXPECT_TRUE(head.IsContentProtected(true));
}

TEST(ElementFlagBitsTest, ActiveHyperLinkNeedsTheLinkAndBothProtections)
{
    const struct
    {
        const char* link;
        // Bit 0x1 is protection and 0x2 content protection. A link is active only with both, 0x3,
        // and only if its text is not empty.
        DWORD protect;
        bool active;
    } rows[] = {{"http://a", 0x3, true},
                {"http://a", 0x1, false},
                {"http://a", 0x2, false},
                {"http://a", 0x0, false},
                {"", 0x3, false}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.link) + " protect " + std::to_string(r.protect));
        COlvoObject e;
        e.SetHyperLink(r.link);
        e.m_ObjectData.Protect = r.protect;
        EXPECT_EQ(e.HasHyperLink(), r.link[0] != '\0');
        EXPECT_EQ(e.IsActiveHyperLink(), r.active);
    }
}

TEST(ElementHyperLinkTest, LinkIsCutWithoutSplittingACharacter)
{
    const std::string kanji = "\x8A\xBF"; // one double-byte character
    const struct
    {
        const char* name;
        std::string text;
        // Bytes expected to remain, at most 255. With 254 letters before it, a double-byte
        // character would take bytes 255 and 256, so it is dropped whole and 254 remain. After 253
        // letters it just fits. Half-width katakana take one byte each, so there the cut falls at
        // 255.
        size_t kept;
    } rows[] = {
        {"short", "file:///x", 9},
        {"255 bytes", std::string(255, 'a'), 255},
        {"300 bytes", std::string(300, 'a'), 255},
        {"lead byte at 255", std::string(254, 'a') + kanji + "bc", 254},
        {"double-byte ends at 255", std::string(253, 'a') + kanji + "bc", 255},
        {"double-byte text",
         [&] {
             std::string s;
             // 200 characters make 400 bytes. 127 of them fill 254 bytes, and the next one would
             // be split at 255.
             for (int i = 0; i < 200; ++i)
                 s += kanji;
             return s;
         }(),
         254},
        {"half-width katakana at 255", std::string(254, 'a') + "\xB1\xB2", 255},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject e;
        // The buffer starts full of non-zero bytes, so the zeros checked below prove that the
        // whole rest is cleared and not just one terminator written.
        std::memset(e.m_ObjectData.HyperLink, 'x', sizeof(e.m_ObjectData.HyperLink));
        e.m_ObjectData.Moved = 0x7F7F7F7F;
        e.SetHyperLink(r.text.c_str());
        EXPECT_EQ(std::strlen(e.GetHyperLink()), r.kept);
        EXPECT_EQ(std::string(e.GetHyperLink()), r.text.substr(0, r.kept));
        for (size_t i = r.kept; i < sizeof(e.m_ObjectData.HyperLink); ++i)
            ASSERT_EQ(Copy(e.m_ObjectData.HyperLink[i]), 0) << "byte " << i;
        // The field after it is untouched.
        EXPECT_EQ(Copy(e.m_ObjectData.Moved), 0x7F7F7F7F);
    }
    COlvoObject e;
    e.SetHyperLink("x");
    // A null pointer clears the link, as the "x" set before it must be gone.
    e.SetHyperLink(nullptr);
    EXPECT_FALSE(e.HasHyperLink());
}

TEST(ElementFlagBitsTest, PlacementPartLayerAndMark)
{
    COlvoObject e;
    e.m_ObjectData.Type = Card;
    EXPECT_TRUE(e.IsAutoPlaced());
    e.SetAutoPlaced(false);
    EXPECT_EQ(Copy(e.m_ObjectData.Moved), 1);
    EXPECT_FALSE(e.IsAutoPlaced());
    // Any non-zero value means not placed automatically, although the setter itself writes only 1
    // or 0.
    e.m_ObjectData.Moved = 5;
    EXPECT_FALSE(e.IsAutoPlaced());
    e.SetAutoPlaced(true);
    EXPECT_EQ(Copy(e.m_ObjectData.Moved), 0);

    e.SetPartID(0xA1B2C3D4);
    EXPECT_EQ(e.GetPartID(), 0xA1B2C3D4u);
    const auto* bytes = reinterpret_cast<const BYTE*>(&e.m_ObjectData);
    // Pins the part ID's place in the raw structure: four bytes from offset 1370, lowest byte
    // first, so 0xD4 comes first and 0xA1 last, at 1373.
    EXPECT_EQ(bytes[1052 + 318], 0xD4);
    EXPECT_EQ(bytes[1052 + 321], 0xA1);

    e.m_ObjectData.LayerNo = 7;
    EXPECT_EQ(e.GetLayerNo(), 7);

    EXPECT_FALSE(e.IsMarked());
    e.SetMarked();
    EXPECT_TRUE(e.IsMarked());
    e.ClearMarked();
    EXPECT_FALSE(e.IsMarked());
}

TEST(ElementFlagBitsTest, CurveAndTypeThreeLines)
{
    const struct
    {
        const char* name;
        int kind;
        int shape;
        int linkType;
        DWORD points;
        // For polygons and polylines the expected curve is the shape number, and the link type
        // plays no part. A line with link type 2 gives 1, and the routed line gives 0 in spite of
        // its shape 5.
        int curve;
        bool type3;
    } rows[] = {
        {"straight polygon", Polygon, 0, 2, 0, 0, false},
        {"curved polygon", Polygon, 3, 0, 0, 3, false},
        {"curved polyline", Polyline, 1, 0, 16, 1, false},
        {"smoothed line", Line, 0, 2, 16, 1, false},
        {"routed line", ConnectLine, 5, 1, 16, 0, false},
        {"type 3 line with points", ConnectLine, 0, 3, 16, 0, true},
        {"type 3 line without points", Line, 0, 3, 0, 0, false},
        {"type 3 polyline", Polyline, 0, 3, 16, 0, false},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject e;
        e.m_ObjectData.Type = r.kind;
        e.m_ObjectData.DiagramStyle.Shape = r.shape;
        e.m_ObjectData.Property.Figure.LinkType = r.linkType;
        e.m_ObjectData.InherentDataSize = r.points;
        EXPECT_EQ(e.IsCurveLine(), r.curve);
        EXPECT_EQ(e.IsLinkType3(), r.type3);
        // The size was set with no data behind it, so it returns to 0 before the element is
        // destroyed.
        e.m_ObjectData.InherentDataSize = 0;
    }
}

} // namespace

} // namespace element_flags_test
