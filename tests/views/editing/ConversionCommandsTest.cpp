// The diagram conversions: the commands' rules, the tree check, the tree's
// placement, the bones of a cause-and-effect diagram, islands built back,
// round trips between the three, a long chain, a damaged owner cycle, and a
// result saved in a new document and read back.
#include "views/editing/ConversionCommands.h"
#include "tests/support/ScratchFolder.h"
#include "tests/views/editing/EditingTestSupport.h"

#include "framework/core/MulDiv.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/CommandIds.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace conversion_commands_test
{

namespace
{

void SetPrintable(COlvoPage& page, int w, int h)
{
    FormData& f = page.GetForm()->Form;
    f.Margin = {0, 0, 0, 0};
    auto tenths = [](int units) { return static_cast<LONG>((static_cast<long long>(units) * 254 + 85) / 86); };
    f.Width = tenths(w);
    f.Height = tenths(h);
}

CRect R(COlvoObject* p)
{
    p->InvalidateBounds();
    return p->GetRect(100, true, false, true, false);
}

// The structure a result shows, as text: "root(a(b) c)".
using ChildrenOf = std::function<std::vector<COlvoObject*>(COlvoObject*)>;
std::string Outline(COlvoObject* p, const ChildrenOf& kids, const std::function<std::string(COlvoObject*)>& text)
{
    std::string s = text(p);
    const std::vector<COlvoObject*> list = kids(p);
    if (list.empty())
        return s;
    s += "(";
    for (size_t i = 0; i < list.size(); ++i)
        s += (i ? " " : "") + Outline(list[i], kids, text);
    return s + ")";
}

class ConversionCommands : public EditingTest
{
protected:
    COlvoObject* Frame(const char* pszText, CRect rc = CRect(0, 0, 40, 20))
    {
        COlvoObject* p = Add(ElementKind::TextBox, rc);
        p->SetText(J(pszText));
        return p;
    }
    COlvoObject* Card(const char* pszText, CRect rc = CRect(0, 0, 40, 20))
    {
        COlvoObject* p = Add(ElementKind::Card, rc);
        p->SetText(J(pszText));
        return p;
    }
    COlvoObject* Child(COlvoObject* pParent, const char* pszText)
    {
        COlvoObject* p = Doc().AddChildCard(pParent);
        p->SetText(J(pszText));
        return p;
    }
    COlvoObject* Link(COlvoObject* pFrom, COlvoObject* pTo)
    {
        COlvoObject* p = Add(ElementKind::ConnectLine, CRect(0, 0, 10, 10));
        p->SetLinkFrom(pFrom, 6);
        if (pTo != nullptr)
            p->SetLinkTo(pTo, 5);
        return p;
    }
    // A bone owned by pOwner with its label.
    COlvoObject* Bone(COlvoObject* pOwner, const char* pszLabel)
    {
        COlvoObject* p = Add(ElementKind::FactorLine, CRect(0, 0, 100, 0));
        p->SetOwner(pOwner);
        if (pszLabel != nullptr)
        {
            COlvoObject* pLabel = Add(ElementKind::TextBox, CRect(0, 0, 30, 12));
            pLabel->SetOwner(p);
            pLabel->SetText(J(pszLabel));
        }
        return p;
    }

    // A new page at the end made current: the result goes there.
    int NewPage(int w = 1000, int h = 600)
    {
        const int n = Doc().GetPageCount();
        Doc().InsertPage(n, "result");
        Doc().SelectPage(n);
        SetPrintable(Page(), w, h);
        return n;
    }

    // Runs a conversion from the element on page nSource into the current
    // page; answers the new elements.
    std::vector<COlvoObject*> Convert(int nSource, COlvoObject* pSource, DiagramConversion conv,
                                      CConversionSettings settings = {})
    {
        COlvoPage& source = *Doc().GetPage(nSource);
        EXPECT_TRUE(IsConvertibleSource(source, *pSource, conv));
        m_target = std::make_unique<CConversionTarget>(Doc());
        BuildConversion(Doc(), source, *pSource, conv, settings, *m_target);
        return m_target->Created();
    }

    static std::vector<COlvoObject*> OfKind(const std::vector<COlvoObject*>& list, int nKind)
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p : list)
            if (p->GetType() == nKind)
                out.push_back(p);
        return out;
    }
    static std::string Text(COlvoObject* p) { return U(CString(p->GetText(true))); }

    // The tree the new lines draw, from the root frame.
    static std::string TreeOutline(COlvoObject* pRoot, const std::vector<COlvoObject*>& made)
    {
        const std::vector<COlvoObject*> lines = OfKind(made, ElementKind::ConnectLine);
        return Outline(
            pRoot,
            [&](COlvoObject* p) {
                std::vector<COlvoObject*> kids;
                for (COlvoObject* l : lines)
                    if (l->GetLinkFromObject() == p)
                        kids.push_back(l->GetLinkToObject());
                return kids;
            },
            Text);
    }
    static std::string IslandOutline(COlvoObject* pRoot)
    {
        return Outline(
            pRoot,
            [](COlvoObject* p) {
                std::vector<COlvoObject*> kids;
                for (COlvoObject* c = p->GetChild(); c != nullptr; c = c->GetYounger())
                    kids.push_back(c);
                return kids;
            },
            Text);
    }
    // The bones from a line, by the labels they own.
    static std::string BoneOutline(COlvoObject* pLine, const std::vector<COlvoObject*>& made)
    {
        auto label = [&](COlvoObject* l) -> std::string {
            for (COlvoObject* p : made)
                if (p->GetOwner() == l && p->GetType() == ElementKind::TextBox)
                    return Text(p);
            return "?";
        };
        return Outline(
            pLine,
            [&](COlvoObject* l) {
                std::vector<COlvoObject*> kids;
                for (COlvoObject* p : made)
                    if (p->GetOwner() == l && p->GetType() == ElementKind::FactorLine)
                        kids.push_back(p);
                return kids;
            },
            [&](COlvoObject* l) { return l->GetOwner() == nullptr ? std::string("spine") : label(l); });
    }

    std::unique_ptr<CConversionTarget> m_target;
};

