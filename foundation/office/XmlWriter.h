// CXmlWriter: writes one XML document, UTF-8 encoded, into memory. Elements
// open and close in order; attributes follow their element's start; text and
// child elements come after. Whatever text or attribute value is given, the
// document stays well-formed: markup characters are escaped, and bytes that
// are not UTF-8, or characters XML 1.0 cannot carry (most C0 controls,
// U+FFFE, U+FFFF), become U+FFFD. Element and attribute names are the
// caller's own constants; a name that is not a plain XML name, or an
// attribute after content, is a programming error (std::logic_error).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CXmlWriter
{
public:
    // Starts the document with its declaration (standalone, as Office writes).
    CXmlWriter();

    void StartElement(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    void Attribute(std::string_view name, long long value);
    void Text(std::string_view text);
    // Closes the innermost open element ("<a/>" when it got no content).
    void EndElement();
    // An element with attributes only: StartElement, the pairs, EndElement.
    void Element(std::string_view name,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> attributes = {});

    // Closes every open element and hands the document over; the writer is
    // then empty.
    std::string Finish();

    // The text as it would stand in an attribute value or between elements.
    static std::string EscapeText(std::string_view text, bool bAttribute);

private:
    void CloseStartTag();

    std::string m_out;
    std::vector<std::string> m_open; // names of the open elements, outermost first
    bool m_bStartTagOpen = false;    // "<name ..." written, ">" not yet
    bool m_bRootWritten = false;
};
