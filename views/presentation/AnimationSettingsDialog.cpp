/*
 * Runs the animation settings dialog of a document's current page: a list of elements in
 * presentation order, controls for the effect of the selected rows, a miniature of the page and a
 * looping sample of one element's effect. Edits go into a copy of each element's record held by
 * its row, and the document is written when the dialog is confirmed or, for a while, during a
 * slide show preview. The sample is drawn by a worker thread on detached copies of the element
 * into an image guarded by a mutex, which the dialog copies on a timer. Changes of the selection
 * or of a control pass through RefreshControls, which also hands the worker a new sample. The
 * worker has to be stopped before the preview starts and before the dialog closes, so those
 * commands stop it and post themselves again.
 */
#include "views/presentation/AnimationSettingsDialog.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/Thread.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Cursor.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/style/StyleTable.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/KindImageList.h"
#include "resources/Program/PresentationDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/PageDrawing.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

// ---- the Animation record as the dialog reads it

namespace
{

// The highest effect code. It is both the limit that StoredEffect applies and the last index of
// kVariantStrings, so a new effect needs a new entry there too.
constexpr int kMaxEffect = 12;
constexpr int kEffectFlash = 8;
constexpr int kMaxAnimationInterval = 999;
// In the copies of the rows: the selected elements differed.
constexpr WORD kMixedAuto = 2;
// Must stay negative: a combo box shows -1 as nothing chosen and returns it again, and
// StoreControls skips negative values, so a mixed field is not written back into the rows.
constexpr int kMixed = -1;

constexpr UINT kUndoAnimationSettings = 40488;
// The variant lists of effects 1-12.
constexpr UINT kVariantStrings[kMaxEffect + 1] = {0,     40466, 40457, 40458, 40467, 40465, 40459,
                                                  40460, 40461, 40462, 40463, 40464, 40468};
// Before/after lists: showing, hiding, text frame showing, text frame hiding.
constexpr UINT kMotionShowing = 40479;
constexpr UINT kMotionHiding = 40480;
constexpr UINT kMotionFrameHiding = 40482;
constexpr UINT kMotionFrameShowing = 40483;

// Both the timers' ids and their rows: 0 scrolls up, 1 down.
constexpr UINT_PTR kTimerScrollUp = 0;
constexpr UINT_PTR kTimerScrollDown = 1;
// The sample area is refreshed from the worker's image.
constexpr UINT_PTR kTimerSample = 2;
// Milliseconds the pointer must rest on the first or last visible position of the list before it
// scrolls by a row. Just outside the list the shorter delay below applies.
constexpr UINT kEdgeDelay = 500;
constexpr UINT kOutsideDelay = 100;
// Height in pixels of the strips above and below the list in which a drag still scrolls. Further
// out the drag only shows the no-drop cursor.
constexpr int kOutsideBand = 8;
// Milliseconds between two repaints of the sample, so about 25 a second. The worker's own steps
// are much further apart at the default base delay.
constexpr UINT kSampleRefresh = 40;

// A page walk ends here, however the chain is damaged.
constexpr int kMaxElements = 1 << 20;
// Steps of one play at most (a text frame reveals a line per step).
constexpr int kMaxSteps = 100000;

constexpr DWORD kMiniatureFlags = 15;

// The pause between two steps, in milliseconds, shared by every worker. It is atomic because the
// worker's thread loads it before each wait while another thread may set it.
std::atomic<DWORD> g_dwBaseDelay{500};

// Brings the stored code into 0 to 12, so that it can serve as a combo box index and as an index
// into kVariantStrings; 13, for example, reads as 0.
int StoredEffect(const AnimationData& a)
{
    // A code the dialog does not know is no animation.
    return a.Effect <= kMaxEffect ? a.Effect : 0;
}

// The field is read as a signed 16-bit number before it is limited: 0xFFFF becomes -1 and then 0,
// while 1500 becomes 999.
int StoredInterval(const AnimationData& a)
{
    return std::clamp<int>(static_cast<SHORT>(a.Interval), 0, kMaxAnimationInterval);
}

// Sign-extended like the interval, so 0xFFFF reads as -1. Only 1 counts as checked and 2 as mixed;
// other values show as unchecked.
int StoredAuto(const AnimationData& a)
{
    return static_cast<SHORT>(a.Auto);
}

// Cuts a program string into list entries. A trailing line break yields a last empty entry, so
// "a\nb\n" gives "a", "b" and "", and an empty text gives one empty entry, because the loop also
// runs when nStart equals the length.
std::vector<CString> SplitLines(const CString& text)
{
    std::vector<CString> items;
    int nStart = 0;
    while (nStart <= text.GetLength())
    {
        int nEnd = text.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = text.GetLength();
        items.push_back(text.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return items;
}

// The visible elements of a page that stand for themselves or head their
// combination, in page order.
std::vector<COlvoObject*> ListedElements(COlvoPage* pPage)
{
    // A null page gives an empty list. The counter counts visited elements, not listed ones, so a
    // chain that loops back on itself still ends.
    std::vector<COlvoObject*> elements;
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr; p != nullptr && n < kMaxElements;
         p = p->GetNext(), ++n)
        if (p->IsVisible() && p->GetCombineHead() == nullptr)
            elements.push_back(p);
    return elements;
}

// Paper width and height in pixels at 100 %.
CSize PaperPixels(const COlvoPage* pPage)
{
    // An empty size stands for "no page"; FitZoom answers it with 0.
    if (pPage == nullptr)
        return CSize(0, 0);
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, 100);
    return CSize(px.nPaperWidth, px.nPaperHeight);
}

// The largest zoom in percent at which the paper fits the area.
int FitZoom(CSize paper, CSize area)
{
    // Zero means that there is nothing to fit. BuildMiniature stops at it, while
    // BuildSamplePictures raises it to 1. It also keeps the divisions below from having a zero
    // divisor.
    if (paper.cx <= 0 || paper.cy <= 0 || area.cx <= 0 || area.cy <= 0)
        return 0;
    // The tighter direction decides. Paper of 800 x 1100 pixels in an area of 200 x 200 gives 25
    // across and 18 down, so 18. The lower limit of 1 keeps very large paper from falling to 0,
    // which would read as nothing to fit.
    return std::max(1, std::min(MulDiv(area.cx, 100, paper.cx), MulDiv(area.cy, 100, paper.cy)));
}

// The insertion mark of a drag: a one-pixel bar over the list in the inverse
// of the window colour, which is what inverting the line would show.
class CDropMarkWnd : public CWnd
{
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        // The exclusive or flips the three colour bytes, so a white window colour gives a black
        // bar.
        dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW) ^ 0x00FFFFFF);
    }
    // OnPaint fills the whole client area, so erasing first would only make the bar flicker.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// The raster device over the worker's image that holds the image's lock for
// every primitive, so the dialog can copy the image at any time.
class CLockedImageDevice : public CDrawDevice
{
public:
    // Neither the image nor the mutex is owned; both belong to the worker and must outlive the
    // device. The mutex is not recursive, so a caller must not hold it while it draws through this
    // device.
    CLockedImageDevice(QImage* pImage, std::mutex& lock) : m_device(pImage), m_lock(lock) {}

    int GetDeviceCaps(int nIndex, const CDCState& st) const override { return m_device.GetDeviceCaps(nIndex, st); }
    CRect SurfaceRect(const CDCState& st) const override { return m_device.SurfaceRect(st); }
    bool IsMonochrome(const CDCState& st) const override { return m_device.IsMonochrome(st); }
    // Only the worker writes the image, so it may read it without the lock.
    QImage* Pixels(const CDCState& st) override { return m_device.Pixels(st); }
    // The lock covers one primitive at a time. The dialog may therefore copy the image between two
    // primitives of a step, but not in the middle of one.
    void DrawShape(const CDeviceShape& shape, const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        m_device.DrawShape(shape, st);
    }
    void FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        m_device.FillRegion(rgn, hBrush, rop2, st);
    }
    void InvertRegion(const CRegionData& rgn, const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        m_device.InvertRegion(rgn, st);
    }
    void PatBlt(const RECT& rc, DWORD rop, const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        m_device.PatBlt(rc, rop, st);
    }
    void StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh, DWORD rop,
                    const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        m_device.StretchBlt(x, y, w, h, src, sx, sy, sw, sh, rop, st);
    }
    COLORREF SetPixel(int x, int y, COLORREF c, const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        return m_device.SetPixel(x, y, c, st);
    }
    // Reading takes no lock, for the same reason as in Pixels. This also lets Play read the image
    // while it holds the mutex itself.
    COLORREF GetPixel(int x, int y, const CDCState& st) override { return m_device.GetPixel(x, y, st); }
    COLORREF GetNearestColor(COLORREF c, const CDCState& st) const override { return m_device.GetNearestColor(c, st); }
    void DrawText(const CDeviceText& text, const CDCState& st) override
    {
        std::lock_guard guard(m_lock);
        m_device.DrawText(text, st);
    }

private:
    CRasterDevice m_device;
    std::mutex& m_lock;
};

} // namespace

// ---- the sample's copy of the element

