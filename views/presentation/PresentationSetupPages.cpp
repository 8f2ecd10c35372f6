/*
 * Fills two property pages from a document's presentation record, checks the range page's input
 * and writes the fields back on OK. Each OnOK copies the record as it stands then, changes its own
 * fields and stores the whole, so neither page undoes the other's. The transition page also runs a
 * chain of samples: OnTimer stops the timer and calls PlaySample, which draws the next picture off
 * screen, plays the effect and sets the timer again. Messages may arrive while a play is running,
 * so the flags for playing, ended, OK and slider moved decide what a handler may do then.
 */
#include "views/presentation/PresentationSetupPages.h"

#include "document/OlvoDoc.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Slider.h"
#include "model/settings/PresentationData.h"
#include "resources/Program/PresentationDialogs.h"
#include "views/presentation/PresentationSetup.h"
#include "views/presentation/PresentationSetupSample.h"

#include <algorithm>
#include <array>

namespace
{

// 40470 "指定されたページが無効です。", 40471 "ページ切り替え間隔が無効です。"
constexpr UINT kBadPages = 40470;
constexpr UINT kBadInterval = 40471;
// The interval is stored from 0 but shown from 1, so the largest number shown is one above the
// largest stored.
constexpr int kMaxInterval = PresentationData::MaxPageInterval + 1;

// The sample's colours in turn, and the counters of its pictures: they go on
// from one sheet to the next.
constexpr std::array<COLORREF, 7> kSampleColors = {
    RGB(255, 255, 255), RGB(255, 192, 255), RGB(255, 255, 192), RGB(192, 192, 255),
    RGB(255, 192, 192), RGB(192, 255, 192), RGB(192, 255, 255),
};
int g_nSampleDigit = 0;
size_t g_nSampleColor = 0;

bool IsChecked(const CWnd* pPage, int nID)
{
    // A missing control counts as not checked.
    const auto* pButton = static_cast<const CButton*>(pPage->GetDlgItem(nID));
    return pButton != nullptr && pButton->GetCheck() == BST_CHECKED;
}

void SetChecked(CWnd* pPage, int nID, bool bCheck)
{
    // Sets this one button only, so callers that switch between all pages and a range set both
    // buttons.
    if (auto* pButton = static_cast<CButton*>(pPage->GetDlgItem(nID)))
        pButton->SetCheck(bCheck ? BST_CHECKED : BST_UNCHECKED);
}

void EnableItem(CWnd* pPage, int nID, bool bEnable)
{
    if (CWnd* pItem = pPage->GetDlgItem(nID))
        pItem->EnableWindow(bEnable ? TRUE : FALSE);
}

} // namespace

// ---------------------------------------------------------------- range page

CPresentationConfig::CPresentationConfig(COlvoDoc* pDoc) : CPropertyPage(IDD_PRESENTATION_CONFIG), m_pDoc(pDoc) {}

CPresentationConfig::~CPresentationConfig() = default;