// ---- rules and the tree check

TEST_F(ConversionCommands, RulesFollowTheOneSelectedElement)
{
    COlvoObject* pHead = AddIsland(CRect(0, 0, 40, 20), {CRect(0, 30, 40, 50)});
    COlvoObject* pLoose = Card("loose", CRect(200, 0, 240, 20));
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(300, 0, 340, 20));
    COlvoObject* a = Frame("a", CRect(0, 200, 40, 220));
    COlvoObject* b = Frame("b", CRect(100, 200, 140, 220));
    Link(a, b);
    COlvoObject* pJunction = Add(ElementKind::JunctionPoint, CRect(0, 300, 10, 310));
    Link(pJunction, b);
    COlvoObject* pSpine = Add(ElementKind::FactorLine, CRect(0, 400, 300, 400));

    struct Case
    {
        const char* label;
        std::vector<COlvoObject*> sel;
        bool bIsland, bTree, bFishbone;
    };
    const Case cases[] = {
        {"island heading", {pHead}, true, false, false},
        {"theme frame", {pTheme}, true, false, false},
        {"loose card", {pLoose}, false, false, false},
        {"tree root", {a}, false, true, false},
        {"tree leaf", {b}, false, false, false},
        {"junction point", {pJunction}, false, false, false},
        {"factor line", {pSpine}, false, false, true},
        {"two elements", {pHead, a}, false, false, false},
        {"nothing", {}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Page().DeselectAll();
        for (COlvoObject* p : c.sel)
            p->SetSelect(true);
        CEditContext ctx = Context();
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::IslandToTree), c.bIsland);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::IslandToCauseEffect), c.bIsland);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::TreeToIslands), c.bTree);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::TreeToCauseEffect), c.bTree);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::CauseEffectToIslands), c.bFishbone);
        EXPECT_EQ(CanConvertDiagram(ctx, DiagramConversion::CauseEffectToTree), c.bFishbone);
    }
    // The commands' table.
    const std::pair<UINT, DiagramConversion> ids[] = {
        {ID_CONVERT_ISLAND_TO_TREE, DiagramConversion::IslandToTree},
        {ID_CONVERT_ISLAND_TO_FISHBONE, DiagramConversion::IslandToCauseEffect},
        {ID_CONVERT_TREE_TO_ISLAND, DiagramConversion::TreeToIslands},
        {ID_CONVERT_TREE_TO_FISHBONE, DiagramConversion::TreeToCauseEffect},
        {ID_CONVERT_FISHBONE_TO_ISLAND, DiagramConversion::CauseEffectToIslands},
        {ID_CONVERT_FISHBONE_TO_TREE, DiagramConversion::CauseEffectToTree},
    };
    for (const auto& [nID, expected] : ids)
    {
        DiagramConversion conv = DiagramConversion::TreeToIslands;
        ASSERT_TRUE(ConversionOfCommand(nID, conv));
        EXPECT_EQ(conv, expected);
    }
    DiagramConversion conv = DiagramConversion::TreeToIslands;
    EXPECT_FALSE(ConversionOfCommand(ID_CONVERT_ISLAND_TO_TREE - 3, conv));
    EXPECT_EQ(ConversionDialog(DiagramConversion::IslandToTree), 871u);
    EXPECT_EQ(ConversionDialog(DiagramConversion::TreeToCauseEffect), 949u);
    EXPECT_EQ(ConversionDialog(DiagramConversion::CauseEffectToIslands), 853u);
    EXPECT_EQ(ConversionSuffix(DiagramConversion::CauseEffectToTree), kSuffixTree);
}

