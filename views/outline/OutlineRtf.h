// The outline of a page as Rich Text Format: headings with outline levels,
// one paragraph style per depth, the page's fonts and text colours, the
// title, the note's items and the paper. CDocumentView::WriteRtf writes it to
// a file or the clipboard; the pieces here write into any CTextOutFile.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <string>
#include <vector>

class CTextOutFile;
class COlvoObject;
class COlvoPage;
struct StyleData;

// The fonts and text colours of the outline's elements. Font numbers start
// at 1 and colour indexes at 1, both in the order first met; the tables are
// written in that order, so the numbers in the text are those of the tables.
class COutlineRtfTables
{
public:
    // Every element of the page that is visible and not hidden in the
    // outline: its Japanese and Latin fonts and its text colour.
    void Collect(const COlvoPage& page);
    void AddStyle(const StyleData& style);

    // -1 for a face or colour never added.
    int FontNumber(const char* pszFace, int nLength) const;
    int JapaneseFont(const StyleData& style) const;
    int LatinFont(const StyleData& style) const;
    int ColorIndex(COLORREF color) const;

    void WriteFontTable(CTextOutFile& out) const;
    void WriteColorTable(CTextOutFile& out) const;

private:
    struct Face
    {
        std::string name;
        BYTE charSet = 0;
        BYTE pitchAndFamily = 0;
    };
    void AddFace(const char* pszName, int nLength, BYTE charSet, BYTE pitchAndFamily);
    std::vector<Face> m_faces;
    std::vector<COLORREF> m_colors;
};

// One run of text in its own braces and font groups.
struct RtfRun
{
    std::string prefix;
    const char* text = "";
    int japaneseFont = -1; // no font group when negative
    int latinFont = -1;
    int fontSize = 0; // tenths of a point
    int colorIndex = 0;
    std::string formatWords;
    bool tabs = false;
    bool outerBraces = false;
    bool paragraphEnd = false;
};

// "\b", "\i", an underline word and "\strike" as the style asks.
std::string RtfFormatWords(const StyleData& style);
// The run's bytes: font groups switched between Japanese bytes (code page
// 932 lead bytes with their trail bytes, half-width kana) and the rest, each
// Japanese byte, backslash and brace as "\'xx".
std::string FormatRtfRun(const RtfRun& run);
void WriteRtfRun(CTextOutFile& out, const RtfRun& run);
// A paragraph of the text in the style: its format words, fonts, size and
// colour, tabs kept, ended by "\par".
void WriteRtfParagraph(CTextOutFile& out, const COutlineRtfTables& tables, const char* pszText, const StyleData& style);
// A face name as the font table holds it: the bytes a run escapes, and the
// ";" that would end the entry, as "\'xx".
std::string EscapeRtfFaceName(const char* pszName, int nLength);
// A tenth of a millimetre in twips.
int TenthMmToTwips(int nValue);

// The heading number for RTF: the outline's number less its trailing blanks,
// with a tab when anything is left.
CString RtfHeadingNumber(const CString& strNumber);

// The note's items: two passes over the shown ones, the second with the
// hanging indent that puts the values in a column against the text's right
// edge (nTextWidth in tenths of a millimetre).
void WriteRtfNoteItems(CTextOutFile& out, const COutlineRtfTables& tables, const StyleData& style, const char shown[8],
                       const CString labels[8], const CString values[8], int nTextWidth);

// The whole outline of the page, from "{\rtf1" to the closing brace.
// Children that had no place among their siblings are given the places
// after the numbered ones, as the next paint would.
void WriteOutlineRtf(CTextOutFile& out, COlvoPage& page);

// Shared by both writers.
class CException;
// The page's step name and theme, or the theme alone.
CString PageTitle(const COlvoPage& page);
// The children of an expanded paragraph as the writers write them: every
// shown child, whatever its kind; the ones without a place get the places
// after the highest the numbered ones visited.
std::vector<COlvoObject*> OrderChildrenForWriting(COlvoObject& parent);
// A writer's file error in a message box; the exception is deleted.
void ReportWriterError(CException* e);
