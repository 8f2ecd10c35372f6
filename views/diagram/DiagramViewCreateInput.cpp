// The pointer creating elements with the drawing tools: the text tool,
// placing at the press, box creation by a drag, point input of polygons,
// polylines and Bezier curves, three-click arcs and what the release makes
// of the new element.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/StyledOutline.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/TickCount.h"
#include "framework/win/Keys.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramCreateTools.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

using namespace ElementKind;
using namespace DiagramCreateTools;

namespace
{

// Stands in both coordinates of a point that has not been set yet. The steps of an arc's input are
// told apart by which of ptPrev and ptCurrent still hold it.
constexpr int kNone = PointerState::kNone;
constexpr UINT kPointInputPeriod = 300;
// A press this close to the first point (client pixels, each way) closes
// the polygon.
constexpr int kCloseDistance = 4;
constexpr int kMarkerSize = 4;
// Milliseconds between two timer ticks after which the marker's state is out of date. It must stay
// above the timer period, or the marker would be restarted at each tick and stop blinking.
constexpr DWORD kMarkerStale = 1000;
constexpr int kFrameMinimum = 16;
constexpr int kSizeLabelOffset = 32;
constexpr int kTableColumnWidth = 64;
constexpr int kTableRowHeight = 24;
constexpr int kGanttPresetRows = 4;
// AddFactorLineText takes the first style when the line's owner has no owner itself, and the
// second one further down the branches.
constexpr int kFactorTextStyleMain = 40160;
constexpr int kFactorTextStyleBranch = 40161;

constexpr UINT kHintBox = 40541;
constexpr UINT kHintRelation = 40542;
constexpr UINT kHintLine = 40543;
constexpr UINT kHintFactorLine = 40544;
constexpr UINT kHintPolygon = 40455;
constexpr UINT kHintPolyline = 40456;
constexpr UINT kLabelTable = 40307;
constexpr UINT kLabelGantt = 40492;

// Auto-expansion codes of a factor line's text frame by the line's course.
constexpr DWORD kExpandLeftward = 13;
constexpr DWORD kExpandRightward = 14;
constexpr DWORD kExpandUpward = 7;
constexpr DWORD kExpandDownward = 11;
constexpr DWORD kExpandTextTool = 10;
constexpr DWORD kExpandRightDown = 1 | 4;

// 45 degrees, the step for angles held by Ctrl; factor lines use 22.5 degrees below.
constexpr double kQuarterTurnStep = std::numbers::pi / 4;
constexpr double kFactorStep = std::numbers::pi / 8;

const SystemInformationSettings& Info()
{
    return GetProgramSettings().SystemInformation;
}

bool IsNone(const CPoint& pt)
{
    return pt.x == kNone && pt.y == kNone;
}

bool IsPointInputKind(const COlvoObject* p)
{
    return p != nullptr && (p->GetType() == Polygon || p->GetType() == Polyline || p->GetType() == Bezier);
}

bool IsArcKind(const COlvoObject* p)
{
    return p != nullptr && p->IsArcShape(true);
}

// These tools show their element at once on the press and move it with the pointer. The other box
// and line tools wait until CreationMove sees a drag.
bool IsPlacedAtPress(UINT nTool)
{
    return nTool == ID_TOOL_THEME || nTool == ID_TOOL_NOTE || nTool == ID_TOOL_CARD || nTool == ID_TOOL_JUNCTION ||
           nTool == ID_TOOL_FILE_ICON;
}

bool KeyDown(int nKey)
{
    // GetKeyState sets the high bit for a key that is down, which makes the returned short
    // negative.
    return GetKeyState(nKey) < 0;
}

// The multiple of the step nearest to v.
int StepRound(int v, int nStep)
{
    // A step of 1 or less means no snapping, and returning here also keeps 0 out of the division.
    if (nStep <= 1)
        return v;
    // With a step of 8, 13 gives (13 + 4) / 8 = 2 and so 16, while 11 gives 15 / 8 = 1 and so 8.
    return nStep * ((v + nStep / 2) / nStep);
}

CPoint StepRound(CPoint pt, int nStep)
{
    return CPoint(StepRound(pt.x, nStep), StepRound(pt.y, nStep));
}

CPoint Scaled(CPoint pt, int nZoom)
{
    return CPoint(pt.x * nZoom / 100, pt.y * nZoom / 100);
}

int Sign(int v)
{
    // Zero counts as positive, so a drag straight down still gives a square a side to open to,
    // namely the right.
    return v < 0 ? -1 : 1;
}

// The end kept at least the minimum away from the anchor on its side.
int AtLeast(int nAnchor, int nEnd, int nMinimum)
{
    // With the anchor at 100 and a minimum of 16, an end at 95 moves to 84 and one at 100 to 116;
    // an end at 130 stays.
    if (std::abs(nEnd - nAnchor) >= nMinimum)
        return nEnd;
    return nEnd >= nAnchor ? nAnchor + nMinimum : nAnchor - nMinimum;
}

} // namespace

// ---- coordinates and small services

CPoint CDiagramView::ClientToDoc(CPoint ptClient)
{
    // The scroll is added before the zoom is taken out, because it is measured in page pixels: at
    // a zoom of 200 and a scroll of 40, client pixel 60 is page pixel 100 and document unit 50.
    return PageToDoc(ptClient + GetScrollPosition());
}

CPoint CDiagramView::PageToDoc(CPoint ptPage)
{
    const int nZoom = GetZoom();
    return CPoint(ptPage.x * 100 / nZoom, ptPage.y * 100 / nZoom);
}

CPoint CDiagramView::DocToClient(CPoint ptDoc)
{
    // The way there and back can lose a pixel to integer division: at a zoom of 150, page pixel
    // 101 becomes unit 67, which returns as 100.
    return Scaled(ptDoc, GetZoom()) - GetScrollPosition();
}

int CDiagramView::SnapCoord(int v, int nStep)
{
    const COlvoDoc* pDoc = GetDocument();
    if (nStep <= 1 || pDoc == nullptr)
        return v;
    return SnapToGrid(v, pDoc->GetGridSnap(), nStep);
}

void CDiagramView::ChooseTool(UINT nTool)
{
    // The choice goes through the view's command handling and can change m_nCurrentTool, so
    // callers that still need the old tool copy it first.
    OnCommand(nTool, 0);
}

UINT CDiagramView::AutoReturnTool()
{
    const int nReturn = Info().AutoReturn;
    // A setting of 0 keeps the drawing tool, 1 returns to the text editing tool and other values
    // to the selection tool. FinishPointInput reads its pending code the same way.
    if (nReturn == 0)
        return 0;
    return nReturn == 1 ? ID_TOOL_TEXT_EDIT : ID_TOOL_SELECT;
}

// ---- presses

