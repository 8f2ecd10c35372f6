/*
 * Edits one DWORD that packs a transparency switch and a colour, beside a picture from which the
 * colour can be picked. OnInitDialog unpacks the value into the check box and the colour button,
 * then replaces the placeholder area with a holder window sized for the bitmap and puts the
 * picture in it. A click on a framed picture reaches the frame first, which passes it to the
 * dialog, where OnPictureClicked reads the pixel from the bitmap itself. While the dialog runs the
 * controls hold the state; m_dwValue is written in OnOK alone, so after a cancel GetValue still
 * gives the value passed in.
 */
#include "ui/properties/TransparencyDialog.h"

#include "framework/gdi/Dc.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Cursor.h"
#include "framework/win/DataExchange.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/PictureDialogs.h"
#include "resources/Program/ProgramResources.h"

#include <algorithm>

namespace
{

constexpr DWORD kTransparentBit = 0x80000000;
// Bits 24 to 30 are in neither mask and are lost when OnOK packs the value: 0x81FF0000 with its
// colour left alone comes back as 0x80FF0000.
constexpr DWORD kColorMask = 0x00FFFFFF;

} // namespace

BOOL CTransparencyPicture::OnSetCursor(CWnd*, UINT, UINT)
{
    if (HCURSOR hCursor = ProgramResources().LoadCursor(MAKEINTRESOURCE(IDC_TRANSPARENT_CURSOR)))
    {
        ::SetCursor(hCursor);
        // TRUE says the pointer has been set, so the default handling does not put the arrow back
        // over it.
        return TRUE;
    }
    return FALSE;
}

BOOL CTransparencyFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pChild = GetWindow(GW_CHILD);
    CWnd* pParent = GetParent();
    // A static control notifies its direct parent, which is this frame and not the dialog. The
    // message goes on unchanged, so the dialog's command map sees the picture's own id and
    // notification code.
    if (pChild != nullptr && pParent != nullptr && LOWORD(wParam) == pChild->GetDlgCtrlID())
    {
        pParent->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CStatic::OnCommand(wParam, lParam);
}

BEGIN_COMMAND_MAP(CTransparencyDialog, CDialog)
ON_BN_CLICKED(IDC_TRANSPARENT_ON, &CTransparencyDialog::OnTransparentOn),
    ON_BN_CLICKED(IDC_TRANSPARENT_COLOR, &CTransparencyDialog::OnColor),
    ON_STN_CLICKED(IDC_TRANSPARENT_PICTURE, &CTransparencyDialog::OnPictureClicked),
    END_COMMAND_MAP()

        CTransparencyDialog::CTransparencyDialog(DWORD dwValue, CBitmap* pBitmap, CWnd* pParent)
    : CDialog(IDD_TRANSPARENCY, pParent), m_dwValue(dwValue), m_pBitmap(pBitmap)
{
}

CTransparencyDialog::~CTransparencyDialog()
{
    // Done in this body because the members are destroyed after it, and the window's children are
    // among them.
    DestroyWindow();
}

void CTransparencyDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange can run more than once; the button is attached only while m_color has no
    // window.
    if (m_color.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, IDC_TRANSPARENT_COLOR, m_color);
}

CWnd* CTransparencyDialog::GetPictureHolder() const
{
    if (m_pPreview != nullptr && m_pPreview->GetSafeHwnd() != nullptr)
        return m_pPreview.get();
    return m_frame.GetSafeHwnd() != nullptr ? const_cast<CTransparencyFrame*>(&m_frame) : nullptr;
}

