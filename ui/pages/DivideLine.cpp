#include "ui/pages/DivideLine.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/PropertySheet.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/OptionDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/pages/PageProperty.h"
#include "ui/pages/PageSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

constexpr UINT IDS_BAD_DIVISION = 40399;
constexpr UINT kHatchBitmap = 871;
constexpr int kWidthDivisor = 10;
constexpr COLORREF kCountColor = RGB(255, 192, 192);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kDim = RGB(0xF0, 0xF0, 0xF0);
constexpr int kCountFontScale = 16;
constexpr int kMarkInset = 4;

// Where each section starts and ends along one side: nSections sections
// of the room between the margins, nLine wide lines between them.
struct Spans
{
    std::vector<int> starts;
    std::vector<int> ends;
};

Spans SectionSpans(int nFrom, int nTo, int nSections, int nLine)
{
    Spans s;
    const int nRoom = (nTo - nFrom) - (nSections - 1) * nLine;
    for (int i = 0; i < nSections; ++i)
    {
        s.starts.push_back(nFrom + MulDiv(nRoom, i, nSections) + i * nLine);
        s.ends.push_back(nFrom + MulDiv(nRoom, i + 1, nSections) + i * nLine);
    }
    return s;
}

int Scaled(LONG nValue, int nPercent)
{
    return static_cast<int>(static_cast<long long>(nValue) * nPercent / 100);
}

} // namespace

int LargestDivideLineWidth(LONG nLength, LONG nMarginBefore, LONG nMarginAfter, int nSections)
{
    if (nSections <= 1)
        return 0;
    const long long nRoom = static_cast<long long>(nLength) - nMarginBefore - nMarginAfter -
                            static_cast<long long>(nSections) * kSmallestSection;
    // Paper too small for the sections leaves no room for lines at all.
    if (nRoom <= 0)
        return 0;
    return static_cast<int>(nRoom / (nSections - 1) / kWidthDivisor);
}