bool CDiagramView::IsPointInputActive() const
{
    const PointerState& ps = Pointer();
    // An arc counts as point input only once its box is finished and a release has set ptPrev.
    // While the box is being dragged it is treated like other boxes.
    return IsPointInputKind(ps.pNew) || (IsArcKind(ps.pNew) && !IsNone(ps.ptPrev));
}

// A press on an element edits its text, and a press on free ground starts a new text frame. The
// new frame is not added to the page here; it is both pNew and pEdited, which keeps DropNewElement
// and FinishPointInput from deleting it while it is being edited.
void CDiagramView::TextToolPress(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    ps.bLeftPressed = false;
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const CPoint ptPage = point + GetScrollPosition();
    const bool bCtrl = (nFlags & MK_CONTROL) != 0;
    COlvoObject* pHit =
        pDoc->HitTest(ptPage, FALSE, 1, Info().SelectMode == 0, m_bIgnoreProtect, bCtrl ? TRUE : FALSE, nullptr);
    if (pHit != nullptr)
    {
        pHit->SetSingleSelect(bCtrl ? 1 : 0);
        // Protected content stops the press here unless the view ignores protection; the press
        // then also creates no frame on top of the element.
        if ((!m_bIgnoreProtect && pHit->IsContentProtected()) || !pHit->CanEditText())
            return;
        BeginTextEdit(pHit);
        const int nZoom = GetZoom();
        // The cell under the pointer is found differently: a table takes page pixels at the
        // current zoom from its corner, a grid takes document units. Both need BeginTextEdit to
        // have run first.
        if (pHit->IsTable(true) && (!pHit->IsCombined() || pHit->IsSingleSelect()))
        {
            const CRect rc = pHit->GetRect(nZoom, true, false, false, false);
            pHit->FocusCellEditorAt(ptPage.x - rc.left, ptPage.y - rc.top, nZoom);
        }
        else if (pHit->IsGrid(true))
        {
            const CRect rc = pHit->ToPageRect(pHit->m_ObjectData.Rect);
            const CPoint ptDoc = PageToDoc(ptPage);
            const int nCell = pHit->GridCellFromPoint(CPoint(ptDoc.x - rc.left, ptDoc.y - rc.top));
            if (nCell >= 0)
                pHit->FocusGridCell(nCell);
        }
        return;
    }
    // A press that only ended the editing makes nothing.
    if (ps.pEdited != nullptr && ps.pEdited->IsEditing())
        return;
    const CPoint ptDoc = ClientToDoc(point);
    COlvoObject* pFrame = CreateObjectForToolAt(ID_TOOL_TEXT_FRAME, ptDoc.x, ptDoc.y, false);
    if (pFrame == nullptr)
        return;
    // No shape, no background and no margins leave bare text on the page.
    pFrame->GetStyle(true)->Shape = 0;
    pFrame->SetStyleBackground(CLR_NONE, true);
    pFrame->SetTextMargin(RECT{0, 0, 0, 0});
    pFrame->SetAutoExpand(kExpandTextTool);
    ps.pNew = pFrame;
    ps.pEdited = pFrame;
    pFrame->BeginInPlaceEdit(this, GetZoom(), Info().RealSizeEdit != FALSE, m_bIgnoreProtect);
}

// Starts an element or, while one is in the making, checks for the press that closes a polygon.
// The anchor's unit depends on what follows: it is stored in client pixels here, BeginPointInput
// turns it into page pixels and StartBoxCreation into document units.
void CDiagramView::DrawingToolPress(UINT nFlags, CPoint point)
{
    (void)nFlags;
    PointerState& ps = Pointer();
    if (ps.pNew != nullptr)
    {
        // Presses during point input only end it at the polygon's start;
        // the release adds the points.
        if (m_nCurrentTool == ID_TOOL_POLYGON && ps.pNew->GetType() == Polygon && ps.pNew->GetPointCount() > 0)
        {
            // The distance is compared in client pixels, so the target stays the same size for the
            // hand at any zoom.
            const CPoint ptFirst = DocToClient(ps.pNew->GetPoint(0));
            if (std::abs(point.x - ptFirst.x) <= kCloseDistance && std::abs(point.y - ptFirst.y) <= kCloseDistance)
                ClosePolygon();
        }
        return;
    }
    ps.ptAnchor = point;
    ps.ptScrollAtPress = GetScrollPosition();
    ps.ptPrev = CPoint(kNone, kNone);
    ps.ptCurrent = CPoint(kNone, kNone);
    // With the capture held, moves and the release arrive even when the pointer leaves the window.
    SetCapture();
    const UINT nTool = m_nCurrentTool;
    if (nTool == ID_TOOL_POLYGON || nTool == ID_TOOL_POLYLINE || nTool == ID_TOOL_BEZIER)
    {
        BeginPointInput(nTool, point);
        return;
    }
    // For the remaining tools nothing exists until CreationMove sees a drag. If the release comes
    // first, ClickCreation makes an element of default size.
    if (!IsPlacedAtPress(nTool))
        return;
    CPoint ptDoc;
    COlvoObject* pElement = CreateAtSnappedPoint(point, ptDoc);
    if (pElement == nullptr)
        return;
    ps.pNew = pElement;
    ps.pPlaced = pElement;
    ps.nHandle = -1;
    // The element was created with its corner at the snapped point; now it is centred on the
    // pointer, as it will be during the moves.
    PlaceBodyAt(pElement, ClientToDoc(point));
    ShowCreationFeedback();
}

COlvoObject* CDiagramView::CreateAtSnappedPoint(CPoint ptClient, CPoint& ptDoc)
{
    const int nStep = GetSnapStep(false);
    ptDoc = ClientToDoc(ptClient);
    ptDoc = CPoint(SnapCoord(ptDoc.x, nStep), SnapCoord(ptDoc.y, nStep));
    return CreateObjectForCurrentTool(ptDoc.x, ptDoc.y);
}

void CDiagramView::BeginPointInput(UINT nTool, CPoint ptClient)
{
    PointerState& ps = Pointer();
    const int nZoom = GetZoom();
    // No point is added to the element yet. A plain click leaves ptCurrent at this position and
    // the release adds it as the first point; a drag lets TrackPointInput add the press first, and
    // the release then adds the second point.
    const CPoint ptDoc = StepRound(ClientToDoc(ptClient), GetSnapStep(false));
    COlvoObject* pElement = CreateObjectForCurrentTool(ptDoc.x, ptDoc.y);
    if (pElement == nullptr)
        return;
    // The outline grows from the first point as the points come.
    pElement->m_ObjectData.Rect = RECT{ptDoc.x, ptDoc.y, ptDoc.x, ptDoc.y};
    ps.pNew = pElement;
    ps.pPlaced = nullptr;
    ps.nHandle = -1;
    // During point input ptPrev and ptCurrent are document units and ptAnchor is page pixels. Arc
    // input keeps its ptPrev in page pixels instead, so the two must not share code that reads
    // these fields.
    ps.ptPrev = ptDoc;
    ps.ptCurrent = ptDoc;
    ps.ptAnchor = Scaled(ptDoc, nZoom);
    // Remembered for FinishPointInput, which changes the tool after the input is broken off or
    // ended without closing.
    ps.nPendingToolReturn = Info().AutoReturn;
    m_bInputMarkerShown = false;
    if (nTool == ID_TOOL_POLYGON)
    {
        SetTimer(kPointInputTimer, kPointInputPeriod);
        PushHint(kHintPolygon);
    }
    else
        PushHint(kHintPolyline);
    SetRubberOverlay();
}

