/*
 * Dialogs that set up a table or a Gantt chart beside a live sample. CSampleFrame paints its frame
 * and leaves the content to a callback from the dialog that holds it. The table dialog reads its
 * edits inside that callback, while the Gantt dialogs draw what the last data exchange stored. The
 * Gantt handlers keep the units consistent by raising the coarser ones and refill a format list
 * when its unit changes.
 */
#include "ui/dialogs/TableDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SpinButton.h"
#include "framework/win/WinApp.h"
#include "resources/Program/OperationDialogs.h"
#include "ui/controls/ResourceComboBox.h"

#include <algorithm>
#include <array>

namespace
{

// The format lists of a small division by its unit, of a middle division by
// its unit.
constexpr std::array<UINT, 6> kSmallFormatLists{40519, 40520, 40521, 40522, 40523, 40524};
// Both arrays are indexed by the selection in the unit's combo box. Month, quarter and half-year
// share their lists: small units 3 to 5 use the same ones as middle units 0 to 2.
constexpr std::array<UINT, 4> kMiddleFormatLists{40522, 40523, 40524, 40525};

// The positions are the stored values. The period units are the first four small units in the same
// order, so their indices compare directly; the middle units start at month and do not line up
// with them.
constexpr const char* kPeriodUnits[] = {"日", "週", "旬", "月"};
constexpr const char* kMiddleUnits[] = {"月", "四半期", "半期", "年"};
constexpr const char* kSmallUnits[] = {"日", "週", "旬", "月", "四半期", "半期"};

// The array's length is deduced from the argument. The box is emptied first so that filling twice
// gives no duplicates, and a dialog without the control is skipped.
template <size_t N> void FillUnits(CWnd& dlg, UINT nID, const char* const (&units)[N])
{
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    if (pCombo == nullptr)
        return;
    pCombo->ResetContent();
    for (const char* unit : units)
        pCombo->AddString(Utf8ToCp932(unit));
}

} // namespace

void DrawTableSample(CDC* pDC, const RECT& rcFrame, int nRows, int nColumns)
{
    const CRect rc(rcFrame.left + 5, rcFrame.top + 5, rcFrame.right - 5, rcFrame.bottom - 5);
    // Counts below 1 would divide by zero further down.
    nRows = std::max(1, nRows);
    nColumns = std::max(1, nColumns);
    if (rc.Width() < 0 || rc.Height() < 0)
        return;
    // Cells get whole pixels and half the remainder goes before the first one. For a width of 190
    // and 4 columns: cells of 47, remainder 2, a start 1 pixel in and an end 188 pixels later.
    const int cxCell = rc.Width() / nColumns;
    const int cyCell = rc.Height() / nRows;
    const int x0 = rc.left + rc.Width() % nColumns / 2;
    const int y0 = rc.top + rc.Height() % nRows / 2;
    // x1 and y1 are the pixels of the last border itself. Rectangle leaves out its right and
    // bottom edge, hence the + 1 in the call.
    const int x1 = x0 + nColumns * cxCell;
    const int y1 = y0 + nRows * cyCell;
    // The outer cells' borders and the cells' inside at once, then each
    // shared border once: a handful of lines, however many cells.
    pDC->Rectangle(x0, y0, x1 + 1, y1 + 1);
    // With more columns than pixels the cell width is 0 and no inner lines are drawn; the rows are
    // treated alike.
    for (int c = 1; cxCell > 0 && c < nColumns; ++c)
    {
        pDC->MoveTo(x0 + c * cxCell, y0);
        pDC->LineTo(x0 + c * cxCell, y1);
    }
    for (int r = 1; cyCell > 0 && r < nRows; ++r)
    {
        pDC->MoveTo(x0, y0 + r * cyCell);
        pDC->LineTo(x1, y0 + r * cyCell);
    }
}

void CSampleFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&rc, &frame);
    if (m_paint)
        m_paint(&dc, rc);
}

BOOL CSampleFrame::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done: OnPaint fills the whole client area, and erasing before it would
    // only flicker.
    return TRUE;
}

