/*
 * Builds the fonts and measurements that text drawing relies on, and shares equal contexts among
 * their users. One constructor derives them from a style and a target device, the other rebuilds
 * the fonts of an existing context at a new zoom. Both set the width ratio before calling
 * SetFontSize, which reads it, and take their metrics from the font once it is selected.
 * ShareFontContext may delete the context it is given in favour of an equal one, so only the
 * returned pointer may be used afterwards, and it goes back through ReleaseFontContext.
 */
#include "foundation/textlayout/FontContext.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/device/DeviceKind.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace
{

// Clears the whole field first because SameLogFont compares bytes, and remains of a longer name
// behind the terminator could make equal fonts differ. Copying at most LF_FACESIZE - 1 bytes
// leaves room for the terminator.
void CopyFace(LOGFONT& lf, const FontRecord& rec)
{
    std::memset(lf.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(lf.lfFaceName, rec.Name, static_cast<size_t>(std::min(rec.GetNameLength(), LF_FACESIZE - 1)));
}

// Leaves height, width, escapement, weight and italic untouched, so a LOGFONT prepared for one
// font can be turned into its companion by a second call.
void TakeRecord(LOGFONT& lf, const FontRecord& rec, BYTE quality)
{
    lf.lfCharSet = rec.CharSet;
    lf.lfOutPrecision = rec.OutPrecision;
    lf.lfClipPrecision = rec.ClipPrecision;
    lf.lfPitchAndFamily = rec.PitchAndFamily;
    lf.lfQuality = quality;
    CopyFace(lf, rec);
}

// Two missing fonts count as equal, a missing and a present one do not. Both structures start
// zeroed so that memcmp does not compare indeterminate bytes.
bool SameLogFont(const CFont* a, const CFont* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    LOGFONT la{}, lb{};
    a->GetLogFont(&la);
    b->GetLogFont(&lb);
    return std::memcmp(&la, &lb, sizeof(LOGFONT)) == 0;
}

bool SameDecoration(const TextDecoration* a, const TextDecoration* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return *a == *b;
}

// Measures a font on a device context and selects the previous font back.
TEXTMETRIC MeasureFont(CDC* pDC, CFont* pFont, int* pTabWidth)
{
    TEXTMETRIC tm{};
    // Both measurements have to run while sel is alive, since GetTabWidth uses whatever font is
    // selected.
    CDCSelection sel(pDC, pFont);
    pDC->GetTextMetrics(&tm);
    if (pTabWidth != nullptr)
        *pTabWidth = GetTabWidth(pDC);
    return tm;
}

CFont* NewFont(const LOGFONT& lf)
{
    auto* f = new CFont;
    f->CreateFontIndirect(&lf);
    return f;
}

} // namespace

int GetTabWidth(CDC* pDC)
{
    return 4 * pDC->GetTextExtent("h", 1).cx;
}

int EnumDeviceFontProc(const LOGFONT* lpelf, const TEXTMETRIC*, DWORD nFontType, LPARAM lParam)
{
    auto* key = reinterpret_cast<char*>(lParam);
    if (!(nFontType & DEVICE_FONTTYPE) || (nFontType & TRUETYPE_FONTTYPE))
        return -1;
    if (static_cast<BYTE>(key[1]) != lpelf->lfCharSet)
        return -1;
    BYTE family = static_cast<BYTE>(key[0]);
    // The mask clears the low four bits, so no real family can equal 0xFF and that value is free
    // to mean any family.
    if (family != 0xFF && (lpelf->lfPitchAndFamily & 0xF0) != family)
        return -1;
    // The name overwrites the key bytes, and the constructor recognises a hit by exactly that
    // change.
    std::memcpy(key, lpelf->lfFaceName, LF_FACESIZE);
    key[LF_FACESIZE - 1] = '\0';
    return 0;
}

CFontContext::CFontContext(CDC* pDC, StyleData* pStyle, int nZoom, bool bAntialias, bool bNoLatinFont, int nEscapement,
                           int nDirection)
{
    m_nBaseHeight = BaseHeightOf(pStyle->FontSize);
    m_nWidthRatio = pStyle->FontWidth;
    m_nBaseSpacing = pStyle->FontSpace;
    bool printer = IsPrinterDC(pDC);
    BYTE quality = bAntialias ? ANTIALIASED_QUALITY : DRAFT_QUALITY;
    BYTE qualityMain = printer ? pStyle->Japan.Quality : quality;
    BYTE qualityLatin = printer ? pStyle->AlNum.Quality : quality;
    // The base height is cut to whole units before the zoom applies: size 105 gives 157 / 10 = 15,
    // and 30 at zoom 200. At zoom 6 it gives 90 / 100 = 0.
    int height = HeightAt(pStyle->FontSize, nZoom);
    // GDI would take a height of 0 as a request for its default size. The throw comes before a
    // font is created, because the destructor does not run for a constructor that throws.
    if (height == 0)
        AfxThrowUserException();

    LOGFONT lf{};
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = 0;
    lf.lfWeight = (pStyle->Effect & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (pStyle->Effect & 2) ? 1 : 0;
    TakeRecord(lf, pStyle->Japan, qualityMain);
    SetFontSize(height, lf);
    m_pMainFont = NewFont(lf);
    TEXTMETRIC tm = MeasureFont(pDC, m_pMainFont, &m_nTabWidth);

    // A LOGFONT only states wishes; the measured metrics tell which character set GDI really
    // chose.
    if (printer && tm.tmCharSet != pStyle->Japan.CharSet)
    {
        // The printer would print another character set: look for one of its
        // own fonts of the wanted set, first of the wanted family.
        char key[LF_FACESIZE] = {};
        LOGFONT all{};
        all.lfCharSet = pStyle->Japan.CharSet;
        key[0] = static_cast<char>(pStyle->Japan.PitchAndFamily & 0xF0);
        key[1] = static_cast<char>(pStyle->Japan.CharSet);
        EnumFontFamiliesEx(pDC->GetSafeHdc(), &all, EnumDeviceFontProc, reinterpret_cast<LPARAM>(key), 0);
        // Unchanged key bytes mean that the callback copied no name. The second pass then accepts
        // any family but still insists on the character set.
        if (static_cast<BYTE>(key[0]) == (pStyle->Japan.PitchAndFamily & 0xF0) &&
            static_cast<BYTE>(key[1]) == pStyle->Japan.CharSet)
        {
            key[0] = static_cast<char>(0xFF);
            EnumFontFamiliesEx(pDC->GetSafeHdc(), &all, EnumDeviceFontProc, reinterpret_cast<LPARAM>(key), 0);
        }
        // Without a device font the screen's face stays: printers here have
        // no fonts of their own, and a made-up name would only lose the face.
        bool found = !(static_cast<BYTE>(key[0]) == 0xFF && static_cast<BYTE>(key[1]) == pStyle->Japan.CharSet);
        if (found)
        {
            std::memset(lf.lfFaceName, 0, LF_FACESIZE);
            std::memcpy(lf.lfFaceName, key, LF_FACESIZE - 1);
            // MeasureFont has already selected the previous font back, so this one is no longer in
            // use on the device and can be deleted.
            delete m_pMainFont;
            m_pMainFont = NewFont(lf);
            tm = MeasureFont(pDC, m_pMainFont, &m_nTabWidth);
        }
    }

    m_nLineHeight = tm.tmHeight;
    m_nAscent = tm.tmAscent;
    // A stored spacing comes from the file: wide arithmetic, then kept to
    // what lines of text can add up without overflowing.
    constexpr long long kMaxLetterSpacing = 32767;
    // The division cuts towards zero: a spacing of 5 at zoom 150 gives 750 / 100 = 7, and -5 gives
    // -7.
    m_nLetterSpacing = static_cast<int>(std::clamp<long long>(static_cast<long long>(nZoom) * pStyle->FontSpace / 100,
                                                              -kMaxLetterSpacing, kMaxLetterSpacing));
    m_bBold = tm.tmWeight >= FW_BOLD ? 1 : 0;
    m_bItalic = tm.tmItalic != 0 ? 1 : 0;
    // An italic font that reports no overhang gets a fifth of its height instead, so a height of
    // 40 yields 8. Upright text gets 0.
    m_nOverhang = m_bItalic ? (tm.tmOverhang != 0 ? tm.tmOverhang : tm.tmHeight / 5) : 0;
    m_nEscapement = nEscapement;
    m_nDirection = nDirection;

    if (!bNoLatinFont)
    {
        // Only the names decide. With equal names both pointers refer to one font object, which
        // the destructor has to take into account.
        if (std::strncmp(pStyle->AlNum.Name, pStyle->Japan.Name, sizeof(pStyle->Japan.Name)) != 0)
        {
            // Starting from the main font's LOGFONT carries its size, escapement, weight and slant
            // over to the Latin font.
            LOGFONT latin = lf;
            TakeRecord(latin, pStyle->AlNum, qualityLatin);
            m_pLatinFont = NewFont(latin);
            TEXTMETRIC lt = MeasureFont(pDC, m_pLatinFont, nullptr);
            // A line has to hold both fonts, so height and ascent each take the larger value,
            // possibly from different fonts: 20 and 16 beside 18 and 17 give 20 and 17.
            m_nLineHeight = std::max<int>(m_nLineHeight, lt.tmHeight);
            m_nAscent = std::max<int>(m_nAscent, lt.tmAscent);
        }
        else
            m_pLatinFont = m_pMainFont;
    }

    m_TextColor = pStyle->TextColor;
    m_BackColor = CLR_NONE_TEXT;
    DWORD effect = pStyle->Effect;
    // The first matching bit wins, so the style's back colour becomes either the background or an
    // edge colour, not both. Bits 0x20 and 0x40 differ only in which of the two edges gets the
    // dark shade.
    if (effect & 0x08)
        m_BackColor = pStyle->BackColor;
    else if (effect & 0x10)
        m_EdgeColor1 = m_EdgeColor2 = pStyle->BackColor;
    else if (effect & 0x20)
    {
        m_EdgeColor1 = GetDarkEdgeColor(pStyle->BackColor);
        m_EdgeColor2 = pStyle->BackColor;
    }
    else if (effect & 0x40)
    {
        m_EdgeColor1 = pStyle->BackColor;
        m_EdgeColor2 = GetDarkEdgeColor(pStyle->BackColor);
    }
    // The stored width counts from 0. A stored 0 at zoom 25 would scale to nothing, and the lower
    // limit keeps the edge at 1.
    m_nEdgeWidth = std::max(1, MulDiv(pStyle->EdgeWidth + 1, nZoom, 100));
    if (effect & 0x04)
    {
        m_nShadowDepth = MulDiv(pStyle->ShadowDepth + 1, nZoom, 100);
        if (pStyle->ShadowDepth == 0)
            pStyle->ShadowDepth = 1;
        m_ShadowColor = pStyle->ShadowColor == 0   ? GetLightGrayColor()
                        : pStyle->ShadowColor == 1 ? GetGrayColor()
                                                   : GetDarkGrayColor();
    }
    if (pStyle->Underline != 0)
        m_pUnderline = new TextDecoration{pStyle->Underline, pStyle->TextColor, nZoom};
    if (pStyle->StrikeOut != 0)
        m_pStrikeOut = new TextDecoration{pStyle->StrikeOut, pStyle->TextColor, nZoom};
}

CFontContext::CFontContext(const CFontContext* pSource, int nZoom)
{
    m_nBaseHeight = pSource->m_nBaseHeight;
    m_nWidthRatio = pSource->m_nWidthRatio;
    m_nBaseSpacing = pSource->m_nBaseSpacing;
    // Scaling starts from the unzoomed height and not from the source's fonts, so rounding does
    // not build up when copies are made from copies. A base of 15 at zoom 150 gives 22.
    int height = nZoom * m_nBaseHeight / 100;
    if (height == 0)
        AfxThrowUserException();
    CDC mem;
    mem.CreateCompatibleDC(nullptr);

    LOGFONT lf{};
    // The source's LOGFONT keeps the face that the first constructor settled on, including one
    // found by the printer search; only the size is worked out anew.
    pSource->m_pMainFont->GetLogFont(&lf);
    SetFontSize(height, lf);
    m_pMainFont = NewFont(lf);
    TEXTMETRIC tm = MeasureFont(&mem, m_pMainFont, &m_nTabWidth);
    m_nLineHeight = m_nAscent = tm.tmAscent;
    m_nLetterSpacing = nZoom * m_nBaseSpacing / 100;
    m_bBold = tm.tmWeight >= FW_BOLD ? 1 : 0;
    m_bItalic = tm.tmItalic != 0 ? 1 : 0;
    m_nOverhang = m_bItalic ? (tm.tmOverhang != 0 ? tm.tmOverhang : tm.tmHeight / 5) : 0;

    m_nEscapement = pSource->m_nEscapement;
    m_nDirection = pSource->m_nDirection;
    m_EdgeColor1 = pSource->m_EdgeColor1;
    m_EdgeColor2 = pSource->m_EdgeColor2;
    m_nEdgeWidth = pSource->m_nEdgeWidth;
    m_nShadowDepth = pSource->m_nShadowDepth;

    if (pSource->m_pLatinFont != nullptr)
    {
        LOGFONT latin{};
        pSource->m_pLatinFont->GetLogFont(&latin);
        SetFontSize(height, latin);
        m_pLatinFont = NewFont(latin);
        tm = MeasureFont(&mem, m_pLatinFont, nullptr);
    }
    m_nLineHeight += tm.tmDescent;

    m_TextColor = pSource->m_TextColor;
    m_BackColor = pSource->m_BackColor;
    if (pSource->m_pUnderline != nullptr)
        m_pUnderline = new TextDecoration(*pSource->m_pUnderline);
    if (pSource->m_pStrikeOut != nullptr)
        m_pStrikeOut = new TextDecoration(*pSource->m_pStrikeOut);
}

CFontContext::~CFontContext()
{
    delete m_pStrikeOut;
    delete m_pUnderline;
    // The Latin pointer may be the main font itself, and without this test that object would be
    // deleted twice.
    if (m_pLatinFont != m_pMainFont)
        delete m_pLatinFont;
    delete m_pMainFont;
}

// Needs lfFaceName filled in beforehand, because a leading '@' changes the calculation. GDI reads
// a negative lfHeight as character height and a positive one as cell height, and a width of 0
// leaves the width to the font.
void CFontContext::SetFontSize(int nHeight, LOGFONT& lf) const
{
    if (m_nWidthRatio == 0)
    {
        lf.lfHeight = -nHeight;
        lf.lfWidth = 0;
    }
    else if (lf.lfFaceName[0] == '@')
    {
        // Windows marks faces for vertical writing with '@' and turns their glyphs on their side,
        // so here the ratio stretches lfHeight instead of lfWidth. Height 1000 with ratio 50 gives
        // 1150 and 417.
        lf.lfHeight = MulDiv(nHeight, m_nWidthRatio * 23, 1000);
        lf.lfWidth = MulDiv(nHeight, 417, 1000);
    }
    else
    {
        lf.lfHeight = nHeight;
        lf.lfWidth = MulDiv(nHeight, m_nWidthRatio, 100);
    }
}

// The plain fields are compared first, so the LOGFONTs are fetched only when all of these agree. A
// new field that affects drawing has to be added here, or ShareFontContext would merge contexts
// that draw differently.
bool CFontContext::IsSameAs(const CFontContext* p) const
{
    return m_nEscapement == p->m_nEscapement && m_nDirection == p->m_nDirection && m_TextColor == p->m_TextColor &&
           m_BackColor == p->m_BackColor && m_EdgeColor1 == p->m_EdgeColor1 && m_EdgeColor2 == p->m_EdgeColor2 &&
           m_nEdgeWidth == p->m_nEdgeWidth && m_nShadowDepth == p->m_nShadowDepth &&
           m_ShadowColor == p->m_ShadowColor && m_nTabWidth == p->m_nTabWidth &&
           m_nLetterSpacing == p->m_nLetterSpacing && m_nLineHeight == p->m_nLineHeight && m_nAscent == p->m_nAscent &&
           m_nBaseHeight == p->m_nBaseHeight && m_nWidthRatio == p->m_nWidthRatio &&
           m_nBaseSpacing == p->m_nBaseSpacing && SameDecoration(m_pUnderline, p->m_pUnderline) &&
           SameDecoration(m_pStrikeOut, p->m_pStrikeOut) && SameLogFont(m_pMainFont, p->m_pMainFont) &&
           SameLogFont(m_pLatinFont, p->m_pLatinFont);
}

// ---- the shared table -------------------------------------------------------

namespace
{

// Contexts are keyed by address, while sharing goes by content. The count is an unsigned short,
// which is why ShareFontContext passes over an entry at 0xFFFF instead of letting it wrap to 0.
struct ContextTable
{
    std::mutex lock;
    std::map<CFontContext*, unsigned short> counts;
};

ContextTable& Table()
{
    // Never destroyed: painting may still release contexts while the
    // program ends; the contexts left in it are not freed, as before.
    static ContextTable* t = new ContextTable;
    return *t;
}

} // namespace

CFontContext* ShareFontContext(CFontContext* pNew)
{
    if (pNew == nullptr)
        return nullptr;
    ContextTable& t = Table();
    CFontContext* found = nullptr;
    {
        // Search and entry happen under one lock; otherwise two threads could both miss and enter
        // equal contexts side by side.
        std::lock_guard<std::mutex> guard(t.lock);
        // The map's order says nothing about content, so the entries are tried in turn. The
        // address test comes first and spares the comparison when the context itself is met.
        for (auto& [context, count] : t.counts)
            if (count < 0xFFFF && (context == pNew || context->IsSameAs(pNew)))
            {
                ++count;
                found = context;
                break;
            }
        if (found == nullptr)
        {
            t.counts[pNew] = 1;
            return pNew;
        }
    }
    if (found != pNew)
        delete pNew;
    return found;
}

void ReleaseFontContext(CFontContext* pContext)
{
    ContextTable& t = Table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.counts.find(pContext);
        if (it != t.counts.end())
        {
            if (it->second != 1)
            {
                --it->second;
                return;
            }
            // The entry goes before the context is deleted, so no other thread can find a context
            // in the table that is being freed.
            t.counts.erase(it);
        }
    }
    delete pContext;
}

int GetFontContextRefCount(const CFontContext* pContext)
{
    ContextTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.counts.find(const_cast<CFontContext*>(pContext));
    return it != t.counts.end() ? it->second : 0;
}
