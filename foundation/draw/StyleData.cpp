/*
 * Copies style blocks, or parts of them, between elements, table entries and LOGFONT structures.
 * Most fields fall into four groups, frame, font, alignment and grid, each with its own copy
 * function; MergeStyleGroups picks among them by the target's Modified bits, and ApplyStyle adds
 * the name. Names set from text pass through CopyFixedString, which keeps them terminated. The
 * setters of StyleEntry wipe the whole entry before they fill it, so a source inside the same
 * entry needs care.
 */
#include "foundation/draw/StyleData.h"

#include "framework/core/String.h"

#include <cstdlib>

int FontRecord::GetNameLength() const
{
    return static_cast<int>(strnlen(Name, sizeof(Name)));
}

int StyleData::GetNameLength() const
{
    return static_cast<int>(strnlen(Name, sizeof(Name)));
}

void StyleData::SetName(const char* pszName)
{
    CopyFixedString(Name, static_cast<int>(sizeof(Name)), pszName);
}

void CopyFixedString(char* pDest, int nSize, const char* pszSource)
{
    if (nSize <= 0)
        return;
    // Measure and copy through a local string: the source may be the field
    // itself or overlap it.
    const int nSourceLength = pszSource != nullptr ? static_cast<int>(strlen(pszSource)) : 0;
    int nLength = 0;
    // Advances by whole characters and stops at the first that leaves no room for the terminator.
    // In a 48-byte field a two-byte character starting at 46 would end at 48, past 47, so the text
    // is cut to 46 bytes.
    while (nLength < nSourceLength)
    {
        const int nNext = NextCharIndex(pszSource, nSourceLength, nLength);
        if (nNext > nSize - 1)
            break;
        nLength = nNext;
    }
    const CString text(pszSource, nLength);
    // Clearing the whole field also removes the tail of a longer old name, which would otherwise
    // stay in the stored bytes.
    std::memset(pDest, 0, static_cast<size_t>(nSize));
    std::memcpy(pDest, text.GetString(), static_cast<size_t>(nLength));
}

void StyleData::CopyFrameGroupFrom(const StyleData& source)
{
    Shape = source.Shape;
    Style = source.Style;
    Width = source.Width;
    Foreground = source.Foreground;
    Background = source.Background;
    Shadow = source.Shadow;
    Depth = source.Depth;
}

void StyleData::CopyFontGroupFrom(const StyleData& source)
{
    Japan = source.Japan;
    AlNum = source.AlNum;
    FontSize = source.FontSize;
    FontSpace = source.FontSpace;
    Effect = source.Effect;
    Underline = source.Underline;
    StrikeOut = source.StrikeOut;
    TextColor = source.TextColor;
    BackColor = source.BackColor;
    ShadowColor = source.ShadowColor;
    ShadowDepth = source.ShadowDepth;
    EdgeWidth = source.EdgeWidth;
}

void CopyFrameGroup(const StyleData& source, StyleData& target)
{
    target.CopyFrameGroupFrom(source);
}

void CopyFontGroup(const StyleData& source, StyleData& target)
{
    target.CopyFontGroupFrom(source);
}

void CopyAlignGroup(const StyleData& source, StyleData& target)
{
    target.AlignHorz = source.AlignHorz;
    target.AlignVert = source.AlignVert;
}

void CopyGridGroup(const StyleData& source, StyleData& target)
{
    target.GridMode = source.GridMode;
    target.HideOnDoc = source.HideOnDoc;
}

// Name, UserDefine, FontWidth, WidthHigh, Modified, TransparentRate and Reserved belong to no
// group and keep the target's values.
void CopyStyleGroups(const StyleData& source, StyleData& target)
{
    CopyFrameGroup(source, target);
    CopyFontGroup(source, target);
    CopyAlignGroup(source, target);
    CopyGridGroup(source, target);
}

