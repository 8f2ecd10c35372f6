// The reader walks the stream once, keeping the group state on a bounded
// stack. Text bytes gather until something other than text comes, so that a
// double-byte character written as two \'xx (or as \'xx and a literal or
// escaped trail byte) converts as one character.
#include "model/richtext/RtfReader.h"

#include "framework/core/CodePage.h"
#include "model/richtext/Cp1252.h"
#include "model/richtext/RtfFormat.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{

// ControlWord reads a longer word to its end and then drops it together with its parameter.
constexpr int MaxWordLength = 32;
// Further \tx words of a paragraph are ignored.
constexpr int MaxTabStops = 64;
constexpr int MaxUnicodeSkip = 16;
constexpr int MaxTwips = 1000000; // far beyond any page, still exact in a qreal
using RtfFormat::DefaultHalfPoints;
using RtfFormat::MaxHalfPoints;

// Where the bytes and words of the current group go. It is part of State, so nested groups inherit
// it and a closing brace returns to the outer group's destination.
enum class Dest
{
    Body,
    FontTable,
    ColorTable,
    Skip
};

// What an opening brace saves and a closing one restores. The font and colour tables are kept
// outside it, because they must outlast the groups that define them.
struct State
{
    Dest dest = Dest::Body;
    int font = -1; // -1: the \deff font
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0; // 0: automatic
    int unicodeSkip = 1;
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    QList<int> tabs;

    void ResetCharacter()
    {
        font = -1;
        halfPoints = DefaultHalfPoints;
        bold = italic = underline = strike = false;
        color = 0;
    }
    // For \pard. The character settings stay.
    void ResetParagraph()
    {
        align = Qt::AlignLeft;
        left = right = first = 0;
        tabs.clear();
    }
};

struct RtfFontEntry
{
    // Raw bytes as they arrive one by one; a double-byte name can be decoded only when it is
    // complete.
    QByteArray name;
    QString face; // the name decoded once, when the entry ends
    // -1 while no \fcharset was read: the run then gets no charset property and its bytes are
    // taken as code page 932.
    int charset = -1;
};

// Groups that hold no text of the box: document information, styles, pictures,
// objects, headers, and the bullet text the control adds (the box keeps no
// bullets).
const char* const SkippedDestinations[] = {"stylesheet",   "info",      "pict",     "object",    "header",
                                           "headerl",      "headerr",   "headerf",  "footer",    "footerl",
                                           "footerr",      "footerf",   "footnote", "listtable", "listoverridetable",
                                           "revtbl",       "rsidtbl",   "xmlnstbl", "themedata", "colorschememapping",
                                           "latentstyles", "datastore", "filetbl",  "author",    "operator",
                                           "title",        "subject",   "keywords", "comment",   "doccomm",
                                           "pntext",       "pntxta",    "pntxtb",   "pn",        "listtext",
                                           "nonshppict",   "generator", "fldinst",  "txe",       "xe",
                                           "tc",           "bkmkstart", "bkmkend"};

// The match is exact and case-sensitive, as it is for the other control words.
bool IsSkippedDestination(const char* pszWord)
{
    return std::any_of(std::begin(SkippedDestinations), std::end(SkippedDestinations),
                       [&](const char* s) { return std::strcmp(pszWord, s) == 0; });
}

// Run takes the stream byte by byte and hands backslashes to ControlWord and the rest to Byte.
// Body text passes through two buffers, m_bytes for undecoded bytes and m_text for decoded text,
// before FlushAll inserts it at m_cursor. Both are interpreted with the state current at the
// flush, so they must be flushed before the state changes.
class CParser
{
public:
    CParser(const char* pData, size_t nSize, QTextDocument& doc)
        : m_p(reinterpret_cast<const unsigned char*>(pData)), m_n(nSize), m_doc(doc), m_cursor(&doc)
    {
    }

    bool Run();

private:
    void ControlWord();
    void ControlSymbol(unsigned char c);
    void Word(const char* pszWord, bool bParam, int nParam);
    void Byte(unsigned char c);
    void Unicode(char16_t ch);
    void FlushBytes();
    void FlushAll();
    void Paragraph();
    void EndFont();
    void EndColor();
    QTextCharFormat CharFormat() const;
    QTextBlockFormat BlockFormat() const;
    // Only sets a flag, which ends Run's loop at its next test. Text already inserted stays in the
    // document.
    void Fail() { m_bFailed = true; }