TEST_F(ConversionCommands, TreeCheckRefusesCyclesAndTwoPaths)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<int, int>> edges;
        bool bTree;
    };
    const Case cases[] = {
        {"a tree", {{0, 1}, {0, 2}, {2, 3}}, true},
        {"two lines to one element", {{0, 1}, {0, 1}}, false},
        {"two paths", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, false},
        {"a cycle back to the root", {{0, 1}, {1, 2}, {2, 0}}, false},
        {"a line without an end", {{0, 1}, {0, -1}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NewPage();
        std::vector<COlvoObject*> f;
        for (int i = 0; i < 4; ++i)
            f.push_back(Frame("n", CRect(i * 60, 0, i * 60 + 40, 20)));
        for (auto [from, to] : c.edges)
            Link(f[from], to < 0 ? nullptr : f[to]);
        EXPECT_EQ(IsConvertibleSource(Page(), *f[0], DiagramConversion::TreeToIslands), c.bTree);
        EXPECT_EQ(IsConvertibleSource(Page(), *f[0], DiagramConversion::TreeToCauseEffect), c.bTree);
    }
}

TEST_F(ConversionCommands, DamagedOwnerCycleAndSiblingLoopAreRefused)
{
    COlvoObject* a = Add(ElementKind::FactorLine, CRect(0, 0, 100, 0));
    COlvoObject* b = Bone(a, "b");
    a->SetOwner(b);
    EXPECT_FALSE(IsConvertibleSource(Page(), *a, DiagramConversion::CauseEffectToTree));
    EXPECT_FALSE(IsConvertibleSource(Page(), *a, DiagramConversion::CauseEffectToIslands));

    COlvoObject* pHead = Card("head");
    COlvoObject* c1 = Child(pHead, "1");
    COlvoObject* c2 = Child(pHead, "2");
    ASSERT_EQ(c1->GetYounger(), c2);
    c2->SetYounger(c1);
    EXPECT_FALSE(IsConvertibleSource(Page(), *pHead, DiagramConversion::IslandToTree));
    EXPECT_FALSE(IsConvertibleSource(Page(), *pHead, DiagramConversion::IslandToCauseEffect));
    c2->SetYounger(nullptr);
    EXPECT_TRUE(IsConvertibleSource(Page(), *pHead, DiagramConversion::IslandToTree));
}

// ---- to a tree

TEST_F(ConversionCommands, IslandBecomesTreePlacedColumnByColumn)
{
    COlvoObject* pHead = Card("root");
    COlvoObject* a = Child(pHead, "a");
    Child(a, "a1");
    Child(a, "a2");
    Child(pHead, "b");
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToTree);
    const std::vector<COlvoObject*> frames = OfKind(made, ElementKind::TextBox);
    const std::vector<COlvoObject*> lines = OfKind(made, ElementKind::ConnectLine);
    ASSERT_EQ(frames.size(), 5u);
    ASSERT_EQ(lines.size(), 4u);
    COlvoObject* pRoot = frames[0];
    EXPECT_EQ(m_target->GetCurrent(), pRoot);
    EXPECT_EQ(TreeOutline(pRoot, made), "root(a(a1 a2) b)");
    for (COlvoObject* p : made)
        EXPECT_TRUE(p->IsSelected());
    for (COlvoObject* l : lines)
    {
        EXPECT_EQ(l->GetLinkType(), 1);
        EXPECT_EQ(l->GetLinkFromPos(), 6);
        EXPECT_EQ(l->GetLinkToPos(), 5);
    }
    for (COlvoObject* p : frames)
        EXPECT_EQ(p->GetAutoExpand(), 10u);

    // Columns: each level right of the widest frame of the level before.
    std::map<std::string, COlvoObject*> by;
    for (COlvoObject* p : frames)
        by[Text(p)] = p;
    const int w0 = R(by["root"]).Width();
    const int w1 = std::max(R(by["a"]).Width(), R(by["b"]).Width());
    EXPECT_EQ(R(by["root"]).left, 0);
    EXPECT_EQ(R(by["a"]).left, w0 + 16);
    EXPECT_EQ(R(by["b"]).left, w0 + 16);
    EXPECT_EQ(R(by["a1"]).left, w0 + 16 + w1 + 16);
    // Rows: leaves stacked 4 apart, each parent centred on its subtree.
    const int h = R(by["a1"]).Height();
    EXPECT_EQ(R(by["a1"]).top, 0);
    EXPECT_EQ(R(by["a2"]).top, h + 4);
    const int hA = 2 * h + 4;
    EXPECT_EQ(R(by["a"]).top, (hA - R(by["a"]).Height()) / 2);
    EXPECT_EQ(R(by["b"]).top, hA + 4);
    const int total = hA + 4 + h;
    EXPECT_EQ(R(by["root"]).top, (total - R(by["root"]).Height()) / 2);
    // The source is untouched.
    EXPECT_EQ(Doc().GetPageObjectCount(0), 5);
}