BOOL CTransparencyDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool bOn = (m_dwValue & kTransparentBit) != 0;
    CheckDlgButton(IDC_TRANSPARENT_ON, bOn ? BST_CHECKED : BST_UNCHECKED);
    m_color.SetColor(m_dwValue & kColorMask);
    m_color.ShowColor(bOn);

    CWnd* pArea = GetDlgItem(IDC_TRANSPARENT_AREA);
    // Without a bitmap the dialog still works as a switch and a colour: no holder or picture is
    // made, and OnPictureClicked returns at once.
    if (pArea == nullptr || m_pBitmap == nullptr || m_pBitmap->GetSafeHandle() == nullptr)
        return TRUE;
    CRect area;
    pArea->GetWindowRect(&area);
    ScreenToClient(&area);
    // The holder is created under the same id, so the placeholder goes once its rectangle is
    // known.
    pArea->DestroyWindow();

    BITMAP bm{};
    m_pBitmap->GetBitmap(&bm);
    const CSize bitmap(bm.bmWidth, bm.bmHeight);
    // The size needed with a sunken edge on both sides: with 2-pixel edges a 100 x 50 bitmap needs
    // 104 x 54. An exact fit counts as fitting, as the tests below are strict.
    const CSize b(bitmap.cx + 2 * GetSystemMetrics(SM_CXEDGE), bitmap.cy + 2 * GetSystemMetrics(SM_CYEDGE));
    const bool bWider = b.cx > area.Width();
    const bool bTaller = b.cy > area.Height();

    CWnd* pHolder = nullptr;
    if (bWider || bTaller)
    {
        CRect rc = area;
        if (!bTaller)
        {
            // One bar only: the window takes its thickness too, so no row is hidden.
            const int cy = std::min(area.Height(), b.cy + GetSystemMetrics(SM_CYHSCROLL));
            // Centred in the area: with a height of 200, b.cy 54 and a bar of 17, cy is 71 and the
            // window starts 64 below the area's top.
            rc.top = area.top + (area.Height() - cy) / 2;
            rc.bottom = rc.top + cy;
        }
        else if (!bWider)
        {
            const int cx = std::min(area.Width(), b.cx + GetSystemMetrics(SM_CXVSCROLL));
            rc.left = area.left + (area.Width() - cx) / 2;
            rc.right = rc.left + cx;
        }
        m_pPreview = std::make_unique<CImagePreviewWnd>();
        m_pPreview->Create(rc, this, IDC_TRANSPARENT_AREA);
        pHolder = m_pPreview.get();
    }
    else
    {
        const CRect rc(CPoint(area.left + (area.Width() - b.cx) / 2, area.top + (area.Height() - b.cy) / 2), b);
        m_frame.CreateEx(WS_EX_CLIENTEDGE, "Static", "", WS_CHILD | WS_VISIBLE, rc, this, IDC_TRANSPARENT_AREA);
        pHolder = &m_frame;
    }
    m_picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY, CRect(0, 0, bitmap.cx, bitmap.cy), pHolder,
                     IDC_TRANSPARENT_PICTURE);
    m_picture.SetBitmap(static_cast<HBITMAP>(m_pBitmap->GetSafeHandle()));
    if (m_pPreview != nullptr)
        m_pPreview->ShowScrollBar(SB_BOTH, TRUE);

    if (m_pPreview != nullptr)
    {
        // The bar of an axis that does not scroll goes first, so the page
        // of the other is the client extent it leaves.
        if (!bWider)
            m_pPreview->ShowScrollBar(SB_HORZ, FALSE);
        if (!bTaller)
            m_pPreview->ShowScrollBar(SB_VERT, FALSE);
        CRect client;
        m_pPreview->GetClientRect(&client);
        for (int nBar : {SB_HORZ, SB_VERT})
        {
            if (!(nBar == SB_HORZ ? bWider : bTaller))
                continue;
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMax = nBar == SB_HORZ ? bitmap.cx : bitmap.cy;
            si.nPage = static_cast<UINT>(nBar == SB_HORZ ? client.Width() : client.Height());
            m_pPreview->SetScrollInfo(nBar, &si, TRUE);
        }
    }
    return TRUE;
}

void CTransparencyDialog::OnTransparentOn()
{
    m_color.ShowColor(IsDlgButtonChecked(IDC_TRANSPARENT_ON) == BST_CHECKED);
}

void CTransparencyDialog::OnColor()
{
    // Using the colour button turns the switch on, since OnOK drops the colour while the switch is
    // off.
    CheckDlgButton(IDC_TRANSPARENT_ON, BST_CHECKED);
    m_color.ShowColor(true);
}

void CTransparencyDialog::OnPictureClicked()
{
    if (m_pBitmap == nullptr || m_pBitmap->GetSafeHandle() == nullptr || m_picture.GetSafeHwnd() == nullptr)
        return;
    // The click notification carries no position, so the message's screen point is used. Its
    // halves are signed: left of the primary monitor a low word of 0xFFF6 means -10.
    const DWORD dwPos = GetMessagePos();
    CPoint pt(static_cast<short>(LOWORD(dwPos)), static_cast<short>(HIWORD(dwPos)));
    m_picture.ScreenToClient(&pt);
    BITMAP bm{};
    m_pBitmap->GetBitmap(&bm);
    if (pt.x < 0 || pt.y < 0 || pt.x >= bm.bmWidth || pt.y >= bm.bmHeight)
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr))
        return;
    CBitmap* pOld = mem.SelectObject(m_pBitmap);
    const COLORREF clr = mem.GetPixel(pt);
    mem.SelectObject(pOld);
    m_color.SetColor(clr & kColorMask);
    m_color.ShowColor(true);
    CheckDlgButton(IDC_TRANSPARENT_ON, BST_CHECKED);
}

void CTransparencyDialog::OnOK()
{
    // Off is 0 as a whole, without the colour. Black with the switch on is 0x80000000, so the two
    // stay distinct.
    m_dwValue = IsDlgButtonChecked(IDC_TRANSPARENT_ON) == BST_CHECKED
                    ? (kTransparentBit | (m_color.GetColor() & kColorMask))
                    : 0;
    CDialog::OnOK();
}
