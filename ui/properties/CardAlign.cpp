/*
 * Edits card text alignment, minimum line and character counts and expansion, either for the
 * selected cards or, when the list pointer is null, for the defaults. OnInitDialog loads and
 * merges the values, the handlers record edits and set the flags that OnOK tests, and OnKillActive
 * refuses counts out of range. ApplyToCard serves both OnOK and the sample, so the preview card is
 * built by the same rules as the real ones.
 */
#include "ui/properties/CardAlign.h"

#include "document/OlvoDoc.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/DataExchange.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WinApp.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/CardDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <cstdio>
#include <memory>

IMPLEMENT_DYNAMIC(CCardAlign, CTextAlignPage)

namespace
{

constexpr UINT IDS_CARD_TOTAL = 40034;
constexpr UINT IDS_CARD_LINES_RANGE = 40376;
constexpr UINT IDS_CARD_CHARS_RANGE = 40377;
constexpr int kMinLines = 1, kMaxLines = 10;
constexpr int kMinChars = 2, kMaxChars = 40;

COlvoObjectPropertyPage* MakeCardAlign(const PropertyPageArgs& args)
{
    return new CCardAlign(args.pList);
}

const PropertyPageRegistration s_cardAlignRegistration(PropertyPageKind::CardAlign, &MakeCardAlign);

// The document of the main window's active view, if any.
COlvoDoc* ActiveDocument()
{
    // Each step may fail: no application, a main window that is not a frame, no active frame, or a
    // document of another class. All of these end in null, which the caller must test.
    CWinApp* pApp = AfxGetApp();
    auto* pMain = pApp != nullptr ? dynamic_cast<CFrameWnd*>(pApp->m_pMainWnd) : nullptr;
    if (pMain == nullptr)
        return nullptr;
    CFrameWnd* pFrame = pMain->GetActiveFrame();
    return pFrame != nullptr ? dynamic_cast<COlvoDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

// Mixed values leave the table's default style as it is, and a table without a default is left
// alone.
void SetDefaultAlignment(CStyleTable& table, int nHorz, int nVert)
{
    StyleEntry* pDefault = table.FindDefault();
    if (pDefault == nullptr)
        return;
    if (nHorz != kMixedValue)
        pDefault->AlignHorz = nHorz;
    if (nVert != kMixedValue)
        pDefault->AlignVert = nVert;
}

} // namespace

// ---------------------------------------------------------------------------

QWidget* CCardSampleArea::CreateWidget(QWidget* pParentWidget)
{
    // The qualified call goes past CStatic to CWnd, so the area gets the widget of a bare window.
    return CWnd::CreateWidget(pParentWidget);
}

void CCardSampleArea::OnPaint()
{
    CPaintDC dc(this);
    m_page.DrawSample(&dc);
}

BOOL CCardSampleArea::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as done. DrawSample fills the whole area before anything else,
    // so erasing first would only add flicker.
    return TRUE;
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CCardAlign, CTextAlignPage)
ON_EN_CHANGE(IDC_CARD_LINES, &CCardAlign::OnLines), ON_EN_CHANGE(IDC_CARD_CHARS, &CCardAlign::OnChars),
    ON_COMMAND_RANGE(IDC_CARD_EXPAND_NONE, IDC_CARD_EXPAND_RIGHT, &CCardAlign::OnExpand),
    END_COMMAND_MAP()

        CCardAlign::CCardAlign(COlvoObject* pList)
    : CTextAlignPage(IDD_CARD_ALIGN), m_pList(pList), m_cardSample(*this)
{
}

CCardAlign::~CCardAlign()
{
    DestroyWindow();
}

void CCardAlign::DoDataExchange(CDataExchange* pDX)
{
    // The sample is the card's own, not the base's text sample.
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    // The exchange can run more than once, but the controls are bound only the first time.
    if (m_lines.GetSafeHwnd() == nullptr)
    {
        DDX_Control(pDX, IDC_CARD_LINES, m_lines);
        DDX_Control(pDX, IDC_CARD_CHARS, m_chars);
        DDX_Control(pDX, IDC_CARD_SAMPLE, m_cardSample);
    }
}

