/*
 * Shows the wizard's answers for a last look and draws a small model of an exported page with its
 * navigation below. The dialog works on the caller's settings by reference. Its sample frame calls
 * back into DrawSample at each paint, which measures the band first and gives the page the space
 * that is left. The text and button painters are free functions, so other windows can draw the
 * same samples.
 */
#include "ui/export/HtmlPresentationConfirmDialog.h"

#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "framework/core/Color.h"
#include "framework/core/FileBytes.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/DataExchange.h"
#include "framework/win/PaintDc.h"
#include "resources/Program/HtmlExportDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CHtmlPresentationConfirmDialog, CDialog)

namespace
{
constexpr int kBand = 32;
constexpr int kMaxBand = 48;
// Pictures for links are small; this only keeps a huge file out of memory.
constexpr ULONGLONG kMaxPictureBytes = 64ull << 20;

// An empty path, a failed read and an empty file all count as no picture.
bool ReadPicture(const CString& strPath, std::vector<BYTE>& bytes)
{
    return !strPath.IsEmpty() && ReadFileBytes(strPath, bytes, kMaxPictureBytes) && !bytes.empty();
}

// The direction must be a unit step along one axis. For (1, 0) and a tip at (50, 20) the other
// corners are (42, 22) and (42, 18).
void Arrow(CDC* pDC, POINT tip, int dx, int dy)
{
    // An arrowhead 8 long and 4 wide, pointing along (dx, dy).
    const POINT pts[3] = {
        tip, {tip.x - dx * 8 + dy * 2, tip.y - dy * 8 + dx * 2}, {tip.x - dx * 8 - dy * 2, tip.y - dy * 8 - dx * 2}};
    pDC->Polygon(pts, 3);
}
} // namespace

void DrawActionSampleText(CDC* pDC, const CRect& rc, const char* pszBack, const char* pszNext)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 128));
    CString text;
    text.Format("%s %s", pszBack, pszNext);
    CRect r = rc;
    pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Both buttons take the size of the larger text. With texts 30 and 40 wide and 13 high, each is 56
// by 21 and the pair is 120 wide, so in a 200 wide rectangle it starts 40 from the left.
void DrawActionSampleButtons(CDC* pDC, const CRect& rc, const char* pszBack, const char* pszNext)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const CSize back = pDC->GetTextExtent(CString(pszBack));
    const CSize next = pDC->GetTextExtent(CString(pszNext));
    const int w = std::max(back.cx, next.cx) + 16;
    const int h = std::max(back.cy, next.cy) + 8;
    const int x = rc.left + (rc.Width() - (w * 2 + 8)) / 2;
    const int y = rc.top + (rc.Height() - h) / 2;
    CRect first(x, y, x + w, y + h);
    CRect second(x + w + 8, y, x + w * 2 + 8, y + h);
    for (auto [pRect, pszText] : {std::pair{&first, pszBack}, std::pair{&second, pszNext}})
    {
        CRect edge = *pRect;
        pDC->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        CRect text = *pRect;
        pDC->DrawText(CString(pszText), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// Image links are measured from the files at each call. Heights of 20 and 40 give 40, a height of
// 100 gives 48, and no readable picture gives 32.
int HtmlSampleBandHeight(const CHtmlExportSettings& s)
{
    if (s.m_ActionType != 1)
        return kBand;
    int nTallest = 0;
    for (const CString* p : {&s.m_BackItem, &s.m_NextItem})
    {
        std::vector<BYTE> bytes;
        if (ReadPicture(*p, bytes))
            nTallest = std::max<int>(nTallest, GetImageSize(bytes.data(), bytes.size()).cy);
    }
    return std::clamp(nTallest, kBand, kMaxBand);
}

// ---- the sample frame

QWidget* CHtmlSampleFrame::CreateWidget(QWidget* pParentWidget)
{
    // A plain window, painted through OnPaint.
    return CWnd::CreateWidget(pParentWidget);
}

// Reports the background as done, because OnPaint fills the whole client area itself; erasing
// first would only add flicker.
BOOL CHtmlSampleFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CHtmlSampleFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CRect edge = rc;
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    // Stays null when the parent has no font, and then nothing is put back. Otherwise the old font
    // must return before the device context ends, since the selected one belongs to the parent.
    CFont* pOld = nullptr;
    if (CWnd* pParent = GetParent(); pParent != nullptr && pParent->GetFont() != nullptr)
        pOld = dc.SelectObject(pParent->GetFont());
    if (m_paint)
        m_paint(&dc, rc);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
}

// ---- the dialog

CHtmlPresentationConfirmDialog::CHtmlPresentationConfirmDialog(CHtmlExportSettings& settings, CWnd* pParent)
    : CDialog(IDD_HTML_CONFIRM, pParent), m_settings(settings)
{
}

CHtmlPresentationConfirmDialog::~CHtmlPresentationConfirmDialog() = default;

void CHtmlPresentationConfirmDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange runs both ways, so OK reads the folder control back into the settings as well.
    DDX_Text(pDX, IDC_HTML_FOLDER, m_settings.m_strFolder);
    DDX_Check(pDX, IDC_HTML_CONFIRM_BROWSER, m_settings.m_bOpenAfter);
}