struct AnimationSamplePlay
{
    // The style table the copies draw with.
    CStyleTable styles;
    // [0] the element, then its combination and its descendants.
    std::vector<std::unique_ptr<COlvoObject>> copies;
    // Elements whose text the copies show (borrowed texts), copied too.
    std::vector<std::unique_ptr<COlvoObject>> textOwners;
    // The element's picture at the sample zoom (rich-text frames, file
    // icons), or null.
    QImage picture;
    // Where the picture goes, in the coordinates of the page at the sample zoom. It has meaning
    // only while picture is not null, and its width and height are those of the picture.
    CRect rcPicture;

    // Needs at least one copy. MakeSamplePlay fills the list starting with the element itself,
    // which makes the front the one that is played.
    COlvoObject& Element() const { return *copies.front(); }
};

namespace
{

// The element, every later member of its combination and their descendants,
// each once, in walk order.
std::vector<COlvoObject*> SampleSources(COlvoObject& element)
{
    // A depth-first walk with its own stack instead of recursion, so deep nesting cannot exhaust
    // the thread's stack. The element always ends up at index 0, which MakeSamplePlay and
    // Element() rely on.
    std::vector<COlvoObject*> sources;
    std::unordered_set<COlvoObject*> seen;
    std::vector<COlvoObject*> stack{&element};
    while (!stack.empty() && static_cast<int>(sources.size()) < kMaxElements)
    {
        COlvoObject* p = stack.back();
        stack.pop_back();
        // An element can be pushed twice before it is first visited, for instance as a combination
        // member and as a child. The set drops the second visit and also ends walks through
        // looping links.
        if (p == nullptr || !seen.insert(p).second)
            continue;
        sources.push_back(p);
        // Pushed in reverse, so the walk meets them in order.
        std::vector<COlvoObject*> next;
        next.push_back(p->m_pCombineNext);
        // The next member of the combination is placed before the children, so it is visited
        // first. The loop stops at a child already visited, and the size check inside bounds a
        // ring of siblings that have not been visited yet.
        for (COlvoObject* c = p->GetChild(); c != nullptr && !seen.count(c); c = c->GetYounger())
        {
            next.push_back(c);
            if (next.size() > static_cast<size_t>(kMaxElements))
                break;
        }
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            if (*it != nullptr)
                stack.push_back(*it);
    }
    return sources;
}

// Copies the element and then clears its links to the page, its relatives, its combination and its
// text source. Without this the worker would follow them into the live document while the dialog's
// thread uses it. MakeSamplePlay afterwards restores the links it needs, pointing at other copies.
std::unique_ptr<COlvoObject> DetachedCopy(const COlvoObject& source)
{
    auto pCopy = std::make_unique<COlvoObject>(&source);
    COlvoObject& c = *pCopy;
    c.m_pPrev = c.m_pNext = nullptr;
    c.m_pOwner = c.m_pParent = c.m_pChild = c.m_pElder = c.m_pYounger = nullptr;
    c.m_pCombineHead = c.m_pCombineNext = c.m_pCombinePrev = nullptr;
    c.m_pLinkFrom = c.m_pLinkTo = nullptr;
    c.m_pBorrowed = c.m_pAttachedGrid = nullptr;
    return pCopy;
}

} // namespace

// ---- the worker

CAnimationPreviewWorker::CAnimationPreviewWorker() = default;

// The thread works on this object's members, so it has to be joined before they are destroyed.
CAnimationPreviewWorker::~CAnimationPreviewWorker()
{
    Stop();
}

// Applies to all workers at once. A running one uses the new value from its next wait on, since
// the current wait has already taken its length.
void CAnimationPreviewWorker::SetBaseDelay(DWORD dwMilliseconds)
{
    g_dwBaseDelay = dwMilliseconds;
}

// Ends an earlier thread before it touches the size, zoom and geometry. That is what allows Play
// to read those fields without the lock. Returns false, with the running flag taken back, if no
// thread could be created.
bool CAnimationPreviewWorker::Start(CSize size, int nZoom, const AnimationGeometry& geometry)
{
    Stop();
    {
        std::lock_guard guard(m_lock);
        // At least one pixel each way, since a QImage of zero width or height is null and could
        // not be drawn on.
        m_size = CSize(std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy));
        m_nZoom = std::max(1, nZoom);
        m_geometry = geometry;
        // An image of the right size is kept. A new one is put in place under the lock because
        // GetImage may be called at any time.
        if (m_image.size() != QSize(m_size.cx, m_size.cy))
        {
            m_image = QImage(m_size.cx, m_size.cy, QImage::Format_RGB32);
            m_image.fill(Qt::white);
        }
        // Set before the thread begins; otherwise its first Wait would see false and Run would end
        // at once. A pending play from before a stop is left in place, so callers follow Start
        // with a Restart that replaces it.
        m_bRunning = true;
        m_bRestart = m_bClear = false;
    }
    // Idle priority keeps the drawing from taking time away from the dialog. The thread object
    // stays with this class: Stop joins it and then deletes it.
    m_pThread = AfxBeginThread(&CAnimationPreviewWorker::ThreadProc, this, THREAD_PRIORITY_IDLE, FALSE);
    if (m_pThread == nullptr)
    {
        std::lock_guard guard(m_lock);
        m_bRunning = false;
        return false;
    }
    return true;
}

// Clears the flag, wakes the thread, joins it and deletes it, in that order. Calling it with no
// thread does nothing. It must not be called from the worker's own thread, which would then wait
// for itself, and the lock must be free during the join, because the worker needs it to finish.
void CAnimationPreviewWorker::Stop()
{
    if (m_pThread == nullptr)
        return;
    {
        std::lock_guard guard(m_lock);
        m_bRunning = false;
    }
    // Cuts a pause short, so a stop does not have to sit out the base delay.
    m_wake.notify_all();
    // A step in progress ends first; no wait of the worker outlasts the stop.
    m_pThread->Join();
    delete m_pThread;
    m_pThread = nullptr;
    std::lock_guard guard(m_lock);
    // With the thread joined nothing plays these copies any more. The pending play is kept.
    m_retired.clear();
}

// Takes over the next play; null means an empty, white sample. The worker is not woken: it notices
// the request after its current step or pause, so several quick calls lead to one play, that of
// the last call.
void CAnimationPreviewWorker::Restart(std::unique_ptr<AnimationSamplePlay> pPlay)
{
    std::lock_guard guard(m_lock);
    // The first flag makes Play break off, the second makes Run whiten the image before the next
    // play.
    m_bRestart = m_bClear = true;
    // The worker may still be drawing from this play, so it is set aside rather than destroyed
    // here. The erase below frees the ones that m_pPlaying does not point to.
    if (m_pPending != nullptr)
        m_retired.push_back(std::move(m_pPending));
    m_pPending = std::move(pPlay);
    // Copies the worker no longer plays go now, on this thread.
    std::erase_if(m_retired, [this](const auto& p) { return p.get() != m_pPlaying; });
}

// True from the moment Run picks up a play with an effect until Play has returned, including the
// pauses between its steps.
bool CAnimationPreviewWorker::IsPlaying() const
{
    std::lock_guard guard(m_lock);
    return m_pPlaying != nullptr;
}

int CAnimationPreviewWorker::GetPriority() const
{
    return m_pThread != nullptr ? m_pThread->GetThreadPriority() : THREAD_PRIORITY_NORMAL;
}

// copy() duplicates the pixels. Returning the QImage as it is would share its pixel data with the
// image the worker goes on drawing, outside the lock.
QImage CAnimationPreviewWorker::GetImage() const
{
    std::lock_guard guard(m_lock);
    return m_image.copy();
}

UINT CAnimationPreviewWorker::ThreadProc(LPVOID pParam)
{
    static_cast<CAnimationPreviewWorker*>(pParam)->Run();
    return 0;
}

// Pauses the worker and tells it whether to go on: true after the full time, false as soon as a
// stop is requested. Testing the flag in the predicate also covers a wake-up without a
// notification and a stop that came before the wait began.
bool CAnimationPreviewWorker::Wait(DWORD dwMilliseconds)
{
    std::unique_lock guard(m_lock);
    m_wake.wait_for(guard, std::chrono::milliseconds(dwMilliseconds), [this] { return !m_bRunning; });
    return m_bRunning;
}

void CAnimationPreviewWorker::FillWhite()
{
    std::lock_guard guard(m_lock);
    m_image.fill(Qt::white);
}

// Picks up the pending play again and again, so one sample loops until Restart replaces it. Each
// round starts with twice the base delay, 1000 ms at the default of 500, which also gathers quick
// changes of the selection into one pickup.
void CAnimationPreviewWorker::Run()
{
    FillWhite();
    while (Wait(2 * g_dwBaseDelay.load()))
    {
        AnimationSamplePlay* pPlay = nullptr;
        bool bClear = false;
        {
            std::lock_guard guard(m_lock);
            // Cleared in the same locked section that reads the pending play. A Restart that comes
            // later sets it again, and Play then sees that its copies are out of date.
            m_bRestart = false;
            bClear = std::exchange(m_bClear, false);
            // m_pPlaying is published under the lock, so that Restart knows which copies it must
            // keep. A play without an effect counts as none.
            pPlay = m_pPending.get();
            if (pPlay != nullptr && StoredEffect(pPlay->Element().m_ObjectData.Animation) != 0)
                m_pPlaying = pPlay;
            else
                pPlay = nullptr;
        }
        // Outside the locked section above, because FillWhite takes the same non-recursive mutex.
        if (bClear)
            FillWhite();
        if (pPlay == nullptr)
            continue;
        Play(*pPlay);
        // Only the pointer is cleared here. The copies themselves are freed later on the thread
        // that calls Restart or Stop.
        std::lock_guard guard(m_lock);
        m_pPlaying = nullptr;
    }
    AfxDeleteTempGdiObjects();
}

