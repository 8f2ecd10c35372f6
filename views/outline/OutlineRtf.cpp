/*
 * Turns a page's outline into Rich Text Format and sends it to a file, or to the clipboard when no
 * path is given. Fonts and colours are collected first, since paragraphs refer to them by number
 * and the tables stand ahead of the text. Then come the style sheet, the information group with
 * the paper size, the theme, the note's items and the headings, each heading followed by its
 * children. Writing also changes the page: it can update the document order and give numbers to
 * children that had none.
 */
#include "views/outline/OutlineRtf.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/StyleData.h"
#include "foundation/files/TextOutFile.h"
#include "foundation/window/TextOutClipboard.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/win/Clipboard.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageRecord.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/outline/DocumentView.h"
#include "views/outline/OutlineParagraphs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
bool IsHalfWidthKana(BYTE b)
{
    return b >= 0xA0 && b <= 0xDF;
}

// Each byte of a two-byte character is escaped on its own, so 0x83 0x5c becomes \'83\'5c; left
// raw, that trail byte would be read as a backslash.
void AppendEscape(std::string& out, BYTE b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%x", static_cast<unsigned>(b));
    out += buf;
}

void AppendFontGroup(std::string& out, const RtfRun& run, int nFont, bool bClosePrevious)
{
    char buf[64];
    // \fs counts half points, so a size of 105 tenths is divided by 5 to \fs21, which is 10.5
    // points. The blank at the end closes the last control word; without it a text starting with a
    // digit would run into the colour number.
    std::snprintf(buf, sizeof buf, "\\f%d\\fs%d\\cf%d ", nFont, run.fontSize / 5, run.colorIndex);
    out += bClosePrevious ? "}{" : "{";
    out += run.formatWords;
    out += buf;
}

const char* FamilyWord(BYTE pitchAndFamily)
{
    // The upper four bits hold the family, as in a Windows LOGFONT; the pitch bits below are
    // masked off, so 0x12 gives \froman.
    switch (pitchAndFamily & 0xF0)
    {
    case 0x10:
        return "\\froman";
    case 0x20:
        return "\\fswiss";
    case 0x30:
        return "\\fmodern";
    case 0x40:
        return "\\fscript";
    case 0x50:
        return "\\fdecor";
    default:
        return "\\fnil";
    }
}

} // namespace

void COutlineRtfTables::Collect(const COlvoPage& page)
{
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (!p->IsVisible() || p->IsHiddenOnDoc())
            continue;
        AddStyle(p->m_ObjectData.DocumentStyle);
    }
}

void COutlineRtfTables::AddStyle(const StyleData& style)
{
    AddFace(style.Japan.Name, style.Japan.GetNameLength(), style.Japan.CharSet, style.Japan.PitchAndFamily);
    AddFace(style.AlNum.Name, style.AlNum.GetNameLength(), style.AlNum.CharSet, style.AlNum.PitchAndFamily);
    if (ColorIndex(style.TextColor) < 0)
        m_colors.push_back(style.TextColor);
}

void COutlineRtfTables::AddFace(const char* pszName, int nLength, BYTE charSet, BYTE pitchAndFamily)
{
    // A face is known by its name alone, byte for byte; when two styles share a name, the first
    // one's character set and family stay.
    if (FontNumber(pszName, nLength) >= 0)
        return;
    Face face;
    face.name.assign(pszName, static_cast<size_t>(nLength));
    face.charSet = charSet;
    face.pitchAndFamily = pitchAndFamily;
    m_faces.push_back(std::move(face));
}

int COutlineRtfTables::FontNumber(const char* pszFace, int nLength) const
{
    const std::string_view name(pszFace, static_cast<size_t>(nLength));
    for (size_t i = 0; i < m_faces.size(); ++i)
        if (m_faces[i].name == name)
            return static_cast<int>(i) + 1;
    return -1;
}

int COutlineRtfTables::JapaneseFont(const StyleData& style) const
{
    return FontNumber(style.Japan.Name, style.Japan.GetNameLength());
}