TEST_F(ConversionCommands, EmptyIslandAndTreeBelowExistingElements)
{
    COlvoObject* pHead = Card("alone");
    NewPage();
    std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToTree);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(R(made[0]).TopLeft(), CPoint(0, 0));

    // A page that holds elements: the tree starts 16 below the lowest.
    NewPage();
    Add(ElementKind::Rectangle, CRect(500, 100, 600, 300));
    Add(ElementKind::Rectangle, CRect(0, 50, 20, 120));
    made = Convert(0, pHead, DiagramConversion::IslandToTree);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(R(made[0]).TopLeft(), CPoint(0, 316));
}

TEST_F(ConversionCommands, UniformSizeGivesEachLevelItsWidestWidth)
{
    COlvoObject* pHead = Card("root");
    Child(pHead, "x");
    Child(pHead, "a much longer text");
    Child(pHead, "mid text");
    NewPage();
    CConversionSettings settings;
    settings.bUniform = true;
    const std::vector<COlvoObject*> frames =
        OfKind(Convert(0, pHead, DiagramConversion::IslandToTree, settings), ElementKind::TextBox);
    ASSERT_EQ(frames.size(), 4u);
    const int w = R(frames[2]).Width();
    for (size_t i = 1; i < frames.size(); ++i)
    {
        EXPECT_EQ(R(frames[i]).Width(), w) << Text(frames[i]);
        EXPECT_EQ(frames[i]->GetAutoExpand(), 0u);
    }
    EXPECT_GT(w, R(frames[1]).Height());
}

TEST_F(ConversionCommands, ThemeFrameTakesOpenIslandsForATreeAndEveryCardForBones)
{
    COlvoObject* pTheme = Add(ElementKind::Theme, CRect(0, 0, 100, 30));
    pTheme->SetText(J("theme"));
    COlvoObject* pOpen = Card("open", CRect(0, 100, 40, 120));
    Child(pOpen, "o1");
    Card("loose", CRect(200, 100, 240, 120));
    COlvoObject* pClosed = Card("closed", CRect(300, 100, 340, 120));
    Child(pClosed, "c1");
    pClosed->SetOpen(false, false);

    NewPage();
    std::vector<COlvoObject*> made = Convert(0, pTheme, DiagramConversion::IslandToTree);
    EXPECT_EQ(TreeOutline(OfKind(made, ElementKind::TextBox)[0], made), "theme(open(o1))");

    NewPage();
    made = Convert(0, pTheme, DiagramConversion::IslandToCauseEffect);
    COlvoObject* pSpine = OfKind(made, ElementKind::FactorLine)[0];
    EXPECT_EQ(BoneOutline(pSpine, made), "spine(open(o1) loose closed(c1))");
}

