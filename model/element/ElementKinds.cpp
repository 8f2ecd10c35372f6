// The kind predicates every subsystem branches on, and the combination rule
// they share: a combination as a whole is none of the kinds.
#include "model/element/OlvoObject.h"

using namespace ElementKind;

// The gate nearly every predicate passes first: a member of a combination answers for itself only
// when the caller passes alone as true or the member is selected singly. Otherwise it is refused,
// so kind tests come out false for the whole.
bool COlvoObject::AnswersAlone(bool alone) const
{
    return alone || m_bSingleSelect || !IsCombined();
}

// Both bounds are inclusive and compare numeric kind values, so the ranges used below rely on the
// order of the ElementKind constants; a kind inserted between two bounds joins that group.
bool COlvoObject::IsKindIn(bool alone, int nFirst, int nLast) const
{
    return AnswersAlone(alone) && GetType() >= nFirst && GetType() <= nLast;
}

// Island is derived, not stored: a Card that has a child, is not closed, and answers without alone
// being passed. A closed island, or one inside an unselected combination, therefore reports Card.
int COlvoObject::GetKind() const
{
    const int nType = GetType();
    if (nType == Card && m_pChild && !(m_ObjectData.Status & ObjectData::StatusIslandClosed) && AnswersAlone(false))
        return Island;
    return nType;
}

bool COlvoObject::IsIsland(bool alone) const
{
    return AnswersAlone(alone) && GetKind() == Island;
}

// Unlike IsIsland, this ignores the closed status: a card with children counts whether open or
// closed.
bool COlvoObject::IsIslandCard(bool alone) const
{
    return IsKind(alone, Card) && m_pChild;
}

// A closed island passes too, because GetKind reports it as Card.
bool COlvoObject::IsPlainCard(bool alone) const
{
    return AnswersAlone(alone) && GetKind() == Card;
}

bool COlvoObject::IsCard(bool alone) const
{
    return IsKind(alone, Card);
}

bool COlvoObject::IsTheme(bool alone) const
{
    return IsKind(alone, Theme);
}

bool COlvoObject::IsNote(bool alone) const
{
    return IsKind(alone, Note);
}

bool COlvoObject::IsThemeCardOrNote(bool alone) const
{
    return IsKindIn(alone, Theme, Note);
}

bool COlvoObject::IsSymbolOrConnector(bool alone) const
{
    return IsRelationSymbol(alone) || IsKind(alone, Line) || IsKind(alone, ConnectLine);
}

bool COlvoObject::IsRelationSymbol(bool alone) const
{
    return IsKindIn(alone, CauseEffect, MutualRelation) || IsKind(alone, Correlation) || IsKind(alone, Ripple);
}

bool COlvoObject::IsRippleSymbol(bool alone) const
{
    return IsKind(alone, Ripple);
}

bool COlvoObject::IsPolygonOrPolyline(bool alone) const
{
    return IsKindIn(alone, Polygon, Polyline);
}

bool COlvoObject::IsPolyline(bool alone) const
{
    return IsKind(alone, Polyline);
}

bool COlvoObject::IsBezierCurve(bool alone) const
{
    return IsKind(alone, Bezier);
}

bool COlvoObject::IsLine(bool alone) const
{
    return IsKind(alone, Line) || IsKind(alone, ConnectLine) || IsKind(alone, FactorLine);
}

bool COlvoObject::IsLineShape(bool alone) const
{
    return IsLine(alone) || IsPolyline(alone) || IsBezierCurve(alone) || IsRippleSymbol(alone);
}

bool COlvoObject::IsFactorLine(bool alone) const
{
    return IsKind(alone, FactorLine);
}

// Callers read the block as an array of POINT, so both the pointer and room for at least one whole
// point are checked here.
bool COlvoObject::IsBentLine(bool alone) const
{
    return IsLine(alone) && m_pInherentData && m_ObjectData.InherentDataSize >= sizeof(POINT);
}

