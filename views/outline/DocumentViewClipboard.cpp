// The document view's clipboard, the copy to the word processor and the
// export command.
#include "document/OlvoDoc.h"
#include "foundation/files/TempFiles.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/controls/TextEntry.h"
#include "views/outline/DocumentView.h"
#include "views/outline/OutlineDialogs.h"

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr UINT IDS_EXPORT_TITLE = 40083;
constexpr UINT IDS_WORD_TEMP_FAILED = 40781;
constexpr UINT IDS_WORD_WRITE_FAILED = 40782;
constexpr UINT IDS_WORD_OPEN_FAILED = 40783;
constexpr const char* kRtfType = "application/rtf";

// The dot counts only when it stands after the last slash of either kind, so "/tmp/v1.rtf/out"
// (dot at 7, slash at 11) has no extension. With neither present both positions are -1 and the
// answer is false. Case is ignored.
bool HasExtension(const CString& strPath, const char* pszExt)
{
    const int nDot = strPath.ReverseFind('.');
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    return nDot > nSlash && strPath.Mid(nDot + 1).CompareNoCase(pszExt) == 0;
}

// A new private file "Outline%08X.rtf" in the temporary folder; empty when
// none can be made.
CString MakeRtfTempFile()
{
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
        return CString();
    // Starting at the process id keeps concurrent processes mostly on different names: id 4660
    // tries Outline00001234.rtf, then Outline00001235.rtf, for at most 1000 names. A result of 1
    // takes the name, a negative one ends the search, and anything else moves on to the next
    // number.
    for (unsigned n = static_cast<unsigned>(::getpid()), i = 0; i < 1000; ++i, ++n)
    {
        CString strName;
        strName.Format("%sOutline%08X.rtf", static_cast<const char*>(strFolder), n);
        const int nMade = CreatePrivateFile(strName);
        if (nMade == 1)
            return strName;
        if (nMade < 0)
            break;
    }
    return CString();
}
} // namespace

// An open entry takes the copy for its own text; otherwise the whole outline is copied.
void CDocumentView::OnEditCopy()
{
    if (m_pEntry)
    {
        m_pEntry->SendMessage(WM_COPY, 0, 0);
        return;
    }
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || !::OpenClipboard(GetSafeHwnd()))
        return;
    ::EmptyClipboard();
    // The clipboard is emptied once, before the first writer, so the formats collect side by side;
    // emptying it between writers would drop the earlier ones.
    WritePageOutline(pDoc->GetCurrentPageIndex(), nullptr);
    WriteRtf(nullptr);
    WriteHtml(nullptr);
    ::CloseClipboard();
}

// Works only on text inside the open entry; without one no paragraph is touched.
void CDocumentView::OnEditCut()
{
    if (m_pEntry)
        m_pEntry->SendMessage(WM_CUT, 0, 0);
}

void CDocumentView::OnEditClear()
{
    if (m_pEntry)
        m_pEntry->SendMessage(WM_CLEAR, 0, 0);
}

void CDocumentView::OnEditPaste()
{
    if (m_pEntry)
        m_pEntry->Paste();
}

void CDocumentView::OnUpdateEditCutClear(CCmdUI* pCmdUI)
{
    // Both ends stay 0 without an entry window, which reads as an empty selection. A caret at 5,5
    // disables the command, a selection 2,5 enables it.
    int nStart = 0;
    int nEnd = 0;
    if (m_pEntry && m_pEntry->GetSafeHwnd() != nullptr)
        m_pEntry->GetSel(nStart, nEnd);
    pCmdUI->Enable(m_pEntry != nullptr && nStart != nEnd);
}

void CDocumentView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (!m_pEntry)
    {
        // Without an entry the copy takes the outline and needs no selection.
        pCmdUI->Enable(TRUE);
        return;
    }
    OnUpdateEditCutClear(pCmdUI);
}

void CDocumentView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pEntry != nullptr && ::IsClipboardFormatAvailable(CF_TEXT));
}

// The word processor here is the desktop's handler of RTF files: the outline
// goes into a private temporary file that the handler opens.
void CDocumentView::OnCopyToWordProcessor()
{
    // Applied first, so that text still being typed reaches the written file.
    EndInPlaceEdit(true);
    IOutlineDialogs& dialogs = GetOutlineDialogs();
    const CString strPath = MakeRtfTempFile();
    if (strPath.IsEmpty())
    {
        dialogs.ShowMessage(*this, LoadProgramString(IDS_WORD_TEMP_FAILED));
        return;
    }
    if (!WriteRtf(strPath))
    {
        // Drops the file already created, which may be incomplete.
        std::remove(strPath);
        dialogs.ShowMessage(*this, LoadProgramString(IDS_WORD_WRITE_FAILED));
        return;
    }
    if (!OpenWithDesktop(strPath))
        dialogs.ShowMessage(*this, LoadProgramString(IDS_WORD_OPEN_FAILED));
}

void CDocumentView::OnUpdateCopyToWordProcessor(CCmdUI* pCmdUI)
{
    // Asked once per view: a menu update must not start a process each time.
    if (m_nRtfHandler < 0)
        m_nRtfHandler = HasDesktopHandler(kRtfType) ? 1 : 0;
    pCmdUI->Enable(m_nRtfHandler == 1);
}

void CDocumentView::OnExport()
{
    EndInPlaceEdit(true);
    CString strPath;
    if (!GetOutlineDialogs().RunExportDialog(*this, LoadProgramString(IDS_EXPORT_TITLE),
                                             LoadProgramString(IDS_OUTLINE_EXPORT_FILTER), strPath))
        return;
    // Repaints what the dialog covered before the export keeps the thread busy.
    UpdateWindow();
    BeginWaitCursor();
    // The extension is consulted only when this call answers false; "plan.HTM" then goes to
    // WriteHtml.
    if (!ExportCurrentPage(strPath))
    {
        if (HasExtension(strPath, "rtf"))
            WriteRtf(strPath);
        else if (HasExtension(strPath, "htm") || HasExtension(strPath, "html"))
            WriteHtml(strPath);
        else if (HasExtension(strPath, "pdf"))
            ExportPdf(strPath);
    }
    EndWaitCursor();
}