BOOL CPresentationConfig::OnInitDialog()
{
    const BOOL bResult = CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_first, IDC_PRESENTATION_FIRST, this);
    AfxSubclassDlgItem(&m_last, IDC_PRESENTATION_LAST, this);
    AfxSubclassDlgItem(&m_interval, IDC_PRESENTATION_INTERVAL, this);
    const PresentationData data = m_pDoc->GetPresentationData();
    // At least 1, so that the edits' range 1 to nPages is never reversed and the upper clamp bound
    // nPages - 1 never falls below 0.
    const int nPages = std::max(1, m_pDoc->GetPageCount());
    // Filling the edits can send EN_CHANGE, which OnCommand would otherwise take for typing and
    // answer by choosing the range button.
    m_bFilling = true;
    m_first.SetRange(1, nPages);
    m_last.SetRange(1, nPages);
    const bool bRange = (data.Options & PresentationData::OptionRange) != 0;
    if (bRange)
    {
        // A stored range may be past the pages there are now.
        const LONG nFirst = std::clamp<LONG>(data.FirstPage, 0, nPages - 1);
        m_first.SetValue(nFirst + 1);
        // Clamped from nFirst up, so the last page never comes before the first. With 5 pages and
        // a stored 7 to 2, nFirst becomes 4 and both edits show 5.
        m_last.SetValue(std::clamp<LONG>(data.LastPage, nFirst, nPages - 1) + 1);
    }
    else
    {
        m_first.SetValue(1);
        m_last.SetValue(nPages);
    }
    SetChecked(this, IDC_PRESENTATION_ALL, !bRange);
    SetChecked(this, IDC_PRESENTATION_RANGE, bRange);
    SetChecked(this, IDC_PRESENTATION_LOOP, (data.Options & PresentationData::OptionLoop) != 0);
    SetChecked(this, IDC_PRESENTATION_NO_ANIMATION, (data.Options & PresentationData::OptionNoAnimation) != 0);
    const bool bAutomatic = (data.Options & PresentationData::OptionAutomatic) != 0;
    SetChecked(this, IDC_PRESENTATION_AUTOMATIC, bAutomatic);
    m_interval.SetRange(1, kMaxInterval);
    // A stored 0 shows as 1, and a stored value past the maximum shows as kMaxInterval.
    m_interval.SetValue(std::clamp<LONG>(data.PageInterval, 0, PresentationData::MaxPageInterval) + 1);
    m_interval.EnableWindow(bAutomatic ? TRUE : FALSE);
    m_bFilling = false;
    return bResult;
}

BOOL CPresentationConfig::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nCode == EN_CHANGE && (nID == IDC_PRESENTATION_FIRST || nID == IDC_PRESENTATION_LAST))
    {
        // Typing a page number chooses the range button, so the user need not click it first.
        if (!m_bFilling)
        {
            SetChecked(this, IDC_PRESENTATION_ALL, false);
            SetChecked(this, IDC_PRESENTATION_RANGE, true);
        }
    }
    else if (nCode == BN_CLICKED && nID == IDC_PRESENTATION_AUTOMATIC)
    {
        // The base class handles the click first; the interval edit then follows the state the
        // check box has afterwards.
        const BOOL bResult = CPropertyPage::OnCommand(wParam, lParam);
        EnableItem(this, IDC_PRESENTATION_INTERVAL, IsChecked(this, IDC_PRESENTATION_AUTOMATIC));
        return bResult;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Returning FALSE keeps this page active, so OnOK can take the edits' values as they are. The
// checks run in order and stop at the first failure, with one message each.
BOOL CPresentationConfig::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // The page numbers count whichever range is chosen.
    const int nFirst = m_first.GetValue();
    const int nLast = m_last.GetValue();
    if (nFirst < 1 || nFirst > nLast || nLast > m_pDoc->GetPageCount())
    {
        ShowMessageId(kBadPages, MB_OK | MB_ICONWARNING, 0);
        GotoDlgCtrl(&m_first);
        return FALSE;
    }
    const int nInterval = m_interval.GetValue();
    if (nInterval < 1 || nInterval > kMaxInterval)
    {
        ShowMessageId(kBadInterval, MB_OK | MB_ICONWARNING, 0);
        // The interval is checked even when automatic presentation is off, but a disabled edit
        // cannot take the focus.
        if (m_interval.IsWindowEnabled())
            GotoDlgCtrl(&m_interval);
        return FALSE;
    }
    return TRUE;
}

// Starts from a copy of the record, so the fields this page does not show, such as the transition
// effect, keep their values. The options are built anew from the buttons.
void CPresentationConfig::OnOK()
{
    PresentationData data = m_pDoc->GetPresentationData();
    // Every other bit ends clear, the preview's among them.
    data.Options = IsChecked(this, IDC_PRESENTATION_RANGE) ? PresentationData::OptionRange : 0;
    if (IsChecked(this, IDC_PRESENTATION_LOOP))
        data.Options |= PresentationData::OptionLoop;
    if (IsChecked(this, IDC_PRESENTATION_NO_ANIMATION))
        data.Options |= PresentationData::OptionNoAnimation;
    if (IsChecked(this, IDC_PRESENTATION_AUTOMATIC))
        data.Options |= PresentationData::OptionAutomatic;
    // Back from numbers counted from 1 to stored ones counted from 0: pages 2 to 4 are stored as 1
    // and 3.
    data.FirstPage = m_first.GetValue() - 1;
    data.LastPage = m_last.GetValue() - 1;
    data.PageInterval = m_interval.GetValue() - 1;
    m_pDoc->GetPresentationData() = data;
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------- sample area

QWidget* CPresentationSampleArea::CreateWidget(QWidget* pParentWidget)
{
    // A window of its own image, which keeps what the page drew into it.
    return CWnd::CreateWidget(pParentWidget);
}

void CPresentationSampleArea::OnPaint()
{
    // Constructing the paint DC validates the area, which ends the paint request. Nothing is
    // drawn, as the picture is already in the window's image.
    CPaintDC dc(this);
}

BOOL CPresentationSampleArea::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so the picture kept there is not wiped before a paint.
    return TRUE;
}

