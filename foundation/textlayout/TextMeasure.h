// Measuring, wrapping and fitting element text with a font context: double-
// byte text and bytes 0x80-0xFF in the main font, letters, digits and tabs
// in the Latin font, other control bytes skipped, and no double-byte
// character ever split. Sizes are (cx, cy) in logical units; vertical
// contexts (escapements 900 and 2700) give (extent across, extent along).
#pragma once

#include "foundation/draw/StyleData.h"
#include "foundation/text/JapaneseText.h" // IsLeadByteForFont, the lead-byte test of every function here
#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/gdi/DcSelection.h"

#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <unordered_map>

class CDC;
class CFont;
class CFontContext;

// The extent along the line (cx, or cy for vertical contexts) of a text
// that grows piece by piece, the same as MeasureText of the whole text each
// time, with each distinct character measured once. Pieces must hold whole
// characters as the text's own walk splits them. The context's fonts stay
// selected into the device context until the object ends.
class CTextAdvance
{
public:
    CTextAdvance(CDC* pDC, const CFontContext* pContext);
    CTextAdvance(const CTextAdvance&) = delete;
    CTextAdvance& operator=(const CTextAdvance&) = delete;

    // Starts an empty text.
    void Clear();
    // Adds bytes; CR, LF and form feed are skipped unless bLineEnds, where
    // they end a line as in MeasureText's multi-line measure.
    void Add(const char* pch, int nLength, bool bLineEnds = false);
    void Add(const std::string& s) { Add(s.data(), static_cast<int>(s.size())); }
    // The widest line so far; 0 while nothing was added.
    int Along() const;
    // The lines ended so far, 1 for a text without line ends.
    int Lines() const { return m_nLines; }

private:
    int Extent() const { return m_nRun - m_nSpacing; }
    int CharWidth(const char* pch, int nBytes, bool bLatin);
    void EndRun(bool bLatin);

    CDC* m_pDC;
    const CFontContext* m_pContext;
    CDCSelection m_keep;
    CFont* m_pSelected = nullptr;
    int m_nSpacing;
    int m_nTab;
    // The text measured so far: the finished runs, the open run's advances
    // plus one spacing each, and the widest ended line.
    int m_nX = 0;
    int m_nRun = 0;
    int m_nWidest = 0;
    int m_nLines = 1;
    bool m_bLatin = false;
    bool m_bAny = false;
    // Widths by the character's bytes: single bytes in a table, pairs in a map.
    std::array<int, 256> m_single{};
    std::bitset<256> m_singleKnown;
    std::unordered_map<unsigned, int> m_pairs;
};

// The lines of a text block: each paragraph (split at LF) broken where the
// next character would pass the width, at the break position FindLineBreak
// gives (the first character alone when it gives none). Control bytes other
// than tabs are dropped. line gets the paragraph (from 1), whether the line
// is the paragraph's first, the line's bytes and its extent along (as
// CountWrappedLines measures it, for slanted escapements too); it returns
// false to stop. Paragraphs after nLastParagraph are not broken.
enum class BlockLinesEnd
{
    Whole,
    Stopped,
    NoBreak
};
BlockLinesEnd BreakBlockLines(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth,
                              int nLastParagraph, const std::function<bool(int, bool, const std::string&, int)>& line);

// The size of the text drawn with the context; the height is the lines
// times the line height plus the shadow depth. Without bMultiLine, CR, LF
// and form feed are skipped.
CSize MeasureText(CDC* pDC, const CFontContext* pContext, const char* pszText, bool bMultiLine);
// A run in the current font: each character's advance plus the spacing,
// less one spacing (an empty run is -nSpacing wide); a tab moves to the
// next multiple of nTabWidth when that is not 0. cy is the tallest character.
CSize MeasureRun(CDC* pDC, const char* pch, int nLength, int nSpacing, int nTabWidth);
// MeasureRun with four widths of "h" as the tab width.
CSize MeasureTextExtent(CDC* pDC, const char* pch, int nLength, int nSpacing);
// The widest line (CR LF taken as LF) and the lines times tmHeight.
CSize MeasureTextLines(CDC* pDC, const CString& text, int nSpacing);
// The size of the text word-wrapped to the width. A width below the main
// font's widest character gives one character per row: (tmMaxCharWidth,
// rows x tmHeight), where the rows are the characters plus the empty lines.
CSize MeasureWrappedText(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth);
// The first position at or after nStart holding one of the single-byte
// characters of pszChars (double-byte characters skipped whole); -1 if none.
int FindFirstOfChars(const CString& text, const CFontContext* pContext, const char* pszChars, int nStart);
// 1 + the LF and form-feed bytes outside double-byte characters.
int CountTextLines(const CFontContext* pContext, const char* pszText);
// The lines the wrapped text block gives at the width; 0 for an empty text
// and when the box cannot hold a character.
int CountWrappedLines(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth);
// Where an overflowed line breaks: after the last trail byte, space or
// control before the overflowing character, after a half-width katakana or
// other high byte before a single-byte one, else right before it. The copy
// is cut there. False for an empty line, and for a double-byte character
// overflowing a line of fewer than 3 bytes.
bool FindLineBreak(CString& copy, const CString& line, const CFont* pMainFont);
// The text with chBreak inserted where the next character would pass the
// width (a character wider than the width stands alone); CR, LF and CR LF
// become LF.
CString WrapTextToWidth(CDC* pDC, const CFontContext* pContext, const char* pszText, int nWidth, char chBreak);
// The same in the current font with MeasureRun; a negative width returns
// the text unchanged.
CString WrapTextToWidthInDC(CDC* pDC, const char* pszText, int nWidth, int nSpacing, int nTabWidth);
// Card text on a grid: lines of nColumns columns (a double-byte character
// takes two), at most nLineLimit lines joined by LF, broken at spaces and
// beside double-byte characters; with bPad, nAlign 0 pads lines on the
// right and 2 on the left to the full width. A grid narrower than one
// double-byte character puts each such character on a line of its own
// (0 columns count as 1).
CString WrapTextByColumns(const char* pszText, int nColumns, int nLineLimit, const CFont* pFont, int nAlign, bool bPad);
// The largest font size in tenths of a point, a multiple of 5 counted from
// 10, at which the text fits the box; 5 when even 10 does not fit, 80 for an
// empty text. The style's FontSize is restored afterwards.
int FitFontSizeToRect(CDC* pDC, const char* pszText, StyleData* pStyle, int nWidth, int nHeight, int nZoom,
                      int nEscapement);