void DrawDivideLinePreview(CDC* pDC, const CRect& rc, const FormData& form, const DivideLineValues& values,
                           CFont* pFont)
{
    if (form.Width <= 0 || form.Height <= 0 || rc.IsRectEmpty())
        return;
    const int nPercent = static_cast<int>(std::min(static_cast<long long>(rc.Width()) * 100 / form.Width,
                                                   static_cast<long long>(rc.Height()) * 100 / form.Height));
    const int cx = Scaled(form.Width, nPercent);
    const int cy = Scaled(form.Height, nPercent);
    if (cx <= 2 || cy <= 2)
        return;
    const CRect paper(CPoint(rc.left + (rc.Width() - cx) / 2, rc.top + (rc.Height() - cy) / 2), CSize(cx, cy));
    const int nLeft = Scaled(form.Margin.left, nPercent);
    const int nTop = Scaled(form.Margin.top, nPercent);
    const int nRight = cx - Scaled(form.Margin.right, nPercent);
    const int nBottom = cy - Scaled(form.Margin.bottom, nPercent);

    CBrush white(RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    pDC->FillRect(&paper, &white);
    pDC->FrameRect(&paper, &black);

    // The number of sections, large and pale, under everything else.
    if (pFont != nullptr)
    {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        lf.lfHeight *= kCountFontScale;
        lf.lfWidth *= kCountFontScale;
        CFont big;
        if (big.CreateFontIndirect(&lf))
        {
            char text[16];
            std::snprintf(text, sizeof text, "%d", values.nHorz * values.nVert);
            CFont* pOld = pDC->SelectObject(&big);
            const int nMode = pDC->SetBkMode(TRANSPARENT);
            const COLORREF old = pDC->SetTextColor(kCountColor);
            CRect rcText = paper;
            pDC->DrawText(text, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
            pDC->SetTextColor(old);
            pDC->SetBkMode(nMode);
            pDC->SelectObject(pOld);
        }
    }

    // The margins as lines across the paper.
    CBrush light(kLightGrey);
    if (form.Margin.left != 0)
        pDC->FillRect(CRect(paper.left + nLeft, paper.top + 1, paper.left + nLeft + 1, paper.bottom - 1), &light);
    if (form.Margin.right != 0)
        pDC->FillRect(CRect(paper.left + nRight, paper.top + 1, paper.left + nRight + 1, paper.bottom - 1), &light);
    if (form.Margin.top != 0)
        pDC->FillRect(CRect(paper.left + 1, paper.top + nTop, paper.right - 1, paper.top + nTop + 1), &light);
    if (form.Margin.bottom != 0)
        pDC->FillRect(CRect(paper.left + 1, paper.top + nBottom, paper.right - 1, paper.top + nBottom + 1), &light);

    const int nHorzLine = Scaled(values.nHorzWidth, nPercent);
    const int nVertLine = Scaled(values.nVertWidth, nPercent);
    const Spans across = SectionSpans(nLeft, nRight, values.nHorz, nHorzLine);
    const Spans down = SectionSpans(nTop, nBottom, values.nVert, nVertLine);

    // The lines, hatched, on a white sheet laid over the paper by AND.
    CDC mem;
    CBitmap sheet;
    if (mem.CreateCompatibleDC(pDC) && sheet.CreateCompatibleBitmap(pDC, cx, cy))
    {
        CBitmap* pOldBitmap = mem.SelectObject(&sheet);
        mem.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
        CBitmap hatch;
        CBrush hatchBrush;
        if (hatch.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(kHatchBitmap))) &&
            hatchBrush.CreatePatternBrush(&hatch))
        {
            for (int i = 1; i < values.nHorz; ++i)
            {
                const int x = across.ends[static_cast<size_t>(i - 1)];
                mem.FillRect(CRect(x, 1, x + nHorzLine + 1, cy - 1), &hatchBrush);
            }
            for (int i = 1; i < values.nVert; ++i)
            {
                const int y = down.ends[static_cast<size_t>(i - 1)];
                mem.FillRect(CRect(1, y, cx - 1, y + nVertLine + 1), &hatchBrush);
            }
        }
        pDC->BitBlt(paper.left, paper.top, cx, cy, &mem, 0, 0, SRCAND);
        mem.SelectObject(pOldBitmap);
    }

    if (!values.bRepeat)
        return;
    // Each section's mark, then everything but the top-left section dimmed.
    CPen grey(PS_SOLID, 1, kGrey);
    CPen* pOldPen = pDC->SelectObject(&grey);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    for (size_t v = 0; v < down.starts.size(); ++v)
        for (size_t h = 0; h < across.starts.size(); ++h)
        {
            CRect section(paper.left + across.starts[h], paper.top + down.starts[v], paper.left + across.ends[h],
                          paper.top + down.ends[v]);
            section.DeflateRect(kMarkInset, kMarkInset);
            if (section.Width() <= 0 || section.Height() <= 0)
                continue;
            pDC->Rectangle(&section);
            const CPoint mid = section.CenterPoint();
            const POINT diamond[] = {{mid.x, section.top},
                                     {section.right - 1, mid.y},
                                     {mid.x, section.bottom - 1},
                                     {section.left, mid.y},
                                     {mid.x, section.top}};
            pDC->Polyline(diamond, 5);
        }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);

    CDC dim;
    CBitmap dimSheet;
    if (dim.CreateCompatibleDC(pDC) && dimSheet.CreateCompatibleBitmap(pDC, cx, cy))
    {
        CBitmap* pOldBitmap = dim.SelectObject(&dimSheet);
        dim.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
        dim.FillSolidRect(nLeft, nTop, nRight - nLeft, nBottom - nTop, kDim);
        dim.FillSolidRect(across.starts[0], down.starts[0], across.ends[0] - across.starts[0],
                          down.ends[0] - down.starts[0], RGB(255, 255, 255));
        pDC->BitBlt(paper.left, paper.top, cx, cy, &dim, 0, 0, SRCAND);
        dim.SelectObject(pOldBitmap);
    }
}

// ---------------------------------------------------------------------------
// The shared controls

void CDivideLinePreview::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_3DFACE));
    m_pOwner->Paint(&dc, rc);
}

CDivideLineControls::CDivideLineControls() = default;

CDivideLineControls::~CDivideLineControls() = default;

