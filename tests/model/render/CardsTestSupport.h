// Cards for the card and contact-sheet tests: a card in the fixed-metric
// test face, a closed card shown as a pile, and one card of each style.
#pragma once

#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/HandLinkedIsland.h"
#include "tests/support/TextFixture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CardsTestSupport
{

constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kFill = RGB(255, 240, 170);
constexpr COLORREF kText = RGB(200, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr SIZE kPage{150, 110};

// A card of 10 characters and 3 lines in the fixed-metric test face: its
// text grid is 100 x 60 at 100 %, at (25, 20); the frame margin of a
// rounded card is 5, so the frame runs from (22, 17) to (128, 83).
inline std::unique_ptr<COlvoObject> MakeCard(const char* pszText, int alignHorz = 0, int alignVert = 0,
                                             LONG shape = StyleData::ShapeRoundSmall)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::Card;
    d.Rect = RECT{25, 20, 125, 80};
    StyleData s = TestStyle();
    s.Shape = shape;
    s.Style = 0;
    s.Width = 1;
    s.Foreground = kInk;
    s.Background = kFill;
    s.TextColor = kText;
    s.BackColor = CLR_NONE;
    s.AlignHorz = alignHorz;
    s.AlignVert = alignVert;
    d.DiagramStyle = s;
    d.Property.Card.CharCount = 10;
    d.Property.Card.LineCount = 3;
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(pszText);
    return e;
}

inline void GiveMemo(COlvoObject& e)
{
    e.m_hMemo = new BYTE[4]();
    e.m_ObjectData.MemoBuffSize = 4;
}

// A closed card over three child cards, shown as a pile of one step per
// child.
struct PileCard
{
    std::unique_ptr<COlvoObject> card = MakeCard("Pile");
    std::vector<std::unique_ptr<COlvoObject>> children;

    PileCard()
    {
        card->m_ObjectData.Status |= ObjectData::StatusIslandClosed;
        card->m_nThicknessCount = 1;
        std::vector<COlvoObject*> linked;
        for (int i = 0; i < 3; ++i)
        {
            children.push_back(MakeCard("child"));
            COlvoObject* c = children.back().get();
            // Parent-relative: the closed card is centred on the island its
            // children and heading make, which puts it at (25, 20) again.
            c->m_ObjectData.Rect = RECT{1, 33, 101, 93};
            linked.push_back(c);
        }
        LinkChildren(card.get(), linked);
    }
    ~PileCard() { UnlinkChildren(card.get()); }
    PileCard(const PileCard&) = delete;
    PileCard& operator=(const PileCard&) = delete;
};

struct CardCase
{
    std::string name;
    std::function<std::unique_ptr<COlvoObject>()> make;
};

inline std::vector<CardCase> CardCases()
{
    std::vector<CardCase> cases = {
        {"plain", [] { return MakeCard("Card text wraps"); }},
        {"square", [] { return MakeCard("Square", 0, 0, StyleData::ShapeRectangle); }},
        {"shadow",
         [] {
             auto e = MakeCard("Shadow");
             e->m_ObjectData.DiagramStyle.Shadow = 3;
             e->m_ObjectData.DiagramStyle.Depth = 8;
             return e;
         }},
        {"double-frame",
         [] {
             auto e = MakeCard("Double");
             e->m_ObjectData.DiagramStyle.Width = static_cast<SHORT>(0x8000);
             return e;
         }},
        {"no-fill-dashed",
         [] {
             auto e = MakeCard("Dashed");
             e->m_ObjectData.DiagramStyle.Background = CLR_NONE;
             e->m_ObjectData.DiagramStyle.Style = 1;
             return e;
         }},
        {"inverse-text",
         [] {
             auto e = MakeCard("Inverse");
             e->m_ObjectData.DiagramStyle.TextColor = CLR_NONE;
             e->m_ObjectData.DiagramStyle.Background = RGB(0, 90, 0);
             return e;
         }},
        {"memo",
         [] {
             auto e = MakeCard("Memo");
             GiveMemo(*e);
             return e;
         }},
    };
    static const char* const kHorz[] = {"left", "centre", "right", "spread"};
    static const char* const kVert[] = {"top", "middle", "bottom", "spread"};
    for (int h = 0; h < 4; ++h)
        cases.push_back({std::string("align-horz-") + kHorz[h], [h] { return MakeCard("AB CD", h, 0); }});
    for (int v = 0; v < 4; ++v)
        cases.push_back({std::string("align-vert-") + kVert[v], [v] { return MakeCard("AB\nCD", 1, v); }});
    return cases;
}

} // namespace CardsTestSupport