int COutlineRtfTables::LatinFont(const StyleData& style) const
{
    return FontNumber(style.AlNum.Name, style.AlNum.GetNameLength());
}

int COutlineRtfTables::ColorIndex(COLORREF color) const
{
    const auto it = std::find(m_colors.begin(), m_colors.end(), color);
    return it == m_colors.end() ? -1 : static_cast<int>(it - m_colors.begin()) + 1;
}

void COutlineRtfTables::WriteFontTable(CTextOutFile& out) const
{
    std::string text = "{\\fonttbl";
    char buf[64];
    for (size_t i = 0; i < m_faces.size(); ++i)
    {
        const Face& face = m_faces[i];
        std::snprintf(buf, sizeof buf, "{\\f%d%s\\fcharset%d ", static_cast<int>(i) + 1,
                      FamilyWord(face.pitchAndFamily), static_cast<int>(face.charSet));
        text += buf;
        text += EscapeRtfFaceName(face.name.data(), static_cast<int>(face.name.size()));
        text += ";}";
    }
    text += "}\n";
    out.WriteString(text.c_str());
}

void COutlineRtfTables::WriteColorTable(CTextOutFile& out) const
{
    // The ";" here is the empty entry 0, the reader's default colour; this is why ColorIndex
    // counts from 1.
    out.WriteString("{\\colortbl;");
    for (COLORREF color : m_colors)
        out.Format("\\red%d\\green%d\\blue%d;\n", GetRValue(color), GetGValue(color), GetBValue(color));
    out.WriteString("}\n");
}

std::string RtfFormatWords(const StyleData& style)
{
    std::string words;
    if (style.Effect & 1)
        words += "\\b";
    if (style.Effect & 2)
        words += "\\i";
    if (style.Underline == 1)
        words += "\\ul";
    else if (style.Underline >= 2 && style.Underline <= 5)
        words += "\\uld";
    else if (style.Underline == 9)
        words += "\\uldb";
    if (style.StrikeOut != 0)
        words += "\\strike";
    return words;
}

// With Japanese font 1, Latin font 2, size 105 and colour 1, the bytes "A", 0x83 0x41, "b" come
// out as {\f2\fs21\cf1 A}{\f1\fs21\cf1 \'83\'41}{\f2\fs21\cf1 b}. The first byte picks the opening
// font, and a new group starts only where the kind of byte changes.
std::string FormatRtfRun(const RtfRun& run)
{
    std::string out;
    if (run.outerBraces)
        out += "{";
    out += run.prefix;
    const BYTE* p = reinterpret_cast<const BYTE*>(run.text != nullptr ? run.text : "");
    bool bGroup = false;
    bool bJapaneseGroup = false;
    if (run.japaneseFont >= 0)
    {
        // A lone lead byte is half a character and leaves nothing to show, so the run returns
        // before a font group is opened, with its paragraph end and outer brace still in place.
        if (p[0] != 0 && IsDBCSLeadByte(p[0]) && p[1] == 0)
        {
            if (run.paragraphEnd)
                out += "\\par \n";
            if (run.outerBraces)
                out += "}";
            return out;
        }
        bJapaneseGroup = IsDBCSLeadByte(p[0]) || IsHalfWidthKana(p[0]);
        AppendFontGroup(out, run, bJapaneseGroup ? run.japaneseFont : run.latinFont, false);
        bGroup = true;
    }
    // When both fonts are the same, one group holds the whole run; without a group there is
    // nothing to close, so no switch may happen either.
    const bool bSwitch = bGroup && run.japaneseFont != run.latinFont;
    for (; *p != 0; ++p)
    {
        const BYTE b = *p;
        const bool bLead = IsDBCSLeadByte(b);
        // Stopping here keeps the trail byte step below from taking the terminator as text and
        // reading on past it.
        if (bLead && p[1] == 0)
            break;
        if (bLead || IsHalfWidthKana(b))
        {
            if (bSwitch && !bJapaneseGroup)
            {
                AppendFontGroup(out, run, run.japaneseFont, true);
                bJapaneseGroup = true;
            }
            AppendEscape(out, b);
            if (bLead)
                AppendEscape(out, *++p);
            continue;
        }
        if (bSwitch && bJapaneseGroup)
        {
            AppendFontGroup(out, run, run.latinFont, true);
            bJapaneseGroup = false;
        }
        if (b == '\t')
        {
            if (run.tabs)
                out += "\\tab ";
        }
        else if (b == '\\' || b == '{' || b == '}')
            AppendEscape(out, b);
        else
            out += static_cast<char>(b);
    }
    // \par stands inside the font group, so the paragraph mark takes the run's size even when the
    // text is empty.
    if (run.paragraphEnd)
        out += "\\par \n";
    if (bGroup)
        out += "}";
    if (run.outerBraces)
        out += "}";
    return out;
}

