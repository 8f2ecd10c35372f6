/*
 * Lets the user choose paper, bin, orientation and scale for a page spread over several sheets,
 * and shows the result at once. OnInitDialog fills the lists from the printer queries and then
 * sets m_bReady; from there a change of paper, orientation or scale runs Recompute, which stores
 * the printable size and sheet count, updates the text and invalidates the sample. PaintSheets
 * draws from those stored values. The public choices are written only in OnOK, so Cancel leaves
 * them as given.
 */
#include "ui/print/SplitPrintDialog.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Static.h"
#include "resources/Program/PrintDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr UINT kPortraitIcon = 186, kLandscapeIcon = 187;
constexpr UINT IDS_SPLIT_RESULT = 40167;
} // namespace

BEGIN_COMMAND_MAP(CSplitPrintDialog, CDialog)
ON_BN_CLICKED(IDC_PRINT_PORTRAIT, &CSplitPrintDialog::OnPortrait),
    ON_BN_CLICKED(IDC_PRINT_LANDSCAPE, &CSplitPrintDialog::OnLandscape),
    ON_CBN_SELCHANGE(IDC_SPLIT_PAPER, &CSplitPrintDialog::OnPaperChange),
    ON_EN_CHANGE(IDC_SPLIT_SCALE, &CSplitPrintDialog::OnScaleChange),
    END_COMMAND_MAP()

        CSplitPrintDialog::CSplitPrintDialog(CWnd* pParent)
    : CDialog(IDD_SPLIT_PRINT, pParent)
{
}

CSplitPrintDialog::~CSplitPrintDialog() = default;

BOOL CSplitPrintDialog::OnInitDialog()
{
    BeginWaitCursor();
    CDialog::OnInitDialog();
    std::memset(&m_devMode, 0, sizeof m_devMode);
    // A missing handle or a block too small for a DEVMODE leaves the setting zeroed rather than
    // reading past its end.
    if (m_hDevMode != nullptr && GlobalSize(m_hDevMode) >= sizeof(DEVMODE))
    {
        std::memcpy(&m_devMode, GlobalLock(m_hDevMode), sizeof m_devMode);
        GlobalUnlock(m_hDevMode);
    }
    m_strDevice = AfxDevNamesDevice(m_hDevNames);
    // The device names come first; the name inside the setting is used only when they give none.
    if (m_strDevice.IsEmpty())
        m_strDevice = PrintDeviceName(m_devMode);

    // Every paper and bin the printer offers, however many.
    m_papers = GetPrintPrinterQueries().papers(m_strDevice);
    m_bins = GetPrintPrinterQueries().bins(m_strDevice);
    for (const PrintPaperInfo& paper : m_papers)
    {
        const int i = static_cast<int>(
            SendDlgItemMessage(IDC_SPLIT_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper.name.GetString())));
        // The code travels with the item, so later lookups do not depend on the item's position in
        // the box. When no code equals m_nPaper nothing is selected, and Recompute leaves the
        // count at 1 × 1 until a paper is chosen.
        SendDlgItemMessage(IDC_SPLIT_PAPER, CB_SETITEMDATA, i, paper.code);
        if (paper.code == m_nPaper)
            SendDlgItemMessage(IDC_SPLIT_PAPER, CB_SETCURSEL, i);
    }
    if (m_papers.empty())
        GetDlgItem(IDC_SPLIT_PAPER)->EnableWindow(FALSE);
    for (const PrintBinInfo& bin : m_bins)
    {
        const int i = static_cast<int>(
            SendDlgItemMessage(IDC_SPLIT_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(bin.name.GetString())));
        SendDlgItemMessage(IDC_SPLIT_SOURCE, CB_SETITEMDATA, i, bin.code);
        if (bin.code == m_nSource)
            SendDlgItemMessage(IDC_SPLIT_SOURCE, CB_SETCURSEL, i);
    }
    if (m_bins.empty())
        GetDlgItem(IDC_SPLIT_SOURCE)->EnableWindow(FALSE);

    ShowOrientation(m_nOrientation == 1);
    AfxSubclassDlgItem(&m_scale, IDC_SPLIT_SCALE, this);
    // The range is set before the value. Change notifications raised while the edit is filled are
    // ignored because m_bReady is still false.
    m_scale.SetRange(kMinScale, kMaxScale);
    m_scale.SetValue(m_nScale);
    // Set before the control is attached, so that its first paint already has a function to call.
    m_sample.m_paint = [this](CDC* pDC, const CRect& rc) { PaintSheets(pDC, rc); };
    AfxSubclassDlgItem(&m_sample, IDC_SPLIT_SHEETS, this);
    // From here on Recompute does its work; the call below gives the first count and text.
    m_bReady = true;
    Recompute();
    EndWaitCursor();
    return TRUE;
}

void CSplitPrintDialog::ShowOrientation(bool bPortrait)
{
    CheckRadioButton(IDC_PRINT_PORTRAIT, IDC_PRINT_LANDSCAPE, bPortrait ? IDC_PRINT_PORTRAIT : IDC_PRINT_LANDSCAPE);
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_SPLIT_ORIENT_ICON)))
        pIcon->SetIcon(OlvoLoadIcon(bPortrait ? kPortraitIcon : kLandscapeIcon));
}

void CSplitPrintDialog::OnPortrait()
{
    ShowOrientation(true);
    Recompute();
}

void CSplitPrintDialog::OnLandscape()
{
    ShowOrientation(false);
    Recompute();
}

void CSplitPrintDialog::OnPaperChange()
{
    Recompute();
}

void CSplitPrintDialog::OnScaleChange()
{
    if (m_bReady)
        Recompute();
}