// The caller has checked that pNew is a polygon with at least one point. The undo step is recorded
// before the polygon joins the page, and pNew is cleared afterwards, because DropNewElement would
// otherwise delete an element that the page now holds.
void CDiagramView::ClosePolygon()
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pPolygon = ps.pNew;
    ReleaseMouseCapture();
    KillTimer(kPointInputTimer);
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->ShowIdleMessage();
    pPolygon->RecalcRectFromPoints();
    pDoc->RecordUndo(kUndoAdd);
    pDoc->AddObject(pPolygon);
    ps.pNew = nullptr;
    ps.ptPrev = ps.ptCurrent = CPoint(kNone, kNone);
    // The release of this press adds no point.
    ps.bLeftPressed = false;
    // The tool is changed at the end of this method, so FinishPointInput must find no change still
    // pending.
    ps.nPendingToolReturn = 0;
    ClearOverlay(OverlayItem::RubberLine);
    pDoc->SetModified();
    RedrawAfterCreation();
    if (const UINT nTool = AutoReturnTool())
        ChooseTool(nTool);
}

// ---- moves with the capture held

void CDiagramView::CreationMove(UINT nFlags, CPoint point)
{
    // The order of the tests follows the state of pNew: points first, then an arc whose box is
    // done, and otherwise a box that is being dragged or about to start.
    PointerState& ps = Pointer();
    if (IsPointInputKind(ps.pNew))
    {
        TrackPointInput(nFlags, point);
        return;
    }
    if (IsArcKind(ps.pNew) && !IsNone(ps.ptPrev))
    {
        TrackArcInput(nFlags, point);
        return;
    }
    if (ps.pNew == nullptr)
    {
        const CSize drag(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG));
        // Small movements in both directions are ignored; passing the system's drag size in one
        // direction is enough to begin.
        if (std::abs(point.x - ps.ptAnchor.x) < drag.cx && std::abs(point.y - ps.ptAnchor.y) < drag.cy)
            return;
        StartBoxCreation(nFlags);
        if (ps.pNew == nullptr)
            return;
    }
    TrackBoxCreation(nFlags, point);
}

void CDiagramView::ArcInputHover(UINT nFlags, CPoint point)
{
    const PointerState& ps = Pointer();
    if (IsArcKind(ps.pNew) && !IsNone(ps.ptPrev))
        TrackArcInput(nFlags, point);
}

void CDiagramView::TrackPointInput(UINT nFlags, CPoint ptClient)
{
    PointerState& ps = Pointer();
    COlvoObject* pElement = ps.pNew;
    const CPoint ptPage = ptClient + GetScrollPosition();
    if (pElement->GetPointCount() == 0 && std::abs(ptPage.x - ps.ptAnchor.x) >= GetSystemMetrics(SM_CXDRAG) &&
        std::abs(ptPage.y - ps.ptAnchor.y) >= GetSystemMetrics(SM_CYDRAG))
    {
        // The pointer has left the press by the drag size both ways before a point existed, so the
        // press itself becomes the first point.
        const CPoint ptFirst = PageToDoc(ps.ptAnchor);
        pElement->AddPoint(ptFirst.x, ptFirst.y, -1);
    }
    CPoint ptDoc = PageToDoc(ptPage);
    // Bezier points follow the pointer freely. For the others Ctrl holds the segment from ptPrev
    // to multiples of 45 degrees, and otherwise the point is rounded to the grid step, for which
    // Alt without Shift asks GetSnapStep in its other mode.
    if (pElement->GetType() != Bezier)
    {
        if ((nFlags & MK_CONTROL) != 0)
            ptDoc = SnapPointToAngleStep(ps.ptPrev, ptDoc, kQuarterTurnStep);
        else
            ptDoc = StepRound(ptDoc, GetSnapStep(KeyDown(VK_MENU) && (nFlags & MK_SHIFT) == 0));
    }
    ps.ptCurrent = ptDoc;
    SetRubberOverlay();
}

void CDiagramView::TrackArcInput(UINT nFlags, CPoint ptClient)
{
    PointerState& ps = Pointer();
    COlvoObject* pArc = ps.pNew;
    CPoint ptDoc = ClientToDoc(ptClient);
    // The angle is measured around the ellipse's centre, in document units like the pointer
    // position.
    if ((nFlags & MK_CONTROL) != 0)
        ptDoc = SnapPointToAngleStep(pArc->GetBodyRect(100, true).CenterPoint(), ptDoc, kQuarterTurnStep);
    // While ptCurrent is unset the user is choosing where the arc starts, and only the radius line
    // moves. Once the start is fixed, the moves shift the arc's end point.
    if (IsNone(ps.ptCurrent))
        ps.ptPrev = Scaled(ptDoc, GetZoom());
    else
        pArc->SetEndPoint(ptDoc, true);
    SetRubberOverlay();
}

void CDiagramView::StartBoxCreation(UINT nFlags)
{
    (void)nFlags;
    PointerState& ps = Pointer();
    CPoint ptDoc;
    // The element starts at the press, not where the pointer is now, so the distance covered
    // before the drag was recognised is not lost.
    COlvoObject* pElement = CreateAtSnappedPoint(ps.ptAnchor, ptDoc);
    if (pElement == nullptr)
        return;
    ps.pNew = pElement;
    // From here the anchor is the snapped press in document units, as TrackBoxCreation expects it.
    ps.ptAnchor = ptDoc;
    ps.bDragStarted = true;
    if (pElement->IsPlainCard(true))
    {
        ps.pPlaced = pElement;
        ps.nHandle = -1;
    }
    else if (pElement->IsRelationSymbol(true))
    {
        ps.pPlaced = pElement;
        ps.nHandle = 3;
        PushHint(kHintRelation);
    }
    else if (pElement->IsLine(true))
    {
        ps.pPlaced = pElement;
        // Handle 1 marks the line's free end as the one being dragged, and TrackBoxCreation
        // searches for a link target only while it is set.
        ps.nHandle = 1;
        PushHint(pElement->IsFactorLine(true) ? kHintFactorLine : kHintLine);
    }
    else
    {
        ps.pPlaced = nullptr;
        ps.nHandle = -1;
        PushHint(kHintBox);
    }
    if (pElement->IsFactorLine(true))
    {
        // The line under the pointer before the press carries the new one.
        if (ps.pLinkTarget != nullptr)
            pElement->SetOwner(ps.pLinkTarget);
        // The target has become the owner. Left in place, it would make FinishCreation connect the
        // line to it as a link too.
        ps.pLinkTarget = nullptr;
        ps.nLinkPos = -1;
    }
    else if (ps.pLinkTarget != nullptr)
        pElement->SetLinkFrom(ps.pLinkTarget, ps.nLinkPos);
}