// ---------------------------------------------------------------- transition page

CPresentationEffect::CPresentationEffect(COlvoDoc* pDoc) : CPropertyPage(IDD_PRESENTATION_EFFECT), m_pDoc(pDoc)
{
    IPresentationSampleTransitions& transitions = PresentationSampleTransitions();
    // Prepare comes before GetSpeed because it loads the stored speed. That first value is kept as
    // the one to return to after a sample or when the sheet ends without OK.
    transitions.Prepare();
    m_nInitialSpeed = transitions.GetSpeed();
    m_nChosenSpeed = m_nInitialSpeed;
    // A stored effect past the list plays as the plain change.
    const LONG nEffect = m_pDoc->GetPresentationData().TransitionEffect;
    m_nEffect = nEffect >= 0 && nEffect <= PresentationData::MaxEffect ? static_cast<int>(nEffect) : 0;
}

CPresentationEffect::~CPresentationEffect() = default;

CSliderCtrl* CPresentationEffect::Slider() const
{
    return static_cast<CSliderCtrl*>(GetDlgItem(IDC_PRESENTATION_SPEED));
}

int CPresentationEffect::SelectedEffect() const
{
    const auto* pList = static_cast<const CComboBox*>(GetDlgItem(IDC_PRESENTATION_EFFECT));
    const int nSel = pList != nullptr ? pList->GetCurSel() : CB_ERR;
    // The list index is itself the effect number, so the list's entries must stay in the order of
    // the effects. No list or no selection gives 0.
    return nSel >= 0 ? nSel : 0;
}

BOOL CPresentationEffect::OnInitDialog()
{
    const BOOL bResult = CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_sample, IDC_PRESENTATION_SAMPLE, this);
    if (auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_PRESENTATION_EFFECT)))
        pList->SetCurSel(m_nEffect);
    if (CSliderCtrl* pSlider = Slider())
    {
        pSlider->SetTicFreq(kSpeedStep);
        pSlider->SetLineSize(kSpeedStep);
        pSlider->SetPageSize(kSpeedStep);
        // The range is set before ShowChosenSpeed places the thumb, since a slider holds its
        // position within its range.
        pSlider->SetRange(0, kMaxSpeed);
    }
    ShowChosenSpeed();
    UpdateEnabling();
    return bResult;
}

void CPresentationEffect::ShowChosenSpeed()
{
    // The slider runs against the speed value, where larger is slower: speed 1500 puts the thumb
    // at 2500, and speed 0 at the far end, 4000.
    if (CSliderCtrl* pSlider = Slider())
        pSlider->SetPos(kMaxSpeed - m_nChosenSpeed);
}

void CPresentationEffect::UpdateEnabling()
{
    // Effect 0 is the plain change, for which the speed controls are greyed.
    const bool bSpeed = SelectedEffect() != 0;
    EnableItem(this, IDC_PRESENTATION_SPEED, bSpeed);
    EnableItem(this, IDC_PRESENTATION_SLOWER, bSpeed);
    EnableItem(this, IDC_PRESENTATION_FASTER, bSpeed);
}