// Keeps the arithmetic within 10 to 1000 percent whatever the edit holds at the moment: a 5 counts
// as 10.
int CSplitPrintDialog::CurrentScale() const
{
    return std::clamp(m_scale.GetValue(), kMinScale, kMaxScale);
}

// Works from the controls, not from the public members, which still hold the values given before
// the dialog opened. Without a selected paper it returns early and the previous count and text
// stay.
void CSplitPrintDialog::Recompute()
{
    if (!m_bReady)
        return;
    const int sel = static_cast<int>(SendDlgItemMessage(IDC_SPLIT_PAPER, CB_GETCURSEL));
    if (sel < 0)
        return;
    const short code = static_cast<short>(SendDlgItemMessage(IDC_SPLIT_PAPER, CB_GETITEMDATA, sel));
    const auto it =
        std::find_if(m_papers.begin(), m_papers.end(), [code](const PrintPaperInfo& p) { return p.code == code; });
    if (it == m_papers.end())
        return;
    const bool bPortrait = IsDlgButtonChecked(IDC_PRINT_PORTRAIT) == BST_CHECKED;
    const CSize paper = bPortrait ? CSize(it->width, it->length) : CSize(it->length, it->width);
    // A copy of the setting with the paper and orientation now shown, so the margins are asked for
    // that choice while m_devMode stays as it was given.
    DEVMODE dm = m_devMode;
    dm.dmPaperSize = code;
    dm.dmOrientation = bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    m_printable = PrintableSize(m_strDevice, dm, paper);
    if (m_pForm != nullptr)
        m_sheets = SplitSheetCount(*m_pForm, CurrentScale(), paper, m_printable);
    else
        m_sheets = CSize(1, 1);
    CString text;
    text.Format(LoadProgramString(IDS_SPLIT_RESULT), static_cast<int>(m_sheets.cx), static_cast<int>(m_sheets.cy),
                static_cast<int>(m_sheets.cx * m_sheets.cy));
    SetDlgItemText(IDC_SPLIT_RESULT, text);
    if (m_sample.GetSafeHwnd() != nullptr)
        m_sample.Invalidate();
}

// Fits the grid of printable areas into the control with a 4 pixel border, centres it and lays the
// hatched page over it from the top left. The background is filled first, so an early return
// leaves an empty field.
void CSplitPrintDialog::PaintSheets(CDC* pDC, const CRect& client)
{
    pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CRect area = client;
    area.DeflateRect(4, 4);
    const int64_t pw = m_printable.cx, ph = m_printable.cy;
    const int64_t cols = m_sheets.cx, rows = m_sheets.cy;
    if (pw <= 0 || ph <= 0 || area.Width() <= 0 || area.Height() <= 0)
        return;
    // Pixels per 100 units, the smaller of both directions so that the whole grid fits. In an area
    // of 200 × 200, 2 × 2 sheets of 1900 × 2770 give min(5, 3) = 3, hence cells of 57 × 83 pixels.
    // With very many sheets the division can reach 0, and nothing is drawn.
    const int64_t z = std::min(int64_t(area.Width()) * 100 / (pw * cols), int64_t(area.Height()) * 100 / (rows * ph));
    if (z <= 0)
        return;
    const int sw = static_cast<int>(pw * z / 100), sh = static_cast<int>(ph * z / 100);
    if (sw < 2 || sh < 2)
        return;
    // Neighbouring cells share a border line, so each adds one pixel less than its size: two cells
    // of 57 make 2 * 56 + 1 = 113.
    const int gw = static_cast<int>(cols) * (sw - 1) + 1, gh = static_cast<int>(rows) * (sh - 1) + 1;
    const int x0 = area.left + (area.Width() - gw) / 2, y0 = area.top + (area.Height() - gh) / 2;
    CBrush white(RGB(255, 255, 255));
    CBrush* pOldBrush = pDC->SelectObject(&white);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            pDC->Rectangle(x0 + c * (sw - 1), y0 + r * (sh - 1), x0 + c * (sw - 1) + sw, y0 + r * (sh - 1) + sh);
    if (m_pForm != nullptr)
    {
        // The page at the scale over the sheets, cut to them.
        const CSize page = ScaledFormSize(*m_pForm, CurrentScale());
        const int w = static_cast<int>(std::min<int64_t>(int64_t(page.cx) * z / 100, gw));
        const int h = static_cast<int>(std::min<int64_t>(int64_t(page.cy) * z / 100, gh));
        CBrush hatch;
        hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192));
        pDC->SelectObject(&hatch);
        // Transparent mode leaves the gaps of the hatch unpainted, so the white sheets and their
        // borders show through the page.
        pDC->SetBkMode(TRANSPARENT);
        pDC->Rectangle(x0, y0, x0 + w, y0 + h);
    }
    pDC->SelectObject(pOldBrush);
}

void CSplitPrintDialog::OnOK()
{
    // With no paper selected m_nPaper keeps the value it was given.
    const int paper = static_cast<int>(SendDlgItemMessage(IDC_SPLIT_PAPER, CB_GETCURSEL));
    if (paper >= 0)
        m_nPaper = static_cast<int>(SendDlgItemMessage(IDC_SPLIT_PAPER, CB_GETITEMDATA, paper));
    // Without a chosen bin the setting keeps its own.
    const int source = static_cast<int>(SendDlgItemMessage(IDC_SPLIT_SOURCE, CB_GETCURSEL));
    if (source >= 0)
        m_nSource = static_cast<int>(SendDlgItemMessage(IDC_SPLIT_SOURCE, CB_GETITEMDATA, source));
    m_nOrientation = IsDlgButtonChecked(IDC_PRINT_PORTRAIT) == BST_CHECKED ? 1 : 2;
    m_nScale = CurrentScale();
    EndDialog(IDOK);
}
