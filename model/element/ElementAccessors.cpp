// Small readers and writers of the record's fields, with the rules some of
// them carry (table cells, list numbering, words shared by several kinds).
#include "foundation/device/DisplayColor.h"
#include "foundation/textlayout/TextDraw.h"
#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"

#include <cstring>

using namespace ElementKind;

namespace
{

// Size in bytes of the record's list format field. A format that fills all 32 bytes is stored
// without a terminating zero, so readers must bound their scan by this size.
constexpr int ListFormatSize = 32;
constexpr char ListNumberMark = '#';
// The only auto-expand values a table cell keeps.
bool IsCellAutoExpand(DWORD v)
{
    return v == 0 || v == 7 || v == 8;
}

} // namespace

StyleData* COlvoObject::GetStyle(bool bDiagram)
{
    // An island is drawn with its title style, so the readers here that call GetStyle() without an
    // argument see that one. Passing true for bDiagram reaches the diagram style of any kind.
    if (!bDiagram && GetKind() == Island)
        return &m_ObjectData.Property.Card.TitleStyle;
    return &m_ObjectData.DiagramStyle;
}

const StyleData* COlvoObject::GetStyle(bool bDiagram) const
{
    // Casting const away is harmless here: the other overload only picks an address, and the
    // result becomes const again on return.
    return const_cast<COlvoObject*>(this)->GetStyle(bDiagram);
}

bool COlvoObject::HasTransparency(bool alone) const
{
    // The walk starts at this object and only goes forward, so members combined before it are not
    // looked at. With alone set it ends after the first pass.
    for (const COlvoObject* p = this; p; p = alone ? nullptr : p->m_pCombineNext)
        if (p->GetStyle()->TransparentRate != 0)
            return true;
    return false;
}

bool COlvoObject::HasShadow(bool alone) const
{
    for (const COlvoObject* p = this; p; p = alone ? nullptr : p->m_pCombineNext)
        if (p->GetStyle()->Shadow != 0)
            return true;
    return false;
}

DWORD COlvoObject::GetAutoExpand() const
{
    const DWORD v = GetAutoExpandRaw();
    // A cell holding some other raw value reads as 0: a stored 3 gives 0 in a table cell but 3
    // elsewhere.
    return IsTableCell() && !IsCellAutoExpand(v) ? 0 : v;
}

void COlvoObject::SetAutoExpand(DWORD dwValue)
{
    if (IsTableCell() && !IsCellAutoExpand(GetAutoExpandRaw()))
        return;
    SetAutoExpandRaw(dwValue);
}

void COlvoObject::SetAutoExpandResetSums(DWORD dwValue)
{
    SetAutoExpandRaw(dwValue);
    // Turning auto-expand on ends both sums of the text box; a value of 0 leaves them as they are.
    if (dwValue)
    {
        m_ObjectData.Property.TextBox.HorzSum.Calc = FALSE;
        m_ObjectData.Property.TextBox.VertSum.Calc = FALSE;
    }
}

bool COlvoObject::HasEditMode() const
{
    return IsLineOrSymbol(true) && !IsBentLine(true) && m_ObjectData.Property.Figure.EditMode != 0;
}

void COlvoObject::SetEditMode(DWORD dwMode)
{
    if (IsLine(true) || IsRelationSymbol(true))
        m_ObjectData.Property.Figure.EditMode = dwMode;
}

int COlvoObject::GetFigureFontType() const
{
    return IsLine(true) || IsRelationSymbol(true) ? m_ObjectData.Property.Figure.FontType : 0;
}

void COlvoObject::SetFigureFontType(int nType)
{
    if (IsLine(true) || IsRelationSymbol(true))
        m_ObjectData.Property.Figure.FontType = nType;
}

bool COlvoObject::ShowsRuleLines() const
{
    if (GetRuleLine() == 0)
        return false;
    const StyleData* pStyle = GetStyle();
    const int nEscapement = TextDirectionToEscapement(m_ObjectData.Property.TextBox.Direction);
    // Escapement is in tenths of a degree, so 0 and 1800 are horizontal text, whose lines stack
    // vertically. The alignment along the stacking direction decides: at 900 it is AlignHorz, and
    // AlignVert has no say.
    const int nAlign = nEscapement == 0 || nEscapement == 1800 ? pStyle->AlignVert : pStyle->AlignHorz;
    return nAlign != 1 && nAlign != 3;
}

COLORREF COlvoObject::GetRuleLineColor() const
{
    const TextBoxProperty& tb = m_ObjectData.Property.TextBox;
    return RGB(tb.RuleLineColorR, tb.RuleLineColorG, tb.RuleLineColorB);
}

void COlvoObject::SetRuleLineColor(COLORREF color)
{
    // Only the three colour bytes are kept. CLR_NONE therefore reads back as white, 0xFFFFFF.
    TextBoxProperty& tb = m_ObjectData.Property.TextBox;
    tb.RuleLineColorR = GetRValue(color);
    tb.RuleLineColorG = GetGValue(color);
    tb.RuleLineColorB = GetBValue(color);
}

RECT COlvoObject::GetTextMargin() const
{
    if (IsTextBox(true) || IsTheme(true) || IsNote(true))
        return m_ObjectData.Property.TextBox.Margin;
    return RECT{0, 0, 0, 0};
}

