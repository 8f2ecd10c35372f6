// Which of the element's style blocks is in use, how named styles of the
// document's table are put into them, and how they follow the table when it
// is edited.
#include "foundation/device/DisplayColor.h"
#include "foundation/draw/DrawingUtil.h"
#include "foundation/text/JapaneseText.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/Dc.h"
#include "model/element/FontContextReuse.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

using namespace ElementKind;

namespace
{

// Tamble strings naming the frame of a card at level 0: the stray card's
// style, and the one of a card inside an island (no string has this id, so
// that card takes the table's unnamed or first style).
constexpr UINT StrayCardStyleId = 40212;
constexpr UINT IslandLevelZeroStyleId = 40267;

// Line colours that tell the levels apart when a level has no style.
constexpr COLORREF LevelColors[4] = {0x000000, 0x0000FF, 0xFF0000, 0x008000};

bool CopyStyle(const StyleData* pSource, StyleData& target, BOOL bRaw)
{
    if (!pSource)
        return false;
    if (bRaw)
        target = *pSource;
    else
        ApplyStyle(*pSource, target);
    return true;
}

// The table's style of that name, else its first one.
const StyleData* FindOrFirst(CStyleTable& table, const char* pszName)
{
    const StyleEntry* pEntry = table.Find(pszName ? pszName : "");
    return pEntry ? pEntry : table.GetAt(0);
}

// Merges the table's style of the block's own name into the block.
void ReapplyNamedStyle(CStyleTable& table, StyleData& block)
{
    if (block.GetNameLength() == 0)
        return;
    const CString strName(block.Name, block.GetNameLength());
    if (const StyleEntry* pEntry = table.Find(strName))
        MergeStyleGroups(*pEntry, block);
}

} // namespace

StyleData* COlvoObject::GetTitleStyle()
{
    return IsCard(true) ? &m_ObjectData.Property.Card.TitleStyle : nullptr;
}

const char* COlvoObject::GetStyleName(bool bDiagram)
{
    StyleData* pStyle = GetStyle(bDiagram);
    const int n = pStyle->GetNameLength();
    if (n == 0)
        return nullptr;
    if (n < static_cast<int>(sizeof(pStyle->Name)))
        return pStyle->Name;
    // A stored name that fills its field has no terminator of its own.
    thread_local char name[sizeof(StyleData::Name) + 1];
    std::memcpy(name, pStyle->Name, sizeof(pStyle->Name));
    name[sizeof(pStyle->Name)] = '\0';
    return name;
}

bool COlvoObject::SetStyle(const StyleData* pSource, BOOL bRaw)
{
    if (!pSource)
        return false;
    if (GetKind() == Island)
        return SetTitleStyle(pSource, bRaw);
    SetDiagramStyle(pSource, bRaw);
    // A polygon draws its own outline; a frame shape would draw a second.
    if (IsPolygonOrPolyline(true))
        m_ObjectData.DiagramStyle.Shape = StyleData::ShapeNone;
    return true;
}

bool COlvoObject::SetDiagramStyle(const StyleData* pSource, BOOL bRaw)
{
    return CopyStyle(pSource, m_ObjectData.DiagramStyle, bRaw);
}

bool COlvoObject::SetDocumentStyle(const StyleData* pSource, BOOL bRaw)
{
    return CopyStyle(pSource, m_ObjectData.DocumentStyle, bRaw);
}

bool COlvoObject::SetTitleStyle(const StyleData* pSource, BOOL bRaw)
{
    StyleData* pTitle = GetTitleStyle();
    return pTitle && CopyStyle(pSource, *pTitle, bRaw);
}

void COlvoObject::SetStyleByName(const char* pszName, BOOL bRaw)
{
    if (m_pStyleTable)
        SetStyle(FindOrFirst(*m_pStyleTable, pszName), bRaw);
}

void COlvoObject::SetDocumentStyleByName(const char* pszName, BOOL bRaw)
{
    if (m_pStyleTable)
        SetDocumentStyle(FindOrFirst(*m_pStyleTable, pszName), bRaw);
}

