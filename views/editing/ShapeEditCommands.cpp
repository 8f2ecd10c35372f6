/*
 * Carries out picture and shape editing on the diagram's selection, or on the current element for
 * clipboard pictures and anchor points. A command checks its conditions and gathers its input
 * first, then opens a CUndoStep, alters the element, calls Keep and reports Changed. The step has
 * to be open before an element is altered, and a return without Keep drops it. Point editing and
 * rotation share two templates, one that reads a mode over the selection and one that sets it.
 */
#include "views/editing/ShapeEditCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/window/ClipboardReaders.h"
#include "framework/core/FileBytes.h"
#include "framework/os/FileAttributes.h"
#include "framework/win/Clipboard.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/FormatCommands.h"

#include <algorithm>

using namespace ShapeEditCommand;

namespace
{

bool HoldsPicture(const COlvoObject& frame)
{
    return frame.m_ObjectData.InherentDataSize > 0 || frame.m_ObjectData.Text[0] != '\0';
}

COlvoObject* NewPictureFrame(COlvoDoc& doc)
{
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    auto* pFrame = new COlvoObject(ElementKind::PictureBox, &doc.GetStyleTable(), info.CardCharCount,
                                   info.CardLineCount, COlvoObject::DefaultHandleSize);
    pFrame->SetRect(CRect(0, 0, DefaultPictureSide, DefaultPictureSide));
    return pFrame;
}

// The six gradation settings of a figure back to none.
void ResetGradation(COlvoObject& e)
{
    e.SetColorCount(1);
    e.SetFillColor(1, 0);
    e.SetFillColor(2, 0);
    e.SetGradationEffect(0);
    e.SetGradationPos(0, 0);
}

template <class Test> bool AllSelected(const CEditContext& c, Test&& test)
{
    const std::vector<COlvoObject*> selected = GetSelectedElements(c);
    // all_of is true for an empty range, so without the first test a command would be offered with
    // nothing selected.
    return !selected.empty() && std::all_of(selected.begin(), selected.end(), [&](COlvoObject* p) { return test(*p); });
}

} // namespace

// ---- pictures

UINT InsertPictureFileCommand(CEditContext& c, CEditFeedback& f, const PictureFileRequest& request)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return 0;
    // The file itself is asked, so that a name a folder listing would not
    // show (or would show twice) still means this one file.
    ULONGLONG nLength = 0;
    if (request.strPath.IsEmpty() || !RegularFileLength(request.strPath, nLength))
        return FileNotFound;
    if (nLength == 0)
        return FileEmpty;
    const ULONGLONG nMax = std::min(request.nMaxBytes, MaxPictureBytes);
    if (nLength > nMax)
        return FileUnreadable;
    COlvoObject* pFrame = nullptr;
    COlvoObject* pOnly = OnlySelected(c);
    if (request.bFromContextMenu && pOnly != nullptr && pOnly->IsPictureBox(true))
    {
        // Asked before the file is read and before the undo step, so declining leaves everything
        // as it was. Without a callback the answer counts as no.
        if (HoldsPicture(*pOnly) && !(request.confirmReplace && request.confirmReplace()))
            return 0;
        pFrame = pOnly;
    }
    std::vector<BYTE> bytes;
    // The limit is passed on and emptiness tested again because the file may have changed since
    // its length was asked. A linked picture is read too, since its size is needed below.
    if (!ReadFileBytes(request.strPath, bytes, nMax) || bytes.empty())
        return FileUnreadable;
    if (pFrame == nullptr && c.sel.nSelectCount > 0)
    {
        // The selection is cleared for a new frame only, and not until the file has been read, so
        // a failed read keeps it.
        c.pPage->DeselectAll();
        f.RepaintAll();
        f.SelectionChanged();
    }
    CUndoStep undo(c, UndoPicture);
    const CSize natural = GetImageSize(bytes.data(), bytes.size());
    if (pFrame == nullptr)
    {
        pFrame = NewPictureFrame(*c.pDoc);
        c.pDoc->AddObject(pFrame);
        pFrame->SetSelect(true);
        f.SelectionChanged();
        f.CurrentChanged(pFrame);
    }
    if (request.bLink)
    {
        // One of the two forms stays: a link drops the bytes, and embedding blanks the text, or an
        // old path would remain beside the new picture.
        pFrame->SetPictureData(nullptr, 0, false);
        pFrame->SetText(request.strPath);
    }
    else
    {
        pFrame->SetText("");
        pFrame->SetPictureData(bytes.data(), static_cast<DWORD>(bytes.size()), true);
    }
    const CRect rc = pFrame->GetRect(100, true, false, false, false);
    // The test is on size alone, so an existing frame of exactly 64 by 64 is resized as well; a
    // frame of another size keeps its rectangle.
    if (rc.Width() == DefaultPictureSide && rc.Height() == DefaultPictureSide && natural.cx > 0 && natural.cy > 0)
    {
        CPoint corner = rc.TopLeft();
        // Centres the picture in the visible area: 200 wide in a view from 100 to 900 gives left
        // 100 + (800 - 200) / 2 = 400. A picture wider than the view gets a negative offset and
        // hangs over both sides.
        if (!c.rcVisible.IsRectEmpty())
            corner = CPoint(c.rcVisible.left + (c.rcVisible.Width() - natural.cx) / 2,
                            c.rcVisible.top + (c.rcVisible.Height() - natural.cy) / 2);
        pFrame->SetRect(CRect(corner, natural));
    }
    pFrame->ClearDrawCache();
    pFrame->InvalidateBounds();
    undo.Keep();
    f.RepaintAll();
    f.Changed();
    c.Refresh();
    return 0;
}