    // The caller's buffer, not copied; it must outlive the parser.
    const unsigned char* m_p;
    size_t m_n;
    size_t m_pos = 0;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    std::vector<State> m_stack;
    // The state of the innermost open group; m_stack holds those of the groups around it.
    State m_st;
    bool m_bFailed = false;
    bool m_bDone = false;

    std::map<int, RtfFontEntry> m_fonts;
    // The font number used while a run's own is -1.
    int m_deff = 0;
    bool m_bFontOpen = false;
    int m_fontNumber = 0;
    RtfFontEntry m_font;

    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    // Tells an entry with components, even all zero, from an empty one that means automatic.
    bool m_bColorSet = false;

    QByteArray m_bytes;
    QString m_text;
    int m_skip = 0; // fallback characters of a \uN still to drop
    // Set when a \par was read and the block after it has not been made yet.
    bool m_bBlockPending = false;
};

bool CParser::Run()
{
    // The old content goes before the header is checked, so input that is not RTF leaves an empty
    // document.
    m_doc.clear();
    m_cursor = QTextCursor(&m_doc);
    static const char Magic[] = "{\\rtf";
    if (m_n < sizeof Magic - 1 || std::memcmp(m_p, Magic, sizeof Magic - 1) != 0)
        return false;
    while (!m_bFailed && !m_bDone && m_pos < m_n)
    {
        unsigned char c = m_p[m_pos++];
        switch (c)
        {
        case '{':
            // Text before the brace belongs to the outer group and is inserted before the inner
            // one can change formats.
            FlushAll();
            if (m_stack.size() >= static_cast<size_t>(CRtfReader::MaxDepth))
            {
                Fail();
                break;
            }
            m_stack.push_back(m_st);
            m_skip = 0;
            break;
        case '}':
            FlushAll();
            // Closes an entry whose name had no semicolon. If the entry is already closed, EndFont
            // does nothing.
            if (m_st.dest == Dest::FontTable)
                EndFont();
            if (m_stack.empty())
            {
                Fail();
                break;
            }
            m_st = m_stack.back();
            m_stack.pop_back();
            m_skip = 0;
            // The outermost group has ended; bytes after it are not read.
            if (m_stack.empty())
                m_bDone = true;
            break;
        case '\\':
            ControlWord();
            break;
        // Bare line ends only wrap the RTF source and are not text.
        case '\r':
        case '\n':
            break;
        default:
            Byte(c);
            break;
        }
    }
    if (!m_bDone)
        Fail(); // truncated: groups left open
    FlushAll();
    if (!m_bBlockPending)
        m_cursor.setBlockFormat(BlockFormat());
    return !m_bFailed;
}

