// Bringing an element back into shape after its text, style or shape
// changed: card counts that grow with the text, frames that take the size
// of their text, island heading cards that take the island's width, the
// cached rectangles they all rely on, and the scaled preview of an element.
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/FontContextReuse.h"
#include "model/element/IslandFits.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/OutlineRects.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

using namespace ElementKind;

namespace
{

// No real diagram nests or chains this far; a damaged file could loop.
constexpr int MaxWalk = 0x10000;
// Recursion stays well inside the stack.
constexpr int MaxNesting = 1000;
// A card never needs more growing steps than this: by then every byte of
// the longest text stands on a line of its own.
constexpr int MaxGrowSteps = 10000;

using ElementInternal::CTreeWalk;

// The far edge of a side that starts at `near` and spans `extent`, held
// within the coordinates a page holds when a damaged record's margin is huge.
LONG Extended(LONG nearEdge, long long extent)
{
    return static_cast<LONG>(
        std::clamp<long long>(nearEdge + extent, -ElementInternal::MaxCoordinate, ElementInternal::MaxCoordinate));
}

// A memory context compatible with the screen holding one shared font
// context of the element; both go when it does. While fonts are reused, the
// memory context is the one they share.
class CMeasureDC
{
public:
    CMeasureDC()
    {
        if (CFontContextReuse* pReuse = CFontContextReuse::Active())
            m_pReuse = pReuse;
        else if (m_own.CreateCompatibleDC(nullptr))
            m_pDC = &m_own;
        if (m_pReuse)
            m_pDC = m_pReuse->MeasureDC();
    }
    ~CMeasureDC()
    {
        if (m_pContext)
            COlvoObject::ReleaseFontContext(m_pContext);
        if (m_pDC == &m_own)
            m_own.DeleteDC();
    }
    CMeasureDC(const CMeasureDC&) = delete;
    CMeasureDC& operator=(const CMeasureDC&) = delete;

    // False when no context can be made (a font without height included).
    bool Take(COlvoObject& e, int nZoom)
    {
        if (!m_pDC)
            return false;
        try
        {
            m_pContext = e.GetFontContextEx(m_pDC, nZoom, 0);
        }
        catch (CException* ex)
        {
            ex->Delete();
            m_pContext = nullptr;
        }
        return m_pContext != nullptr;
    }
    CSize Measure(const char* pszText, bool bMultiLine = true)
    {
        return MeasureText(m_pDC, m_pContext, pszText, bMultiLine);
    }
    // The size of the text, wrapped at nWidth when bWrap, as measured
    // before with the same font where fonts are reused.
    CSize MeasureWrapped(const std::string& text, bool bWrap, int nWidth)
    {
        CSize size;
        if (m_pReuse && m_pReuse->FindSize(m_pContext, bWrap, nWidth, text, size))
            return size;
        size = bWrap ? Measure(WrapTextToWidth(m_pDC, m_pContext, text.c_str(), nWidth, '\n')) : Measure(text.c_str());
        if (m_pReuse)
            m_pReuse->KeepSize(m_pContext, bWrap, nWidth, text, size);
        return size;
    }

