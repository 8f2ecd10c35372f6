/*
 * Checks that cloning a card copies its whole subtree with fresh links, and that a category text
 * is cut at a character boundary. The cards carry two sets of links, the parent, child and sibling
 * tree and the flat next and previous list, and the clone test compares both in the copies and in
 * the sources. The fixture owns the source cards, while the test itself frees the cloned lists.
 */
#include "ElementTestSupport.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace clone_subtree_test
{

namespace
{

using namespace ElementKind;

class CloneSubtreeTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        EnsureGuiApp();
    }

    COlvoObject* MakeCard(DWORD id, const char* pszText)
    {
        auto e = std::make_unique<COlvoObject>();
        e->SetKind(Card);
        e->m_pStyleTable = &styles;
        e->m_ObjectData.DiagramStyle = TestStyle();
        e->m_ObjectData.Property.Card.TitleStyle = TestStyle();
        e->SetCardSizeAndMinimum(20, 4);
        e->SetID(id);
        e->SetText(pszText);
        owned.push_back(std::move(e));
        // The pointer stays good when the vector grows, because only the owning pointers move; the
        // card lives until the fixture is destroyed.
        return owned.back().get();
    }

    std::vector<std::unique_ptr<COlvoObject>> owned;
};

std::string TextOf(const COlvoObject* p)
{
    // GetText is not callable on a const element, hence the cast. A null element gives "-", so a
    // failed comparison prints something readable.
    return p != nullptr ? std::string(const_cast<COlvoObject*>(p)->GetText()) : "-";
}

} // namespace

TEST_F(CloneSubtreeTest, CopiesTheTreeIntoAListOfItsOwn)
{
    COlvoObject* card = MakeCard(1, "card");
    COlvoObject* a = MakeCard(2, "a");
    COlvoObject* a1 = MakeCard(3, "a1");
    COlvoObject* b = MakeCard(4, "b");
    COlvoObject* outside = MakeCard(5, "outside");
    card->AppendChild(a, false);
    card->AppendChild(b, false);
    a->AppendChild(a1, false);
    // The sources stand in a page list of their own.
    outside->SetNext(card);
    card->SetNext(a);
    a->SetNext(a1);
    a1->SetNext(b);
    // The selected source proves that the copy starts unselected while the source keeps its
    // selection.
    a->SetSelect(true);

    COlvoObject* top = card->CloneSubtree(false, false);
    ASSERT_NE(top, nullptr);
    std::vector<std::string> chain;
    std::vector<COlvoObject*> copies;
    // The limit of ten stops the walk if the copies are wrongly linked into a ring.
    for (COlvoObject* p = top; p != nullptr && chain.size() < 10; p = p->GetNext())
    {
        chain.push_back(TextOf(p));
        copies.push_back(p);
    }
    // Parents come before their children and a1 before its parent's younger sibling b. This must
    // be an ASSERT, since the next lines index four copies.
    ASSERT_EQ(chain, (std::vector<std::string>{"card", "a", "a1", "b"}));
    COlvoObject *cardC = copies[0], *aC = copies[1], *a1C = copies[2], *bC = copies[3];
    EXPECT_EQ(cardC->GetPrev(), nullptr);
    EXPECT_EQ(cardC->GetParent(), nullptr);
    EXPECT_EQ(cardC->GetChild(), aC);
    EXPECT_EQ(aC->GetParent(), cardC);
    EXPECT_EQ(aC->GetChild(), a1C);
    EXPECT_EQ(aC->GetYounger(), bC);
    EXPECT_EQ(bC->GetElder(), aC);
    EXPECT_EQ(bC->GetParent(), cardC);
    EXPECT_EQ(a1C->GetParent(), aC);
    EXPECT_EQ(a1C->GetYounger(), nullptr);
    EXPECT_FALSE(aC->IsSelected());
    // The sources keep their tree and their list.
    EXPECT_EQ(card->GetChild(), a);
    EXPECT_EQ(a->GetParent(), card);
    EXPECT_EQ(a->GetYounger(), b);
    EXPECT_EQ(card->GetPrev(), outside);
    EXPECT_TRUE(a->IsSelected());

    // Given a list, the copies below the top go there in the same order.
    std::vector<COlvoObject*> below;
    COlvoObject* top2 = a->CloneSubtree(false, false, &below);
    // Cloning a yields a itself plus one element below it. The ASSERT guards the uses of below[0].
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(TextOf(below[0]), "a1");
    EXPECT_EQ(top2->GetChild(), below[0]);
    EXPECT_EQ(top2->GetNext(), nullptr);
    // With a list given, the top copy is not chained to the ones below, so each is freed on its
    // own; the first clone is one chain and needs a single call.
    FreeElementList(top2);
    FreeElementList(below[0]);
    FreeElementList(top);
}

TEST_F(CloneSubtreeTest, CategoryKeepsWholeCharactersWithin63Bytes)
{
    COlvoObject* card = MakeCard(1, "card");
    // Holds 62 single-byte letters. A two-byte character after them would end at byte 64, so it is
    // dropped whole and 62 bytes remain; after 61 letters it ends at byte 63 and is kept, and the
    // z behind it is lost.
    const std::string kanji62(62, 'x');
    // "\x8a\xbf" is a double-byte character of code page 932.
    const struct
    {
        std::string in;
        std::string kept;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {std::string(63, 'y'), std::string(63, 'y')},
        {std::string(70, 'y'), std::string(63, 'y')},
        {kanji62 + "\x8a\xbf", kanji62},
        {std::string(61, 'x') + "\x8a\xbf" + "z", std::string(61, 'x') + "\x8a\xbf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in);
        card->SetCategory(c.in.c_str());
        EXPECT_EQ(std::string(card->GetCategory()), c.kept);
    }
}

} // namespace clone_subtree_test
