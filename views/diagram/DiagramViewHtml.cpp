// The HTML presentation command: the wizard, then into its folder an index
// with a frame set, a page file and an image per document page, and the
// copies of the background and link pictures.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "foundation/files/HtmlFile.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/FileCopy.h"
#include "framework/win/WinApp.h"
#include "ui/export/HtmlExportWizard.h"
#include "views/export/PageExport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>

namespace
{
DesktopOpener& HtmlOpenerSlot()
{
    static DesktopOpener opener = OpenWithDesktop;
    return opener;
}

const char* const kExtensions[] = {"jpg", "gif", "png"};

CString Numbered(const char* pszFormat, int n, const char* pszExtension = nullptr)
{
    CString s;
    if (pszExtension != nullptr)
        s.Format(pszFormat, n, pszExtension);
    else
        s.Format(pszFormat, n);
    return s;
}

std::string Lower(const char* psz)
{
    std::string s = psz != nullptr ? psz : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The pictures copied into the folder, by name in lower case, with their
// sources, beside the names the export writes itself.
struct FolderNames
{
    std::set<std::string> written;
    std::map<std::string, std::string> copied;
};

std::filesystem::path NativePath(const CString& strPath)
{
    return std::filesystem::path(Cp932ToUtf8(strPath.Str()));
}

// Copies a picture into the folder under its own name; the name, or empty
// when it cannot be copied or would take the place of a file the export
// writes or of another picture copied already. The same picture twice is
// one copy. The pages name the copy in Shift_JIS, so a character the
// program only maps for this run is "_" in the copy's name.
CString CopyIntoFolder(const CString& strSource, const CString& strFolder, FolderNames& names)
{
    const CString strName = WithoutMappedNameCodes(SafeBaseName(strSource), '_');
    const std::string key = Lower(strName);
    if (strName.IsEmpty() || names.written.count(key) != 0)
        return CString();
    std::error_code ec;
    if (const auto it = names.copied.find(key); it != names.copied.end())
        return std::filesystem::equivalent(NativePath(CString(it->second.c_str())), NativePath(strSource), ec)
                   ? strName
                   : CString();
    const CString strTarget = JoinPath(strFolder, strName);
    const bool bSame = std::filesystem::equivalent(NativePath(strSource), NativePath(strTarget), ec);
    if (!bSame && !CopyFile(strSource, strTarget, FALSE))
        return CString();
    names.copied.emplace(key, strSource.GetString());
    return strName;
}
} // namespace

void CDiagramView::SetHtmlPresentationOpener(DesktopOpener opener)
{
    HtmlOpenerSlot() = opener ? std::move(opener) : DesktopOpener(OpenWithDesktop);
}

void CDiagramView::ExportHtmlPresentation()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    EndInPlaceEdit(true);
    CExportHTML sheet(pDoc, this);
    if (sheet.DoModal() != ID_WIZFINISH)
        return;
    UpdateWindow();
    BeginWaitCursor();
    CString strError;
    const bool bOk = WriteHtmlPresentation(sheet, &strError);
    EndWaitCursor();
    if (!bOk)
    {
        AfxMessageBox(strError, MB_ICONEXCLAMATION);
        return;
    }
    if (sheet.m_bOpenAfter)
        HtmlOpenerSlot()(JoinPath(sheet.m_strFolder, "index.html"));
}