    CDC* m_pDC = nullptr;
    CFontContext* m_pContext = nullptr;

private:
    CDC m_own;
    CFontContextReuse* m_pReuse = nullptr;
};

// Bytes above 32: what a layout must keep of the text.
int CountNonBlank(const char* psz)
{
    int n = 0;
    for (; *psz; ++psz)
        if (static_cast<BYTE>(*psz) > 32)
            ++n;
    return n;
}

// The largest run of bytes of 33 and above between two line feeds.
int GetWidestLineLength(const char* psz)
{
    int nWidest = 0;
    int n = 0;
    for (; *psz; ++psz)
    {
        if (*psz == '\n')
            n = 0;
        else if (static_cast<BYTE>(*psz) > 32 && ++n > nWidest)
            nWidest = n;
    }
    return nWidest;
}

// The card's text on a grid of C characters by L lines, lines beyond L
// dropped.
class CCardLayout
{
public:
    CCardLayout(std::string text, const CFont* pFont)
        : m_text(std::move(text)), m_pFont(pFont), m_nNonBlank(CountNonBlank(m_text.c_str()))
    {
    }
    CString Layout(int C, int L) const { return WrapTextByColumns(m_text.c_str(), C, L, m_pFont, 0, false); }
    bool Fits(int C, int L) const { return CountNonBlank(Layout(C, L)) == m_nNonBlank; }
    int Widest(int C, int L) const { return GetWidestLineLength(Layout(C, L)); }

private:
    std::string m_text;
    const CFont* m_pFont;
    int m_nNonBlank;
};

bool IsTextFrame(const COlvoObject& e)
{
    const int nType = e.GetType();
    return nType == TextBox || nType == RichTextBox;
}

bool IsGanttChartCell(const COlvoObject& e)
{
    const COlvoObject* pTable = e.m_pParent;
    return pTable && pTable->IsTable(true) && pTable->m_ObjectData.Property.TableSheet.GanttChart == 1;
}

void ClearCachedFrame(COlvoObject& e)
{
    ::SetRectEmpty(&e.m_rcDisplayPosition);
    ObjectData& d = e.m_ObjectData;
    // An outline the user did not reshape is generated again when needed.
    // The kind and mode are asked last: most elements hold no outline, and
    // a move clears every element below the one moved.
    if ((e.m_pInherentData != nullptr || d.InherentDataSize != 0) && d.Moved == 0 && e.IsCard(false) &&
        !e.IsPointEditMode())
    {
        delete[] e.m_pInherentData;
        e.m_pInherentData = nullptr;
        d.InherentDataSize = 0;
    }
}

// The islands' cached frames hang on the tree: emptied top down.
void InvalidateAt(COlvoObject& e, int nDepth, CTreeWalk& walk)
{
    if (!walk.Enter(e))
        return;
    ClearCachedFrame(e);
    if (nDepth >= MaxNesting)
        return;
    int n = 0;
    for (COlvoObject* c = e.m_pChild; c && n < MaxWalk && !walk.Spent(); c = c->m_pYounger, ++n)
        InvalidateAt(*c, nDepth + 1, walk);
}

// True when no element below e is reached twice: the island rectangles
// recurse down the children and would not end on a damaged file's loop.
bool IsSoundSubtree(const COlvoObject& e, int nDepth, CTreeWalk& walk)
{
    if (nDepth > MaxNesting || !walk.Enter(e))
        return false;
    int n = 0;
    for (const COlvoObject* c = e.m_pChild; c; c = c->m_pYounger, ++n)
        if (n >= MaxWalk || walk.Spent() || !IsSoundSubtree(*c, nDepth + 1, walk))
            return false;
    return true;
}

// One island's heading card fitted to the island's width; false when the
// element heads no open island (or a damaged one, left as it is).
bool FitOneIslandFrame(COlvoObject& e)
{
    // An assembly's trees are made of new cards appended once each.
    CTreeWalk walk;
    if (!e.IsIsland(false) || (!ElementInternal::ActiveAssembly() && !IsSoundSubtree(e, 0, walk)))
        return false;
    e.InvalidateBounds();
    CRect F = e.GetIslandRect(100, false, true);
    const WORD code = static_cast<WORD>(e.m_ObjectData.Property.Card.TitleStyle.Width);
    const int w = code == 0x8000 ? 2 : code;
    const int b = w > 1 ? w / 2 : 1;
    F.InflateRect(b, 0);
    const int W = F.Width() + 1;
    CMeasureDC m;
    if (!m.Take(e, 100))
        return true;
    const std::string text = e.GetText(false);
    CSize size = MeasureWrappedText(m.m_pDC, m.m_pContext, text.c_str(), W);
    if (size.cx == 0)
        size.cx = W - 2;
    RECT& rc = e.m_ObjectData.Rect;
    rc.right = rc.left + size.cx;
    rc.bottom = rc.top + size.cy;
    return true;
}

// Refits the span [lo, hi] to n by its axis's two AutoExpand bits: both keep
// the middle, the first moves the low edge, the second the high one. False
// when neither is set: the span stays.
bool FitSpan(LONG& lo, LONG& hi, int n, bool bLow, bool bHigh)
{
    if (bLow && bHigh)
    {
        lo = lo + ((hi - lo) - n) / 2;
        hi = lo + n;
    }
    else if (bLow)
        lo = hi - n;
    else if (bHigh)
        hi = lo + n;
    return bLow || bHigh;
}

// The width of the widest numbered prefix of the frame's lines, plus half a
// blank; 0 without a list format.
int ListPrefixWidth(COlvoObject& e, CMeasureDC& m, const std::string& text)
{
    CString format;
    int nType = 0;
    if (!e.GetListFormat(format, nType) || format.IsEmpty())
        return 0;
    const int nLines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    int nWidest = 0;
    for (int k = 1; k <= nLines; ++k)
    {
        CString prefix;
        for (int i = 0; i < format.GetLength(); ++i)
        {
            const BYTE b = static_cast<BYTE>(format[i]);
            if (b == '#')
                prefix += FormatOrdinal(k, nType);
            else if (b < 32)
                prefix += FormatOrdinal(k, b - 1);
            else
                prefix += static_cast<char>(b);
        }
        nWidest = std::max(nWidest, static_cast<int>(m.Measure(prefix, false).cx));
    }
    return nWidest + m.Measure(" ", false).cx / 2;
}

// Per axis 100 when the lengths agree or the source has none, else the
// ratio; the smaller of the two, never above 100.
int FitRatio(const CRect& T, const CRect& R)
{
    const int zx = (T.Width() == R.Width() || R.Width() == 0) ? 100 : MulDiv(T.Width(), 100, R.Width());
    const int zy = (T.Height() == R.Height() || R.Height() == 0) ? 100 : MulDiv(T.Height(), 100, R.Height());
    return std::min({zx, zy, 100});
}

// The top-left corner that centres a w x h box in T.
CPoint CentredIn(const CRect& T, int w, int h)
{
    return CPoint(T.left + (T.Width() - w) / 2, T.top + (T.Height() - h) / 2);
}

void DrawCombinedOf(COlvoObject& e, CDC* pDC, int nZoom, bool bOutline)
{
    // Flags 14: grey-scale mode with the preview bits the painters expect.
    if (IElementServices* pServices = GetElementServices())
        pServices->DrawCombined(e, pDC, nZoom, 14, bOutline);
}

} // namespace

