// The two pages of the presentation setup sheet. CPresentationConfig: the
// page range, looping, animations and the automatic presentation with its
// interval; leaving the page checks the page numbers and the interval.
// CPresentationEffect: the page transition, its speed on a slider between
// "遅く" and "速く", and a sample that plays the chosen transition every two
// seconds between pictures of a counting digit on changing colours.
#pragma once

#include "framework/win/PropertyPage.h"
#include "framework/win/Static.h"
#include "ui/controls/NumericEdit.h"

class COlvoDoc;
class CDC;
class CSliderCtrl;

class CPresentationConfig : public CPropertyPage
{
public:
    explicit CPresentationConfig(COlvoDoc* pDoc);
    ~CPresentationConfig() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    COlvoDoc* m_pDoc;
    CNumericEdit m_first;
    CNumericEdit m_last;
    CNumericEdit m_interval;
    // The edits are being filled: their changes are not the user's.
    bool m_bFilling = false;
};

// The sample area: keeps what was last drawn into it.
class CPresentationSampleArea : public CStatic
{
protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

class CPresentationEffect : public CPropertyPage
{
public:
    explicit CPresentationEffect(COlvoDoc* pDoc);
    ~CPresentationEffect() override;

    static constexpr int kSpeedStep = 500;
    static constexpr int kMaxSpeed = 4000;
    // Timer 1: the next sample; the first a second after the page shows,
    // then two seconds after the last one ended.
    static constexpr UINT_PTR kSampleTimer = 1;
    static constexpr UINT kFirstSampleDelay = 1000;
    static constexpr UINT kNextSampleDelay = 2000;
    // The sample's page inside the area.
    static constexpr int kSampleInset = 8;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnDestroy() override;

    // The speed the slider chose (0-4000, larger is slower).
    int GetChosenSpeed() const { return m_nChosenSpeed; }
    // Draws the next sample picture into the rectangle: black, and inside it
    // the next colour with the digit counter.
    void DrawSample(CDC* pDC, const CRect& rc);

private:
    CSliderCtrl* Slider() const;
    int SelectedEffect() const;
    void UpdateEnabling();
    void ShowChosenSpeed();
    void PlaySample();
    // Stops the samples and the sheet's OK and Cancel: the sheet is ending.
    void EndSamples();

    COlvoDoc* m_pDoc;
    CPresentationSampleArea m_sample;
    int m_nEffect = 0;
    int m_nInitialSpeed = 0;
    int m_nChosenSpeed = 0;
    bool m_bOK = false;
    bool m_bPlaying = false;
    bool m_bSliderMoved = false;
    bool m_bEnded = false;
};