bool CanPastePictureFromClipboard()
{
    return IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB) ||
           IsClipboardFormatAvailable(CF_METAFILEPICT) || IsClipboardFormatAvailable(CF_ENHMETAFILE);
}

bool SetPictureFromBytes(CEditContext& c, CEditFeedback& f, const std::vector<BYTE>& bytes)
{
    COlvoObject* pFrame = c.sel.pCurrent;
    // Only a picture frame's data block holds a picture; another program
    // may have emptied the clipboard meanwhile, and then the picture stays.
    if (c.pDoc == nullptr || pFrame == nullptr || !pFrame->IsPictureBox(true) || bytes.empty() ||
        bytes.size() > MaxPictureBytes)
        return false;
    CUndoStep undo(c, UndoPicture);
    f.Repaint(pFrame);
    pFrame->SetPictureData(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), true);
    pFrame->ClearDrawCache();
    pFrame->InvalidateBounds();
    f.Repaint(pFrame);
    undo.Keep();
    f.Changed();
    return true;
}

bool PastePictureFromClipboardCommand(CEditContext& c, CEditFeedback& f, HWND hOwner)
{
    if (!CanPastePictureFromClipboard() || c.sel.pCurrent == nullptr || !c.sel.pCurrent->IsPictureBox(true))
        return false;
    if (!OpenClipboard(hOwner))
    {
        f.Beep();
        return false;
    }
    std::vector<BYTE> bytes;
    if (IsClipboardFormatAvailable(CF_BITMAP))
        bytes = GetClipboardBitmapDIB(false);
    if (bytes.empty() && IsClipboardFormatAvailable(CF_DIB))
        bytes = GetClipboardDIB();
    if (bytes.empty())
        bytes = GetClipboardEMFBits(true);
    // Closed before the document is touched; bytes has its own storage by then, and if it is empty
    // SetPictureFromBytes refuses it.
    CloseClipboard();
    return SetPictureFromBytes(c, f, bytes);
}

// ---- point editing, rotation, polygons

bool CanTogglePointEdit(const CEditContext& c)
{
    return AllSelected(c, [](const COlvoObject& e) {
        return e.IsIsland() || e.IsPolygonOrPolyline() || e.IsBezierCurve() || e.IsArcShape();
    });
}

namespace
{

// A mode of the selected elements that have it (point editing, rotation):
// checked when every one of them has it on.
template <class Has, class IsOn> bool IsModeChecked(const CEditContext& c, Has has, IsOn isOn)
{
    bool bAny = false;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (!has(*p))
            continue;
        if (!isOn(*p))
            return false;
        bAny = true;
    }
    return bAny;
}