void COlvoObject::SetCardExpand(int nMode)
{
    CardProperty& card = m_ObjectData.Property.Card;
    card.Expand = nMode;
    int C = card.MinimumCharCount;
    int L = card.MinimumLineCount;
    const std::string text = GetText(false);
    const int n = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (CountNonBlank(text.c_str()) > 0)
    {
        CFontContext* pContext = GetScreenFontContext(100);
        const CCardLayout layout(text, pContext ? pContext->m_pMainFont : nullptr);
        int nSteps = 0;
        switch (nMode)
        {
        case 1:
            // (L + 1) x C / L never grows from 0 characters.
            C = std::max(C, 1);
            L = std::max(L, n);
            while (!layout.Fits(C, L) && ++nSteps < MaxGrowSteps)
            {
                C = static_cast<int>(static_cast<long long>(L + 1) * C / L);
                L = L + 1;
            }
            break;
        case 2:
            L = std::max(L, n);
            while (!layout.Fits(C, L) && ++nSteps < MaxGrowSteps)
                L = L + 1;
            break;
        case 3: {
            int w = -1;
            while (!layout.Fits(C, L) && ++nSteps < MaxGrowSteps)
            {
                C = C + 1;
                if (layout.Fits(C, L))
                    break;
                const int t = layout.Widest(C, L);
                if (w != -1 && t == w)
                {
                    // Wider no longer helps: the narrowest width that
                    // gives the same widest line.
                    C = card.MinimumCharCount;
                    L = card.MinimumLineCount;
                    for (int k = 0; layout.Widest(C, L) != w && k < MaxGrowSteps; ++k)
                        C = C + 1;
                    break;
                }
                C = C + 1;
                w = t;
            }
            break;
        }
        default:
            break;
        }
        ReleaseFontContext(pContext);
    }
    if (C != card.CharCount || L != card.LineCount)
    {
        SetCardCharLineCount(C, L);
        InvalidateBounds();
        if (m_pParent)
            m_pParent->FitIslandFrame(true);
    }
}

void COlvoObject::FitToContent()
{
    switch (GetKind())
    {
    case Theme:
        FitThemeToText();
        break;
    case Card:
    case Table:
    case Grid:
    case QRCode:
        break;
    case Island:
        FitIslandFrame(false);
        break;
    case Note:
        FitNoteToText(100);
        break;
    default:
        // A list not made yet would collapse the Rect to the origin.
        if (IsPolygonOrPolyline(true) && GetPointCount() > 0)
            RecalcRectFromPoints();
        if (!(IsGanttChartCell(*this) && GetAutoExpandRaw() == 5))
            AutoSizeToText();
        // Their control points alone do not give the extent they paint.
        if (IsBezierCurve(true) || IsLinkType3())
            m_rcDisplayPosition = CalcDrawnBounds();
        if (IsArcShape(true))
            FitEndPoints();
        break;
    }
    if (!CDeferIslandFits::Active())
        FitAncestorIslands(*this);
}

