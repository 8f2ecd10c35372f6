// CPageTransition: the changes from one picture to the next in a window.
// Play draws one of 23 effects from what the window shows to a new picture;
// each effect first times a little of its own kind of drawing and derives
// its frame count from that, so that it lasts about as long on any machine,
// scaled by the speed setting ("Presentation"/"Target"). Every frame is
// shown at once and one waiting message is handled after it, so the window
// stays alive while an effect plays.
// Blit is the copy every effect and the outline view's sliding go through:
// on a machine whose screen copies slowly (machine type 1) it goes through a
// device-independent bitmap at the display's depth; both ways give the same
// pixels.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <functional>
#include <vector>

class CBitmap;
class CDC;
class CWnd;

class CPageTransition
{
public:
    enum
    {
        kEffectCount = 23
    };

    // The window the effects play in (null: none); its client rectangle is
    // remembered. Reads the speed setting and, the first time, measures the
    // machine.
    explicit CPageTransition(CWnd* pWnd);

    // Plays the effect in the window's client area from its current picture
    // to the new bitmap (a picture of the client area's size) and returns
    // when the last frame is shown. rcPaper is the page's rectangle in the
    // client area; bForward picks the direction of effects 1-10. An effect
    // code outside 0-22 plays 0, the plain change.
    void Play(const CRect& rcPaper, CBitmap* pNewBitmap, int nEffect, BOOL bForward);

    // Copies the source area to the destination, 1:1.
    void Blit(CDC* pDestDC, int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc) const;

    // The machine type Blit copies by: 0 directly, 1 through a DIB. Read
    // from the profile ("Presentation", "MachineType") once; a value not yet
    // measured copies directly.
    static int GetMachineType();
    // Sets the cached machine type (the speed measurement, tests); below 0
    // reads the profile again at the next use.
    static void SetMachineType(int nType);
    // Reads the stored machine type; when none is stored, times copies of a
    // 649 x 29 and a 649 x 90 area on an off-screen image and stores 1 when
    // the small one goes at most three times as fast as the large one.
    static void MeasureMachineSpeed();
    // Copies per second of a width x height area at the DC's corner, timed
    // over at least 200 ms.
    static int TimeBlits(CDC* pDC, int nWidth, int nHeight);

    // The speed setting in force (0-4000; larger is slower). Setting it does
    // not store it.
    static int GetTarget();
    static void SetTarget(int nTarget);

    // Tests: a frame count every effect uses instead of calibrating (0:
    // calibrate), and a call after every shown frame.
    static void SetFixedFrameCount(int nFrames);
    static void SetFrameObserver(std::function<void()> observer);

    // The frame count N of the last Play.
    int GetFrameCount() const { return m_nFrames; }
    CWnd* GetWindow() const { return m_pWnd; }
    const CRect& GetClientRect() const { return m_rcClient; }

private:
    struct Context;
    void PlayEffect(Context& c, int nEffect, bool bForward);
    void ShowFrame() const;

    CWnd* m_pWnd = nullptr;
    CRect m_rcClient;
    // The paper of the current call: left and top edges, right and bottom
    // margins.
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    int m_nFrames = 0;
    int m_nBlock = 1;
    int m_nColumns = 1;
    int m_nRows = 1;
};

// Stores the speed setting in force in "Presentation"/"Target".
void SaveTransitionSpeed();

// The order in which the block effects draw nBlocks blocks, drawn from the
// process's pseudo-random sequence (PlatformRand) as the effects draw it.
std::vector<int> PickRandomBlockOrder(int nBlocks);
