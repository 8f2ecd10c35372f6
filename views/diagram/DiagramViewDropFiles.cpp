// Drops from outside the document: files from the file manager, pictures
// and links from a browser, and text, each becoming new elements at the
// drop point in one undo step. Every byte of a drop comes from another
// program, so files and blocks are read within their sizes.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/FileTypes.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/CodePage.h"
#include "framework/core/FileBytes.h"
#include "framework/os/FileAttributes.h"
#include "framework/win/Clipboard.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/DropCommands.h"

#include <algorithm>

namespace
{

constexpr UINT kUndoInsert = 40297;
// "貼り付け"
constexpr UINT kUndoPasteFiles = 40374;
constexpr UINT kDroppedFileUnprocessable = 40199;
constexpr UINT kHyperlinkStyle = 40092;
// Each next file of a drop lands this much further right and down.
constexpr int kFileStep = 16;
// A drop names at most this many files.
constexpr UINT kMaxDroppedFiles = 4096;

// Takes over the block: it is freed here even when locking fails, so the caller must not use or
// free the handle afterwards. The copy is as long as GlobalSize reports, which can be more than
// the program that made the block asked for, so readers have to find the end of their data
// themselves.
std::vector<BYTE> BlockOf(HGLOBAL h)
{
    std::vector<BYTE> bytes;
    if (h == nullptr)
        return bytes;
    const SIZE_T n = GlobalSize(h);
    if (const auto* p = static_cast<const BYTE*>(GlobalLock(h)))
    {
        bytes.assign(p, p + n);
        GlobalUnlock(h);
    }
    GlobalFree(h);
    return bytes;
}

// An absent format and an empty block both come back as an empty vector, so callers need only test
// the bytes.
std::vector<BYTE> DataOf(COleDataObject& data, UINT cf)
{
    return data.IsDataAvailable(static_cast<CLIPFORMAT>(cf)) ? BlockOf(data.GetGlobalData(static_cast<CLIPFORMAT>(cf)))
                                                             : std::vector<BYTE>();
}

// The text of a CF_TEXT block, up to its zero.
CString TextOfBlock(const std::vector<BYTE>& bytes)
{
    // The search stops at the block's size as well as at a zero, because a block without a
    // terminator must not be read past its end.
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0)
        ++n;
    return CString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(n));
}

// The file names of a file list, at most kMaxDroppedFiles of them.
std::vector<CString> FilesOfList(HDROP hDrop)
{
    std::vector<CString> files;
    if (hDrop == nullptr)
        return files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT nFiles = std::min(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), kMaxDroppedFiles);
    for (UINT i = 0; i < nFiles; ++i)
    {
        char szPath[MAX_PATH] = {};
        // A name that can't be fetched is left out, so the result may be shorter than the count.
        if (DragQueryFile(hDrop, i, szPath, MAX_PATH) > 0)
            files.emplace_back(szPath);
    }
    return files;
}

// The list got from a data object belongs to the receiver, so it is released here once the names
// are copied. PasteFileList calls FilesOfList directly because its handle must not be released.
std::vector<CString> FilesOf(COleDataObject& data)
{
    HGLOBAL hDrop = data.GetGlobalData(CF_HDROP);
    std::vector<CString> files = FilesOfList(hDrop);
    if (hDrop != nullptr)
        DragFinish(hDrop);
    return files;
}

bool HasDropFormat(COleDataObject* pData)
{
    return pData != nullptr && (pData->IsDataAvailable(CF_HDROP) || pData->IsDataAvailable(CF_TEXT));
}

} // namespace

// ---- drag enter and over

DWORD CDiagramView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return OnDragOver(pDataObject, dwKeyState, point);
}

DWORD CDiagramView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    if (!HasDropFormat(pDataObject) || !rcDraw.PtInRect(point))
        return DROPEFFECT_NONE;
    // Both keys have to be down for a link, hence the comparison with the full mask: Ctrl alone or
    // Shift alone still gives a copy. Text can't be linked.
    if ((dwKeyState & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT) && pDataObject->IsDataAvailable(CF_HDROP))
        return DROPEFFECT_LINK;
    return DROPEFFECT_COPY;
}

// ---- the drop