BOOL CHtmlPresentationConfirmDialog::OnInitDialog()
{
    AfxSubclassDlgItem(&m_sample, IDC_HTML_CONFIRM_SAMPLE, this);
    // Capturing this is sound because the frame is a member and its painter cannot outlive the
    // dialog.
    m_sample.SetPainter([this](CDC* pDC, const CRect& rc) { DrawSample(pDC, rc); });
    CDialog::OnInitDialog();
    CString text;
    text.Format(LoadProgramString(40081), m_settings.m_StartPage, m_settings.m_EndPage);
    SetDlgItemText(IDC_HTML_CONFIRM_PAGES, text);
    return TRUE;
}

// The exchange comes before the write, so the file gets the browser tick as it stands now. Cancel
// does neither.
void CHtmlPresentationConfirmDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    WriteHtmlConfig(m_settings);
    EndDialog(IDOK);
}

void CHtmlPresentationConfirmDialog::DrawSample(CDC* pDC, const CRect& rcClient)
{
    const int nBand = HtmlSampleBandHeight(m_settings);
    // The band's height is taken off the bottom. With a client 200 high and a band of 32, the page
    // runs from 8 to 160 and the band from 164 to 196. A frame too small for a page draws nothing.
    CRect page(rcClient.left + 8, rcClient.top + 8, rcClient.right - 8, rcClient.bottom - nBand - 8);
    if (page.Width() <= 0 || page.Height() <= 0)
        return;
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(WHITE_BRUSH);
    pDC->Rectangle(&page);

    // The width across the top, the height down the left.
    pDC->SelectStockObject(BLACK_BRUSH);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    const int y = page.top + 16;
    pDC->MoveTo(page.left + 1, y);
    // LineTo leaves out its end point, so the last pixel is at right - 2, just inside the border.
    // That is where the right arrow has its tip; the vertical line works the same way.
    pDC->LineTo(page.right - 1, y);
    Arrow(pDC, {page.left + 1, y}, -1, 0);
    Arrow(pDC, {page.right - 2, y}, 1, 0);
    CString text;
    text.Format("%d", m_settings.m_ImageWidth);
    CRect rcText(page.left, page.top + 18, page.right, page.top + 18 + pDC->GetTextExtent(text).cy);
    pDC->DrawText(text, &rcText, DT_CENTER | DT_TOP | DT_SINGLELINE);
    const int x = page.left + 16;
    pDC->MoveTo(x, page.top + 1);
    pDC->LineTo(x, page.bottom - 1);
    Arrow(pDC, {x, page.top + 1}, 0, -1);
    Arrow(pDC, {x, page.bottom - 2}, 0, 1);
    text.Format("%d", m_settings.m_ImageHeight);
    CRect rcHeight(x + 4, page.top, page.right, page.bottom);
    pDC->DrawText(text, &rcHeight, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    const CRect band(page.left, page.bottom + 4, page.right, page.bottom + 4 + nBand);
    switch (m_settings.m_ActionType)
    {
    case 0:
        DrawActionSampleText(pDC, band, m_settings.m_BackItem, m_settings.m_NextItem);
        break;
    case 2:
        DrawActionSampleButtons(pDC, band, m_settings.m_BackItem, m_settings.m_NextItem);
        break;
    // The pictures are centred as a group at their own size. Widths of 60 and 40 with the gap of 8
    // make 108, so in a band 300 wide they start at 96 and 164. If only one can be read, no gap is
    // added and it is centred alone.
    case 1: {
        std::vector<BYTE> pictures[2];
        CSize sizes[2];
        int nTotal = 0;
        int nCount = 0;
        const CString* items[2] = {&m_settings.m_BackItem, &m_settings.m_NextItem};
        for (int i = 0; i < 2; ++i)
        {
            if (!ReadPicture(*items[i], pictures[i]))
                continue;
            sizes[i] = GetImageSize(pictures[i].data(), pictures[i].size());
            nTotal += sizes[i].cx;
            ++nCount;
        }
        if (nCount == 2)
            nTotal += 8;
        int left = band.left + (band.Width() - nTotal) / 2;
        for (int i = 0; i < 2; ++i)
        {
            if (pictures[i].empty())
                continue;
            const int top = band.top + (band.Height() - sizes[i].cy) / 2;
            const CRect rc(left, top, left + sizes[i].cx, top + sizes[i].cy);
            DrawImageData(pDC, rc, nullptr, pictures[i].data(), pictures[i].size(), 0, 100, 0, nullptr);
            left += sizes[i].cx + 8;
        }
        break;
    }
    default:
        break;
    }
}
