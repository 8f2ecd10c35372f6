// The first update and later updates, focus, the double click and hyperlink
// clicks, Esc, and objects inserted from files.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/FileTypes.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/CodePage.h"
#include "framework/core/FileBytes.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/IconLabelMetafile.h"
#include "framework/win/Keys.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramResources.h"
#include "ui/filedialogs/OleObjectPages.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramCreateTools.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramDrawState.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace
{

// The picture's extents (hundredths of a millimetre) over this are the
// element's size in document units.
constexpr int kExtentPerUnit = 26;
// The leading text a file of the other family names its icon with.
constexpr int kMaxLeadingText = 255;
constexpr int kMaxFileIconSide = 1024;

bool IsLifecycleKeyDown(int vk)
{
    // GetKeyState returns a signed short whose high bit means down, so a held key reads as
    // negative.
    return GetKeyState(vk) < 0;
}

// The file name without its folder, and without its extension.
CString FileNameOf(const CString& path)
{
    return CDiagramView::EmbeddedFileName(path);
}

CString WithoutExtension(const CString& name)
{
    // A dot at the very start is no extension: ".notes" stays whole, while "a.b.txt" becomes
    // "a.b".
    const int nDot = name.ReverseFind('.');
    return nDot > 0 ? name.Left(nDot) : name;
}

// The first zero-terminated string of the bytes without its last
// character, cut to the leading text's limit.
CString LeadingText(const std::vector<BYTE>& bytes)
{
    // One byte more than the limit is scanned because the last character is dropped afterwards:
    // 256 single-byte characters give 255.
    const size_t nScan = std::min(bytes.size(), static_cast<size_t>(kMaxLeadingText) + 1);
    size_t nLen = 0;
    while (nLen < nScan && bytes[nLen] != 0)
        ++nLen;
    CString text(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(nLen));
    // Drop the last character whole: a trail byte is no character.
    int nLast = -1;
    // Walked from the front, since a trail byte may have the value of a lead byte and cannot be
    // told apart from behind. "ABC" ends with nLast at 2 and becomes "AB"; a two-byte character at
    // the end goes with both its bytes.
    for (int i = 0; i < text.GetLength();)
    {
        nLast = i;
        i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
    }
    // nLast is still -1 for an empty text, which has nothing to drop.
    if (nLast >= 0)
        text = text.Left(nLast);
    if (text.GetLength() > kMaxLeadingText)
        text = text.Left(kMaxLeadingText);
    return text;
}

// The icon-and-label picture into the element; false when none was made.
bool SetIconPicture(COlvoObject& element, HICON hIcon, const CString& label)
{
    const METAFILEPICT mfp = OleMetafilePictFromIconAndLabel(hIcon, label);
    if (mfp.hMF == nullptr)
        return false;
    auto pPicture = std::make_unique<FileIconPicture>();
    pPicture->nMapMode = mfp.mm;
    pPicture->nExtentX = mfp.xExt;
    pPicture->nExtentY = mfp.yExt;
    // Taken out before the metafile is deleted in the next step.
    pPicture->bits = mfp.hMF->bytes;
    DeleteMetaFile(mfp.hMF);
    // The element owns the picture from here on; a picture it had before is freed by the
    // assignment.
    element.m_pFileIconPicture = std::move(pPicture);
    return true;
}

// The next paint renders the background and composes the page again.
void MarkFullRepaint()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    state.background = CDiagramDrawState::BackgroundKey{};
    state.bRecompose = true;
}

} // namespace

// ---- updates