void FitAncestorIslands(COlvoObject& element)
{
    // Each ancestor once, from the nearest up, so that each fits around the
    // ones below it already fitted; a closed island in between is passed.
    std::unordered_set<const COlvoObject*> seen;
    for (COlvoObject* p = element.GetParent(); p && seen.size() < MaxWalk && seen.insert(p).second; p = p->GetParent())
        FitOneIslandFrame(*p);
}

namespace
{
thread_local int g_nDeferredFits = 0;
thread_local ElementInternal::CAssembly* g_pAssembly = nullptr;
} // namespace

ElementInternal::CAssembly* ElementInternal::ActiveAssembly()
{
    return g_pAssembly;
}

bool ElementInternal::IsFrameCacheUsable(COlvoObject& e)
{
    if (::IsRectEmpty(&e.m_rcDisplayPosition))
        return false;
    if (!g_pAssembly)
        return true;
    // One cached before the assembly may be stale: the assembly clears only
    // what its appends change.
    const auto it = g_pAssembly->origins.find(&e);
    if (it == g_pAssembly->origins.end())
        return false;
    const CPoint now = e.GetOriginOffset();
    const POINT was = it->second;
    if (now.x == was.x && now.y == was.y)
        return true;
    // Past a page's reach the origin is held, and the frame would not move
    // with it.
    auto near = [](POINT p) { return std::abs(p.x) < 2 * MaxCoordinate && std::abs(p.y) < 2 * MaxCoordinate; };
    if (!near(now) || !near(was))
        return false;
    ::OffsetRect(&e.m_rcDisplayPosition, now.x - was.x, now.y - was.y);
    it->second = now;
    return true;
}

void ElementInternal::KeepFrameCache(COlvoObject& e, const RECT& r, POINT origin)
{
    e.m_rcDisplayPosition = r;
    if (g_pAssembly)
        g_pAssembly->origins[&e] = origin;
}

namespace
{
void DropAssembledAt(COlvoObject& e, int nDepth, CTreeWalk& walk, ElementInternal::CAssembly& a)
{
    if (!walk.Enter(e))
        return;
    if (a.origins.erase(&e) != 0)
        ClearCachedFrame(e);
    if (nDepth >= MaxNesting)
        return;
    int n = 0;
    for (COlvoObject* c = e.m_pChild; c && n < MaxWalk && !walk.Spent(); c = c->m_pYounger, ++n)
        DropAssembledAt(*c, nDepth + 1, walk, a);
}
} // namespace

void ElementInternal::DropAssembledFrames(COlvoObject& e, bool bSubtree)
{
    if (!g_pAssembly)
        return;
    if (!bSubtree || !e.m_pChild)
    {
        if (g_pAssembly->origins.erase(&e) != 0)
            ClearCachedFrame(e);
        return;
    }
    CTreeWalk walk;
    DropAssembledAt(e, 0, walk, *g_pAssembly);
}

CAssembleIslands::CAssembleIslands()
    : m_pAssembly(std::make_unique<ElementInternal::CAssembly>()), m_pOuter(g_pAssembly)
{
    g_pAssembly = m_pAssembly.get();
}

CAssembleIslands::~CAssembleIslands()
{
    ElementInternal::FinishAssembledLevels(*m_pAssembly);
    g_pAssembly = m_pOuter;
    // Past the assembly a cached frame is trusted as it stands: the ones it
    // kept may since have moved with their islands.
    for (const auto& [p, origin] : m_pAssembly->origins)
        ClearCachedFrame(const_cast<COlvoObject&>(*p));
}

CDeferIslandFits::CDeferIslandFits()
{
    ++g_nDeferredFits;
}

CDeferIslandFits::~CDeferIslandFits()
{
    --g_nDeferredFits;
}

bool CDeferIslandFits::Active()
{
    return g_nDeferredFits > 0;
}