void WriteRtfRun(CTextOutFile& out, const RtfRun& run)
{
    out.WriteString(FormatRtfRun(run).c_str());
}

// Indents and style number are left to the caller, which writes them just before this call. The
// tables must already hold the style's faces, for a Japanese font of -1 gives text without a font
// group, size or colour.
void WriteRtfParagraph(CTextOutFile& out, const COutlineRtfTables& tables, const char* pszText, const StyleData& style)
{
    RtfRun run;
    run.text = pszText;
    run.formatWords = RtfFormatWords(style);
    run.japaneseFont = tables.JapaneseFont(style);
    run.latinFont = tables.LatinFont(style);
    run.fontSize = style.FontSize;
    run.colorIndex = tables.ColorIndex(style.TextColor);
    run.tabs = true;
    run.paragraphEnd = true;
    WriteRtfRun(out, run);
}

std::string EscapeRtfFaceName(const char* pszName, int nLength)
{
    std::string out;
    const BYTE* p = reinterpret_cast<const BYTE*>(pszName);
    for (int i = 0; i < nLength; ++i)
    {
        const BYTE b = p[i];
        if (IsDBCSLeadByte(b) && i + 1 < nLength)
        {
            AppendEscape(out, b);
            AppendEscape(out, p[++i]);
        }
        else if (b >= 0x80 || b == '\\' || b == '{' || b == '}' || b == ';')
            AppendEscape(out, b);
        else
            out += static_cast<char>(b);
    }
    return out;
}

int TenthMmToTwips(int nValue)
{
    // A tenth of a millimetre is about 5.67 twips (1440 to the inch), so 2100, the width of A4,
    // gives 11907.
    return MulDiv(nValue, 567, 100);
}

CString RtfHeadingNumber(const CString& strNumber)
{
    CString strText = strNumber;
    strText.TrimRight(' ');
    if (!strText.IsEmpty())
        strText += "\t";
    return strText;
}

void WriteRtfNoteItems(CTextOutFile& out, const COutlineRtfTables& tables, const StyleData& style, const char shown[8],
                       const CString labels[8], const CString values[8], int nTextWidth)
{
    // The size also serves as the width of one character in twips: 105 tenths of a point are 210
    // twips, and half of that, 105, is allowed for each byte of text.
    const int nSize = style.FontSize;
    int h = 0;
    int g = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (!shown[i])
            continue;
        h = std::max(h, labels[i].GetLength());
        out.Format("\\li%d\\fi%d", h, -h);
        for (const CString& line : Outline::SplitLines(values[i]))
            g = std::max(g, line.GetLength());
    }
    // m is where the values start and t the room for the label, its colon and one more character.
    // A text width of 1700 is 9639 twips; with a longest line of 20, a longest label of 6 and size
    // 105, m is 9639 - 2100 = 7539 and t is 8 * 105 = 840, so an item's first line starts at 6699.
    const int m = TenthMmToTwips(nTextWidth) - g * nSize;
    const int t = (h + 2) * nSize;
    for (int i = 0; i < 8; ++i)
    {
        if (!shown[i])
            continue;
        const std::vector<CString> lines = Outline::SplitLines(values[i]);
        out.Format("\\li%d\\fi%d", m, -t);
        WriteRtfParagraph(out, tables, labels[i] + ":\t" + lines[0], style);
        for (size_t j = 1; j < lines.size(); ++j)
        {
            out.Format("\\li%d\\fi%d", t, -t);
            WriteRtfParagraph(out, tables, "\t" + lines[j], style);
        }
    }
}

