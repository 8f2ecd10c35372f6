// Starting and ending in-place editing: the kinds typed on the page open
// their editor, the others their dialog; the end of an edit keeps its undo
// step only when the text changed.
#include "views/diagram/DiagramView.h"

#include "document/OlvoCntrItem.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/CommandIds.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "ui/controls/InPlaceEditor.h"
#include "ui/dialogs/QrCodeDialog.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramCreateTools.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/editing/NineCellCommands.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace ElementKind;

namespace
{

constexpr UINT kEditHint = 40565;
constexpr UINT kTableEditHint = 40566;
constexpr UINT kEditFailed = 40431;
// "%sのオープンに失敗しました。..."
constexpr UINT kOpenFailed = 40408;
constexpr UINT kAltSelectHint = 40551;
// The QR code dialog's answer that asks for the element's properties.
constexpr INT_PTR kQrCodeProperties = 6;
// Clockwise from the top-left after the centre: a cell's number is its
// place in this order.
constexpr int kCellByNumber[COlvoObject::GridCellCount] = {4, 0, 1, 2, 5, 8, 7, 6, 3};

// The opener is a static inside the function, built at the first call and shared by all diagram
// views. It starts empty, so callers test it before they call it.
DocumentOpener& DocumentOpenerSlot()
{
    static DocumentOpener opener;
    return opener;
}

// Unlike the document opener, this one starts with a working default. SetDesktopOpener can still
// store an empty function, which is why its users fall back to OpenWithDesktop.
DesktopOpener& DesktopOpenerSlot()
{
    static DesktopOpener opener = OpenWithDesktop;
    return opener;
}

bool RealSizeEdit()
{
    return GetProgramSettings().SystemInformation.RealSizeEdit != FALSE;
}

CString ProgramString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

void CDiagramView::SetDocumentOpener(DocumentOpener opener)
{
    DocumentOpenerSlot() = std::move(opener);
}

void CDiagramView::SetDesktopOpener(DesktopOpener opener)
{
    DesktopOpenerSlot() = std::move(opener);
}

// A document without a document opener gives false, with no fallback. Any other file goes to the
// desktop opener, or to OpenWithDesktop when the slot is empty.
bool CDiagramView::OpenWithOpener(const char* pszPath, bool bDocument)
{
    if (bDocument)
        return DocumentOpenerSlot() && DocumentOpenerSlot()(pszPath);
    return DesktopOpenerSlot() ? DesktopOpenerSlot()(pszPath) : OpenWithDesktop(pszPath);
}

// ---- starting

bool CDiagramView::BeginTextEdit(COlvoObject* pElement)
{
    COlvoDoc* pDoc = GetDocument();
    if (pElement == nullptr || pDoc == nullptr)
        return false;
    // The step is recorded before anything is edited, because it has to hold the state to return
    // to. Whether it was worth keeping is known later: at the end of this method for dialogs, in
    // EndInPlaceEdit for an editor on the page.
    bool bRecorded = pDoc->RecordUndo(DiagramCreateTools::kUndoEdit) != FALSE;
    bool bChanged = false;
    bool bOpened = false;
    switch (pElement->GetType())
    {
    case Theme:
        bChanged = EditThemeFrame(*pElement);
        break;
    case Note:
        bChanged = EditNote(*pElement);
        break;
    case FileIcon:
        bChanged = EditFileIcon(*pElement);
        break;
    case WorkCard:
        bChanged = EditWorkCard(*pElement);
        break;
    case QRCode:
        // bRecorded goes in by reference, because this path may discard the step itself. It then
        // comes back false, and the cleanup below does not discard a second one.
        bChanged = EditQrCode(*pElement, bRecorded);
        break;
    default: {
        PointerState& ps = Pointer();
        // Already open: nothing more to do, and nothing changed yet.
        if (ps.pEdited == pElement && pElement->IsEditing())
            break;
        bOpened = OpenInPlaceEditor(*pElement);
        // With an editor open the step stays pending. bEditUndo tells EndInPlaceEdit that there is
        // a step to keep or discard once the typing is over.
        if (bOpened)
            ps.bEditUndo = bRecorded;
        break;
    }
    }
    // A dialog cancelled, or an editor that could not open, leaves no step.
    if (!bChanged && !bOpened && bRecorded)
        pDoc->DiscardLastUndo();
    UpdateCursorAtPointer();
    return bChanged || bOpened;
}

bool CDiagramView::OpenInPlaceEditor(COlvoObject& element)
{
    PointerState& ps = Pointer();
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame != nullptr)
        pFrame->EnableStyleCombo(false);
    // The edited element is noted before its editor exists, so code that runs during the opening
    // already finds it. The failure branch below has to clear it again.
    ps.pEdited = &element;
    InvalidateElement(&element);
    const int nZoom = GetZoom();
    // Magnifying applies only below full size: with the setting on, zoom 75 is magnified, while
    // 100 and 150 are not.
    const bool bMagnify = RealSizeEdit() && nZoom < 100;
    CWnd* pEditor = element.BeginInPlaceEdit(this, nZoom, bMagnify, m_bIgnoreProtect);
    if (pEditor == nullptr)
    {
        ps.pEdited = nullptr;
        ps.bEditUndo = false;
        InvalidateElement(m_pCurrent);
        MessageBeep(MB_ICONWARNING);
        AfxMessageBox(kEditFailed, MB_ICONWARNING);
        return false;
    }
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        pBox->UpdateWindow();
        RefreshRichTextCombos(*pBox);
        if (pFrame != nullptr)
            pFrame->EnableFontCombos(true);
    }
    else
    {
        if (pFrame != nullptr)
            pFrame->EnableFontCombos(false);
        // The members stand at full size beyond the zoomed element.
        if (element.IsCombined() && bMagnify)
        {
            // The full-size rectangle is moved onto the zoomed element's top-left corner and then
            // into window coordinates. With corners (200,100) at full size and (100,50) zoomed,
            // and a scroll position of (0,20), the offset is (-100,-70), and the area starts at
            // (100,30).
            CRect rc = element.GetUpdateRect(100);
            const CRect rcZoomed = element.GetUpdateRect(nZoom);
            rc.OffsetRect(rcZoomed.TopLeft() - rc.TopLeft() - GetScrollPosition());
            InvalidateDrawingRect(&rc, false);
        }
        if (element.IsGrid(true))
        {
            // A negative index means that no cell is selected; the focus is then left alone.
            const int nCell = element.GetFirstSelectedGridCell();
            if (nCell >= 0)
                element.FocusGridCell(nCell);
        }
    }
    if (pFrame != nullptr)
        pFrame->SetMessageText(ProgramString(element.IsTable(true) ? kTableEditHint : kEditHint));
    return true;
}

