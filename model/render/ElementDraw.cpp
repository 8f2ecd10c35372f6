// COlvoObject's drawing entry: what every kind's picture shares, then the
// kind's painter (ElementPaint.h).
#include "foundation/device/ColorUtil.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/LineStyle.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/image/PackedDib.h"
#include "framework/core/Exceptions.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <cstring>

using namespace ElementKind;

namespace
{

// Guards against a damaged tree whose links loop.
constexpr int kMaxChain = 100000;

// Puts the element's style blocks back however the drawing ends: the
// diagram style and the Property block, which holds a card's title style
// too, so whichever block GetStyle answers is covered.
class CStyleRestore
{
public:
    // Copies both blocks on construction and the destructor writes them back, so the guard has to
    // stand before the first change and live until the painters are done. Guards nest: the inner
    // Draw of a transparent element returns the blocks to the state it found, the outer one to the
    // stored state.
    explicit CStyleRestore(COlvoObject& e)
        : m_e(e), m_diagram(e.m_ObjectData.DiagramStyle), m_property(e.m_ObjectData.Property)
    {
    }
    ~CStyleRestore()
    {
        m_e.m_ObjectData.Property = m_property;
        m_e.m_ObjectData.DiagramStyle = m_diagram;
    }
    // Copying is forbidden because a second guard would write the same saved blocks back again at
    // the end of its own life.
    CStyleRestore(const CStyleRestore&) = delete;
    CStyleRestore& operator=(const CStyleRestore&) = delete;

private:
    // A reference, so the element has to outlive the guard.
    COlvoObject& m_e;
    StyleData m_diagram;
    ElementProperty m_property;
};

// These kinds take the short path in Draw: the kind's painter, then the FigureText step when
// contents are wanted. The ranges rest on the numeric order of the ElementKind constants, so a
// kind inserted between two ends counts as a figure too.
bool IsFigureKind(int nKind)
{
    return (nKind >= CauseEffect && nKind <= RoundRect) || nKind == Polygon || nKind == Polyline ||
           (nKind >= Sector && nKind <= Bezier) || (nKind >= ConnectLine && nKind <= JunctionPoint) ||
           nKind == Correlation || nKind == Ripple;
}

// The cache pointer may hold a context of another class, so the runtime class is checked before
// the downcast. Null means there is no cache or none that can be blitted with DrawAt.
CBitmapDC* CacheOf(COlvoObject& e)
{
    auto* pCache = static_cast<CDC*>(e.m_pDrawCache);
    if (pCache == nullptr || !pCache->IsKindOf(RUNTIME_CLASS(CBitmapDC)))
        return nullptr;
    return static_cast<CBitmapDC*>(pCache);
}

// The element owns its cache. It is deleted as a CDC since it need not be a CBitmapDC, and the
// pointer is cleared so that the next Draw does not meet a freed object.
void DropCache(COlvoObject& e)
{
    delete static_cast<CDC*>(e.m_pDrawCache);
    e.m_pDrawCache = nullptr;
}

// A step with no painter registered is passed over silently.
void RunStep(PaintStep step, const ElementPaint& paint)
{
    if (ElementPainter painter = GetPaintStep(step))
        painter(paint);
}

// True when the picture came from the element's cached rendering.
bool ServeFromCache(COlvoObject& e, CDC* pDC, int nZoom, DWORD dwFlags)
{
    const int mode = GetDrawMode(dwFlags);
    // The cache serves plain screen drawing in modes 0 to 3. Leaving here keeps the cache, unlike
    // the drop at the end: pDC may be the cache itself, being drawn into, and must not be deleted
    // under its painter. Other bitmap contexts are turned away too, so DrawTransparent can paint
    // into its own bitmap without getting the cached picture back.
    if (e.m_pDrawCache == nullptr || e.m_pDrawCache == pDC || !IsDisplayDC(pDC) || pDC->IsPrinting() ||
        pDC->IsKindOf(RUNTIME_CLASS(CBitmapDC)) || mode > DrawModeSelection)
        return false;
    CBitmapDC* pCache = CacheOf(e);
    if (pCache == nullptr)
    {
        DropCache(e);
        return false;
    }
    const bool bSameZoom = nZoom == e.m_nDrawCacheZoom;
    // The date header of a Gantt chart is kept whole.
    if (bSameZoom && e.IsTableCell() && e.GetAutoExpandRaw() == 6)
    {
        // When the sizes differ, the ordinary test below still gets its turn with the update
        // rectangle.
        const CRect rc = e.GetRect(nZoom, false, false, true, true);
        if (rc.Size() == pCache->GetSize())
        {
            pCache->DrawAt(pDC, rc.left, rc.top, SRCCOPY);
            return true;
        }
    }
    const CRect rc = e.GetUpdateRect(nZoom);
    if (bSameZoom)
    {
        const DrawEnvironment& env = GetDrawEnvironment();
        // While an arrow key is down the cached picture is taken as it is, with neither size nor
        // staleness looked at; the zoom still has to match.
        bool bUse = env.IsArrowKeyDown != nullptr && env.IsArrowKeyDown();
        if (!bUse)
        {
            // What shows through a moved transparent or shadowed element
            // has changed.
            const bool bMoved = pCache->GetOrigin() != rc.TopLeft();
            // Cached at (10,10) and now at (15,10), an opaque element of unchanged size is blitted
            // at the new place, while one with a shadow or transparency is painted afresh.
            const bool bStale = bMoved && (e.HasTransparency(false) || e.HasShadow(false));
            bUse = !bStale && pCache->GetSize() == rc.Size();
        }
        if (bUse)
        {
            pCache->DrawAt(pDC, rc.left, rc.top, SRCCOPY);
            if (mode == DrawModeSelection && e.IsTable(true))
            {
                // The guides go on top of the cached picture. This path runs before Draw has its
                // CStyleRestore, so it scales a copy and must leave the element's style alone.
                const StyleShapeData scaled = MakeScaledStyle(*e.GetStyle(), nZoom, dwFlags, pDC);
                RunStep(PaintStep::TableGuides, ElementPaint{e, pDC, nZoom, dwFlags, false, nullptr, nullptr, scaled});
            }
            return true;
        }
    }
    // Another zoom, another size or a stale ground: the picture cannot serve, and false sends Draw
    // on to paint.
    DropCache(e);
    return false;
}

// The element drawn over what lies beneath it and the two mixed by
// its rate, in tenths of transparency.
void DrawTransparent(COlvoObject& e, CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const PageBackdrop* pBackdrop,
                     CDC* pBackDC)
{
    CDrawWaitCursor wait;
    CRect rc = e.GetUpdateRect(nZoom);
    if (GetDrawMode(dwFlags) == DrawModePropertyPreview)
    {
        rc.right += 1;
        rc.bottom += 1;
    }
    // Only what can show is blended: a stored rectangle may be far larger
    // than the page, and the two pictures are held in memory.
    CRect visible;
    // On ERROR there is no clip box to go by and the whole rectangle is kept.
    if (pDC->GetClipBox(&visible) != ERROR)
        rc.IntersectRect(rc, visible);
    if (rc.IsRectEmpty())
        return;
    const bool bPrinter = IsPrinterDC(pDC);
    // A back context from the caller goes first. Otherwise the target supplies the pixels beneath,
    // except for a printer, which is given no source.
    CDC* pSource = pBackDC != nullptr ? pBackDC : (!bPrinter ? pDC : nullptr);
    CBitmapDC off(pDC, rc, pSource, rc.left, rc.top, 0, 0);
    // Taken before the element is painted: the same bitmap yields both pictures, first the ground
    // alone, later the ground with the element on it.
    const CPackedDib under = off.GetDIB(24, false);

    // Through the record, not a reference: style records are packed.
    auto* pStyle = e.GetStyle();
    const LONG stored = pStyle->TransparentRate;
    // Held to 0..9, so at least a tenth of the element shows whatever the record holds.
    const int r = std::clamp<LONG>(stored, 0, 9);
    // The nested Draw tests this same rate. At 0 it passes its transparency branch and paints; any
    // other value would bring it back here without end. If it leaves by an exception, the guard in
    // the outer Draw restores the rate.
    pStyle->TransparentRate = 0;
    e.Draw(&off, nZoom, dwFlags, bContents, pBackdrop, e.IsTableCell() ? nullptr : &off);
    pStyle->TransparentRate = stored;
    CPackedDib over = off.GetDIB(24, false);
    // The blend runs one index over both buffers, so their sizes must agree, and the header may be
    // read once the buffer is known to hold one.
    if (under.empty() || over.size() != under.size() || over.size() < sizeof(BITMAPINFOHEADER))
        return;

    const size_t bits = reinterpret_cast<const BITMAPINFOHEADER*>(over.data())->biSize +
                        static_cast<size_t>(GetColorTableBytes(over.data()));
    const auto* pHeader = reinterpret_cast<const BITMAPINFOHEADER*>(over.data());
    // DIB rows are padded to four bytes: a width of 5 gives 120 bits, (120 + 31) / 32 = 4 units,
    // so 16 bytes, 15 of them pixels.
    const size_t stride = ((static_cast<size_t>(pHeader->biWidth) * 24 + 31) / 32) * 4;
    bool bAborted = false;
    for (size_t row = bits; row < over.size() && !bAborted; row += stride)
    {
        // A printer's Cancel button is looked at between rows: per byte it
        // would cost more than the blend.
        if (bPrinter)
        {
            if (GetDrawEnvironment().PumpMessages)
                GetDrawEnvironment().PumpMessages();
            if (IsPrintJobAborted())
            {
                bAborted = true;
                break;
            }
        }
        const size_t end = std::min(row + stride, over.size());
        // At rate 3 a byte of 200 over one of 100 becomes (7 * 200 + 3 * 100) / 10 = 170. Where
        // the element drew nothing both bytes are equal and come out unchanged, so the ground
        // around it is kept.
        for (size_t i = row; i < end; ++i)
            over[i] = static_cast<BYTE>(((10 - r) * over[i] + r * under[i]) / 10);
    }
    // A cancelled print job gets nothing of the half-blended picture.
    if (bAborted)
        return;
    DrawDIB(pDC, rc, nullptr, over.data(), over.size(), 0, 100, SRCCOPY);
    // A cache still held at this zoom receives the mixed picture as well, so that a later blit
    // from it shows the blend.
    if (CDC* pCache = static_cast<CDC*>(e.m_pDrawCache);
        pCache != nullptr && IsDisplayDC(pDC) && nZoom == e.m_nDrawCacheZoom)
        DrawDIB(pCache, rc, nullptr, over.data(), over.size(), 0, 100, SRCCOPY);
}

// The style rewritten for the drawing modes that change it.
void RewriteStyleForMode(COlvoObject& e, int mode, bool& bContents)
{
    // Works on the element's own blocks, not on a copy, which is why Draw sets up its
    // CStyleRestore first. bContents is the caller's variable: the drag mask and the drag image
    // switch it off there.
    StyleData& s = *e.GetStyle();
    StyleData* pTitle = e.GetTitleStyle();
    const bool bFrame = e.IsFrameKind(true);
    const COLORREF light = GetLightGrayColor();
    auto solidFill = [&e] {
        if (!e.IsLine(true))
        {
            e.m_ObjectData.Property.Figure.Brush = 1;
            e.m_ObjectData.Property.Figure.SubColorCount = 0;
        }
    };
    auto dragShape = [&] {
        if (bFrame)
        {
            if (s.Shape == StyleData::ShapeNone && !e.IsPlainCard(true))
                s.Shape = StyleData::ShapeRectangle;
            s.Shadow = 0;
        }
        else
            solidFill();
    };
    switch (mode)
    {
    case DrawModeDragMask:
        dragShape();
        s.Foreground = light;
        s.Background = CLR_NONE;
        s.Style = 0;
        if (pTitle != nullptr)
        {
            pTitle->Foreground = light;
            pTitle->TextColor = light;
            pTitle->BackColor = 0;
        }
        bContents = false;
        break;
    case DrawModeDragImage:
        dragShape();
        s.Foreground = 0;
        s.Background = 0xEAEAEA;
        s.Style = 0;
        if (pTitle != nullptr)
        {
            pTitle->Foreground = 0;
            pTitle->Background = 0xFFFFFF;
            pTitle->TextColor = 0;
            pTitle->BackColor = 0;
        }
        bContents = false;
        break;
    case DrawModeDragOutline:
        if (bFrame)
        {
            // Unlike dragShape this gives a plain card its rectangle too: with the background
            // cleared below, a frameless one would have no outline to show.
            if (s.Shape == StyleData::ShapeNone)
                s.Shape = StyleData::ShapeRectangle;
        }
        else
        {
            if (s.Foreground == CLR_NONE)
                s.Foreground = 0;
            solidFill();
        }
        s.Background = CLR_NONE;
        s.Width = 1;
        s.Style = 0;
        break;
    case DrawModeDragPreview:
        // Has to come before dragShape, which would give the island its rectangle first; this test
        // would then fail and the width of 3 be missed.
        if (e.GetKind() == Island && s.Shape == StyleData::ShapeNone)
        {
            s.Shape = StyleData::ShapeRectangle;
            s.Width = 3;
        }
        if (bFrame)
        {
            dragShape();
            s.TextColor = light;
            if (s.BackColor != CLR_NONE)
                s.BackColor = 0xFFFFFF;
            s.Foreground = light;
            s.Background = 0xFFFFFF;
        }
        else
            solidFill();
        s.Style = 0;
        if (pTitle != nullptr)
        {
            pTitle->Background = 0xFFFFFF;
            pTitle->Foreground = light;
            pTitle->TextColor = light;
        }
        break;
    case DrawModeSilhouette:
        if (!bFrame)
            solidFill();
        // CLR_NONE is kept, so an element without a line or a fill does not gain one in its
        // silhouette.
        if (s.Foreground != CLR_NONE)
            s.Foreground = 0;
        if (s.Background != CLR_NONE)
            s.Background = 0;
        s.TextColor = 0;
        s.BackColor = bContents ? CLR_NONE : 0;
        s.Style = 0;
        break;
    default:
        break;
    }
}

// The highlight mode's own colours of frames, made before the painter.
void HighlightStyle(COlvoObject& e, int nKind)
{
    // RewriteStyleForMode leaves mode 10 alone, so this starts from the stored style. Kinds
    // without a case return before the two colours are set at the end.
    StyleData& s = *e.GetStyle();
    switch (nKind)
    {
    case Theme:
        break;
    case Card:
        if (s.Shape == StyleData::ShapeNone)
            s.Shape = StyleData::ShapeRoundSmall;
        // A card shares the note's step: a double frame becomes a single line of width 3.
        [[fallthrough]];
    case Note:
        if (static_cast<WORD>(s.Width) == WidthCodeDouble)
            s.Width = 3;
        break;
    case Island:
        s.Shape = StyleData::ShapeRectangle;
        s.Width = 3;
        break;
    default:
        return;
    }
    s.Foreground = HighlightLineColor;
    s.Background = HighlightFillColor;
}

// Runs ahead of the island's painter, so what that draws in the title band lies over the fill.
// Modes without a colour here leave the band as it is.
void FillIslandBand(COlvoObject& e, CDC* pDC, int nZoom, int mode)
{
    COLORREF fill;
    switch (mode)
    {
    case DrawModeHighlight:
        fill = HighlightFillColor;
        break;
    case DrawModeDragMask:
        fill = 0;
        break;
    case DrawModeDragImage:
        fill = 0xEAEAEA;
        break;
    case DrawModeDragPreview:
        fill = 0xFFFFFF;
        break;
    default:
        return;
    }
    if (pDC == nullptr)
        return;
    const CRect band = e.GetIslandTitleRect(nZoom, false);
    // FillSolidRect leaves its colour as the background colour.
    const COLORREF bk = pDC->GetBkColor();
    pDC->FillSolidRect(&band, fill);
    pDC->SetBkColor(bk);
}

void CallPainter(int nKind, const ElementPaint& paint)
{
    if (ElementPainter painter = GetKindPainter(nKind))
        painter(paint);
}

} // namespace

