/*
 * Carries out commands on the selected or listed elements of a page and answers lookups whose
 * result the caller acts on. The commands gather their targets with ForEachPageElement or
 * GetSelectedElements and report through CEditFeedback. Those that alter element data open a
 * CUndoStep only once there is something to change and call Keep after the last change; selecting
 * opens none. ClassifyHyperlink opens nothing itself: it reads the link text and the file's mode
 * and returns an action with a target. The page, text and memo lookups set nothing on an element,
 * though NextPartialDiagramName advances the caller's counter.
 */
#include "views/editing/OtherElementCommands.h"

#include "document/OlvoCntrItem.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/CodePage.h"
#include "model/element/OlvoObject.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <array>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace
{

// A combination member that is not its head: selected through its head.
bool IsCombinationMember(const COlvoObject& e)
{
    return e.GetCombineHead(true) != nullptr;
}

// Both select-all commands share this test, so a change here reaches both. A protected element
// passes only while bIgnoreProtection is set.
bool IsSelectableForAll(const CEditContext& c, const COlvoObject& e)
{
    return !e.IsDeleted() && e.IsVisible() && (c.bIgnoreProtection || !e.IsProtected()) && !IsCombinationMember(e);
}

bool HasExtension(const CString& strName, const char* pszExt)
{
    const int nLength = static_cast<int>(std::char_traits<char>::length(pszExt));
    // The strict comparison demands at least one character before the extension: "a.SH" matches
    // ".sh", but a string that is just ".sh" does not.
    return strName.GetLength() > nLength && strName.Right(nLength).CompareNoCase(pszExt) == 0;
}

// The program's documents, opened by the program itself.
bool IsOwnDocument(const CString& strPath)
{
    return HasExtension(strPath, ".tvx") || HasExtension(strPath, ".dvp") || HasExtension(strPath, ".dvt");
}

// Names a desktop or a shell would run rather than show.
bool IsScriptOrProgramName(const CString& strPath)
{
    static constexpr std::array<const char*, 22> kRun = {
        ".sh",  ".bash", ".csh", ".zsh", ".ksh", ".py",  ".pl",  ".rb",  ".php",      ".js",  ".jar",
        ".exe", ".com",  ".bat", ".cmd", ".vbs", ".wsf", ".msi", ".scr", ".appimage", ".run", ".bin"};
    return COlvoCntrItem::IsLauncherName(strPath) ||
           std::any_of(kRun.begin(), kRun.end(), [&](const char* p) { return HasExtension(strPath, p); });
}

// A URL scheme at the start ("http:"), lower-cased; empty for a path. One
// letter before the colon is a drive, not a scheme.
CString SchemeOf(const CString& strLink)
{
    const int nColon = strLink.Find(':');
    // Find gives -1 without a colon and 0 for a leading one; both end here, as does "C:\x" with
    // its colon at 1.
    if (nColon < 2)
        return CString();
    for (int i = 0; i < nColon; ++i)
    {
        const char ch = strLink[i];
        const bool bOk = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                         (i > 0 && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.'));
        if (!bOk)
            return CString();
    }
    CString scheme = strLink.Left(nColon);
    scheme.MakeLower();
    return scheme;
}

} // namespace

// Adds to the selection and clears nothing: an element that fails the test keeps the state it had.
// Elements that were already selected are counted too.
int SelectAllElements(CEditContext& c, CEditFeedback& f)
{
    int nCount = 0;
    COlvoObject* pLast = nullptr;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (!IsSelectableForAll(c, *p))
            return;
        p->SetSelect(true);
        pLast = p;
        ++nCount;
    });
    if (nCount > 0)
    {
        f.SelectionChanged();
        f.CurrentChanged(pLast);
        f.RepaintAll();
    }
    return nCount;
}

