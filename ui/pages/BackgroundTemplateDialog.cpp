#include "ui/pages/BackgroundTemplateDialog.h"
#include "ui/pages/Background.h"

#include "foundation/draw/GradientFill.h"
#include "foundation/draw/PatternBrush.h"
#include "foundation/files/FileStatus.h"
#include "foundation/files/Paths.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/FileDialog.h"
#include "framework/win/PaintDc.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>

namespace
{

constexpr const char* kStyles[] = {"背景なし", "塗り潰す", "グラデーション", "イメージ"};
constexpr const char* kLayouts[] = {"タイル表示する", "用紙サイズに合わせて表示する", "用紙の中央へ表示する"};
// The colour buttons in the order of m_colors.
enum
{
    Fore,
    Back,
    First,
    Second,
    Third,
    Transparent
};
constexpr UINT kColorIds[] = {IDC_PATTERN_FORE,
                              IDC_PATTERN_BACK,
                              IDC_BACKGROUND_GRADIENT_COLOR1,
                              IDC_BACKGROUND_GRADIENT_COLOR2,
                              IDC_BACKGROUND_GRADIENT_COLOR3,
                              IDC_PICTURE_COLOR};
constexpr UINT kDirections[] = {IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_ACROSS,
                                IDC_BACKGROUND_GRADIENT_OUTWARD};
constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF;
// The sample's area, scaled into the box.
constexpr int kSampleWidth = 1400, kSampleHeight = 1050;
constexpr int kSampleInset = 4;
constexpr UINT kPictureTitle = 40120, kPictureFilter = 40118;

} // namespace

void CBackgroundSample::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    rc.DeflateRect(kSampleInset, kSampleInset);
    m_pOwner->DrawSample(&dc, rc);
}

CBackgroundTemplateDialog::CBackgroundTemplateDialog(FormData* pForm, CString* pPicturePath, CWnd* pParent)
    : CTemplateEditDialog(IDD_BACKGROUND, pParent), m_pForm(pForm), m_pPicturePath(pPicturePath)
{
}

CBackgroundTemplateDialog::~CBackgroundTemplateDialog() = default;

