// The font context: the fonts, metrics, colours and effects that one text
// style yields on one device context at one zoom. Element text is measured
// and drawn through it only (TextMeasure.h, TextDraw.h, TextBlock.h). The
// main font serves double-byte text and half-width katakana, the Latin font
// single-byte letters and digits.
//
// Contexts are shared through one process-wide reference-counted table
// (ShareFontContext, ReleaseFontContext). The table is locked, so the
// presentation's drawing thread and the user-interface thread can take and
// give back contexts at once; a context itself is not changed after it is
// built, except by the effect drawing of TextDraw.h, which restores it.
//
// Printers: there are no device fonts here, so the fallback to a printer's
// own font of the wanted character set never finds one, and the printer
// draws with the screen's face.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/core/Color.h"
#include "framework/gdi/GdiDefs.h"

class CDC;
class CFont;

// An underline or strike-out: its line style code, colour and zoom.
struct TextDecoration
{
    LONG Code;
    COLORREF Color;
    LONG Zoom;

    bool operator==(const TextDecoration& o) const { return Code == o.Code && Color == o.Color && Zoom == o.Zoom; }
};

class CFontContext
{
public:
    // Builds the fonts on the target at the zoom (percent). A shadow depth
    // of 0 in the style is written back as 1 when the shadow is on. Throws
    // CUserException when the zoomed height is 0.
    CFontContext(CDC* pDC, StyleData* pStyle, int nZoom, bool bAntialias, bool bNoLatinFont, int nEscapement,
                 int nDirection);
    // The copy at another zoom, measured in a memory context compatible with
    // the screen (so that it can be made while printing or recording).
    CFontContext(const CFontContext* pSource, int nZoom);
    ~CFontContext();
    CFontContext(const CFontContext&) = delete;
    CFontContext& operator=(const CFontContext&) = delete;

    // The zoomed font height a stored font size gives; 0 where no context
    // can be built.
    static int HeightAt(int nFontSize, int nZoom) { return nZoom * BaseHeightOf(nFontSize) / 100; }
    // The unzoomed height in logical units (the size is in tenths of a point).
    static int BaseHeightOf(int nFontSize) { return (nFontSize * 3 / 2) / 10; }

    // lfHeight and lfWidth for the height h in logical units and the width ratio.
    void SetFontSize(int nHeight, LOGFONT& lf) const;
    // Equal settings: colours, effects, tab width, decorations, both
    // LOGFONTs, letter spacing, line height, ascent and the base values.
    bool IsSameAs(const CFontContext* pOther) const;
    bool HasLatinFont() const { return m_pLatinFont != nullptr && m_pLatinFont != m_pMainFont; }

    CFont* m_pMainFont = nullptr;
    CFont* m_pLatinFont = nullptr; // may be the main font itself, or null
    int m_nLineHeight = 0;
    int m_nAscent = 0;
    int m_nLetterSpacing = 0;
    BYTE m_bBold = 0;
    BYTE m_bItalic = 0;
    int m_nOverhang = 0;
    int m_nEscapement = 0;
    int m_nDirection = 1;
    COLORREF m_TextColor = 0;
    COLORREF m_BackColor = CLR_NONE_TEXT;
    TextDecoration* m_pUnderline = nullptr;
    TextDecoration* m_pStrikeOut = nullptr;
    COLORREF m_EdgeColor1 = CLR_NONE_TEXT;
    COLORREF m_EdgeColor2 = CLR_NONE_TEXT;
    int m_nEdgeWidth = 1;
    int m_nShadowDepth = 0;
    COLORREF m_ShadowColor = CLR_NONE_TEXT;
    int m_nTabWidth = 0;
    int m_nBaseHeight = 0;
    int m_nWidthRatio = 0;
    int m_nBaseSpacing = 0;

    // "No colour" in the colour fields.
    static constexpr COLORREF CLR_NONE_TEXT = static_cast<COLORREF>(-1);

private:
    void MeasureMainFont(CDC* pDC);
};

// 4 times the width of "h" in the device context's current font.
int GetTabWidth(CDC* pDC);

// The printer fallback's enumeration callback. lParam points at the key,
// which is the face-name buffer: byte 0 the wanted family (high nibble of
// the pitch and family) or 0xFF for any, byte 1 the wanted character set.
// Stops (0) at a device font that is not TrueType, of the wanted set and
// family, after copying its name into the buffer; else -1.
int EnumDeviceFontProc(const LOGFONT* lpelf, const TEXTMETRIC* lpntm, DWORD nFontType, LPARAM lParam);

// The shared table. ShareFontContext takes a newly built context: when an
// equal one is in the table its count grows and it is returned (the new one
// is deleted); otherwise the new one is entered with count 1. A count never
// passes 65,535: a full context is not shared further.
CFontContext* ShareFontContext(CFontContext* pNew);
// Drops one reference; the last one (or a context not in the table) deletes it.
void ReleaseFontContext(CFontContext* pContext);
// The reference count in the table, 0 when absent.
int GetFontContextRefCount(const CFontContext* pContext);