int SelectAllOfSameKind(CEditContext& c, CEditFeedback& f)
{
    COlvoObject* pCurrent = c.sel.pCurrent;
    if (pCurrent == nullptr)
        return 0;
    int nCount = 0;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (!IsSelectableForAll(c, *p) || !p->IsSameKind(*pCurrent))
            return;
        p->SetSelect(true);
        f.Repaint(p);
        ++nCount;
    });
    // Sent even when no element passed the test, unlike in SelectAllElements. The current element
    // stays the same one.
    f.SelectionChanged();
    f.CurrentChanged(pCurrent);
    return nCount;
}

bool SetSelectionAnimationEffect(CEditContext& c, CEditFeedback& f, int nEffect)
{
    // The command range gives the limit: 33511 - 33499 = 12, so 0 to 12 pass.
    if (nEffect < 0 || nEffect > static_cast<int>(kCmdAnimationEffectLast - kCmdAnimationEffectFirst))
        return false;
    std::vector<COlvoObject*> targets;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        // Filtering before the undo step opens lets a selection with nothing visible return false
        // without recording anything.
        if (p->IsVisible())
            targets.push_back(p);
    }
    if (targets.empty())
        return false;
    CUndoStep step(c, kOtherUndoProperties);
    for (COlvoObject* p : targets)
    {
        p->SetAnimationEffect(nEffect);
        f.Repaint(p);
    }
    f.Changed();
    step.Keep();
    return true;
}

bool CanExchangeWorkCards(const CEditContext& c)
{
    if (c.sel.nSelectCount != 2)
        return false;
    const std::vector<COlvoObject*> selected = GetSelectedElements(c);
    // The list's size is tested besides the counter because ExchangeWorkCards takes entries 0 and
    // 1 on the strength of this answer.
    return selected.size() == 2 && selected[0]->IsWorkCard(true) && selected[1]->IsWorkCard(true);
}

bool ExchangeWorkCards(CEditContext& c, CEditFeedback& f)
{
    if (!CanExchangeWorkCards(c))
        return false;
    const std::vector<COlvoObject*> cards = GetSelectedElements(c);
    COlvoObject* a = cards[0];
    COlvoObject* b = cards[1];
    CUndoStep step(c, kOtherUndoProperties);
    CString strTextA, strPersonA, strTextB, strPersonB;
    // Both cards are read in full before either is written; otherwise the first write would
    // destroy the values the second card is to receive.
    const int nVolumeA = a->GetWorkCard(&strTextA, &strPersonA);
    const int nVolumeB = b->GetWorkCard(&strTextB, &strPersonB);
    a->SetWorkCard(strTextB, nVolumeB, strPersonB);
    b->SetWorkCard(strTextA, nVolumeA, strPersonA);
    f.Repaint(a);
    f.Repaint(b);
    f.RepaintAll();
    f.Changed();
    step.Keep();
    return true;
}

// A refusal by scheme or host leaves strTarget empty, while one by name or file mode leaves the
// path in it, so callers must go by the returned action and not by whether there is a target.
HyperlinkAction ClassifyHyperlink(const char* pszLink, const char* pszDocumentFolder, CString& strTarget)
{
    strTarget.Empty();
    CString strLink = pszLink != nullptr ? pszLink : "";
    strLink.Trim();
    if (strLink.IsEmpty())
        return HyperlinkAction::None;
    const CString scheme = SchemeOf(strLink);
    if (!scheme.IsEmpty() && scheme != "file")
    {
        // Addresses the desktop shows in a browser or a mail program; any
        // other scheme names a handler program of its own.
        if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto")
            return HyperlinkAction::Refused;
        strTarget = strLink;
        return HyperlinkAction::OpenDesktop;
    }
    CString strPath = strLink;
    if (scheme == "file")
    {
        strPath = strLink.Mid(5);
        if (strPath.Left(2) == "//")
            strPath = strPath.Mid(2);
        // "file://host/path" names the host first; only the local one counts.
        if (!strPath.IsEmpty() && strPath[0] != '/')
            return HyperlinkAction::Refused;
    }
    if (strPath.IsEmpty())
        return HyperlinkAction::None;
    // Folder "/work" and link "a.txt" give "/work/a.txt". Without a folder the path stays
    // relative.
    if (strPath[0] != '/' && pszDocumentFolder != nullptr && pszDocumentFolder[0] != '\0')
    {
        CString strFolder = pszDocumentFolder;
        if (strFolder.Right(1) != "/")
            strFolder += "/";
        strPath = strFolder + strPath;
    }
    strTarget = strPath;
    // Decided by the name alone, before the file system is asked, so a missing document still
    // yields OpenDocument.
    if (IsOwnDocument(strPath))
        return HyperlinkAction::OpenDocument;
    if (IsScriptOrProgramName(strPath))
        return HyperlinkAction::Refused;
    const std::string strNative = Cp932ToUtf8(strPath.GetString());
    struct stat st = {};
    // When stat fails, as for a missing file, the link falls through to OpenDesktop with only its
    // name tested. stat follows symbolic links, so a link is judged by what it points to. The
    // execute test is limited to regular files because folders normally carry that permission as
    // well.
    if (::stat(strNative.c_str(), &st) == 0)
    {
        // A folder is shown; a file that may be run never is.
        if (S_ISREG(st.st_mode) && ::access(strNative.c_str(), X_OK) == 0)
            return HyperlinkAction::Refused;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return HyperlinkAction::Refused;
    }
    return HyperlinkAction::OpenDesktop;
}