bool CDiagramView::EditTextIfTextKind(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return false;
    const std::vector<WORD>& kinds = GetProgramSettings().SystemInformation.AutoEntry;
    // 0xFFFF in the list stands for any kind, but then the element must also be able to edit text.
    // A kind that is listed by its own number starts the edit without that question.
    const bool bAny = std::find(kinds.begin(), kinds.end(), static_cast<WORD>(0xFFFF)) != kinds.end();
    const bool bListed = std::find(kinds.begin(), kinds.end(), static_cast<WORD>(pElement->GetKind())) != kinds.end();
    if (!bListed && !(bAny && pElement->CanEditText()))
        return false;
    return BeginTextEdit(pElement);
}

bool CDiagramView::EditCurrentText()
{
    if (m_pCurrent == nullptr || !m_pCurrent->CanEditText())
        return false;
    // Protected content stays closed unless the view is set to ignore protection. The test comes
    // before BeginTextEdit, so a refusal records no undo step.
    if (m_pCurrent->IsContentProtected() && !m_bIgnoreProtect)
        return false;
    return BeginTextEdit(m_pCurrent);
}

// ---- the kinds edited in a dialog

void CDiagramView::ElementChangedByDialog(COlvoObject& element, const CRect& rcOld, int nWiden)
{
    // The old and the new area are both repainted, since a changed text can move or resize the
    // element. The caller must therefore measure rcOld before it changes anything. nWiden is added
    // on every side: with 16, an area of 100 by 40 becomes 132 by 72.
    const CPoint scroll = GetScrollPosition();
    for (CRect rc : {rcOld, element.GetUpdateRect(GetZoom())})
    {
        rc.InflateRect(nWiden, nWiden);
        rc.OffsetRect(-scroll);
        InvalidateDrawingRect(&rc, false);
    }
    CDiagramDrawState::Get().bRecompose = true;
    GetDocument()->SetModified();
}