BOOL CCardAlign::OnInitDialog()
{
    // Until this is cleared, OnCount ignores the messages caused by filling the boxes, and
    // UpdateSample draws nothing.
    m_bShowing = true;
    CTextAlignPage::OnInitDialog();
    m_lines.SetRange(kMinLines, kMaxLines);
    m_chars.SetRange(kMinChars, kMaxChars);
    // No list means the defaults are edited: alignment comes from the program's default style,
    // counts and expansion from the profile.
    if (m_pList == nullptr)
    {
        if (const StyleEntry* pDefault = GetAppStyleTable().FindDefault())
        {
            m_nAlignHorz = pDefault->AlignHorz;
            m_nAlignVert = pDefault->AlignVert;
        }
        const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
        m_nLines = info.CardLineCount;
        m_nChars = info.CardCharCount;
        m_nExpand = info.CardExpand;
    }
    else
    {
        bool bFirst = true;
        for (COlvoObject* p : SelectedPageElements(m_pList, false))
        {
            int nHorz = 0, nVert = 0;
            p->GetAlignment(nHorz, nVert);
            const CSize minimum = p->GetCardMinimumSize();
            const int nExpand = p->GetCardExpand();
            if (bFirst)
            {
                bFirst = false;
                // Holds a card only while it is the sole one; the second card sets it back to
                // null.
                m_pSingle = p;
                m_nAlignHorz = nHorz;
                m_nAlignVert = nVert;
                m_nChars = minimum.cx;
                m_nLines = minimum.cy;
                m_nExpand = nExpand;
                continue;
            }
            m_pSingle = nullptr;
            MergeValue(m_nAlignHorz, nHorz);
            MergeValue(m_nAlignVert, nVert);
            MergeValue(m_nExpand, nExpand);
            // Counts that differ get their own marker, kMixedCount, which OnKillActive lets
            // through its range check.
            if (m_nChars != minimum.cx)
                m_nChars = kMixedCount;
            if (m_nLines != minimum.cy)
                m_nLines = kMixedCount;
        }
    }
    // The button IDs must run in the order of the alignment values, since the offset from the
    // first ID is compared with the stored value. A mixed alignment matches no offset and leaves
    // every button of the group unchecked.
    for (UINT nID = IDC_TEXT_ALIGN_LEFT; nID <= IDC_TEXT_ALIGN_JUSTIFY; ++nID)
        CheckDlgButton(static_cast<int>(nID), m_nAlignHorz == static_cast<int>(nID - IDC_TEXT_ALIGN_LEFT));
    for (UINT nID = IDC_TEXT_ALIGN_TOP; nID <= IDC_TEXT_ALIGN_VJUSTIFY; ++nID)
        CheckDlgButton(static_cast<int>(nID), m_nAlignVert == static_cast<int>(nID - IDC_TEXT_ALIGN_TOP));
    // A mixed count is negative, so its box is not filled.
    if (m_nLines >= 0)
        m_lines.SetValue(m_nLines);
    if (m_nChars >= 0)
        m_chars.SetValue(m_nChars);
    ShowTotal();
    for (UINT nID = IDC_CARD_EXPAND_NONE; nID <= IDC_CARD_EXPAND_RIGHT; ++nID)
        CheckDlgButton(static_cast<int>(nID), m_nExpand == static_cast<int>(nID - IDC_CARD_EXPAND_NONE));
    // Filling the controls is not an edit, so the flags are cleared once everything is shown.
    // m_bShowing must fall before UpdateSample, which would otherwise return at once.
    m_bChanged = false;
    m_bReset = false;
    m_bTouched = false;
    m_bShowing = false;
    UpdateSample();
    return TRUE;
}

// The second figure halves the characters per line first, rounding down: 4 lines of 21 characters
// give 84 and 40. If either count is mixed, the total is blank.
void CCardAlign::ShowTotal()
{
    CString text;
    if (m_nLines >= 0 && m_nChars >= 0)
        text.Format(LoadProgramString(IDS_CARD_TOTAL), m_nChars * m_nLines, m_nLines * (m_nChars / 2));
    SetDlgItemText(IDC_CARD_TOTAL, text);
}

// nValue refers to m_nLines or m_nChars, so the test for mixed counts already sees the new number.
// While the other count is still mixed, only m_bTouched is set: OnOK will write the edit, but the
// total and sample wait.
void CCardAlign::OnCount(int& nValue, CNumericEdit& edit)
{
    if (m_bShowing)
        return;
    nValue = edit.GetValue();
    m_bTouched = true;
    if (m_nLines < 0 || m_nChars < 0)
        return;
    ShowTotal();
    m_bChanged = true;
    UpdateSample();
}

void CCardAlign::OnLines()
{
    OnCount(m_nLines, m_lines);
}

void CCardAlign::OnChars()
{
    OnCount(m_nChars, m_chars);
}

void CCardAlign::OnExpand(UINT nID)
{
    m_nExpand = static_cast<int>(nID - IDC_CARD_EXPAND_NONE);
    m_bChanged = true;
    m_bTouched = true;
    UpdateSample();
}

BOOL CCardAlign::OnKillActive()
{
    if (!CTextAlignPage::OnKillActive())
        return FALSE;
    // A mixed count passes, as it writes nothing. Any other must be 1 to 10 lines here and 2 to 40
    // characters below; a wrong one keeps the page open with the focus in its box.
    if (m_nLines != kMixedCount && (m_nLines < kMinLines || m_nLines > kMaxLines))
    {
        ShowMessageId(IDS_CARD_LINES_RANGE, MB_OK | MB_ICONEXCLAMATION, 0);
        GotoDlgCtrl(&m_lines);
        return FALSE;
    }
    if (m_nChars != kMixedCount && (m_nChars < kMinChars || m_nChars > kMaxChars))
    {
        ShowMessageId(IDS_CARD_CHARS_RANGE, MB_OK | MB_ICONEXCLAMATION, 0);
        GotoDlgCtrl(&m_chars);
        return FALSE;
    }
    return TRUE;
}