TEST_F(ConversionCommands, WrappedNodeTextsBreakAtTheColumnsAndLoseTrailingBlanks)
{
    COlvoObject* pHead = Card("品質管理の向上   ");
    NewPage();
    CConversionSettings settings;
    settings.nWrap = 4;
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToTree, settings);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(U(CString(made[0]->GetText(false))), "品質\n管理\nの向\n上");
    EXPECT_EQ(U(ConversionNodeText(*pHead, 0)), "品質管理の向上");
    // The frame fits the four lines.
    NewPage();
    const std::vector<COlvoObject*> single = Convert(0, pHead, DiagramConversion::IslandToTree);
    EXPECT_GT(R(made[0]).Height(), 2 * R(single[0]).Height());
    EXPECT_LT(R(made[0]).Width(), R(single[0]).Width());
}

// ---- to cause-and-effect

TEST_F(ConversionCommands, MainBonesAlternateAndTheirLabelsTouchThePrintableEdge)
{
    COlvoObject* pHead = Card("theme");
    for (const char* psz : {"one", "two", "three", "four"})
        Child(pHead, psz);
    NewPage(1000, 600);
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToCauseEffect);
    const std::vector<COlvoObject*> themes = OfKind(made, ElementKind::Theme);
    const std::vector<COlvoObject*> bones = OfKind(made, ElementKind::FactorLine);
    ASSERT_EQ(themes.size(), 1u);
    ASSERT_EQ(bones.size(), 5u);
    COlvoObject* pTheme = themes[0];
    EXPECT_EQ(Text(pTheme), "theme");
    EXPECT_EQ(pTheme->GetTextDirection(), 1);
    const CRect rcTheme = R(pTheme);
    const int X = 1000 - rcTheme.Width();
    EXPECT_EQ(rcTheme.left, X);
    EXPECT_EQ(rcTheme.top, 300 - rcTheme.Height() / 2);

    COlvoObject* pSpine = bones[0];
    EXPECT_EQ(pSpine->GetOwner(), nullptr);
    EXPECT_EQ(CRect(pSpine->m_ObjectData.Rect), CRect(X, 300, 0, 300));
    EXPECT_EQ(pSpine->GetFigureWidth(), 1);
    EXPECT_EQ(pSpine->GetFigureBrush(), 2);

    const int s = X / 5;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* pBone = bones[i + 1];
        EXPECT_EQ(pBone->GetOwner(), pSpine);
        const CRect rc(pBone->m_ObjectData.Rect);
        EXPECT_EQ(rc.TopLeft(), CPoint(X - s * (i + 1), 300));
        COlvoObject* pLabel = nullptr;
        for (COlvoObject* p : made)
            if (p->GetOwner() == pBone)
                pLabel = p;
        ASSERT_NE(pLabel, nullptr);
        const CRect rcLabel = R(pLabel);
        if (i % 2 == 0)
        {
            // Above: the label's top on the printable area's top edge.
            EXPECT_LT(rc.bottom, 300);
            EXPECT_EQ(rcLabel.top, 0);
            EXPECT_EQ(rc.bottom, rcLabel.bottom);
        }
        else
        {
            EXPECT_GT(rc.bottom, 300);
            EXPECT_EQ(rcLabel.bottom, 600);
            EXPECT_EQ(rc.bottom, rcLabel.top);
        }
        // Slanted by tan(pi/8) toward the spine's tail.
        const int f = 300 - rcLabel.Height();
        EXPECT_EQ(rc.right, X - s * (i + 1) - static_cast<int>(0.41421356237309503 * f));
        EXPECT_EQ(rcLabel.left, rc.right - rcLabel.Width() / 2);
    }
}

TEST_F(ConversionCommands, EmptyIslandGivesThemeAndSpineOnly)
{
    COlvoObject* pHead = Card("alone");
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToCauseEffect);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetType(), ElementKind::Theme);
    EXPECT_EQ(made[1]->GetType(), ElementKind::FactorLine);
}