void COlvoObject::ClearTitleBackground()
{
    StyleData& title = m_ObjectData.Property.Card.TitleStyle;
    title.Background = CLR_NONE;
    title.Shadow = 0;
    title.Depth = 4;
}

void COlvoObject::ReapplyNamedStyles()
{
    if (!m_pStyleTable)
        return;
    CStyleTable& table = *m_pStyleTable;
    if (GetType() == Card)
    {
        StyleData& diagram = m_ObjectData.DiagramStyle;
        ReapplyNamedStyle(table, diagram);
        ReapplyNamedStyle(table, m_ObjectData.Property.Card.TitleStyle);
        if (diagram.Shape == StyleData::ShapeNone)
        {
            // Shape 0 on a card means "frame by level".
            const int nLevel = m_ObjectData.Level;
            const StyleData* pLevel = nullptr;
            bool bLevelColor = false;
            if (nLevel > 0)
            {
                pLevel = table.FindNumbered(nLevel);
                // A level without a style borrows the nearest lower one, told
                // apart by colour; the search ends at level 1.
                for (int n = nLevel - 1; !pLevel && n >= 1; --n)
                {
                    pLevel = table.FindNumbered(n);
                    bLevelColor = pLevel != nullptr;
                }
                if (!pLevel)
                    pLevel = table.GetAt(0);
            }
            else
            {
                const UINT nId = m_pParent ? IslandLevelZeroStyleId : StrayCardStyleId;
                pLevel = FindOrFirst(table, OlvoLoadString(nId));
            }
            if (pLevel)
            {
                diagram.Style = pLevel->Style;
                diagram.Foreground = bLevelColor ? LevelColors[nLevel % 4] : pLevel->Foreground;
                // The last card of a branch is drawn with the thinnest line.
                const bool bLeaf = m_ObjectData.ParentID != 0 && m_ObjectData.ChildID == 0 && !m_pChild;
                diagram.Width = bLeaf ? 1 : pLevel->Width;
            }
        }
    }
    else
    {
        ReapplyNamedStyle(table, *GetStyle());
        if (IsGrid(true))
        {
            for (int i = 0; i < GridCellCount; ++i)
            {
                COlvoObject* pCell = GetGridCell(i);
                if (!pCell)
                    continue;
                StyleData& cell = *pCell->GetStyle();
                const COLORREF keep = cell.Background;
                ReapplyNamedStyle(table, cell);
                // The centre cell's own colour marks the grid's theme.
                if (i == GridCellCount / 2)
                    cell.Background = keep;
            }
        }
    }
    ReapplyNamedStyle(table, m_ObjectData.DocumentStyle);
    InvalidateBounds();
}

void COlvoObject::SetAlignHorz(int nHorz)
{
    StyleData* pStyle = GetStyle();
    pStyle->AlignHorz = nHorz;
    pStyle->Modified |= StyleData::ModifiedAlign;
}

void COlvoObject::SetAlignVert(int nVert)
{
    StyleData* pStyle = GetStyle();
    pStyle->AlignVert = nVert;
    pStyle->Modified |= StyleData::ModifiedAlign;
}

void COlvoObject::GetAlignment(int& nHorz, int& nVert) const
{
    const StyleData* pStyle = GetStyle();
    nHorz = pStyle->AlignHorz;
    nVert = pStyle->AlignVert;
}

int COlvoObject::GetFontSize() const
{
    const StyleData& s = m_ObjectData.DiagramStyle;
    return static_cast<int>(static_cast<DWORD>(static_cast<WORD>(s.FontSize)) |
                            (static_cast<DWORD>(static_cast<WORD>(s.FontWidth)) << 16));
}

void COlvoObject::SetFontSize(int nValue)
{
    StyleData& s = m_ObjectData.DiagramStyle;
    s.FontSize = static_cast<SHORT>(nValue & 0xFFFF);
    s.FontWidth = static_cast<SHORT>((static_cast<DWORD>(nValue) >> 16) & 0xFFFF);
}

// --- shared font contexts ---