void CDiagramView::OnInitialUpdate()
{
    COlvoView::OnInitialUpdate();
    UpdateSelectionInfo();
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (state.pComposition)
    {
        CRect rc;
        GetDrawingRect(&rc);
        // Cleared to white, so nothing of an earlier composition shows before the page is composed
        // again.
        state.pComposition->FillSolidRect(0, 0, rc.Width(), rc.Height(), RGB(255, 255, 255));
        state.bRecompose = true;
    }
    COlvoDoc* pDoc = GetDocument();
    // A document that comes from a text file gets its islands laid out at its first showing, by
    // the routed command and not by a direct call.
    if (pDoc != nullptr && pDoc->IsTextFile())
    {
        BeginWaitCursor();
        RouteCommand(ID_ISLAND_REARRANGE);
        EndWaitCursor();
    }
    ShowPageNumberInfo(pDoc != nullptr ? pDoc->GetCurrentPageIndex() : 0);
    UpdateActiveItemRect();
}

void CDiagramView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    COlvoView::OnUpdate(pSender, lHint, pHint);
    RefreshFormatToolBar();
    MarkFullRepaint();
}

void CDiagramView::RedrawAll()
{
    // Marked before the base class redraws, so that its repaint already composes everything anew.
    MarkFullRepaint();
    COlvoView::RedrawAll();
}

void CDiagramView::ApplyPageForm()
{
    COlvoDoc* pDoc = GetDocument();
    SetToolButtonState(ID_GRID_SHOW, pDoc != nullptr && pDoc->IsGridShown());
    COlvoView::ApplyPageForm();
}

void CDiagramView::OnZoomChanged(int nZoom)
{
    COlvoView::OnZoomChanged(nZoom);
    COlvoPage* pPage = GetCurrentPage();
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr;
         p != nullptr && n < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++n)
    {
        // A rich text box holds a zoom of its own, which would stay at the old value if it were
        // not told.
        if (p->IsRichTextBox(true) && p->m_pRichTextBox != nullptr)
            static_cast<CRichTextBox*>(p->m_pRichTextBox)->SetZoom(nZoom);
    }
}

void CDiagramView::OnSetFocus(CWnd* pOldWnd)
{
    // No item is ever active in place here, so the item never takes it.
    COlvoObject* pEdited = Pointer().pEdited;
    if (pEdited == nullptr)
    {
        COlvoView::OnSetFocus(pOldWnd);
        return;
    }
    COlvoObject* pCell = nullptr;
    if (pEdited->IsTable())
        pCell = pEdited->GetTableCell(0);
    else if (pEdited->IsGrid())
        pCell = pEdited->GetGridCell(std::max(0, pEdited->GetFirstSelectedGridCell()));
    // The focus goes on to the cell's editor. If that cell is not being edited nothing is passed
    // on, and the base class is not called either.
    if (pEdited->IsTable() || pEdited->IsGrid())
    {
        if (pCell != nullptr && pCell->IsEditing())
        {
            if (CWnd* pWnd = pCell->GetEditWindow())
                pWnd->SetFocus();
        }
        return;
    }
    if (CWnd* pWnd = pEdited->GetEditWindow())
        pWnd->SetFocus();
}

// ---- the double click and hyperlinks

void CDiagramView::OpenHyperlink(COlvoObject* pElement)
{
    // The hyperlink command alone decides how a link is followed: it never
    // starts a program a document names.
    m_pHyperlinkTarget = pElement;
    // The target holds only while the command runs and is cleared afterwards, so no pointer to an
    // element that may since be deleted stays behind. A null target is what the double click on a
    // selected element passes.
    RouteCommand(ID_OPEN_HYPERLINK);
    m_pHyperlinkTarget = nullptr;
}

COlvoObject* CDiagramView::HyperlinkElementAt(CPoint point)
{
    return HitTestForHover(ClientToPage(point), true);
}

