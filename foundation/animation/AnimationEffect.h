// CAnimationEffect: one run of an element's moving appearance effect in a
// presentation. The element's image (its colours over black) and mask
// (black where it is, white elsewhere) move over the page image behind
// them; every frame is composed off-screen, put on the target and shown at
// once, and the part of the previous frame the new one leaves is repainted
// from the page image. Each motion first times its own kind of frame for
// 200 ms and derives its step count from that, so it lasts about as long on
// any machine.
//
// Calling order: construct, then exactly one of Slide, Rotate, Spiral, or a
// series of DrawAt ended by Finish, then destroy. The caller paints the
// element's final rectangle afterwards: Finish restores only what lies
// outside it.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Object.h"
#include "framework/core/Types.h"

#include <functional>
#include <memory>

class CBitmapDC;
class CDC;
class CRgn;

// The page the painters work on, in pixels at the current zoom (tenths of
// a millimetre x 86 / 254 x zoom / 100). Element coordinates start at the
// top-left margin corner, so the paper spans x from -nLeftMargin to
// nPaperWidth - nLeftMargin and y from -nTopMargin to
// nPaperHeight - nTopMargin.
struct AnimationGeometry
{
    int nPaperWidth = 0;
    int nPaperHeight = 0;
    int nLeftMargin = 0;
    int nTopMargin = 0;
    int nRightMargin = 0;
    int nBottomMargin = 0;
};

class CAnimationEffect : public CObject
{
public:
    // pTarget shows the frames; pBackground holds the page behind the
    // element in the same logical coordinates (Finish may draw into it);
    // pMask may be null for an opaque image. rcEffect is the element's
    // rectangle in page pixels, which image and mask are aligned with.
    // pClip (may be null) narrows the target's clip area for the run. Image
    // and mask are read at rcEffect's own position in their logical
    // coordinates (made with CBitmapDC::CreateForRect, say).
    CAnimationEffect(CDC* pTarget, CDC* pBackground, CBitmapDC* pImage, CBitmapDC* pMask, const CRect& rcEffect,
                     CRgn* pClip);
    ~CAnimationEffect() override;
    CAnimationEffect(const CAnimationEffect&) = delete;
    CAnimationEffect& operator=(const CAnimationEffect&) = delete;

    // One frame with the element's left-top at (x, y).
    void DrawAt(int x, int y);
    // A straight move from (x0, y0) to (x1, y1), both shifted by ptOffset,
    // in about nDuration ms; ends with Finish.
    void Slide(int nDuration, int x0, int y0, int x1, int y1, bool bFinal, CPoint ptOffset);
    // The rotation: variants 0 and 2 turn about the vertical centre line,
    // 1 and 3 about the horizontal one; 0 and 1 show, 2 and 3 hide. With
    // bFinal the element is merged into the background. The work rectangle
    // (the element's, a tenth wider across the axis) shows the background
    // at the end. A variant beyond the list shows the element at once.
    void Rotate(int nDuration, int nVariant, bool bFinal);
    // The spiral: variants 0-3 enter from a paper corner, 4-7 leave towards
    // one; ends with Finish at the element's own place. A variant beyond the
    // list shows the element there at once.
    void Spiral(int nVariant, int nZoom, const AnimationGeometry& geometry, bool bFinal);
    // Ends a motion at (x, y); with bFinal the element is merged into the
    // background, not drawn on the target.
    void Finish(int x, int y, bool bFinal);

    // How frames reach the screen: 1 through a device-independent bitmap,
    // 0 by a plain copy; read from "Presentation"/"MachineType" once and
    // measured when not stored. Its own cache, apart from the page
    // transitions'.
    static int GetMachineType();
    // Sets the cached type (tests); below 0 reads the profile again.
    static void SetMachineType(int nType);
    // Reads the stored type; when none is stored, times copies of two area
    // sizes off-screen and stores the result. Start-up calls it once.
    static void MeasureMachineSpeed();

    // Tests: called after every frame the engines (these and the picture
    // effects) show, with the element's left-top of that frame (the
    // rectangle's for frames that do not move it). Null: none.
    static void SetFrameObserver(std::function<void(int x, int y)> observer);

private:
    // The frame with the element's left-top at (x, y) over the page behind
    // it, put on pDest; then the part of the previous frame it leaves.
    void ComposeFrame(CDC* pDest, int x, int y, CDC* pImage, CDC* pMask);
    void RestoreUncovered(int x, int y);
    // One frame of the rotation in the work buffer, then on the target.
    void StretchFrame(int nVariant, int i, int f, CDC* pImage, CDC* pMask, CBitmapDC& work);
    // A quarter of an ellipse; answers the angle it ended at.
    double MoveAlongArc(int nZoom, int cx, int cy, double dStart, int rx, int ry, bool bClockwise);
    void ShowFrame(int x, int y);
    bool IsUsable() const { return m_pScratch != nullptr; }

    CDC* m_pTarget = nullptr;
    CDC* m_pBackground = nullptr;
    CBitmapDC* m_pImage = nullptr;
    CBitmapDC* m_pMask = nullptr;
    CRect m_rcEffect;
    std::unique_ptr<CBitmapDC> m_pScratch;
    CPoint m_ptLast;
    int m_nSavedDC = 0;
    // The rotation's work rectangle and the pad across its axis.
    CRect m_rcWork;
    int m_nPad = 0;
    // The rotation's squeezed image and mask, as large as the element.
    std::unique_ptr<CBitmapDC> m_pSqueezedImage;
    std::unique_ptr<CBitmapDC> m_pSqueezedMask;
};
