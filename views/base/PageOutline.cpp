/*
 * Turns one page into tabbed outline text and delivers it to a file or to the clipboard.
 * WritePageOutline is the entry: it has BuildPageOutline collect the whole text in memory, then
 * either passes it to SaveOutlineText or streams it into a memory file for the clipboard. Because
 * the page is looked up before a file is opened, a wrong page number leaves an existing file
 * untouched. Failures come back as false, with a message for callers that passed a string.
 */
#include "views/base/PageOutline.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/TextOutFile.h"
#include "foundation/window/TextOutClipboard.h"
#include "framework/core/Exceptions.h"
#include "framework/win/Clipboard.h"
#include "model/element/OlvoObject.h"
#include "views/FrameOutline.h"

namespace
{

// Deeper island trees are cut: a loaded chain has had its cycles repaired,
// but a bound keeps a damaged one from exhausting the stack.
constexpr int kMaxOutlineDepth = 256;
constexpr int kThemeKind = 1;

void SetError(CString* pstrError, const CString& strText)
{
    if (pstrError != nullptr)
        *pstrError = strText;
}

// Writes a card and then its descendants depth first, so each child line stands directly under its
// parent's. The depth is also the tab count: a root gets none, its grandchild two. A card at the
// depth bound is still written, but its children are not.
void AppendTree(std::string& out, COlvoObject* pCard, int nDepth, bool bClipboard)
{
    out.append(static_cast<size_t>(nDepth), '\t');
    AppendOutlineLine(out, pCard->GetText());
    // What a closed island hides is not copied.
    if (nDepth >= kMaxOutlineDepth || (bClipboard && !pCard->IsIslandExpanded()))
        return;
    for (COlvoObject* pChild = pCard->GetChild(); pChild != nullptr; pChild = pChild->GetYounger())
        AppendTree(out, pChild, nDepth + 1, bClipboard);
}

} // namespace

bool BuildPageOutline(COlvoDoc& doc, int nPage, bool bClipboard, std::string& out)
{
    COlvoPage* pPage = doc.GetPage(nPage);
    if (pPage == nullptr)
        return false;
    CString strTheme;
    CString strStep;
    // The loop does not stop at the first match, so with several visible theme frames the last one
    // in the chain supplies both texts. With none, both stay empty.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->IsVisible() && p->GetKind() == kThemeKind)
        {
            strTheme = p->GetText(true);
            strStep = p->GetStepName();
        }
    }
    AppendOutlineLine(out, strTheme);
    AppendOutlineLine(out, strStep);
    // Two passes over the same chain put the islands before the loose cards, whatever their order
    // on the page.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->IsVisible() && p->IsCard() && p->GetParent() == nullptr && p->GetChild() != nullptr)
            AppendTree(out, p, 0, bClipboard);
    }
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->IsVisible() && p->IsCard() && p->GetParent() == nullptr && p->GetChild() == nullptr)
            AppendOutlineLine(out, p->GetText());
    }
    return true;
}

bool SaveOutlineText(const char* pszPath, const std::string& text, CString* pstrError)
{
    try
    {
        CTextOutFile file(pszPath);
        file.WriteString(text.c_str());
        // Flushing and closing inside the try lets an exception from either step be reported like
        // one from the writing itself.
        file.Flush();
        file.Close();
        return true;
    }
    catch (CException* e)
    {
        // The message is taken before Delete, since the exception object is gone afterwards.
        const CString strText = e->GetErrorMessage();
        SetError(pstrError, strText.IsEmpty() ? CString("the file cannot be written") : strText);
        e->Delete();
        return false;
    }
}

bool WritePageOutline(COlvoDoc& doc, int nPage, const char* pszPath, CString* pstrError)
{
    std::string out;
    if (!BuildPageOutline(doc, nPage, pszPath == nullptr, out))
    {
        SetError(pstrError, "there is no such page");
        return false;
    }
    if (pszPath != nullptr)
        return SaveOutlineText(pszPath, out, pstrError);
    CTextOutFile file;
    file.WriteString(out.c_str());
    file.Flush();
    if (!SetTextOutClipboardData(file, CF_TEXT))
    {
        SetError(pstrError, "the clipboard does not take the text");
        return false;
    }
    return true;
}