void CDiagramView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    PointerState& ps = Pointer();
    const bool bShift = (nFlags & MK_SHIFT) != 0;
    const bool bAlt = IsLifecycleKeyDown(VK_MENU);
    // The order of the tests decides: Space pans whatever the tool, Shift outside the zoom tools
    // goes to the selection, and running point input is ended. Only after these does the double
    // click open something.
    if (IsLifecycleKeyDown(VK_SPACE))
    {
        // Windows sends a double click in place of the second button-down message, so the pressed
        // state has to be set here.
        ps.bLeftPressed = true;
        StartPanning(point);
        return;
    }
    const bool bZoomTool = m_nCurrentTool == ID_TOOL_ZOOM_IN || m_nCurrentTool == ID_TOOL_ZOOM_OUT;
    if (bShift && !bZoomTool)
    {
        ps.bLeftPressed = true;
        BeginSelectOrDrag(point.x, point.y, true, false);
        return;
    }
    if (IsPointInputActive())
    {
        // The capture is given back before the input is finished, and only if this view holds it.
        if (GetCapture() == this)
            ReleaseMouseCapture();
        FinishPointInput();
        return;
    }
    if (m_nCurrentTool != ID_TOOL_SELECT || bAlt || bShift)
        return;
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    if (m_nSelected == 1 && m_pCurrent != nullptr)
    {
        // For a single selected element the first match wins: a page view jumps, then a hyperlink
        // is followed if the settings allow it, and only then does the chosen double-click
        // operation run.
        COlvoObject* pElement = m_pCurrent;
        if (pElement->IsPageView(true))
        {
            RouteCommand(ID_PAGE_VIEW_JUMP);
            return;
        }
        if (pElement->HasHyperLink() && info.HyperLink)
        {
            OpenHyperlink(nullptr);
            return;
        }
        // 0 edits the text and 1 opens the memo; with another value the double click does nothing
        // here.
        if (info.DblclkOperation == 0)
        {
            if (!EditCurrentText())
                return;
            COlvoObject* pEdited = Pointer().pEdited;
            // EditCurrentText may have set the edited element, so it is read again. A combined
            // table that is not in single selection is passed over.
            if (pEdited != nullptr && pEdited->IsTable() && !(pEdited->IsCombined() && !pEdited->IsSingleSelect()))
            {
                // The cell under the double click takes the typing.
                const CPoint pt = ClientToPage(point);
                if (CWnd* pCell = pEdited->FocusCellEditorAtPoint(pt.x, pt.y))
                    pCell->SetFocus();
            }
        }
        else if (info.DblclkOperation == 1)
            RouteCommand(ID_EDIT_MEMO);
        return;
    }
    // With nothing selected, a link under the pointer is followed here only while the one-click
    // setting is disabled.
    if (m_nSelected == 0 && GetProgramSettings().SystemConfig.DisableOneClickHyperLink && info.HyperLink)
    {
        COlvoObject* pHit = HyperlinkElementAt(point);
        if (pHit != nullptr && pHit->HasHyperLink())
            OpenHyperlink(pHit);
    }
}

// ---- Esc

void CDiagramView::OnCancelEditCntr()
{
    PointerState& ps = Pointer();
    IMainFrameServices* pFrame = GetFrameServices();
    // One press of Esc ends one thing, the first that applies: the presentation window is brought
    // to the top, else point input ends, else an open menu state is cancelled, else a rich text
    // edit closes, else the select tool comes back.
    if (CWnd* pShow = pFrame != nullptr ? pFrame->GetPresentationWnd() : nullptr)
    {
        pShow->BringWindowToTop();
        return;
    }
    if (IsPointInputActive())
    {
        if (GetCapture() == this)
            ReleaseMouseCapture();
        FinishPointInput();
        return;
    }
    // No item is ever active in place here, so the base's case never comes.
    if (m_nCurrentTool == ID_TOOL_SELECT && ps.bMenuOpen)
    {
        MessageBeep(MB_OK);
        if (GetCapture() == this)
            ReleaseMouseCapture();
        ps.bMenuOpen = false;
        OnRightDragCancel();
        return;
    }
    COlvoObject* pEdited = GetEditedElement();
    if (pEdited != nullptr && pEdited->IsRichTextBox(true))
    {
        EndInPlaceEdit(false);
        return;
    }
    if (m_nCurrentTool != ID_TOOL_SELECT)
        ChooseTool(ID_TOOL_SELECT);
}