void COlvoObject::FitThemeToText()
{
    CMeasureDC m;
    if (!m.Take(*this, 100))
        return;
    CSize size;
    try
    {
        const std::string text = GetStepNameAndText(false);
        size = m.Measure(text.c_str());
    }
    catch (CException* e)
    {
        e->Delete();
        return;
    }
    const RECT margin = GetTextMargin();
    RECT& rc = m_ObjectData.Rect;
    rc.right = Extended(rc.left, 0LL + margin.left + margin.right + size.cx);
    rc.bottom = Extended(rc.top, 0LL + margin.top + margin.bottom + size.cy);
}

void COlvoObject::FitNoteToText(int nZoom)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices)
        return;
    CString heading;
    CString values;
    pServices->BuildDataInfoText(*this, heading, values);
    CMeasureDC m;
    if (!m.Take(*this, nZoom))
        return;
    const CSize s1 = m.Measure(heading);
    const CSize s2 = m.Measure(values);
    const RECT margin = GetTextMargin();
    const long long ml = 1LL * nZoom * margin.left / 100;
    const long long mt = 1LL * nZoom * margin.top / 100;
    const long long mr = 1LL * nZoom * margin.right / 100;
    const long long mb = 1LL * nZoom * margin.bottom / 100;
    RECT& rc = m_ObjectData.Rect;
    rc.right = Extended(rc.left, 1LL * nZoom * 4 / 100 + ml + mr + s2.cx + s1.cx + 2);
    rc.bottom = Extended(rc.top, std::max(s1.cy, s2.cy) + mt + mb + 2);
}

void COlvoObject::FitIslandFrame(bool bPropagate)
{
    // A loop rather than recursion: the parent chain of a damaged file may
    // be long or circular.
    std::unordered_set<const COlvoObject*> seen;
    for (COlvoObject* p = this; p && seen.size() < MaxWalk && seen.insert(p).second; p = p->m_pParent)
        if (!FitOneIslandFrame(*p) || !bPropagate)
            break;
}

void COlvoObject::AutoSizeToText()
{
    const bool bTextFrame = IsTextFrame(*this);
    FigureProperty& fig = m_ObjectData.Property.Figure;
    const std::string text = GetText(false);
    const DWORD dwAuto = GetAutoExpand();
    const int nFontSize = GetStyle()->FontSize;
    const bool bGrowing = bTextFrame && !IsTableCell() && dwAuto != 0;
    if (text.empty() && !bGrowing)
    {
        // Nothing to measure: the text size is cleared when a font of the
        // style's size could be made, as a context would have shown.
        if (nFontSize != 0 && CFontContext::HeightAt(nFontSize, 100) != 0)
            fig.TextWidth = fig.TextHeight = 0;
        return;
    }

    CMeasureDC m;
    // Other kinds would turn their font with the line they sit on.
    const DWORD dwEditMode = fig.EditMode;
    if (!bTextFrame)
        fig.EditMode = 0;
    const bool bContext = m.Take(*this, 100);
    if (!bTextFrame)
        fig.EditMode = dwEditMode;
    if (!bContext)
        return;

    CSize size(0, 0);
    if (!text.empty())
    {
        const bool bWrap = bTextFrame && (dwAuto & 3) == 0;
        size = m.MeasureWrapped(text, bWrap, bWrap ? GetBodyRect(100, true).Width() : 0);
        fig.TextWidth = size.cx;
        fig.TextHeight = size.cy;
    }
    else if (nFontSize != 0)
    {
        if (bGrowing)
            size = m.Measure("H", false);
        fig.TextWidth = 0;
        fig.TextHeight = 0;
    }
    if (!bGrowing || nFontSize == 0)
        return;

    const StyleData& style = *GetStyle();
    const WORD code = static_cast<WORD>(style.Width);
    const DWORD width = code == 0 ? 1 : (code == 0x8000 ? 3 : code);
    const RECT margin = GetTextMargin();
    RECT inner = {0, 0, 0, 0};
    GetInnerRectEx(inner, style.Shape, width, style.Shadow, style.Depth, &margin, true, 100);
    // Margins read from a pasted or opened element may be anything: the sums
    // are taken wide and held to the int range.
    const auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    const int ix = clampInt(static_cast<long long>(inner.left) - inner.right);
    const int iy = clampInt(static_cast<long long>(inner.top) - inner.bottom);
    int w = clampInt(static_cast<long long>(size.cx) + ListPrefixWidth(*this, m, text) + ix);
    int h = clampInt(static_cast<long long>(size.cy) + iy);

    RECT rc = m_ObjectData.Rect;
    // Neither horizontal bit: the width stays and the text wraps inside it;
    // an empty frame keeps the height of one letter.
    if (!FitSpan(rc.left, rc.right, w, dwAuto & 1, dwAuto & 2) && !text.empty())
        h = clampInt(static_cast<long long>(iy) +
                     MeasureWrappedText(m.m_pDC, m.m_pContext, text.c_str(),
                                        clampInt(static_cast<long long>(rc.right) - rc.left - ix))
                         .cy);
    FitSpan(rc.top, rc.bottom, h, dwAuto & 4, dwAuto & 8);
    m_ObjectData.Rect = rc;
}

