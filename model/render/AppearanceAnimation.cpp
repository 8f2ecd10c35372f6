// The element's side of its appearance animation in a presentation: one
// step forward or back, the play state, the test that keeps an element
// hidden until its turn, the line extents of a text revealed line by line,
// and the pictures the effects compose with.
#include "model/render/AppearanceAnimation.h"

#include "foundation/animation/AnimationEffect.h"
#include "foundation/draw/OutlineRects.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/DrawDib.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextBlock.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/win/GdiFlush.h"
#include "model/element/GifAnimation.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/FontContextHold.h"
#include "model/render/ScaledStyle.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

// Ancestors and members walked at most: a damaged tree cannot loop.
constexpr int kMaxWalk = 100000;
// Lines whose extents are measured; a longer text's later lines share the
// last one measured (each measure lays the text out up to its line).
constexpr int kMaxMeasuredLines = 4096;
// The last effect code of the table.
constexpr int kLastEffect = 12;

// The repaint rectangle lies wholly off the paper.
bool IsOffPaper(const CRect& r, const AnimationGeometry& g)
{
    return r.left >= g.nPaperWidth - g.nLeftMargin || r.right <= -g.nLeftMargin ||
           r.top >= g.nPaperHeight - g.nTopMargin || r.bottom <= -g.nTopMargin;
}

// Puts an element's style block in effect back however the call ends.
class CStyleHold
{
public:
    explicit CStyleHold(COlvoObject& e) : m_style(*e.GetStyle()), m_saved(m_style) {}
    ~CStyleHold() { m_style = m_saved; }
    CStyleHold(const CStyleHold&) = delete;
    CStyleHold& operator=(const CStyleHold&) = delete;
    StyleData& style() { return m_style; }

private:
    StyleData& m_style;
    StyleData m_saved;
};

// The element's own animation keeps it back (its island's aside).
bool WaitsForOwnAnimation(const COlvoObject& e)
{
    if (GetPlayedEffect(e) == 0)
        return false;
    const int nMotion = GetPlayedMotion(e);
    const bool bHiding = e.IsAnimationHiding();
    if (e.IsTextBox(true))
    {
        if (!bHiding)
            return e.GetAnimationProperty() == 0 || nMotion == 1;
        return nMotion == 1 && e.GetAnimationState() == 2;
    }
    return !bHiding || nMotion != 0;
}

// An ancestor island shows its members with itself.
bool WaitsForIsland(const COlvoObject& e)
{
    int n = 0;
    for (const COlvoObject* p = e.GetParent(); p != nullptr && n < kMaxWalk; p = p->GetParent(), ++n)
        if (p->IsVisible() && GetPlayedEffect(*p) != 0 && p->IsIsland() && p->GetAnimationProperty() == 0)
            return true;
    return false;
}

// The text rectangle at 100 % (page coordinates) that the text in the box
// is laid into.
CRect TextBoxRect(COlvoObject& e)
{
    const CRect r = e.GetRect(100, true, false, false, true);
    const StyleData& own = *e.GetStyle();
    StyleShapeData copy = MakeScaledStyle(own, 100, 0, nullptr);
    const WORD code = static_cast<WORD>(own.Width);
    copy.Style.Width = static_cast<SHORT>(code == WidthCodeDouble ? 3 : own.Width);
    RECT text = r;
    const RECT margin = e.GetTextMargin();
    ::GetInnerRect(text, copy.Style, &margin, true, 100);
    return CRect(text);
}