BOOL CPresentationEffect::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nID == IDC_PRESENTATION_EFFECT)
    {
        // The waiting sample is called off while the list is open; closing it starts the first
        // delay again, unless the sheet is ending.
        if (nCode == CBN_DROPDOWN)
            KillTimer(kSampleTimer);
        else if (nCode == CBN_CLOSEUP)
        {
            if (!m_bEnded)
                SetTimer(kSampleTimer, kFirstSampleDelay, nullptr);
            UpdateEnabling();
        }
        else if (nCode == CBN_SELCHANGE)
            UpdateEnabling();
        return TRUE;
    }
    if ((nID == IDC_PRESENTATION_SLOWER || nID == IDC_PRESENTATION_FASTER) &&
        (nCode == STN_CLICKED || nCode == STN_DBLCLK))
    {
        CWnd* pLabel = GetDlgItem(static_cast<int>(nID));
        // The labels take clicks like buttons, so a greyed one has to be ignored here.
        if (pLabel == nullptr || !pLabel->IsWindowEnabled())
            return TRUE;
        // One step per click, held at the ends: 3800 goes to 4000 with slower, and 300 goes to 0
        // with faster.
        if (nID == IDC_PRESENTATION_SLOWER && m_nChosenSpeed < kMaxSpeed)
            m_nChosenSpeed = std::min(kMaxSpeed, m_nChosenSpeed + kSpeedStep);
        else if (nID == IDC_PRESENTATION_FASTER && m_nChosenSpeed > 0)
            m_nChosenSpeed = std::max(0, m_nChosenSpeed - kSpeedStep);
        ShowChosenSpeed();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CPresentationEffect::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    (void)nPos;
    CSliderCtrl* pSlider = Slider();
    // The scroll message hands over the sending control as a scroll bar pointer, so it is compared
    // by address. Other senders go to the base class.
    if (pSlider == nullptr || reinterpret_cast<CWnd*>(pScrollBar) != pSlider)
    {
        CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The codes of a thumb being dragged are passed over; the speed is read from the slider on the
    // other codes.
    if (nSBCode == TB_THUMBTRACK || nSBCode == TB_THUMBPOSITION)
        return;
    // A sample playing keeps its speed; the move counts from the next one.
    if (m_bPlaying)
        m_bSliderMoved = true;
    else
        m_nChosenSpeed = kMaxSpeed - pSlider->GetPos();
}

void CPresentationEffect::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPropertyPage::OnShowWindow(bShow, nStatus);
    // A hidden page plays no samples; showing it again starts the chain afresh.
    if (!bShow || m_bEnded)
    {
        KillTimer(kSampleTimer);
        return;
    }
    if (m_sample.GetSafeHwnd() != nullptr)
    {
        CRect rc;
        m_sample.GetClientRect(&rc);
        CClientDC dc(&m_sample);
        // Draws a picture at once, so the first play has something to change from.
        DrawSample(&dc, rc);
    }
    SetTimer(kSampleTimer, kFirstSampleDelay, nullptr);
}

void CPresentationEffect::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSampleTimer)
    {
        CPropertyPage::OnTimer(nIDEvent);
        return;
    }
    // Makes the timer fire once only. PlaySample sets it again at its end, so the pause counts
    // from the end of a play, however long that took.
    KillTimer(kSampleTimer);
    // The timer can be set again during a play, for instance when the effect list closes.
    // Returning here prevents a nested play, and the running one sets the timer when it ends.
    if (m_bEnded || m_bPlaying)
        return;
    PlaySample();
}