void COlvoObject::UpdateOleExtent()
{
    // There are no OLE items here: an element never holds one, so its
    // extent is 0 x 0.
    RECT& rc = m_ObjectData.Rect;
    rc.right = rc.left;
    rc.bottom = rc.top;
}

void COlvoObject::InvalidateBounds()
{
    if (ElementInternal::CAssembly* pAssembly = ElementInternal::ActiveAssembly())
    {
        // What hangs on this one keeps its frames, measured where they are;
        // only the frames around it change.
        ClearCachedFrame(*this);
        pAssembly->origins.erase(this);
        int n = 0;
        for (COlvoObject* p = m_pParent; p && n < MaxWalk; p = p->m_pParent, ++n)
        {
            ClearCachedFrame(*p);
            pAssembly->origins.erase(p);
        }
        return;
    }
    if (CDeferIslandFits::Active())
    {
        // Members moved one by one: only what hangs on this one changes,
        // its own elements and the frames around it, not its siblings'.
        InvalidateSubtreeBounds();
        std::unordered_set<const COlvoObject*> seen{this};
        for (COlvoObject* p = m_pParent; p && seen.size() < MaxWalk && seen.insert(p).second; p = p->m_pParent)
            ClearCachedFrame(*p);
        return;
    }
    COlvoObject* pRoot = this;
    for (int n = 0; pRoot->m_pParent && n < MaxWalk; ++n)
        pRoot = pRoot->m_pParent;
    pRoot->InvalidateSubtreeBounds();
}

void COlvoObject::InvalidateSubtreeBounds()
{
    CTreeWalk walk;
    InvalidateAt(*this, 0, walk);
}

void COlvoObject::ClearDrawCache()
{
    // The cached image is an off-screen device context kept as its base.
    delete static_cast<CDC*>(m_pDrawCache);
    m_pDrawCache = nullptr;
    std::vector<DWORD>().swap(m_arrLineBreaks);
    // A Gantt chart's date scale is laid out again with the picture.
    m_pGanttScaleCache.reset();
}