void CDivideLineControls::Attach(CDialog* pOwner, const FormData* pForm, DivideLineValues* pValues)
{
    m_pOwner = pOwner;
    m_pForm = pForm;
    m_pValues = pValues;
    AfxSubclassDlgItem(&m_horz, IDC_DIVIDE_HORZ, pOwner);
    AfxSubclassDlgItem(&m_vert, IDC_DIVIDE_VERT, pOwner);
    AfxSubclassDlgItem(&m_horzWidth, IDC_DIVIDE_HORZ_WIDTH, pOwner);
    AfxSubclassDlgItem(&m_vertWidth, IDC_DIVIDE_VERT_WIDTH, pOwner);
    m_horzWidth.SetDivisor(kWidthDivisor);
    m_vertWidth.SetDivisor(kWidthDivisor);
    // The preview is a window of ours in the frame's place.
    if (CWnd* pFrame = pOwner->GetDlgItem(IDC_DIVIDE_PREVIEW))
    {
        CRect rc;
        pFrame->GetWindowRect(&rc);
        pOwner->ScreenToClient(&rc);
        pFrame->DestroyWindow();
        m_pPreview = std::make_unique<CDivideLinePreview>(this);
        m_pPreview->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, pOwner, IDC_DIVIDE_PREVIEW);
    }
}

void CDivideLineControls::Show()
{
    const bool bWas = std::exchange(m_bShowing, true);
    m_horz.SetRange(kMinSections, kMaxSections);
    m_vert.SetRange(kMinSections, kMaxSections);
    m_horz.SetValue(m_pValues->nHorz);
    m_vert.SetValue(m_pValues->nVert);
    UpdateWidthBox(true);
    UpdateWidthBox(false);
    m_horzWidth.SetValue(m_pValues->nHorzWidth);
    m_vertWidth.SetValue(m_pValues->nVertWidth);
    m_pOwner->CheckDlgButton(IDC_DIVIDE_REPEAT, m_pValues->bRepeat ? BST_CHECKED : BST_UNCHECKED);
    Enable();
    m_bShowing = bWas;
    Redraw();
}

void CDivideLineControls::UpdateWidthBox(bool bHorz)
{
    const int nCount = bHorz ? m_pValues->nHorz : m_pValues->nVert;
    if (nCount <= 1 || m_pForm == nullptr)
        return;
    const int nLargest =
        bHorz ? LargestDivideLineWidth(m_pForm->Width, m_pForm->Margin.left, m_pForm->Margin.right, nCount)
              : LargestDivideLineWidth(m_pForm->Height, m_pForm->Margin.top, m_pForm->Margin.bottom, nCount);
    (bHorz ? m_horzWidth : m_vertWidth).SetRange(0, nLargest);
}

void CDivideLineControls::Enable()
{
    m_horzWidth.EnableWindow(m_pValues->nHorz > 1);
    m_vertWidth.EnableWindow(m_pValues->nVert > 1);
    if (CWnd* pRepeat = m_pOwner->GetDlgItem(IDC_DIVIDE_REPEAT))
        pRepeat->EnableWindow(m_pValues->nHorz > 1 || m_pValues->nVert > 1);
}

void CDivideLineControls::OnCountChanged(bool bHorz)
{
    if (m_bShowing || m_pValues == nullptr)
        return;
    CNumericEdit& box = bHorz ? m_horz : m_vert;
    const int nCount = box.GetValue();
    if (nCount < kMinSections || nCount > kMaxSections)
        return;
    (bHorz ? m_pValues->nHorz : m_pValues->nVert) = nCount;
    Enable();
    UpdateWidthBox(bHorz);
    if (nCount > 1)
    {
        CNumericEdit& width = bHorz ? m_horzWidth : m_vertWidth;
        int nLower = 0, nUpper = 0;
        width.GetRange(nLower, nUpper);
        const int nLargest = nUpper * kWidthDivisor;
        if (width.GetValue() > nLargest)
        {
            const bool bWas = std::exchange(m_bShowing, true);
            width.SetValue(nLargest);
            m_bShowing = bWas;
            (bHorz ? m_pValues->nHorzWidth : m_pValues->nVertWidth) = nLargest;
        }
    }
    Redraw();
}