// Plays one change from the picture now in the sample area to a newly drawn one. The chosen speed
// is in force only for the play, unless OK has made it final.
void CPresentationEffect::PlaySample()
{
    if (m_sample.GetSafeHwnd() == nullptr)
        return;
    m_bPlaying = true;
    ++g_nSampleDigit;
    CRect rc;
    m_sample.GetClientRect(&rc);
    CClientDC dc(&m_sample);
    CBitmapDC picture;
    // The sides are at least 1, so an empty area still gives a valid bitmap size.
    picture.Create(&dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    DrawSample(&picture, rc);
    CRect rcPaper(rc);
    // The same inset as in DrawSample, so the effect covers the coloured page and leaves the black
    // border out.
    rcPaper.DeflateRect(kSampleInset, kSampleInset);
    IPresentationSampleTransitions& transitions = PresentationSampleTransitions();
    transitions.SetSpeed(m_nChosenSpeed);
    transitions.Play(&m_sample, rcPaper, picture.GetBitmap(), SelectedEffect());
    // OK may have come while the sample played: its speed stays in force.
    transitions.SetSpeed(m_bOK ? m_nChosenSpeed : m_nInitialSpeed);
    m_bPlaying = false;
    // The window may have gone during the play; the timer and the slider need it.
    if (GetSafeHwnd() == nullptr)
        return;
    if (!m_bEnded)
        SetTimer(kSampleTimer, kNextSampleDelay, nullptr);
    // Takes over a move that OnHScroll put off during the play. A thumb at 3000 gives speed 1000
    // for the next sample.
    if (m_bSliderMoved)
    {
        m_bSliderMoved = false;
        if (CSliderCtrl* pSlider = Slider())
            m_nChosenSpeed = kMaxSpeed - pSlider->GetPos();
    }
}

void CPresentationEffect::DrawSample(CDC* pDC, const CRect& rc)
{
    pDC->FillSolidRect(&rc, RGB(0, 0, 0));
    CRect rcInner(rc);
    rcInner.DeflateRect(kSampleInset, kSampleInset);
    if (rcInner.IsRectEmpty())
        return;
    pDC->FillSolidRect(&rcInner, kSampleColors[g_nSampleColor]);
    // Advanced with each picture drawn and wrapped from 6 to 0, so successive pictures differ in
    // colour. An area too small for the inset returns above and uses up no colour.
    g_nSampleColor = (g_nSampleColor + 1) % kSampleColors.size();

    LOGFONT lf{};
    if (CFont* pFont = GetFont())
        pFont->GetLogFont(&lf);
    // A negative height asks for the character height itself. An area 100 high gives -116, taller
    // than the area, so the digit fills the page and the clip below cuts what runs over.
    lf.lfHeight = -(rc.Height() + 16);
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    CFont font;
    font.CreateFontIndirect(&lf);
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rcInner);
    CFont* pOld = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    CString digit;
    // Only the last digit is shown: the counter's 10 appears as 0.
    digit.Format("%d", g_nSampleDigit % 10);
    pDC->DrawText(digit, &rcInner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The local font must leave the DC before it is destroyed at the end of this method; RestoreDC
    // then lifts the clip.
    pDC->SelectObject(pOld);
    pDC->RestoreDC(nSaved);
}

void CPresentationEffect::EndSamples()
{
    // Set first, as OnTimer, PlaySample and the list's closing look at it before they go on with
    // the samples. Greying the buttons keeps the sheet from being ended a second time while a play
    // is still finishing.
    m_bEnded = true;
    KillTimer(kSampleTimer);
    if (CWnd* pSheet = GetParent())
    {
        EnableItem(pSheet, IDOK, false);
        EnableItem(pSheet, IDCANCEL, false);
    }
}

void CPresentationEffect::OnOK()
{
    EndSamples();
    // Tells a PlaySample still running, and OnDestroy later, to leave the chosen speed in force.
    m_bOK = true;
    PresentationData data = m_pDoc->GetPresentationData();
    data.TransitionEffect = SelectedEffect();
    m_pDoc->GetPresentationData() = data;
    // A slider move made during a play that has not ended is taken over here, as the speed is
    // stored before PlaySample gets to it.
    if (m_bSliderMoved)
    {
        m_bSliderMoved = false;
        if (CSliderCtrl* pSlider = Slider())
            m_nChosenSpeed = kMaxSpeed - pSlider->GetPos();
    }
    IPresentationSampleTransitions& transitions = PresentationSampleTransitions();
    // SaveSpeed stores the speed in force, so the chosen one has to be set first.
    transitions.SetSpeed(m_nChosenSpeed);
    transitions.SaveSpeed();
    CPropertyPage::OnOK();
}

void CPresentationEffect::OnCancel()
{
    EndSamples();
    PresentationSampleTransitions().SetSpeed(m_nInitialSpeed);
    CPropertyPage::OnCancel();
}

void CPresentationEffect::OnDestroy()
{
    KillTimer(kSampleTimer);
    // Also covers a window destroyed without OnOK or OnCancel having run; after a cancel it sets
    // the same speed again.
    if (!m_bOK)
        PresentationSampleTransitions().SetSpeed(m_nInitialSpeed);
    CPropertyPage::OnDestroy();
}