void CCardAlign::ApplyToCard(COlvoObject& card)
{
    StyleData& s = *card.GetStyle();
    // Written to the block itself: the element's setters would mark the
    // alignment as set by hand after a named style cleared the mark.
    if (m_nAlignHorz != kMixedValue)
        s.AlignHorz = m_nAlignHorz;
    if (m_nAlignVert != kMixedValue)
        s.AlignVert = m_nAlignVert;
    ApplyModifiedBit(s, StyleData::ModifiedAlign, m_bReset, m_bChanged);
    // Starts from the card's own minimum, so a mixed count keeps that card's figure. Setting 6
    // lines with mixed characters turns a card of 20 by 4 into 20 by 6.
    CSize minimum = card.GetCardMinimumSize();
    if (m_nLines > 0)
        minimum.cy = m_nLines;
    if (m_nChars > 1)
        minimum.cx = m_nChars;
    card.SetCardSizeAndMinimum(minimum.cx, minimum.cy);
    // A card whose expansion is left as it is still grows back to its text.
    card.SetCardExpand(m_nExpand != kMixedValue ? m_nExpand : card.GetCardExpand());
}

void CCardAlign::OnOK()
{
    // The new alignment goes to the program's default style and also to that of the active
    // document, if there is one. Lines below 1 and characters below 2 leave the profile's counts
    // unchanged.
    if (m_pList == nullptr)
    {
        SetDefaultAlignment(GetAppStyleTable(), m_nAlignHorz, m_nAlignVert);
        SystemInformationSettings& info = GetProgramSettings().SystemInformation;
        if (m_nLines > 0)
            info.CardLineCount = m_nLines;
        if (m_nChars > 1)
            info.CardCharCount = m_nChars;
        if (m_nExpand != kMixedValue)
            info.CardExpand = m_nExpand;
        if (COlvoDoc* pDoc = ActiveDocument())
            SetDefaultAlignment(pDoc->GetStyleTable(), m_nAlignHorz, m_nAlignVert);
    }
    else if (m_bTouched || m_bChanged || m_bReset)
    {
        // The alignment goes straight into the style block, past the element's setters, so the
        // cached drawing and the bounds are dropped here for each card.
        for (COlvoObject* p : SelectedPageElements(m_pList, false))
        {
            ApplyToCard(*p);
            p->ClearDrawCache();
            p->InvalidateBounds();
        }
    }
    CTextAlignPage::OnOK();
}

// Paints at once through a client DC instead of waiting for a paint message. The handle test
// covers calls made before the sample control is bound.
void CCardAlign::UpdateSample()
{
    if (m_bShowing || m_cardSample.GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(&m_cardSample);
    DrawSample(&dc);
}

void CCardAlign::DrawSample(CDC* pDC)
{
    CRect rc;
    m_cardSample.GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_3DFACE));
    rc.DeflateRect(1, 1);
    // Both counts must be known and usable to build a card; otherwise the area stays plain.
    if (m_nLines <= 0 || m_nChars <= 1 || rc.IsRectEmpty())
        return;
    auto pCard = std::make_unique<COlvoObject>(ElementKind::Card, &GetAppStyleTable());
    CString text;
    if (m_pSingle != nullptr)
        text = m_pSingle->GetText();
    // Several cards, no cards or a single empty one all fall back to the text of the sample
    // control itself.
    if (text.IsEmpty())
        m_cardSample.GetWindowText(text);
    pCard->SetText(text);
    ApplyToCard(*pCard);
    StyleData& s = *pCard->GetStyle();
    // The card is measured with Shadow at 1 whatever its own value, which is put back before it is
    // drawn.
    const auto nShadow = s.Shadow;
    s.Shadow = 1;
    CRect rcCard = pCard->GetRect(100, true, false, false, false);
    s.Shadow = nShadow;
    rcCard.InflateRect(3, 3);
    CRect rcDraw = rc;
    // A card that fits is centred: 120 pixels wide in an area of 200, it starts 40 from the left
    // edge. A larger one gets the whole area as its drawing rectangle.
    if (rcCard.Width() <= rc.Width() && rcCard.Height() <= rc.Height())
    {
        rcDraw.left = rc.left + (rc.Width() - rcCard.Width()) / 2;
        rcDraw.top = rc.top + (rc.Height() - rcCard.Height()) / 2;
        rcDraw.right = rcDraw.left + rcCard.Width();
        rcDraw.bottom = rcDraw.top + rcCard.Height();
    }
    pCard->DrawPreview(pDC, rcDraw, true, false, true);
}