// Plays the effect once: it draws what a hiding effect starts from, waits, then lets the element
// draw step after step over a background bitmap, and finally whitens the image. After each pause
// and step it checks for a restart or stop, and it resets the element on every way out after the
// bitmap is made, so the same copies can be played again.
void CAnimationPreviewWorker::Play(AnimationSamplePlay& play)
{
    // True when this play should be given up, either for a newer one or because the worker is
    // stopping.
    auto restarted = [this] {
        std::lock_guard guard(m_lock);
        return m_bRestart || !m_bRunning;
    };
    COlvoObject& element = play.Element();
    const AnimationData& a = element.m_ObjectData.Animation;
    const bool bHiding = IsHidingAnimation(a.Effect, a.Config);
    const bool bTextMode = element.HasAnimationProperty();
    // Read without the lock: Start writes the geometry, zoom and size only while no thread runs.
    const AnimationGeometry g = m_geometry;
    const int nZoom = m_nZoom;

    CDC dc;
    // The device locks for each primitive, so the element's drawing code needs to know nothing
    // about the dialog's thread.
    dc.AttachDevice(std::make_unique<CLockedImageDevice>(&m_image, m_lock));
    dc.IntersectClipRect(0, 0, m_size.cx, m_size.cy);
    // Moves the page's origin to the inner corner of the margins: with a left margin of 10, x = 0
    // lands on pixel 10. The clip above is set first because its rectangle is meant in image
    // pixels, which the shifted origin would displace.
    dc.SetWindowOrg(-g.nLeftMargin, -g.nTopMargin);

    CBitmap picture;
    // Stays null when there is no prepared picture or it cannot be converted; the element then
    // draws itself.
    CBitmap* pPicture = nullptr;
    if (!play.picture.isNull() && picture.CreateFromImage(play.picture))
        pPicture = &picture;

    // The starting picture: what hides is there first.
    if (bHiding)
    {
        if (pPicture != nullptr && !bTextMode)
        {
            CBitmapDC src(&dc, pPicture);
            dc.BitBlt(play.rcPicture.left, play.rcPicture.top, play.rcPicture.Width(), play.rcPicture.Height(), &src, 0,
                      0, SRCCOPY);
        }
        else
            element.DrawCombined(&dc, nZoom, DrawFlag::Presentation, true, nullptr, nullptr, false);
    }

    // The background of the steps: the paper at the sample zoom.
    const int cx = std::max(1, g.nPaperWidth), cy = std::max(1, g.nPaperHeight);
    // As large as the whole paper, not just the element, so that a step can restore the background
    // wherever it draws.
    CBitmap work;
    if (!work.CreateBitmap(cx, cy, 1, 32, nullptr))
        return;
    auto whiten = [&] {
        CBitmapDC wdc(&dc, &work);
        wdc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    };
    whiten();
    // A request during the first pause ends the play before any step. White is not filled in here:
    // after a restart Run does that at its next pickup.
    if (!Wait(g_dwBaseDelay.load()) || restarted())
    {
        element.ResetAnimation();
        return;
    }
    element.ResetAnimation();
    // The limit ends a play whose element never reports that it is done.
    for (int nStep = 0; nStep < kMaxSteps; ++nStep)
    {
        const bool bDone = element.PlayAppearanceStep(&dc, nZoom, g, &work, pPicture, nullptr);
        ++m_nSteps;
        if (bDone || restarted())
            break;
        // Lines of text that hide, and a finished animation, start the next step from clean paper.
        // In the other cases the steps build on each other, so the background has to follow the
        // image.
        if ((bHiding && bTextMode) || element.IsAnimationFinished())
            whiten();
        else
        {
            // What the sample shows now becomes the background.
            CBitmapDC wdc(&dc, &work);
            // The sample is only the source here, and the device's reading methods take no lock. A
            // drawing call to dc inside this block would lock the same mutex twice. The source
            // offset of minus the margins leads back to pixel (0, 0): with a margin of 10, x = -10
            // is pixel 0.
            std::lock_guard guard(m_lock);
            wdc.BitBlt(0, 0, cx, cy, &dc, -g.nLeftMargin, -g.nTopMargin, SRCCOPY);
        }
        if (!Wait(g_dwBaseDelay.load()) || restarted())
            break;
    }
    // Back to the state before the first step, which the next round of the loop starts from.
    element.ResetAnimation();
    // The last picture stays for one more base delay before the sample goes white. After a restart
    // this is skipped, since Run clears the image itself before the new play.
    if (!restarted() && Wait(g_dwBaseDelay.load()) && !restarted())
        FillWhite();
}

// ---- the dialog

CAnimationSettingsDialog::CAnimationSettingsDialog(COlvoDoc* pDoc, CWnd* pParent, PresentationToggle toggle)
    : CDialog(IDD_ANIMATION_SETTINGS, pParent), m_pDoc(pDoc), m_toggle(std::move(toggle))
{
}

// Stops the thread before the dialog's members go, also when the window was never created and
// OnDestroy did not run.
CAnimationSettingsDialog::~CAnimationSettingsDialog()
{
    m_worker.Stop();
}

CComboBox* CAnimationSettingsDialog::Combo(UINT nID) const
{
    return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
}

void CAnimationSettingsDialog::EnableItem(UINT nID, bool bEnable) const
{
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nID)))
        pItem->EnableWindow(bEnable ? TRUE : FALSE);
}

void CAnimationSettingsDialog::ShowItem(UINT nID, bool bShow) const
{
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nID)))
        pItem->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Zero before the list window exists, which makes RowItem return null instead of reaching into a
// missing control.
int CAnimationSettingsDialog::GetRowCount() const
{
    return m_list.GetSafeHwnd() != nullptr ? m_list.GetItemCount() : 0;
}

const AnimationItem* CAnimationSettingsDialog::GetRow(int nRow) const
{
    return RowItem(nRow);
}

// The row's item data is a plain pointer into m_items, which owns the record. The order of the
// rows exists only in the list control: MoveRow does not reorder m_items, so code that needs the
// order must go through the rows. Returns null outside the list.
AnimationItem* CAnimationSettingsDialog::RowItem(int nRow) const
{
    if (nRow < 0 || nRow >= GetRowCount())
        return nullptr;
    return reinterpret_cast<AnimationItem*>(m_list.GetItemData(nRow));
}

// The rows come in ascending order, as the list is searched from the top. Starting at -1 includes
// row 0, and a negative result ends the search.
std::vector<int> CAnimationSettingsDialog::SelectedRows() const
{
    std::vector<int> rows;
    for (int n = m_list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = m_list.GetNextItem(n, LVNI_SELECTED))
        rows.push_back(n);
    return rows;
}

// The list is given the bare pointer and m_items the ownership. If the row cannot be inserted, the
// item is freed on return and nothing refers to it.
void CAnimationSettingsDialog::AddRow(int nRow, std::unique_ptr<AnimationItem> pItem)
{
    COlvoObject& e = *pItem->pElement;
    const int nImage = GetToolIconIndex(e.GetKind());
    const CString label = e.GetIdLabel();
    // A kind without an icon, reported as a negative index, falls back to image 0.
    const int n = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nRow, label, 0, 0, std::max(0, nImage),
                                    reinterpret_cast<LPARAM>(pItem.get()));
    if (n >= 0)
        m_items.push_back(std::move(pItem));
}

