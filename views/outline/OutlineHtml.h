// The outline of a page as one HTML document of nested tables and lists.
// CDocumentView::WriteHtml writes it to a file (code page 932, as the
// document's text is) or to the clipboard (UTF-8, which is what text/html
// readers take); the pieces here write into any CTextOutFile.
#pragma once

#include "foundation/files/HtmlFile.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <string>
#include <vector>

class CTextOutFile;
class COlvoPage;
struct StyleData;

// The distinct font sizes of the outline's elements, ascending; a run's
// HTML size is the place of its size in the list.
class COutlineHtmlSizes
{
public:
    void Collect(const COlvoPage& page);
    void Add(int nFontSize);
    // 0 for a size not in the list.
    int Relative(int nFontSize) const;

private:
    std::vector<int> m_sizes;
};

// <FONT SIZE=+n COLOR="#RRGGBB">text</FONT>, the text escaped.
std::string FormatHtmlFontRun(const COutlineHtmlSizes& sizes, const char* pszText, const StyleData& style);
void WriteHtmlFontRun(CTextOutFile& out, const COutlineHtmlSizes& sizes, const char* pszText, const StyleData& style);
// The note's shown items as a right-aligned table of label and value lines.
void WriteHtmlNoteTable(CTextOutFile& out, const COutlineHtmlSizes& sizes, const StyleData& style, const char shown[8],
                        const CString labels[8], const CString values[8]);
// The head up to and including "<BODY>": charset "shift_jis" for the file,
// "utf-8" for the clipboard's form.
void WriteHtmlHead(CTextOutFile& out, const char* pszCharset, const CString& strGenerator, const CString& strTitle);
// One heading's table: its number and its text (line breaks kept).
void WriteHtmlHeadingTable(CTextOutFile& out, const COutlineHtmlSizes& sizes, const CString& strNumber,
                           const char* pszText, const StyleData& style);
// The text bytes of a memory CTextOutFile up to its position, without the
// zero byte Flush ended them with.
std::string TextOutBytes(CTextOutFile& file);

// The whole outline of the page, from "<HTML>" to "</HTML>", with the
// charset word of its meta line. Children that had no place among their
// siblings are given the places after the numbered ones.
void WriteOutlineHtml(CTextOutFile& out, COlvoPage& page, const char* pszCharset);
// The clipboard's form: the outline in UTF-8, its meta line saying so.
std::string BuildOutlineHtmlUtf8(COlvoPage& page);