// The mode turned on for all of them when not every one has it on, else off.
template <class Has, class IsOn, class Set>
bool ToggleMode(CEditContext& c, CEditFeedback& f, Has has, IsOn isOn, Set set)
{
    // Decided once for the whole selection: with two elements on and one off, bOn is true and all
    // three are set on; the next toggle sets all three off.
    const bool bOn = !IsModeChecked(c, has, isOn);
    CUndoStep undo(c, UndoEdit);
    bool bChanged = false;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (!has(*p))
            continue;
        f.Repaint(p);
        set(*p, bOn);
        f.Repaint(p);
        bChanged = true;
    }
    // Reached when the selection passed the test by shape but none of its elements has editable
    // points; the step is dropped.
    if (!bChanged)
        return false;
    undo.Keep();
    f.Changed();
    return true;
}

bool HasPoints(const COlvoObject& e)
{
    return e.HasEditablePoints();
}

bool InPointEditMode(const COlvoObject& e)
{
    return e.IsPointEditMode();
}

bool Rotates(const COlvoObject& e)
{
    return e.CanRotate();
}

bool InRotateMode(const COlvoObject& e)
{
    return e.IsRotateMode();
}

} // namespace

bool IsPointEditChecked(const CEditContext& c)
{
    return IsModeChecked(c, HasPoints, InPointEditMode);
}

bool TogglePointEditCommand(CEditContext& c, CEditFeedback& f)
{
    return CanTogglePointEdit(c) &&
           ToggleMode(c, f, HasPoints, InPointEditMode, [](COlvoObject& e, bool bOn) { e.SetPointEditMode(bOn); });
}

bool CanToggleRotation(const CEditContext& c)
{
    return AllSelected(c, Rotates);
}

bool IsRotationChecked(const CEditContext& c)
{
    // Elements that cannot rotate are passed over here, while CanToggleRotation refuses the whole
    // selection for one of them, so a mixed selection can be checked and yet not toggled.
    return IsModeChecked(c, Rotates, InRotateMode);
}

bool ToggleRotationCommand(CEditContext& c, CEditFeedback& f)
{
    return CanToggleRotation(c) &&
           ToggleMode(c, f, Rotates, InRotateMode, [](COlvoObject& e, bool bOn) { e.SetRotateMode(bOn); });
}

bool CanMakePolygon(const CEditContext& c)
{
    return AllSelected(c, [](const COlvoObject& e) {
        return !BelongsToCombination(e) && !e.IsFrameKind() && !e.IsRippleSymbol() && !e.IsLineShape();
    });
}

bool MakePolygonCommand(CEditContext& c, CEditFeedback& f)
{
    if (!CanMakePolygon(c))
        return false;
    CUndoStep undo(c, UndoEdit);
    for (COlvoObject* p : GetSelectedElements(c))
    {
        f.Repaint(p);
        p->ConvertToPolygon();
        // Cache and bounds are reset between the change and the second repaint, so that the
        // repaint works from the new outline; the anchor commands keep this order.
        p->ClearDrawCache();
        p->InvalidateBounds();
        f.Repaint(p);
    }
    undo.Keep();
    f.Changed();
    return true;
}

// ---- anchor points

int FirstPointHandle(const COlvoObject& element)
{
    return element.IsBentLine(true) || element.IsIsland(true) ? 0 : 8;
}

int PointIndexOfHandle(const COlvoObject& element, int nHandle)
{
    const int i = nHandle - FirstPointHandle(element);
    // Handle 10 on a figure counted from 8 is point 2; handle 5 there is a resize handle, gives -3
    // and is answered with -1.
    return nHandle >= 0 && i >= 0 && i < element.GetPointCount() ? i : -1;
}

bool InsertAnchorCommand(CEditContext& c, CEditFeedback& f, int nHandle)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pDoc == nullptr || p == nullptr || PointIndexOfHandle(*p, nHandle) < 0)
        return false;
    const std::vector<CPoint> pts = p->GetPointsAtZoom(100, false);
    const int n = static_cast<int>(pts.size());
    if (n < 2)
        return false;
    const bool bClosed = !(p->IsPolyline(true) || p->IsBezierCurve(true) || p->IsBentLine(true) || p->IsIsland(true));
    const int nClicked = PointIndexOfHandle(*p, nHandle) + 1;
    // The new point goes between pts[d - 1] and pts[d]. With four points and the last one clicked,
    // a closed figure takes d = 4 and the edge from pts[3] back to pts[0]; an open one has no such
    // edge, so d = 3 and the edge from pts[2] to pts[3] is halved.
    int d = nClicked;
    if (nClicked == n)
        d = bClosed ? n : n - 1;
    const CPoint a = pts[static_cast<size_t>(d - 1)];
    const CPoint b = d == n ? pts[0] : pts[static_cast<size_t>(d)];
    CUndoStep undo(c, UndoEdit);
    f.Repaint(p);
    // The midpoint: (10, 20) and (30, 60) give (20, 40). An odd distance is rounded towards b.
    p->AddPoint(b.x + (a.x - b.x) / 2, b.y + (a.y - b.y) / 2, d);
    p->ClearDrawCache();
    p->InvalidateBounds();
    f.Repaint(p);
    undo.Keep();
    f.Changed();
    return true;
}

