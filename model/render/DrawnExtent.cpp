#include "model/render/DrawnExtent.h"

#include "foundation/device/DeviceKind.h"
#include "framework/gdi/Dc.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// Page pixels no extent goes past: far beyond any paper, small enough that
// sums of two stay within an int.
constexpr long long kFar = 1LL << 28;
// Members of one drawn unit looked at, as the drawing entry walks them.
constexpr int kMaxExtentChain = 100000;
// The deepest pile a closed card draws beneath itself.
constexpr long long kMaxPileSteps = 256;

long long Scaled(long long v, int nZoom)
{
    return std::min(std::llabs(v), kFar) * nZoom / 100;
}

// How far past its rectangles one style's pictures reach.
long long StyleReach(const StyleData& s, int nZoom)
{
    long long w = static_cast<WORD>(s.Width);
    if (w == 0x8000)
        w = 3;
    // Pen and line ends (ends are measured from the width code plus 10).
    long long reach = 2 * Scaled(w + 10, nZoom);
    // The drop shadow, the text's shadow and edge effects.
    reach += Scaled(s.Depth, nZoom) + 2 * Scaled(std::llabs(s.ShadowDepth) + 1, nZoom) +
             2 * Scaled(std::llabs(s.EdgeWidth) + 1, nZoom) + 2;
    // Glyphs overhang their cells (italics, numbering labels) by a part of
    // the font's size, in tenths of a point.
    reach += Scaled(s.FontSize, nZoom) / 5;
    return reach;
}

// How far past its rectangles what the element draws reaches.
long long Reach(COlvoObject& e, int nZoom)
{
    ObjectData& d = e.m_ObjectData;
    // Rounding, corners and the memo mark.
    long long reach = 4 + Scaled(16, nZoom);
    long long styles = std::max(StyleReach(d.DiagramStyle, nZoom), StyleReach(d.DocumentStyle, nZoom));
    if (e.GetKind() == ElementKind::Card || e.GetKind() == ElementKind::Island)
        styles = std::max(styles, StyleReach(d.Property.Card.TitleStyle, nZoom));
    reach += styles;
    // A closed card's pile, two pixels (or two zoom hundreds) a step.
    if (e.m_nThicknessCount != 0)
        reach += (2 * kMaxPileSteps + 2) * std::max(1, nZoom / 100);
    return std::min(reach, kFar);
}

void Unite(CRect& extent, const CRect& rc)
{
    CRect r = rc;
    r.NormalizeRect();
    if (extent.IsRectEmpty())
        extent = r;
    else if (!r.IsRectEmpty())
        extent.UnionRect(&extent, &r);
}

// One drawn piece: its rectangles grown by its reach.
void AddMember(CRect& extent, COlvoObject& e, int nZoom)
{
    CRect r = e.GetUpdateRect(nZoom);
    r.NormalizeRect();
    Unite(r, e.GetRect(nZoom, true, true, false, true));
    if (e.GetKind() == ElementKind::Island)
        Unite(r, e.GetIslandRect(nZoom, true, false));
    if (e.GetKind() == ElementKind::PageView)
        Unite(r, e.GetBodyRect(nZoom, true));
    const long long reach = Reach(e, nZoom);
    const CRect grown(static_cast<int>(std::clamp(r.left - reach, -kFar, kFar)),
                      static_cast<int>(std::clamp(r.top - reach, -kFar, kFar)),
                      static_cast<int>(std::clamp(r.right + reach, -kFar, kFar)),
                      static_cast<int>(std::clamp(r.bottom + reach, -kFar, kFar)));
    // A point or a line across still draws its pen.
    CRect grownSafe = grown;
    if (grownSafe.right <= grownSafe.left)
        grownSafe.right = grownSafe.left + 1;
    if (grownSafe.bottom <= grownSafe.top)
        grownSafe.bottom = grownSafe.top + 1;
    Unite(extent, grownSafe);
}

// The element and the members combined after it.
void AddCombined(CRect& extent, COlvoObject& e, int nZoom)
{
    AddMember(extent, e, nZoom);
    int n = 0;
    for (COlvoObject* p = e.GetCombineNext(true); p != nullptr && p != &e && n < kMaxExtentChain;
         p = p->GetCombineNext(true), ++n)
        AddMember(extent, *p, nZoom);
}

} // namespace

CRect GetDrawnExtent(COlvoObject& element, int nZoom)
{
    if (element.m_pEditWnd != nullptr || element.IsEditing())
        return CRect(static_cast<int>(-kFar), static_cast<int>(-kFar), static_cast<int>(kFar), static_cast<int>(kFar));
    CRect extent;
    if (element.GetKind() != ElementKind::Island)
    {
        AddCombined(extent, element, nZoom);
        return extent;
    }
    // A filled island draws its members above its fill, and any island
    // draws them in the highlight mode.
    std::vector<COlvoObject*> stack{&element};
    int n = 0;
    while (!stack.empty() && n++ < kMaxExtentChain)
    {
        COlvoObject* p = stack.back();
        stack.pop_back();
        AddCombined(extent, *p, nZoom);
        int m = 0;
        for (COlvoObject* c = p->GetChild(); c != nullptr && m < kMaxExtentChain; c = c->GetYounger(), ++m)
            stack.push_back(c);
    }
    return extent;
}

void NoteSkippedPageMember(COlvoObject& element, CDC* pDC, DWORD dwFlags)
{
    // The drawing entry notes the origin on every element it draws combined
    // (DrawCombined), outside metafiles and the drag modes.
    const int mode = GetDrawMode(dwFlags);
    if (pDC == nullptr || IsMetafileDC(pDC) || (mode >= DrawModeDragMask && mode <= DrawModeDragPreview))
        return;
    if (element.GetCombineHead(true) != nullptr)
        return;
    const CDC* pAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
    const POINT org = pAttrib->GetWindowOrg();
    COlvoObject* pIsland = element.FindFilledIsland(nullptr);
    if (pIsland == nullptr)
    {
        element.m_ptDrawOrigin = org;
        return;
    }
    if (pIsland != &element)
        return;
    // The island's visible subtree, as DrawSubtree walks it.
    const bool bPresentation = (dwFlags & DrawFlag::Presentation) != 0;
    const DrawEnvironment& env = GetDrawEnvironment();
    std::vector<COlvoObject*> stack{&element};
    int n = 0;
    while (!stack.empty() && n++ < kMaxExtentChain)
    {
        COlvoObject* p = stack.back();
        stack.pop_back();
        p->m_ptDrawOrigin = org;
        const bool bAnimating = bPresentation && p->m_ObjectData.Animation.Property == 1;
        int m = 0;
        for (COlvoObject* c = p->GetChild(); c != nullptr && m < kMaxExtentChain; c = c->GetYounger(), ++m)
        {
            if (!c->IsVisible())
                continue;
            if (bAnimating && env.IsHiddenUntilAnimated != nullptr && env.IsHiddenUntilAnimated(*c))
                continue;
            stack.push_back(c);
        }
    }
}