// The order matters: the controls are attached first, then the rows filled and selected, then the
// pictures built, which yields the sample zoom and geometry, and only then the worker started with
// them. RefreshControls runs before the worker does, so it sends no sample and RestartSample is
// called separately at the end.
BOOL CAnimationSettingsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // While this is set, the notifications that filling and selecting rows cause are ignored.
    // Otherwise RefreshControls would run for each row selected below, on a dialog only half set
    // up.
    m_bRefreshing = true;
    AfxSubclassDlgItem(&m_list, IDC_ANIMATION_LIST, this);
    AfxSubclassDlgItem(&m_interval, IDC_ANIMATION_INTERVAL, this);
    AfxSubclassDlgItem(&m_miniature, IDC_ANIMATION_MINIATURE, this);
    AfxSubclassDlgItem(&m_sample, IDC_ANIMATION_SAMPLE, this);
    // The frames paint through the dialog, which holds both pictures. The frames are its members,
    // so the captured pointer stays valid as long as they do.
    m_miniature.m_painter = [this](CDC* pDC) { PaintMiniature(pDC); };
    m_sample.m_painter = [this](CDC* pDC) { PaintSample(pDC); };
    m_interval.SetRange(0, kMaxAnimationInterval);

    CRect rcList;
    m_list.GetClientRect(&rcList);
    // The column leaves room for a vertical scroll bar, so that its appearance does not bring a
    // horizontal one as well: a client width of 200 with a bar of 17 gives 183.
    m_list.InsertColumn(0, "", LVCFMT_LEFT, std::max(0, rcList.Width() - GetSystemMetrics(SM_CXVSCROLL)));
    if (CreateKindImageList(m_images))
        m_list.SetImageList(&m_images, LVSIL_SMALL);

    m_hDragCursor = ProgramResources().LoadCursor(MAKEINTRESOURCE(296));
    m_hNoCursor = LoadCursor(nullptr, IDC_NO);
    m_pMark = std::make_unique<CDropMarkWnd>();
    // A child of the list, so its position is given in the list's client coordinates. It is
    // created empty and without WS_VISIBLE; ShowDropMark places and shows it.
    m_pMark->CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), &m_list, 0);

    // The presentation order first, then the page's other elements.
    COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetCurrentPage() : nullptr;
    const std::vector<COlvoObject*> elements = ListedElements(pPage);
    std::unordered_map<DWORD, COlvoObject*> byID;
    for (COlvoObject* p : elements)
        byID.emplace(p->GetID(), p);
    // An element is taken out of byID as soon as it is placed, so an ID that occurs twice in the
    // order adds one row, and IDs without a listed element are passed over. With elements 1, 2, 3,
    // 4 and the order 3, 9, 1, 3 the rows become 3, 1, 2, 4.
    std::vector<COlvoObject*> ordered;
    if (pPage != nullptr)
        for (WORD nID : pPage->GetPresentationOrder())
            if (auto it = byID.find(nID); it != byID.end())
            {
                ordered.push_back(it->second);
                byID.erase(it);
            }
    for (COlvoObject* p : elements)
        if (byID.count(p->GetID()) != 0)
            ordered.push_back(p);
    // Each row starts with its own copy of the element's record. Changes in the dialog stay in
    // that copy, which is why cancelling has nothing to undo.
    for (COlvoObject* p : ordered)
    {
        auto pItem = std::make_unique<AnimationItem>();
        pItem->pElement = p;
        pItem->animation = p->m_ObjectData.Animation;
        AddRow(GetRowCount(), std::move(pItem));
    }
    // The rows take over the selection that the elements have in the document.
    for (int n = 0; n < GetRowCount(); ++n)
        if (RowItem(n)->pElement->IsSelected())
            m_list.SetItemState(n, LVIS_SELECTED, LVIS_SELECTED);
    const std::vector<int> selected = SelectedRows();
    if (selected.size() == 1)
    {
        m_list.SetItemState(selected.front(), LVIS_FOCUSED, LVIS_FOCUSED);
        m_list.EnsureVisible(selected.front(), FALSE);
    }
    m_bRefreshing = false;

    BuildMiniature();
    BuildSamplePictures();
    RefreshControls(true);

    CRect rcSample;
    if (CWnd* pSample = GetDlgItem(IDC_ANIMATION_SAMPLE))
        pSample->GetClientRect(&rcSample);
    // Uses the zoom and geometry that BuildSamplePictures has just worked out. The size is that of
    // the sample's client area, so PaintSample can copy the image without scaling.
    m_worker.Start(rcSample.Size(), m_nSampleZoom, m_sampleGeometry);
    RestartSample();
    SetTimer(kTimerSample, kSampleRefresh, nullptr);
    return TRUE;
}

void CAnimationSettingsDialog::BuildMiniature()
{
    CWnd* pFrame = GetDlgItem(IDC_ANIMATION_MINIATURE);
    COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetCurrentPage() : nullptr;
    if (pFrame == nullptr)
        return;
    CRect rc;
    pFrame->GetClientRect(&rc);
    // The page is drawn once into this bitmap. PaintMiniature copies it and adds the marks of the
    // selected rows, so a change of selection does not redraw the page.
    m_pMiniature = std::make_unique<CBitmapDC>();
    if (!m_pMiniature->CreateFilled(nullptr, std::max(1, rc.Width()), std::max(1, rc.Height()), RGB(255, 255, 255)))
    {
        m_pMiniature.reset();
        return;
    }
    // With no page, or one without a size, the zoom is 0 and the bitmap stays white;
    // PaintMiniature then leaves out the marks as well.
    m_nMiniatureZoom = FitZoom(PaperPixels(pPage), rc.Size());
    if (pPage == nullptr || m_nMiniatureZoom <= 0)
        return;
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, m_nMiniatureZoom);
    // Centres the paper and moves the origin inside its margins. For a frame 200 wide, paper 140
    // wide and a left margin of 10 this is -((200 - 140) / 2 + 10) = -40, so x = 0 is drawn at
    // pixel 40.
    m_ptMiniatureOrigin =
        CPoint(-((rc.Width() - px.nPaperWidth) / 2 + px.nLeft), -((rc.Height() - px.nPaperHeight) / 2 + px.nTop));
    m_pMiniature->SetWindowOrg(m_ptMiniatureOrigin);
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < kMaxElements; p = p->GetNext(), ++n)
        if (p->IsVisible())
            DrawMiniatureElement(m_pMiniature.get(), *p);
}

void CAnimationSettingsDialog::DrawMiniatureElement(CDC* pDC, COlvoObject& element) const
{
    // A combination's head draws its members, a filled island its own.
    if (element.GetCombineHead() != nullptr)
        return;
    element.DrawAsPageMember(pDC, m_nMiniatureZoom, kMiniatureFlags, true, nullptr, nullptr);
}

// Works out the zoom and paper geometry that the worker is started with, and prepares on the
// dialog's thread what it cannot do itself. It therefore has to run before Start and before a play
// is made.
void CAnimationSettingsDialog::BuildSamplePictures()
{
    COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetCurrentPage() : nullptr;
    CWnd* pSample = GetDlgItem(IDC_ANIMATION_SAMPLE);
    if (pPage == nullptr || pSample == nullptr)
        return;
    CRect rc;
    pSample->GetClientRect(&rc);
    m_nSampleZoom = std::max(1, FitZoom(PaperPixels(pPage), rc.Size()));
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, m_nSampleZoom);
    m_sampleGeometry.nPaperWidth = px.nPaperWidth;
    m_sampleGeometry.nPaperHeight = px.nPaperHeight;
    m_sampleGeometry.nLeftMargin = px.nLeft;
    m_sampleGeometry.nTopMargin = px.nTop;
    m_sampleGeometry.nRightMargin = px.nRight;
    m_sampleGeometry.nBottomMargin = px.nBottom;
    const CRect paper = px.PaperRect();
    for (COlvoObject* p : ListedElements(pPage))
    {
        if (p->IsRichTextBox(true) || p->IsFileIcon(true))
        {
            // Drawn here once: the worker cannot draw these.
            CRect rcUpdate = p->GetUpdateRect(m_nSampleZoom);
            // Only the part on the paper is drawn. An element wholly outside it gets no picture,
            // and its play then has a null one.
            if (!rcUpdate.IntersectRect(rcUpdate, paper))
                continue;
            CBitmapDC dc;
            if (!dc.CreateForRect(nullptr, rcUpdate, RGB(255, 255, 255)))
                continue;
            p->DrawCombined(&dc, m_nSampleZoom, DrawFlag::Presentation, true, nullptr, nullptr, false);
            // The bitmap is taken out of the temporary DC, so that it outlives it; from here on
            // the map owns it under the element's ID.
            auto pBitmap = std::unique_ptr<CBitmap>(dc.DetachBitmap());
            if (pBitmap != nullptr)
                m_samplePictures[p->GetID()] = std::move(pBitmap);
        }
        else if (p->HasAnimationProperty())
            p->RecalcTextLines(m_nSampleZoom);
    }
}