void CSampleFrame::Redraw()
{
    if (GetSafeHwnd() == nullptr)
        return;
    Invalidate();
    // Paints at once instead of when the queue is empty, so the sample keeps pace with typing.
    UpdateWindow();
}

CTableDialog::CTableDialog(CWnd* pParent)
    : CDialog(IDD_TABLE, pParent), m_sample([this](CDC* pDC, const CRect& rc) {
          // The size is read while painting, so a change handler has only to ask for a redraw.
          ReadSize();
          DrawTableSample(pDC, rc, m_nRows, m_nColumns);
      })
{
}

BEGIN_COMMAND_MAP(CTableDialog, CDialog)
ON_EN_CHANGE(IDC_TABLE_ROWS, &CTableDialog::OnChangeSize), ON_EN_CHANGE(IDC_TABLE_COLUMNS, &CTableDialog::OnChangeSize),
    END_COMMAND_MAP()

        BOOL CTableDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_rows, IDC_TABLE_ROWS, this);
    AfxSubclassDlgItem(&m_columns, IDC_TABLE_COLUMNS, this);
    m_rows.SetRange(1, kMaxRowsOrColumns);
    m_columns.SetRange(1, kMaxRowsOrColumns);
    AfxSubclassDlgItem(&m_sample, IDC_OPERATION_SAMPLE, this);
    m_rows.SetValue(m_nRows);
    m_columns.SetValue(m_nColumns);
    return TRUE;
}

void CTableDialog::ReadSize()
{
    // Painting can ask for the size before the edits are attached; the members then keep their
    // values.
    if (m_rows.GetSafeHwnd() == nullptr || m_columns.GetSafeHwnd() == nullptr)
        return;
    m_nRows = std::max(1, m_rows.GetValue());
    m_nColumns = std::max(1, m_columns.GetValue());
}

void CTableDialog::OnChangeSize()
{
    m_sample.Redraw();
}