void CDiagramView::PlaceBodyAt(COlvoObject* pElement, CPoint ptDoc)
{
    const COlvoDoc* pDoc = GetDocument();
    // A card's size is measured anew from its text at 100 %, while other elements keep the size
    // they have.
    const CSize size =
        pElement->IsCard(true) ? pElement->GetCardTextSize(100) : CRect(pElement->m_ObjectData.Rect).Size();
    PlaceObjectRect(pElement, ptDoc.x, ptDoc.y, size.cx, size.cy, pDoc != nullptr ? pDoc->GetGridSnap() : 0,
                    GetSnapStep(false), true);
}

void CDiagramView::TrackBoxCreation(UINT nFlags, CPoint ptClient)
{
    PointerState& ps = Pointer();
    COlvoObject* pElement = ps.pNew;
    const CPoint ptDoc = ClientToDoc(ptClient);
    // These kinds have no size to drag out; the whole element travels with the pointer.
    if (pElement->IsThemeCardOrNote(true) || pElement->IsJunctionPoint(true) || pElement->IsFileIcon(true))
        PlaceBodyAt(pElement, ptDoc);
    else
    {
        const bool bCtrl = (nFlags & MK_CONTROL) != 0;
        const int nStep = GetSnapStep(KeyDown(VK_MENU) && (nFlags & MK_SHIFT) == 0);
        const CPoint ptAnchor = ps.ptAnchor;
        const auto snap = [this, nStep](CPoint pt) { return CPoint(SnapCoord(pt.x, nStep), SnapCoord(pt.y, nStep)); };
        CPoint ptEnd = ptDoc;
        // Ctrl works the other way round for a factor line: without it the angle steps by 22.5
        // degrees, with it the end snaps to the grid. Relation symbols and other lines snap to the
        // grid and take 45 degree steps with Ctrl. Brackets snap either way.
        if (pElement->IsFactorLine(true) && !bCtrl)
            ptEnd = SnapPointToAngleStep(ptAnchor, ptEnd, kFactorStep);
        else if ((!bCtrl && !pElement->IsQRCode(true)) || pElement->IsFactorLine(true) || pElement->IsBracket(true))
            ptEnd = snap(ptEnd);
        else if (bCtrl && (pElement->IsRelationSymbol(true) || pElement->IsLine(true)))
            ptEnd = SnapPointToAngleStep(ptAnchor, ptEnd, kQuarterTurnStep);
        else
        {
            // The longer side decides: from (100, 100) to (140, 70) the sides are 40 and 30, so
            // the end becomes (140, 60). A QR code comes here without Ctrl too and so stays
            // square.
            ptEnd = snap(ptEnd);
            const int dx = ptEnd.x - ptAnchor.x;
            const int dy = ptEnd.y - ptAnchor.y;
            const int nSide = std::max(std::abs(dx), std::abs(dy));
            ptEnd = CPoint(ptAnchor.x + Sign(dx) * nSide, ptAnchor.y + Sign(dy) * nSide);
        }
        // Frames get at least 16 units each way, on the side to which the pointer went.
        if (pElement->IsFrameKind(true))
        {
            ptEnd.x = AtLeast(ptAnchor.x, ptEnd.x, kFrameMinimum);
            ptEnd.y = AtLeast(ptAnchor.y, ptEnd.y, kFrameMinimum);
        }
        // The rectangle may run backwards here. Lines need that, since its corners are their start
        // and end; for boxes FinishCreation puts it right.
        pElement->SetRect(CRect(ptAnchor, ptEnd));
        if (pElement->IsTable(true))
        {
            // A drag of 200 by 100 units gives 200 / 64 = 3 columns and 100 / 24 = 4 rows.
            const int w = std::abs(ptEnd.x - ptAnchor.x);
            const int h = std::abs(ptEnd.y - ptAnchor.y);
            // A Gantt chart's columns are its own; the model keeps at least one.
            int nCols = m_nCurrentTool == ID_TOOL_GANTT ? 1 : std::max(1, w / kTableColumnWidth);
            int nRows = std::max(1, h / kTableRowHeight);
            FitTableCellCount(nCols, nRows);
            pElement->SetTableSize(nCols, nRows, true);
        }
    }
    // The search for an element under the line's end is given page pixels, not the snapped
    // document position.
    if (pElement->IsLinkableLine(true) && ps.nHandle == 1)
        UpdateLinkTarget(nullptr, ptClient.x + GetScrollPosition().x, ptClient.y + GetScrollPosition().y, false);
    ShowCreationFeedback();
    if (pElement->IsTable(true))
        ShowSizeLabel(pElement, ptClient);
}

// ---- feedback

void CDiagramView::ShowSizeLabel(COlvoObject* pTable, CPoint ptClient)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // The label is made at the first need and kept for the rest of the drag; it belongs to the
    // view, not to the document, and FinishCreation or FinishPointInput frees it.
    if (!m_pSizeLabel)
    {
        m_pSizeLabel.reset(new COlvoObject(TextBox, &pDoc->GetStyleTable(), Info().CardCharCount, Info().CardLineCount,
                                           COlvoObject::DefaultHandleSize, nullptr));
        // The label grows to the right and down to its text.
        m_pSizeLabel->SetAutoExpand(kExpandRightDown);
    }
    const CSize size = pTable->GetTableSize();
    CString text;
    // A Gantt chart's column count is fixed, so its label tells the rows alone.
    if (m_nCurrentTool == ID_TOOL_GANTT)
        text.Format(LoadProgramString(kLabelGantt), static_cast<int>(size.cy));
    else
        text.Format(LoadProgramString(kLabelTable), static_cast<int>(size.cy), static_cast<int>(size.cx));
    m_pSizeLabel->SetText(text);
    // The text has to be set before the size is fitted to it, and ShowCreationFeedback below runs
    // again to draw the label in its new place.
    m_pSizeLabel->AutoSizeToText();
    // The label is drawn at 100 %: its units are page pixels.
    const CPoint ptPage = ptClient + GetScrollPosition();
    m_pSizeLabel->MoveTo(ptPage.x + kSizeLabelOffset, ptPage.y + kSizeLabelOffset);
    ShowCreationFeedback();
}

