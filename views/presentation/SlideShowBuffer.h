// CSlideShowBuffer: one prepared page of the slide show, its picture at the
// window's size with the paper centred on black at the largest zoom that fits,
// its geometry and its step list. The show keeps two and alternates: while one
// is shown, the other renders the next page on a drawing thread, so a page
// change only copies a finished picture.
//
// CElementImageMap: the rich-text boxes and file icons of the show's pages,
// drawn once on the window thread before any page renders (their painters
// belong to that thread); every render puts them in from here.
//
// Threads: a render started with StartRenderThread runs on its own thread
// and touches only its buffer, the page's elements and the map (read). The
// window thread meanwhile only reads IsBusy and calls Cancel or WaitForRender;
// IsBusy turns false only once the picture is complete. Drawing threads run
// at normal priority: raising one needs rights a user does not have.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "framework/gdi/GdiObject.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDC;
class CWinThread;
class CWnd;
class COlvoDoc;
class COlvoObject;
class COlvoPage;

// Where a page stands in a window of a given size, in pixels at its fit zoom.
struct SlideGeometry
{
    int nPaperWidth = 0;
    int nPaperHeight = 0;
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    int nHeader = 0, nFooter = 0; // the form's further offsets
    int x0 = 0, y0 = 0;           // the paper's left-top in the window
    int nZoom = 100;              // the fit zoom F, at least 1
    bool bBlank = false;          // no paper to show (a side of 0 or less): a black page

    CRect PaperRect() const { return CRect(x0, y0, x0 + nPaperWidth, y0 + nPaperHeight); }
    bool operator==(const SlideGeometry&) const = default;

    // The page's paper at the largest zoom leaving 16 pixels on each side of
    // a window of the size, centred.
    static SlideGeometry Fit(const COlvoPage* pPage, CSize window);
};

// How an element stands in a page of the show before step s of its step
// list: the done steps (before s) as their animation left them, the current
// one not yet, later ones and elements without a step as the page starts.
enum class StepShow
{
    Normal,
    Hidden,
    Dimmed,
    FrameOnly, // a text frame whose lines are still to come: its frame alone
};

class CStepState
{
public:
    // Without steps: the page as it starts (as the buffers render it).
    // bAnimations false: every element as it is. bCurrentShown: the current
    // step's element as it stands on screen before its turn (as the page
    // starts), not left out.
    CStepState(bool bAnimations, const std::vector<WORD>* pSteps = nullptr, int nStep = 0, bool bCurrentShown = false);

    StepShow Of(const COlvoObject& element) const;
    // Its place in the step list, -1 when it has none.
    int IndexOf(const COlvoObject& element) const;
    bool IsAnimated() const { return m_bAnimations; }

    // The record's values as the show reads them (as the element's players
    // do): an effect above 12 is none, a Motion past its list acts as 0, an
    // Interval takes its bounds.
    static bool HasShowAnimation(const COlvoObject& element);
    static bool Hides(const COlvoObject& element);
    static bool IsTextMode(const COlvoObject& element);
    static int Motion(const COlvoObject& element);
    static int Interval(const COlvoObject& element);

private:
    StepShow AsStarting(const COlvoObject& element) const;

    bool m_bAnimations;
    int m_nStep;
    bool m_bCurrentShown;
    std::unordered_map<WORD, int> m_index;
};

class CElementImageMap
{
public:
    CElementImageMap() = default;
    CElementImageMap(const CElementImageMap&) = delete;
    CElementImageMap& operator=(const CElementImageMap&) = delete;

    // Every visible rich-text box and file icon of the show's pages (the
    // document's presentation range) at its page's fit zoom for a window of
    // the size; animated pictures are noted. On the window thread, before any
    // render starts; the map is read-only afterwards.
    void Build(COlvoDoc& doc, CSize window);
    void Clear();
    int GetCount() const { return static_cast<int>(m_images.size()); }
    bool Contains(WORD nID) const { return m_images.count(nID) != 0; }
    // The size of the element's picture; 0 x 0 when there is none.
    CSize GetImageSize(WORD nID) const;
    // A picture with several frames: drawn live by the show, never into a
    // page's picture.
    bool IsLivePicture(WORD nID) const { return m_live.count(nID) != 0; }
    // Puts the element's picture where the element stands (page coordinates
    // of pDC at nZoom); false when the map has none at that zoom.
    bool Draw(CDC* pDC, const COlvoObject& element, int nZoom) const;

private:
    // Drawn once over black and once over white: together they give how
    // much of what lies beneath shows through each pixel, so a transparent
    // box keeps the page behind it instead of a black square.
    struct Image
    {
        CRect rect; // page coordinates at nZoom
        int nZoom = 0;
        QImage onBlack, onWhite;
    };
    void Add(COlvoObject& element, const SlideGeometry& g);

