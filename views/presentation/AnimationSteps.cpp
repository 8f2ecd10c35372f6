// The slide show's element animation steps: the page as it stands before a
// step, one step forward or back, elements that start by themselves, and the
// animated pictures that keep running on the page.
//
// The snapshot is the paper as the steps have left it, without pen strokes
// and without the live pictures; after every step it goes into the current
// buffer, so that a repaint shows the page as it stands. The show keeps it
// itself (the element painters only add what a step draws): an element
// that stays until the next step is in it, and what the next step's start
// changes is drawn from the page state, so every step ends on the same
// pixels as a plain drawing of that state.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/animation/AnimationEffect.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/os/Sleep.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/settings/PresentationData.h"
#include "views/PageDrawing.h"
#include "views/presentation/SlideShowWnd.h"

#include <memory>

namespace
{

constexpr COLORREF kStepsWhite = RGB(255, 255, 255);
constexpr DWORD kShow = DrawFlag::Presentation;
// Dimmed: on the page state and after a step's animation.
constexpr DWORD kDim = DrawModeDragPreview;
// Dimmed live pictures and the magnified picture.
constexpr DWORD kShowDim = DrawFlag::Presentation | DrawModeDragPreview;
// The pauses around an element that vanishes or dims after its animation,
// and before a hiding one that shows just before its own.
constexpr DWORD kPauseAfter = 100;
constexpr DWORD kPauseBefore = 500;
// Island trees deeper than this are not followed for the clip.
constexpr int kMaxDepth = 256;

AnimationGeometry GeometryOf(const SlideGeometry& g)
{
    AnimationGeometry a;
    a.nPaperWidth = g.nPaperWidth;
    a.nPaperHeight = g.nPaperHeight;
    a.nLeftMargin = g.nLeft;
    a.nTopMargin = g.nTop;
    a.nRightMargin = g.nRight;
    a.nBottomMargin = g.nBottom;
    return a;
}

// A bitmap of paper size in the page's coordinates (margin corner at 0).
class CPaperDC : public CBitmapDC
{
public:
    CPaperDC(CBitmap& bitmap, const SlideGeometry& g) : CBitmapDC(nullptr, &bitmap) { SetWindowOrg(-g.nLeft, -g.nTop); }
};

bool CreatePaperBitmap(CBitmap& bitmap, const SlideGeometry& g)
{
    if (bitmap.GetSafeHandle() != nullptr)
    {
        BITMAP bm{};
        bitmap.GetBitmap(&bm);
        if (bm.bmWidth == g.nPaperWidth && bm.bmHeight == g.nPaperHeight)
            return true;
        bitmap.DeleteObject();
    }
    return bitmap.CreateBitmap(g.nPaperWidth, g.nPaperHeight, 1, 32, nullptr) != FALSE;
}

// Copies the rectangle (page coordinates) between two DCs in page
// coordinates.
void CopyPageRect(CDC* pTarget, CDC* pSource, const CRect& rc)
{
    pTarget->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), pSource, rc.left, rc.top, SRCCOPY);
}

bool StartsChained(const COlvoObject* p)
{
    return p != nullptr && p->IsAnimationAuto() && CStepState::Interval(*p) == 0;
}

} // namespace

bool CSlideShowWnd::AnimationsUsed() const
{
    return !m_pDoc->GetPresentationData().Has(PresentationData::OptionNoAnimation);
}

COlvoPage* CSlideShowWnd::CurrentPage() const
{
    return m_nCount > 0 ? m_pDoc->GetPage(m_nFirst + m_nPage) : nullptr;
}

COlvoObject* CSlideShowWnd::StepElement(int nStep) const
{
    COlvoPage* pPage = CurrentPage();
    if (pPage == nullptr || nStep < 0 || nStep >= static_cast<int>(m_steps.size()))
        return nullptr;
    return pPage->FindObjectById(m_steps[static_cast<size_t>(nStep)]);
}

bool CSlideShowWnd::HasStepLeft() const
{
    return m_nStep < static_cast<int>(m_steps.size());
}

void CSlideShowWnd::PrepareScreenDC(CDC* pDC) const
{
    const SlideGeometry& g = m_geometry;
    const CRect paper = g.PaperRect();
    pDC->IntersectClipRect(&paper);
    pDC->SetWindowOrg(-(g.nLeft + g.x0), -(g.nTop + g.y0));
}