void MergeStyleGroups(const StyleData& source, StyleData& target)
{
    // A set bit protects its group: with Modified 0x5 the target keeps its frame and alignment and
    // takes over font and grid.
    const DWORD modified = target.Modified;
    if ((modified & StyleData::ModifiedFrame) == 0)
        CopyFrameGroup(source, target);
    if ((modified & StyleData::ModifiedFont) == 0)
        CopyFontGroup(source, target);
    if ((modified & StyleData::ModifiedAlign) == 0)
        CopyAlignGroup(source, target);
    if ((modified & StyleData::ModifiedGrid) == 0)
        CopyGridGroup(source, target);
}

void ApplyStyle(const StyleData& source, StyleData& target)
{
    // Bounded copy: a block read from a file need not hold its terminator.
    char name[sizeof(source.Name) + 1] = {};
    std::memcpy(name, source.Name, static_cast<size_t>(source.GetNameLength()));
    target.SetName(name);
    // The name has been replaced by now, even if the Modified bits hold back all four groups.
    MergeStyleGroups(source, target);
}

void StyleEntry::SetStyle(const StyleData& style)
{
    const StyleData copy = style; // style may be this entry's own block
    Clear();
    std::memcpy(static_cast<void*>(static_cast<StyleData*>(this)), &copy, sizeof(StyleData));
}

void StyleEntry::Copy(const StyleEntry& entry)
{
    // Clear would wipe the source before it could be copied.
    if (&entry == this)
        return;
    Clear();
    std::memcpy(static_cast<void*>(this), &entry, sizeof(StyleEntry));
}

void StyleData::GetLogFont(LOGFONT& lf, bool bLatin) const
{
    const FontRecord& font = bLatin ? AlNum : Japan;
    std::memset(&lf, 0, sizeof(lf));
    static_assert(sizeof(lf.lfFaceName) >= sizeof(font.Name));
    // No terminator is copied; for a name shorter than the field it comes from the zero fill
    // above.
    std::memcpy(lf.lfFaceName, font.Name, static_cast<size_t>(font.GetNameLength()));
    lf.lfCharSet = font.CharSet;
    lf.lfOutPrecision = font.OutPrecision;
    lf.lfClipPrecision = font.ClipPrecision;
    lf.lfQuality = font.Quality;
    lf.lfPitchAndFamily = font.PitchAndFamily;
}

void StyleData::SetLogFont(const LOGFONT& lf, bool bLatin)
{
    FontRecord& font = bLatin ? AlNum : Japan;
    // The face field of a LOGFONT need not be terminated either.
    char face[sizeof(lf.lfFaceName) + 1] = {};
    std::memcpy(face, lf.lfFaceName, sizeof(lf.lfFaceName));
    // A face that fills all 32 bytes of the record's field is cut to make room for the terminator.
    CopyFixedString(font.Name, static_cast<int>(sizeof(font.Name)), face);
    font.CharSet = lf.lfCharSet;
    font.OutPrecision = lf.lfOutPrecision;
    font.ClipPrecision = lf.lfClipPrecision;
    font.Quality = lf.lfQuality;
    font.PitchAndFamily = lf.lfPitchAndFamily;
}

void StyleEntry::SetFromLogFonts(const LOGFONT& lfJapan, const LOGFONT& lfLatin)
{
    Clear();
    SetLogFont(lfJapan, false);
    SetLogFont(lfLatin, true);
    // Pixel height to tenths of a point at the 2/3 ratio, rounded to nearest;
    // kept within the 16-bit field.
    const long long tenths = (std::llabs(static_cast<long long>(lfJapan.lfHeight)) * 20 + 1) / 3;
    // A height of -16 or 16 gives 321 / 3 = 107, that is 10.7 points. Height 4915 gives exactly
    // 32767, and larger ones stay there.
    FontSize = static_cast<SHORT>(tenths > 0x7FFF ? 0x7FFF : tenths);
    // Bold (1) and italic (2) follow the Japanese font alone; the Latin font adds only its face
    // and font bytes.
    Effect = 0;
    if (lfJapan.lfWeight >= 700)
        Effect |= 1;
    if (lfJapan.lfItalic != 0)
        Effect |= 2;
    TextColor = 0;
    BackColor = 0xFFFFFF;
    Foreground = 0;
    // All bits set equals CLR_NONE, which PaintStyleShape takes as no fill.
    Background = static_cast<COLORREF>(-1);
}