void COlvoObject::DrawPreview(CDC* pDC, const RECT& rcTarget, bool bOutline, bool bFill, bool bWithBackup)
{
    // The preview moves the element and scales its points in place; a shallow
    // backup brings them back however the drawing ends.
    struct CRestoreAtEnd
    {
        COlvoObject* pObject;
        ~CRestoreAtEnd()
        {
            if (pObject)
                pObject->RestoreBackup();
        }
    } restore{nullptr};
    if (bWithBackup)
    {
        SaveBackup(false);
        restore.pObject = this;
    }
    const CRect T(rcTarget);
    const int nKind = GetKind();

    if (nKind == Theme || nKind == Card || nKind == Island || nKind == Note || IsBracket(true))
    {
        CRect R =
            (nKind == Island && !bOutline) ? GetIslandRect(100, false, false) : GetRect(100, true, false, true, true);
        int nZoom = 100;
        if (R.IsRectEmpty())
        {
            R = T;
            if (IsBracket(true))
            {
                const int mid = T.left + T.Width() / 2;
                R = CRect(mid - 8, T.top, mid + 8, T.bottom);
            }
        }
        else
        {
            nZoom = std::min({T.Width() * 100 / R.Width(), T.Height() * 100 / R.Height(), 100});
            R = ScaleRect(R, nZoom);
        }
        if (IsBracket(true))
            SetRect(R);
        const CPoint at = CentredIn(T, R.Width(), R.Height());
        CPoint old;
        if (pDC)
            old = pDC->SetWindowOrg(pDC->GetWindowOrg() + CPoint(R.left - at.x, R.top - at.y));
        DrawCombinedOf(*this, pDC, nZoom, bOutline);
        if (pDC)
            pDC->SetWindowOrg(old);
        return;
    }

    const bool bArcShape = IsArcShape(true);
    const bool bPointEdit = IsPointEditMode();
    // The whole ellipse counts, not only the arc drawn of it.
    if (bArcShape)
        SetPointEditMode(true, true);
    const bool bPolygon = IsPolygonOrPolyline(true);
    CRect R = GetRect(100, !(bArcShape || bPolygon), false, true, true);
    const RECT rcSaved = m_ObjectData.Rect;
    if (R.left == 0 && R.top == 0 && R.right == 0 && R.bottom == 0)
        R = T;

    const bool bHasPoints = m_pInherentData && m_ObjectData.InherentDataSize >= sizeof(POINT);
    if (bPolygon || IsBentLine(true) || (IsBezierCurve(true) && bHasPoints))
    {
        const int zx = R.Width() ? MulDiv(T.Width(), 100, R.Width()) : 100;
        const int zy = R.Height() ? MulDiv(T.Height(), 100, R.Height()) : 100;
        const int nZoom = std::min(zx, zy);
        const CRect S(MulDiv(R.left, nZoom, 100), MulDiv(R.top, nZoom, 100), MulDiv(R.right, nZoom, 100),
                      MulDiv(R.bottom, nZoom, 100));
        const CPoint at = CentredIn(T, S.Width(), S.Height());
        const int dx = 10 * (at.x - S.left);
        const int dy = 10 * (at.y - S.top);
        auto* pts = reinterpret_cast<POINT*>(m_pInherentData);
        const int nPoints = bHasPoints ? static_cast<int>(m_ObjectData.InherentDataSize / sizeof(POINT)) : 0;
        for (int i = 0; i < nPoints; ++i)
        {
            pts[i].x = MulDiv(pts[i].x, nZoom, 100) + dx;
            pts[i].y = MulDiv(pts[i].y, nZoom, 100) + dy;
        }
        RecalcRectFromPoints();
    }
    else if (IsRelationSymbol(true) || IsLine(true) || IsRotated(true))
    {
        const int nZoom = FitRatio(T, R);
        const CRect S = ScaleRect(R, nZoom);
        const CPoint at = CentredIn(T, S.Width(), S.Height());
        CRect body = GetBodyRect(nZoom, true);
        body.OffsetRect(at.x - S.left, at.y - S.top);
        m_ObjectData.Rect = body;
        if (IsRelationSymbol(true) || IsRotated(true))
            SetHeightTenths(MulDiv(GetHeightTenths(), nZoom, 100));
    }
    else
    {
        const int nZoom = FitRatio(T, R);
        CRect S = ScaleRect(R, nZoom);
        if (GetType() == FileIcon)
        {
            const StyleData& style = *GetStyle();
            GetInnerRectEx(S, style.Shape, style.Width, style.Shadow, style.Depth, nullptr, true, 100);
        }
        const CPoint at = CentredIn(T, S.Width(), S.Height());
        if (IsTextFrame(*this))
            SetAutoExpandRaw(0);
        SetRect(CRect(at.x, at.y, at.x + S.Width(), at.y + S.Height()));
        if (bArcShape || GetType() == FileIcon)
        {
            const CRect G = GetRect(100, true, false, true, true);
            const CPoint g = CentredIn(T, G.Width(), G.Height());
            OffsetSelf(g.x - G.left, g.y - G.top);
        }
    }

    DrawCombinedOf(*this, pDC, 100, bOutline && bFill);
    m_ObjectData.Rect = rcSaved;

    if (bOutline && !bFill && !IsTable(true) && AnswersAlone(false))
    {
        StyleData& style = *GetStyle();
        style.Foreground = CLR_NONE;
        style.Background = CLR_NONE;
        style.TransparentRate = 0;
        style.Depth = 0;
        if (!IsLineShape(true) && !IsFrameKind(true))
            ClearSubColors();
        const CRect G = GetRect(100, true, true, true, true);
        int nZoom = 100;
        if (G.Width() > 0)
            nZoom = std::min(nZoom, T.Width() * 100 / G.Width());
        if (G.Height() > 0)
            nZoom = std::min(nZoom, T.Height() * 100 / G.Height());
        DrawCombinedOf(*this, pDC, nZoom, true);
    }

    if (bArcShape)
        SetPointEditMode(bPointEdit, true);
}