void CSlideShowWnd::PrepareSnapshotDC(CDC* pDC) const
{
    pDC->SetWindowOrg(-m_geometry.nLeft, -m_geometry.nTop);
}

// The paper of the current buffer's picture.
void CSlideShowWnd::ResetSnapshot()
{
    const SlideGeometry& g = m_geometry;
    if (g.bBlank || !CreatePaperBitmap(m_snapshot, g))
        return;
    CBitmapDC snap(nullptr, &m_snapshot);
    CBitmap* pImage = GetCurrentBuffer().GetImage();
    if (pImage == nullptr)
    {
        snap.FillSolidRect(0, 0, g.nPaperWidth, g.nPaperHeight, kStepsWhite);
        return;
    }
    CBitmapDC image(nullptr, pImage);
    snap.BitBlt(0, 0, g.nPaperWidth, g.nPaperHeight, &image, g.x0, g.y0, SRCCOPY);
}

void CSlideShowWnd::SnapshotToScreen(const CRect* pPageRect)
{
    if (m_snapshot.GetSafeHandle() == nullptr)
        return;
    CClientDC dc(this);
    PrepareScreenDC(&dc);
    CPaperDC snap(m_snapshot, m_geometry);
    const SlideGeometry& g = m_geometry;
    const CRect paper(-g.nLeft, -g.nTop, g.nPaperWidth - g.nLeft, g.nPaperHeight - g.nTop);
    CRect rc = pPageRect != nullptr ? *pPageRect : paper;
    if (rc.IntersectRect(rc, paper))
        CopyPageRect(&dc, &snap, rc);
    GdiFlush();
}

void CSlideShowWnd::DrawStepState(int nStep)
{
    COlvoPage* pPage = CurrentPage();
    const SlideGeometry& g = m_geometry;
    if (pPage == nullptr || g.bBlank || !CreatePaperBitmap(m_snapshot, g))
        return;
    CBitmapDC snap(nullptr, &m_snapshot);
    const CRect paper(0, 0, g.nPaperWidth, g.nPaperHeight);
    snap.FillSolidRect(&paper, kStepsWhite);
    DrawPageBackground(&snap, paper, CPageDrawing::BackgroundOf(*pPage), g.nZoom, DrawFlag::ClipboardBitmap);
    PrepareSnapshotDC(&snap);
    const CStepState state(AnimationsUsed(), &m_steps, nStep);
    DrawShowElements(&snap, m_pDoc, *pPage, g.nZoom, state, &m_images, kDim);
}

// Leaves out of the clip the island's members that show already, so that
// an island animated without its members plays beneath them.
void CSlideShowWnd::ClipEarlierSteps(CDC* pDC, COlvoObject& element)
{
    if (!element.IsIsland() || element.GetAnimationProperty() != 1 ||
        (CStepState::Hides(element) && element.GetAnimationEffect() != 8))
        return;
    const int F = m_geometry.nZoom;
    const CStepState state(AnimationsUsed(), &m_steps, m_nStep);
    CRgn outlines;
    outlines.CreateRectRgn(0, 0, 0, 0);
    // Children that show, and done steps among the members (themselves
    // children somewhere below).
    std::vector<std::pair<COlvoObject*, int>> stack;
    for (COlvoObject* c = element.GetChild(); c != nullptr; c = c->GetYounger())
        stack.emplace_back(c, 1);
    size_t nVisited = 0;
    while (!stack.empty() && nVisited++ < 100000)
    {
        auto [p, nDepth] = stack.back();
        stack.pop_back();
        if (!p->IsVisible() || nDepth > kMaxDepth)
            continue;
        const int i = state.IndexOf(*p);
        const bool bShown = i >= 0 ? (i < m_nStep && !CStepState::Hides(*p)) : !p->IsHiddenUntilAnimated();
        if (bShown)
        {
            std::unique_ptr<CRgn> pRgn(p->CreateOutlineRegion(F, 0, false));
            if (pRgn != nullptr)
                outlines.CombineRgn(&outlines, pRgn.get(), RGN_OR);
        }
        for (COlvoObject* c = p->GetChild(); c != nullptr; c = c->GetYounger())
            stack.emplace_back(c, nDepth + 1);
    }
    const SlideGeometry& g = m_geometry;
    outlines.OffsetRgn(g.nLeft + g.x0, g.nTop + g.y0);
    pDC->SelectClipRgn(&outlines, RGN_DIFF);
}