// Builds everything the worker needs so that it can draw without reading the document. Null is
// returned unless exactly one row is selected and has an effect, and the sample then stays white.
// Must run on the dialog's thread, since it reads live elements and the list.
std::unique_ptr<AnimationSamplePlay> CAnimationSettingsDialog::MakeSamplePlay() const
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1)
        return nullptr;
    const AnimationItem* pItem = RowItem(rows.front());
    if (pItem == nullptr || StoredEffect(pItem->animation) == 0)
        return nullptr;
    auto pPlay = std::make_unique<AnimationSamplePlay>();
    // Copied by value, because the document's own table must not be read from the worker's thread.
    if (pItem->pElement->m_pStyleTable != nullptr)
        pPlay->styles = *pItem->pElement->m_pStyleTable;
    const std::vector<COlvoObject*> sources = SampleSources(*pItem->pElement);
    // Translates links between sources into links between copies. Both lists are filled in the
    // same order, so copies[i] belongs to sources[i].
    std::unordered_map<const COlvoObject*, COlvoObject*> copyOf;
    for (COlvoObject* s : sources)
    {
        pPlay->copies.push_back(DetachedCopy(*s));
        copyOf.emplace(s, pPlay->copies.back().get());
    }
    // Gives null for null and for elements outside the sample, so no copy can end up linked to a
    // live element.
    auto mapped = [&](const COlvoObject* p) -> COlvoObject* {
        const auto it = copyOf.find(p);
        return it != copyOf.end() ? it->second : nullptr;
    };
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const COlvoObject& s = *sources[i];
        COlvoObject& c = *pPlay->copies[i];
        // The element itself stands alone in the sample: its parent is not
        // played.
        if (i != 0)
            c.SetParent(mapped(s.GetParent()));
        c.SetChild(mapped(s.GetChild()));
        // The played element's siblings are not part of the sample, so its link to them is dropped
        // like the one to its parent.
        c.SetYounger(i != 0 ? mapped(s.GetYounger()) : nullptr);
        if (s.m_pCombineNext != nullptr)
        {
            if (s.m_pCombineHead != nullptr)
                c.SetCombineHead(mapped(s.m_pCombineHead));
            c.SetCombineNext(mapped(s.m_pCombineNext));
        }
        // An element that shows another's text needs that owner at drawing time. A separate copy
        // of the owner is made for each borrower and kept alive by the play.
        if (s.m_pBorrowed != nullptr)
        {
            pPlay->textOwners.push_back(DetachedCopy(*const_cast<COlvoObject&>(s).GetTextOwner()));
            c.m_pBorrowed = pPlay->textOwners.back().get();
        }
    }
    for (auto* list : {&pPlay->copies, &pPlay->textOwners})
        for (auto& pCopy : *list)
        {
            // The pointer leads into the play itself. It stays valid when the play is handed on,
            // since only the unique_ptr moves and not the object.
            pCopy->SetStyleTable(&pPlay->styles);
            if (pCopy->IsAnimatedGif(true))
                pCopy->SetAnimationDisabled(true);
            pCopy->ResetAnimation();
        }
    COlvoObject& element = pPlay->Element();
    // The row's record replaces the one in the copy, so the sample shows what is set in the
    // dialog, not what the document holds.
    element.m_ObjectData.Animation = pItem->animation;
    element.m_ObjectData.Animation.Effect = static_cast<BYTE>(StoredEffect(pItem->animation));
    if (const auto it = m_samplePictures.find(pItem->pElement->GetID()); it != m_samplePictures.end())
    {
        pPlay->picture = it->second->ToImage();
        pPlay->rcPicture = pItem->pElement->GetUpdateRect(m_nSampleZoom);
        // The size comes from the picture, so that the copy in Play does not ask for more pixels
        // than it has.
        pPlay->rcPicture.right = pPlay->rcPicture.left + pPlay->picture.width();
        pPlay->rcPicture.bottom = pPlay->rcPicture.top + pPlay->picture.height();
    }
    // The line breaks depend on the zoom, so they are worked out for the sample on the copy before
    // the worker sees it.
    if (element.HasAnimationProperty())
        element.RecalcTextLines(m_nSampleZoom);
    return pPlay;
}

// Does nothing while the worker is stopped, as during set-up and a slide show preview. With no row
// or several rows selected MakeSamplePlay returns null, which clears the sample.
void CAnimationSettingsDialog::RestartSample()
{
    if (m_worker.IsRunning())
        m_worker.Restart(MakeSamplePlay());
}

// Refilling loses the current choice, so the caller has to select an entry afterwards.
void CAnimationSettingsDialog::FillList(UINT nID, UINT nStringID) const
{
    CComboBox* pBox = Combo(nID);
    if (pBox == nullptr)
        return;
    pBox->ResetContent();
    for (const CString& item : SplitLines(LoadProgramString(nStringID)))
        pBox->AddString(item);
}

// Brings all controls in line with the selected rows. bFromList is true when the rows or their
// selection changed and false after an edit in the controls; in that case the seconds field is
// left alone, so that the user can go on typing in it. Ends by restarting the sample, whichever
// way it leaves.
void CAnimationSettingsDialog::RefreshControls(bool bFromList)
{
    // Filling the controls sends change notifications of its own. With the flag set StoreControls
    // ignores them, which keeps this method and StoreControls from calling each other without end.
    m_bRefreshing = true;
    const std::vector<int> rows = SelectedRows();
    auto* pAuto = static_cast<CButton*>(GetDlgItem(IDC_ANIMATION_AUTO));
    auto emptySeconds = [&] {
        for (UINT nID : {IDC_ANIMATION_INTERVAL, IDC_ANIMATION_INTERVAL_LABEL, IDC_ANIMATION_SECONDS_LABEL})
            EnableItem(nID, false);
        m_interval.SetWindowText("");
    };
    // The state for no effect or mixed effects: everything that depends on the effect is emptied
    // and disabled, so that StoreControls finds nothing to write there.
    auto clearRows = [&] {
        for (UINT nID : {IDC_ANIMATION_CONFIG, IDC_ANIMATION_MOTION})
            Combo(nID)->ResetContent();
        for (UINT nID : {IDC_ANIMATION_TEXT_MODE, IDC_ANIMATION_ISLAND_MODE})
            Combo(nID)->SetCurSel(-1);
        for (UINT nID : {IDC_ANIMATION_CONFIG, IDC_ANIMATION_CONFIG_LABEL, IDC_ANIMATION_TEXT_MODE,
                         IDC_ANIMATION_TEXT_MODE_LABEL, IDC_ANIMATION_ISLAND_MODE, IDC_ANIMATION_ISLAND_MODE_LABEL,
                         IDC_ANIMATION_MOTION, IDC_ANIMATION_MOTION_LABEL})
            EnableItem(nID, false);
        ShowItem(IDC_ANIMATION_TEXT_MODE_LABEL, false);
        ShowItem(IDC_ANIMATION_TEXT_MODE, false);
        ShowItem(IDC_ANIMATION_ISLAND_MODE_LABEL, false);
        ShowItem(IDC_ANIMATION_ISLAND_MODE, false);
        ShowItem(IDC_ANIMATION_OPTION_LABEL, true);
        pAuto->SetCheck(BST_UNCHECKED);
        pAuto->EnableWindow(FALSE);
        emptySeconds();
    };

    // Without a selection the effect list is disabled too. Returning here keeps rows.front() below
    // from being used on an empty list.
    if (rows.empty())
    {
        EnableItem(IDC_ANIMATION_GROUP, false);
        EnableItem(IDC_ANIMATION_EFFECT, false);
        EnableItem(IDC_ANIMATION_EFFECT_LABEL, false);
        Combo(IDC_ANIMATION_EFFECT)->SetCurSel(-1);
        clearRows();
        UpdateMoveButtons();
        m_bRefreshing = false;
        RestartSample();
        return;
    }

    const AnimationItem& first = *RowItem(rows.front());
    int nEffect = StoredEffect(first.animation);
    int nConfig = first.animation.Config;
    int nProperty = first.animation.Property;
    int nMotion = first.animation.Motion;
    int nAuto = StoredAuto(first.animation);
    int nInterval = StoredInterval(first.animation);
    bool bText = true, bIsland = true;
    // Each value starts as the first row's and becomes mixed at the first difference. It stays so,
    // because the mixed value equals no stored one: effects 3, 5, 3 go from 3 to -1 and remain -1.
    // Different effects also make the variant mixed, since a variant number means something only
    // within its effect.
    for (int nRow : rows)
    {
        const AnimationItem& item = *RowItem(nRow);
        const AnimationData& a = item.animation;
        if (StoredEffect(a) != nEffect)
            nEffect = nConfig = kMixed;
        if (a.Config != nConfig)
            nConfig = kMixed;
        if (a.Property != nProperty)
            nProperty = kMixed;
        // Shown as nothing chosen, like the other lists: a change of
        // another control must not write one row's value into the others.
        if (a.Motion != nMotion)
            nMotion = kMixed;
        if (StoredAuto(a) != nAuto)
            nAuto = kMixedAuto;
        if (StoredInterval(a) != nInterval)
            nInterval = kMixed;
        bText = bText && item.pElement->IsTextBox(true);
        bIsland = bIsland && item.pElement->IsIsland(true);
    }

    EnableItem(IDC_ANIMATION_GROUP, true);
    EnableItem(IDC_ANIMATION_EFFECT, true);
    EnableItem(IDC_ANIMATION_EFFECT_LABEL, true);
    Combo(IDC_ANIMATION_EFFECT)->SetCurSel(nEffect);
    // A selection that counts as both text and island is treated as text, so at most one of the
    // two mode lists is visible.
    const bool bIslandRow = !bText && bIsland;
    ShowItem(IDC_ANIMATION_TEXT_MODE_LABEL, bText);
    ShowItem(IDC_ANIMATION_TEXT_MODE, bText);
    ShowItem(IDC_ANIMATION_ISLAND_MODE_LABEL, bIslandRow);
    ShowItem(IDC_ANIMATION_ISLAND_MODE, bIslandRow);
    ShowItem(IDC_ANIMATION_OPTION_LABEL, !bText && !bIslandRow);

    // Covers both no effect (0) and mixed effects (-1). In the branch below nEffect is therefore 1
    // to 12, a valid index into kVariantStrings.
    if (nEffect <= 0)
        clearRows();
    else
    {
        FillList(IDC_ANIMATION_CONFIG, kVariantStrings[nEffect]);
        Combo(IDC_ANIMATION_CONFIG)->SetCurSel(nConfig);
        EnableItem(IDC_ANIMATION_CONFIG, true);
        EnableItem(IDC_ANIMATION_CONFIG_LABEL, true);
        const UINT nModeID = bText ? IDC_ANIMATION_TEXT_MODE : IDC_ANIMATION_ISLAND_MODE;
        if (bText || bIslandRow)
        {
            EnableItem(nModeID, true);
            EnableItem(bText ? IDC_ANIMATION_TEXT_MODE_LABEL : IDC_ANIMATION_ISLAND_MODE_LABEL, true);
            Combo(nModeID)->SetCurSel(nProperty);
        }
        else
        {
            ShowItem(IDC_ANIMATION_TEXT_MODE_LABEL, false);
            EnableItem(IDC_ANIMATION_TEXT_MODE, false);
            Combo(IDC_ANIMATION_TEXT_MODE)->SetCurSel(-1);
            Combo(IDC_ANIMATION_ISLAND_MODE)->SetCurSel(-1);
        }
        CComboBox* pMotion = Combo(IDC_ANIMATION_MOTION);
        // This effect has no choice of motion. Disabling the list also makes StoreControls leave
        // the stored motion as it is.
        if (nEffect == kEffectFlash)
        {
            pMotion->ResetContent();
            EnableItem(IDC_ANIMATION_MOTION, false);
            EnableItem(IDC_ANIMATION_MOTION_LABEL, false);
        }
        else
        {
            // A mixed mode counts as text by lines, a mixed variant as
            // showing.
            const bool bFrame = bText && nProperty != 0;
            const bool bHiding = nConfig != kMixed && IsHidingAnimation(nEffect, nConfig);
            FillList(IDC_ANIMATION_MOTION, bFrame ? (bHiding ? kMotionFrameHiding : kMotionFrameShowing)
                                                  : (bHiding ? kMotionHiding : kMotionShowing));
            // The four lists are exchanged as mode and variant change, so a stored motion may lie
            // past the end of the current one; the first entry is then shown. The next edit in the
            // controls stores that 0 in the selected rows.
            pMotion->SetCurSel(nMotion == kMixed ? -1 : nMotion < pMotion->GetCount() ? nMotion : 0);
            EnableItem(IDC_ANIMATION_MOTION, true);
            EnableItem(IDC_ANIMATION_MOTION_LABEL, true);
        }
        pAuto->EnableWindow(TRUE);
        pAuto->SetCheck(nAuto == kMixedAuto ? BST_INDETERMINATE : nAuto == 1 ? BST_CHECKED : BST_UNCHECKED);
        // Seconds can be entered only when every selected row is automatic; unchecked and mixed
        // both empty the field.
        if (nAuto == 1)
        {
            for (UINT nID : {IDC_ANIMATION_INTERVAL, IDC_ANIMATION_INTERVAL_LABEL, IDC_ANIMATION_SECONDS_LABEL})
                EnableItem(nID, true);
            // After an edit the field is filled only if it is empty. That is the case when the box
            // has just been checked, and also when the user deletes the whole number: the stored
            // interval then comes back.
            CString text;
            m_interval.GetWindowText(text);
            if (nInterval == kMixed)
            {
                if (bFromList)
                    m_interval.SetWindowText("");
            }
            else if (bFromList || text.IsEmpty())
                m_interval.SetValue(nInterval);
        }
        else
            emptySeconds();
    }
    UpdateMoveButtons();
    m_bRefreshing = false;
    RestartSample();
}

