// The writer sets the character formats as differences from the run before,
// as the control does, so a plain document stays plain RTF.
#include "model/richtext/RtfWriter.h"

#include "framework/core/CodePage.h"
#include "model/richtext/Cp1252.h"
#include "model/richtext/RtfFormat.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int ShiftJisCharset = 128;
using RtfFormat::DefaultHalfPoints;
using RtfFormat::MaxHalfPoints;

// The character format in force at the current end of the body. Its initial values are what
// CWriter takes a stream to start with, so a first run that matches them in every field writes no
// format word.
struct CharState
{
    int font = 0;
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
};

struct FontEntry
{
    QString face;
    int charset;
};

QString FaceOf(const QTextCharFormat& f, const QTextDocument& doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return doc.defaultFont().family();
}

bool IsAscii(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// An explicit charset property decides, held to 0 to 255. Without one, a face name in pure ASCII
// gets 0 and any other gets 128. Text later looks at this number: 0 makes it encode through code
// page 1252, anything else through 932.
int CharsetOf(const QTextCharFormat& f, const QString& face)
{
    if (f.hasProperty(RtfFormat::CharsetProperty))
        return std::clamp(f.intProperty(RtfFormat::CharsetProperty), 0, 255);
    return IsAscii(face) ? 0 : ShiftJisCharset;
}

void AppendHexByte(QByteArray& out, unsigned char b)
{
    static const char Digits[] = "0123456789abcdef";
    out += "\\'";
    out += Digits[b >> 4];
    out += Digits[b & 15];
}

// Text bytes of code page 932: ASCII as itself (RTF's own characters
// escaped), everything else as \'xx, both bytes of a double-byte character
// included so that a trail byte never reads as a backslash or a brace. Font names
// end at ';', so a name drops it.
void AppendBytes(QByteArray& out, const CString& bytes, bool bName = false)
{
    for (int i = 0; i < bytes.GetLength(); ++i)
    {
        auto b = static_cast<unsigned char>(bytes[i]);
        // The lead-byte test must come before the escape test: 0x83 0x5C comes out as \'83\'5c,
        // while looking at 0x5C on its own would write an escaped backslash. A lead byte with
        // nothing after it falls through to the single-byte hex form.
        if (IsDBCSLeadByte(b) && i + 1 < bytes.GetLength())
        {
            AppendHexByte(out, b);
            AppendHexByte(out, static_cast<unsigned char>(bytes[++i]));
        }
        else if (b == '\\' || b == '{' || b == '}')
        {
            out += '\\';
            out += static_cast<char>(b);
        }
        else if (bName && b == ';')
            continue;
        else if (b < 0x20 || b >= 0x80)
            AppendHexByte(out, b);
        else
            out += static_cast<char>(b);
    }
}

// Builds one RTF stream for one document. Run walks the blocks into m_body while FontIndex and
// ColorIndex fill the tables as faces and colours turn up, so the header can be put together only
// afterwards. It holds a reference to the document, which must outlive it.
class CWriter
{
public:
    explicit CWriter(const QTextDocument& doc) : m_doc(doc) {}
    QByteArray Run();

private:
    int FontIndex(const QTextCharFormat& f);
    int ColorIndex(const QTextCharFormat& f);
    void Collect();
    void CharFormat(const QTextCharFormat& f);
    void Paragraph(const QTextBlockFormat& f);
    void Text(const QString& s);
    void Word(const char* word, int n, bool bParam = true);

    const QTextDocument& m_doc;
    QList<FontEntry> m_fonts;
    QList<QColor> m_colors; // entry 0, the automatic colour, is not listed
    QByteArray m_body;
    CharState m_state;
    // True while the body ends in a control word that needs a blank before literal text; without
    // it, \tab followed by x would read as the word \tabx.
    bool m_bNeedDelimiter = false;
};

// Returns the face's position in m_fonts, appending it when new. Faces are matched by name alone,
// so the first format that uses a face settles its charset.
int CWriter::FontIndex(const QTextCharFormat& f)
{
    const QString face = FaceOf(f, m_doc);
    for (int i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].face == face)
            return i;
    m_fonts.append({face, CharsetOf(f, face)});
    return static_cast<int>(m_fonts.size()) - 1;
}

int CWriter::ColorIndex(const QTextCharFormat& f)
{
    if (f.foreground().style() == Qt::NoBrush)
        return 0;
    const QColor c = f.foreground().color().toRgb();
    // Rebuilt from the three channels to drop alpha, so that colours differing only in
    // transparency share one table entry.
    const QColor rgb(c.red(), c.green(), c.blue());
    int i = static_cast<int>(m_colors.indexOf(rgb));
    if (i < 0)
    {
        m_colors.append(rgb);
        i = static_cast<int>(m_colors.size()) - 1;
    }
    return i + 1;
}

void CWriter::Word(const char* word, int n, bool bParam)
{
    m_body += '\\';
    m_body += word;
    if (bParam)
        m_body += QByteArray::number(n);
    m_bNeedDelimiter = true;
}

