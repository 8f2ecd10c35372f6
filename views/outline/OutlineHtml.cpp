/*
 * Turns a page's outline into HTML, for a file or for the clipboard. Both ways go through
 * WriteOutlineHtml, whose writer first collects the font sizes and then puts out the head, the
 * theme, the note and the headings, going down into expanded children. The sizes must be complete
 * before the first run is written, since each run's SIZE is a place in that list. The file keeps
 * the text's own code page, while the clipboard form is built in memory, converted to UTF-8 and
 * copied into a second memory file.
 */
#include "views/outline/OutlineHtml.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/StyleData.h"
#include "foundation/files/TextOutFile.h"
#include "foundation/window/TextOutClipboard.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "framework/win/Clipboard.h"
#include "model/element/OlvoObject.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/outline/DocumentView.h"
#include "views/outline/OutlineParagraphs.h"
#include "views/outline/OutlineRtf.h"

#include <algorithm>
#include <cstdio>

void COutlineHtmlSizes::Collect(const COlvoPage& page)
{
    // Hidden elements are passed over, so a size that only they use doesn't push the larger sizes
    // up a step.
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        if (p->IsVisible() && !p->IsHiddenOnDoc())
            Add(p->m_ObjectData.DocumentStyle.FontSize);
}

void COutlineHtmlSizes::Add(int nFontSize)
{
    // The binary search keeps the list sorted and free of duplicates, as Relative needs: adding
    // 12, 9 and 12 leaves 9, 12.
    const auto it = std::lower_bound(m_sizes.begin(), m_sizes.end(), nFontSize);
    if (it == m_sizes.end() || *it != nFontSize)
        m_sizes.insert(it, nFontSize);
}

int COutlineHtmlSizes::Relative(int nFontSize) const
{
    const auto it = std::lower_bound(m_sizes.begin(), m_sizes.end(), nFontSize);
    // With sizes 9, 12 and 18, 12 gives 1; an unlisted 10 gives 0, the same as the smallest size.
    return it != m_sizes.end() && *it == nFontSize ? static_cast<int>(it - m_sizes.begin()) : 0;
}

std::string FormatHtmlFontRun(const COutlineHtmlSizes& sizes, const char* pszText, const StyleData& style)
{
    // The tag takes 29 characters besides the number, so 64 bytes hold it for any int. The text
    // can have any length and is joined on outside the buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, "<FONT SIZE=+%d COLOR=\"#%02X%02X%02X\">", sizes.Relative(style.FontSize),
                  GetRValue(style.TextColor), GetGValue(style.TextColor), GetBValue(style.TextColor));
    return buf + EscapeHtml(pszText) + "</FONT>";
}

void WriteHtmlFontRun(CTextOutFile& out, const COutlineHtmlSizes& sizes, const char* pszText, const StyleData& style)
{
    out.WriteString(FormatHtmlFontRun(sizes, pszText, style).c_str());
}

void WriteHtmlNoteTable(CTextOutFile& out, const COutlineHtmlSizes& sizes, const StyleData& style, const char shown[8],
                        const CString labels[8], const CString values[8])
{
    out.WriteString("<DIV ALIGN=Right><TABLE>\n");
    for (int i = 0; i < 8; ++i)
    {
        if (!shown[i])
            continue;
        // The first line is read without a check, so SplitLines has to return at least one line,
        // even for an empty value.
        const std::vector<CString> lines = Outline::SplitLines(values[i]);
        out.WriteString("<TR>\n<TD>");
        WriteHtmlFontRun(out, sizes, labels[i] + ": ", style);
        out.WriteString("</TD><TD>");
        WriteHtmlFontRun(out, sizes, lines[0], style);
        out.WriteString("</TD></TR>\n");
        for (size_t j = 1; j < lines.size(); ++j)
        {
            // Further lines get a row with an empty label cell, which keeps them under the first:
            // a value of three lines makes three rows.
            out.WriteString("<TR>\n<TD></TD><TD>");
            WriteHtmlFontRun(out, sizes, lines[j], style);
            out.WriteString("</TD></TR>\n");
        }
    }
    out.WriteString("</TABLE></DIV>\n");
}

void WriteHtmlHead(CTextOutFile& out, const char* pszCharset, const CString& strGenerator, const CString& strTitle)
{
    out.WriteString("<HTML>\n<HEAD>\n");
    out.Format("    <META http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\n", pszCharset);
    // Generator and title go through WriteString, not Format, so a percent sign in them stays
    // plain text. They are escaped as well, while the charset above is written as it stands and
    // must be a plain word.
    out.WriteString(("    <META name=\"GENERATOR\" content=\"" + EscapeHtml(strGenerator) + "\">\n").c_str());
    out.WriteString(("    <TITLE>" + EscapeHtml(strTitle) + "</TITLE>\n").c_str());
    out.WriteString("</HEAD>\n<BODY>\n");
}