// An island's members in its final image: all of them when they come with
// it; when it shows its heading and outline alone, those that stand already
// (done steps, as their Motion left them) and none that waits for its own.
void CSlideShowWnd::DrawIslandMembers(CDC* pDC, COlvoObject& island)
{
    const int F = m_geometry.nZoom;
    const bool bAlone = island.GetAnimationProperty() == 1;
    const CStepState state(AnimationsUsed(), &m_steps, m_nStep);
    std::vector<std::pair<COlvoObject*, int>> stack;
    auto pushChildren = [&](COlvoObject* p, int nDepth) {
        std::vector<COlvoObject*> children;
        int n = 0;
        for (COlvoObject* c = p->GetChild(); c != nullptr && n < CPageDrawing::MaxElementWalk; c = c->GetYounger(), ++n)
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, nDepth);
    };
    pushChildren(&island, 1);
    size_t nVisited = 0;
    while (!stack.empty() && nVisited++ < 100000)
    {
        auto [p, nDepth] = stack.back();
        stack.pop_back();
        if (!p->IsVisible() || nDepth > kMaxDepth)
            continue;
        const StepShow show = bAlone ? state.Of(*p) : StepShow::Normal;
        if (show == StepShow::Hidden)
            continue;
        const DWORD dwFlags = show == StepShow::Dimmed ? kDim : kShow;
        p->DrawCombined(pDC, F, dwFlags, show != StepShow::FrameOnly, nullptr, nullptr, false);
        pushChildren(p, nDepth + 1);
    }
}

void CSlideShowWnd::DrawHidingMotion1(CDC* pDC)
{
    COlvoObject* p = StepElement(m_nStep);
    if (p == nullptr || !CStepState::Hides(*p) || CStepState::IsTextMode(*p) || CStepState::Motion(*p) != 1 ||
        m_images.IsLivePicture(static_cast<WORD>(p->GetID())))
        return;
    CSavedDC saved(pDC);
    PrepareScreenDC(pDC);
    p->DrawCombined(pDC, m_geometry.nZoom, kShow, true, nullptr, nullptr, false);
}

void CSlideShowWnd::StartStepTimer()
{
    if (m_pDoc->GetPresentationData().Has(PresentationData::OptionAutomatic) || GetSafeHwnd() == nullptr)
        return;
    const COlvoObject* p = StepElement(m_nStep);
    if (p != nullptr && p->IsAnimationAuto())
        SetTimer(kTimerStep, static_cast<UINT>(CStepState::Interval(*p)) * 1000);
}

// ---- one step forward

