// CAnimationSettingsDialog (template 858): the elements' show and hide
// animations and the current page's presentation order. The list holds the
// page's visible elements (combinations by their head) in presentation
// order; each row edits a copy of its element's Animation record, and
// nothing reaches the document before OK, which records one undo step and
// writes the order and the records. A miniature of the page marks the
// selected rows; the single selected row's animation plays in the sample
// area on a worker thread of idle priority; the preview runs the real slide
// show of the current page with the edited values and puts everything back
// when the show ends.
//
// Where this knowingly differs: the worker never touches the document. It
// plays a copy of the element (with its combination, its children and a
// copy of the style table) taken on the dialog thread whenever the
// selection or a value changes, and draws into an image of its own, which
// the dialog puts into the sample area on a timer. A stored Effect above 12
// shows as none, an Interval outside 0-999 as its bound, and a Motion
// beyond its list as its first item.
#pragma once

#include "foundation/animation/AnimationEffect.h"
#include "framework/core/Geometry.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/ImageList.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/Static.h"
#include "model/element/ObjectData.h"
#include "model/settings/PresentationData.h"
#include "ui/controls/NumericEdit.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CComboBox;
class COlvoDoc;
class COlvoObject;
class CWinThread;

// One list row: the element (not owned) and the record its controls edit.
// Auto 2 in the copy: the selected rows differed, and each element keeps
// its own.
struct AnimationItem
{
    COlvoObject* pElement = nullptr;
    AnimationData animation{};
};

// What the sample plays: copies of the element and of what it draws with,
// made on the dialog thread; the worker is their only user once handed over.
struct AnimationSamplePlay;

// The sample player: a thread of idle priority that plays the handed copy
// over and over into its own image, pausing between steps. Its waits end at
// once when it is stopped.
class CAnimationPreviewWorker
{
public:
    CAnimationPreviewWorker();
    ~CAnimationPreviewWorker();
    CAnimationPreviewWorker(const CAnimationPreviewWorker&) = delete;
    CAnimationPreviewWorker& operator=(const CAnimationPreviewWorker&) = delete;

    // The image of the sample area's size, the zoom and the page geometry
    // the element plays at. False when no thread could be started.
    bool Start(CSize size, int nZoom, const AnimationGeometry& geometry);
    // Ends the thread and waits for it.
    void Stop();
    bool IsRunning() const { return m_pThread != nullptr; }
    // The values changed: the play in progress is abandoned at its next
    // step, the sample is emptied, and pPlay (or nothing, when null) plays
    // from now on.
    void Restart(std::unique_ptr<AnimationSamplePlay> pPlay);
    // What the sample shows now (a copy).
    QImage GetImage() const;
    // How many steps have been played since the start (tests).
    int GetStepCount() const { return m_nSteps.load(); }
    // A play is in progress (tests).
    bool IsPlaying() const;
    // The thread's priority (tests); the idle one while it runs.
    int GetPriority() const;

    // The base pause (500 ms); tests shorten it.
    static void SetBaseDelay(DWORD dwMilliseconds);

private:
    static UINT ThreadProc(LPVOID pParam);
    void Run();
    // Waits while running; false once stopped.
    bool Wait(DWORD dwMilliseconds);
    void FillWhite();
    void Play(AnimationSamplePlay& play);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bRunning = false;
    bool m_bRestart = false;
    bool m_bClear = false;
    std::unique_ptr<AnimationSamplePlay> m_pPending;
    AnimationSamplePlay* m_pPlaying = nullptr;
    std::vector<std::unique_ptr<AnimationSamplePlay>> m_retired;
    // The worker draws here through a device that takes m_lock for every
    // primitive, so the dialog's copy never sees half a primitive.
    QImage m_image;
    CSize m_size;
    int m_nZoom = 100;
    AnimationGeometry m_geometry;
    CWinThread* m_pThread = nullptr;
    std::atomic<int> m_nSteps{0};
};