bool COlvoObject::GetListFormat(CString& strFormat, int& nNumberType) const
{
    // On false neither output is touched. On true nNumberType is still set only if the format
    // holds a number mark, so callers should initialise it.
    if (GetKind() != TextBox)
        return false;
    // The four spare zero bytes terminate the copy when the field is full.
    char buffer[ListFormatSize + 4] = {};
    std::memcpy(buffer, m_ObjectData.Property.TextBox.ListFormat, ListFormatSize);
    for (int i = 0; i < ListFormatSize && buffer[i] != '\0'; ++i)
    {
        const BYTE b = static_cast<BYTE>(buffer[i]);
        if (b < 32)
        {
            // The byte is the number type plus one: 1 means type 0, 4 means type 3. With several
            // marks the last one decides.
            nNumberType = b - 1;
            buffer[i] = ListNumberMark;
        }
        else if (IsDBCSLeadByte(b) && i + 1 < ListFormatSize && buffer[i + 1] != '\0')
            ++i; // a trail byte is never a mark
    }
    strFormat = buffer;
    return true;
}

void COlvoObject::SetListFormat(const char* pszFormat, int nNumberType)
{
    char* pField = m_ObjectData.Property.TextBox.ListFormat;
    // Clearing first pads short formats with zeros, and makes a null format erase the stored one.
    std::memset(pField, 0, ListFormatSize);
    if (!pszFormat)
        return;
    int n = 0;
    for (const char* p = pszFormat; *p && n < ListFormatSize;)
    {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
        {
            // A two-byte character that would only half fit is left out whole: at n = 31 the last
            // byte stays zero.
            if (n + 2 > ListFormatSize)
                break;
            pField[n++] = *p++;
            pField[n++] = *p++;
            continue;
        }
        // The added one keeps type 0 from being stored as the terminating zero. Types 0 to 30 give
        // bytes 1 to 31, the range GetListFormat recognises as marks.
        pField[n++] = *p == ListNumberMark ? static_cast<char>(nNumberType + 1) : *p;
        ++p;
    }
}

COLORREF COlvoObject::GetFillColor(int i) const
{
    switch (i)
    {
    case 0:
        return GetStyle()->Background;
    case 1:
        return m_ObjectData.Property.Figure.SubColor0;
    case 2:
        return m_ObjectData.Property.Figure.SubColor1;
    default:
        return CLR_NONE;
    }
}

void COlvoObject::SetFillColor(int i, COLORREF color)
{
    switch (i)
    {
    case 0:
        GetStyle()->Background = color;
        break;
    case 1:
        m_ObjectData.Property.Figure.SubColor0 = color;
        break;
    case 2:
        m_ObjectData.Property.Figure.SubColor1 = color;
        break;
    default:
        break;
    }
}

void COlvoObject::SetFillColors(COLORREF c0, COLORREF c1, COLORREF c2)
{
    SetFillColor(0, c0);
    SetFillColor(1, c1);
    SetFillColor(2, c2);
}

COLORREF COlvoObject::GetInheritedBackground(int nMode) const
{
    constexpr COLORREF White = 0xFFFFFF;
    const int nDisplay = nMode & 0xF;
    if (nDisplay == 14)
        return White;
    int nDepth = 0;
    // The search begins at the parent, so the object's own background plays no part. The depth
    // limit of 65536 ends the walk should the parent links form a loop.
    for (const COlvoObject* p = m_pParent; p && ++nDepth <= 0x10000; p = p->m_pParent)
    {
        if (p->GetType() != Card)
            continue;
        const COLORREF color = p->m_ObjectData.Property.Card.TitleStyle.Background;
        // A card without a fill lets the next card further out show through.
        if (color == CLR_NONE)
            continue;
        return nDisplay == 1 || nDisplay == 2 ? ColorToGray(color, false) : color;
    }
    return White;
}

int COlvoObject::GetRoundCorner(int& x, int& y) const
{
    // The corner shares the figure's point fields: Start holds x and y, End.x the flag. End.y is
    // not used.
    const FigureProperty& fig = m_ObjectData.Property.Figure;
    x = fig.Start.x;
    y = fig.Start.y;
    return fig.End.x;
}

void COlvoObject::SetRoundCorner(int nFlag, int x, int y)
{
    FigureProperty& fig = m_ObjectData.Property.Figure;
    fig.End.x = nFlag;
    fig.Start = POINT{x, y};
}

bool COlvoObject::TestPictureFlag(DWORD dwBit) const
{
    return IsPictureBox(true) && (m_ObjectData.Property.PictureBox.Tile & dwBit) != 0;
}

void COlvoObject::SetPictureFlag(DWORD dwBit, bool bOn)
{
    if (!IsPictureBox(true))
        return;
    DWORD& tile = m_ObjectData.Property.PictureBox.Tile;
    tile = bOn ? tile | dwBit : tile & ~dwBit;
}

DWORD COlvoObject::AddPictureDrawFlags(DWORD dwFlags) const
{
    // The three bits are cleared first so that the caller's old values cannot survive: 0x7003 for
    // a picture that is only tiled becomes 0x1003.
    dwFlags &= ~0x7000u;
    if (IsPictureTiled())
        dwFlags |= 0x1000;
    if (IsPictureFlippedHorz())
        dwFlags |= 0x2000;
    if (IsPictureFlippedVert())
        dwFlags |= 0x4000;
    return dwFlags;
}

int COlvoObject::GetTextDirection() const
{
    const int nKind = GetKind();
    // The test relies on the numeric order of the kinds: whatever lies from Card to Note reads as
    // 0 here and ignores SetTextDirection.
    if (nKind >= Card && nKind <= Note)
        return 0;
    return m_ObjectData.Property.Figure.TextDirection;
}

void COlvoObject::SetTextDirection(int nDirection)
{
    const int nKind = GetKind();
    if (nKind >= Card && nKind <= Note)
        return;
    m_ObjectData.Property.Figure.TextDirection = nDirection;
}