BEGIN_COMMAND_MAP(CBackgroundTemplateDialog, CTemplateEditDialog)
ON_CBN_SELCHANGE(IDC_BACKGROUND_STYLE, &CBackgroundTemplateDialog::OnStyleChanged),
    ON_CBN_SELCHANGE(IDC_BACKGROUND_PATTERN, &CBackgroundTemplateDialog::OnPatternChanged),
    ON_BN_CLICKED(IDC_PICTURE_LOAD, &CBackgroundTemplateDialog::OnLoad),
    ON_CBN_SELCHANGE(IDC_PICTURE_LAYOUT, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_PATTERN_FORE, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_PATTERN_BACK, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_COLOR1, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_COLOR2, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_COLOR3, &CBackgroundTemplateDialog::OnThirdColor),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_HAS_COLOR3, &CBackgroundTemplateDialog::OnHasThirdColor),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_DOWN, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_ACROSS, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_OUTWARD, &CBackgroundTemplateDialog::OnSampleChanged),
    ON_BN_CLICKED(IDC_PICTURE_COLOR, &CBackgroundTemplateDialog::OnSampleChanged),
    END_COMMAND_MAP()

        BOOL CBackgroundTemplateDialog::OnInitDialog()
{
    CTemplateEditDialog::OnInitDialog();
    StackBackgroundStyleGroups(*this);
    for (size_t i = 0; i < std::size(m_colors); ++i)
        AfxSubclassDlgItem(&m_colors[i], kColorIds[i], this);
    // The sample is a window of ours in the place of the template's static.
    if (CWnd* pStatic = GetDlgItem(IDC_BACKGROUND_SAMPLE))
    {
        CRect rc;
        pStatic->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pStatic->DestroyWindow();
        m_pSample = std::make_unique<CBackgroundSample>(this);
        m_pSample->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, IDC_BACKGROUND_SAMPLE);
    }
    // The pattern list takes the placeholder's place, id and tab position.
    if (CWnd* pHolder = GetDlgItem(IDC_BACKGROUND_PATTERN))
    {
        CRect rc;
        pHolder->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pHolder->DestroyWindow();
        m_patterns.Create(rc, this, IDC_BACKGROUND_PATTERN, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        m_patterns.SetWindowPos(GetDlgItem(IDC_PATTERN_LABEL), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    FillList(IDC_BACKGROUND_STYLE, kStyles);
    FillList(IDC_PICTURE_LAYOUT, kLayouts);

    const int nType = std::clamp<int>(m_pForm->Background, PageBackgroundNone, PageBackgroundPicture);
    const PageBackgroundProperty& p = m_pForm->BackgroundProperty;
    static_cast<CComboBox*>(GetDlgItem(IDC_BACKGROUND_STYLE))->SetCurSel(nType);
    const bool bFill = nType == PageBackgroundFill;
    m_nPattern = bFill ? p.Fill.Pattern : 1;
    m_patterns.SetCurSel(static_cast<int>(m_nPattern) - 1);
    m_colors[Fore].SetColor(bFill ? p.Fill.Color1 : kBlack);
    m_colors[Back].SetColor(bFill ? p.Fill.Color0 : kWhite);
    const bool bGradient = nType == PageBackgroundGradient;
    m_colors[First].SetColor(bGradient ? p.Gradation.Color0 : kBlack);
    m_colors[Second].SetColor(bGradient ? p.Gradation.Color1 : kWhite);
    m_colors[Third].SetColor(bGradient ? p.Gradation.Color2 : kWhite);
    const bool bThird = bGradient && p.Gradation.ColorCount == 3;
    CheckDlgButton(IDC_BACKGROUND_GRADIENT_HAS_COLOR3, bThird ? BST_CHECKED : BST_UNCHECKED);
    m_colors[Third].ShowColor(bThird);
    const int nEffect = bGradient ? std::clamp<int>(p.Gradation.Effect, 0, 2) : 0;
    CheckRadioButton(IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_OUTWARD,
                     static_cast<int>(kDirections[nEffect]));
    const bool bPicture = nType == PageBackgroundPicture;
    static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LAYOUT))
        ->SetCurSel(bPicture ? std::clamp<int>(p.Image.Layout, 0, 2) : 0);
    m_colors[Transparent].SetColor(bPicture ? p.Image.Color : kWhite);
    // The path stays with the template even when its file is gone for now.
    if (bPicture && m_pPicturePath != nullptr && !m_pPicturePath->IsEmpty())
    {
        m_strPicturePath = *m_pPicturePath;
        LoadPicture(m_strPicturePath);
    }
    ApplyStyle(false);
    return FALSE;
}

int CBackgroundTemplateDialog::GetStyle() const
{
    return std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_BACKGROUND_STYLE))->GetCurSel());
}

void CBackgroundTemplateDialog::ApplyStyle(bool bLoadWhenEmpty)
{
    const int nStyle = GetStyle();
    ShowBackgroundStyleGroup(*this, nStyle);
    GetDlgItem(IDC_BACKGROUND_SETTINGS)->EnableWindow(nStyle != PageBackgroundNone);
    OnSampleChanged();
    if (bLoadWhenEmpty && nStyle == PageBackgroundPicture && !HasPicture())
        OnLoad();
}

void CBackgroundTemplateDialog::OnStyleChanged()
{
    ApplyStyle(true);
}

void CBackgroundTemplateDialog::OnPatternChanged()
{
    const int nChosen = m_patterns.GetCurSel();
    if (nChosen >= 0)
        m_nPattern = nChosen + 1;
    OnSampleChanged();
}

void CBackgroundTemplateDialog::OnLoad()
{
    CString strTitle, strFilter;
    strTitle.LoadString(kPictureTitle);
    strFilter.LoadString(kPictureFilter);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter, this);
    dialog.m_ofn.lpstrTitle = strTitle.GetString();
    if (dialog.DoModal() == IDOK)
    {
        const CString strPath = dialog.GetPathName();
        if (LoadPicture(strPath))
            m_strPicturePath = strPath;
    }
    else if (!HasPicture())
    {
        static_cast<CComboBox*>(GetDlgItem(IDC_BACKGROUND_STYLE))->SetCurSel(PageBackgroundNone);
        ApplyStyle(false);
    }
    OnSampleChanged();
}