namespace
{

constexpr double Pi = std::numbers::pi;
// Radians to tenths of a degree.
constexpr double TenthsPerRadian = 572.9577951308232;
constexpr DWORD DrawModeMask = 0xF;
constexpr DWORD DrawModeMonochrome = 1;
constexpr DWORD DrawAntialiasText = 0x200;
constexpr DWORD EffectBackgroundBox = 0x8;
constexpr COLORREF White = 0xFFFFFF;
constexpr int SmallestFitZoom = 11;

CString FaceOf(const FontRecord& font)
{
    return CString(font.Name, font.GetNameLength());
}

// A face and an "@" do not always fit the record: cut whole characters.
void PutFace(FontRecord& font, const CString& strFace)
{
    CopyStringTruncated(font.Name, strFace, static_cast<int>(sizeof(font.Name)) - 1);
}

// Degrees can come from a damaged record: keep the cast defined.
int TruncateToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

COLORREF MapColorForMode(CDC* pDC, COLORREF color, DWORD dwFlags, COLORREF monochrome)
{
    return (dwFlags & DrawModeMask) == DrawModeMonochrome ? monochrome : MapDisplayColor(pDC, color, dwFlags);
}

} // namespace

CString COlvoObject::GetVerticalFaceName(const FontRecord& font)
{
    CString strFace = FaceOf(font);
    if (strFace.GetLength() > 0 && strFace[0] == '@')
        return strFace;
    strFace = "@" + strFace;
    for (const auto& entry : m_arrVerticalFaces)
        if (entry.first == strFace)
            return strFace;
    CDC ic;
    ic.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    LOGFONT lf;
    const bool bFound = FindFont(&ic, strFace, &lf, font.CharSet);
    if (bFound)
        strFace = CString(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, sizeof(lf.lfFaceName))));
    m_arrVerticalFaces.emplace_back(strFace, bFound);
    ic.DeleteDC();
    return strFace;
}