TEST_F(ConversionCommands, SubBonesAreSignedAndSpacedAlongTheirBone)
{
    NewPage(1000, 600);
    CConversionTarget target(Doc());
    COlvoObject* pSpine = target.Create(ElementKind::FactorLine);
    pSpine->SetBounds(800, 300, 0, 300);
    // A bone slanted upwards (negative length passed on) and one to the left.
    COlvoObject* pUp = AddFactorBone(target, pSpine, J("up"), 400, 300, 600, 0, true);
    const CRect up(pUp->m_ObjectData.Rect);
    EXPECT_EQ(up.top, 300);
    EXPECT_LT(up.bottom, 300);
    COlvoObject* pLeft = AddFactorBone(target, pUp, J("left"), 300, 200, -100, 3, false);
    const CRect left(pLeft->m_ObjectData.Rect);
    // half = -50: a bone "to the left" with a negative length runs right.
    EXPECT_EQ(left, CRect(300, 200, 350, 200));
    COlvoObject* pRight = AddFactorBone(target, pUp, J("right"), 300, 200, 100, 2, false);
    EXPECT_EQ(CRect(pRight->m_ObjectData.Rect), CRect(300, 200, 350, 200));
    // A bone below with a negative length ends above its start.
    COlvoObject* pDown = AddFactorBone(target, pUp, J("d"), 300, 200, -200, 1, false);
    EXPECT_LT(CRect(pDown->m_ObjectData.Rect).bottom, 200);

    // Sub-bones of a main bone: spaced evenly along it, to the right
    // first, each as long as half the main bones' spacing.
    COlvoObject* pHead = Card("t", CRect(0, 0, 40, 20));
    for (const char* psz : {"a", "b", "c"})
        Child(pHead, psz);
    Child(pHead->GetChild(), "a1");
    Child(pHead->GetChild(), "a2");
    const int nSource = Doc().GetCurrentPageIndex();
    NewPage(1000, 600);
    const std::vector<COlvoObject*> made = Convert(nSource, pHead, DiagramConversion::IslandToCauseEffect);
    const std::vector<COlvoObject*> bones = OfKind(made, ElementKind::FactorLine);
    ASSERT_EQ(bones.size(), 6u);
    EXPECT_EQ(BoneOutline(bones[0], made), "spine(a(a1 a2) b c)");
    const CRect a(bones[1]->m_ObjectData.Rect);
    const CRect a1(bones[2]->m_ObjectData.Rect);
    const CRect a2(bones[3]->m_ObjectData.Rect);
    const int X = R(OfKind(made, ElementKind::Theme)[0]).left;
    const int dy = a.bottom - a.top;
    ASSERT_LT(dy, 0);
    const int step = dy / 3;
    EXPECT_EQ(a1.top, a.top + step);
    EXPECT_EQ(a2.top, a.top + 2 * step);
    EXPECT_EQ(a1.left, a.left + MulDiv(a.right - a.left, step, dy));
    EXPECT_EQ(a1.top, a1.bottom);
    EXPECT_EQ(a1.right - a1.left, (X / 4) / 2);
    EXPECT_EQ(a2.right - a2.left, -((X / 4) / 2));
}

// ---- to islands, and round trips

TEST_F(ConversionCommands, TreeBecomesIslandAtTheOrigin)
{
    COlvoObject* r = Frame("r");
    COlvoObject* a = Frame("a");
    COlvoObject* b = Frame("b");
    COlvoObject* c = Frame("c");
    Link(r, a);
    Link(r, nullptr);
    Link(r, b);
    Link(b, c);
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, r, DiagramConversion::TreeToIslands);
    ASSERT_EQ(made.size(), 4u);
    COlvoObject* pRoot = made[0];
    EXPECT_EQ(IslandOutline(pRoot), "r(a b(c))");
    EXPECT_EQ(pRoot->GetKind(), ElementKind::Island);
    pRoot->InvalidateBounds();
    EXPECT_EQ(pRoot->GetRect(100, true, false, true, false).TopLeft(), CPoint(0, 0));
    for (COlvoObject* p : made)
        EXPECT_FALSE(p->IsSelected());
    EXPECT_EQ(m_target->GetCurrent(), nullptr);
}