// ---- inserted objects

void CDiagramView::OnInsertObject()
{
    InsertOleObject(false, kNoPosition, kNoPosition);
}

COlvoObject* CDiagramView::InsertOleObject(bool bFromTool, int x, int y)
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    COlvoDoc* pDoc = GetDocument();
    InsertObjectChoice choice;
    // Cancelling the sheet or choosing no file gives null before anything has been touched.
    if (pDialogs == nullptr || pDoc == nullptr || !pDialogs->RunInsertObjectSheet(*this, bFromTool, choice) ||
        choice.strPath.IsEmpty())
        return nullptr;
    const CString name = FileNameOf(choice.strPath);
    if (name.IsEmpty() || RefuseUnstorableName(choice.strPath))
        return nullptr;
    // The program's own document kinds are embedded even when the user asked for a link.
    const bool bOwnDocument = IsTvxFile(choice.strPath) || IsOlvFile(choice.strPath) || IsDvpFile(choice.strPath);
    const bool bEmbed = bOwnDocument || !choice.bLink;

    BeginWaitCursor();
    std::vector<BYTE> bytes;
    // ---- insert-object sheet: a link names a file that is there
    if (!bEmbed)
    {
        std::error_code ec;
        // The path is held in code page 932 and converted for the file system library. The error
        // code form reports a failure as false instead of throwing.
        if (!std::filesystem::is_regular_file(Cp932ToUtf8(choice.strPath.Str()), ec))
        {
            // From BeginWaitCursor until the element is added, a return must end the wait cursor
            // first, or it would stay on.
            EndWaitCursor();
            AfxMessageBox(102, MB_ICONEXCLAMATION);
            return nullptr;
        }
    }
    // ---- end of insert-object sheet
    if (bEmbed)
    {
        std::error_code ec;
        // On failure the error code is set and the size is meaningless, so the code is tested
        // first. The limit is applied to the size and again to the read, as the file may change in
        // between.
        const auto nSize = std::filesystem::file_size(Cp932ToUtf8(choice.strPath.Str()), ec);
        if (ec || nSize > kMaxEmbeddedFileSize || !ReadFileBytes(choice.strPath, bytes, kMaxEmbeddedFileSize))
        {
            EndWaitCursor();
            AfxMessageBox(102, MB_ICONEXCLAMATION);
            return nullptr;
        }
    }
    // ---- insert-object sheet: the picture it made, else the type's icon
    const bool bSheetPicture = !bOwnDocument && !choice.iconPicture.empty();
    // ---- end of insert-object sheet

    // The centre of the drawing area, or the point, in document units.
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // Without a given point the centre is used: a drawing area of 800 by 600 gives 400, 300 before
    // the conversion to document units.
    const CPoint ptClient =
        x == kNoPosition && y == kNoPosition ? CPoint(rcDraw.Width() / 2, rcDraw.Height() / 2) : CPoint(x, y);
    const CPoint ptCentre = ClientToDoc(ptClient);

    COlvoObject* pElement = nullptr;
    if (bSheetPicture)
    {
        // ---- insert-object sheet
        pElement = CreateObjectOfKind(ElementKind::FileIcon, ptCentre.x, ptCentre.y, 0, 0, true);
        if (pElement != nullptr)
        {
            auto pPicture = std::make_unique<FileIconPicture>();
            pPicture->nMapMode = choice.nPictureMapMode;
            pPicture->nExtentX = choice.nPictureExtentX;
            pPicture->nExtentY = choice.nPictureExtentY;
            pPicture->bits = choice.iconPicture;
            pElement->m_pFileIconPicture = std::move(pPicture);
            // An embedded file carries its bytes and shows its bare name; a link has no bytes, and
            // its text is the full path. MakeFileIcon keeps to the same rule.
            if (bEmbed)
            {
                pElement->SetInherentData(bytes.data(), static_cast<DWORD>(bytes.size()), true);
                pElement->SetText(name);
            }
            else
                pElement->SetText(choice.strPath);
            pElement->SetFigureBrush(-1);
            CentreFileIcon(*pElement, ptCentre);
        }
        // ---- end of insert-object sheet
    }
    else
        pElement = MakeFileIcon(choice.strPath, bytes, bEmbed, ptCentre);
    if (pElement == nullptr)
    {
        EndWaitCursor();
        AfxMessageBox(102, MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Recorded once the element exists, so a failed insertion leaves no undo step, and before it
    // is added, so undoing gives back the page without it.
    pDoc->RecordUndo(DiagramCreateTools::kUndoAdd);
    pDoc->AddObject(pElement);
    EndWaitCursor();

    // The old selection is dropped first, so the count can simply be set to 1 for the new element.
    DeselectAll(false, false);
    pElement->SetSelect(true);
    m_pCurrent = pElement;
    m_nSelected = 1;
    UpdateSelectionInfo();
    pDoc->SetModified();
    RedrawAll();
    return pElement;
}

COlvoObject* CDiagramView::MakeFileIcon(const CString& strPath, const std::vector<BYTE>& bytes, bool bEmbed,
                                        CPoint ptCentre)
{
    const CString name = FileNameOf(strPath);
    if (name.IsEmpty() || GetDocument() == nullptr)
        return nullptr;
    HICON hIcon = nullptr;
    // Kept apart from hIcon to mark the one icon this method has to destroy; those from the
    // program's resources are not destroyed here.
    HICON hDesktopIcon = nullptr;
    CString label;
    if (IsTvxFile(strPath) || IsOlvFile(strPath))
    {
        hIcon = ProgramResources().LoadIcon(MAKEINTRESOURCE(IDI_DOCUMENT_FILE));
        label = WithoutExtension(name);
    }
    else if (IsDvpFile(strPath))
    {
        hIcon = ProgramResources().LoadIcon(MAKEINTRESOURCE(IDI_DORV_DEFAULT));
        label = LeadingText(bytes);
    }
    else
    {
        hDesktopIcon = LoadDesktopFileIcon(strPath);
        hIcon = hDesktopIcon;
        label = name;
    }
    COlvoObject* pElement = CreateObjectOfKind(ElementKind::FileIcon, ptCentre.x, ptCentre.y, 0, 0, true);
    const bool bPicture = pElement != nullptr && SetIconPicture(*pElement, hIcon, label);
    // The label picture has been made by now, so the icon is no longer needed, whether that worked
    // or not.
    if (hDesktopIcon != nullptr)
        DestroyIcon(hDesktopIcon);
    if (!bPicture)
    {
        // Covers both failures: no element, where deleting null does nothing, and an element
        // without a picture, which is not in the document yet.
        delete pElement;
        return nullptr;
    }
    if (bEmbed)
    {
        pElement->SetInherentData(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), true);
        pElement->SetText(name);
    }
    else
        pElement->SetText(strPath);
    pElement->SetFigureBrush(-1);
    CentreFileIcon(*pElement, ptCentre);
    return pElement;
}

// The element must already have its icon picture, since the extents are read from it without a
// test; both callers set it first.
void CDiagramView::CentreFileIcon(COlvoObject& element, CPoint ptCentre)
{
    // A picture's extent of the platform's icons is small; one made by
    // another program is kept to a size the page shows.
    const int cx = std::clamp(element.m_pFileIconPicture->nExtentX / kExtentPerUnit, 1, kMaxFileIconSide);
    const int cy = std::clamp(element.m_pFileIconPicture->nExtentY / kExtentPerUnit, 1, kMaxFileIconSide);
    // The right edge is taken from the left one plus the width, so an odd size is not cut by the
    // halving: an extent of 2626 gives 101 units, and around 400 the icon runs from 350 to 451.
    element.SetRect(
        CRect(ptCentre.x - cx / 2, ptCentre.y - cy / 2, ptCentre.x - cx / 2 + cx, ptCentre.y - cy / 2 + cy));
}