// A cached picture that serves ends the work at once. Otherwise the style is guarded, and a
// transparent element is painted by a nested call on a bitmap and blended; the rest get the mode's
// changes, the scaled style and the kind's painter. The result is 0 on every path, so it tells
// callers nothing about failure. Combined members and children are left to DrawCombined and
// DrawSubtree, except for a highlighted island's children.
int COlvoObject::Draw(CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const PageBackdrop* pBackdrop, CDC* pBackDC)
{
    const int mode = GetDrawMode(dwFlags);
    if (pDC != nullptr && ServeFromCache(*this, pDC, nZoom, dwFlags))
        return 0;

    // Whatever happens below, the blocks come back as they were.
    CStyleRestore restore(*this);

    // Metafiles, the four drag modes and thumbnails get the element opaque. A metafile holds
    // records, not pixels, so there is nothing in it to read back and mix.
    if (pDC != nullptr && !IsMetafileDC(pDC) && GetStyle()->TransparentRate != 0 && mode != DrawModeDragMask &&
        mode != DrawModeDragImage && mode != DrawModeDragOutline && mode != DrawModeDragPreview &&
        mode != DrawModeThumbnail)
    {
        try
        {
            DrawTransparent(*this, pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC);
        }
        catch (CException* e)
        {
            // A failed blend costs this one element its picture; Delete releases the exception
            // object and the caller's pass goes on.
            e->Delete();
        }
        return 0;
    }

    // Must come before MakeScaledStyle, which works from the blocks as they stand, and before
    // paint takes over bContents, which this call may clear.
    RewriteStyleForMode(*this, mode, bContents);
    const int nKind = GetKind();
    if (mode == DrawModeHighlight)
        HighlightStyle(*this, nKind);
    const StyleShapeData scaled = MakeScaledStyle(*GetStyle(), nZoom, dwFlags, pDC);
    const ElementPaint paint{*this, pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC, scaled};

    // A framework exception ends this element's painting only.
    try
    {
        if (IsFigureKind(nKind))
        {
            CallPainter(nKind, paint);
            if (bContents)
                RunStep(PaintStep::FigureText, paint);
        }
        else
            switch (nKind)
            {
            case Island:
                FillIslandBand(*this, pDC, nZoom, mode);
                CallPainter(nKind, paint);
                if (mode == DrawModeHighlight)
                {
                    // Direct children are enough: an island among them draws its own children the
                    // same way when its Draw runs.
                    int n = 0;
                    for (COlvoObject* p = GetChild(); p != nullptr && n < kMaxChain; p = p->GetYounger(), ++n)
                        if (p->IsVisible())
                            p->DrawCombined(pDC, nZoom, dwFlags, bContents, nullptr, nullptr, false);
                }
                break;
            case SealFrame:
            case PageView:
                // The rectangle is asked for at 100 because DrawShapeWithStyle applies nZoom
                // itself. A width of 200 at zoom 50 comes out as 100; a rectangle already scaled
                // would shrink to 50.
                DrawShapeWithStyle(pDC, GetRect(100, true, false, false, true), scaled, true, false, nZoom, dwFlags,
                                   pBackDC);
                break;
            case WorkCard:
            case ManHours:
                DrawShapeWithStyle(pDC, GetRect(100, true, false, false, true), scaled, true, false, nZoom, dwFlags,
                                   pBackDC);
                if (bContents)
                    CallPainter(nKind, paint);
                break;
            // Nothing is drawn here, even if a painter is registered for the kind.
            case MacroButton:
                break;
            default:
                CallPainter(nKind, paint);
                break;
            }
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return 0;
}

int COlvoObject::DrawCombined(CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const PageBackdrop* pBackdrop,
                              CDC* pBackDC, bool bAlone)
{
    const int mode = GetDrawMode(dwFlags);
    const bool bDragMode = mode >= DrawModeDragMask && mode <= DrawModeDragPreview;
    if (pDC != nullptr && !IsMetafileDC(pDC) && !bDragMode)
    {
        // NoteSkippedPageMember makes the same test and note for elements a page pass skips, so
        // the two have to change together.
        const CDC* pAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
        m_ptDrawOrigin = pAttrib->GetWindowOrg();
    }
    Draw(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC);
    if (bAlone)
        return 0;
    // In the drag modes a member picked alone ends the chain.
    int n = 0;
    // The test against this ends a ring that returns to its start, the count one that loops
    // elsewhere. Members go through Draw, since DrawCombined would walk the chain again from each
    // of them.
    for (COlvoObject* p = GetCombineNext(!bDragMode); p != nullptr && p != this && n < kMaxChain;
         p = p->GetCombineNext(!bDragMode), ++n)
    {
        // Each member has its own place, so the back context's origin is moved to that member's
        // corner before it is drawn.
        if (pBackDC != nullptr)
            pBackDC->SetWindowOrg(p->GetRect(nZoom, true, false, true, true).TopLeft());
        p->Draw(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC);
    }
    return 0;
}

void COlvoObject::DrawWithChildren(CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const PageBackdrop* pBackdrop,
                                   CDC* pBackDC)
{
    DrawSubtree(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC);
}

void COlvoObject::DrawAsPageMember(CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const PageBackdrop* pBackdrop,
                                   CDC* pBackDC)
{
    // An element inside another filled island draws nothing here, as that island's own turn draws
    // it; otherwise it would be painted twice.
    if (COlvoObject* pIsland = FindFilledIsland(nullptr))
    {
        // A filled island covers its members: it draws them itself, above
        // its fill.
        if (pIsland == this)
            DrawWithChildren(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC);
        return;
    }
    DrawCombined(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC, false);
}

void COlvoObject::DrawSubtree(CDC* pDC, int nZoom, DWORD dwFlags, bool bContents, const PageBackdrop* pBackdrop,
                              CDC* pBackDC)
{
    // An explicit stack, so a deep or damaged tree cannot exhaust the call
    // stack; children are drawn after their parent, in sibling order.
    const DrawEnvironment& env = GetDrawEnvironment();
    const bool bPresentation = (dwFlags & DrawFlag::Presentation) != 0;
    // The starting element is drawn without a visibility test; that is left to the caller.
    std::vector<COlvoObject*> stack{this};
    int n = 0;
    while (!stack.empty() && n++ < kMaxChain)
    {
        COlvoObject* p = stack.back();
        stack.pop_back();
        p->DrawCombined(pDC, nZoom, dwFlags, bContents, pBackdrop, pBackDC, false);
        const bool bAnimating = bPresentation && p->m_ObjectData.Animation.Property == 1;
        const size_t first = stack.size();
        int m = 0;
        for (COlvoObject* c = p->GetChild(); c != nullptr && m < kMaxChain; c = c->GetYounger(), ++m)
        {
            if (!c->IsVisible())
                continue;
            // A child skipped here is not pushed, so its whole subtree stays out as well.
            if (bAnimating && env.IsHiddenUntilAnimated != nullptr && env.IsHiddenUntilAnimated(*c))
                continue;
            stack.push_back(c);
        }
        // The stack gives back its last entry first. Children A, B, C are turned into C, B, A, so
        // A is popped next and its subtree is finished before B starts.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
    }
}

void COlvoObject::DrawShapeWithStyle(CDC* pDC, const RECT& rc, const StyleShapeData& scaled, bool bInclusive,
                                     bool bMiddleLine, int nZoom, DWORD dwFlags, CDC* pBackDC)
{
    if (pDC == nullptr)
        return;
    const int mode = GetDrawMode(dwFlags);
    // The colour the faded shadow blends toward.
    COLORREF backdrop = pDC->GetBkColor();
    if (HasParent())
        if (COlvoObject* pIsland = FindFilledIsland(nullptr))
        {
            // The island's stored colour is not what the monochrome and grey modes show, so the
            // shadow's ground is converted to match.
            if (mode == DrawModeMonochrome)
                backdrop = 0xFFFFFF;
            else
            {
                backdrop = pIsland->GetStyle()->Background;
                if (mode == DrawModeGray)
                    backdrop = ColorToGray(backdrop, false);
            }
        }
    // A frameless element being edited or selected shows a guide frame.
    StyleShapeData s = scaled;
    // Changed in the local copy: for a work card the same scaled style goes on to the kind's
    // painter, which must not pick up the guide frame.
    if (s.Style.Shape == StyleData::ShapeNone && (mode == DrawModeSelection || (dwFlags & DrawFlag::TextEditing)))
    {
        s.Style.Width = 0;
        s.Style.Shape = StyleData::ShapeRectangle;
        s.Style.Foreground = 0xE6E6E6;
        if (s.Style.Background == CLR_NONE)
            s.Style.Background = 0xFFFFFF;
    }
    if (mode == DrawModeThumbnail)
        s.Style.Shadow = 0;
    // The backdrop travels to PaintStyleShape as the context's background colour; the old one is
    // put back at the end.
    const COLORREF oldBk = pDC->SetBkColor(backdrop);
    if (pBackDC == nullptr && !IsPrinterDC(pDC) && !IsPrintPreviewDC(pDC))
        pBackDC = pDC;
    PaintStyleShape(pDC, rc, s, bInclusive, nZoom, pBackDC, (dwFlags & DrawFlag::ClipboardMetafile) != 0);
    if (bMiddleLine && s.Style.Foreground != CLR_NONE)
    {
        const CRect r = ScaleRect(rc, nZoom);
        LOGPEN line{static_cast<UINT>(s.Style.Style), POINT{std::max<int>(s.Style.Width, 1), 0}, s.Style.Foreground};
        // Integer halving: a scaled top of 10 and bottom of 31 put the line at 20.
        const int y = (r.top + r.bottom) / 2;
        DrawStyledLine(pDC, r.left, y, r.right, y, &line);
        FlushPendingPolygons(pDC);
    }
    pDC->SetBkColor(oldBk);
}