// Draws the element in the making without touching the composed page picture: the picture is
// copied into the work buffer, the element is drawn over it and the buffer is shown. Each call
// starts from the clean picture, so the previous position needs no erasing.
void CDiagramView::ShowCreationFeedback()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    const PointerState& ps = Pointer();
    // The buffers are shared between views, so the composition may belong to another one or be out
    // of date. Painting at once brings it up to date before it is copied.
    if (state.pComposedFor != this || state.bRecompose)
    {
        // The frame is composed over this view's current picture.
        InvalidateDrawingRect(nullptr, false);
        UpdateWindow();
    }
    if (!state.pWork || !state.pComposition)
        return;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // The buffers' pixels are the window's.
    CDC* pWork = state.pWork.get();
    pWork->BitBlt(rcDraw.left, rcDraw.top, rcDraw.Width(), rcDraw.Height(), state.pComposition.get(), rcDraw.left,
                  rcDraw.top, SRCCOPY);
    const int nSaved = pWork->SaveDC();
    pWork->IntersectClipRect(&rcDraw);
    // With the scroll position as the origin, the elements draw in page pixels. RestoreDC below
    // undoes this and the clipping, so the shared buffer is left as it was found.
    pWork->SetWindowOrg(GetScrollPosition());
    // Polygons, polylines and Bezier curves in input are left out because SetRubberOverlay shows
    // them.
    if (ps.pNew != nullptr && !IsPointInputKind(ps.pNew))
        ps.pNew->Draw(pWork, GetZoom(), GetDrawFlags(), true, nullptr, nullptr);
    if (m_pSizeLabel && ps.pNew != nullptr && ps.pNew->IsTable(true))
        m_pSizeLabel->Draw(pWork, 100, GetDrawFlags(), true, nullptr, nullptr);
    pWork->RestoreDC(nSaved);
    ShowWorkBuffer();
}

// Builds the overlay for the present state of the input: a curve, a rubber line with its start
// marker, or an arc with its radius line. The drawing functions run later, at painting, so they
// capture copies of the points instead of references to the locals or the pointer state.
void CDiagramView::SetRubberOverlay()
{
    const PointerState& ps = Pointer();
    COlvoObject* pElement = ps.pNew;
    if (pElement == nullptr)
        return;
    const int nZoom = GetZoom();
    std::vector<CPoint> points;
    for (int i = 0; i < pElement->GetPointCount(); ++i)
        points.push_back(Scaled(pElement->GetPoint(i), nZoom));
    CRect rcNew;
    if (IsPointInputKind(pElement))
    {
        const CPoint ptPrev = Scaled(ps.ptPrev, nZoom);
        const CPoint ptCurrent = Scaled(ps.ptCurrent, nZoom);
        CRect rc(ptPrev, ptPrev);
        // Each point is given one pixel of size, because UnionRect ignores empty rectangles.
        for (const CPoint& pt : points)
            rc.UnionRect(rc, CRect(pt, CSize(1, 1)));
        rc.UnionRect(rc, CRect(ptCurrent, CSize(1, 1)));
        rc.NormalizeRect();
        // Before the first point has been added the anchor stands for it; in point input both are
        // page pixels.
        const CPoint ptFirst = points.empty() ? ps.ptAnchor : points.front();
        rc.UnionRect(rc, CRect(ptFirst.x - kMarkerSize, ptFirst.y - kMarkerSize, ptFirst.x + kMarkerSize + 1,
                               ptFirst.y + kMarkerSize + 1));
        rc.InflateRect(2, 2);
        rcNew = rc;
        if (pElement->GetType() == Bezier)
        {
            // The pointer's position is added as a provisional last point, so the curve is shown
            // as a release now would leave it.
            std::vector<CPoint> curve = points;
            curve.push_back(ptCurrent);
            SetOverlay(OverlayItem::Curve, rc, [curve](CDC* pDC) {
                if (curve.size() >= 2)
                    DrawSmoothCurve(pDC, curve.data(), static_cast<int>(curve.size()), nullptr);
            });
        }
        else
        {
            const bool bMarker = m_bInputMarkerShown;
            const CPoint ptPointer = ptCurrent;
            SetOverlay(OverlayItem::RubberLine, rc, [points, ptPrev, ptCurrent, bMarker, ptFirst, ptPointer](CDC* pDC) {
                if (points.size() >= 2)
                    pDC->Polyline(points.data(), static_cast<int>(points.size()));
                // Inverting the pixels keeps the line visible on light and dark ground alike. The
                // segments already fixed were drawn above in the normal mode.
                const int nOld = pDC->SetROP2(R2_NOT);
                pDC->MoveTo(ptPrev);
                pDC->LineTo(ptCurrent);
                if (bMarker)
                {
                    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
                    const CRect rcMarker(ptFirst.x - kMarkerSize, ptFirst.y - kMarkerSize, ptFirst.x + kMarkerSize + 1,
                                         ptFirst.y + kMarkerSize + 1);
                    // The marker turns from a circle into a square when the pointer is over the
                    // first point, where a press closes the polygon. The hollow brush leaves the
                    // page visible inside it.
                    if (rcMarker.PtInRect(ptPointer))
                        pDC->Rectangle(&rcMarker);
                    else
                        pDC->Ellipse(&rcMarker);
                    pDC->SelectObject(pOldBrush);
                }
                pDC->SetROP2(nOld);
            });
        }
    }
    else if (IsArcKind(pElement))
    {
        const CRect rcEllipse = ScaleRect(pElement->GetBodyRect(100, true), nZoom);
        rcNew = rcEllipse;
        rcNew.InflateRect(2, 2);
        // The radius line belongs to the step in which ptPrev is set and ptCurrent is not. In this
        // step ptPrev is already in page pixels and must not be scaled again.
        if (IsNone(ps.ptCurrent) && !IsNone(ps.ptPrev))
        {
            const CPoint ptCentre = rcEllipse.CenterPoint();
            const CPoint ptRadius = ps.ptPrev;
            SetOverlay(OverlayItem::ArcRadius, rcNew, [rcEllipse, ptCentre, ptRadius](CDC* pDC) {
                const int nSaved = pDC->SaveDC();
                CRgn rgn;
                CRect rcClip = rcEllipse;
                // A clip region is taken in device coordinates, while the ellipse is in the
                // logical ones, hence the conversion. The region keeps the radius line inside the
                // ellipse.
                pDC->LPtoDP(&rcClip);
                rgn.CreateEllipticRgnIndirect(&rcClip);
                pDC->SelectClipRgn(&rgn, RGN_AND);
                pDC->SetROP2(R2_NOT);
                pDC->MoveTo(ptCentre);
                pDC->LineTo(ptRadius);
                pDC->RestoreDC(nSaved);
            });
        }
        else
            ClearOverlay(OverlayItem::ArcRadius);
        const DWORD dwFlags = GetDrawFlags();
        // The overlay holds the bare element pointer, so it has to be cleared before a paint can
        // follow the element's deletion.
        SetOverlay(OverlayItem::XorElement, rcNew, [pElement, nZoom, dwFlags](CDC* pDC) {
            pElement->Draw(pDC, nZoom, dwFlags, false, nullptr, nullptr);
        });
    }
}