void CDivideLineControls::OnWidthChanged(bool bHorz)
{
    if (m_bShowing || m_pValues == nullptr)
        return;
    CNumericEdit& width = bHorz ? m_horzWidth : m_vertWidth;
    int nLower = 0, nUpper = 0;
    width.GetRange(nLower, nUpper);
    const int nValue = std::clamp(width.GetValue(), std::min(nLower, nUpper) * kWidthDivisor,
                                  std::max(nLower, nUpper) * kWidthDivisor);
    (bHorz ? m_pValues->nHorzWidth : m_pValues->nVertWidth) = nValue;
    Redraw();
}

void CDivideLineControls::OnRepeatChanged()
{
    if (m_pValues == nullptr)
        return;
    m_pValues->bRepeat = m_pOwner->IsDlgButtonChecked(IDC_DIVIDE_REPEAT) == BST_CHECKED;
    Redraw();
}

void CDivideLineControls::Redraw()
{
    if (m_pPreview != nullptr && m_pPreview->GetSafeHwnd() != nullptr)
        m_pPreview->Invalidate(FALSE);
}

void CDivideLineControls::Paint(CDC* pDC, const CRect& rc) const
{
    if (m_pForm != nullptr && m_pValues != nullptr)
        DrawDivideLinePreview(pDC, rc, *m_pForm, *m_pValues, m_pOwner->GetFont());
}

bool CDivideLineControls::AreShownCountsValid() const
{
    for (const CNumericEdit* pBox : {&m_horz, &m_vert})
    {
        const int n = pBox->GetValue();
        if (n < kMinSections || n > kMaxSections)
            return false;
    }
    return true;
}

DivideLineValues CDivideLineControls::ShownValues() const
{
    DivideLineValues v = *m_pValues;
    v.nHorz = m_horz.GetValue();
    v.nVert = m_vert.GetValue();
    v.bRepeat = m_pOwner->IsDlgButtonChecked(IDC_DIVIDE_REPEAT) == BST_CHECKED;
    return v;
}

void CDivideLineControls::ShowCountRangeMessage()
{
    CString strFormat = LoadProgramString(IDS_BAD_DIVISION);
    CString strText;
    strText.Format(strFormat, kMinSections, kMaxSections);
    ShowMessage(strText, MB_ICONEXCLAMATION | MB_OK, 0);
}

// ---------------------------------------------------------------------------
// The dialog

CDivideLineDialog::CDivideLineDialog(CWnd* pParent) : CDialog(IDD_DIVIDE_LINE, pParent) {}

CDivideLineDialog::~CDivideLineDialog() = default;

BEGIN_COMMAND_MAP(CDivideLineDialog, CDialog)
ON_EN_CHANGE(IDC_DIVIDE_HORZ, &CDivideLineDialog::OnHorzChanged),
    ON_EN_CHANGE(IDC_DIVIDE_VERT, &CDivideLineDialog::OnVertChanged),
    ON_EN_CHANGE(IDC_DIVIDE_HORZ_WIDTH, &CDivideLineDialog::OnHorzWidthChanged),
    ON_EN_CHANGE(IDC_DIVIDE_VERT_WIDTH, &CDivideLineDialog::OnVertWidthChanged),
    ON_BN_CLICKED(IDC_DIVIDE_REPEAT, &CDivideLineDialog::OnRepeatChanged),
    END_COMMAND_MAP()

        BOOL CDivideLineDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pForm == nullptr)
    {
        // Without a paper an A4 portrait one with no margins stands in.
        m_defaultForm.Width = 2100;
        m_defaultForm.Height = 2970;
        m_pForm = &m_defaultForm;
    }
    m_values.nHorz = std::clamp(m_values.nHorz, kMinSections, kMaxSections);
    m_values.nVert = std::clamp(m_values.nVert, kMinSections, kMaxSections);
    m_values.nHorzWidth = std::max(m_values.nHorzWidth, 0);
    m_values.nVertWidth = std::max(m_values.nVertWidth, 0);
    m_controls.Attach(this, m_pForm, &m_values);
    m_controls.Show();
    return TRUE;
}