// The GIF's current frame (or its mask) laid into the picture's body.
void DrawGifCurrentFrame(CDC* pDC, const CGifAnimation& gif, const CRect& body, int nZoom, bool bMask)
{
    const int n = gif.GetFrameCount();
    if (n == 0 || gif.m_nWidth <= 0 || gif.m_nHeight <= 0)
        return;
    const int i = std::clamp(gif.m_nCurrentFrame, 0, n - 1);
    const CRect& f = gif.m_rects[static_cast<size_t>(i)];
    const int bw = body.Width(), bh = body.Height();
    CRect rc(MulDiv(f.left, bw, gif.m_nWidth), MulDiv(f.top, bh, gif.m_nHeight), MulDiv(f.right, bw, gif.m_nWidth),
             MulDiv(f.bottom, bh, gif.m_nHeight));
    rc.OffsetRect(body.TopLeft());
    const CPackedDib& image = gif.m_frames[static_cast<size_t>(i)];
    const CPackedDib& mask = gif.m_masks[static_cast<size_t>(i)];
    if (!bMask)
        DrawDIB(pDC, rc, nullptr, image.data(), image.size(), 0, nZoom, SRCPAINT);
    else if (!mask.empty())
        DrawDIB(pDC, rc, nullptr, mask.data(), mask.size(), 0, nZoom, SRCAND);
    else
    {
        const COLORREF bk = pDC->GetBkColor();
        pDC->FillSolidRect(&rc, 0);
        pDC->SetBkColor(bk);
    }
}

} // namespace

CAnimationPageDC::CAnimationPageDC(CDC* pRefDC, CBitmap* pPage, const AnimationGeometry& geometry)
    : CBitmapDC(pRefDC, pPage)
{
    SetWindowOrg(-geometry.nLeftMargin, -geometry.nTopMargin);
}

void CopyArea(CDC* pTo, CDC* pFrom, const CRect& r)
{
    if (pTo != nullptr && pFrom != nullptr && r.right > r.left && r.bottom > r.top)
        pTo->BitBlt(r.left, r.top, r.Width(), r.Height(), pFrom, r.left, r.top, SRCCOPY);
}

int SkipTextLines(const char* pszText, int nLines)
{
    if (pszText == nullptr || nLines < 0)
        return nLines;
    const char* p = pszText;
    auto nextLine = [&p]() -> bool {
        while (*p != '\0' && *p != '\r' && *p != '\n')
            ++p;
        if (*p == '\0')
            return false;
        p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
        return true;
    };
    for (int i = 0; i < nLines; ++i)
        if (!nextLine())
            return nLines;
    int n = nLines;
    while (*p == '\r' || *p == '\n' || *p == '\0')
    {
        ++n;
        if (*p == '\0')
            break;
        p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
    }
    return n;
}

void DrawBitmapAt(CDC* pDC, int x, int y, CBitmap* pBitmap)
{
    if (pDC == nullptr || pBitmap == nullptr || pBitmap->m_hObject == nullptr)
        return;
    CBitmapDC source(pDC, pBitmap);
    const CSize size = source.GetSize();
    pDC->BitBlt(x, y, size.cx, size.cy, &source, 0, 0, SRCCOPY);
}

int GetPlayedEffect(const COlvoObject& e)
{
    const int nEffect = e.GetAnimationEffect();
    return nEffect <= kLastEffect ? nEffect : 0;
}

int GetPlayedMotion(const COlvoObject& e)
{
    // The lists: a text revealed in steps keeps or shows its frame (two
    // each); other hiding elements three, other showing ones five.
    int nItems = 5;
    if (e.IsTextBox(true) && e.GetAnimationProperty() != 0)
        nItems = 2;
    else if (e.IsAnimationHiding())
        nItems = 3;
    const int nMotion = e.GetAnimationMotion();
    return nMotion < nItems ? nMotion : 0;
}

int CountAnimationLines(COlvoObject& e)
{
    const char* pszText = e.GetText();
    CFontContextHold context(e.GetScreenFontContext(100));
    if (context.get() != nullptr)
        return CountTextLines(context.get(), pszText);
    // Line feeds and form feeds are never trail bytes of a double-byte
    // character, so bytes count the same without a font.
    int n = 1;
    for (const char* p = pszText; p != nullptr && *p != '\0'; ++p)
        if (*p == '\n' || *p == '\f')
            ++n;
    return n;
}

