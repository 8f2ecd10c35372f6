/*
 * Shows the document's grid settings and writes them back on OK. The step number has two meanings:
 * with pixels it is the index of a radio button, with the other units it is the typed number minus
 * one. ShowStepControls swaps the two sets of controls when the unit changes. Nothing reaches the
 * document before OnOK, and without a document the dialog opens on defaults and writes nothing.
 */
#include "ui/properties/GridDialog.h"

#include "document/OlvoDoc.h"
#include "framework/core/CodePage.h"
#include "framework/win/DataExchange.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/controls/ComboItemData.h"

#include <array>

namespace
{

// The position in this list is the shape number exchanged with the document, so reordering it
// would change what stored grids mean. The same holds for the step list below in pixel mode.
constexpr std::array<UINT, 4> kShapeRadios{IDC_GRID_DOT, IDC_GRID_CROSS, IDC_GRID_LINE, IDC_GRID_HIDDEN};
constexpr std::array<UINT, 5> kStepRadios{IDC_GRID_STEP_4, IDC_GRID_STEP_8, IDC_GRID_STEP_16, IDC_GRID_STEP_32,
                                          IDC_GRID_STEP_64};
// The list position is the unit number, and the first entry must stay pixels to match kPixelUnit.
constexpr std::array<const char*, 4> kUnits{"ピクセル", "ミリメートル", "1/10 インチ", "ポイント"};

// The index of the checked radio of the list; 0 when none is checked.
template <size_t N> int CheckedIndex(const CDialog& dlg, const std::array<UINT, N>& ids)
{
    for (size_t i = 0; i < N; ++i)
        if (dlg.IsDlgButtonChecked(static_cast<int>(ids[i])) == BST_CHECKED)
            return static_cast<int>(i);
    return 0;
}

template <size_t N> void CheckIndex(CDialog& dlg, const std::array<UINT, N>& ids, int nIndex)
{
    // Sets each button explicitly, so an index outside the list leaves them all unchecked.
    for (size_t i = 0; i < N; ++i)
        dlg.CheckDlgButton(static_cast<int>(ids[i]), static_cast<int>(i) == nIndex ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

CGridDialog::CGridDialog(COlvoDoc* pDoc, CWnd* pParent) : CDialog(IDD_GRID, pParent), m_pDoc(pDoc) {}

BEGIN_COMMAND_MAP(CGridDialog, CDialog)
ON_BN_CLICKED(IDC_GRID_DOT, &CGridDialog::OnChoice), ON_BN_CLICKED(IDC_GRID_CROSS, &CGridDialog::OnChoice),
    ON_BN_CLICKED(IDC_GRID_LINE, &CGridDialog::OnChoice), ON_BN_CLICKED(IDC_GRID_HIDDEN, &CGridDialog::OnChoice),
    ON_BN_CLICKED(IDC_GRID_STEP_4, &CGridDialog::OnChoice), ON_BN_CLICKED(IDC_GRID_STEP_8, &CGridDialog::OnChoice),
    ON_BN_CLICKED(IDC_GRID_STEP_16, &CGridDialog::OnChoice), ON_BN_CLICKED(IDC_GRID_STEP_32, &CGridDialog::OnChoice),
    ON_BN_CLICKED(IDC_GRID_STEP_64, &CGridDialog::OnChoice), ON_CBN_SELCHANGE(IDC_GRID_COLOR, &CGridDialog::OnChoice),
    ON_CBN_SELCHANGE(IDC_GRID_UNIT, &CGridDialog::OnSelChangeUnit),
    END_COMMAND_MAP()

        BOOL CGridDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_unit, IDC_GRID_UNIT, this);
    AfxSubclassDlgItem(&m_color, IDC_GRID_COLOR, this);
    AfxSubclassDlgItem(&m_step, IDC_GRID_STEP, this);
    for (const char* unit : kUnits)
        m_unit.AddString(Utf8ToCp932(unit));
    m_step.SetRange(kMinStep, kMaxStep);

    int nUnit = 0, nShape = 0, nStep = 0;
    COLORREF color = 0;
    // Without a document the zeros above stand: grid off, pixels, first shape, first step.
    const int nOn = m_pDoc != nullptr ? m_pDoc->GetGrid(&nUnit, &nShape, &nStep, &color) : 0;
    CheckDlgButton(IDC_GRID_ON, nOn != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_unit.SetCurSel(nUnit);
    const bool bPixels = nUnit == kPixelUnit;
    ShowStepControls(bPixels);
    CheckIndex(*this, kShapeRadios, nShape);
    if (bPixels)
    {
        CheckIndex(*this, kStepRadios, nStep);
        // OnOK validates the number box even while it is hidden, so it needs a value from 1 to 99.
        // This is also what the user sees first after changing to another unit.
        m_step.SetValue(5);
    }
    else
        m_step.SetValue(nStep + 1);
    // A colour the list does not name joins it, so OK keeps it unless the
    // user picks another.
    if (SelectComboItemByData(m_color, color) < 0)
    {
        const int nItem = m_color.AddString("");
        m_color.SetItemData(nItem, color);
        m_color.SetCurSel(nItem);
    }
    return TRUE;
}

void CGridDialog::ShowStepControls(bool bPixels)
{
    const int nRadios = bPixels ? SW_SHOW : SW_HIDE;
    const int nEdit = bPixels ? SW_HIDE : SW_SHOW;
    GetDlgItem(IDC_GRID_STEP_BOX)->ShowWindow(nRadios);
    for (UINT nID : kStepRadios)
        GetDlgItem(static_cast<int>(nID))->ShowWindow(nRadios);
    GetDlgItem(IDC_GRID_STEP_LABEL)->ShowWindow(nEdit);
    m_step.ShowWindow(nEdit);
}

void CGridDialog::OnChoice()
{
    // Picking a shape, a pixel step or a colour implies that the grid is wanted. Changing the unit
    // does not come through here.
    CheckDlgButton(IDC_GRID_ON, BST_CHECKED);
}

void CGridDialog::OnSelChangeUnit()
{
    ShowStepControls(m_unit.GetCurSel() == kPixelUnit);
}

void CGridDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Reads the box but does not fill it, since OnInitDialog sets its value directly.
    if (pDX->m_bSaveAndValidate)
    {
        DDX_Text(pDX, IDC_GRID_STEP, m_nStepValue);
        DDV_MinMaxInt(pDX, m_nStepValue, kMinStep, kMaxStep);
    }
}

void CGridDialog::OnOK()
{
    // A number outside 1 to 99 fails the validation, and the dialog stays open with the document
    // unchanged.
    if (!UpdateData(TRUE))
        return;
    const int nUnit = m_unit.GetCurSel();
    const int nShape = CheckedIndex(*this, kShapeRadios);
    // The reverse of OnInitDialog: a typed 10 is stored as 9 and shows as 10 again. In pixel mode
    // the radio index is stored as it is.
    const int nStep = nUnit != kPixelUnit ? m_nStepValue - 1 : CheckedIndex(*this, kStepRadios);
    const auto color = static_cast<COLORREF>(GetComboSelectedData(m_color));
    if (m_pDoc != nullptr)
        m_pDoc->SetGrid(IsDlgButtonChecked(IDC_GRID_ON) == BST_CHECKED ? 1 : 0, nUnit, nShape, nStep, color);
    // The data exchange has already run above, so the dialog is ended directly.
    EndDialog(IDOK);
}