bool CSlideShowWnd::PlayStep()
{
    const int nSteps = static_cast<int>(m_steps.size());
    const SlideGeometry& g = m_geometry;
    const int F = g.nZoom;
    // Strokes never outlive a step; the screen shows the buffer again.
    ErasePenStrokes();
    Invalidate(FALSE);
    UpdateWindow();
    if (g.bBlank || m_snapshot.GetSafeHandle() == nullptr)
        ResetSnapshot();

    // The previous element dims or goes as this step starts.
    if (COlvoObject* p = StepElement(m_nStep - 1);
        p != nullptr && !CStepState::Hides(*p) && !CStepState::IsTextMode(*p))
    {
        const int nMotion = CStepState::Motion(*p);
        if (nMotion == 2 || nMotion == 4)
        {
            CBitmap kept;
            if (CreatePaperBitmap(kept, g))
            {
                {
                    CPaperDC from(m_snapshot, g), to(kept, g);
                    CopyPageRect(&to, &from,
                                 CRect(-g.nLeft, -g.nTop, g.nPaperWidth - g.nLeft, g.nPaperHeight - g.nTop));
                }
                DrawStepState(m_nStep);
                // Only the element's area takes the new state.
                const CRect rc = p->GetUpdateRect(F);
                SnapshotToScreen(&rc);
                CPaperDC state(m_snapshot, g), keep(kept, g);
                CopyPageRect(&keep, &state, rc);
                CopyPageRect(&state, &keep, CRect(-g.nLeft, -g.nTop, g.nPaperWidth - g.nLeft, g.nPaperHeight - g.nTop));
            }
        }
    }

    // Text frames already at their end have nothing left to show.
    while (m_nStep < nSteps)
    {
        COlvoObject* m = StepElement(m_nStep);
        if (m != nullptr && !(CStepState::IsTextMode(*m) && m->IsAnimationAtEnd()))
            break;
        ++m_nStep;
    }
    if (m_nStep >= nSteps)
        return false;

    COlvoObject& m = *StepElement(m_nStep);
    const WORD nID = static_cast<WORD>(m.GetID());
    const bool bHides = CStepState::Hides(m);
    const bool bText = CStepState::IsTextMode(m);
    const int nMotion = CStepState::Motion(m);
    const int nEffect = m.GetAnimationEffect();
    const bool bLive = m_images.IsLivePicture(nID);
    const bool bPictures = GetCurrentBuffer().HasPictureAnimations();
    const CRect rcM = m.GetUpdateRect(F);

    if (bHides)
        DrawStepState(m_nStep);
    // The picture layer: a fade over live pictures fades their still frames.
    std::unique_ptr<CBitmapDC> pLayer;
    if (bPictures && nEffect == 6 && !(bText && (bHides || nMotion != 1)))
    {
        pLayer = std::make_unique<CBitmapDC>();
        const CRect rc(rcM.left, rcM.top, rcM.right + 1, rcM.bottom + 1);
        if (pLayer->CreateForRect(nullptr, rc, kStepsWhite))
        {
            {
                CPaperDC snap(m_snapshot, g);
                CopyPageRect(pLayer.get(), &snap, rc);
            }
            m.DrawCombined(pLayer.get(), F, kShow, true, nullptr, nullptr, false);
            const CStepState after(true, &m_steps, m_nStep + 1, true);
            int n = 0;
            for (COlvoObject* q = CurrentPage()->GetFirstObject(); q != nullptr && n < CPageDrawing::MaxElementWalk;
                 q = q->GetNext(), ++n)
            {
                if (q == &m || !q->IsVisible() || !m_images.IsLivePicture(static_cast<WORD>(q->GetID())) ||
                    after.Of(*q) != StepShow::Normal)
                    continue;
                const bool bDisabled = q->IsAnimationDisabled();
                q->SetAnimationDisabled(true);
                q->DrawCombined(pLayer.get(), F, kShow, true, nullptr, nullptr, false);
                q->SetAnimationDisabled(bDisabled);
            }
        }
        else
            pLayer.reset();
    }
    if (bHides && nMotion == 2 && !bText)
    {
        {
            CClientDC dc(this);
            PrepareScreenDC(&dc);
            m.DrawCombined(&dc, F, kShow, true, nullptr, nullptr, false);
        }
        GdiFlush();
        Sleep(kPauseBefore);
    }
    // What the element's area shows once it stands: over the page as now.
    std::unique_ptr<CBitmapDC> pFinal;
    std::unique_ptr<CBitmapDC> pBefore;
    if (!bHides || nEffect == 8)
    {
        pFinal = std::make_unique<CBitmapDC>();
        pBefore = std::make_unique<CBitmapDC>();
        if (pFinal->CreateForRect(nullptr, rcM, kStepsWhite) && pBefore->CreateForRect(nullptr, rcM, kStepsWhite))
        {
            CPaperDC snap(m_snapshot, g);
            CopyPageRect(pFinal.get(), &snap, rcM);
            CopyPageRect(pBefore.get(), &snap, rcM);
            if (!bLive)
            {
                if (pLayer != nullptr)
                    CopyPageRect(pFinal.get(), pLayer.get(), rcM);
                else
                {
                    // A text frame whose lines follow shows its frame first.
                    const bool bContents = !(bText && nMotion == 1);
                    if (!(bContents && m_images.Draw(pFinal.get(), m, F)))
                    {
                        m.DrawCombined(pFinal.get(), F, kShow, bContents, nullptr, nullptr, false);
                        if (m.IsIsland())
                            DrawIslandMembers(pFinal.get(), m);
                    }
                }
            }
        }
        else
        {
            pFinal.reset();
            pBefore.reset();
        }
    }

    // A text frame whose lines follow shows its frame in a first step.
    const bool bFrameFirst = bText && !bHides && nMotion == 1 && m.GetAnimationState() == 0;
    bool bDone;
    {
        CClientDC dc(this);
        PrepareScreenDC(&dc);
        CSavedDC saved(&dc);
        ClipEarlierSteps(&dc, m);
        bDone = m.PlayAppearanceStep(&dc, F, GeometryOf(g), &m_snapshot,
                                     pLayer != nullptr ? pLayer->GetBitmap() : nullptr, pFinal.get());
    }
    GdiFlush();

    if (bFrameFirst && pFinal != nullptr)
    {
        CPaperDC snap(m_snapshot, g);
        CopyPageRect(&snap, pFinal.get(), rcM);
    }
    if (bDone)
    {
        if (bHides || bText)
        {
            if (bLive)
                m.StopAnimation();
            // A flash ends on the element's final image, whichever variant.
            if (!bText && nEffect == 8 && pFinal != nullptr)
            {
                CPaperDC snap(m_snapshot, g);
                CopyPageRect(&snap, pFinal.get(), rcM);
            }
        }
        else if (pFinal != nullptr)
        {
            // The element as it now stands goes into the snapshot; its
            // Motion may take it out again.
            {
                CPaperDC snap(m_snapshot, g);
                CopyPageRect(&snap, pFinal.get(), rcM);
            }
            if (nMotion == 1 || nMotion == 3)
            {
                Sleep(kPauseAfter);
                {
                    CPaperDC snap(m_snapshot, g);
                    CopyPageRect(&snap, pBefore.get(), rcM);
                    if (nMotion == 1)
                        m.DrawCombined(&snap, F, kDim, true, nullptr, nullptr, false);
                }
                SnapshotToScreen(&rcM);
            }
        }
        ++m_nStep;
        // A hiding element that shows once the previous one has ended.
        CClientDC dc(this);
        DrawHidingMotion1(&dc);
    }
    GetCurrentBuffer().TakeSnapshot(&m_snapshot);
    if (bPictures)
        RedrawPictureSurroundings();
    StartStepTimer();
    return true;
}