void CTableDialog::OnOK()
{
    // The product below is formed in long long so that it cannot overflow. Returning without the
    // base call keeps the dialog open with the user's input.
    ReadSize();
    // The view makes no table of more cells; say so rather than close.
    if (static_cast<long long>(m_nRows) * m_nColumns > kMaxCells)
    {
        AfxMessageBox(40700, MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

CGanttUnitsDialog::CGanttUnitsDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_sample([this](CDC* pDC, const CRect& rc) {
          // Draws what the last exchange read: checking here would show a
          // refusal again on every repaint, the one its own box causes too.
          if (const int nRows = SampleRows(); nRows > 0)
              DrawGanttTableBlank(pDC, rc, nRows, m_columns);
      })
{
}

BEGIN_COMMAND_MAP(CGanttUnitsDialog, CDialog)
ON_CBN_SELCHANGE(IDC_GANTT_PERIOD_UNIT, &CGanttUnitsDialog::OnPeriodChanged),
    ON_CBN_SELCHANGE(IDC_GANTT_MIDDLE_UNIT, &CGanttUnitsDialog::OnMiddleChanged),
    ON_CBN_SELCHANGE(IDC_GANTT_SMALL_UNIT, &CGanttUnitsDialog::OnSmallChanged),
    ON_BN_CLICKED(IDC_GANTT_PERSON, &CGanttUnitsDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_GANTT_TERM, &CGanttUnitsDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_GANTT_START, &CGanttUnitsDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_GANTT_END, &CGanttUnitsDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_GANTT_PREDECESSOR, &CGanttUnitsDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_GANTT_PROGRESS, &CGanttUnitsDialog::OnSampleChanged),
    END_COMMAND_MAP()

        BOOL CGanttUnitsDialog::OnInitDialog()
{
    // The unit lists are filled before the base call, whose data exchange selects entries by index
    // and needs them to be there.
    FillUnits(*this, IDC_GANTT_PERIOD_UNIT, kPeriodUnits);
    FillUnits(*this, IDC_GANTT_MIDDLE_UNIT, kMiddleUnits);
    FillUnits(*this, IDC_GANTT_SMALL_UNIT, kSmallUnits);
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_sample, IDC_OPERATION_SAMPLE, this);
    // Which formats are offered depends on the units that the exchange has just selected.
    FillMiddleFormats();
    FillSmallFormats();
    // Until now OnSampleChanged ignores notifications, so setting up the controls does not start
    // an exchange of its own.
    m_bReady = true;
    return TRUE;
}

void CGanttUnitsDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    struct Flag
    {
        UINT nID;
        bool GanttTableColumns::*pFlag;
    };
    static constexpr Flag kFlags[] = {{IDC_GANTT_PERSON, &GanttTableColumns::bPerson},
                                      {IDC_GANTT_TERM, &GanttTableColumns::bTerm},
                                      {IDC_GANTT_START, &GanttTableColumns::bStart},
                                      {IDC_GANTT_END, &GanttTableColumns::bEnd},
                                      {IDC_GANTT_PREDECESSOR, &GanttTableColumns::bPredecessor},
                                      {IDC_GANTT_PROGRESS, &GanttTableColumns::bProgress}};
    // DDX_Check works on an int, so each flag passes through one. When the controls are being
    // loaded, the write back merely restores the same value.
    for (const Flag& f : kFlags)
    {
        int nCheck = m_columns.*f.pFlag ? 1 : 0;
        DDX_Check(pDX, static_cast<int>(f.nID), nCheck);
        m_columns.*f.pFlag = nCheck != 0;
    }
    DDX_CBIndex(pDX, IDC_GANTT_PERIOD_UNIT, m_nPeriodUnit);
    DDX_CBIndex(pDX, IDC_GANTT_MIDDLE_UNIT, m_nMiddleUnit);
    DDX_CBIndex(pDX, IDC_GANTT_MIDDLE_FORMAT, m_nMiddleFormat);
    DDX_CBIndex(pDX, IDC_GANTT_SMALL_UNIT, m_nSmallUnit);
    DDX_CBIndex(pDX, IDC_GANTT_SMALL_FORMAT, m_nSmallFormat);
}

// Gives -1 both for a missing control and for no selection, which FillFormats treats as nothing to
// fill.
int CGanttUnitsDialog::Selected(UINT nID) const
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
    return pCombo != nullptr ? pCombo->GetCurSel() : -1;
}

void CGanttUnitsDialog::SelectUnit(UINT nID, int nIndex)
{
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID))))
        pCombo->SetCurSel(nIndex);
}

void CGanttUnitsDialog::FillFormats(UINT nUnitID, UINT nFormatID, const UINT* pLists, int nLists)
{
    const int nUnit = Selected(nUnitID);
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nFormatID)));
    if (pCombo != nullptr && nUnit >= 0 && nUnit < nLists)
        FillComboBoxFromResource(*pCombo, pLists[nUnit]);
}

void CGanttUnitsDialog::FillMiddleFormats()
{
    FillFormats(IDC_GANTT_MIDDLE_UNIT, IDC_GANTT_MIDDLE_FORMAT, kMiddleFormatLists.data(),
                static_cast<int>(kMiddleFormatLists.size()));
}

void CGanttUnitsDialog::FillSmallFormats()
{
    FillFormats(IDC_GANTT_SMALL_UNIT, IDC_GANTT_SMALL_FORMAT, kSmallFormatLists.data(),
                static_cast<int>(kSmallFormatLists.size()));
}

// Keeps the middle unit coarser than the small one. Small quarter with middle month or quarter
// raises the middle to half-year, while year stays. Day, week and the third unit leave nLeast at
// -1, which no selection is below.
void CGanttUnitsDialog::RaiseMiddleUnit()
{
    const int nSmall = Selected(IDC_GANTT_SMALL_UNIT);
    const int nMiddle = Selected(IDC_GANTT_MIDDLE_UNIT);
    int nLeast = -1;
    if (nSmall == UnitMonth)
        nLeast = MiddleQuarter;
    else if (nSmall == UnitQuarter)
        nLeast = MiddleHalfYear;
    else if (nSmall == UnitHalfYear)
        nLeast = MiddleYear;
    if (nMiddle < nLeast)
    {
        SelectUnit(IDC_GANTT_MIDDLE_UNIT, nLeast);
        FillMiddleFormats();
    }
}