// Writes what the controls show into the copies of all selected rows and then refreshes the
// controls, as a new effect needs other lists. A list that is disabled or shows nothing counts as
// -1 and leaves the rows' own values alone, which preserves mixed fields.
void CAnimationSettingsDialog::StoreControls()
{
    if (m_bRefreshing)
        return;
    const int nEffect = Combo(IDC_ANIMATION_EFFECT)->GetCurSel();
    auto listValue = [this](UINT nID) {
        CComboBox* pBox = Combo(nID);
        return pBox->IsWindowEnabled() ? pBox->GetCurSel() : -1;
    };
    const int nConfig = listValue(IDC_ANIMATION_CONFIG);
    // At most one of the mode lists is enabled. If neither is, listValue returns -1 for the one
    // picked here and the mode is not stored.
    const UINT nModeID =
        Combo(IDC_ANIMATION_TEXT_MODE)->IsWindowEnabled() ? IDC_ANIMATION_TEXT_MODE : IDC_ANIMATION_ISLAND_MODE;
    const int nProperty = listValue(nModeID);
    const int nMotion = listValue(IDC_ANIMATION_MOTION);
    auto* pAuto = static_cast<CButton*>(GetDlgItem(IDC_ANIMATION_AUTO));
    const bool bAuto = pAuto->IsWindowEnabled() != FALSE;
    const int nAutoCheck = pAuto->GetCheck();
    CString seconds;
    m_interval.GetWindowText(seconds);
    // An empty field is not read as 0; the rows keep the interval they have.
    const bool bInterval = m_interval.IsWindowEnabled() != FALSE && !seconds.IsEmpty();
    const int nInterval = std::clamp(m_interval.GetValue(), 0, kMaxAnimationInterval);
    for (int nRow : SelectedRows())
    {
        AnimationData& a = RowItem(nRow)->animation;
        if (nEffect >= 0)
        {
            // The comparison uses the effect as shown, so an unknown code counts as 0 and is not
            // overwritten just because another control changed. On a change of effect nConfig
            // still belongs to the old effect's list and is not used.
            if (nEffect != StoredEffect(a))
            {
                // A new effect starts from its first variant.
                a.Effect = static_cast<BYTE>(nEffect);
                a.Config = 0;
            }
            else if (nConfig >= 0)
                a.Config = static_cast<BYTE>(nConfig);
        }
        if (nProperty >= 0)
            a.Property = static_cast<BYTE>(nProperty);
        if (nMotion >= 0)
            a.Motion = static_cast<BYTE>(nMotion);
        // The indeterminate state is stored as 2 in every selected row. It does not reach the
        // document: OnOK and ExchangeRecords put the element's own value in its place.
        if (bAuto)
            a.Auto = static_cast<WORD>(nAutoCheck == BST_INDETERMINATE ? kMixedAuto : nAutoCheck == BST_CHECKED);
        if (bInterval)
            a.Interval = static_cast<WORD>(nInterval);
    }
    RefreshControls(false);
}

// Moving is possible for a single row only, and not past either end of the list.
void CAnimationSettingsDialog::UpdateMoveButtons()
{
    const std::vector<int> rows = SelectedRows();
    const bool bOne = rows.size() == 1;
    EnableItem(IDC_ANIMATION_UP, bOne && rows.front() > 0);
    EnableItem(IDC_ANIMATION_DOWN, bOne && rows.front() < GetRowCount() - 1);
}

// nTo is the index the row has after the move. In A, B, C, D a move from 0 to 2 first removes A
// and then inserts it at 2, giving B, C, A, D. An index outside the list, or the row's own, does
// nothing.
void CAnimationSettingsDialog::MoveRow(int nFrom, int nTo)
{
    AnimationItem* pItem = RowItem(nFrom);
    if (pItem == nullptr || nTo < 0 || nTo >= GetRowCount() || nTo == nFrom)
        return;
    // Deleting, deselecting and inserting each change the selection. The flag holds back the
    // refreshes in between, and one full refresh follows at the end.
    m_bRefreshing = true;
    const CString label = m_list.GetItemText(nFrom, 0);
    LVITEM lvi{};
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = nFrom;
    m_list.GetItem(&lvi);
    // Its item stays with the dialog: only the row moves.
    m_list.SetItemData(nFrom, 0);
    m_list.DeleteItem(nFrom);
    // The moved row must end up as the only selected one, because the move buttons and a further
    // drag depend on a single selection.
    for (int n = m_list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = m_list.GetNextItem(n, LVNI_SELECTED))
        m_list.SetItemState(n, 0, LVIS_SELECTED);
    const int n = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nTo, label, 0, 0, lvi.iImage,
                                    reinterpret_cast<LPARAM>(pItem));
    m_list.SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(n);
    m_list.EnsureVisible(n, FALSE);
    m_bRefreshing = false;
    RefreshControls(true);
    if (IsWindowVisible())
        PaintMiniature();
}

void CAnimationSettingsDialog::OnMoveUp()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() == 1 && rows.front() > 0)
        MoveRow(rows.front(), rows.front() - 1);
}

void CAnimationSettingsDialog::OnMoveDown()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() == 1 && rows.front() + 1 < GetRowCount())
        MoveRow(rows.front(), rows.front() + 1);
}