// The dialog works on copies of the two texts, which go back into the element only for OK and the
// two rename answers. Renaming the page is left to EditThemeFrame, which gets the answer as the
// return value.
int IDiagramViewDialogs::EditThemeElement(CDiagramView& view, COlvoObject& theme)
{
    CString strStep(theme.GetStepName());
    CString strTheme(theme.GetText(false));
    const int nResult = RunThemeDialog(view, strStep, strTheme);
    if (nResult == IDOK || nResult == kThemeRenameToStep || nResult == kThemeRenameToTheme)
    {
        theme.SetStepName(strStep);
        theme.SetText(strTheme);
    }
    return nResult;
}

// Relies on BeginTextEdit having checked that there is a document. False means that nothing was
// changed, and lets the caller drop the undo step.
bool CDiagramView::EditThemeFrame(COlvoObject& theme)
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    COlvoDoc* pDoc = GetDocument();
    if (pDialogs == nullptr || !pDialogs->HasDialog(DiagramDialog::Theme))
        return false;
    const CRect rcOld = theme.GetUpdateRect(GetZoom());
    const int nResult = pDialogs->EditThemeElement(*this, theme);
    if (nResult != IDOK && nResult != kThemeRenameToStep && nResult != kThemeRenameToTheme)
        return false;
    // Both texts are read back from the element, because EditThemeElement hands over just its
    // result code.
    const CString strStep(theme.GetStepName());
    const CString strTheme(theme.GetText(false));
    const int nPage = pDoc->GetCurrentPageIndex();
    if (nResult == kThemeRenameToStep)
        RenamePage(nPage, strStep);
    else if (nResult == kThemeRenameToTheme)
        RenamePage(nPage, strTheme);
    // The theme of the first page, index 0, also becomes the document's title. On other pages it
    // sets the page theme alone.
    if (nPage == 0)
        pDoc->SetTitle(strTheme);
    pDoc->SetPageTheme(strTheme);
    ElementChangedByDialog(theme, rcOld, 16);
    return true;
}

bool CDiagramView::EditNote(COlvoObject& note)
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr || !pDialogs->HasDialog(DiagramDialog::Note))
        return false;
    // The dialog gets the note itself and not a copy, so the old area has to be measured before it
    // runs.
    const CRect rcOld = note.GetUpdateRect(GetZoom());
    if (!pDialogs->RunNoteDialog(*this, note))
        return false;
    ElementChangedByDialog(note, rcOld, 0);
    return true;
}

bool CDiagramView::EditWorkCard(COlvoObject& card)
{
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDialogs == nullptr || !pDialogs->HasDialog(DiagramDialog::WorkCard))
        return false;
    // The dialog edits a separate set of fields, and a cancel leaves the card untouched.
    // GetWorkCard returns the volume and fills in the two strings through its pointers.
    WorkCardFields fields;
    fields.nVolume = card.GetWorkCard(&fields.strText, &fields.strPerson);
    const CRect rcOld = card.GetUpdateRect(GetZoom());
    if (!pDialogs->RunWorkCardDialog(*this, fields))
        return false;
    card.SetWorkCard(fields.strText, fields.nVolume, fields.strPerson);
    ElementChangedByDialog(card, rcOld, 0);
    return true;
}

