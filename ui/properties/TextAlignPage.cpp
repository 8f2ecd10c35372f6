/*
 * Keeps a pair of alignment values in step with two rows of radio buttons and a sample, and draws
 * the rotated captions of the direction buttons. A click stores the new value, marks the page
 * changed and redraws the sample; OK copies the values to the style block if one was set. Derived
 * pages override the virtual update methods, so opening, clicking and resetting all reach their
 * versions. The direction button works apart from the page: setting a code builds a turned font,
 * and drawing reads the angle back from that font.
 */
#include "ui/properties/TextAlignPage.h"

#include "foundation/textlayout/TextDraw.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/DataExchange.h"
#include "resources/Program/ProgramDialogs.h"

#include <cstring>

namespace
{

// The position in each table is the alignment value. OnHorz and OnVert get the same value by
// subtracting the first id, so the ids must stay consecutive and in this order.
constexpr UINT kHorz[] = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT, IDC_TEXT_ALIGN_JUSTIFY};
constexpr UINT kVert[] = {IDC_TEXT_ALIGN_TOP, IDC_TEXT_ALIGN_MIDDLE, IDC_TEXT_ALIGN_BOTTOM, IDC_TEXT_ALIGN_VJUSTIFY};

} // namespace

IMPLEMENT_DYNAMIC(CTextAlignPage, COlvoObjectPropertyPage)

BEGIN_COMMAND_MAP(CTextAlignPage, COlvoObjectPropertyPage)
ON_COMMAND_RANGE(IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_JUSTIFY, &CTextAlignPage::OnHorz),
    ON_COMMAND_RANGE(IDC_TEXT_ALIGN_TOP, IDC_TEXT_ALIGN_VJUSTIFY, &CTextAlignPage::OnVert),
    END_COMMAND_MAP()

        CTextAlignPage::CTextAlignPage(UINT nIDTemplate, UINT nIDCaption)
    : COlvoObjectPropertyPage(nIDTemplate, nIDCaption)
{
}

CTextAlignPage::~CTextAlignPage() = default;

// Before the dialog is set up this just stores the values, and OnInitDialog shows them later.
// Afterwards the radios and the sample follow at once.
void CTextAlignPage::SetAlignment(int nHorz, int nVert)
{
    m_nAlignHorz = nHorz;
    m_nAlignVert = nVert;
    if (m_bInitialized && GetSafeHwnd() != nullptr)
        UpdateControls();
}

void CTextAlignPage::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_ALIGN_SAMPLE, m_sample);
}

BOOL CTextAlignPage::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    if (m_bVertLocked)
    {
        for (UINT nID : kVert)
        {
            if (CWnd* pRadio = GetDlgItem(static_cast<int>(nID)))
                pRadio->EnableWindow(FALSE);
        }
    }
    m_bInitialized = true;
    UpdateControls();
    // Cleared last, so that filling the controls does not count as an edit by the user.
    m_bChanged = false;
    m_bReset = false;
    return TRUE;
}

