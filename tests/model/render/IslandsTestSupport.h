// Islands, notes, work cards and man-hours labels for the island, note and
// work-card tests and their contact sheet, in the fixed-metric test face
// (20 pixels high at 100 %, single-byte letters 10 wide).
#pragma once

#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/TextFixture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace IslandsTestSupport
{

constexpr COLORREF kInk = RGB(0, 0, 160);
constexpr COLORREF kFill = RGB(255, 240, 170);
constexpr COLORREF kIslandFill = RGB(220, 240, 255);
constexpr COLORREF kText = RGB(200, 0, 0);

// A heading card over the members linked in as its children (they keep
// their own rectangles, relative to the card's top-left corner). The title
// band is 20 high; the title style frames by level unless shape is set.
inline std::unique_ptr<COlvoObject> MakeHeading(const char* pszTitle, int nLevel, LONG shape = StyleData::ShapeNone,
                                                SHORT width = 1)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::Card;
    d.Level = nLevel;
    d.Rect = RECT{0, 0, 80, 20};
    StyleData s = TestStyle();
    s.Shape = shape;
    s.Width = width;
    s.Foreground = kInk;
    s.Background = CLR_NONE;
    s.TextColor = kText;
    s.BackColor = CLR_NONE;
    s.AlignHorz = 0;
    s.AlignVert = 0;
    d.DiagramStyle = s;
    d.Property.Card.TitleStyle = s;
    d.Property.Card.CharCount = 8;
    d.Property.Card.LineCount = 1;
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(pszTitle);
    return e;
}

inline void Adopt(COlvoObject& parent, COlvoObject& child)
{
    child.m_pParent = &parent;
    if (parent.m_pChild == nullptr)
    {
        parent.m_pChild = &child;
        return;
    }
    COlvoObject* last = parent.m_pChild;
    while (last->m_pYounger != nullptr)
        last = last->m_pYounger;
    last->m_pYounger = &child;
    child.m_pElder = last;
}

// An island of plain rectangles (page coordinates: its heading card sits at
// the page origin).
struct FlatIsland
{
    std::unique_ptr<COlvoObject> card = MakeHeading("Flat", 0, StyleData::ShapeRectangle, 1);
    std::vector<std::unique_ptr<COlvoObject>> members;

    explicit FlatIsland(std::initializer_list<RECT> rects)
    {
        for (const RECT& r : rects)
        {
            members.push_back(MakeFigure(ElementKind::Rectangle, r, kInk, kFill));
            Adopt(*card, *members.back());
        }
    }
};

// Three islands nested in one another: the outer one (level 3, framed in
// green by its level, filled, with a shadow 4 deep) holds two rectangles
// and the middle one (a blue double line); the middle one holds a rectangle
// and the inner one (level 1, red by its level), which holds one rectangle.
struct ThreeLevelIsland
{
    std::unique_ptr<COlvoObject> outer = MakeHeading("Outer", 3);
    std::unique_ptr<COlvoObject> middle = MakeHeading("Middle", 2, StyleData::ShapeRectangle, 0x8000);
    std::unique_ptr<COlvoObject> inner = MakeHeading("Inner", 1);
    std::vector<std::unique_ptr<COlvoObject>> members;

    ThreeLevelIsland()
    {
        StyleData& o = outer->m_ObjectData.Property.Card.TitleStyle;
        o.Background = kIslandFill;
        o.Shadow = 2;
        o.Depth = 4;
        StyleData& m = middle->m_ObjectData.Property.Card.TitleStyle;
        m.Foreground = RGB(0, 0, 255);
        auto add = [this](COlvoObject& parent, RECT r) {
            members.push_back(MakeFigure(ElementKind::Rectangle, r, kInk, kFill));
            Adopt(parent, *members.back());
        };
        add(*outer, RECT{30, 50, 110, 90});
        add(*outer, RECT{40, 120, 100, 150});
        Adopt(*outer, *middle);
        add(*middle, RECT{150, 60, 240, 90});
        Adopt(*middle, *inner);
        add(*inner, RECT{170, 140, 230, 165});
    }
};
inline constexpr SIZE kIslandPage{290, 215};

// A note showing three of its items.
inline std::unique_ptr<COlvoObject> MakeNote()
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::Note;
    d.Rect = RECT{10, 10, 220, 90};
    StyleData s = TestStyle();
    s.Shape = StyleData::ShapeRectangle;
    s.Width = 1;
    s.Foreground = kInk;
    s.Background = kFill;
    s.TextColor = kText;
    s.BackColor = CLR_NONE;
    s.AlignHorz = 0;
    d.DiagramStyle = s;
    d.Property.TextBox.Margin = RECT{6, 6, 6, 6};
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    const char shown[8] = {1, 0, 1, 1, 0, 0, 0, 0};
    const CString names[8] = {"Date", "Place", "Source", "By", "", "", "", ""};
    const CString texts[8] = {"12-15", "Lab", "Notes\nbook 2", "Ana", "", "", "", ""};
    e->SetDataInfoItems(shown, names, texts, nullptr);
    return e;
}
inline constexpr SIZE kNotePage{230, 100};

inline StyleData WorkStyle()
{
    StyleData s = TestStyle();
    s.Shape = StyleData::ShapeRectangle;
    s.Width = 1;
    s.Foreground = kInk;
    s.Background = kFill;
    s.TextColor = kText;
    s.BackColor = CLR_NONE;
    return s;
}

// A work card of 12.5 man-hours with a margin of 3.0, its number 7 and
// its person in charge.
inline std::unique_ptr<COlvoObject> MakeWorkCard(int nVolume = 125, int nMargin = 30, int nComplete = 3,
                                                 const char* pszTitle = "Design")
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::WorkCard;
    d.Rect = RECT{10, 10, 190, 90};
    d.DiagramStyle = WorkStyle();
    OperationCardProperty& op = d.Property.OperationCard;
    op.OperationID = 7;
    op.StepVolume = nVolume;
    op.StepMargin = nMargin;
    op.Complete = nComplete;
    std::strcpy(op.Name, "Sato");
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(pszTitle);
    return e;
}
inline constexpr SIZE kWorkPage{200, 100};

// A man-hours label whose first line is longer than 19 characters.
inline std::unique_ptr<COlvoObject> MakeManHours(const char* pszText = "Planned 120.5 h of work\nActual 80 h")
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = ElementKind::ManHours;
    d.Rect = RECT{10, 10, 290, 110};
    d.DiagramStyle = WorkStyle();
    d.DiagramStyle.AlignHorz = 0;
    d.DiagramStyle.AlignVert = 0;
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(pszText);
    return e;
}
inline constexpr SIZE kManHoursPage{300, 120};

} // namespace IslandsTestSupport