void CGanttUnitsDialog::OnPeriodChanged()
{
    const int nPeriod = Selected(IDC_GANTT_PERIOD_UNIT);
    if (nPeriod > Selected(IDC_GANTT_SMALL_UNIT))
    {
        // Selecting by code sends no CBN_SELCHANGE, so the dependent format list has to be
        // refilled by hand.
        SelectUnit(IDC_GANTT_SMALL_UNIT, nPeriod);
        FillSmallFormats();
    }
    // Month is the coarsest period, so it is the only small unit that the raise above can bring
    // into conflict with the middle unit.
    if (Selected(IDC_GANTT_SMALL_UNIT) == UnitMonth && Selected(IDC_GANTT_MIDDLE_UNIT) == MiddleMonth)
    {
        SelectUnit(IDC_GANTT_MIDDLE_UNIT, MiddleQuarter);
        FillMiddleFormats();
    }
}

void CGanttUnitsDialog::OnMiddleChanged()
{
    RaiseMiddleUnit();
    // Needed even when nothing was raised, since the user's own choice changed the unit.
    FillMiddleFormats();
}

void CGanttUnitsDialog::OnSmallChanged()
{
    const int nPeriod = Selected(IDC_GANTT_PERIOD_UNIT);
    // A small unit finer than the period is put back to the period: with a period of week (1),
    // choosing day (0) ends at week. The format list is filled after this so that it matches the
    // final unit, and the middle unit is checked last against the corrected one.
    if (nPeriod > Selected(IDC_GANTT_SMALL_UNIT))
        SelectUnit(IDC_GANTT_SMALL_UNIT, nPeriod);
    FillSmallFormats();
    RaiseMiddleUnit();
}

void CGanttUnitsDialog::OnSampleChanged()
{
    if (!m_bReady)
        return;
    // The sample's callback draws from the members, so they must be read before the redraw.
    UpdateData(TRUE);
    m_sample.Redraw();
}

CGanttChartDialog::CGanttChartDialog(CWnd* pParent) : CGanttUnitsDialog(IDD_GANTT_CHART, pParent) {}

BEGIN_COMMAND_MAP(CGanttChartDialog, CGanttUnitsDialog)
ON_EN_CHANGE(IDC_GANTT_TASKS, &CGanttChartDialog::OnChangeTasks), END_COMMAND_MAP()

                                                                      BOOL CGanttChartDialog::OnInitDialog()
{
    CGanttUnitsDialog::OnInitDialog();
    if (auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_GANTT_TASKS_SPIN)))
        pSpin->SetRange32(4, 999);
    return TRUE;
}

void CGanttChartDialog::DoDataExchange(CDataExchange* pDX)
{
    CGanttUnitsDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GANTT_TASKS, m_nTasks);
    // A typed count may be 1 to 999; the arrows set up in OnInitDialog move within 4 to 999.
    DDV_MinMaxInt(pDX, m_nTasks, 1, 999);
}

void CGanttChartDialog::OnChangeTasks()
{
    // An edit emptied to type a new number is no mistake yet: OK checks it.
    CString text;
    GetDlgItemText(IDC_GANTT_TASKS, text);
    if (text.IsEmpty())
        return;
    // Goes through the shared handler for its m_bReady test: the first exchange writes this edit
    // too and must not start another one.
    OnSampleChanged();
}

CConvertToGanttDialog::CConvertToGanttDialog(CWnd* pParent) : CGanttUnitsDialog(IDD_CONVERT_TO_GANTT, pParent) {}

void CConvertToGanttDialog::DoDataExchange(CDataExchange* pDX)
{
    // The control is the first button of its group, and m_nPlacement is the zero-based position of
    // the chosen one.
    DDX_Radio(pDX, IDC_PLACE_FREE_PAGE, m_nPlacement);
    CGanttUnitsDialog::DoDataExchange(pDX);
}