BOOL CDiagramView::OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDataObject == nullptr)
        return FALSE;
    // Linking leaves before the undo step below is recorded, since InsertLinkedFiles records and
    // discards its own.
    if ((dropEffect & DROPEFFECT_LINK) && pDataObject->IsDataAvailable(CF_HDROP))
        return InsertLinkedFiles(FilesOf(*pDataObject), point) ? TRUE : FALSE;

    BeginWaitCursor();
    DeselectAll(false, true);
    // Recorded before the kind of drop is known; if nothing comes of it, the step is discarded
    // further down, so each path in between may simply leave pNew null.
    pDoc->RecordUndo(kUndoInsert);
    const CPoint pt = ClientToDoc(point);
    COlvoObject* pNew = nullptr;
    bool bFiles = false;
    CString strFailure;

    if (pDataObject->IsDataAvailable(CF_HDROP))
        bFiles = InsertDroppedFiles(FilesOf(*pDataObject), pt.x, pt.y);
    const UINT cfHtml = RegisterClipboardFormat("HTML Format");
    // Files take precedence: the HTML block is searched for a picture only when no file was
    // inserted.
    const CString strPicture = bFiles ? CString() : PictureAddressOfHtml(DataOf(*pDataObject, cfHtml));
    if (!bFiles && !strPicture.IsEmpty())
    {
        // A browser's picture: read from its address.
        std::vector<BYTE> bytes;
        int nStatus = 0;
        const DownloadFailure failure = DownloadPicture(strPicture, bytes, nStatus, GetDownloadLimits());
        if (failure == DownloadFailure::None)
            pNew = AddPictureFrameAt(bytes, pt);
        // A download can succeed and still bring something that gives no frame; that case is
        // reported as not being a picture instead of as a network failure.
        if (pNew == nullptr)
            strFailure = DownloadFailureMessage(
                strPicture, failure == DownloadFailure::None ? DownloadFailure::NotPicture : failure, nStatus);
    }
    else if (!bFiles && !pDataObject->IsDataAvailable(CF_HDROP))
    {
        const UINT cfGroup = RegisterClipboardFormat("FileGroupDescriptor");
        // The same text plays different parts below: it is the link of a picture or of a shortcut,
        // and becomes the content of a frame only when neither of those formats is present.
        const CString strText =
            pDataObject->IsDataAvailable(CF_TEXT) ? TextOfBlock(DataOf(*pDataObject, CF_TEXT)) : CString();
        // One drag can offer several formats at once. The first match in the order bitmap,
        // shortcut, plain text wins, so a drop makes a single element.
        if (pDataObject->IsDataAvailable(CF_DIB))
        {
            pNew = AddPictureFrameAt(DataOf(*pDataObject, CF_DIB), pt);
            if (pNew != nullptr)
            {
                pNew->GetDiagramStyle()->Shape = 0;
                pNew->SetHyperLink(strText);
                // A picture that only links to its own file keeps no link.
                const std::vector<BYTE> contents = DataOf(*pDataObject, RegisterClipboardFormat("FileContents"));
                // The link is set first and then read back from the element for this comparison,
                // so the two calls must stay in this order.
                if (FileContentsEndsLink(contents, pNew->GetHyperLink()))
                    pNew->SetHyperLink("");
            }
        }
        else if (pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(cfGroup)))
        {
            const CString strTitle = FirstNameOfGroupDescriptor(DataOf(*pDataObject, cfGroup));
            if (!strTitle.IsEmpty())
            {
                pNew = AddTextFrameAt(strTitle, pt, 0);
                if (pNew != nullptr)
                {
                    if (const StyleEntry* pStyle = pDoc->GetStyleTable().Find(OlvoLoadString(kHyperlinkStyle)))
                        pNew->SetStyle(pStyle, TRUE);
                    pNew->SetHyperLink(strText);
                    // The style and link are set after AddTextFrameAt has already fitted and
                    // centred the frame, so it is measured and centred again. If the refitted
                    // centre is at x 130 and the drop at x 100, the frame moves by -30.
                    pNew->InvalidateBounds();
                    pNew->FitToContent();
                    const CRect rc = pNew->GetRect(100, true, false, true, false);
                    pNew->OffsetBy(pt.x - rc.CenterPoint().x, pt.y - rc.CenterPoint().y);
                }
            }
        }
        else if (!strText.IsEmpty())
        {
            const SystemConfigSettings& config = GetProgramSettings().SystemConfig;
            // A count of 0 tells AddTextFrameAt not to wrap, so the configured character count is
            // used only when wrapping is switched on.
            pNew = AddTextFrameAt(strText, pt, config.TextDropWordWrap == 1 ? config.TextDropCharCount : 0);
        }
    }

    // Pictures still being written are inserted later, in this step.
    const bool bMade = bFiles || pNew != nullptr || !m_pictureQueue.empty();
    // Taking the step back keeps a drop that made nothing from leaving an undo entry that undoes
    // nothing.
    if (!bMade)
        pDoc->DiscardLastUndo();
    if (pNew != nullptr)
    {
        // Elements made from files were already selected and counted by AddDroppedToSelection;
        // only the single element of the other paths is selected here.
        pNew->SetSelect(true);
        m_pCurrent = pNew;
        m_nSelected = 1;
    }
    EndWaitCursor();
    // The message waits until the undo step is settled and the wait cursor is gone, because the
    // box runs its own message loop.
    if (!strFailure.IsEmpty())
        AfxMessageBox(strFailure, MB_ICONWARNING);
    if (!bMade)
        return FALSE;
    UpdateSelectionInfo();
    UpdateActiveItemRect();
    pDoc->SetModified();
    SetFocus();
    RedrawAll();
    return TRUE;
}