bool COlvoObject::PlayAppearanceStep(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage,
                                     CBitmap* pSnapshot, CDC* pFinalDC)
{
    if (pDC == nullptr)
        return true;
    const CRect r = GetUpdateRect(nZoom);
    if (IsOffPaper(r, geometry))
        return true;
    if (GetAnimationEffect() > kLastEffect)
    {
        // An effect the table does not hold is none: nothing to play.
        ResetAnimation();
        return true;
    }
    const int nEffect = GetAnimationEffect();
    const bool bHiding = IsAnimationHiding();
    const int nMotion = GetPlayedMotion(*this);
    int& state = m_nAnimStep[0];
    int& shown = m_nAnimStep[1];
    const CString text = GetText();
    std::optional<CAnimationPageDC> page;
    if (pPage != nullptr && pPage->m_hObject != nullptr)
        page.emplace(pDC, pPage, geometry);
    CDC* pPageDC = page ? &*page : nullptr;

    if (HasAnimationProperty() && !IsAnimationFinished() && (bHiding || nMotion != 1 || state != 0))
    {
        if (state == 0)
            m_arrLineBreaks.clear(); // measured anew for this run: the text may have been edited
        if (state == 0 && !bHiding)
        {
            Draw(pDC, nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
            if (pPageDC != nullptr)
                Draw(pPageDC, nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
            shown = SkipTextLines(text, shown);
        }
        state = 1;
        const bool bAll = GetAnimationProperty() == 1;
        const int nLines = bAll ? 0 : CountAnimationLines(*this);
        const int nNext = bAll ? 0 : SkipTextLines(text, shown + 1);
        const bool bLast = bAll || nNext >= nLines;
        if (nEffect == 1 && pPageDC != nullptr)
        {
            if (bHiding)
            {
                // The page comes without the element: what stays is its
                // frame (unless this last step takes it too) and the lines
                // after this one.
                if (!(bLast && nMotion != 0))
                    Draw(pPageDC, nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
                DrawStringInBox(pPageDC, text, nZoom, DrawFlag::Presentation, bAll ? AnimationEndLine : shown + 1,
                                AnimationEndLine);
            }
            else
                DrawStringInBox(pPageDC, text, nZoom, DrawFlag::Presentation, bAll ? 0 : shown,
                                bAll ? AnimationEndLine : shown);
        }
        else if (nEffect >= 2 && nEffect <= kLastEffect)
            PlayTextStep(nEffect, pDC, nZoom, geometry, pPage, bAll);
        // The hiding painters end on the screen themselves; the flash and
        // the plain step end in the page.
        if (!(bHiding && nEffect >= 2 && nEffect != 8))
            CopyArea(pDC, pPageDC, r);
        GdiFlush();
        if (!bAll)
        {
            shown = nNext;
            if (!bLast)
                return false;
            shown = 0;
        }
        if (bHiding && nMotion != 0)
        {
            state = 2;
            return false;
        }
        state = 0;
        return true;
    }

    const int nSaved = pDC->SaveDC();
    state = 0;
    const bool bTextFollows = IsTextBox(true) && GetAnimationProperty() != 0 && nMotion == 1;
    if ((!bHiding || nEffect == 8) && bTextFollows)
        shown = SkipTextLines(text, shown);
    switch (nEffect)
    {
    case 2:
        PlaySlide(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 3:
        PlayCurtain(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 4:
        PlayBox(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 5:
        PlayWipe(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 6:
        PlayFadeIn(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 7:
        PlayChecker(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 8:
        PlayFlash(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 9:
        PlaySpiral(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 10:
        PlayRotate(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 11:
        PlayZoom(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    case 12:
        PlayLeafFall(pDC, nZoom, geometry, pPage, pSnapshot);
        break;
    default:
        break;
    }
    pDC->RestoreDC(nSaved);
    if (pFinalDC != nullptr)
    {
        CopyArea(pDC, pFinalDC, r);
        if (nMotion == 0)
            CopyArea(pPageDC, pFinalDC, r);
    }
    else if (nEffect == 1 && !bHiding)
    {
        // Shown at once without a picture of the page with it: the
        // element is drawn over the page here.
        CBitmapDC after(pDC, r, pPageDC != nullptr ? pPageDC : pDC, r.left, r.top, r.Width(), r.Height());
        if (pSnapshot != nullptr)
            DrawBitmapAt(&after, r.left, r.top, pSnapshot);
        else
            DrawForAnimation(&after, nZoom, DrawFlag::Presentation, !bTextFollows);
        CopyArea(pDC, &after, r);
        if (nMotion == 0)
            CopyArea(pPageDC, &after, r);
    }
    else
        CopyArea(pDC, pPageDC, r);
    GdiFlush();
    if (!bHiding && bTextFollows)
    {
        state = 1;
        return false;
    }
    return true;
}

bool COlvoObject::StepAppearanceBack(CDC* pDC, int nZoom, const AnimationGeometry& geometry, CBitmap* pPage)
{
    int& state = m_nAnimStep[0];
    int& shown = m_nAnimStep[1];
    if (shown == 0)
        return false;
    if (GetPlayedEffect(*this) == 8 && GetAnimationConfig() >= 3)
    {
        ResetAnimation();
        return false;
    }
    const CRect r = GetUpdateRect(nZoom);
    std::optional<CAnimationPageDC> page;
    if (pPage != nullptr && pPage->m_hObject != nullptr)
        page.emplace(pDC, pPage, geometry);
    CDC* pPageDC = page ? &*page : nullptr;
    if (GetAnimationProperty() == 1)
    {
        if (pPageDC != nullptr)
            Draw(pPageDC, nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
        CopyArea(pDC, pPageDC, r);
        GdiFlush();
        ResetAnimation();
        return true;
    }
    const CString text = GetText();
    int n = std::min(shown, CountAnimationLines(*this)) - 1;
    while (n >= 0 && SkipTextLines(text, n) >= shown)
        --n;
    if (n < 0)
    {
        ResetAnimation();
        return false;
    }
    shown = n;
    state = 1;
    if (pPageDC != nullptr)
    {
        Draw(pPageDC, nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
        if (IsAnimationHiding())
            DrawStringInBox(pPageDC, text, nZoom, DrawFlag::Presentation, shown, AnimationEndLine);
        else if (shown > 0)
            DrawStringInBox(pPageDC, text, nZoom, DrawFlag::Presentation, 0, shown - 1);
    }
    CopyArea(pDC, pPageDC, r);
    GdiFlush();
    return true;
}

bool COlvoObject::PrepareStepBack()
{
    if (!HasPendingAnimation())
        return false;
    const char* pszText = GetText();
    if (pszText == nullptr || *pszText == '\0')
        return false;
    m_nAnimStep[1] = CountAnimationLines(*this);
    m_nAnimStep[0] = 0;
    return true;
}

bool COlvoObject::HasPendingAnimation() const
{
    return GetPlayedEffect(*this) != 0 && HasAnimationProperty() && !IsAnimationFinished();
}

bool COlvoObject::IsAnimationAtEnd()
{
    // Only a text prepared for stepping back stands idle with lines shown;
    // the line count is asked for no other.
    if (m_nAnimStep[0] != 0 || m_nAnimStep[1] <= 0 || !HasAnimationProperty())
        return false;
    return m_nAnimStep[1] == CountAnimationLines(*this);
}

void COlvoObject::ResetAnimation()
{
    m_nAnimStep[0] = m_nAnimStep[1] = 0;
    // A page shown anew measures its lines again: the text may have changed.
    m_arrLineBreaks.clear();
}

bool COlvoObject::IsHiddenUntilAnimated() const
{
    return WaitsForIsland(*this) || WaitsForOwnAnimation(*this);
}

bool COlvoObject::IsAnimationFinished() const
{
    return m_nAnimStep[0] == 2;
}

void COlvoObject::RecalcTextLines(int nZoom)
{
    m_arrLineBreaks.clear();
    if (!IsTextBox(true))
        return;
    const char* pszText = GetText();
    if (pszText == nullptr || *pszText == '\0')
        return;
    try
    {
        CFontContextHold context(GetScreenFontContext(100));
        if (context.get() == nullptr)
            return;
        const CRect box = TextBoxRect(*this);
        const StyleData& style = *GetStyle();
        CString format;
        int nNumberType = 0;
        TextNumbering numbering{};
        const TextNumbering* pNumbering = nullptr;
        if (GetListFormat(format, nNumberType) && !format.IsEmpty())
        {
            numbering = TextNumbering{format.GetString(), nNumberType};
            pNumbering = &numbering;
        }
        const int nDirection = GetTextDirection();
        // A box that holds nothing: every line at its first edge.
        int nStart = box.top;
        switch (TextDirectionToEscapement(nDirection))
        {
        case 1800:
            nStart = box.bottom;
            break;
        case 900:
            nStart = box.left;
            break;
        case 2700:
            nStart = box.right;
            break;
        default:
            break;
        }
        const int nLines = std::min(CountTextLines(context.get(), pszText), kMaxMeasuredLines);
        m_arrLineBreaks.reserve(static_cast<size_t>(nLines));
        for (int i = 0; i < nLines; ++i)
        {
            int v = GetParagraphEndPosition(context.get(), box, pszText, i, style.AlignHorz, style.AlignVert,
                                            nDirection, pNumbering, nZoom);
            if (v < 0)
                v = nStart;
            m_arrLineBreaks.push_back(static_cast<DWORD>(v));
        }
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

int COlvoObject::GetTextLineExtent(int nLine, int nZoom)
{
    if (!IsTextBox(true))
        return 0;
    if (nLine < 0)
        nLine = 0;
    if (static_cast<size_t>(nLine) >= m_arrLineBreaks.size())
        RecalcTextLines(nZoom);
    // A frame without text has no line: its band starts and ends at 1.
    if (m_arrLineBreaks.empty())
        return 1;
    const size_t i = std::min(static_cast<size_t>(nLine), m_arrLineBreaks.size() - 1);
    const int v = static_cast<int>(m_arrLineBreaks[i]);
    return static_cast<int>(static_cast<long long>(nZoom) * v / 100) + 1;
}

namespace
{

// The band of lines nFrom..nTo across the update rectangle: along the
// direction in which lines follow, from the end of line nFrom - 1 (or the
// rectangle's edge) to the end of line nTo.
CRect TextStepBand(COlvoObject& e, int nZoom, int nFrom, int nTo, const CRect& r)
{
    CRect band = r;
    const int nEnd = e.GetTextLineExtent(nTo, nZoom);
    const bool bFirst = nFrom <= 0;
    const int nStart = bFirst ? 0 : e.GetTextLineExtent(nFrom - 1, nZoom);
    switch (TextDirectionToEscapement(e.GetTextDirection()))
    {
    case 1800:
        band.bottom = bFirst ? r.bottom : nStart;
        band.top = nEnd;
        break;
    case 900:
        band.left = bFirst ? r.left : nStart;
        band.right = nEnd;
        break;
    case 2700:
        band.right = bFirst ? r.right : nStart;
        band.left = nEnd;
        break;
    default:
        band.top = bFirst ? r.top : nStart;
        band.bottom = nEnd;
        break;
    }
    band.NormalizeRect();
    return band;
}

std::unique_ptr<CBitmapDC> MakeTextStepPicture(COlvoObject& e, CDC* pDC, int nZoom, int nFrom, int nTo, CRect* pBand,
                                               bool bMask)
{
    const CRect r = e.GetUpdateRect(nZoom);
    auto picture = std::make_unique<CBitmapDC>(pDC, r, bMask ? RGB(255, 255, 255) : RGB(0, 0, 0));
    {
        CStyleHold hold(e);
        hold.style().BackColor = CLR_NONE;
        if (bMask)
            hold.style().TextColor = 0;
        e.DrawStringInBox(picture.get(), e.GetText(), nZoom, DrawFlag::Presentation, nFrom, nTo);
    }
    if (pBand != nullptr)
        *pBand = TextStepBand(e, nZoom, nFrom, nTo, r);
    return picture;
}

} // namespace

std::unique_ptr<CBitmapDC> COlvoObject::MakeTextStepImage(CDC* pDC, int nZoom, int nFrom, int nTo, CRect* pBand)
{
    return MakeTextStepPicture(*this, pDC, nZoom, nFrom, nTo, pBand, false);
}

std::unique_ptr<CBitmapDC> COlvoObject::MakeTextStepMask(CDC* pDC, int nZoom, int nFrom, int nTo, CRect* pBand)
{
    return MakeTextStepPicture(*this, pDC, nZoom, nFrom, nTo, pBand, true);
}

std::unique_ptr<CBitmapDC> COlvoObject::MakeAppearanceImage(CDC* pDC, int nZoom, CBitmap* pSnapshot)
{
    const CRect r = GetUpdateRect(nZoom);
    auto image = std::make_unique<CBitmapDC>(pDC, r, RGB(0, 0, 0));
    // A text that follows in steps is not part of the element's picture.
    const bool bText = !(HasAnimationProperty() && GetPlayedMotion(*this) == 1);
    if (pSnapshot != nullptr)
        DrawBitmapAt(image.get(), r.left, r.top, pSnapshot);
    else if (const CGifAnimation* pGif = IsAnimatedGif() ? GetGifAnimation() : nullptr)
        DrawGifCurrentFrame(image.get(), *pGif, GetBodyRect(nZoom, true), nZoom, false);
    else
    {
        if (HasTransparency(true))
        {
            // Lit first, so that what shows through the element is not
            // the image's black.
            CStyleHold hold(*this);
            StyleData& s = hold.style();
            s.Foreground = s.Background = s.TextColor = RGB(255, 255, 255);
            s.BackColor = CLR_NONE;
            s.TransparentRate = 0;
            DrawForAnimation(image.get(), nZoom, DrawFlag::Presentation, bText);
        }
        DrawForAnimation(image.get(), nZoom, DrawFlag::Presentation, bText);
    }
    return image;
}

std::unique_ptr<CBitmapDC> COlvoObject::MakeAppearanceMask(CDC* pDC, int nZoom, CBitmap* pSnapshot)
{
    const CRect r = GetUpdateRect(nZoom);
    auto mask = std::make_unique<CBitmapDC>(pDC, r, RGB(255, 255, 255));
    const bool bText = !(HasAnimationProperty() && GetPlayedMotion(*this) == 1);
    if (pSnapshot != nullptr)
    {
        BITMAP bm{};
        pSnapshot->GetBitmap(&bm);
        const CRect black(r.left, r.top, r.left + bm.bmWidth, r.top + bm.bmHeight);
        mask->FillSolidRect(&black, 0);
    }
    else if (const CGifAnimation* pGif = IsAnimatedGif() ? GetGifAnimation() : nullptr)
        DrawGifCurrentFrame(mask.get(), *pGif, GetBodyRect(nZoom, true), nZoom, true);
    else
    {
        CStyleHold hold(*this);
        hold.style().TransparentRate = 0;
        DrawForAnimation(mask.get(), nZoom, DrawFlag::Presentation | DrawModeSilhouette, bText);
    }
    return mask;
}

void COlvoObject::DrawForAnimation(CDC* pDC, int nZoom, DWORD dwFlags, bool bText)
{
    DrawCombined(pDC, nZoom, dwFlags, bText, nullptr, nullptr, false);
    if (!IsIsland() || GetAnimationProperty() != 0)
        return;
    const bool bPresentation = (dwFlags & DrawFlag::Presentation) != 0;
    int n = 0;
    for (COlvoObject* c = GetChild(); c != nullptr && n < kMaxWalk; c = c->GetYounger(), ++n)
    {
        if (!c->IsVisible() || (bPresentation && WaitsForOwnAnimation(*c)))
            continue;
        if (c->IsIsland())
            c->DrawSubtree(pDC, nZoom, dwFlags, true, nullptr, nullptr);
        else
            c->DrawCombined(pDC, nZoom, dwFlags, true, nullptr, nullptr, false);
    }
}