bool CDiagramView::EditQrCode(COlvoObject& code, bool& bRecorded)
{
    // This is a reference into the element's own data: the assignments after OK change the element
    // at once. Until then the dialog holds copies of the values.
    QrCodeProperty& settings = code.m_ObjectData.Property.QrCode;
    CQrCodeDialog dlg(this);
    dlg.m_strText = code.GetText(false);
    dlg.m_nCarrier = settings.CarrierFormat;
    dlg.m_nEntryType = settings.EntryType;
    dlg.m_nLevel = settings.ErrorLevel;
    dlg.m_nVersion = settings.Version;
    dlg.m_nMask = settings.MaskSetting;
    dlg.m_nCarried = settings.Flag;
    const INT_PTR nResult = dlg.DoModal();
    if (nResult == kQrCodeProperties)
    {
        // The sheet records a step of its own.
        if (bRecorded)
            GetDocument()->DiscardLastUndo();
        // Marks the step as already gone. Otherwise BeginTextEdit would see an unchanged element
        // and discard the step that the property sheet has just recorded.
        bRecorded = false;
        RunPropertySheet(&code);
        return false;
    }
    if (nResult != IDOK)
        return false;
    const CRect rcOld = code.GetUpdateRect(GetZoom());
    code.SetText(dlg.m_strText);
    settings.CarrierFormat = dlg.m_nCarrier;
    settings.EntryType = dlg.m_nEntryType;
    settings.ErrorLevel = dlg.m_nLevel;
    settings.Version = dlg.m_nVersion;
    settings.MaskSetting = dlg.m_nMask;
    settings.Flag = dlg.m_nCarried;
    // The cached drawing and the layout belong to the old settings. Both are renewed before
    // ElementChangedByDialog, which asks the element for its new area.
    code.ClearDrawCache();
    code.UpdateLayout(false);
    ElementChangedByDialog(code, rcOld, 0);
    return true;
}

// ---- file icons

CString CDiagramView::EmbeddedFileName(const char* pszText)
{
    return SafeBaseName(pszText);
}

CString CDiagramView::OpenEmbeddedFile(COlvoObject& icon)
{
    if (COlvoDoc* pDoc = GetDocument())
    {
        // An element with a container item is opened through that item. The bytes stored in the
        // icon are unpacked only when there is none.
        if (const COlvoCntrItem* pItem = pDoc->FindItemOf(&icon))
            return OpenContainerItem(*pItem);
    }
    const BYTE* pBytes = icon.m_pInherentData;
    const size_t nBytes = icon.m_ObjectData.InherentDataSize;
    const CString name = EmbeddedFileName(icon.GetText(false));
    // Nothing is written without data or a usable name, nor for a name that COlvoCntrItem counts
    // as a launcher. An empty result tells the caller that no file was opened.
    if (pBytes == nullptr || nBytes == 0 || name.IsEmpty() || COlvoCntrItem::IsLauncherName(name))
        return CString();
    // Only a new file of our own private folder is ever written: the
    // program's own files there, or a copy still open elsewhere, stay.
    const CString path = COlvoCntrItem::CreatePrivateCopyName(GetTempFolder(), name);
    if (path.IsEmpty())
        return CString();
    // A failed save may leave part of a file behind, so it is removed before giving up. unlink
    // gets the path converted from CP932, the encoding of the program's strings, to UTF-8.
    if (!SaveFileBytes(path, pBytes, nBytes))
    {
        ::unlink(Cp932ToUtf8(path.Str()).c_str());
        return CString();
    }
    // Files the program can import go to the document opener, others to the desktop. The path is
    // returned whatever the opener answers, so it says that the copy was written and not that
    // something opened it.
    if (IsImportableFile(path))
    {
        if (DocumentOpenerSlot())
            DocumentOpenerSlot()(path);
    }
    else if (DesktopOpenerSlot())
        DesktopOpenerSlot()(path);
    else
        OpenWithDesktop(path);
    return path;
}

// ---- embedded items: the open verb
CString CDiagramView::OpenContainerItem(const COlvoCntrItem& item)
{
    CString path;
    const COlvoCntrItem::Opener opener = DesktopOpenerSlot() ? DesktopOpenerSlot() : OpenWithDesktop;
    // A missing link target gets a message of its own with the path in it. The other two failures
    // leave the switch and share the general launch message below.
    switch (item.Open(opener, &path))
    {
    case COlvoCntrItem::OpenResult::Opened:
        return path;
    case COlvoCntrItem::OpenResult::Missing: {
        CString text;
        text.Format(ProgramString(kOpenFailed), item.GetLinkPath().GetString());
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return CString();
    }
    case COlvoCntrItem::OpenResult::NotOpenable:
    case COlvoCntrItem::OpenResult::Failed:
        break;
    }
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH, MB_ICONEXCLAMATION);
    return CString();
}
// ---- end of embedded items