// ---- files

bool CDiagramView::PasteFileList(CPoint ptAt)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || !::OpenClipboard(this))
        return false;
    // The clipboard's block stays the clipboard's.
    const std::vector<CString> files = FilesOfList(static_cast<HDROP>(GetClipboardData(CF_HDROP)));
    // The names are copied by now; the handle must not be used once the clipboard is closed.
    CloseClipboard();
    if (files.empty())
        return false;
    BeginWaitCursor();
    DeselectAll(false, true);
    pDoc->RecordUndo(kUndoPasteFiles);
    // A picture that was only queued counts as success too, otherwise its undo step would be
    // thrown away before the picture arrives.
    const bool bMade = InsertDroppedFiles(files, ptAt.x, ptAt.y) || !m_pictureQueue.empty();
    EndWaitCursor();
    if (!bMade)
    {
        pDoc->DiscardLastUndo();
        return false;
    }
    UpdateSelectionInfo();
    UpdateActiveItemRect();
    pDoc->SetModified();
    RedrawAll();
    return true;
}

bool CDiagramView::InsertDroppedFiles(const std::vector<CString>& files, int x, int y)
{
    // The queue starts empty, so whatever it holds after the loop came from this list of files;
    // PasteFileList relies on that when it tests the queue.
    m_pictureQueue.clear();
    m_nSelected = 0;
    CPoint pt(x, y);
    bool bInserted = false;
    for (const CString& strPath : files)
    {
        // The call stands left of the || so that it runs for each file; the other way round, the
        // first success would stop the rest from being inserted.
        bInserted = InsertDroppedFile(strPath, pt) || bInserted;
        // The offset grows for failed and queued files as well: three files dropped at (100, 100)
        // have their places at 100, 116 and 132 whatever happens to the second.
        pt.Offset(kFileStep, kFileStep);
    }
    return bInserted;
}

// Returns true only when an element was added now. False covers refused, reported and queued files
// alike, so callers also look at m_pictureQueue. Text and picture frames are put into the document
// by the functions that make them, while icons are added at the end here.
bool CDiagramView::InsertDroppedFile(const CString& strPath, CPoint ptAt)
{
    COlvoDoc* pDoc = GetDocument();
    ULONGLONG nLength = 0;
    const bool bThere = RegularFileLength(strPath, nLength);
    if (IsImageFileName(strPath) && (!bThere || nLength == 0))
    {
        // Perhaps still being written: tried again by timer 8.
        QueuePictureFile(strPath, ptAt);
        return false;
    }
    std::vector<BYTE> bytes;
    // The limit is checked against the reported length and passed to the read again, since another
    // program can make the file grow between the two.
    if (!bThere || nLength > kMaxDroppedBytes || !ReadFileBytes(strPath, bytes, kMaxDroppedBytes))
    {
        ReportUnprocessableFile(strPath);
        return false;
    }
    COlvoObject* pElement = nullptr;
    if (IsTvxFile(strPath) || IsDvpFile(strPath))
    {
        if (RefuseUnstorableName(strPath))
            return false;
        pElement = MakeFileIcon(strPath, bytes, true, ptAt);
    }
    else if (IsDvtFile(strPath) || strPath.Right(4).CompareNoCase(".txt") == 0)
    {
        CString strText;
        // Bytes that don't decode as text are reported and don't fall through to a file icon.
        if (DecodeDroppedText(bytes, strText) != DroppedTextResult::Text)
        {
            ReportUnprocessableFile(strPath);
            return false;
        }
        AddDroppedToSelection(AddTextFrameAt(strText, ptAt, 0));
        return true;
    }
    else if (IsImageFileName(strPath))
    {
        // The length was not zero a moment ago, but the read brought nothing: the writer may have
        // truncated the file in between, so it is queued like an empty one.
        if (bytes.empty())
        {
            QueuePictureFile(strPath, ptAt);
            return false;
        }
        COlvoObject* pFrame = AddPictureFrameAt(bytes, ptAt);
        if (pFrame == nullptr)
        {
            ReportUnprocessableFile(strPath);
            return false;
        }
        AddDroppedToSelection(pFrame);
        return true;
    }
    else if (RefuseUnstorableName(strPath))
        return false;
    else
        pElement = MakeFileIcon(strPath, bytes, true, ptAt);
    // Other kinds of file become an icon that is made from the file's bytes, once the name has
    // passed the check above.
    if (pElement == nullptr)
    {
        ReportUnprocessableFile(strPath);
        return false;
    }
    pDoc->AddObject(pElement);
    AddDroppedToSelection(pElement);
    return true;
}

