/*
 * Builds the text for a QR code from typed lines, whose position alone decides their meaning.
 * MakeQrCodeText picks the layout by carrier; TaggedText and LineText then pick the field list by
 * entry type. Both read through a CLines cursor, which AppendFields advances by one line per
 * prefix, so the order of the reads fixes which line lands in which field.
 */
#include "foundation/text/QrCodeText.h"

#include "foundation/text/StringTokenizer.h"

#include <vector>

namespace
{

// The user's lines in order; a "\r" before a "\n" stays part of its line.
class CLines
{
public:
    explicit CLines(const char* pszText)
    {
        CStringTokenizer tokenizer(pszText, "\n");
        while (tokenizer.HasMore())
            m_lines.emplace_back(tokenizer.GetNext());
    }

    bool HasMore() const { return m_next < m_lines.size(); }
    // The next line, or an empty one when none is left.
    CString Next() { return HasMore() ? m_lines[m_next++] : CString(); }

private:
    std::vector<CString> m_lines;
    // Only moves forward: a line taken by one read is gone for the next, and going back needs a
    // new CLines.
    size_t m_next = 0;
};

// One line per prefix; an empty line uses up its field unwritten.
void AppendFields(CString& rText, CLines& rLines, const char* const* ppszPrefixes, int nCount, const char* pszEnd)
{
    for (int i = 0; i < nCount; ++i)
    {
        // Once the lines run out, Next gives empty ones, so missing trailing fields are left out
        // just like blank ones.
        const CString value = rLines.Next();
        if (!value.IsEmpty())
            rText += ppszPrefixes[i] + value + pszEnd;
    }
}

CString TaggedText(const char* pszText, int nEntryType)
{
    CLines lines(pszText);
    CString text;
    switch (nEntryType)
    {
    case 0: {
        static constexpr const char* kPrefixes[] = {"N:", "SOUND:", "TEL:", "TEL:", "EMAIL:", "EMAIL:", "NOTE:"};
        text = "MECARD:";
        AppendFields(text, lines, kPrefixes, 7, ";");
        break;
    }
    case 1: {
        static constexpr const char* kPrefixes[] = {"TO:", "SUB:"};
        text = "MATMSG:";
        AppendFields(text, lines, kPrefixes, 2, ";");
        CString body;
        bool hasText = false;
        // Takes whatever lines are left after the two fields. Breaks go between lines, not after
        // the last, and empty lines keep theirs: "a", "", "b" becomes a, two CR LF, b.
        for (bool first = true; lines.HasMore(); first = false)
        {
            const CString line = lines.Next();
            hasText = hasText || !line.IsEmpty();
            if (!first)
                body += "\r\n";
            body += line;
        }
        // Like any other field, a body without text is left out.
        if (hasText)
            text += "BODY:" + body + ";";
        break;
    }
    case 2: {
        static constexpr const char* kPrefixes[] = {"TITLE:", "URL:"};
        text = "MEBKM:";
        AppendFields(text, lines, kPrefixes, 2, ";");
        break;
    }
    default:
        break;
    }
    // Closes the record after the last field's own ";": a lone name line "A" gives "MECARD:N:A;;".
    return text + ";";
}

CString LineText(const char* pszText, int nEntryType)
{
    CLines lines(pszText);
    CString text;
    switch (nEntryType)
    {
    case 0: {
        static constexpr const char* kPrefixes[] = {"NAME1:", "NAME2:", "TEL1:", "TEL2:", "MAIL1:", "MAIL2:"};
        CString fields;
        // Must run before the memo is read, since it uses up the first six lines and leaves the
        // seventh for "MEMORY:", which is written even when the memo is empty.
        AppendFields(fields, lines, kPrefixes, 6, "\r\n");
        // The memo is the line after the fields, but it leads the text.
        text = "MEMORY:" + lines.Next() + "\r\n" + fields;
        break;
    }
    case 1: {
        static constexpr const char* kPrefixes[] = {"MAILTO:", "SUBJECT:", "BODY:"};
        AppendFields(text, lines, kPrefixes, 3, "\r\n");
        while (lines.HasMore())
            text += "\r\n" + lines.Next();
        break;
    }
    case 2: {
        static constexpr const char* kPrefixes[] = {"", ""};
        AppendFields(text, lines, kPrefixes, 2, "\r\n");
        break;
    }
    default:
        break;
    }
    return text;
}

} // namespace

CString MakeQrCodeText(const char* pszText, int nCarrier, int nEntryType)
{
    switch (nCarrier)
    {
    case QRTEXT_PLAIN:
        return CString(pszText);
    case QRTEXT_TAGGED:
        return TaggedText(pszText, nEntryType);
    case QRTEXT_LINES:
    case QRTEXT_LINES_AU:
        return LineText(pszText, nEntryType);
    case QRTEXT_MIXED:
        // Each call splits the text anew, so both halves start from the first line.
        return LineText(pszText, nEntryType) + "\r\n" + TaggedText(pszText, nEntryType);
    default:
        return CString();
    }
}