// ---- back

bool CSlideShowWnd::StepBack()
{
    const int nSteps = static_cast<int>(m_steps.size());
    if (nSteps == 0)
        return false;
    ErasePenStrokes();
    const SlideGeometry& g = m_geometry;
    if (m_snapshot.GetSafeHandle() == nullptr)
        ResetSnapshot();
    if (m_nStep >= nSteps)
    {
        // From the end: a chain of steps that started one another goes
        // back as one.
        m_nStep = nSteps - 1;
        while (m_nStep > 0 && StartsChained(StepElement(m_nStep)))
            --m_nStep;
        COlvoObject* p = StepElement(m_nStep);
        if (p == nullptr || !p->PrepareStepBack())
        {
            RedrawStep();
            return true;
        }
    }
    COlvoObject* p = StepElement(m_nStep);
    if (p != nullptr && CStepState::IsTextMode(*p) && p->HasPendingAnimation() && p->GetShownLines() > 0)
    {
        DrawStepState(m_nStep);
        bool bBack;
        {
            CClientDC dc(this);
            PrepareScreenDC(&dc);
            bBack = p->StepAppearanceBack(&dc, g.nZoom, GeometryOf(g), &m_snapshot);
        }
        GdiFlush();
        if (bBack)
        {
            GetCurrentBuffer().TakeSnapshot(&m_snapshot);
            if (GetCurrentBuffer().HasPictureAnimations())
                RedrawPictureSurroundings();
            return true;
        }
    }
    if (m_nStep == 0)
        return false;
    --m_nStep;
    while (m_nStep > 0 && StartsChained(StepElement(m_nStep)))
        --m_nStep;
    if (COlvoObject* q = StepElement(m_nStep))
        q->PrepareStepBack();
    RedrawStep();
    return true;
}

