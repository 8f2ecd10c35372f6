/*
 * Writes an HTML page in call order to a CTextOutFile, which exists only while the page is open.
 * Construction or Open writes the opening tag, the tag methods all pass through WriteString, and
 * Close adds the end tag and saves. Nothing checks the nesting, so the caller must pair each Begin
 * with its End and call WriteHead, EndHead, BeginBody and EndBody in that order.
 */
#include "foundation/files/HtmlFile.h"

#include "foundation/files/TextOutFile.h"
#include "framework/core/Exceptions.h"

#include <cstdio>
#include <exception>

std::string EscapeHtml(const char* pszText)
{
    std::string out;
    for (const char* p = pszText != nullptr ? pszText : ""; *p != 0; ++p)
    {
        switch (*p)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

DWORD HtmlColorValue(COLORREF cr)
{
    // Swaps the outer bytes and keeps green: 0x332211 (red 0x11, blue 0x33) becomes 0x112233.
    return ((cr & 0xFFu) << 16) | (cr & 0xFF00u) | ((cr >> 16) & 0xFFu);
}

namespace
{
std::string HexColor(COLORREF cr)
{
    char buf[16];
    // Padding to six digits keeps small values valid: pure blue, 0x0000FF after the swap, gives
    // "#0000ff".
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(HtmlColorValue(cr)));
    return buf;
}

bool HasText(const char* psz)
{
    return psz != nullptr && *psz != '\0';
}
} // namespace

CHtmlFile::CHtmlFile() = default;

CHtmlFile::CHtmlFile(const char* pszPath)
{
    m_pOut = std::make_unique<CTextOutFile>(pszPath);
    // The count is a baseline, not a flag: a page created while an exception is already unwinding
    // can still close normally, because only a higher count at destruction means a new one.
    m_nUncaught = std::uncaught_exceptions();
    WriteString("<HTML>\n");
}

CHtmlFile::~CHtmlFile()
{
    if (!m_pOut)
        return;
    // A writer left by an exception abandons the page (the old file stays).
    if (std::uncaught_exceptions() > m_nUncaught)
        return;
    // An exception leaving a destructor would end the program, so a failed save goes unreported
    // here. Callers that need to know must call Close themselves.
    try
    {
        Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

bool CHtmlFile::Open(const char* pszPath)
{
    // This stands outside the try block, so failure to save the previous page reaches the caller
    // as an exception, not as false.
    if (m_pOut)
        Close();
    try
    {
        m_pOut = std::make_unique<CTextOutFile>(pszPath);
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    m_nUncaught = std::uncaught_exceptions();
    WriteString("<HTML>\n");
    return true;
}

void CHtmlFile::Close()
{
    if (!m_pOut)
        return;
    // Taken first, so a failed close is not tried again at destruction.
    std::unique_ptr<CTextOutFile> pOut = std::move(m_pOut);
    // Written straight to pOut, because m_pOut is already empty and the member WriteString would
    // throw.
    pOut->WriteString("</HTML>\n");
    pOut->Flush();
    pOut->Close();
}

void CHtmlFile::WriteString(const char* pszText)
{
    // Any tag method called before Open or after Close ends up here and throws.
    if (!m_pOut)
        AfxThrowFileException(CFileException::generic);
    m_pOut->WriteString(pszText);
}

// Leaves the head open, so the caller can add lines of its own before EndHead.
void CHtmlFile::WriteHead(const char* pszTitle, const char* pszExtra)
{
    WriteString("<HEAD>\n");
    WriteString("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">\n");
    if (pszExtra != nullptr)
    {
        WriteString(pszExtra);
        WriteString("\n");
    }
    WriteString(("  <TITLE>" + EscapeHtml(pszTitle) + "</TITLE>\n").c_str());
    WriteString("    <style type=\"text/css\">\n");
    WriteString("    <!--\n");
    WriteString("        a:link { text-decoration:none }\n");
    WriteString("        a:visited { text-decoration:none }\n");
    WriteString("    -->\n");
    WriteString("    </style>\n");
}

void CHtmlFile::EndHead()
{
    WriteString("</HEAD>\n");
}

void CHtmlFile::BeginBody(COLORREF crBack, const char* pszImage, const char* pszAttributes)
{
    // The test for -1 must come before HexColor, which would drop the top byte and turn "no
    // colour" into white, "#ffffff".
    std::string s = crBack == static_cast<COLORREF>(-1) ? "<BODY" : "<BODY BGCOLOR=\"" + HexColor(crBack) + "\"";
    if (HasText(pszImage))
        s += " BACKGROUND=\"" + EscapeHtml(pszImage) + "\" BGPROPERTIES=FIXED";
    if (HasText(pszAttributes))
        s += std::string(" ") + pszAttributes;
    s += ">\n";
    WriteString(s.c_str());
}

void CHtmlFile::EndBody()
{
    WriteString("</BODY>\n");
}

void CHtmlFile::BeginCenter()
{
    WriteString("<CENTER>\n");
}

void CHtmlFile::EndCenter()
{
    WriteString("</CENTER>\n");
}

void CHtmlFile::BeginFontSizeColor(const char* pszSize, COLORREF cr)
{
    // The size goes out unquoted and unescaped, so it must be a plain value such as "2" or "+1".
    WriteString(("<FONT SIZE=" + std::string(pszSize != nullptr ? pszSize : "") + " COLOR=\"" + HexColor(cr) + "\">\n")
                    .c_str());
}

void CHtmlFile::BeginFontColor(COLORREF cr)
{
    WriteString(("<FONT COLOR=\"" + HexColor(cr) + "\">\n").c_str());
}

void CHtmlFile::BeginFont(const char* pszSize)
{
    WriteString(("<FONT SIZE=" + std::string(pszSize != nullptr ? pszSize : "") + ">\n").c_str());
}

void CHtmlFile::EndFont()
{
    WriteString("</FONT>\n");
}

void CHtmlFile::BeginForm()
{
    WriteString("<FORM>\n");
}

void CHtmlFile::EndForm()
{
    WriteString("</FORM>\n");
}

void CHtmlFile::Button(const char* pszCaption, const char* pszAttributes)
{
    std::string s = "<INPUT TYPE=\"button\" VALUE=\"" + EscapeHtml(pszCaption) + "\"";
    if (pszAttributes != nullptr)
        s += std::string(" ") + pszAttributes;
    s += ">";
    WriteString(s.c_str());
}

void CHtmlFile::Image(const char* pszSource, int nAlign)
{
    static const char* const kAlign[] = {"left", "center", "right"};
    std::string s = "<IMG SRC=\"" + EscapeHtml(pszSource) + "\"";
    // The range check guards the table index; any value outside 0 to 2, not just -1, leaves the
    // attribute out.
    if (nAlign >= 0 && nAlign <= 2)
        s += std::string(" ALIGN=\"") + kAlign[nAlign] + "\"";
    s += ">";
    WriteString(s.c_str());
}

void CHtmlFile::Link(const char* pszTarget, const char* pszText)
{
    WriteString(("<A HREF=\"" + EscapeHtml(pszTarget) + "\">" + std::string(pszText != nullptr ? pszText : "") + "</A>")
                    .c_str());
}

void CHtmlFile::LineBreak()
{
    WriteString("<BR>\n");
}