void CDiagramView::OnPointInputTimer()
{
    const PointerState& ps = Pointer();
    // The timer stops itself when the polygon has gone by some other way than closing.
    if (ps.pNew == nullptr || ps.pNew->GetType() != Polygon)
    {
        KillTimer(kPointInputTimer);
        return;
    }
    const long long nNow = GetTickCount();
    // After a gap of more than a second the marker counts as hidden, so the toggle below shows it
    // at once. With regular ticks it changes state about every 300 milliseconds.
    if (nNow - m_nInputMarkerTick > kMarkerStale)
        m_bInputMarkerShown = false;
    m_nInputMarkerTick = nNow;
    m_bInputMarkerShown = !m_bInputMarkerShown;
    SetRubberOverlay();
}

void CDiagramView::RedrawAfterCreation()
{
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
}

void CDiagramView::DropNewElement()
{
    PointerState& ps = Pointer();
    // An element under in-place editing is left alive, since the editing still uses it. In both
    // cases the pointers are cleared. An element that has joined a page must have been taken out
    // of pNew before this is called.
    if (ps.pNew != nullptr && ps.pNew != ps.pEdited)
        delete ps.pNew;
    ps.pNew = nullptr;
    ps.pPlaced = nullptr;
    ps.nHandle = -1;
}

// ---- releases

void CDiagramView::DrawingToolRelease(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    RestoreStatusText();
    if (IsPointInputKind(ps.pNew))
    {
        AddInputPoint();
        return;
    }
    // The kind comes from the tool and not from pNew, because after a click without a drag an arc
    // has no element yet.
    const int nKind = GetToolShape(static_cast<int>(m_nCurrentTool));
    if (nKind == Sector || nKind == Bow || nKind == Arc)
    {
        // The first two releases of an arc only advance its input; the third one returns true and
        // goes on to FinishCreation.
        if (!ArcInputRelease(nFlags, point))
            return;
    }
    FinishCreation(nFlags, point);
}

void CDiagramView::AddInputPoint()
{
    PointerState& ps = Pointer();
    COlvoObject* pElement = ps.pNew;
    pElement->AddPoint(ps.ptCurrent.x, ps.ptCurrent.y, -1);
    // The new point becomes the start of the next segment, and the angle steps in TrackPointInput
    // are measured from it.
    ps.ptPrev = ps.ptCurrent;
    SetRubberOverlay();
}

// An arc takes three releases: the first ends the box, the second fixes the start point and the
// third the end point. Which one this is follows from ptPrev and ptCurrent, both unset at first,
// then one set, then both. Returns true when the arc is complete, and false also when no element
// could be made.
bool CDiagramView::ArcInputRelease(UINT nFlags, CPoint ptClient)
{
    PointerState& ps = Pointer();
    CPoint ptDoc = ClientToDoc(ptClient);
    if (ps.pNew == nullptr)
    {
        // A click without a drag gives an ellipse of default size centred on the pointer.
        ps.pNew = CreateObjectForToolAt(m_nCurrentTool, ptDoc.x, ptDoc.y, true);
        if (ps.pNew == nullptr)
            return false;
    }
    COlvoObject* pArc = ps.pNew;
    if ((nFlags & MK_CONTROL) != 0)
        ptDoc = SnapPointToAngleStep(pArc->GetBodyRect(100, true).CenterPoint(), ptDoc, kQuarterTurnStep);
    const int nZoom = GetZoom();
    if (IsNone(ps.ptPrev))
    {
        // Setting ptPrev moves the input on to choosing the start point. The capture is taken
        // again if it was lost, so that the next moves still arrive.
        ps.ptPrev = Scaled(ptDoc, nZoom);
        ps.nPendingToolReturn = Info().AutoReturn;
        if (GetCapture() != this)
            SetCapture();
        SetRubberOverlay();
        return false;
    }
    if (IsNone(ps.ptCurrent))
    {
        pArc->SetStartPoint(ptDoc, true);
        // Start and end begin at the same place and the moves then pull the end away. If the input
        // stops here, FinishPointInput sees equal points and drops the arc.
        pArc->SetEndPoint(ptDoc, true);
        ps.ptPrev = ps.ptCurrent = Scaled(ptDoc, nZoom);
        SetRubberOverlay();
        return false;
    }
    pArc->SetEndPoint(ptDoc, true);
    pArc->FitEndPoints();
    // FinishCreation handles the change of tool for a completed arc, so the pending one is
    // cancelled.
    ps.nPendingToolReturn = 0;
    ps.ptPrev = ps.ptCurrent = CPoint(kNone, kNone);
    return true;
}

