/*
 * Turns the bytes of a wizard script into a tree of pages and entries. ReadWizardScriptFile cuts
 * the file into lines and checks the header, then ParseWizardScript runs one parser over the rest,
 * in which ParsePage and ParseContent call each other for nested pages. They share a single cursor
 * that only moves forward, so each has to consume its own lines, closing tag included, before it
 * returns. A tag spread over lines is joined first and its attributes are picked out afterwards.
 * Unknown lines are passed over and do not fail the parse.
 */
#include "shell/app/NewWizardScript.h"

#include "foundation/files/Paths.h"
#include "framework/core/FileBytes.h"
#include "ui/dialogs/NewDocumentDialog.h"

#include <cstdio>
#include <cstdlib>

namespace
{

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool StartsWithNoCase(const CString& str, const char* pszPrefix)
{
    const int n = static_cast<int>(std::char_traits<char>::length(pszPrefix));
    return str.GetLength() >= n && str.Left(n).CompareNoCase(pszPrefix) == 0;
}

bool EndsWithNoCase(const CString& str, const char* pszSuffix)
{
    const int n = static_cast<int>(std::char_traits<char>::length(pszSuffix));
    return str.GetLength() >= n && str.Right(n).CompareNoCase(pszSuffix) == 0;
}

// The script's lines, trimmed, empty ones skipped.
class CScriptLines
{
public:
    explicit CScriptLines(const std::vector<CString>& lines) : m_lines(lines) {}

    bool Next(CString& strLine)
    {
        while (m_next < m_lines.size())
        {
            strLine = m_lines[m_next++];
            strLine.Trim();
            if (!strLine.IsEmpty())
                return true;
        }
        return false;
    }

private:
    // Held by reference: the vector has to outlive the parser that reads through it.
    const std::vector<CString>& m_lines;
    size_t m_next = 0;
};

using TagEnd = bool (*)(const CString&);

// The tag begun on strFirst, continuation lines joined with the separator
// until it ends or reaches the length cap.
CString JoinTag(CScriptLines& lines, const CString& strFirst, const char* pszSeparator, TagEnd ended)
{
    CString strTag = strFirst;
    CString strLine;
    // The end is tested on the joined text, so with an empty separator even a closing tag split
    // between two lines is recognised. The cap is tested before a line is added, so the result can
    // exceed it by one line.
    while (!ended(strTag) && strTag.GetLength() < kMaxWizardTagBytes && lines.Next(strLine))
    {
        strTag += pszSeparator;
        strTag += strLine;
    }
    return strTag;
}

class CScriptParser
{
public:
    CScriptParser(const std::vector<CString>& lines, const char* pszFolder) : m_lines(lines), m_strFolder(pszFolder) {}

    // Called with the opening "<page" tag already consumed. The root has no such tag and normally
    // ends with the lines. A missing "</page>" ends the same way, and the page as read so far is
    // returned, never null.
    std::unique_ptr<WizardPage> ParsePage(int nDepth)
    {
        auto pPage = std::make_unique<WizardPage>();
        CString strLine;
        while (m_lines.Next(strLine))
        {
            if (StartsWithNoCase(strLine, "</page>"))
                break;
            if (StartsWithNoCase(strLine, "<title>") || StartsWithNoCase(strLine, "<title "))
                ReadTitle(*pPage, JoinTag(m_lines, strLine, "",
                                          [](const CString& s) { return EndsWithNoCase(s, "</title>"); }));
            else if (StartsWithNoCase(strLine, "<background "))
                ReadBackground(*pPage, JoinTag(m_lines, strLine, "", [](const CString& s) {
                    return EndsWithNoCase(s, "/>") || EndsWithNoCase(s, "</background>");
                }));
            else if (StartsWithNoCase(strLine, "<content>"))
                ParseContent(*pPage, nDepth);
        }
        return pPage;
    }

private:
    static void ReadTitle(WizardPage& page, const CString& strTag)
    {
        const int nOpen = strTag.Find('>');
        CString strTitle = strTag.Mid(nOpen + 1);
        // JoinTag may have stopped at the cap or at the last line, so the closing tag is cut off
        // only when it is there; 8 is its length.
        if (EndsWithNoCase(strTitle, "</title>"))
            strTitle = strTitle.Left(strTitle.GetLength() - 8);
        page.title = strTitle;
        // A title without text also leaves the page's default colours, whatever its attributes
        // say.
        if (page.title.IsEmpty())
            return;
        ReadWizardColor(ReadWizardAttribute(strTag, "color"), page.textColor);
        ReadWizardColor(ReadWizardAttribute(strTag, "background"), page.backgroundColor);
    }

