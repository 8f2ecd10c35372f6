/*
 * Appends markup to one string, while a stack of open element names and a flag for an unfinished
 * start tag decide what may come next. A start tag is left without its ">" so that attributes can
 * still follow; the next child, text or end settles how it closes. Text and attribute values are
 * decoded one character at a time, replaced where XML cannot carry them, and escaped. A call out
 * of order throws before it appends anything, and Finish resets the state for another document.
 */
#include "foundation/office/XmlWriter.h"

#include <stdexcept>

namespace
{

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Only the ASCII names our own parts use; anything else is a caller's slip.
void CheckName(std::string_view name)
{
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])))
        throw std::logic_error("XML name expected");
    for (char c : name)
    {
        if (!IsNameChar(static_cast<unsigned char>(c)))
            throw std::logic_error("XML name expected");
    }
}

// Expects a value DecodeUtf8 can return, so at most U+10FFFF. U+FFFD takes the three-byte branch
// and becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at text[i], advancing i; a malformed sequence
// (stray or missing continuation bytes, overlong forms, surrogates, values
// past U+10FFFF) gives U+FFFD and skips its first byte only.
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    // The caller makes sure that i is below text.size().
    unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int more;
    char32_t c;
    char32_t least;
    // least is the smallest value that needs a sequence of this length. C0 80 decodes to 0, which
    // is below 0x80, so it is refused as overlong.
    if ((lead & 0xE0) == 0xC0)
        more = 1, c = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        more = 2, c = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        more = 3, c = lead & 0x07, least = 0x10000;
    else
        return kReplacement;
    // i is past the lead byte but at most text.size(), so the subtraction cannot wrap.
    if (text.size() - i < static_cast<size_t>(more))
        return kReplacement;
    for (int k = 0; k < more; ++k)
    {
        unsigned char b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return kReplacement;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    // Only a complete, valid sequence moves i past its continuation bytes. For E2 82 AC, c goes
    // from 0x2 to 0x82 to 0x20AC and i advances by three in all; after a refusal the next call
    // starts right behind the lead byte.
    i += more;
    return c;
}

// Surrogates need no test here, since DecodeUtf8 has already replaced them.
bool AllowedInXml(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

namespace
{
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
}

CXmlWriter::CXmlWriter() : m_out(kDeclaration) {}

std::string CXmlWriter::EscapeText(std::string_view text, bool bAttribute)
{
    std::string out;
    // A starting size only: escapes and replacements can make the result longer than the input,
    // never shorter.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        char32_t c = DecodeUtf8(text, i);
        if (!AllowedInXml(c))
            c = kReplacement;
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>': // also keeps "]]>" out of text
            out += "&gt;";
            break;
        case '"':
            out += bAttribute ? "&quot;" : "\"";
            break;
        // A reader normalises white space in attribute values and line ends
        // everywhere; references keep them as given.
        case '\t':
            out += bAttribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += bAttribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            AppendUtf8(out, c);
        }
    }
    return out;
}

void CXmlWriter::CloseStartTag()
{
    if (m_bStartTagOpen)
    {
        m_out += '>';
        m_bStartTagOpen = false;
    }
}

void CXmlWriter::StartElement(std::string_view name)
{
    CheckName(name);
    // With nothing open this element is a root, and a document may have just one.
    if (m_open.empty())
    {
        if (m_bRootWritten)
            throw std::logic_error("XML document has one root element");
        m_bRootWritten = true;
    }
    CloseStartTag();
    m_out += '<';
    m_out += name;
    m_open.emplace_back(name);
    m_bStartTagOpen = true;
}

void CXmlWriter::Attribute(std::string_view name, std::string_view value)
{
    CheckName(name);
    if (!m_bStartTagOpen)
        throw std::logic_error("XML attribute outside a start tag");
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    m_out += EscapeText(value, true);
    m_out += '"';
}

void CXmlWriter::Attribute(std::string_view name, long long value)
{
    // The std::string converts to a string_view, so this reaches the other overload and does not
    // recurse.
    Attribute(name, std::to_string(value));
}

void CXmlWriter::Text(std::string_view text)
{
    if (m_open.empty())
        throw std::logic_error("XML text outside the root element");
    // Even empty text closes the start tag, so the element then ends as "<a></a>" and not as
    // "<a/>".
    CloseStartTag();
    m_out += EscapeText(text, false);
}

void CXmlWriter::EndElement()
{
    if (m_open.empty())
        throw std::logic_error("no XML element to close");
    // A child's start clears the flag for its parent and the child's end leaves it cleared, so a
    // set flag means the innermost element got no content.
    if (m_bStartTagOpen)
    {
        m_out += "/>";
        m_bStartTagOpen = false;
    }
    else
    {
        m_out += "</";
        m_out += m_open.back();
        m_out += '>';
    }
    m_open.pop_back();
}

void CXmlWriter::Element(std::string_view name,
                         std::initializer_list<std::pair<std::string_view, std::string_view>> attributes)
{
    StartElement(name);
    for (const auto& [key, value] : attributes)
        Attribute(key, value);
    EndElement();
}

std::string CXmlWriter::Finish()
{
    if (!m_bRootWritten)
        throw std::logic_error("XML document without a root element");
    while (!m_open.empty())
        EndElement();
    std::string out = std::move(m_out);
    // A moved-from string has no guaranteed content, so it is set anew. The loop above has already
    // emptied the stack and cleared the start tag flag.
    m_out = kDeclaration;
    m_bRootWritten = false;
    return out;
}