void WriteHtmlHeadingTable(CTextOutFile& out, const COutlineHtmlSizes& sizes, const CString& strNumber,
                           const char* pszText, const StyleData& style)
{
    out.WriteString("<TABLE><TR VALIGN=\"Top\"><TD>");
    WriteHtmlFontRun(out, sizes, strNumber, style);
    out.WriteString("</TD><TD>");
    WriteHtmlFontRun(out, sizes, pszText, style);
    out.WriteString("</TD></TR></TABLE>\n");
}

std::string TextOutBytes(CTextOutFile& file)
{
    // The position serves as the length, so call this after writing and flushing, before anything
    // seeks elsewhere.
    const ULONGLONG nBytes = file.GetPosition();
    std::string bytes(static_cast<size_t>(nBytes), '\0');
    file.SeekToBegin();
    if (nBytes > 0)
        file.Read(bytes.data(), static_cast<UINT>(nBytes));
    // Only one zero is dropped: four bytes "abc" plus zero become three. Left in, it would be
    // converted and copied along as part of the text.
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

namespace
{
struct HtmlDocumentWriter
{
    CTextOutFile& out;
    COlvoPage& page;
    COutlineHtmlSizes sizes;

    // nCounter is the heading's place among its siblings, from 1; nNesting is 0 at the top level
    // and grows by one per list.
    void WriteHeading(COlvoObject& element, int nCounter, int nNesting)
    {
        const CString strNumber = Outline::HeadingNumber(page, element, nCounter);
        const CString strText = element.GetText();
        WriteHtmlHeadingTable(out, sizes, strNumber, strText, element.m_ObjectData.DocumentStyle);
        // The heading's own table is already out, so a collapsed heading still appears, just
        // without its children. The depth limit bounds the recursion.
        if (!element.IsExpanded() || element.GetChild() == nullptr || nNesting >= Outline::kMaxDepth)
            return;
        out.WriteString("<UL>\n");
        // Numbering starts again at 1 under each parent.
        int nChild = 1;
        for (COlvoObject* pChild : OrderChildrenForWriting(element))
            WriteHeading(*pChild, nChild++, nNesting + 1);
        out.WriteString("</UL>\n");
    }

    void Write(const char* pszCharset)
    {
        sizes.Collect(page);
        WriteHtmlHead(out, pszCharset, LoadProgramString(57344), PageTitle(page));
        if (COlvoObject* pTheme = page.FindFirstViewMapObject(true))
        {
            const CString strText = pTheme->GetStepNameAndText(true);
            WriteHtmlFontRun(out, sizes, strText, pTheme->m_ObjectData.DocumentStyle);
        }
        if (COlvoObject* pNote = page.FindFirstOverviewObject(true))
        {
            // Starts all zero, so an item that the call below doesn't mark gets no row.
            char shown[8] = {};
            CString labels[8];
            CString values[8];
            int positions[8] = {};
            pNote->GetDataInfoItems(shown, labels, values, positions);
            WriteHtmlNoteTable(out, sizes, pNote->m_ObjectData.DocumentStyle, shown, labels, values);
        }
        int nCounter = 1;
        for (COlvoObject* p : Outline::TopLevelParagraphs(page))
            WriteHeading(*p, nCounter++, 0);
        out.WriteString("</BODY></HTML>\n");
    }
};
} // namespace

void WriteOutlineHtml(CTextOutFile& out, COlvoPage& page, const char* pszCharset)
{
    // The size list starts empty on each call, so sizes from another page can't shift this one's.
    HtmlDocumentWriter writer{out, page, {}};
    writer.Write(pszCharset);
}

std::string BuildOutlineHtmlUtf8(COlvoPage& page)
{
    CTextOutFile out;
    WriteOutlineHtml(out, page, "utf-8");
    out.Flush();
    // The meta line already says utf-8, which becomes true only with this conversion. The Flush
    // before it must come first, as it adds the zero that TextOutBytes removes.
    return Cp932ToUtf8(TextOutBytes(out));
}

bool CDocumentView::WriteHtml(const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    if (pPage == nullptr)
        return false;
    try
    {
        // A null path chooses the clipboard.
        if (pszPath != nullptr)
        {
            CTextOutFile out(pszPath);
            WriteOutlineHtml(out, *pPage, "shift_jis");
            out.Flush();
            out.Close();
            return true;
        }
        const std::string utf8 = BuildOutlineHtmlUtf8(*pPage);
        CTextOutFile block;
        block.Write(utf8.data(), static_cast<UINT>(utf8.size()));
        block.Flush();
        // Registering the same name again returns the same format number, so nothing needs to be
        // remembered between calls.
        const bool bOk = SetTextOutClipboardData(block, RegisterClipboardFormat("HTML Format"));
        block.Close();
        return bOk;
    }
    catch (CException* e)
    {
        // A CException from either branch ends here, and the caller sees only false.
        ReportWriterError(e);
        return false;
    }
}