namespace
{
// Paragraph properties that every style of the sheet shares.
constexpr const char* kStyleTail = "\\adjustright\\rin0\\lin0\\itap0\\lang1041\\langfe1041\\kerning0\\loch\\hich\\dbch"
                                   "\\cgrid\\langnp1041\\langfenp1041";

struct RtfDocumentWriter
{
    CTextOutFile& out;
    COlvoPage& page;
    COutlineRtfTables tables;

    void WriteStyleSheet()
    {
        out.WriteString("{\\stylesheet\n");
        out.WriteString(
            (std::string("{\\qj\\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\faauto") + kStyleTail + "\\snext0 Normal;}\n")
                .c_str());
        // Style numbers are the depth plus 1, as WriteHeading uses them: a level count of 2 gives
        // \s1 to \s3 with outline levels 0 to 2.
        const int nHighest = std::min(page.GetLevelCount(), Outline::kMaxDepth);
        for (int i = 0; i <= nHighest; ++i)
            out.Format("{\\s%d\\qj\\li0\\ri0\\keepn\\nowidctlpar\\aspalpha\\aspnum\\faauto\\outlinelevel%d%s"
                       "\\sbasedon0\\snext0 heading %d;}\n",
                       i + 1, i, kStyleTail, i + 1);
        out.WriteString("}\n");
    }

    void WriteInfoItem(const char* pszPrefix, const char* pszText)
    {
        // The fonts stay at -1, so the item has no font group, while Japanese bytes and braces in
        // it are still escaped.
        RtfRun run;
        run.prefix = pszPrefix;
        run.text = pszText;
        run.outerBraces = true;
        WriteRtfRun(out, run);
    }

    void WriteInfo(const FormData& form)
    {
        const CString strApp = LoadProgramString(128);
        out.WriteString("{\\info");
        WriteInfoItem("\\title ", strApp);
        WriteInfoItem("\\subject ", PageTitle(page));
        WriteInfoItem("\\author ", page.GetAuthor());
        WriteInfoItem("\\operator ", page.GetAuthor());
        WriteInfoItem("\\keywords ", strApp);
        out.WriteString("}");
        // The paper belongs to the document, not to a comment inside the
        // information group.
        out.Format("\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d", TenthMmToTwips(form.Width),
                   TenthMmToTwips(form.Height), TenthMmToTwips(form.Margin.left), TenthMmToTwips(form.Margin.right),
                   TenthMmToTwips(form.Margin.top), TenthMmToTwips(form.Margin.bottom));
        out.WriteString("\\sectd \\pard\\plain \n");
    }

    void WriteHeading(COlvoObject& element, int nCounter, int nNesting)
    {
        int nDepth = 0;
        const CString strNumber = RtfHeadingNumber(Outline::HeadingNumber(page, element, nCounter, &nDepth));
        const StyleData& style = element.m_ObjectData.DocumentStyle;
        // The number with its tab sets the hanging indent. "1.1" and a tab are 4 characters, so at
        // size 105 d is 420; at depth 1 this gives \li780\fi-420, which starts the number at 360
        // and the text at 780.
        const int d = style.FontSize * strNumber.GetLength();
        out.Format("\\s%d\\li%d\\fi%d", nDepth + 1, d + nDepth * 360, -d);
        const CString strText = strNumber + element.GetText(true);
        WriteRtfParagraph(out, tables, strText, style);
        if (nNesting >= Outline::kMaxDepth)
            return;
        const std::vector<COlvoObject*> children = OrderChildrenForWriting(element);
        // The counter is the place in the list, not DocumentSeqNo: children numbered 1 and 5 count
        // as 1 and 2.
        int nChild = 1;
        for (COlvoObject* pChild : children)
            WriteHeading(*pChild, nChild++, nNesting + 1);
    }