// The dialog's own controls are handled here for the one notification each of them needs; other
// commands go to the base class. Commands that the dialog posts to itself after stopping the
// worker come in this way as well.
BOOL CAnimationSettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    switch (nID)
    {
    case IDC_ANIMATION_EFFECT:
    case IDC_ANIMATION_CONFIG:
    case IDC_ANIMATION_TEXT_MODE:
    case IDC_ANIMATION_ISLAND_MODE:
    case IDC_ANIMATION_MOTION:
        if (nCode == CBN_SELCHANGE)
            StoreControls();
        return TRUE;
    case IDC_ANIMATION_AUTO:
        if (nCode == BN_CLICKED)
            StoreControls();
        return TRUE;
    // The notification also comes when RefreshControls sets the text; StoreControls ignores that
    // case through m_bRefreshing.
    case IDC_ANIMATION_INTERVAL:
        if (nCode == EN_CHANGE)
            StoreControls();
        return TRUE;
    case IDC_ANIMATION_UP:
        if (nCode == BN_CLICKED)
            OnMoveUp();
        return TRUE;
    case IDC_ANIMATION_DOWN:
        if (nCode == BN_CLICKED)
            OnMoveDown();
        return TRUE;
    case IDC_ANIMATION_PREVIEW:
        if (nCode == BN_CLICKED)
            OnPreview();
        return TRUE;
    default:
        break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAnimationSettingsDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->idFrom == IDC_ANIMATION_LIST)
    {
        if (pHeader->code == LVN_ITEMCHANGED)
        {
            const auto* pInfo = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only a change of the selected bit counts. A row that merely gains the focus goes
            // from 0 to LVIS_FOCUSED, the exclusive or has no selected bit, and the sample is not
            // restarted.
            if (!m_bRefreshing && (pInfo->uChanged & LVIF_STATE) != 0 &&
                ((pInfo->uOldState ^ pInfo->uNewState) & LVIS_SELECTED) != 0)
            {
                RefreshControls(true);
                if (IsWindowVisible())
                    PaintMiniature();
            }
            *pResult = 0;
            return TRUE;
        }
        if (pHeader->code == LVN_BEGINDRAG)
        {
            BeginDrag();
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// ---- dragging

void CAnimationSettingsDialog::BeginDrag()
{
    m_bDragging = true;
    // No position yet: a release before the first mouse move drops nothing.
    m_nDropMark = -1;
    // With the capture, mouse messages come to the dialog even outside the list, in the dialog's
    // coordinates, which TrackDrag converts.
    SetCapture();
    if (m_hDragCursor != nullptr)
        SetCursor(m_hDragCursor);
}

// Returns the position in front of which the row would be inserted, 0 to the number of rows. The
// upper half of a row means before it, the lower half after it: for row 2 from y = 40 to 56, y =
// 47 gives 2 and y = 48 gives 3. Below the last row the result is the row count.
int CAnimationSettingsDialog::DropIndexAt(CPoint ptList) const
{
    const int nCount = GetRowCount();
    for (int n = m_list.GetTopIndex(); n >= 0 && n < nCount; ++n)
    {
        CRect rc;
        if (!m_list.GetItemRect(n, &rc, LVIR_BOUNDS))
            break;
        if (ptList.y < rc.top && n == m_list.GetTopIndex())
            return n;
        if (ptList.y >= rc.top && ptList.y < rc.bottom)
            return ptList.y >= rc.top + rc.Height() / 2 ? n + 1 : n;
    }
    return nCount;
}

void CAnimationSettingsDialog::ShowDropMark(int nIndex)
{
    // Stored before the window is tested, so a drop finds its position even if the bar could not
    // be created.
    m_nDropMark = nIndex;
    if (m_pMark == nullptr || m_pMark->GetSafeHwnd() == nullptr)
        return;
    const int nCount = GetRowCount();
    CRect rc;
    if (nIndex < 0 || nCount == 0)
    {
        m_pMark->ShowWindow(SW_HIDE);
        return;
    }
    CRect rcClient;
    m_list.GetClientRect(&rcClient);
    int y = 0;
    if (nIndex < nCount)
    {
        m_list.GetItemRect(nIndex, &rc, LVIR_BOUNDS);
        y = rc.top;
    }
    else
    {
        m_list.GetItemRect(nCount - 1, &rc, LVIR_BOUNDS);
        // There is no row behind the last position, so the bar goes on the last pixel line of the
        // last row.
        y = rc.bottom - 1;
    }
    m_pMark->MoveWindow(CRect(rcClient.left, y, rcClient.right, y + 1));
    // Shown without activation, so the drag in progress is not disturbed.
    m_pMark->ShowWindow(SW_SHOWNA);
}

void CAnimationSettingsDialog::TrackDrag(CPoint ptDialog)
{
    if (SelectedRows().size() != 1)
        return;
    CPoint pt = ptDialog;
    ClientToScreen(&pt);
    m_list.ScreenToClient(&pt);
    CRect rcClient;
    m_list.GetClientRect(&rcClient);
    // Every movement starts the waiting time again, so the list scrolls only while the pointer
    // rests.
    KillTimer(kTimerScrollUp);
    KillTimer(kTimerScrollDown);
    if (!rcClient.PtInRect(pt))
    {
        // Clears the drop position as well, so releasing the button outside the list changes
        // nothing.
        ShowDropMark(-1);
        SetCursor(m_hNoCursor);
        if (pt.x >= rcClient.left && pt.x < rcClient.right)
        {
            if (pt.y < rcClient.top && pt.y >= rcClient.top - kOutsideBand)
                SetTimer(kTimerScrollUp, kOutsideDelay, nullptr);
            else if (pt.y >= rcClient.bottom && pt.y < rcClient.bottom + kOutsideBand)
                SetTimer(kTimerScrollDown, kOutsideDelay, nullptr);
        }
        return;
    }
    if (m_hDragCursor != nullptr)
        SetCursor(m_hDragCursor);
    const int nIndex = DropIndexAt(pt);
    // The bar is moved only when the position changes. After a scroll m_nDropMark is -2, which
    // matches no position and so forces it to be placed anew.
    if (nIndex != m_nDropMark)
        ShowDropMark(nIndex);
    const int nTop = m_list.GetTopIndex();
    const int nCount = GetRowCount();
    if (nIndex == nTop && nIndex > 0)
        SetTimer(kTimerScrollUp, kEdgeDelay, nullptr);
    else if (nIndex == nTop + m_list.GetCountPerPage() && nIndex < nCount)
        SetTimer(kTimerScrollDown, kEdgeDelay, nullptr);
}

// Ends the drag in every case and moves the row only for a drop on a valid position. Calls without
// a drag in progress return at once.
void CAnimationSettingsDialog::EndDrag(bool bDrop)
{
    if (!m_bDragging)
        return;
    // Cleared before the capture is released, because the release reports a change of capture and
    // OnCaptureChanged would otherwise end the drag a second time.
    m_bDragging = false;
    KillTimer(kTimerScrollUp);
    KillTimer(kTimerScrollDown);
    // Kept here because ShowDropMark(-1) overwrites the position.
    const int nMark = m_nDropMark;
    ShowDropMark(-1);
    if (GetCapture() == this)
        ReleaseCapture();
    const std::vector<int> rows = SelectedRows();
    if (!bDrop || nMark < 0 || rows.size() != 1)
        return;
    // Marks count the rows with the dragged one still in place, while MoveRow wants the final
    // index. Row 1 dropped at mark 3 moves to 2; marks 1 and 2 both give 1, its own place, and
    // nothing moves.
    const int nRow = rows.front();
    // A mark after the row's own place counts the row itself once.
    const int nTo = nMark > nRow ? nMark - 1 : nMark;
    if (nTo != nRow)
        MoveRow(nRow, nTo);
    m_list.EnsureVisible(nTo, FALSE);
}

void CAnimationSettingsDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging)
        TrackDrag(point);
    else
        CDialog::OnMouseMove(nFlags, point);
}

void CAnimationSettingsDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging)
        EndDrag(true);
    else
        CDialog::OnLButtonUp(nFlags, point);
}

void CAnimationSettingsDialog::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the mouse ends the drag without a drop.
    if (m_bDragging && pWnd != this)
        EndDrag(false);
    CDialog::OnCaptureChanged(pWnd);
}

// Handles the sample's refresh and the scrolling during a drag. For a scroll it moves the list by
// a row and then imitates a mouse move, so that the mark is placed again and the next scroll is
// timed.
void CAnimationSettingsDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerSample)
    {
        if (m_sample.GetSafeHwnd() != nullptr && m_worker.IsRunning())
            m_sample.Invalidate(FALSE);
        return;
    }
    if (nIDEvent != kTimerScrollUp && nIDEvent != kTimerScrollDown)
    {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Each scroll timer fires once. TrackDrag sets it again if the pointer still rests in a
    // scrolling position.
    KillTimer(nIDEvent);
    if (!m_bDragging)
        return;
    const int nTop = m_list.GetTopIndex();
    if (nIDEvent == kTimerScrollUp && nTop > 0)
        m_list.EnsureVisible(nTop - 1, FALSE);
    else if (nIDEvent == kTimerScrollDown)
        m_list.EnsureVisible(std::min(GetRowCount() - 1, nTop + m_list.GetCountPerPage()), FALSE);
    m_nDropMark = -2;
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    // The pointer has not moved, so no real message would come although other rows now lie beneath
    // it.
    PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
}

// ---- painting

QWidget* CAnimationPictureFrame::CreateWidget(QWidget* pParentWidget)
{
    // A plain window of its own image.
    return CWnd::CreateWidget(pParentWidget);
}