bool CDiagramView::InsertLinkedFiles(const std::vector<CString>& files, CPoint ptClient)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || files.empty())
        return false;
    BeginWaitCursor();
    DeselectAll(false, true);
    pDoc->RecordUndo(kUndoInsert);
    CPoint pt = ClientToDoc(ptClient);
    // The first linked file lies one step up and left of the pointer: dropped at (100, 100), it
    // goes to (84, 84) and the second to (100, 100).
    pt.Offset(-kFileStep, -kFileStep);
    bool bInserted = false;
    for (const CString& strPath : files)
    {
        if (RefuseUnstorableName(strPath))
            continue;
        ULONGLONG nLength = 0;
        // The file has to exist, but its contents are not read: the icon is made with an empty
        // byte vector.
        COlvoObject* pElement =
            RegularFileLength(strPath, nLength) ? MakeFileIcon(strPath, std::vector<BYTE>(), false, pt) : nullptr;
        if (pElement == nullptr)
        {
            // The wait cursor is lifted while the message is open and put back for the remaining
            // files.
            EndWaitCursor();
            ReportUnprocessableFile(strPath);
            BeginWaitCursor();
            continue;
        }
        pDoc->AddObject(pElement);
        AddDroppedToSelection(pElement);
        bInserted = true;
        // Reached only after an insertion, so skipped files leave no gap in the row, unlike in
        // InsertDroppedFiles.
        pt.Offset(kFileStep, kFileStep);
    }
    if (!bInserted)
        pDoc->DiscardLastUndo();
    else
    {
        UpdateSelectionInfo();
        pDoc->SetModified();
    }
    RedrawAll();
    EndWaitCursor();
    return bInserted;
}

// ---- the new elements

COlvoObject* CDiagramView::AddTextFrameAt(const CString& strText, CPoint ptCentre, int nWrapChars)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = CreateObjectOfKind(ElementKind::TextBox, ptCentre.x, ptCentre.y, 0, 0, true);
    if (pDoc == nullptr || pFrame == nullptr)
        return nullptr;
    pFrame->SetText(strText);
    // The width is kept within 2 to 800 characters: 1 becomes 2 and 1000 becomes 800. Zero or less
    // means no wrapping, and the frame grows with its text.
    if (nWrapChars > 0)
        pFrame->SetWidthInChars(std::clamp(nWrapChars, 2, 800));
    else
        pFrame->SetAutoExpand(10);
    pFrame->InvalidateBounds();
    pFrame->FitToContent();
    pDoc->AddObject(pFrame);
    // The size is known only after fitting, so the frame is first made at the point and then
    // shifted until its centre lies there.
    const CRect rc = pFrame->GetRect(100, true, false, true, false);
    pFrame->OffsetBy(ptCentre.x - rc.CenterPoint().x, ptCentre.y - rc.CenterPoint().y);
    return pFrame;
}

COlvoObject* CDiagramView::AddPictureFrameAt(const std::vector<BYTE>& bytes, CPoint ptCentre)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || bytes.empty() || bytes.size() > kMaxDroppedBytes)
        return nullptr;
    COlvoObject* pFrame = CreateObjectOfKind(ElementKind::PictureBox, ptCentre.x, ptCentre.y, 0, 0, true);
    if (pFrame == nullptr)
        return nullptr;
    pFrame->SetPictureData(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), true);
    const CSize natural = pFrame->GetPictureSize();
    // A picture without a positive size is taken as unreadable. The frame is not in the document
    // yet, so it has to be deleted here.
    if (natural.cx <= 0 || natural.cy <= 0)
    {
        delete pFrame;
        return nullptr;
    }
    // Placed so that the picture's middle is at the point: 200 by 100 at (300, 300) gives a top
    // left corner of (200, 250).
    pFrame->SetRect(CRect(CPoint(ptCentre.x - natural.cx / 2, ptCentre.y - natural.cy / 2), natural));
    pDoc->AddObject(pFrame);
    return pFrame;
}

// Counts on top of m_nSelected, so callers clear the selection first. With several files the last
// one added stays the current element.
void CDiagramView::AddDroppedToSelection(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return;
    pElement->SetSelect(true);
    m_pCurrent = pElement;
    ++m_nSelected;
    InvalidateObject(pElement, false, true, false);
    UpdateActiveItemRect();
}

void CDiagramView::ReportUnprocessableFile(const CString& strPath)
{
    CString text;
    // The loaded string serves as the format and the path is its only argument, so a translation
    // may hold no more than one string placeholder.
    text.Format(LoadProgramString(kDroppedFileUnprocessable), strPath.GetString());
    AfxMessageBox(text, MB_ICONWARNING);
}