bool CDiagramView::EditFileIcon(COlvoObject& icon)
{
    // Nothing of the document changes: the step goes again.
    OpenEmbeddedFile(icon);
    return false;
}

// ---- ending

CRect CDiagramView::EditedArea(COlvoObject& element)
{
    const int nZoom = GetZoom();
    CRect rc = element.GetUpdateRect(nZoom);
    // A magnified editor covers more than the zoomed element, so the full-size rectangle is moved
    // to the same corner and joined in. For example, (10,10)-(60,30) zoomed and (20,20)-(120,60)
    // at full size join to (10,10)-(110,50), and the margin of 3 makes that (7,7)-(113,53) before
    // scrolling is taken off.
    if (RealSizeEdit() && nZoom < 100)
    {
        CRect rcFull = element.GetUpdateRect(100);
        rcFull.OffsetRect(rc.TopLeft() - rcFull.TopLeft());
        rc.UnionRect(&rc, &rcFull);
    }
    rc.InflateRect(3, 3);
    rc.OffsetRect(-GetScrollPosition());
    return rc;
}

// Handles three cases in turn: a new text that is not yet in the document, no running edit of this
// view, and the edit of an existing element. It returns true when an edit was ended, and false
// when there was none for this view to end.
bool CDiagramView::EndInPlaceEdit(bool bCloseItem)
{
    if (bCloseItem && m_pActiveItem != nullptr)
        COlvoView::OnCancelEditCntr();
    PointerState& ps = Pointer();
    COlvoDoc* pDoc = GetDocument();
    CDiagramDrawState& state = CDiagramDrawState::Get();
    ps.pFreshCard = nullptr;

    // Text typed with the text tool becomes an element only when there is some.
    if (ps.pNew != nullptr && ps.pNew == ps.pEdited)
    {
        COlvoObject* pText = ps.pNew;
        // The pointers are cleared before the editor closes. Should closing it lead back into this
        // method, the second call finds no edit and cannot add or delete the element twice.
        ps.pNew = nullptr;
        ps.pEdited = nullptr;
        ps.bEditUndo = false;
        pText->EndInPlaceEdit();
        const char* pszText = pText->GetText(false);
        if (pDoc != nullptr && pszText != nullptr && *pszText != '\0')
        {
            // The step is recorded before AddObject, so that undoing it takes the new text off the
            // page again.
            pDoc->RecordUndo(DiagramCreateTools::kUndoEdit);
            pDoc->AddObject(pText);
            pDoc->SetModified();
            if (pDoc->IsPartitioned())
                InvalidateDrawingRect(nullptr, false);
            else
            {
                const CRect rc = EditedArea(*pText);
                InvalidateDrawingRect(&rc, false);
            }
            state.bRecompose = true;
        }
        else
        {
            // The element never reached the document, so the view has to delete it. Its area is
            // measured first, because the repaint needs it after the element is gone.
            const CRect rc = EditedArea(*pText);
            delete pText;
            InvalidateDrawingRect(&rc, false);
        }
        return true;
    }

    COlvoObject* pEdited = ps.pEdited;
    if (pEdited == nullptr || COlvoObject::GetEditState().pView != this || !pEdited->IsEditing())
    {
        // Another view's edit stays; a stale pointer goes.
        if (pEdited != nullptr && COlvoObject::GetEditState().pView == this)
        {
            ps.pEdited = nullptr;
            ps.bEditUndo = false;
        }
        return false;
    }

    // The area is taken while the edit is still open, since closing it can change the element's
    // size.
    const CRect rcArea = EditedArea(*pEdited);
    const bool bReported = pEdited->IsEditModified();
    const bool bClosed = pEdited->EndInPlaceEdit();
    // The step is kept when the text changed, whichever told it: a table
    // learns of its cells' changes only as they close.
    if (ps.bEditUndo && pDoc != nullptr)
    {
        // Without bEditUndo no step belongs to this edit, and the undo store is left alone;
        // discarding then would remove an earlier, unrelated step. A kept step has the undo limit
        // applied here, once it is certain to stay.
        if (bReported || bClosed)
            pDoc->ApplyUndoLimit();
        else
            pDoc->DiscardLastUndo();
    }
    ps.pEdited = nullptr;
    ps.bEditUndo = false;
    InvalidateDrawingRect(&rcArea, false);
    state.bRecompose = true;
    if (bClosed)
    {
        if (pEdited->IsGrid(true))
        {
            // An owned top-level frame names its page, and a nested one does so when it has a grid
            // attached. A top-level frame without an owner offers each of its cells instead;
            // RenameFramePage passes over a cell that has neither an attached grid nor an owner.
            if (pEdited->GetParent() == nullptr && pEdited->GetOwner() != nullptr)
                RenameFramePage(pEdited);
            else if (pEdited->GetParent() != nullptr && pEdited->GetAttachedGrid() != nullptr)
                RenameFramePage(pEdited);
            else if (pEdited->GetParent() == nullptr && pEdited->GetOwner() == nullptr)
            {
                for (int i = 0; i < COlvoObject::GridCellCount; ++i)
                    if (COlvoObject* pCell = pEdited->GetGridCell(i))
                        RenameFramePage(pCell);
            }
        }
        if (pDoc != nullptr)
            pDoc->SetModified();
    }

    if (IMainFrameServices* pFrame = GetFrameServices())
    {
        if (m_nSelected == 1 && m_pCurrent != nullptr)
        {
            pFrame->SetMessageText(m_pCurrent->GetIdLabel());
            pFrame->PushStatusMessage(kAltSelectHint);
            pFrame->PopStatusMessage();
        }
        else
            pFrame->ShowIdleMessage();
    }
    RefreshFormatToolBar();
    UpdateWindow();
    // The editor that had the keyboard is closed, so the view takes the focus back.
    SetFocus();
    return true;
}