// A frame the dialog paints: it keeps no picture of its own and erases
// nothing, the owner's painter draws all of it.
class CAnimationPictureFrame : public CStatic
{
public:
    std::function<void(CDC*)> m_painter;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

class CAnimationSettingsDialog : public CDialog
{
public:
    // Starts the slide show with the window to disable, or ends a running
    // one; the main frame's TogglePresentation.
    using PresentationToggle = std::function<void(CWnd* pDisable)>;

    // Works on the document's current page; the parent is the view.
    CAnimationSettingsDialog(COlvoDoc* pDoc, CWnd* pParent, PresentationToggle toggle);
    ~CAnimationSettingsDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    void OnCaptureChanged(CWnd* pWnd) override;

    void RefreshControls(bool bFromList);
    void StoreControls();
    void PaintMiniature();
    void PaintMiniature(CDC* pDC);
    void PaintSample(CDC* pDC);
    void StopPreview();

    // ---- for tests
    int GetRowCount() const;
    const AnimationItem* GetRow(int nRow) const;
    int GetDropMark() const { return m_nDropMark; }
    bool IsDragging() const { return m_bDragging; }
    CAnimationPreviewWorker& GetWorker() { return m_worker; }
    // The mark's child window over the list (null before the dialog opens).
    CWnd* GetMarkWindow() const { return m_pMark.get(); }

private:
    struct Mixed;
    CComboBox* Combo(UINT nID) const;
    void EnableItem(UINT nID, bool bEnable) const;
    void ShowItem(UINT nID, bool bShow) const;
    void AddRow(int nRow, std::unique_ptr<AnimationItem> pItem);
    std::vector<int> SelectedRows() const;
    AnimationItem* RowItem(int nRow) const;
    void MoveRow(int nFrom, int nTo);
    void UpdateMoveButtons();
    void FillList(UINT nID, UINT nStringID) const;
    void BuildMiniature();
    void BuildSamplePictures();
    void DrawMiniatureElement(CDC* pDC, COlvoObject& element) const;
    std::unique_ptr<AnimationSamplePlay> MakeSamplePlay() const;
    void RestartSample();
    void OnMoveUp();
    void OnMoveDown();
    void OnPreview();
    void RestoreAfterPreview();
    // Exchanges every row's copy with its element's record (a row Auto of
    // 2 leaves the element's own Auto).
    void ExchangeRecords();
    void WriteOrder(const std::vector<WORD>& order);
    // ---- dragging
    void BeginDrag();
    void TrackDrag(CPoint ptDialog);
    void EndDrag(bool bDrop);
    int DropIndexAt(CPoint ptList) const;
    void ShowDropMark(int nIndex);
    void EndWorkAndClose(int nResult);

    COlvoDoc* m_pDoc = nullptr;
    PresentationToggle m_toggle;
    CListCtrl m_list;
    CNumericEdit m_interval;
    CAnimationPictureFrame m_miniature;
    CAnimationPictureFrame m_sample;
    CImageList m_images;
    std::vector<std::unique_ptr<AnimationItem>> m_items;
    bool m_bRefreshing = false;

    // The miniature (frame 1048): the page at its zoom, centred.
    std::unique_ptr<class CBitmapDC> m_pMiniature;
    int m_nMiniatureZoom = 100;
    CPoint m_ptMiniatureOrigin;

    // The sample (frame 1047).
    CAnimationPreviewWorker m_worker;
    int m_nSampleZoom = 100;
    AnimationGeometry m_sampleGeometry;
    // Rich-text frames and file icons at the sample zoom, by element ID.
    std::unordered_map<DWORD, std::unique_ptr<CBitmap>> m_samplePictures;

    // Kept across a slide show preview.
    bool m_bPreviewPending = false;
    PresentationData m_savedPresentation{};
    std::vector<WORD> m_savedOrder;

    bool m_bDragging = false;
    int m_nDropMark = -1;
    std::unique_ptr<CWnd> m_pMark;
    HCURSOR m_hDragCursor = nullptr;
    HCURSOR m_hNoCursor = nullptr;
    bool m_bClosing = false;
};