void CTextAlignPage::UpdateControls()
{
    for (int i = 0; i < 4; i++)
    {
        // A mixed value of -1 equals no index, so all four radios of that row end up unchecked.
        CheckDlgButton(static_cast<int>(kHorz[i]), m_nAlignHorz == i ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(static_cast<int>(kVert[i]), m_nAlignVert == i ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdateSample();
}

void CTextAlignPage::UpdateSample()
{
    if (m_sample.GetSafeHwnd() == nullptr)
        return;
    LOGFONT lf{};
    if (CFont* pFont = GetFont())
        pFont->GetLogFont(&lf);
    // The entry is filled from the dialog font first. A mixed alignment then keeps whatever the
    // entry holds by default, because the sample has to be drawn some way.
    StyleEntry entry;
    entry.SetFromLogFonts(lf, lf);
    if (m_nAlignHorz != -1)
        entry.AlignHorz = m_nAlignHorz;
    if (m_nAlignVert != -1)
        entry.AlignVert = m_nAlignVert;
    m_sample.SetStyle(entry);
    if (m_nDirection >= 0)
        m_sample.SetDirection(m_nDirection);
}

void CTextAlignPage::OnHorz(UINT nID)
{
    m_nAlignHorz = static_cast<int>(nID - IDC_TEXT_ALIGN_LEFT);
    m_bChanged = true;
    UpdateSample();
}

void CTextAlignPage::OnVert(UINT nID)
{
    m_nAlignVert = static_cast<int>(nID - IDC_TEXT_ALIGN_TOP);
    m_bChanged = true;
    UpdateSample();
}

bool CTextAlignPage::CanResetToStyle()
{
    return true;
}

void CTextAlignPage::ResetToStyle(StyleEntry* pEntry)
{
    m_nAlignHorz = pEntry != nullptr ? pEntry->AlignHorz : 0;
    if (!m_bVertLocked)
        m_nAlignVert = pEntry != nullptr ? pEntry->AlignVert : 0;
    // A reset replaces earlier edits, so the changed flag drops. A click after the reset raises it
    // again while the reset flag stays, and derived pages can see both.
    m_bChanged = false;
    m_bReset = true;
    if (m_bInitialized && GetSafeHwnd() != nullptr)
        UpdateControls();
}

void CTextAlignPage::OnOK()
{
    COlvoObjectPropertyPage::OnOK();
    if (m_pStyle == nullptr)
        return;
    // A mixed value is left as each element has it.
    if (m_nAlignHorz != -1)
        m_pStyle->AlignHorz = m_nAlignHorz;
    if (!m_bVertLocked && m_nAlignVert != -1)
        m_pStyle->AlignVert = m_nAlignVert;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDirectionButton, CButton)

CDirectionButton::CDirectionButton() = default;

CDirectionButton::~CDirectionButton()
{
    // The window goes before the font it shows.
    DestroyWindow();
}

BOOL CDirectionButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // The caption is drawn here, turned; the toolkit's button cannot turn it.
    cs.style = (cs.style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CDirectionButton::SetDirection(int nDirection)
{
    if (nDirection == m_nDirection)
        return;
    m_nDirection = nDirection;
    if (GetSafeHwnd() == nullptr || GetFont() == nullptr)
        return;
    LOGFONT lf{};
    GetFont()->GetLogFont(&lf);
    // The font in use may already be a vertical face: one "@" at most.
    char face[LF_FACESIZE] = {};
    // The pointer skips an existing "@", so "@Face" becomes "Face" for a horizontal code and stays
    // "@Face", not "@@Face", for a vertical one.
    const char* pszFace = lf.lfFaceName[0] == '@' ? lf.lfFaceName + 1 : lf.lfFaceName;
    if (IsVerticalTextDirection(nDirection))
    {
        face[0] = '@';
        CopyFixedString(face + 1, LF_FACESIZE - 1, pszFace);
    }
    else
        CopyFixedString(face, LF_FACESIZE, pszFace);
    std::memcpy(lf.lfFaceName, face, LF_FACESIZE);
    lf.lfEscapement = TextDirectionToEscapement(nDirection);
    lf.lfOrientation = lf.lfEscapement;
    auto pFont = std::make_unique<CFont>();
    if (!pFont->CreateFontIndirect(&lf))
        return;
    // The new font is set before m_pFont releases the old one, so the button is not left holding a
    // deleted font.
    SetFont(pFont.get(), FALSE);
    m_pFont = std::move(pFont);
    Invalidate();
    UpdateWindow();
}

// The escapement is in tenths of a degree, counter-clockwise, and the extent is that of the
// unturned text. With 900, a 20 by 100 box at 0,0 and a 40 by 12 caption, the start is x = (20 -
// 12) / 2 = 4 and y = 100 - (100 - 40) / 2 = 70. The text then climbs from 70 to 30, centred both
// ways.
CPoint CDirectionButton::CaptionOrigin(int nEscapement, const CRect& rc, CSize sz)
{
    const int w = rc.Width();
    const int h = rc.Height();
    switch (nEscapement)
    {
    case 900:
        return {rc.left + (w - sz.cy) / 2, rc.bottom - (h - sz.cx) / 2};
    case 1800:
        return {rc.right - (w - sz.cx) / 2, rc.bottom - (h - sz.cy) / 2};
    case 2700:
        return {rc.right - (w - sz.cy) / 2, rc.top + (h - sz.cx) / 2};
    default:
        return {rc.left + (w - sz.cx) / 2, rc.top + (h - sz.cy) / 2};
    }
}

void CDirectionButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rc(lpDIS->rcItem);
    const bool bPushed = (lpDIS->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    CRect rcEdge(rc);
    pDC->DrawEdge(&rcEdge, bPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    CString strCaption;
    GetWindowText(strCaption);
    CFont* pOldFont = GetFont() != nullptr ? pDC->SelectObject(GetFont()) : nullptr;
    LOGFONT lf{};
    if (GetFont() != nullptr)
        GetFont()->GetLogFont(&lf);
    const CSize sz = pDC->GetTextExtent(strCaption);
    // The angle comes from the font actually set, so the position matches the drawn text even if
    // SetDirection could not create a new font.
    CPoint pt = CaptionOrigin(lf.lfEscapement, rc, sz);
    if (bPushed)
        pt.Offset(1, 1);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor((lpDIS->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // With TA_UPDATECP the text starts at the current position set by MoveTo, and the 0, 0 given
    // to TextOut is ignored.
    const UINT nOldAlign = pDC->SetTextAlign(TA_UPDATECP);
    pDC->MoveTo(pt);
    pDC->TextOut(0, 0, strCaption);
    pDC->SetTextAlign(nOldAlign);
    if (lpDIS->itemState & ODS_FOCUS)
    {
        CRect rcFocus(rc);
        rcFocus.DeflateRect(3, 3);
        pDC->DrawFocusRect(&rcFocus);
    }
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
}