// Called with m_pos just past the backslash. Reads the letters, an optional signed number and one
// delimiting space, then passes them to Word; a non-letter goes to ControlSymbol instead.
void CParser::ControlWord()
{
    if (m_pos >= m_n)
    {
        Fail();
        return;
    }
    unsigned char c = m_p[m_pos];
    auto isAlpha = [](unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
    if (!isAlpha(c))
    {
        ++m_pos;
        ControlSymbol(c);
        return;
    }
    char word[MaxWordLength + 1];
    int len = 0;
    bool bTooLong = false;
    // Letters over the limit are still consumed, or they would turn up as text.
    while (m_pos < m_n && isAlpha(m_p[m_pos]))
    {
        if (len < MaxWordLength)
            word[len++] = static_cast<char>(m_p[m_pos]);
        else
            bTooLong = true;
        ++m_pos;
    }
    word[len] = 0;
    bool bNegative = false;
    // A minus belongs to the word only when a digit follows; otherwise it stays in the stream as
    // text.
    if (m_pos + 1 < m_n && m_p[m_pos] == '-' && m_p[m_pos + 1] >= '0' && m_p[m_pos + 1] <= '9')
    {
        bNegative = true;
        ++m_pos;
    }
    bool bParam = false;
    std::int64_t value = 0;
    while (m_pos < m_n && m_p[m_pos] >= '0' && m_p[m_pos] <= '9')
    {
        bParam = true;
        // Saturate: a parameter of a thousand digits is still one number.
        value = std::min<std::int64_t>(value * 10 + (m_p[m_pos] - '0'), 1LL << 32);
        ++m_pos;
    }
    // One space ends the word and is swallowed; a second one is text.
    if (m_pos < m_n && m_p[m_pos] == ' ')
        ++m_pos;
    if (bNegative)
        value = -value;
    // The saturated value can exceed an int, so it is clamped rather than wrapped to another
    // number.
    int param = static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    if (!bTooLong)
        Word(word, bParam, param);
}

void CParser::ControlSymbol(unsigned char c)
{
    auto hex = [](unsigned char ch) -> int {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    switch (c)
    {
    case '\'': {
        if (m_pos + 2 > m_n)
        {
            m_pos = m_n;
            Fail();
            return;
        }
        int hi = hex(m_p[m_pos]);
        int lo = hex(m_p[m_pos + 1]);
        if (hi < 0 || lo < 0)
            return; // not a byte: dropped, the digits read as text
        m_pos += 2;
        // Passed on as a byte, not decoded here: \'82\'a0 is two bytes but one character in code
        // page 932.
        Byte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    // These too go through Byte, because a backslash can be a trail byte: \'83 followed by an
    // escaped backslash is one katakana character.
    case '\\':
    case '{':
    case '}':
        Byte(c);
        return;
    // Skips the rest of the group, whatever word follows; the closing brace restores the outer
    // destination.
    case '*':
        m_st.dest = Dest::Skip;
        return;
    case '~':
        Unicode(0x00A0);
        return;
    case '_':
        Unicode(0x2011);
        return;
    // A backslash at the end of a source line counts as \par.
    case '\r':
    case '\n':
        Word("par", false, 0);
        return;
    default:
        return; // \- \| \: and the like carry nothing the box keeps
    }
}

void CParser::Word(const char* w, bool bParam, int n)
{
    auto is = [w](const char* s) { return std::strcmp(w, s) == 0; };
    // A toggle such as \b or \b1 switches on, \b0 off.
    auto on = [&] { return !bParam || n != 0; };
    auto twips = [&] { return std::clamp(n, -MaxTwips, MaxTwips); };

    if (is("bin"))
    {
        // Binary data is skipped in every destination.
        FlushAll();
        size_t count = bParam && n > 0 ? static_cast<size_t>(n) : 0;
        // Compared with the bytes left instead of adding to m_pos, so a huge count cannot
        // overflow.
        if (count > m_n - m_pos)
        {
            m_pos = m_n;
            Fail();
            return;
        }
        // The data may contain braces and backslashes, which must not be parsed.
        m_pos += count;
        return;
    }
    if (m_st.dest == Dest::Skip)
        return;
    if (m_skip > 0)
    {
        // A control word in a \uN fallback is part of the fallback.
        --m_skip;
        return;
    }
    if (m_st.dest == Dest::FontTable)
    {
        if (is("f"))
        {
            // A new \f also ends an entry that had no semicolon.
            EndFont();
            m_bFontOpen = true;
            m_fontNumber = n;
            m_font = RtfFontEntry();
        }
        else if (is("fcharset"))
            m_font.charset = std::clamp(n, 0, 255);
        else if (IsSkippedDestination(w))
            m_st.dest = Dest::Skip;
        return;
    }
    if (m_st.dest == Dest::ColorTable)
    {
        // A component outside 0 to 255 is clamped, as QColor would not accept it.
        int v = std::clamp(n, 0, 255);
        if (is("red"))
            m_red = v, m_bColorSet = true;
        else if (is("green"))
            m_green = v, m_bColorSet = true;
        else if (is("blue"))
            m_blue = v, m_bColorSet = true;
        return;
    }

    if (is("u"))
    {
        FlushBytes();
        int v = n < 0 ? n + 65536 : n;
        if (v >= 0 && v <= 0xFFFF)
            Unicode(static_cast<char16_t>(v));
        // Set even when the value was out of range, so the fallback is dropped in that case too.
        m_skip = m_st.unicodeSkip;
        return;
    }
    if (is("tab"))
    {
        FlushBytes();
        Unicode(u'\t');
        return;
    }
    if (is("line"))
    {
        FlushBytes();
        // A line separator breaks the line without starting a new block, so the paragraph's format
        // goes on.
        Unicode(0x2028);
        return;
    }
    static const struct
    {
        const char* word;
        char16_t ch;
    } Characters[] = {{"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
                      {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003},   {"enspace", 0x2002}};
    // These are text, not formatting, so just the bytes are flushed and the run continues in
    // m_text.
    for (const auto& c : Characters)
        if (is(c.word))
        {
            FlushBytes();
            Unicode(c.ch);
            return;
        }

    // What follows can change the state or end the paragraph, so gathered text is inserted first,
    // with the font and format it was read under.
    FlushAll();
    if (is("fonttbl"))
        m_st.dest = Dest::FontTable;
    else if (is("colortbl"))
    {
        m_st.dest = Dest::ColorTable;
        // A later colour table replaces the earlier one instead of adding to it, so \cf numbers
        // start from 0 again.
        m_colors.clear();
        m_bColorSet = false;
        m_red = m_green = m_blue = 0;
    }
    else if (IsSkippedDestination(w))
        m_st.dest = Dest::Skip;
    else if (is("deff"))
        m_deff = n;
    else if (is("par"))
        Paragraph();
    else if (is("plain"))
        m_st.ResetCharacter();
    else if (is("pard"))
        m_st.ResetParagraph();
    else if (is("f"))
        m_st.font = bParam ? n : -1;
    else if (is("fs"))
        m_st.halfPoints = bParam ? std::clamp(n, 1, MaxHalfPoints) : DefaultHalfPoints;
    else if (is("b"))
        m_st.bold = on();
    else if (is("i"))
        m_st.italic = on();
    else if (is("strike"))
        m_st.strike = on();
    else if (is("ul") || is("uld") || is("uldb") || is("ulw") || is("uldash") || is("ulth") || is("ulwave"))
        m_st.underline = on();
    else if (is("ulnone"))
        m_st.underline = false;
    else if (is("cf"))
        m_st.color = std::max(n, 0);
    else if (is("uc"))
        m_st.unicodeSkip = std::clamp(n, 0, MaxUnicodeSkip);
    else if (is("ql"))
        m_st.align = Qt::AlignLeft;
    else if (is("qc"))
        m_st.align = Qt::AlignHCenter;
    else if (is("qr"))
        m_st.align = Qt::AlignRight;
    else if (is("qj"))
        m_st.align = Qt::AlignJustify;
    else if (is("li"))
        m_st.left = twips();
    else if (is("ri"))
        m_st.right = twips();
    else if (is("fi"))
        m_st.first = twips();
    else if (is("tx"))
    {
        if (m_st.tabs.size() < MaxTabStops)
            m_st.tabs.append(std::clamp(n, 0, MaxTwips));
    }
}

void CParser::Byte(unsigned char c)
{
    switch (m_st.dest)
    {
    case Dest::Body:
        // Each byte counts as one fallback character, whether literal or written as \'xx.
        if (m_skip > 0)
        {
            --m_skip;
            return;
        }
        m_bytes.append(static_cast<char>(c));
        return;
    case Dest::FontTable:
        // A semicolon cannot be half of a double-byte character, as trail bytes in code page 932
        // start at 0x40.
        if (c == ';')
            EndFont();
        else if (m_bFontOpen && m_font.name.size() < CRtfReader::MaxFontNameBytes)
            m_font.name.append(static_cast<char>(c));
        return;
    case Dest::ColorTable:
        if (c == ';')
            EndColor();
        return;
    case Dest::Skip:
        return;
    }
}

void CParser::Unicode(char16_t ch)
{
    if (m_st.dest != Dest::Body)
        return;
    // Bytes read earlier must reach m_text before this character, or the order would change.
    FlushBytes();
    m_text.append(QChar(ch));
}

void CParser::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // Bytes are the code page of their font's character set: ANSI fonts
    // (\fcharset0) code page 1252, every other one code page 932.
    const auto it = m_fonts.find(m_st.font < 0 ? m_deff : m_st.font);
    // A font missing from the table is treated like one without a charset and read as code page
    // 932.
    if (it != m_fonts.end() && it->second.charset == 0)
        m_text += Cp1252::Decode(m_bytes.constData(), static_cast<int>(m_bytes.size()));
    else
        m_text += Cp932ToQString(m_bytes.constData(), static_cast<int>(m_bytes.size()));
    m_bytes.clear();
}

// Moves everything gathered into the document as one run in the current character format. With
// nothing gathered it leaves a pending block pending.
void CParser::FlushAll()
{
    FlushBytes();
    if (m_text.isEmpty())
        return;
    // Text follows the last \par, so its block is needed now. It starts with the previous block's
    // format until its own \par sets the right one.
    if (m_bBlockPending)
    {
        m_cursor.insertBlock();
        m_bBlockPending = false;
    }
    m_cursor.insertText(m_text, CharFormat());
    m_text.clear();
}

// Word has flushed before the call, so the cursor stands at the end of the paragraph being closed.
void CParser::Paragraph()
{
    if (m_st.dest != Dest::Body)
        return;
    // Two \par in a row: the block due from the first becomes an empty paragraph, which this call
    // then formats.
    if (m_bBlockPending)
        m_cursor.insertBlock();
    // Paragraph settings take effect at the closing mark, so the state at \par decides the format
    // of the whole paragraph.
    m_cursor.setBlockFormat(BlockFormat());
    // The length counts the block separator, so 1 means an empty block.
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(CharFormat()); // an empty line keeps its height
    // The last \par is the document's closing paragraph mark, so the next
    // block is made only when something follows.
    m_bBlockPending = true;
}

// Reached from a semicolon, the next \f or a closing brace, whichever comes first; the open flag
// makes the later calls for the same entry do nothing.
void CParser::EndFont()
{
    if (!m_bFontOpen)
        return;
    m_bFontOpen = false;
    m_font.face = Cp932ToQString(m_font.name.constData(), static_cast<int>(m_font.name.size())).trimmed();
    // A full table takes no new numbers, but a number already in it can still be redefined.
    if (m_fonts.size() < static_cast<size_t>(CRtfReader::MaxFonts) || m_fonts.count(m_fontNumber))
        m_fonts[m_fontNumber] = m_font;
}

// Called once per semicolon. An empty entry is stored as an invalid colour to keep the numbering:
// with a lone semicolon followed by \red255\green0\blue0; entry 0 is automatic and \cf1 is red.
void CParser::EndColor()
{
    if (m_colors.size() < static_cast<size_t>(CRtfReader::MaxColors))
        m_colors.push_back(m_bColorSet ? QColor(m_red, m_green, m_blue) : QColor());
    // Cleared for the next entry, which may leave out components.
    m_bColorSet = false;
    m_red = m_green = m_blue = 0;
}

// Builds a complete format from the state and the tables, so no setting carries over from the text
// before it.
QTextCharFormat CParser::CharFormat() const
{
    QTextCharFormat f;
    auto it = m_fonts.find(m_st.font >= 0 ? m_st.font : m_deff);
    if (it != m_fonts.end())
    {
        f.setFontFamilies({it->second.face});
        if (it->second.charset >= 0)
            f.setProperty(RtfFormat::CharsetProperty, it->second.charset);
    }
    // \fs counts half points: \fs21 gives 10.5 points.
    f.setFontPointSize(m_st.halfPoints / 2.0);
    f.setFontWeight(m_st.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(m_st.italic);
    f.setFontUnderline(m_st.underline);
    f.setFontStrikeOut(m_st.strike);
    // Colour 0, a number beyond the table and an automatic entry leave the foreground unset, which
    // DrawInto takes as black.
    if (m_st.color > 0 && static_cast<size_t>(m_st.color) < m_colors.size() && m_colors[m_st.color].isValid())
        f.setForeground(m_colors[m_st.color]);
    return f;
}

// Lengths turn from twips to pixels at 96 dpi: \li720 gives 720 / 15 = 48. A negative \fi makes a
// hanging indent.
QTextBlockFormat CParser::BlockFormat() const
{
    QTextBlockFormat f;
    f.setAlignment(m_st.align);
    f.setLeftMargin(m_st.left / RtfFormat::TwipsPerUnit);
    f.setRightMargin(m_st.right / RtfFormat::TwipsPerUnit);
    f.setTextIndent(m_st.first / RtfFormat::TwipsPerUnit);
    if (!m_st.tabs.isEmpty())
    {
        QList<QTextOption::Tab> tabs;
        for (int t : m_st.tabs)
            tabs.append(QTextOption::Tab(t / RtfFormat::TwipsPerUnit, QTextOption::LeftTab));
        f.setTabPositions(tabs);
    }
    return f;
}

} // namespace

// A null pointer is read as zero bytes, which fails the header check: the result is false and the
// document is empty. After a failure further on, the document keeps the text read up to there.
bool CRtfReader::Read(const char* pData, size_t nSize, QTextDocument& doc)
{
    CParser parser(pData, pData ? nSize : 0, doc);
    return parser.Run();
}
