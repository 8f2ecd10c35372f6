/*
 * Runs the n-up print settings dialog on member variables that the caller fills beforehand.
 * OnInitDialog limits them and sets the controls; after that a click on a layout, memo, separator
 * or orientation control reaches OnChoice, which updates the members and repaints the sample from
 * them. Those members change at once, whereas the margins and the header and footer flag are taken
 * over in OnOK, after the margins have passed two checks.
 */
#include "ui/print/NupPrintDialog.h"

#include "framework/core/CodePage.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Static.h"
#include "resources/Program/PrintDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "ui/pages/HeaderFooter.h"
#include "ui/print/NupPreview.h"
#include "ui/print/PrintSettings.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr UINT kNupPortraitIcon = 186, kNupLandscapeIcon = 187;
constexpr UINT IDS_NUP_1 = 40325, IDS_NUP_2 = 40327, IDS_NUP_3 = 40179, IDS_NUP_4 = 40180, IDS_NUP_8 = 40181;
constexpr UINT IDS_NUP_MARGINS = 40169;

// Left, top, right, bottom: the value arrays in OnInitDialog and OnOK use the same order and must
// change together with this one.
constexpr int kMarginIds[4] = {IDC_NUP_MARGIN_LEFT, IDC_NUP_MARGIN_TOP, IDC_NUP_MARGIN_RIGHT, IDC_NUP_MARGIN_BOTTOM};

// The layout pictures: [portrait][memo][layout 1301..1303].
constexpr UINT kPictures[2][2][3] = {{{421, 425, 420}, {441, 436, 442}}, {{426, 423, 424}, {440, 435, 437}}};

} // namespace

BEGIN_COMMAND_MAP(CNupPrintDialog, CDialog)
ON_BN_CLICKED(IDC_NUP_LAYOUT_2, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_LAYOUT_4, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_LAYOUT_8, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_MEMO, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_SEP_NONE, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_SEP_BOUNDARY, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_SEP_PARTITION, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_SEP_FRAME, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_NUP_SEP_SHADOW, &CNupPrintDialog::OnChoice),
    ON_BN_CLICKED(IDC_PRINT_PORTRAIT, &CNupPrintDialog::OnPortrait),
    ON_BN_CLICKED(IDC_PRINT_LANDSCAPE, &CNupPrintDialog::OnLandscape),
    ON_BN_CLICKED(IDC_NUP_HEADER_FOOTER, &CNupPrintDialog::OnHeaderFooter),
    END_COMMAND_MAP()

        CNupPrintDialog::CNupPrintDialog(CWnd* pParent)
    : CDialog(IDD_NUP_PRINT, pParent)
{
}

CNupPrintDialog::~CNupPrintDialog() = default;

BOOL CNupPrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The layout and separator values double as control IDs of their radio buttons, so a stored
    // value out of range is pulled to the nearest button before it is checked below.
    m_nLayout = std::clamp(m_nLayout, int(NUP_LAYOUT_2), int(NUP_LAYOUT_8));
    m_nSeparator = std::clamp(m_nSeparator, int(NUP_SEPARATOR_NONE), int(NUP_SEPARATOR_SHADOW));
    CheckDlgButton(IDC_NUP_MEMO, m_bMemo ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_NUP_LAYOUT_2, IDC_NUP_LAYOUT_8, m_nLayout);
    CheckRadioButton(IDC_NUP_SEP_NONE, IDC_NUP_SEP_SHADOW, m_nSeparator);
    const int values[4] = {m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom};
    for (int i = 0; i < 4; ++i)
    {
        AfxSubclassDlgItem(&m_margins[i], kMarginIds[i], this);
        m_margins[i].SetRange(0, kMaxMargin);
        m_margins[i].SetValue(std::clamp(values[i], 0, kMaxMargin));
    }
    CheckRadioButton(IDC_PRINT_PORTRAIT, IDC_PRINT_LANDSCAPE, m_bPortrait ? IDC_PRINT_PORTRAIT : IDC_PRINT_LANDSCAPE);
    CheckDlgButton(IDC_NUP_PAGE_HEADERS, m_bPrintHeaderFooter ? BST_CHECKED : BST_UNCHECKED);
    // The callback reads the members when it paints, so invalidating the sample is enough to show
    // a change. It is set before the control is attached, so that it is there for the first paint.
    m_sample.m_paint = [this](CDC* pDC, const CRect& rc) {
        DrawNupPreview(pDC, rc, m_nPaperWidth, m_nPaperHeight, m_bPortrait != FALSE, m_nLayout, m_bMemo != FALSE,
                       m_nSeparator);
    };
    AfxSubclassDlgItem(&m_sample, IDC_PRINT_SAMPLE, this);
    // Until now OnChoice returned at once; reading controls that were only half set would have
    // overwritten the members. The call below then brings labels and sample into line.
    m_bReady = true;
    OnChoice();
    return TRUE;
}

void CNupPrintDialog::ShowLabels()
{
    // With a memo half of the cells hold no page, so the three layouts carry 1, 2 and 3 pages
    // instead of 2, 4 and 8.
    static constexpr UINT kPlain[3] = {IDS_NUP_2, IDS_NUP_4, IDS_NUP_8};
    static constexpr UINT kMemo[3] = {IDS_NUP_1, IDS_NUP_2, IDS_NUP_3};
    static constexpr int kPictureIds[3] = {IDC_NUP_PICTURE_2, IDC_NUP_PICTURE_4, IDC_NUP_PICTURE_8};
    for (int i = 0; i < 3; ++i)
    {
        // Adding i relies on the three layout buttons having consecutive IDs.
        SetDlgItemText(IDC_NUP_LAYOUT_2 + i, LoadProgramString(m_bMemo ? kMemo[i] : kPlain[i]));
        if (auto* pPicture = static_cast<CStatic*>(GetDlgItem(kPictureIds[i])))
            pPicture->SetIcon(OlvoLoadIcon(kPictures[m_bPortrait ? 1 : 0][m_bMemo ? 1 : 0][i]));
    }
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_NUP_ORIENT_ICON)))
        pIcon->SetIcon(OlvoLoadIcon(m_bPortrait ? kNupPortraitIcon : kNupLandscapeIcon));
}