void CAnimationPictureFrame::OnPaint()
{
    // Created even when no painter is set, since the paint DC is what marks the window as painted;
    // without it the paint message would keep coming.
    CPaintDC dc(this);
    if (m_painter)
        m_painter(&dc);
}

// Claims the background as done, so the frequent refresh of the sample does not flash.
BOOL CAnimationPictureFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CAnimationSettingsDialog::PaintSample(CDC* pDC)
{
    // Works on a private copy of the image, so the lock is not held while the window is painted.
    const QImage image = m_worker.GetImage();
    CBitmap bitmap;
    if (image.isNull() || !bitmap.CreateFromImage(image))
        return;
    CBitmapDC src(pDC, &bitmap);
    pDC->BitBlt(0, 0, image.width(), image.height(), &src, 0, 0, SRCCOPY);
}

void CAnimationSettingsDialog::PaintMiniature()
{
    if (m_miniature.GetSafeHwnd() == nullptr)
        return;
    // Paints at once on the window, without waiting for a paint message; used after a change of
    // selection or order.
    CClientDC dc(&m_miniature);
    PaintMiniature(&dc);
}

void CAnimationSettingsDialog::PaintMiniature(CDC* pDC)
{
    if (m_pMiniature == nullptr)
        return;
    CRect rc;
    m_miniature.GetClientRect(&rc);
    // The clip and the origin are changed below, and the DC belongs to the caller, so its state is
    // restored at the end.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    const CSize size = m_pMiniature->GetSize();
    // The page picture is copied while the origin is still at the window's corner. A second DC
    // reads the bitmap, because m_pMiniature's own origin was moved for drawing the page.
    CBitmapDC src(pDC, m_pMiniature->GetBitmap());
    pDC->BitBlt(0, 0, size.cx, size.cy, &src, 0, 0, SRCCOPY);
    if (m_nMiniatureZoom > 0)
    {
        // From here on the origin of BuildMiniature applies, so marks and elements fall exactly on
        // their places in the copied picture. The selected elements are drawn again after their
        // marks.
        pDC->SetWindowOrg(m_ptMiniatureOrigin);
        for (int nRow : SelectedRows())
        {
            COlvoObject& e = *RowItem(nRow)->pElement;
            e.DrawSelectionMarks(pDC, m_nMiniatureZoom, 4, false, false);
            DrawMiniatureElement(pDC, e);
        }
    }
    pDC->RestoreDC(nSaved);
}

// ---- the slide show preview

void CAnimationSettingsDialog::WriteOrder(const std::vector<WORD>& order)
{
    if (COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetCurrentPage() : nullptr)
        pPage->GetPresentationOrder() = order;
}

void CAnimationSettingsDialog::ExchangeRecords()
{
    // Swaps the record of each element with that of its row, so a first call puts the dialog's
    // settings into the document and a second one restores both sides. A mixed Auto takes part in
    // neither direction: with 1 in the element and 2 in the row, both keep their value through
    // both calls.
    for (int n = 0; n < GetRowCount(); ++n)
    {
        AnimationItem& item = *RowItem(n);
        AnimationData& element = item.pElement->m_ObjectData.Animation;
        AnimationData row = item.animation;
        if (row.Auto == kMixedAuto)
            row.Auto = element.Auto;
        // What the element had comes back into the row, mixed Auto included.
        AnimationData back = element;
        if (item.animation.Auto == kMixedAuto)
            back.Auto = kMixedAuto;
        element = row;
        item.animation = back;
    }
}

// Lends the document the dialog's order and settings for a show of the current page. What it
// replaces is saved first, and RestoreAfterPreview puts it back once the show is over.
void CAnimationSettingsDialog::OnPreview()
{
    if (m_pDoc == nullptr || m_bPreviewPending || !m_toggle)
        return;
    // The worker is stopped first and the command posted again, so the second pass finds it
    // stopped and goes on. The sample's timer is not needed until the worker starts again.
    if (m_worker.IsRunning())
    {
        KillTimer(kTimerSample);
        StopPreview();
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_ANIMATION_PREVIEW, BN_CLICKED));
        return;
    }
    COlvoPage* pPage = m_pDoc->GetCurrentPage();
    if (pPage == nullptr)
        return;
    m_savedOrder = pPage->GetPresentationOrder();
    std::vector<WORD> order;
    for (int n = 0; n < GetRowCount(); ++n)
        order.push_back(static_cast<WORD>(RowItem(n)->pElement->GetID()));
    WriteOrder(order);
    ExchangeRecords();
    PresentationData& data = m_pDoc->GetPresentationData();
    m_savedPresentation = data;
    data.Options = PresentationData::OptionPreview | PresentationData::OptionRange;
    data.FirstPage = data.LastPage = m_pDoc->GetCurrentPageIndex();
    // Set before the show starts, so that an activation of the dialog after it is recognised and
    // OK and Cancel are refused in the meantime.
    m_bPreviewPending = true;
    m_toggle(this);
    // A show that could not start leaves the dialog enabled: put it back.
    if (IsWindowEnabled())
        RestoreAfterPreview();
}

// Undoes OnPreview and starts the sample again. It writes to the document's current page, which
// must be the one the preview was started on, and the rows must not have changed since, as
// ExchangeRecords goes through them a second time.
void CAnimationSettingsDialog::RestoreAfterPreview()
{
    if (!m_bPreviewPending)
        return;
    // Cleared first, so a further activation during the restoring does not swap the records once
    // more.
    m_bPreviewPending = false;
    WriteOrder(m_savedOrder);
    ExchangeRecords();
    m_pDoc->GetPresentationData() = m_savedPresentation;
    // The show played on the document's own elements, so their animation state is reset.
    for (int n = 0; n < GetRowCount(); ++n)
        RowItem(n)->pElement->ResetAnimation();
    CRect rcSample;
    if (CWnd* pSample = GetDlgItem(IDC_ANIMATION_SAMPLE))
        pSample->GetClientRect(&rcSample);
    m_worker.Start(rcSample.Size(), m_nSampleZoom, m_sampleGeometry);
    RestartSample();
    SetTimer(kTimerSample, kSampleRefresh, nullptr);
}

void CAnimationSettingsDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // The dialog being active and enabled again is the sign that the show has ended. An activation
    // while it is still disabled is ignored.
    if (nState != WA_INACTIVE && m_bPreviewPending && IsWindowEnabled())
        RestoreAfterPreview();
}

void CAnimationSettingsDialog::StopPreview()
{
    m_worker.Stop();
}

// ---- closing

void CAnimationSettingsDialog::EndWorkAndClose(int nResult)
{
    // Blocks a second OK or Cancel that may already be waiting in the message queue.
    m_bClosing = true;
    KillTimer(kTimerSample);
    m_samplePictures.clear();
    EndDialog(nResult);
}

// Writes the rows' records and their order to the document as one undo step. The first pass only
// stops the worker and posts the command again; the second, with the worker stopped, does the
// writing. Refused while a preview is pending, because the records are swapped then.
void CAnimationSettingsDialog::OnOK()
{
    if (m_bPreviewPending || m_bClosing)
        return;
    // Disabled at once, so the buttons cannot be used between the two passes.
    EnableItem(IDOK, false);
    EnableItem(IDCANCEL, false);
    if (m_worker.IsRunning())
    {
        StopPreview();
        PostMessage(WM_COMMAND, IDOK);
        return;
    }
    if (m_pDoc != nullptr)
    {
        BeginWaitCursor();
        // Must come before the first record is written, so that the undo step is taken from the
        // unchanged document.
        m_pDoc->RecordUndo(kUndoAnimationSettings);
        std::vector<WORD> order;
        for (int n = 0; n < GetRowCount(); ++n)
        {
            AnimationItem& item = *RowItem(n);
            order.push_back(static_cast<WORD>(item.pElement->GetID()));
            AnimationData& element = item.pElement->m_ObjectData.Animation;
            // The element's own value is kept for rows with a mixed Auto: elements with 1 and 0
            // that were edited together without touching the box keep 1 and 0.
            const WORD nAuto = element.Auto;
            element = item.animation;
            if (item.animation.Auto == kMixedAuto)
                element.Auto = nAuto;
        }
        WriteOrder(order);
        m_pDoc->SetModified(TRUE);
        EndWaitCursor();
    }
    EndWorkAndClose(IDOK);
}

// Closes in the same two passes as OnOK but writes nothing, since the changes exist only in the
// rows' copies.
void CAnimationSettingsDialog::OnCancel()
{
    if (m_bPreviewPending || m_bClosing)
        return;
    EnableItem(IDOK, false);
    EnableItem(IDCANCEL, false);
    if (m_worker.IsRunning())
    {
        StopPreview();
        PostMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    EndWorkAndClose(IDCANCEL);
}

void CAnimationSettingsDialog::OnDestroy()
{
    // Covers a window destroyed without OK or Cancel. The drag is ended before the base class
    // runs, as it still needs the list and the capture.
    m_worker.Stop();
    KillTimer(kTimerSample);
    if (m_bDragging)
        EndDrag(false);
    CDialog::OnDestroy();
}