// Brings the typed text into the element while its editor stays open. The pending undo step is not
// touched: EndInPlaceEdit still decides about it.
void CDiagramView::FlushEdit()
{
    COlvoObject* pEdited = Pointer().pEdited;
    COlvoDoc* pDoc = GetDocument();
    if (pEdited == nullptr || pDoc == nullptr || COlvoObject::GetEditState().pView != this || !pEdited->IsEditing())
        return;
    pEdited->FlushEdit();
    // With the selection tool, repainting the element is enough. With another tool the wider
    // edited area is recomposed and painted at once.
    if (m_nCurrentTool == ID_TOOL_SELECT)
        InvalidateElement(pEdited);
    else
    {
        const CRect rc = EditedArea(*pEdited);
        CDiagramDrawState::Get().bRecompose = true;
        InvalidateDrawingRect(&rc, false);
        UpdateWindow();
    }
    pDoc->SetModified();
}

BOOL CDiagramView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    const PointerState& ps = Pointer();
    if (pHeader != nullptr && pHeader->code == NM_EDITOR_ESCAPE && (ps.pEdited != nullptr || ps.pNew != nullptr))
    {
        // The fresh card and its two remembered values are copied before EndInPlaceEdit, which
        // clears pFreshCard. The card counts as fresh only if it is the element being edited.
        COlvoObject* pFresh = ps.pFreshCard == ps.pEdited ? ps.pFreshCard : nullptr;
        const int nSteps = ps.nFreshCardSteps;
        const bool bWasModified = ps.bModifiedBeforeFreshCard;
        EndInPlaceEdit(true);
        if (pFresh != nullptr)
            TakeBackEmptyCard(*pFresh, nSteps, bWasModified);
        if (pResult != nullptr)
            *pResult = 1;
        return TRUE;
    }
    return COlvoView::OnNotify(wParam, lParam, pResult);
}

