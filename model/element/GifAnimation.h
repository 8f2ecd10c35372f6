// The state of a picture frame's GIF: every frame decoded once (image, mask
// of its transparent pixels, rectangle, delay, disposal), and the animation
// that draws frame after frame into the window where the picture was last
// painted, on a one-shot window timer re-armed with each frame's delay.
//
// A timer finds its animation through a process-local table keyed by the
// animation's number, never through the object's address: the destructor
// kills the timer and leaves the table, so a timer that still fires finds
// nothing and draws nothing.
//
// Disposal 2 clears the area of the frame that carried it before the next
// frame is drawn (as GIF readers do), to the background colour, the saved
// background behind a transparent picture, or white; disposal 3 is treated
// as 1.
#pragma once

#include "foundation/image/PackedDib.h"
#include "framework/core/Geometry.h"
#include "framework/win/WinDefs.h"

#include <cstddef>
#include <memory>
#include <vector>

class CBitmap;
class CDC;

// The base of every picture's decoded state kept as an element's kind data;
// the element deletes it through this base.
class CPictureKindData
{
public:
    CPictureKindData();
    virtual ~CPictureKindData();
    CPictureKindData(const CPictureKindData&) = delete;
    CPictureKindData& operator=(const CPictureKindData&) = delete;
    // True when p is a live object of this family (kind data of another
    // shape, such as raw bytes, is not).
    static bool IsPictureKindData(const void* p);
};

class CGifAnimation : public CPictureKindData
{
public:
    // Frames beyond this many, or beyond this many decoded bytes, end the
    // list: a hostile file cannot make the element hold unbounded memory.
    static constexpr int MaxFrames = 1000;
    static constexpr size_t MaxDecodedBytes = size_t(256) << 20;
    // Timer identifiers carry this bit with the animation's number.
    static constexpr UINT_PTR TimerBit = 0x80000000u;

    // Decodes the frames of the GIF bytes (none when the first fails).
    CGifAnimation(const void* data, size_t size, COLORREF background);
    ~CGifAnimation() override;

    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    UINT GetId() const { return m_nId; }
    UINT_PTR GetTimerId() const { return TimerBit | m_nId; }
    // The animation of that number, or null once it is gone.
    static CGifAnimation* Find(UINT nId);

    // Draws the current frame into the target rectangle of the DC and, when
    // the animation runs in a window, advances and arms the timer. False
    // when nothing was drawn.
    bool DrawFrame(CDC* pDC);
    // The current frame into the animation's own window.
    bool DrawNextFrame();
    // Copies the pixels behind a transparent picture from the DC.
    void SaveBackground(CDC* pDC);
    // Binds the running animation to the DC's window and the rectangle and
    // captures the background behind a transparent picture.
    void AttachToDC(CDC* pDC, const RECT& rc);
    // The colour behind the frames (CLR_NONE: what lies beneath shows).
    void SetBackground(COLORREF color);
    // Current frame 0, stopped, timer killed.
    void Stop();
    void KillTimer();
    bool IsRunning() const;
    bool IsTimerArmed() const { return m_bTimerArmed; }
    bool HasComposition() const { return m_pComposition != nullptr && m_bCompositionValid; }
    // Copies the last composed picture to the target rectangle of the DC.
    bool DrawComposition(CDC* pDC);

    // The natural (logical screen) size.
    int m_nWidth = 0;
    int m_nHeight = 0;
    COLORREF m_crBackground = CLR_NONE;
    int m_nCurrentFrame = 0;
    bool m_bStopped = false;
    bool m_bDisabled = false;
    std::vector<CPackedDib> m_frames;
    std::vector<CPackedDib> m_masks; // empty for an opaque frame
    std::vector<CRect> m_rects;
    std::vector<WORD> m_delays;
    std::vector<WORD> m_disposals;
    HWND m_hWnd = nullptr;
    CPoint m_ptOrigin;
    CRect m_rcDirty;
    CRect m_rcTarget;
    CRect m_rcTrim; // margins cut from the logical screen
    CRect m_rcClip;
    DWORD m_dwFlags = 0;
    int m_nZoom = 100;

private:
    // The target-relative rectangle of frame i.
    CRect ScaledFrameRect(int i) const;
    // Paints the frame's mask and image (or the image alone) at rc.
    void PaintFrame(CDC* pDC, int i, const RECT& rc) const;
    // Fills rc of the composition (0,0 based) with the background.
    void ClearComposition(CDC* pMemDC, const RECT& rc) const;
    bool EnsureComposition();

    UINT m_nId = 0;
    std::unique_ptr<CBitmap> m_pComposition;
    CSize m_szComposition;
    bool m_bCompositionValid = false;
    int m_nLastComposed = -1;
    std::unique_ptr<CBitmap> m_pSavedBackground;
    CSize m_szSavedBackground;
    bool m_bTimerArmed = false;
};

// A picture frame's PNG: its size. The pixels are decoded where they are
// drawn, at most at the size drawn.
class CPngPicture : public CPictureKindData
{
public:
    int nWidth = 0;
    int nHeight = 0;
};

// A bitmap picture with a transparent colour: the picture with that colour
// made black, and a mask white there and black elsewhere (both 24 bits).
class CTransparencyMask : public CPictureKindData
{
public:
    CPackedDib image;
    CPackedDib mask;
};

// The window timer's callback.
void GifAnimationTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);