void CDivideLineDialog::OnOK()
{
    if (!m_controls.AreShownCountsValid())
    {
        CDivideLineControls::ShowCountRangeMessage();
        return;
    }
    const DivideLineValues shown = m_controls.ShownValues();
    m_values.nHorz = shown.nHorz;
    m_values.nVert = shown.nVert;
    m_values.bRepeat = shown.bRepeat && (shown.nHorz > 1 || shown.nVert > 1);
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------
// The page

IMPLEMENT_DYNAMIC(CDivideLinePage, CPropertyPage)

CDivideLinePage::CDivideLinePage(COlvoDoc* pDoc) : CPropertyPage(IDD_DIVIDE_LINE_PAGE), m_pDoc(pDoc)
{
    if (m_pDoc == nullptr)
        return;
    if (const PageModeData* pForm = m_pDoc->GetPageForm())
        m_form = pForm->Form;
    if (COlvoPage* pPage = m_pDoc->GetCurrentPage())
    {
        // The division lives in the diagram mode's record, whatever mode
        // the page shows.
        const PageModeData& record = pPage->GetFormBlock();
        m_values.nHorz = LOWORD(record.HorzPartition) + 1;
        m_values.nVert = LOWORD(record.VertPartition) + 1;
        m_values.nHorzWidth = HIWORD(record.HorzPartition);
        m_values.nVertWidth = HIWORD(record.VertPartition);
        DWORD dwRepeat = 0;
        std::memcpy(&dwRepeat, record.Reserved, sizeof dwRepeat);
        m_values.bRepeat = dwRepeat != 0;
    }
}

CDivideLinePage::~CDivideLinePage() = default;

BEGIN_COMMAND_MAP(CDivideLinePage, CPropertyPage)
ON_EN_CHANGE(IDC_DIVIDE_HORZ, &CDivideLinePage::OnHorzChanged),
    ON_EN_CHANGE(IDC_DIVIDE_VERT, &CDivideLinePage::OnVertChanged),
    ON_EN_CHANGE(IDC_DIVIDE_HORZ_WIDTH, &CDivideLinePage::OnHorzWidthChanged),
    ON_EN_CHANGE(IDC_DIVIDE_VERT_WIDTH, &CDivideLinePage::OnVertWidthChanged),
    ON_BN_CLICKED(IDC_DIVIDE_REPEAT, &CDivideLinePage::OnRepeatChanged),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_BUTTON, &CDivideLinePage::OnTemplateButton),
    END_COMMAND_MAP()

        BOOL CDivideLinePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    BeginWaitCursor();
    m_controls.Attach(this, &m_form, &m_values);
    m_controls.Show();
    EndWaitCursor();
    return TRUE;
}

bool CDivideLinePage::IsWizardPage() const
{
    const auto* pSheet = dynamic_cast<const CPropertySheet*>(GetParent());
    return pSheet != nullptr && pSheet->IsWizard();
}

void CDivideLinePage::ShowValues()
{
    if (GetSafeHwnd() != nullptr)
        m_controls.Show();
}

BOOL CDivideLinePage::OnSetActive()
{
    if (IsWizardPage())
        GetParent()->PostMessage(WM_PAGESETUP_WIZARD, 0, 2);
    else if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
    {
        if (!ListPaperTemplates().empty())
            pSheet->ShowTemplateButton(TRUE);
    }
    return CPropertyPage::OnSetActive();
}

BOOL CDivideLinePage::OnKillActive()
{
    for (int n : {m_values.nHorz, m_values.nVert})
    {
        if (n < kMinSections || n > kMaxSections)
        {
            CDivideLineControls::ShowCountRangeMessage();
            return FALSE;
        }
    }
    if (IsWizardPage())
        GetParent()->PostMessage(WM_PAGESETUP_WIZARD, 0, 3);
    else if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
        pSheet->ShowTemplateButton(FALSE);
    return CPropertyPage::OnKillActive();
}

void CDivideLinePage::SwapDirections()
{
    std::swap(m_form.Width, m_form.Height);
    std::swap(m_form.Margin.left, m_form.Margin.top);
    std::swap(m_form.Margin.right, m_form.Margin.bottom);
    std::swap(m_values.nHorz, m_values.nVert);
    std::swap(m_values.nHorzWidth, m_values.nVertWidth);
    ShowValues();
}

