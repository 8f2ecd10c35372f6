/*
 * Tests an XML writer that escapes text, builds nested elements and throws on calls that would
 * break the document. The kEscapeCases table is used twice: first against EscapeText directly,
 * then in a whole document that python's expat parser reads back. For the second use, Unescape
 * turns the expected escaped text into what a parser should return, and both sides are compared in
 * hex. The read-back depends on order, as line n of the script's output belongs to row n of the
 * table.
 */
#include "foundation/office/XmlWriter.h"

#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace xml_writer_test
{

namespace
{

// Input and both escaped forms, which differ where attribute values need more escaping than
// content.
struct EscapeCase
{
    const char* name;
    std::string in;
    std::string text;      // as element content
    std::string attribute; // as an attribute value
};

// Each byte that is not part of valid UTF-8 becomes its own U+FFFD (EF BF BD): the code page 932
// row has three such bytes and then 7B, a plain brace. A well-formed but forbidden character, such
// as U+FFFE, gives one. Tab and newline become references only in attributes, where a parser would
// turn them into spaces; a carriage return needs one in both, as parsers read it as a newline. The
// control row is built by length so that its NUL survives.
const EscapeCase kEscapeCases[] = {
    {"markup", "a&b<c>d\"e'", "a&amp;b&lt;c&gt;d\"e'", "a&amp;b&lt;c&gt;d&quot;e'"},
    {"cdata end", "]]>", "]]&gt;", "]]&gt;"},
    {"white space", "a\tb\nc\rd", "a\tb\nc&#13;d", "a&#9;b&#10;c&#13;d"},
    {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"four-byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"control", std::string("a\x01\x1F", 3) + std::string(1, '\0'), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"noncharacter", "\xEF\xBF\xBE", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    {"stray continuation", "\x80x", "\xEF\xBF\xBDx", "\xEF\xBF\xBDx"},
    {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"cut short at the end", "ab\xE3\x81", "ab\xEF\xBF\xBD\xEF\xBF\xBD", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"code page 932 bytes", "\x93\xfa\x96\x7b", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD{",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD{"},
};

TEST(XmlWriter, EscapesTextAndAttributeValues)
{
    for (const EscapeCase& c : kEscapeCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CXmlWriter::EscapeText(c.in, false), c.text);
        EXPECT_EQ(CXmlWriter::EscapeText(c.in, true), c.attribute);
    }
}

TEST(XmlWriter, WritesNestedAndEmptyElements)
{
    CXmlWriter xml;
    xml.StartElement("p:sld");
    xml.Attribute("xmlns:p", "urn:x");
    xml.Attribute("n", -42);
    xml.Element("a:off", {{"x", "1"}, {"y", "2"}});
    xml.StartElement("t");
    xml.Text("1 < 2");
    xml.EndElement();
    xml.StartElement("open"); // Finish closes what is still open
    // An element that received no content is written in the short form, including the one Finish
    // had to close.
    EXPECT_EQ(xml.Finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<p:sld xmlns:p=\"urn:x\" n=\"-42\"><a:off x=\"1\" y=\"2\"/><t>1 &lt; 2</t><open/></p:sld>");
    // The writer starts over after Finish.
    xml.Element("b");
    // A root is accepted again, where before Finish a second one would throw.
    EXPECT_EQ(xml.Finish(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<b/>");
}

TEST(XmlWriter, RefusesMisuse)
{
    {
        SCOPED_TRACE("attribute after content");
        CXmlWriter xml;
        xml.StartElement("a");
        // Text ends the start tag, so there is no place left for an attribute.
        xml.Text("x");
        EXPECT_THROW(xml.Attribute("b", "c"), std::logic_error);
    }
    {
        SCOPED_TRACE("name with a space or markup");
        CXmlWriter xml;
        // No root exists yet, so the throw can only be about the name. The second name would
        // otherwise inject markup, and a digit may not begin an XML name.
        EXPECT_THROW(xml.StartElement("a b"), std::logic_error);
        EXPECT_THROW(xml.StartElement("a\"><x"), std::logic_error);
        EXPECT_THROW(xml.StartElement(""), std::logic_error);
        EXPECT_THROW(xml.StartElement("1a"), std::logic_error);
    }
    {
        SCOPED_TRACE("second root");
        CXmlWriter xml;
        // Element opens and closes the root in one call, so the document is complete; neither
        // another element nor text may follow.
        xml.Element("a");
        EXPECT_THROW(xml.StartElement("b"), std::logic_error);
        EXPECT_THROW(xml.Text("b"), std::logic_error);
    }
    {
        SCOPED_TRACE("close without open, finish without root");
        CXmlWriter xml;
        EXPECT_THROW(xml.EndElement(), std::logic_error);
        EXPECT_THROW(xml.Finish(), std::logic_error);
    }
}

// Matches python's bytes.hex(). The unsigned loop variable matters: a negative char shifted right
// would give a negative index.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes)
    {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// What a parser gives back for the escaped text: the references resolved.
std::string Unescape(std::string s)
{
    // The ampersand must come last. The text "&lt;" is escaped to "&amp;lt;"; resolving &amp;
    // first would make it "&lt;" and then wrongly "<".
    for (auto [ref, c] : {std::pair{"&lt;", "<"},
                          {"&gt;", ">"},
                          {"&quot;", "\""},
                          {"&#9;", "\t"},
                          {"&#10;", "\n"},
                          {"&#13;", "\r"},
                          {"&amp;", "&"}})
    {
        // Each replacement is one character long, so going on at at + 1 skips it and does not scan
        // it again.
        for (size_t at = s.find(ref); at != std::string::npos; at = s.find(ref, at + 1))
            s.replace(at, std::string(ref).size(), c);
    }
    return s;
}

// Every hostile text, in content and in attribute values, reads back
// through an independent parser as the writer meant it: control characters
// and line ends included, nothing lost but what became U+FFFD.
TEST(XmlWriter, IndependentParserReadsBackEveryValue)
{
    CScratchFolder scratch;
    CXmlWriter xml;
    xml.StartElement("cases");
    for (const EscapeCase& c : kEscapeCases)
    {
        xml.StartElement("case");
        xml.Attribute("value", c.in);
        xml.Text(c.in);
        xml.EndElement();
    }
    const auto file = scratch.Root() / "doc.xml";
    // Binary mode keeps the bytes as the writer produced them.
    std::ofstream(file, std::ios::binary) << xml.Finish();
    const auto script = scratch.Root() / "read.py";
    // The case elements lie at depth 2, where the script collects text that may arrive in several
    // pieces. Printing in hex keeps a newline inside a value from splitting the line.
    std::ofstream(script) << R"(import sys, xml.parsers.expat
# expat keeps a text's pieces and "\r" as written, as ElementTree does not promise.
texts, attrs, depth = [], [], [0]
def start(name, a):
    depth[0] += 1
    if depth[0] == 2:
        attrs.append(a["value"]); texts.append("")
def data(s):
    if depth[0] == 2: texts[-1] += s
def end(name):
    depth[0] -= 1
p = xml.parsers.expat.ParserCreate()
p.StartElementHandler, p.CharacterDataHandler, p.EndElementHandler = start, data, end
p.Parse(open(sys.argv[1], "rb").read(), True)
for t, a in zip(texts, attrs):
    print(t.encode("utf-8").hex(), a.encode("utf-8").hex())
)";
    std::string out;
    ASSERT_TRUE(RunCommand(Python() + " '" + script.string() + "' '" + file.string() + "' 2>&1", out)) << out;
    size_t start = 0;
    for (const EscapeCase& c : kEscapeCases)
    {
        SCOPED_TRACE(c.name);
        size_t end = out.find('\n', start);
        // Too few lines means the parser gave back fewer cases; the whole output is shown and the
        // test stops, as start would no longer be valid.
        ASSERT_NE(end, std::string::npos) << out;
        std::string line = out.substr(start, end - start);
        start = end + 1;
        // Text first, then the attribute, with one space between, as the script prints them.
        EXPECT_EQ(line, Hex(Unescape(c.text)) + " " + Hex(Unescape(c.attribute)));
    }
}

} // namespace

} // namespace xml_writer_test