    void Write()
    {
        tables.Collect(page);
        const PageModeData* pMode = page.GetForm();
        FormData form{};
        if (pMode != nullptr)
            form = pMode->Form;
        out.WriteString("{\\rtf1\\ansi \\deff0");
        tables.WriteFontTable(out);
        tables.WriteColorTable(out);
        WriteStyleSheet();
        WriteInfo(form);
        if (COlvoObject* pTheme = page.FindFirstViewMapObject(true))
        {
            const CString strText = pTheme->GetStepNameAndText(true);
            WriteRtfParagraph(out, tables, strText, pTheme->m_ObjectData.DocumentStyle);
        }
        if (COlvoObject* pNote = page.FindFirstOverviewObject(true))
        {
            char shown[8] = {};
            CString labels[8];
            CString values[8];
            int positions[8] = {};
            pNote->GetDataInfoItems(shown, labels, values, positions);
            WriteRtfNoteItems(out, tables, pNote->m_ObjectData.DocumentStyle, shown, labels, values,
                              form.Width - form.Margin.left - form.Margin.right);
        }
        int nCounter = 1;
        for (COlvoObject* p : Outline::TopLevelParagraphs(page))
            WriteHeading(*p, nCounter++, 0);
        // \pard clears the last heading's indents, so the closing empty paragraph does not inherit
        // them.
        out.WriteString("\\pard\\plain\\s1\\li0\\ri0\\keepn\\nowidctlpar\\itap0{\\par}");
        out.WriteString("}");
    }
};
} // namespace

CString PageTitle(const COlvoPage& page)
{
    const CString strTheme = page.GetTheme();
    const CString strStep = page.GetStepName();
    return strStep.IsEmpty() ? strTheme : strStep + " " + strTheme;
}

std::vector<COlvoObject*> OrderChildrenForWriting(COlvoObject& parent)
{
    Outline::ChildOrder order = Outline::GetChildOrder(parent, Outline::ChildKind::Shown);
    // With a highest visited number of 5, two unplaced children get 6 and 7; with none visited,
    // they start at 1. The numbers stay on the elements after writing.
    LONG nNext = order.nHighestNumber + 1;
    for (COlvoObject* pChild : order.children)
        if (pChild->m_ObjectData.DocumentSeqNo == 0)
            pChild->m_ObjectData.DocumentSeqNo = nNext++;
    return std::move(order.children);
}

void WriteOutlineRtf(CTextOutFile& out, COlvoPage& page)
{
    RtfDocumentWriter writer{out, page, {}};
    writer.Write();
}

bool CDocumentView::WriteRtf(const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    if (pPage == nullptr)
        return false;
    // Opening, writing and closing all happen inside the try, so a CException from any of these
    // steps is reported and gives false.
    try
    {
        CTextOutFile out(pszPath);
        WriteOutlineRtf(out, *pPage);
        out.Flush();
        bool bOk = true;
        // Without a path the text goes to the clipboard, under the registered format name by which
        // Windows programs exchange RTF; out is still open at this point.
        if (pszPath == nullptr)
            bOk = SetTextOutClipboardData(out, RegisterClipboardFormat("Rich Text Format"));
        out.Close();
        return bOk;
    }
    catch (CException* e)
    {
        ReportWriterError(e);
        return false;
    }
}

void ReportWriterError(CException* e)
{
    // The text is taken before Delete, as the exception is gone afterwards; the caller must not
    // touch it either.
    const CString strText = e->GetErrorMessage();
    e->Delete();
    AfxMessageBox(strText.IsEmpty() ? CString("The file cannot be written.") : strText, MB_ICONEXCLAMATION);
}