void CDivideLinePage::SetFromText(const char* pszTemplateName)
{
    FormData form{};
    ReadPaperForm(pszTemplateName, form);
    int nHorz = 0, nVert = 0, nHorzWidth = 0, nVertWidth = 0, nRepeat = 0;
    ReadPartitions(pszTemplateName, nHorz, nVert, nHorzWidth, nVertWidth, nRepeat);
    m_form = form;
    // A template file is outside input: its counts and widths are held to
    // what the boxes take.
    m_values.nHorz = std::clamp(nHorz + 1, kMinSections, kMaxSections);
    m_values.nVert = std::clamp(nVert + 1, kMinSections, kMaxSections);
    m_values.nHorzWidth = std::max(nHorzWidth, 0);
    m_values.nVertWidth = std::max(nVertWidth, 0);
    m_values.bRepeat = nRepeat != 0;
    ShowValues();
}

void CDivideLinePage::ApplyCommand(int nScope)
{
    if (m_pDoc == nullptr)
        return;
    if (m_values.nHorz <= 1 && m_values.nVert <= 1)
        m_values.bRepeat = false;
    std::vector<COlvoPage*> targets;
    if (m_pDoc->GetViewMode() == 0 && (nScope == IDC_SCOPE_ALL || nScope == IDC_SCOPE_FOLLOWING))
    {
        const int nFirst = nScope == IDC_SCOPE_ALL ? 0 : m_pDoc->GetCurrentPageIndex();
        for (int i = std::max(nFirst, 0); i < m_pDoc->GetPageCount(); ++i)
            targets.push_back(m_pDoc->GetPage(i));
    }
    else if (m_pDoc->GetCurrentPage() != nullptr)
        targets.push_back(m_pDoc->GetCurrentPage());
    for (COlvoPage* pPage : targets)
    {
        if (pPage == nullptr)
            continue;
        PageModeData& record = pPage->GetFormBlock();
        record.HorzPartition = MAKELONG(static_cast<WORD>(m_values.nHorz - 1), static_cast<WORD>(m_values.nHorzWidth));
        record.VertPartition = MAKELONG(static_cast<WORD>(m_values.nVert - 1), static_cast<WORD>(m_values.nVertWidth));
        const DWORD dwRepeat = m_values.bRepeat ? 1 : 0;
        std::memcpy(record.Reserved, &dwRepeat, sizeof dwRepeat);
    }
}

void CDivideLinePage::OnOK()
{
    const auto* pSheet = dynamic_cast<const CPageProperty*>(GetParent());
    ApplyCommand(pSheet != nullptr ? pSheet->GetScope() : 0);
    if (m_pDoc != nullptr)
        m_pDoc->SetModified();
    CPropertyPage::OnOK();
}

void CDivideLinePage::OnTemplateButton()
{
    auto* pSheet = dynamic_cast<CPageProperty*>(GetParent());
    auto* pButton = pSheet != nullptr ? static_cast<CButton*>(pSheet->GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON)) : nullptr;
    if (pButton == nullptr || pButton->GetCheck() != BST_CHECKED)
        return;
    const FormData savedForm = m_form;
    const DivideLineValues savedValues = m_values;
    const std::vector<CString> names = ListPaperTemplates();
    const UINT nChosen = m_templateMenu.Track(this, pButton, names, [&](UINT n) {
        if (n >= 1 && n <= names.size())
            SetFromText(names[n - 1].GetString());
        else
        {
            m_form = savedForm;
            m_values = savedValues;
            ShowValues();
        }
    });
    if (nChosen >= 1 && nChosen <= names.size())
    {
        SetFromText(names[nChosen - 1].GetString());
        if (CPageSetup* pPaper = pSheet->GetPaperPage(); pPaper != nullptr && pPaper->GetSafeHwnd() != nullptr)
            pPaper->SelectForm(names[nChosen - 1].GetString());
    }
}

BOOL CDivideLinePage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_templateMenu.OnOwnerMessage(message, wParam, lParam, pResult))
        return TRUE;
    return CPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}