CFontContext* COlvoObject::GetFontContextEx(CDC* pDC, int nZoom, DWORD dwFlags, int nMaxWidth, const char* pszText,
                                            bool bDrawingStyle, int* pFontSize)
{
    StyleData style = bDrawingStyle ? *GetStyle(false) : m_ObjectData.DocumentStyle;
    // Sized to a text or turned with a line, a context belongs to its element.
    CFontContextReuse* pReuse = CFontContextReuse::Active();
    std::string settings;
    if (pReuse && nMaxWidth <= 0 && pszText == nullptr && pFontSize == nullptr && style.FontSize != 0 && !HasEditMode())
    {
        settings = CFontContextReuse::Settings(style, bDrawingStyle, GetTextDirection(), pDC, nZoom, dwFlags);
        if (CFontContext* pShared = pReuse->Find(settings))
            return pShared;
    }
    style.TextColor = MapColorForMode(pDC, style.TextColor, dwFlags, 0);

    int nEscapement = 0;
    int nDirection = 1;
    auto useVerticalFaces = [&] {
        PutFace(style.Japan, GetVerticalFaceName(style.Japan));
        PutFace(style.AlNum, GetVerticalFaceName(style.AlNum));
    };
    if (HasEditMode())
    {
        // Text along a line turns with it; type 1 stands its letters upright
        // on lines closer to vertical than to horizontal.
        const FigureProperty& fig = m_ObjectData.Property.Figure;
        const double a = GetAngle();
        const double a2 = a < 0 ? a + 2 * Pi : a;
        const bool bNearVertical =
            (a2 >= 0 && a2 <= Pi / 4) || (a2 >= 3 * Pi / 4 && a2 <= 5 * Pi / 4) || (a2 >= 7 * Pi / 4 && a2 < 2 * Pi);
        if (fig.FontType == 2 || (fig.FontType == 1 && bNearVertical))
            useVerticalFaces();
        int s;
        if (fig.TextDirection == 1)
            s = -1;
        else if (fig.TextDirection == 2)
            s = 1;
        else if (style.Japan.Name[0] == '@') // direction 0, and any unknown code
            s = a2 > Pi / 2 && a2 <= 3 * Pi / 2 ? 1 : -1;
        else
            s = a < 0 || (a > Pi && a < 7 * Pi / 4) ? 1 : -1;
        nEscapement = TruncateToInt((s * Pi / 2 + a) * TenthsPerRadian);
        nDirection = -s;
    }
    else
    {
        const int d = GetTextDirection();
        if (IsVerticalTextDirection(d))
            useVerticalFaces();
        nEscapement = TextDirectionToEscapement(d);
    }

    // The text is copied: GetText's buffer is shared.
    const std::string text = pszText ? pszText : GetText(false);
    if (style.FontSize == 0)
    {
        const CRect body = GetBodyRect(100, true);
        long long w = body.Width();
        long long h = body.Height();
        if (IsTextBox())
        {
            const RECT margin = GetTextMargin();
            w -= static_cast<long long>(margin.left) + margin.right;
            h -= static_cast<long long>(margin.top) + margin.bottom;
        }
        if (nMaxWidth > 0 && nZoom > 0)
            w = static_cast<long long>(nMaxWidth) * 100 / nZoom;
        auto clamp = [](long long v) { return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); };
        style.FontSize =
            static_cast<SHORT>(FitFontSizeToRect(pDC, text.c_str(), &style, clamp(w), clamp(h), 100, nEscapement));
    }
    if (pFontSize)
        *pFontSize = style.FontSize;

    const bool bAntialias = (dwFlags & DrawAntialiasText) != 0;
    const bool bNoLatinFont = FaceOf(style.Japan) == FaceOf(style.AlNum);
    auto build = [&](int nAtZoom) {
        return new CFontContext(pDC, &style, nAtZoom, bAntialias, bNoLatinFont, nEscapement, nDirection);
    };
    CFontContext* pContext = nullptr;
    try
    {
        pContext = build(nZoom);
        if (nMaxWidth > 0)
        {
            CSize size = MeasureText(pDC, pContext, text.c_str(), true);
            for (int z = nZoom - 1; z > SmallestFitZoom - 1 && size.cx > nMaxWidth; --z)
            {
                CFontContext* pSmaller = build(z);
                ::ReleaseFontContext(pContext);
                pContext = pSmaller;
                if (pContext->m_nLineHeight == 0)
                    break;
                size = MeasureText(pDC, pContext, text.c_str(), true);
            }
        }
    }
    catch (CUserException*)
    {
        ::ReleaseFontContext(pContext);
        throw;
    }
    catch (CException* e)
    {
        // Draw with what was built last; without any, the text is left out.
        e->Delete();
    }
    if (!pContext)
        return nullptr;

    if (style.Effect & EffectBackgroundBox)
        pContext->m_BackColor = MapColorForMode(pDC, pContext->m_BackColor, dwFlags, White);
    else
    {
        for (COLORREF* pColor : {&pContext->m_EdgeColor1, &pContext->m_EdgeColor2})
            if (*pColor != CFontContext::CLR_NONE_TEXT)
                *pColor = MapColorForMode(pDC, *pColor, dwFlags, White);
    }
    if (pReuse)
        return pReuse->Share(pContext, settings.empty() ? nullptr : &settings);
    return ShareFontContext(pContext);
}

CFontContext* COlvoObject::GetFontContext(CDC* pDC, int nZoom, DWORD dwFlags, bool bDrawingStyle)
{
    return GetFontContextEx(pDC, nZoom, dwFlags, 0, nullptr, bDrawingStyle, nullptr);
}

CFontContext* COlvoObject::GetScreenFontContext(int nZoom)
{
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return nullptr;
    CFontContext* pContext = nullptr;
    try
    {
        pContext = GetFontContextEx(&dc, nZoom, 0);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    dc.DeleteDC();
    return pContext;
}

int COlvoObject::GetFontHeight()
{
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return GetStyle()->FontSize;
    int nSize = GetStyle()->FontSize;
    try
    {
        ::ReleaseFontContext(GetFontContextEx(&dc, 100, 0, 0, nullptr, true, &nSize));
    }
    catch (CException* e)
    {
        // The size was settled before the context failed.
        e->Delete();
    }
    dc.DeleteDC();
    return nSize;
}

void COlvoObject::ReleaseFontContext(CFontContext* pContext)
{
    ::ReleaseFontContext(pContext);
}