bool CBackgroundTemplateDialog::LoadPicture(const char* pszPath)
{
    std::vector<BYTE> bytes;
    if (!CBackground::ReadPicture(pszPath, bytes))
        return false;
    m_pPicture = std::make_unique<BYTE[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_pPicture.get());
    m_nPictureSize = static_cast<DWORD>(bytes.size());
    return true;
}

void CBackgroundTemplateDialog::OnThirdColor()
{
    CheckDlgButton(IDC_BACKGROUND_GRADIENT_HAS_COLOR3, BST_CHECKED);
    m_colors[Third].ShowColor(true);
    OnSampleChanged();
}

void CBackgroundTemplateDialog::OnHasThirdColor()
{
    m_colors[Third].ShowColor(IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_HAS_COLOR3) == BST_CHECKED);
    OnSampleChanged();
}

void CBackgroundTemplateDialog::OnSampleChanged()
{
    if (m_pSample != nullptr && m_pSample->GetSafeHwnd() != nullptr)
        m_pSample->Invalidate(FALSE);
}

void CBackgroundTemplateDialog::DrawSample(CDC* pDC, const CRect& rcBox) const
{
    const int k = std::max(0, std::min(rcBox.Width() * 100 / kSampleWidth, rcBox.Height() * 100 / kSampleHeight));
    const CSize area(kSampleWidth * k / 100, kSampleHeight * k / 100);
    const CRect rc(CPoint(rcBox.left + (rcBox.Width() - area.cx) / 2, rcBox.top + (rcBox.Height() - area.cy) / 2),
                   area);
    CBackground::Values v;
    v.nStyle = GetStyle();
    v.nPattern = static_cast<int>(m_nPattern) - 1;
    v.back = m_colors[Back].GetColor();
    v.fore = m_colors[Fore].GetColor();
    v.gradient[0] = m_colors[First].GetColor();
    v.gradient[1] = m_colors[Second].GetColor();
    v.gradient[2] = m_colors[Third].GetColor();
    v.bThird = IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_HAS_COLOR3) == BST_CHECKED;
    const int nEffect = GetCheckedRadioButton(IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_OUTWARD);
    v.nEffect = nEffect == IDC_BACKGROUND_GRADIENT_ACROSS ? 1 : nEffect == IDC_BACKGROUND_GRADIENT_OUTWARD ? 2 : 0;
    v.gifBack = m_colors[Transparent].GetColor();
    v.nLayout = static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LAYOUT))->GetCurSel();
    DrawBackgroundSample(pDC, rc, k, v, HasPicture() ? m_pPicture.get() : nullptr, HasPicture() ? m_nPictureSize : 0);
}

void CBackgroundTemplateDialog::OnOK()
{
    const int nType = GetStyle();
    m_pForm->Background = static_cast<SHORT>(nType);
    PageBackgroundProperty& p = m_pForm->BackgroundProperty;
    switch (nType)
    {
    case PageBackgroundFill:
        p.Fill.Pattern = m_nPattern;
        p.Fill.Color1 = m_colors[Fore].GetColor();
        p.Fill.Color0 = m_colors[Back].GetColor();
        break;
    case PageBackgroundGradient: {
        p.Gradation.Color0 = m_colors[First].GetColor();
        p.Gradation.Color1 = m_colors[Second].GetColor();
        p.Gradation.Color2 = m_colors[Third].GetColor();
        p.Gradation.ColorCount = IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_HAS_COLOR3) == BST_CHECKED ? 3 : 2;
        const int nEffect = GetCheckedRadioButton(IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_OUTWARD);
        p.Gradation.Effect = nEffect == IDC_BACKGROUND_GRADIENT_ACROSS    ? 1
                             : nEffect == IDC_BACKGROUND_GRADIENT_OUTWARD ? 2
                                                                          : 0;
        break;
    }
    case PageBackgroundPicture:
        p.Image.Layout = std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LAYOUT))->GetCurSel());
        p.Image.Color = m_colors[Transparent].GetColor();
        break;
    default:
        break;
    }
    if (m_pPicturePath != nullptr)
        *m_pPicturePath = nType == PageBackgroundPicture ? m_strPicturePath : CString();
    CTemplateEditDialog::OnOK();
}