// Compares the run's whole format with m_state, writes a word for each field that changed, then
// stores it as the new state. Text relies on the stored font, so this has to run before the run's
// text is written.
void CWriter::CharFormat(const QTextCharFormat& f)
{
    CharState s;
    s.font = FontIndex(f);
    double points = f.fontPointSize() > 0 ? f.fontPointSize() : m_doc.defaultFont().pointSizeF();
    // RTF sizes are in half points: 10.5 points become 21.
    s.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), 1, MaxHalfPoints);
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    s.color = ColorIndex(f);
    if (s.font != m_state.font)
        Word("f", s.font);
    if (s.color != m_state.color)
        Word("cf", s.color);
    // The switches take a parameter only to turn off: \b starts bold and \b0 ends it.
    if (s.bold != m_state.bold)
        Word("b", 0, !s.bold);
    if (s.italic != m_state.italic)
        Word("i", 0, !s.italic);
    if (s.underline != m_state.underline)
        Word(s.underline ? "ul" : "ulnone", 0, false);
    if (s.strike != m_state.strike)
        Word("strike", 0, !s.strike);
    if (s.halfPoints != m_state.halfPoints)
        Word("fs", s.halfPoints);
    m_state = s;
}

// \pard clears the paragraph properties, so each paragraph states only its own; left alignment and
// zero margins need no word. It leaves character formatting alone, which is why m_state carries
// over from one paragraph to the next.
void CWriter::Paragraph(const QTextBlockFormat& f)
{
    Word("pard", 0, false);
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        Word("qc", 0, false);
    else if (a & Qt::AlignJustify)
        Word("qj", 0, false);
    else if (a & Qt::AlignRight)
        Word("qr", 0, false);
    auto twips = [](qreal v) { return static_cast<int>(std::lround(v * RtfFormat::TwipsPerUnit)); };
    if (int n = twips(f.leftMargin()))
        Word("li", n);
    if (int n = twips(f.rightMargin()))
        Word("ri", n);
    if (int n = twips(f.textIndent()))
        Word("fi", n);
    for (const QTextOption::Tab& t : f.tabPositions())
        Word("tx", twips(t.position));
}

void CWriter::Text(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
    {
        const char16_t ch = s[i].unicode();
        if (ch == u'\t' || ch == 0x2028 || ch == QChar::LineSeparator)
        {
            Word(ch == u'\t' ? "tab" : "line", 0, false);
            continue;
        }
        if (ch < 0x20)
            continue;
        if (m_bNeedDelimiter)
        {
            m_body += ' ';
            m_bNeedDelimiter = false;
        }
        if (ch < 0x80)
        {
            AppendBytes(m_body, CString(static_cast<char>(ch)));
            continue;
        }
        // m_state.font indexes m_fonts here, so the list must not be empty; Run sees to that by
        // registering the first face before any text.
        if (m_fonts[m_state.font].charset == 0)
        {
            // An ANSI font's bytes are code page 1252, as the reader takes them.
            const int b = Cp1252::Encode(ch);
            if (b >= 0)
                AppendHexByte(m_body, static_cast<unsigned char>(b));
            else
            {
                m_body += "\\u";
                m_body += QByteArray::number(static_cast<short>(ch));
                m_body += '?';
            }
            continue;
        }
        const qsizetype len = QChar::isHighSurrogate(ch) && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = s.mid(i, len);
        if (CanRepresentIn932(one))
            AppendBytes(m_body, FromQString(one));
        else
            for (QChar unit : one)
            {
                m_body += "\\u";
                m_body += QByteArray::number(static_cast<short>(unit.unicode()));
                m_body += '?';
            }
        i += len - 1;
    }
}

QByteArray CWriter::Run()
{
    // The default font is entry 0 (\deff0): the first run's face, as the
    // control writes it.
    QTextCharFormat first = m_doc.begin().charFormat();
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
        if (!block.begin().atEnd())
        {
            first = block.begin().fragment().charFormat();
            break;
        }
    FontIndex(first);
    m_state.font = 0;
    m_state.halfPoints = DefaultHalfPoints;
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
    {
        Paragraph(block.blockFormat());
        bool bEmpty = true;
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            CharFormat(fragment.charFormat());
            Text(fragment.text());
            bEmpty = false;
        }
        // A paragraph without text still writes a character format, so that its paragraph mark
        // carries the block's font and size.
        if (bEmpty)
            CharFormat(block.charFormat());
        m_body += "\\par\r\n";
        // The line break after \par already ends the control word, so no blank is due; one would
        // be read as text.
        m_bNeedDelimiter = false;
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i)
    {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(m_fonts[i].charset) + ' ';
        AppendBytes(out, FromQString(m_fonts[i].face), true);
        out += ";}";
    }
    out += "}\r\n";
    if (!m_colors.isEmpty())
    {
        out += "{\\colortbl ;";
        for (const QColor& c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += m_body;
    out += "}\r\n";
    return out;
}

} // namespace

QByteArray CRtfWriter::Write(const QTextDocument& doc)
{
    return CWriter(doc).Run();
}