bool COlvoObject::IsArcShape(bool alone) const
{
    return IsKindIn(alone, Sector, Arc);
}

bool COlvoObject::IsArc(bool alone) const
{
    return IsKind(alone, Arc);
}

// Looks at the recorded size alone; before reading points, use IsBentLine, which also checks the
// pointer.
bool COlvoObject::HasLineData(bool alone) const
{
    return IsLine(alone) && m_ObjectData.InherentDataSize != 0;
}

bool COlvoObject::HasLinkedEnds(bool alone) const
{
    return AnswersAlone(alone) && (m_pLinkFrom || m_pLinkTo);
}

bool COlvoObject::IsTextBox(bool alone) const
{
    return IsKind(alone, TextBox) || IsKind(alone, RichTextBox);
}

bool COlvoObject::IsRichTextBox(bool alone) const
{
    return IsKind(alone, RichTextBox);
}

bool COlvoObject::IsTextBoxKind(bool alone) const
{
    return IsKind(alone, TextBox) || IsKindIn(alone, WorkCard, RichTextBox);
}

bool COlvoObject::IsPictureBox(bool alone) const
{
    return IsKind(alone, PictureBox);
}

bool COlvoObject::IsJunctionPoint(bool alone) const
{
    return IsKind(alone, JunctionPoint);
}

bool COlvoObject::IsWorkCard(bool alone) const
{
    return IsKind(alone, WorkCard);
}

bool COlvoObject::IsManHours(bool alone) const
{
    return IsKind(alone, ManHours);
}

bool COlvoObject::IsWorkCardOrManHours(bool alone) const
{
    return IsKindIn(alone, WorkCard, ManHours);
}

bool COlvoObject::IsFileIcon(bool alone) const
{
    return IsKind(alone, FileIcon);
}

bool COlvoObject::IsBracket(bool alone) const
{
    return IsKindIn(alone, VertBrace, HorzSquareBracket);
}

bool COlvoObject::IsSquareBracket(bool alone) const
{
    return IsKind(alone, VertSquareBracket) || IsKind(alone, HorzSquareBracket);
}

bool COlvoObject::IsVerticalBracket(bool alone) const
{
    return IsKindIn(alone, VertBrace, VertSquareBracket);
}

bool COlvoObject::IsHorizontalBracket(bool alone) const
{
    return IsKindIn(alone, HorzBrace, HorzSquareBracket);
}

bool COlvoObject::IsTable(bool alone) const
{
    return IsKind(alone, Table);
}

// The parent is asked with alone set, so cells are still recognised when their table belongs to a
// combination.
bool COlvoObject::IsTableCell() const
{
    return m_pParent && m_pParent->IsTable(true);
}

// Searches from this element onward, so members earlier in the chain are not seen; start at the
// head to cover the whole combination.
bool COlvoObject::ContainsTable() const
{
    for (const COlvoObject* p = this; p; p = p->m_pCombineNext)
        if (p->IsTable(true))
            return true;
    return false;
}

bool COlvoObject::IsGrid(bool alone) const
{
    return IsKind(alone, Grid);
}

bool COlvoObject::IsGridCell() const
{
    return m_pParent && m_pParent->IsGrid(true);
}

bool COlvoObject::IsQRCode(bool alone) const
{
    return IsKind(alone, QRCode);
}

bool COlvoObject::IsPageView(bool alone) const
{
    return IsKind(alone, PageView);
}

bool COlvoObject::IsFrameKind(bool alone) const
{
    return IsTextBoxKind(alone) || IsKindIn(alone, Theme, Note) || IsKind(alone, PictureBox) ||
           IsKindIn(alone, FileIcon, SealFrame) || IsKind(alone, Table) || IsKind(alone, Grid) ||
           IsKind(alone, PageView);
}

// Line and ConnectLine are already covered by the first test; the second adds FactorLine.
bool COlvoObject::IsLineOrSymbol(bool alone) const
{
    return IsSymbolOrConnector(alone) || IsLine(alone);
}