// Turns the new element into a page element, or makes one from a plain click. File icons, page
// views and Gantt charts leave early on their own paths; the others are recorded for undo, added,
// linked or put into a card, and opened for editing if their kind has text.
void CDiagramView::FinishCreation(UINT nFlags, CPoint ptClient)
{
    (void)nFlags;
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    ResumeAnimations();
    if (GetCapture() == this)
    {
        ReleaseMouseCapture();
        ps.bDragStarted = false;
    }
    // The overlays go while pNew is still alive, as one of them draws through that pointer.
    ClearOverlay(OverlayItem::ArcRadius);
    ClearOverlay(OverlayItem::XorElement);
    // The tool is copied before ChooseTool can change it, since the branches below still ask which
    // tool made the element.
    const UINT nTool = m_nCurrentTool;
    UINT nReturn = AutoReturnTool();
    // The theme and Gantt tools return to selection even when the setting keeps the other tools
    // active.
    if (nReturn == 0 && (nTool == ID_TOOL_THEME || nTool == ID_TOOL_GANTT))
        nReturn = ID_TOOL_SELECT;
    if (nReturn != 0)
        ChooseTool(nReturn);

    const CPoint ptDoc = ClientToDoc(ptClient);
    // False means that a dialog was cancelled, that nothing could be made, or that the Gantt
    // dialog has already done the whole work. After true pNew is set, which the code below relies
    // on.
    if (ps.pNew == nullptr)
    {
        if (!ClickCreation(nTool, ptDoc))
            return;
    }
    else if (!ps.pNew->IsThemeCardOrNote(true) && !ps.pNew->IsRelationSymbol(true) && !ps.pNew->IsLine(true) &&
             !ps.pNew->IsBracket(true))
    {
        // A box dragged up and to the left, such as (140, 100, 100, 70), becomes (100, 70, 140,
        // 100). Lines, relation symbols and brackets are excluded because the direction of their
        // rectangle carries meaning.
        CRect rc(ps.pNew->m_ObjectData.Rect);
        if (rc.left > rc.right || rc.top > rc.bottom)
        {
            rc.NormalizeRect();
            ps.pNew->SetRect(rc);
        }
    }
    COlvoObject* pElement = ps.pNew;
    m_pSizeLabel.reset();
    if (pElement->IsFileIcon(true))
    {
        ChooseTool(ID_TOOL_SELECT);
        // The icon only showed the place. It is dropped before InsertOleObject makes the real
        // element at the pointer.
        DropNewElement();
        InsertOleObject(true, ptClient.x, ptClient.y);
        RedrawAfterCreation();
        return;
    }
    if (pElement->IsPageView(true))
    {
        ChooseTool(ID_TOOL_SELECT);
        IDiagramViewDialogs* pDialogs = GetDialogs();
        if (pDialogs != nullptr && pDialogs->RunPageViewDialog(*this, *pElement))
        {
            // The step is recorded after the dialog is accepted, so cancelling leaves no empty
            // undo step behind.
            pDoc->RecordUndo(kUndoAdd);
            pDoc->AddObject(pElement);
            ps.pNew = nullptr;
            ps.pPlaced = nullptr;
            pDoc->SetModified();
            RefreshOverview();
        }
        else
            DropNewElement();
        RedrawAfterCreation();
        return;
    }
    if (nTool == ID_TOOL_GANTT && pElement->IsTable(true))
    {
        // The dragged table was only a measure for the chart. Its rectangle and row count have to
        // be read before DropNewElement deletes it.
        CRect rc(pElement->m_ObjectData.Rect);
        rc.NormalizeRect();
        const int nRows = pElement->GetTableSize().cy;
        DropNewElement();
        RedrawAfterCreation();
        // Below 5 dragged rows the dialog opens with the preset of 4; a drag 240 units high passes
        // its 10 rows on.
        RunGanttChartDialog(rc, nRows < 5 ? kGanttPresetRows : nRows);
        return;
    }

    // Read before the element is added, because SetModified below would hide the earlier state. A
    // step count of 0 stands for no undo step recorded.
    const bool bWasModified = pDoc->IsModified() != FALSE;
    const int nAddedSteps = pDoc->RecordUndo(kUndoAdd) ? pDoc->GetUndoStore().GetStepCount() : 0;
    pDoc->AddObject(pElement);
    // A card target takes precedence over a link target, and it is used up here so the next
    // element does not land in the same card.
    if (ps.pCardTarget != nullptr)
    {
        ps.pCardTarget->AppendChild(pElement, true);
        ps.pCardTarget = nullptr;
    }
    else if (ps.pLinkTarget != nullptr)
        ConnectLineEnd(pElement, ps.nLinkPos);
    else
        pElement->ClearDrawCache();
    if (pElement->IsLinkableLine(true) && pElement->GetLinkFromObject() != nullptr)
        pElement->RecalcLinkLine();
    RedrawAfterCreation();
    // The page holds the element now. pNew has to be empty before editing starts below, or a later
    // DropNewElement could delete an element in use.
    ps.pNew = nullptr;
    ps.pPlaced = nullptr;
    ps.nHandle = -1;
    pDoc->SetModified();

    if (pElement->IsFactorLine(true) && pElement->GetOwner() != nullptr)
        AddFactorLineText(pElement);
    else if (pElement->IsGrid(true))
    {
        ChooseTool(ID_TOOL_SELECT);
        ps.pEdited = pElement;
        pElement->BeginGridEdit(this, GetZoom(), Info().RealSizeEdit != FALSE);
    }
    else if (pElement->IsQRCode(true))
        BeginTextEdit(pElement);
    else if (EditTextIfTextKind(pElement) && ps.pEdited == pElement && pElement->IsPlainCard(true) &&
             pElement->GetParent() == nullptr)
    {
        // Remembered just for a plain card outside other cards whose text editing has really
        // begun, together with the undo step count and the modified flag from before its creation.
        ps.pFreshCard = pElement;
        ps.nFreshCardSteps = nAddedSteps;
        ps.bModifiedBeforeFreshCard = bWasModified;
    }
    if (pDoc->IsPartitioned())
        Invalidate(FALSE);
    RefreshOverview();
}

// Handles a release without a drag. True means that pNew holds an element for FinishCreation to
// add; false ends the creation there.
bool CDiagramView::ClickCreation(UINT nTool, CPoint ptDoc)
{
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    if (nTool == ID_TOOL_TABLE)
    {
        // These counts preset the dialog, and without dialogs they are used as they are.
        int nRows = 2;
        int nCols = 2;
        if (IDiagramViewDialogs* pDialogs = GetDialogs())
        {
            if (!pDialogs->RunTableDialog(*this, nRows, nCols))
                return false;
        }
        ps.pNew = CreateObjectForTool(nTool, ptDoc.x, ptDoc.y, nCols, nRows, true);
        return ps.pNew != nullptr;
    }
    if (nTool == ID_TOOL_GANTT)
    {
        // Without a dragged rectangle the chart takes the whole paper. False is returned in either
        // case, as RunGanttChartDialog adds the chart itself.
        const CSize paper = pDoc->GetPaperSizePixels(TRUE);
        RunGanttChartDialog(CRect(CPoint(0, 0), paper), kGanttPresetRows);
        return false;
    }
    COlvoObject* pElement = CreateObjectForToolAt(nTool, ptDoc.x, ptDoc.y, true);
    if (pElement == nullptr)
        return false;
    if (pElement->IsFactorLine(true))
    {
        const int nZoom = GetZoom();
        // A factor line clicked onto another line is attached to it. HitTestLine works in page
        // pixels, so the document point is scaled first.
        if (COlvoObject* pOwner = pDoc->HitTestLine(Scaled(ptDoc, nZoom)))
        {
            pElement->SetOwner(pOwner);
            const int nLength = std::abs(pElement->m_ObjectData.Rect.right - pElement->m_ObjectData.Rect.left);
            const double dAngle = pOwner->GetAngle();
            // The line leaves its owner by the owner's angle: at angle 0 a length of 64 ends 64
            // units straight below the click, at a quarter turn 64 units to the right.
            const CPoint ptEnd(ptDoc.x + static_cast<int>(nLength * std::sin(dAngle)),
                               ptDoc.y + static_cast<int>(nLength * std::cos(dAngle)));
            pElement->SetRect(CRect(ptDoc, ptEnd));
        }
    }
    ps.pNew = pElement;
    return true;
}