    void ReadBackground(WizardPage& page, const CString& strTag)
    {
        const CString strSrc = ReadWizardAttribute(strTag, "src");
        if (strSrc.IsEmpty())
            return;
        std::vector<BYTE> bytes;
        if (!ReadFileBytes(JoinWizardPath(m_strFolder, strSrc), bytes, kMaxWizardPictureBytes))
            return;
        // Many pages may name big pictures: together they stay bounded.
        if (bytes.size() > kMaxWizardPictureTotal - m_nPictureBytes)
            return;
        // Counted before the move, which gives the contents away. The check above keeps the sum
        // within the total, so its unsigned subtraction cannot wrap. With 40 MB taken, 24 MB
        // remain and a 30 MB picture is dropped.
        m_nPictureBytes += bytes.size();
        page.picture = std::move(bytes);
        // No flag set means left and top; an unknown word in an attribute falls back to that too.
        DWORD dwFlags = 0;
        const CString strType = ReadWizardAttribute(strTag, "type");
        if (strType.CompareNoCase("tile") == 0)
            dwFlags |= WizardPictureTile;
        else if (strType.CompareNoCase("just") == 0 || strType.CompareNoCase("justfit") == 0)
            dwFlags |= WizardPictureStretch;
        const CString strAlign = ReadWizardAttribute(strTag, "align");
        if (strAlign.CompareNoCase("center") == 0)
            dwFlags |= WizardPictureCenter;
        else if (strAlign.CompareNoCase("right") == 0)
            dwFlags |= WizardPictureRight;
        const CString strVAlign = ReadWizardAttribute(strTag, "valign");
        if (strVAlign.CompareNoCase("middle") == 0)
            dwFlags |= WizardPictureMiddle;
        else if (strVAlign.CompareNoCase("bottom") == 0)
            dwFlags |= WizardPictureBottom;
        page.pictureFlags = dwFlags;
    }

    static std::unique_ptr<WizardEntry> MakeEntry(const CString& strTag)
    {
        auto pEntry = std::make_unique<WizardEntry>();
        pEntry->icon = ReadWizardAttribute(strTag, "icon");
        pEntry->description = ReadWizardAttribute(strTag, "description");
        pEntry->operation = ReadWizardAttribute(strTag, "operation");
        pEntry->toolbox = ReadWizardAttribute(strTag, "toolbox");
        pEntry->partspalette = ReadWizardAttribute(strTag, "partspalette");
        return pEntry;
    }

    void ParseContent(WizardPage& page, int nDepth)
    {
        CString strLine;
        while (m_lines.Next(strLine))
        {
            std::unique_ptr<WizardEntry> pEntry;
            if (StartsWithNoCase(strLine, "</content>"))
                break;
            if (StartsWithNoCase(strLine, "<page"))
            {
                // The blank as separator matters: ReadWizardAttribute accepts a name only at the
                // start or after a blank, so an attribute that begins a continuation line would
                // otherwise be missed. The tag is joined before ParsePage runs, which expects the
                // cursor on the line after it.
                pEntry =
                    MakeEntry(JoinTag(m_lines, strLine, " ", [](const CString& s) { return EndsWithNoCase(s, ">"); }));
                // The root has depth 0, so pages are built down to depth 15, which also bounds the
                // recursion. Below that the entry is kept, but its pSubPage stays null.
                if (nDepth + 1 < kMaxWizardDepth)
                    pEntry->pSubPage = ParsePage(nDepth + 1);
                else
                    SkipPage();
            }
            else if (StartsWithNoCase(strLine, "<menu"))
                pEntry = MakeEntry(JoinTag(m_lines, strLine, " ", [](const CString& s) {
                    return EndsWithNoCase(s, "</menu>") || EndsWithNoCase(s, "/>");
                }));
            else if (StartsWithNoCase(strLine, "<separator/>"))
                pEntry = std::make_unique<WizardEntry>();
            // Tested only after the entry was parsed: a surplus page must still consume its lines,
            // or its contents would be taken for entries of this page.
            if (pEntry != nullptr && static_cast<int>(page.entries.size()) < kMaxWizardEntries)
                page.entries.push_back(std::move(pEntry));
        }
    }

    // A page nested too deep: its lines up to its own "</page>" are passed
    // over without building anything, so what follows it parses as written.
    void SkipPage()
    {
        // Starts at 1 for the page whose tag was just read. An inner page raises it to 2 and its
        // "</page>" brings it back to 1, so only the outer closing tag ends the loop.
        int nOpen = 1;
        CString strLine;
        while (nOpen > 0 && m_lines.Next(strLine))
        {
            if (StartsWithNoCase(strLine, "</page>"))
                --nOpen;
            else if (StartsWithNoCase(strLine, "<page"))
                ++nOpen;
        }
    }

    CScriptLines m_lines;
    CString m_strFolder;
    // Sum over all pages of this parse, not per page.
    size_t m_nPictureBytes = 0;
};

} // namespace

bool IsWizardScriptHeader(const CString& strLine)
{
    return strLine.CompareNoCase("<NewWizardScript>") == 0;
}