bool CanDeleteAnchor(const CEditContext& c)
{
    const COlvoObject* p = c.sel.pCurrent;
    if (p == nullptr)
        return false;
    // What must remain: a polyline or Bezier curve can go from four points down to three, other
    // figures from five down to four.
    const int nMin = p->IsPolyline(true) || p->IsBezierCurve(true) ? 3 : 4;
    return p->GetPointCount() > nMin;
}

bool DeleteAnchorCommand(CEditContext& c, CEditFeedback& f, int nHandle)
{
    if (!CanDeleteAnchor(c))
        return false;
    COlvoObject* p = c.sel.pCurrent;
    const int i = PointIndexOfHandle(*p, nHandle);
    if (i < 0)
        return false;
    CUndoStep undo(c, UndoEdit);
    f.Repaint(p);
    p->RemovePoint(i);
    p->ClearDrawCache();
    p->InvalidateBounds();
    f.Repaint(p);
    undo.Keep();
    f.Changed();
    return true;
}

bool CutAtAnchorCommand(CEditContext& c, CEditFeedback& f, int nHandle, int nZoom)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pDoc == nullptr || p == nullptr || p->GetType() != ElementKind::Polygon || FirstPointHandle(*p) != 8)
        return false;
    const int i = PointIndexOfHandle(*p, nHandle);
    if (i < 0)
        return false;
    const std::vector<CPoint> pts = p->GetPointsAtZoom(100, false);
    const int n = static_cast<int>(pts.size());
    // Eight pixels at the view's zoom, in page units: 8 at zoom 100, 4 at 200, 16 at 50. The lower
    // bound of 1 avoids a division by zero.
    const int nApart = 800 / std::max(nZoom, 1);
    CUndoStep undo(c, UndoEdit);
    f.Repaint(p);
    p->ClearPoints();
    // The list is rebuilt from the copy in pts, taken before ClearPoints, and starts at the cut:
    // points 0 to 3 cut at 2 become 2, 3, 0, 1.
    for (int k = i; k < n; ++k)
        p->AddPoint(pts[static_cast<size_t>(k)].x, pts[static_cast<size_t>(k)].y, -1);
    for (int k = 0; k < i; ++k)
        p->AddPoint(pts[static_cast<size_t>(k)].x, pts[static_cast<size_t>(k)].y, -1);
    // The cut point is added a second time as the other end, moved by nApart to part the two ends,
    // so the figure gains one point.
    p->AddPoint(pts[static_cast<size_t>(i)].x - nApart, pts[static_cast<size_t>(i)].y - nApart, -1);
    p->RecalcRectFromPoints();
    p->SetKind(ElementKind::Polyline);
    ResetGradation(*p);
    p->FreeKindData();
    p->ClearDrawCache();
    p->InvalidateBounds();
    f.Repaint(p);
    undo.Keep();
    f.Changed();
    return true;
}

bool ClosePolylineCommand(CEditContext& c, CEditFeedback& f)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pDoc == nullptr || p == nullptr || p->GetType() != ElementKind::Polyline || p->GetPointCount() < 3)
        return false;
    CUndoStep undo(c, UndoShape);
    f.Repaint(p);
    // Closing changes the kind and adds or moves no point here, so an end set apart by an earlier
    // cut stays a corner of its own.
    p->SetKind(ElementKind::Polygon);
    ResetGradation(*p);
    p->FreeKindData();
    p->ClearDrawCache();
    p->InvalidateBounds();
    f.Repaint(p);
    undo.Keep();
    f.Changed();
    return true;
}