// Removes a card that was added and left empty, as if it had never been there. It returns false
// and leaves the card alone if it has text, a parent or a child, or if the undo store has moved
// on.
bool CDiagramView::TakeBackEmptyCard(COlvoObject& card, int nSteps, bool bWasModified)
{
    COlvoDoc* pDoc = GetDocument();
    const char* pszText = card.GetText(false);
    if (pDoc == nullptr || (pszText != nullptr && *pszText != '\0') || card.GetParent() != nullptr ||
        card.GetChild() != nullptr)
        return false;
    // Only the step that added it may lie above the state before it.
    const CUndoStore& store = pDoc->GetUndoStore();
    // Count and position must both equal nSteps. With nSteps 1, a store at step 1 of 1 lets the
    // card go; a second step, or an undo back to position 0, keeps it.
    if (nSteps <= 0 || store.GetStepCount() != nSteps || store.GetPosition() != nSteps)
        return false;
    bool bOnPage = false;
    int n = 0;
    // The card is looked for by address, to be sure that it is still on the current list before it
    // is removed. The limit ends the walk even if the chain of elements runs in a circle.
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
        bOnPage = bOnPage || p == &card;
    if (!bOnPage)
        return false;
    if (card.IsSelected() || m_pCurrent == &card)
        DeselectAll(false, false);
    // The view's pointers to the card must be dropped before the delete below. This one is tested
    // again because DeselectAll may leave it set.
    if (m_pCurrent == &card)
        m_pCurrent = nullptr;
    PointerState& ps = Pointer();
    if (ps.pHyperlink == &card)
        ps.pHyperlink = nullptr;
    const CRect rc = EditedArea(card);
    pDoc->RemoveObject(&card);
    delete &card;
    // The step is discarded and not undone: the card has already been removed by hand, and no redo
    // should bring it back.
    pDoc->DiscardLastUndo();
    // A document that had changes before the card was added keeps its modified mark.
    if (!bWasModified)
    {
        // The caption loses the modified mark again.
        pDoc->SetModifiedFlag(FALSE);
        pDoc->SetTitle(CString(pDoc->GetTitleText()));
    }
    InvalidateDrawingRect(&rc, false);
    CDiagramDrawState::Get().bRecompose = true;
    RefreshOverview();
    return true;
}

// ---- nine-cell frames

int CDiagramView::FrameCellNumber(const COlvoObject* pCell)
{
    const COlvoObject* pFrame = pCell != nullptr ? pCell->GetParent() : nullptr;
    if (pFrame == nullptr || !pFrame->IsGrid(true))
        return 0;
    // Turns a grid index into the cell's number in the clockwise order: the centre, index 4, gives
    // 0, index 5 gives 4 and index 7 gives 6. Zero is also the answer for a cell outside a
    // nine-cell frame, so it does not prove that the cell is the centre.
    for (int n = 0; n < COlvoObject::GridCellCount; ++n)
    {
        if (pFrame->GetGridCell(kCellByNumber[n]) == pCell)
            return n;
    }
    return 0;
}

CString CDiagramView::GetFrameLabel(COlvoObject* pFrame)
{
    return pFrame != nullptr ? FrameLabel(*pFrame) : CString();
}

// Finds the page that belongs to a frame and gives it the frame's label. An attached grid decides
// first: its page may be any in the document. Without one, an owned frame renames the current
// page, and a frame with neither changes nothing.
void CDiagramView::RenameFramePage(COlvoObject* pFrame)
{
    COlvoDoc* pDoc = GetDocument();
    if (pFrame == nullptr || pDoc == nullptr)
        return;
    if (COlvoObject* pAttached = pFrame->GetAttachedGrid())
    {
        for (int i = 0; i < pDoc->GetPageCount(); ++i)
        {
            COlvoPage* pPage = pDoc->GetPage(i);
            // The attached grid is looked up by its id, page by page, and the first page that has
            // it is renamed. If no page does, no name changes.
            if (pPage != nullptr && pPage->FindObjectById(pAttached->GetID()) != nullptr)
            {
                RenamePage(i, GetFrameLabel(pFrame));
                return;
            }
        }
    }
    else if (pFrame->GetOwner() != nullptr)
        RenamePage(pDoc->GetCurrentPageIndex(), GetFrameLabel(pFrame));
}