    std::unordered_map<WORD, Image> m_images;
    std::unordered_set<WORD> m_live;
};

class CSlideShowBuffer
{
public:
    CSlideShowBuffer(CWnd* pOwner, COlvoDoc* pDoc);
    ~CSlideShowBuffer();
    CSlideShowBuffer(const CSlideShowBuffer&) = delete;
    CSlideShowBuffer& operator=(const CSlideShowBuffer&) = delete;

    // The page (an index within the show's range) the next render draws, and
    // the element pictures it uses (not owned; may be null). Takes the
    // owner's client size as the picture's. Window thread, buffer idle.
    void SetPage(int nPage, const CElementImageMap* pImages);
    int GetPage() const { return m_nPage; }
    int GetRangeStart() const { return m_nRangeStart; }

    // Renders the page on the calling thread.
    void Render();
    // Renders on a new drawing thread; the buffer is busy from this call on.
    // When the notify message is set, the owner receives it once the thread
    // has ended (wParam 1 when it was cancelled, lParam the buffer).
    void StartRenderThread();
    void SetNotifyMessage(UINT nMessage) { m_nNotifyMessage = nMessage; }
    // Prepares the page after the shown one: a render still running is
    // cancelled first; the page renders here when bHere or when it is the
    // shown page itself (a one-page show that loops), else on a drawing
    // thread.
    void RenderNext(int nPage, const CElementImageMap* pImages, int nShownPage, bool bHere);

    // Stops a running render within one element; the picture is then
    // incomplete until rendered again.
    void Cancel() { m_bCancel.store(true, std::memory_order_release); }
    // Waits until no render runs; joins the drawing thread.
    void WaitForRender();
    bool IsBusy() const { return m_bBusy.load(std::memory_order_acquire); }
    bool IsCancelPending() const { return m_bCancel.load(std::memory_order_acquire); }
    // The picture is complete for the page set: rendered, and not cancelled.
    bool IsRendered() const { return !IsBusy() && m_bRendered; }

    // Copies the rectangle (window coordinates) of the picture to the same
    // place of pDC.
    void CopyTo(CDC* pDC, const RECT& rect);
    // Puts the paper as it now stands on screen (a bitmap of paper size) into
    // the picture at the paper's place.
    void TakeSnapshot(CBitmap* pBitmap);

    const SlideGeometry& GetGeometry() const { return m_geometry; }
    CBitmap* GetImage() { return m_image.GetSafeHandle() != nullptr ? &m_image : nullptr; }
    // The page holds animated pictures, which the show draws live.
    bool HasPictureAnimations() const { return m_bPictureAnimations.load(std::memory_order_acquire); }
    // Element IDs in the order their animations play; empty while the show
    // uses no element animations.
    const std::vector<WORD>& GetSteps() const { return m_steps; }
    // Elements the last render started to draw (one walk step each).
    int GetElementsStarted() const { return m_nStarted.load(std::memory_order_acquire); }

private:
    class CHooks;
    friend class CHooks;
    friend UINT RenderBufferThread(LPVOID pParam);
    void BeginRender();
    void RenderPage();
    void RebuildSteps(COlvoPage& page);
    // Answers whether the picture is complete.
    bool EndRender();

    CWnd* m_pOwner;
    COlvoDoc* m_pDoc;
    int m_nRangeStart = 0;
    int m_nPage = 0;
    CSize m_size;
    const CElementImageMap* m_pImages = nullptr;
    SlideGeometry m_geometry;
    CBitmap m_image;
    std::vector<WORD> m_steps;
    UINT m_nNotifyMessage = 0;
    std::unique_ptr<CWinThread> m_pThread;
    bool m_bRendered = false;
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bPictureAnimations{false};
    std::atomic<int> m_nStarted{0};
};

// The page's elements as they stand in the state, drawn into pDC (window
// origin at the margin corner, clipped to the paper) at the zoom: left out,
// dimmed (dwDimFlags) or drawn frame only as the state says; the element
// pictures put in where they fit (pImages may be null). Animated pictures
// of pImages are left out: the show draws them live.
void DrawShowElements(CDC* pDC, COlvoDoc* pDoc, COlvoPage& page, int nZoom, const CStepState& state,
                      const CElementImageMap* pImages, DWORD dwDimFlags);

// The drawing thread's entry: renders the buffer pParam points to. Answers 0.
UINT RenderBufferThread(LPVOID pParam);