void CNupPrintDialog::OnChoice()
{
    if (!m_bReady)
        return;
    m_nLayout = GetCheckedRadioButton(IDC_NUP_LAYOUT_2, IDC_NUP_LAYOUT_8);
    // A result of 0 means that no button of the group is checked, and the first choice is then
    // used.
    if (m_nLayout == 0)
        m_nLayout = NUP_LAYOUT_2;
    m_nSeparator = GetCheckedRadioButton(IDC_NUP_SEP_NONE, IDC_NUP_SEP_SHADOW);
    if (m_nSeparator == 0)
        m_nSeparator = NUP_SEPARATOR_NONE;
    m_bMemo = IsDlgButtonChecked(IDC_NUP_MEMO) == BST_CHECKED;
    ShowLabels();
    m_sample.Invalidate();
}

void CNupPrintDialog::OnPortrait()
{
    // OnChoice does not read the orientation buttons, so the flag is set before it runs.
    m_bPortrait = TRUE;
    OnChoice();
}

void CNupPrintDialog::OnLandscape()
{
    m_bPortrait = FALSE;
    OnChoice();
}

// Takes margins, then separator gaps, off the sheet and asks whether at least one unit per column
// and row remains. Margins are multiplied by 10 to match the paper's unit: a width of 2100 with
// margins of 10 and 10 leaves 1900, and two columns with a boundary line leave 1880.
bool CNupPrintDialog::MarginsLeaveRoom(int nLeft, int nTop, int nRight, int nBottom) const
{
    const NupGrid grid =
        GetNupGrid(m_nLayout, m_bMemo != FALSE, m_bPortrait ? PRINT_ORIENT_PORTRAIT : PRINT_ORIENT_LANDSCAPE);
    const int64_t shortSide = std::min(std::abs(m_nPaperWidth), std::abs(m_nPaperHeight));
    const int64_t longSide = std::max(std::abs(m_nPaperWidth), std::abs(m_nPaperHeight));
    // The sheet's orientation comes from the grid and not from m_bPortrait, which describes the
    // pages.
    const bool bSheetPortrait = grid.paperOrientation == PRINT_ORIENT_PORTRAIT;
    int64_t w = (bSheetPortrait ? shortSide : longSide) - 10 * (int64_t(nLeft) + nRight);
    int64_t h = (bSheetPortrait ? longSide : shortSide) - 10 * (int64_t(nTop) + nBottom);
    // The gaps the separators leave between cells.
    if (m_nSeparator == NUP_SEPARATOR_SHADOW)
    {
        // The shadow style takes 10 for one column, 50 for two and 90 for three. The styles in the
        // branch below take 20 for each inner gap, so nothing for a single column, and partition
        // takes nothing at all.
        w -= 40 * grid.columns - 30;
        h -= 40 * grid.rows - 30;
    }
    else if (m_nSeparator != NUP_SEPARATOR_PARTITION)
    {
        w -= 20 * (grid.columns - 1);
        h -= 20 * (grid.rows - 1);
    }
    return w >= grid.columns && h >= grid.rows;
}

void CNupPrintDialog::OnOK()
{
    int values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = std::clamp(m_margins[i].GetValue(), 0, kMaxMargin);
    // Every margin must reach its least value, and together they must still leave room for the
    // cells; failing either gives the same message.
    const bool bReachable = values[0] >= m_nLeastLeft && values[1] >= m_nLeastTop && values[2] >= m_nLeastRight &&
                            values[3] >= m_nLeastBottom;
    if (!bReachable || !MarginsLeaveRoom(values[0], values[1], values[2], values[3]))
    {
        CString text, title;
        // The message takes left, right, top, bottom, which is not the order of the values array.
        text.Format(LoadProgramString(IDS_NUP_MARGINS), m_nLeastLeft, m_nLeastRight, m_nLeastTop, m_nLeastBottom);
        GetWindowText(title);
        ::MessageBox(GetWidget(), text, title, MB_OK | MB_ICONEXCLAMATION);
        // The margin members are still untouched here, and the dialog stays open for another try.
        return;
    }
    m_nMarginLeft = values[0];
    m_nMarginTop = values[1];
    m_nMarginRight = values[2];
    m_nMarginBottom = values[3];
    m_bPrintHeaderFooter = IsDlgButtonChecked(IDC_NUP_PAGE_HEADERS) == BST_CHECKED;
    EndDialog(IDOK);
}

// The sheet's header and footer: the header and footer page on a form of
// its own, without a document (no page count, no first page number).
void CNupPrintDialog::OnHeaderFooter()
{
    // The page edits a local copy, so m_pageInfo changes only when the sheet is closed with OK.
    // The form must live until DoModal returns, as the page holds a pointer to it.
    FormData form{};
    form.PageInfo = m_pageInfo;
    CHeaderFooter page(nullptr);
    page.m_pForm = &form;
    CPropertySheet sheet(Utf8ToCp932("ヘッダとフッタ").GetString(), this);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    if (sheet.DoModal() == IDOK)
        m_pageInfo = form.PageInfo;
}