CString NextPartialDiagramName(const COlvoDoc& doc, int& nCounter)
{
    const CString strFormat = LoadProgramString(kPartialDiagramNameString);
    auto taken = [&doc](const CString& name) {
        for (int i = 0; i < doc.GetPageCount(); ++i)
        {
            const char* psz = doc.GetPageName(i);
            if (psz != nullptr && name == psz)
                return true;
        }
        return false;
    };
    // One name per page at most can be taken, so the search ends.
    CString name;
    for (int n = 0; n <= doc.GetPageCount(); ++n)
    {
        // With the counter at 1 and the names for 1 and 2 taken, the third pass returns the name
        // for 3 and leaves the counter at 4.
        name.Format(strFormat.GetString(), nCounter++);
        if (!taken(name))
            break;
    }
    return name;
}

int FindPartialDiagramPage(const COlvoDoc& doc, const COlvoObject& element)
{
    const DWORD dwId = element.GetPartID();
    // Identifier 0 means that no page is recorded, so it is never looked up.
    return dwId != 0 ? doc.FindPageIndexById(static_cast<LONG>(dwId)) : -1;
}

int FindUnusedPageFrom(const COlvoDoc& doc, int nFrom)
{
    for (int i = std::max(nFrom, 0); i < doc.GetPageCount(); ++i)
    {
        if (doc.GetFirstObjectOf(i) == nullptr)
            return i;
    }
    return -1;
}

CString IslandChildTexts(COlvoObject& head)
{
    CString text;
    std::unordered_set<const COlvoObject*> seen;
    // The set of visited children ends the walk if the sibling chain leads back to one already
    // seen, which would otherwise loop forever.
    for (COlvoObject* p = head.GetChild(); p != nullptr && seen.insert(p).second; p = p->GetYounger())
    {
        // The separator depends on the text so far, not on the position: "", "A", "", "B" give
        // "A", two line breaks and "B", with nothing for the leading empty text.
        if (!text.IsEmpty())
            text += "\r\n";
        text += p->GetText(true);
    }
    return text;
}

// Tables are searched through the whole selection before any grid, so a table with selected cells
// wins over a grid that comes earlier. A table whose cell lookup gives null is passed over. The
// result is null when nothing matches and there is no current element.
COlvoObject* MemoTarget(const CEditContext& c)
{
    COlvoObject* pCurrent = c.sel.pCurrent;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (p->IsTable(true) && p->GetSelectedCellCount() > 0)
        {
            int nCol = -1, nRow = -1;
            p->GetFirstSelectedCell(nCol, nRow);
            if (COlvoObject* pCell = p->GetCell(nCol, nRow))
                return pCell;
        }
    }
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (p->IsGrid(true) && p->GetFirstSelectedGridCell() >= 0)
            return p->GetGridCell(p->GetFirstSelectedGridCell());
    }
    return pCurrent;
}