bool CDiagramView::RunGanttChartDialog(const CRect& rect, int nRows)
{
    COlvoDoc* pDoc = GetDocument();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr || pDoc == nullptr)
        return false;
    GanttChartRequest request;
    request.nRows = nRows;
    if (!pDialogs->RunGanttDialog(*this, request))
        return false;
    // CreateGanttChart adds the chart to the document, so the undo step has to come before it and
    // after the dialog's acceptance.
    pDoc->RecordUndo(kUndoAdd);
    COlvoObject* pChart = CreateGanttChart(rect, request.nRows, request.nOptions);
    if (pChart == nullptr)
        return false;
    pChart->SetGanttTermUnit(request.nTermUnit);
    pChart->SetGanttMiddleUnit(request.nMiddleUnit);
    pChart->SetGanttMiddleFormat(request.nMiddleFormat);
    pChart->SetGanttSmallUnit(request.nSmallUnit);
    pChart->SetGanttSmallFormat(request.nSmallFormat);
    pDoc->SetModified();
    RedrawAfterCreation();
    RefreshOverview();
    return true;
}

// Gives a factor line its text frame: styled, owned by the line, chained under the owner's text
// and placed at the line's end. The line must have an owner; FinishCreation checks this before the
// call.
void CDiagramView::AddFactorLineText(COlvoObject* pLine)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pOwner = pLine->GetOwner();
    const int nObjects = pDoc->GetObjectCount();
    const UINT nStyle = pOwner->GetOwner() == nullptr ? kFactorTextStyleMain : kFactorTextStyleBranch;
    auto* pText = new COlvoObject(TextBox, &pDoc->GetStyleTable(), Info().CardCharCount, Info().CardLineCount,
                                  COlvoObject::DefaultHandleSize, this);
    pText->SetStyleById(nStyle, TRUE);
    pText->SetDocumentStyleById(nStyle, TRUE);
    pText->SetOwner(pLine);
    pDoc->AddObject(pText);
    // The owner's own text frame takes it as its last child; it stays
    // where it is (only cards place their children).
    if (COlvoObject* pOwnerText = pOwner->FindOwnedTextFrame())
    {
        // Children form a chain through GetYounger, and the new frame goes to its end. The object
        // count bounds the walk, so a chain that runs in a circle cannot hang it.
        COlvoObject* pLast = pOwnerText->GetChild();
        for (int n = 0; pLast != nullptr && pLast->GetYounger() != nullptr && n < nObjects; ++n)
            pLast = pLast->GetYounger();
        if (pLast == nullptr)
            pOwnerText->SetChild(pText);
        else
            pLast->SetYounger(pText);
    }

    const CRect& rcLine = pLine->m_ObjectData.Rect;
    const CPoint s(rcLine.left, rcLine.top);
    const CPoint e(rcLine.right, rcLine.bottom);
    // Only an exactly level line counts as horizontal; a slanting one is treated by whether it
    // runs up or down.
    const bool bHorizontal = s.y == e.y;
    DWORD dwExpand;
    if (bHorizontal)
        dwExpand = e.x < s.x ? kExpandLeftward : kExpandRightward;
    else
        dwExpand = e.y < s.y ? kExpandUpward : kExpandDownward;
    pText->SetAutoExpand(dwExpand);
    // The frame is sized before it is placed, because the position depends on its width and
    // height.
    pText->AutoSizeToText();
    const CSize size = CRect(pText->m_ObjectData.Rect).Size();
    const CPoint ptLineEnd = pLine->ToPageRect(rcLine).BottomRight();
    CPoint ptAt = ptLineEnd;
    // The text sits beyond the line's end. For a line running left to (100, 50) and a frame of 40
    // by 20 the corner is (60, 40): centred on the line's height, with its right edge at the end.
    if (bHorizontal)
    {
        ptAt.y -= size.cy / 2;
        if (dwExpand == kExpandLeftward)
            ptAt.x -= size.cx;
    }
    else if (dwExpand == kExpandUpward)
        ptAt.y -= size.cy;
    pText->MoveTo(ptAt.x, ptAt.y);
    RedrawAfterCreation();
    UpdateWindow();
    BeginTextEdit(pText);
}

// ---- the end of point input

void CDiagramView::FinishPointInput()
{
    // Ends an input that was not completed by closing or by an arc's third release. What is far
    // enough along is kept, the rest is deleted, and the state, overlays, size label and capture
    // are cleared either way.
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    const int nPending = ps.nPendingToolReturn;
    // The pending code is cleared before the tool changes, so a call that comes back here through
    // that change does not switch a second time.
    ps.nPendingToolReturn = 0;
    if (nPending != 0)
        ChooseTool(nPending == 1 ? ID_TOOL_TEXT_EDIT : ID_TOOL_SELECT);
    COlvoObject* pElement = ps.pNew;
    // A text frame made by the text tool is pNew and pEdited at once; its editing decides its
    // fate, not this method.
    if (pElement != nullptr && pDoc != nullptr && pElement != ps.pEdited)
    {
        const int nKind = pElement->GetType();
        bool bKeep = false;
        if (nKind == Polygon || nKind == Polyline || nKind == Bezier)
        {
            if (nKind != Bezier)
                KillTimer(kPointInputTimer);
            if (IMainFrameServices* pFrame = GetFrameServices())
                pFrame->ShowIdleMessage();
            // Two points are the least that make a line. A polygon left open is turned into a
            // polyline, and its brush is set to 0 as for a polyline drawn as such.
            if (pElement->GetPointCount() >= 2)
            {
                bKeep = true;
                if (nKind != Bezier)
                    pElement->SetKind(Polyline);
                pElement->RecalcRectFromPoints();
                pDoc->RecordUndo(kUndoAdd);
                pDoc->AddObject(pElement);
                if (nKind != Bezier)
                    pElement->SetFigureBrush(0);
            }
        }
        else if (IsArcKind(pElement))
        {
            // Equal points mean that the end was not yet pulled away from the start, so there is
            // no arc to keep.
            if (pElement->GetStartPoint(100, false) != pElement->GetEndPoint(100, false))
            {
                bKeep = true;
                pDoc->RecordUndo(kUndoAdd);
                pDoc->AddObject(pElement);
                pElement->FitEndPoints();
            }
        }
        if (bKeep)
        {
            pDoc->SetModified();
            // Emptying pNew hands the element over to the page; the DropNewElement call below then
            // has nothing to delete.
            ps.pNew = nullptr;
        }
        // Whatever was not kept never reached the page.
        DropNewElement();
    }
    ps.pPlaced = nullptr;
    ps.ptPrev = ps.ptCurrent = CPoint(kNone, kNone);
    m_pSizeLabel.reset();
    // Which overlay was in use depends on the kind, and the element may be gone already, so the
    // four that input can set are all cleared.
    for (OverlayItem item :
         {OverlayItem::RubberLine, OverlayItem::Curve, OverlayItem::ArcRadius, OverlayItem::XorElement})
        ClearOverlay(item);
    if (GetCapture() == this)
        ReleaseMouseCapture();
    RedrawAfterCreation();
    ResumeAnimations();
}