bool CDiagramView::WriteHtmlPresentation(const CHtmlExportSettings& s, CString* pstrError)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetPageCount() < 1)
        return false;
    const CString& strFolder = s.m_strFolder;
    if (!CreateFolders(strFolder))
    {
        if (pstrError != nullptr)
            *pstrError = CFileException(CFileException::badPath, -1, strFolder).GetErrorMessage();
        return false;
    }
    // A range given backwards is the same pages; pages past the document's
    // end are not there to write.
    int nFirst = std::clamp(s.m_StartPage, 1, pDoc->GetPageCount());
    int nLast = std::clamp(s.m_EndPage, 1, pDoc->GetPageCount());
    if (nFirst > nLast)
        std::swap(nFirst, nLast);
    const char* pszExtension = kExtensions[std::clamp(s.m_ImageType, 0, 2)];

    // The names this export writes, which no copied picture may take.
    FolderNames names;
    names.written = {"index.html", "html.cfg"};
    for (int n = 1; n <= nLast - nFirst + 1; ++n)
    {
        names.written.insert(Lower(Numbered("Page%d.html", n)));
        names.written.insert(Lower(Numbered("Image%d.%s", n, pszExtension)));
    }

    try
    {
        const CString strBackImage =
            s.m_BackImage.IsEmpty() ? CString() : CopyIntoFolder(s.m_BackImage, strFolder, names);
        CString strNext = s.m_NextItem;
        CString strBack = s.m_BackItem;
        if (s.m_ActionType == 1)
        {
            const CString strNextName = CopyIntoFolder(s.m_NextItem, strFolder, names);
            const CString strBackName = CopyIntoFolder(s.m_BackItem, strFolder, names);
            strNext = strNextName.IsEmpty() ? CString("NextPage")
                                            : CString(("<IMG SRC=\"" + EscapeHtml(strNextName) + "\">").c_str());
            strBack = strBackName.IsEmpty() ? CString("PrevPage")
                                            : CString(("<IMG SRC=\"" + EscapeHtml(strBackName) + "\">").c_str());
        }

        {
            CHtmlFile index(JoinPath(strFolder, "index.html"));
            index.WriteHead(pDoc->GetPageTheme());
            index.WriteString("<FRAMESET ROWS=\"100%,*\" SCROLLING=\"no\" BORDER=0 FRAMEBORDER=\"no\" "
                              "FRAMESPACING=0>\n");
            index.WriteString("<FRAME SRC=\"Page1.html\" SCROLLING=\"auto\" BORDER=0 FRAMEBORDER=0>\n");
            index.WriteString("<NOFRAMES>\n");
            index.EndHead();
            index.BeginBody(s.m_Background, strBackImage);
            index.EndBody();
            index.WriteString("</NOFRAMES>\n");
            index.WriteString("</FRAMESET>\n");
            index.Close();
        }

        const COLORREF crTransparent = s.m_Transparent ? RGB(255, 255, 255) : static_cast<COLORREF>(-1);
        for (int p = nFirst, n = 1; p <= nLast; ++p, ++n)
        {
            CHtmlFile page(JoinPath(strFolder, Numbered("Page%d.html", n)));
            page.WriteHead(pDoc->GetPageName(p - 1));
            page.EndHead();
            page.BeginBody(s.m_Background, strBackImage);
            page.Image(Numbered("Image%d.%s", n, pszExtension), 1);
            page.LineBreak();
            page.LineBreak();
            page.BeginCenter();
            if (s.m_ActionType == 2)
            {
                page.BeginForm();
                if (p != nFirst)
                    page.Button(strBack, Numbered("onClick=\"location.href='Page%d.html';\"", n - 1));
                page.WriteString(" ");
                if (p != nLast)
                    page.Button(strNext, Numbered("onClick=\"location.href='Page%d.html';\"", n + 1));
                page.EndForm();
            }
            else
            {
                page.BeginFont("+1");
                if (p != nFirst)
                    page.Link(Numbered("Page%d.html", n - 1), strBack);
                page.WriteString(" ");
                if (p != nLast)
                    page.Link(Numbered("Page%d.html", n + 1), strNext);
                page.EndFont();
            }
            page.EndCenter();
            page.EndBody();
            page.Close();

            CString strImageError;
            if (!::ExportPage(*pDoc, p - 1, JoinPath(strFolder, Numbered("Image%d.%s", n, pszExtension)),
                              s.m_ImageWidth, s.m_ImageHeight, crTransparent, DrawPageForExport, &strImageError))
            {
                if (pstrError != nullptr)
                    *pstrError = strImageError;
                return false;
            }
        }
    }
    catch (CException* e)
    {
        if (pstrError != nullptr)
            *pstrError = e->GetErrorMessage();
        e->Delete();
        return false;
    }
    return true;
}