void CSlideShowWnd::RedrawStep()
{
    const int nSteps = static_cast<int>(m_steps.size());
    // What follows plays anew.
    for (int i = m_nStep + 1; i < nSteps; ++i)
        if (COlvoObject* q = StepElement(i))
            q->ResetAnimation();
    DrawStepState(m_nStep);
    if (COlvoObject* p = StepElement(m_nStep); p != nullptr && m_snapshot.GetSafeHandle() != nullptr)
    {
        const bool bLive = m_images.IsLivePicture(static_cast<WORD>(p->GetID()));
        CPaperDC snap(m_snapshot, m_geometry);
        if (CStepState::IsTextMode(*p) && p->IsAnimationAtEnd())
            p->DrawCombined(&snap, m_geometry.nZoom, kShow, true, nullptr, nullptr, false);
        else
        {
            p->ResetAnimation();
            if (CStepState::Hides(*p) && CStepState::Motion(*p) != 2 && !bLive)
                p->DrawCombined(&snap, m_geometry.nZoom, kShow, true, nullptr, nullptr, false);
        }
    }
    SnapshotToScreen(nullptr);
    GetCurrentBuffer().TakeSnapshot(&m_snapshot);
    if (GetCurrentBuffer().HasPictureAnimations())
        RedrawPictureSurroundings();
}

// ---- live pictures

void CSlideShowWnd::StartPictureAnimations()
{
    if (m_bPicturesStarted || m_bMagnified)
        return;
    m_bPicturesStarted = true;
    COlvoPage* pPage = CurrentPage();
    if (pPage == nullptr || m_geometry.bBlank || !GetCurrentBuffer().HasPictureAnimations())
        return;
    const SlideGeometry& g = m_geometry;
    const CStepState state(AnimationsUsed(), &m_steps, m_nStep, true);
    CClientDC dc(this);
    PrepareScreenDC(&dc);
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
    {
        if (!p->IsVisible() || !m_images.IsLivePicture(static_cast<WORD>(p->GetID())))
            continue;
        const StepShow show = state.Of(*p);
        if (show == StepShow::Hidden)
            continue;
        p->SaveAnimationBackground(&dc);
        if (show == StepShow::Dimmed)
        {
            p->StopAnimation();
            p->DrawCombined(&dc, g.nZoom, kShowDim, true, nullptr, nullptr, false);
            continue;
        }
        p->DrawCombined(&dc, g.nZoom, kShow, true, nullptr, nullptr, false);
        p->ResumeAnimation(true);
    }
}

void CSlideShowWnd::StopPictureAnimations()
{
    m_bPicturesStarted = false;
    COlvoPage* pPage = CurrentPage();
    if (pPage == nullptr)
        return;
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
        if (m_images.IsLivePicture(static_cast<WORD>(p->GetID())))
            p->StopAnimation();
}

// After a step: each live picture takes what now lies around and beneath
// it from the buffer and runs on over it.
void CSlideShowWnd::RedrawPictureSurroundings()
{
    StopPictureAnimations();
    COlvoPage* pPage = CurrentPage();
    if (pPage != nullptr && !m_geometry.bBlank)
    {
        const SlideGeometry& g = m_geometry;
        const CStepState state(AnimationsUsed(), &m_steps, m_nStep, true);
        CClientDC dc(this);
        const CRect paper = g.PaperRect();
        dc.IntersectClipRect(&paper);
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++n)
        {
            if (!p->IsVisible() || !m_images.IsLivePicture(static_cast<WORD>(p->GetID())) ||
                state.Of(*p) == StepShow::Hidden)
                continue;
            CRect rc = p->GetUpdateRect(g.nZoom);
            rc.OffsetRect(g.nLeft + g.x0, g.nTop + g.y0);
            GetCurrentBuffer().CopyTo(&dc, rc);
        }
    }
    StartPictureAnimations();
    GdiFlush();
}

// The visible live pictures draw nowhere until the next paint binds them.
void CSlideShowWnd::ForgetPictureWindows()
{
    COlvoPage* pPage = CurrentPage();
    if (pPage == nullptr)
        return;
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
        if (p->IsVisible() && m_images.IsLivePicture(static_cast<WORD>(p->GetID())))
            p->SetAnimationWindow(nullptr, 0, 0);
}