// Factor lines must be turned away first, because IsLine accepts them.
bool COlvoObject::IsLinkableLine(bool alone) const
{
    if (IsFactorLine(alone))
        return false;
    return IsBentLine(alone) || IsLine(alone) || IsRelationSymbol(alone);
}

bool COlvoObject::HasArea(bool alone) const
{
    if (!AnswersAlone(alone))
        return m_pCombineHead == nullptr; // the head stands for the whole
    return !IsSymbolOrConnector(alone) && !IsLineShape(alone) && !IsWorkCardOrManHours(alone) && !IsBracket(alone);
}

bool COlvoObject::IsResizable() const
{
    if (!AnswersAlone(false))
        return true;
    if (IsFileIcon(true))
    {
        // The icon's OLE item is its kind data; shown as an icon it keeps its size.
        const RECT& r = m_ObjectData.Rect;
        // An empty or reversed rectangle also refuses resizing.
        return m_pKindData && m_ObjectData.Property.Figure.Width != FigureProperty::AspectIcon &&
               (r.right > r.left && r.bottom > r.top);
    }
    return !IsThemeCardOrNote(true);
}

bool COlvoObject::CanEditText() const
{
    const COlvoObject* p = this;
    // For a combination, the last member of the chain decides.
    if (!AnswersAlone(false))
        while (p->m_pCombineNext)
            p = p->m_pCombineNext;
    const int nKind = p->GetKind();
    if (nKind == PictureBox || nKind == SealFrame || nKind == ManHours || nKind == PageView)
        return false;
    return !p->IsBracket(false);
}

bool COlvoObject::IsHandleAutoLinked(int nHandle) const
{
    if (nHandle < 0)
        return false;
    const FigureProperty& fig = m_ObjectData.Property.Figure;
    // Bent lines are tested before plain ones because IsLine accepts both, and would report the
    // end's flag for inner points.
    if (IsBentLine(true))
    {
        // Handles are point indexes here: with 8-byte points, a 32-byte block gives 4 points, so
        // handle 3 is the end, handle 0 the start, and 1 and 2 are never automatic.
        const int nPoints = static_cast<int>(m_ObjectData.InherentDataSize / sizeof(POINT));
        if (nHandle == nPoints - 1)
            return fig.LinkToAuto != 0;
        return nHandle == 0 && fig.LinkFromAuto != 0;
    }
    // A straight line has no inner points, so any handle other than 0 is taken as its end.
    if (IsLine(true))
        return nHandle == 0 ? fig.LinkFromAuto != 0 : fig.LinkToAuto != 0;
    if (IsRelationSymbol(true))
    {
        if (nHandle == 7)
            return fig.LinkFromAuto != 0;
        if (nHandle == 3)
            return fig.LinkToAuto != 0;
    }
    return false;
}

bool COlvoObject::IsFreeLine() const
{
    return IsLine(false);
}

// For the head of an unselected combination HasArea is true and both exclusions answer false, so
// the whole counts as a plain shape whatever its members are.
bool COlvoObject::IsPlainShape() const
{
    return HasArea(false) && !IsPolygonOrPolyline(false) && !IsArcShape(false);
}

bool COlvoObject::CanRotate(bool alone) const
{
    if (AnswersAlone(alone))
    {
        const int nType = GetType();
        if (nType == Polygon || nType == Polyline || nType == Bezier)
            return true;
        // A line on its own is refused, yet as an unselected member it agrees, so it does not stop
        // its combination from rotating.
        if (nType == Line || nType == ConnectLine || nType == FactorLine)
            return IsCombined() && !m_bSingleSelect;
        const int nKind = GetKind();
        return nKind == Bridge || nKind == Ellipse || nKind == Rectangle || nKind == RoundRect;
    }
    // Every member from here on must agree, and one refusal settles it. Passing true takes each
    // member's own answer; false would bring an unselected member back into this loop without end.
    for (const COlvoObject* p = this; p; p = p->m_pCombineNext)
        if (!p->CanRotate(true))
            return false;
    return true;
}