// Every made element's record, frame, place in the island tree and text,
// in page order, folded into one number: a change anywhere shows.
uint64_t IslandPageDigest(COlvoPage& page)
{
    std::vector<COlvoObject*> all;
    ForEachPageElement(&page, [&](COlvoObject* p) { all.push_back(p); });
    uint64_t h = 1469598103934665603ULL;
    auto fold = [&](const void* pData, size_t n) {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<const unsigned char*>(pData)[i]) * 1099511628211ULL;
    };
    auto indexOf = [&](const COlvoObject* p) {
        const auto it = std::find(all.begin(), all.end(), p);
        return p == nullptr ? -1 : static_cast<int>(it - all.begin());
    };
    for (COlvoObject* p : all)
    {
        fold(&p->m_ObjectData, sizeof p->m_ObjectData);
        p->InvalidateBounds();
        const CRect rc = p->GetRect(100, true, false, true, false);
        fold(&rc, sizeof rc);
        const int links[] = {indexOf(p->GetParent()), indexOf(p->GetChild()), indexOf(p->GetYounger())};
        fold(links, sizeof links);
        const std::string text = U(CString(p->GetText(true)));
        fold(text.data(), text.size());
    }
    return h;
}

// A deep chain (past the depth the arrangement nests and past the numbered
// level styles) and a wide tree, converted onto a page that already holds an
// island and a loose card: every record, frame and link as before the
// conversion was made linear.
TEST_F(ConversionCommands, TreeToIslandsResultIsUnchangedForDeepAndWideTrees)
{
    struct Case
    {
        const char* label;
        std::vector<int> parents; // each node's parent, -1 for the root
        uint64_t digest;
    };
    std::vector<int> chain{-1};
    for (int i = 1; i < 90; ++i)
        chain.push_back(i - 1);
    std::vector<int> wide{-1};
    for (int i = 0; i < 40; ++i)
    {
        const int nKid = static_cast<int>(wide.size());
        wide.push_back(0);
        if (i % 5 == 0)
            for (int k = 0; k < 3; ++k)
                wide.push_back(nKid);
        if (i == 10)
            wide.push_back(static_cast<int>(wide.size()) - 1);
    }
    const Case cases[] = {
        {"deep chain", chain, 0x7f64ef1732f4657fULL},
        {"wide tree", wide, 0xe209681b69f518edULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NewPage();
        const int nSource = Doc().GetCurrentPageIndex();
        std::vector<COlvoObject*> nodes;
        for (size_t i = 0; i < c.parents.size(); ++i)
        {
            nodes.push_back(Frame(std::to_string(i).c_str(), CRect(0, 0, 40, 20)));
            if (c.parents[i] >= 0)
                Link(nodes[c.parents[i]], nodes.back());
        }
        NewPage();
        COlvoObject* pHead = AddIsland(CRect(0, 0, 40, 20), {CRect(0, 30, 40, 50), CRect(50, 30, 90, 50)});
        pHead->SetText(J("old"));
        Card("loose", CRect(300, 0, 340, 20));
        const std::vector<COlvoObject*> made = Convert(nSource, nodes[0], DiagramConversion::TreeToIslands);
        ASSERT_EQ(made.size(), c.parents.size());
        EXPECT_EQ(IslandPageDigest(Page()), c.digest) << std::hex << IslandPageDigest(Page());
    }
}

TEST_F(ConversionCommands, RoundTripsKeepTheStructureAndTexts)
{
    COlvoObject* pHead = Card("root");
    COlvoObject* a = Child(pHead, "a");
    Child(a, "a1");
    Child(a, "a2");
    COlvoObject* b = Child(pHead, "b");
    Child(b, "b1");
    const std::string expected = "root(a(a1 a2) b(b1))";

    // Islands -> cause-and-effect -> islands: the spine's own structure.
    NewPage();
    std::vector<COlvoObject*> made = Convert(0, pHead, DiagramConversion::IslandToCauseEffect);
    COlvoObject* pSpine = OfKind(made, ElementKind::FactorLine)[0];
    EXPECT_EQ(BoneOutline(pSpine, made), "spine(a(a1 a2) b(b1))");
    const int nFishbone = Doc().GetCurrentPageIndex();
    NewPage();
    made = Convert(nFishbone, pSpine, DiagramConversion::CauseEffectToIslands);
    // The spine has no label: the page's theme frame names the root.
    EXPECT_EQ(IslandOutline(made[0]), expected);

    // Cause-and-effect -> tree -> cause-and-effect -> islands.
    NewPage();
    made = Convert(nFishbone, pSpine, DiagramConversion::CauseEffectToTree);
    COlvoObject* pTreeRoot = OfKind(made, ElementKind::TextBox)[0];
    EXPECT_EQ(TreeOutline(pTreeRoot, made), expected);
    const int nTree = Doc().GetCurrentPageIndex();
    NewPage();
    made = Convert(nTree, pTreeRoot, DiagramConversion::TreeToCauseEffect);
    pSpine = OfKind(made, ElementKind::FactorLine)[0];
    EXPECT_EQ(BoneOutline(pSpine, made), "spine(a(a1 a2) b(b1))");
    EXPECT_EQ(Text(OfKind(made, ElementKind::Theme)[0]), "root");

    // A bone with its label converts from that bone, labels without text
    // give empty cards.
    const int nSecond = Doc().GetCurrentPageIndex();
    COlvoObject* pBoneA = nullptr;
    for (COlvoObject* p : made)
        if (p->GetOwner() == pSpine && p->GetType() == ElementKind::FactorLine && pBoneA == nullptr)
            pBoneA = p;
    ASSERT_NE(pBoneA, nullptr);
    NewPage();
    made = Convert(nSecond, pBoneA, DiagramConversion::CauseEffectToIslands);
    EXPECT_EQ(IslandOutline(made[0]), "a(a1 a2)");
    EXPECT_EQ(U(ConversionSourceText(Doc(), *Doc().GetPage(nSecond), *pBoneA, DiagramConversion::CauseEffectToIslands)),
              "a");
}

TEST_F(ConversionCommands, FactorLineWithoutLabelOrThemeIsNamedAfterTheTitle)
{
    Doc().SetTitle("Title");
    COlvoObject* pSpine = Add(ElementKind::FactorLine, CRect(0, 0, 300, 0));
    Bone(pSpine, nullptr);
    NewPage();
    const std::vector<COlvoObject*> made = Convert(0, pSpine, DiagramConversion::CauseEffectToIslands);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(IslandOutline(made[0]), "Title()");
    EXPECT_EQ(Text(made[1]), "");
}

TEST_F(ConversionCommands, TenThousandNodeChainConverts)
{
    constexpr int kCount = 10000;
    std::vector<COlvoObject*> chain;
    for (int i = 0; i < kCount; ++i)
        chain.push_back(Frame("n"));
    for (int i = 0; i + 1 < kCount; ++i)
        Link(chain[i], chain[i + 1]);
    NewPage();
    ASSERT_TRUE(IsConvertibleSource(*Doc().GetPage(0), *chain[0], DiagramConversion::TreeToCauseEffect));
    const std::vector<COlvoObject*> made = Convert(0, chain[0], DiagramConversion::TreeToCauseEffect);
    // Theme, spine, and a bone and its label per node below the root.
    EXPECT_EQ(made.size(), 2u + 2u * (kCount - 1));

    // A closed chain is refused.
    Doc().SelectPage(0);
    Link(chain.back(), chain[0]);
    EXPECT_FALSE(IsConvertibleSource(Page(), *chain[0], DiagramConversion::TreeToIslands));
}

TEST_F(ConversionCommands, ConversionToNewDocumentSavesAndReopens)
{
    COlvoObject* pHead = Card("root");
    Child(pHead, "a");
    Child(Child(pHead, "b"), "b1");
    CScratchFolder folder;
    const auto path = folder.Root() / "tree.tvx";
    {
        COlvoDoc target;
        target.m_bAutoDelete = FALSE;
        ASSERT_TRUE(target.OnNewDocument());
        CConversionTarget t(target);
        BuildConversion(Doc(), Page(), *pHead, DiagramConversion::IslandToTree, {}, t);
        ASSERT_TRUE(target.OnSaveDocument(path.c_str()));
    }
    COlvoDoc back;
    back.m_bAutoDelete = FALSE;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    std::vector<COlvoObject*> all;
    ForEachPageElement(back.GetCurrentPage(), [&](COlvoObject* p) { all.push_back(p); });
    const std::vector<COlvoObject*> frames = OfKind(all, ElementKind::TextBox);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(OfKind(all, ElementKind::ConnectLine).size(), 3u);
    EXPECT_EQ(TreeOutline(frames[0], all), "root(a b(b1))");
    CUndoStore::WaitForWriters();
}

} // namespace

} // namespace conversion_commands_test