CString ReadWizardAttribute(const CString& strTag, const char* pszName)
{
    // The lowered copy serves the search only; the value is cut from strTag at the same offsets,
    // which keeps its case.
    CString strLower = strTag;
    strLower.MakeLower();
    CString strKey(pszName);
    strKey.MakeLower();
    strKey += '=';
    int nAt = -1;
    if (StartsWithNoCase(strLower, strKey))
        nAt = 0;
    else
    {
        // A hit inside a longer name is passed over: for "icon" in a tag with xicon="a" icon="b",
        // the first hit follows an "x" and the second, after a blank, counts.
        for (int n = strLower.Find(strKey); n >= 0; n = strLower.Find(strKey, n + 1))
        {
            if (n > 0 && IsBlank(strLower[n - 1]))
            {
                nAt = n;
                break;
            }
        }
    }
    if (nAt < 0)
        return CString();
    const int nStart = nAt + strKey.GetLength();
    if (nStart < strTag.GetLength() && strTag[nStart] == '"')
    {
        const int nClose = strTag.Find('"', nStart + 1);
        if (nClose >= 0)
            return strTag.Mid(nStart + 1, nClose - nStart - 1);
        // Never closed: the value ends where the tag does.
        const int nEnd = strTag.Find('>', nStart + 1);
        // For icon="card.ico /> the text up to ">" is "card.ico /", and trimming leaves
        // "card.ico".
        CString strValue = nEnd >= 0 ? strTag.Mid(nStart + 1, nEnd - nStart - 1) : strTag.Mid(nStart + 1);
        strValue.TrimRight(" \t/");
        return strValue;
    }
    const CString strRest = strTag.Mid(nStart);
    const int nEnd = strRest.FindOneOf(" \t/>");
    return nEnd >= 0 ? strRest.Left(nEnd) : strRest;
}

void ReadWizardColor(const CString& strValue, COLORREF& color)
{
    if (strValue.IsEmpty())
        return;
    const bool bHex = strValue[0] == '#';
    // Text that is no number reads as 0, which gives black.
    const auto nValue = static_cast<DWORD>(
        std::strtoul(bHex ? strValue.GetString() + 1 : strValue.GetString(), nullptr, bHex ? 16 : 10));
    char szDigits[16];
    std::snprintf(szDigits, sizeof szDigits, "%06lX", static_cast<unsigned long>(nValue));
    auto pair = [&](int i) {
        const char sz[3] = {szDigits[i], szDigits[i + 1], '\0'};
        return static_cast<DWORD>(std::strtoul(sz, nullptr, 16));
    };
    // COLORREF holds red in the low byte, so the pairs are swapped round: "#3060A0" gives
    // 0x00A06030. Decimal 255 is padded to "0000FF" and so means blue. A value of more than six
    // digits keeps its first six: "#12345678" is read as 123456.
    color = pair(0) | (pair(2) << 8) | (pair(4) << 16);
}

std::unique_ptr<WizardPage> ParseWizardScript(const std::vector<CString>& lines, const char* pszTemplatesFolder)
{
    CScriptParser parser(lines, pszTemplatesFolder);
    return parser.ParsePage(0);
}

std::unique_ptr<WizardPage> ReadWizardScriptFile(const char* pszPath, const char* pszTemplatesFolder)
{
    std::vector<BYTE> bytes;
    if (pszPath == nullptr || !ReadFileBytes(pszPath, bytes, kMaxWizardFileBytes))
        return nullptr;
    std::vector<CString> lines;
    size_t nStart = 0;
    // Runs one step past the last byte so that a final line without a newline is stored too. An
    // empty file gives one empty line and ends as null below.
    for (size_t i = 0; i <= bytes.size(); ++i)
    {
        if (i < bytes.size() && bytes[i] != '\n')
            continue;
        size_t nEnd = i;
        if (nEnd > nStart && bytes[nEnd - 1] == '\r')
            --nEnd;
        // A zero byte ends the line's text, as it would a C string.
        CString strLine(reinterpret_cast<const char*>(bytes.data() + nStart), static_cast<int>(nEnd - nStart));
        lines.emplace_back(strLine.GetString());
        nStart = i + 1;
    }
    size_t nHeader = 0;
    while (nHeader < lines.size())
    {
        // The index moves past the line before it is tested, so once the header matches it already
        // points at the first line to parse. The first line with text decides: anything but the
        // header there means the file is no script.
        CString strLine = lines[nHeader++];
        strLine.Trim();
        if (strLine.IsEmpty())
            continue;
        if (!IsWizardScriptHeader(strLine))
            return nullptr;
        const std::vector<CString> rest(lines.begin() + static_cast<std::ptrdiff_t>(nHeader), lines.end());
        return ParseWizardScript(rest, pszTemplatesFolder);
    }
    return nullptr;
}
