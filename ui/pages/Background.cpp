/*
 * Edits a page background (none, pattern fill, gradient or picture) with a live sample, and writes
 * it to document pages or to a settings form. Values is the common currency: ValuesOf makes it
 * from a FormData, ShowValues puts it into the controls, ShownValues reads it back, and WriteForm
 * stores it. The picture's bytes and path travel beside the controls in m_picture and m_strPath.
 * Control changes end in OnSampleChanged, whose repaint reads the controls again through
 * DrawSample. Templates are previewed through the same ShowValues path, and OnOK decides which
 * pages receive the result.
 */
#include "ui/pages/Background.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "foundation/draw/GradientFill.h"
#include "foundation/draw/PatternBrush.h"
#include "foundation/files/FileStatus.h"
#include "foundation/files/Paths.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/FileDialog.h"
#include "framework/win/PaintDc.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "ui/pages/PageProperty.h"

#include <algorithm>
#include <span>

namespace
{

// The position in the list is the stored style: GetStyle returns the combo index and the code
// compares it with the PageBackground constants, so the texts must stay in the order of those
// constants.
constexpr const char* kBackgroundStyles[] = {"背景なし", "塗り潰す", "グラデーション", "イメージ"};
// The index is the stored layout, which DrawBackgroundSample reads as 0 tiled, 1 fitted to the
// paper and 2 centred.
constexpr const char* kBackgroundLayouts[] = {"タイル表示する", "用紙サイズに合わせて表示する", "用紙の中央へ表示する"};
// The colour buttons in the order of m_colors.
enum
{
    ForeButton,
    BackButton,
    FirstButton,
    SecondButton,
    ThirdButton,
    TransparentButton
};
// OnInitDialog attaches m_colors[i] to entry i, so this order must match the enum above. A swapped
// pair would show and save one colour under another's button.
constexpr UINT kBackgroundColorIds[] = {IDC_PATTERN_FORE,
                                        IDC_PATTERN_BACK,
                                        IDC_BACKGROUND_GRADIENT_COLOR1,
                                        IDC_BACKGROUND_GRADIENT_COLOR2,
                                        IDC_BACKGROUND_GRADIENT_COLOR3,
                                        IDC_PICTURE_COLOR};
constexpr std::initializer_list<UINT> kPatternGroup = {IDC_PATTERN_LABEL,      IDC_BACKGROUND_PATTERN,
                                                       IDC_PATTERN_FORE_LABEL, IDC_PATTERN_FORE,
                                                       IDC_PATTERN_BACK_LABEL, IDC_PATTERN_BACK};
constexpr std::initializer_list<UINT> kGradientGroup = {
    IDC_BACKGROUND_GRADIENT_COLOR1_LABEL, IDC_BACKGROUND_GRADIENT_COLOR1,     IDC_BACKGROUND_GRADIENT_COLOR2_LABEL,
    IDC_BACKGROUND_GRADIENT_COLOR2,       IDC_BACKGROUND_GRADIENT_HAS_COLOR3, IDC_BACKGROUND_GRADIENT_COLOR3,
    IDC_BACKGROUND_GRADIENT_DIRECTION,    IDC_BACKGROUND_GRADIENT_DOWN,       IDC_BACKGROUND_GRADIENT_ACROSS,
    IDC_BACKGROUND_GRADIENT_OUTWARD};
constexpr std::initializer_list<UINT> kPictureGroup = {IDC_PICTURE_LAYOUT_LABEL, IDC_PICTURE_LAYOUT,
                                                       IDC_PICTURE_COLOR_LABEL, IDC_PICTURE_COLOR, IDC_PICTURE_LOAD};
// Indexed by the gradient effect: 0 down, 1 across, 2 outward. ShownValues maps the checked button
// back to the same numbers, so a change here needs one there too.
constexpr UINT kBackgroundDirections[] = {IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_ACROSS,
                                          IDC_BACKGROUND_GRADIENT_OUTWARD};
constexpr COLORREF kBackgroundBlack = 0, kBackgroundWhite = 0xFFFFFF;
constexpr int kBackgroundSampleInset = 4;
constexpr UINT kBackgroundPictureTitle = 40120, kBackgroundPictureFilter = 40118;
constexpr UINT kNotFound = 40148, kBroken = 40149, kNoMemory = 40150;

void FillBackgroundList(CWnd& page, int nID, std::span<const char* const> texts)
{
    auto* pCombo = static_cast<CComboBox*>(page.GetDlgItem(nID));
    pCombo->ResetContent();
    for (const char* pszText : texts)
        pCombo->AddString(Utf8ToCp932(pszText));
}

// The picture's place in the page: the record of the page's view mode.
int ModeIndex(const COlvoPage& page)
{
    switch (page.GetViewMode())
    {
    case PageRecord::ViewDocument:
        return 1;
    case PageRecord::ViewDocumentSecond:
        return 2;
    default:
        return 0;
    }
}

// The values a form holds, as the controls show them.
CBackground::Values ValuesOf(const FormData& form)
{
    CBackground::Values v;
    // An out-of-range style from the form is pulled to the nearest known one, since the result is
    // used as a combo box index. The blocks below read only the part of BackgroundProperty that
    // belongs to this style; the remaining fields keep the defaults of Values.
    v.nStyle = std::clamp<int>(form.Background, PageBackgroundNone, PageBackgroundPicture);
    const PageBackgroundProperty& p = form.BackgroundProperty;
    if (v.nStyle == PageBackgroundFill)
    {
        // Forms count patterns from 1 and the list from 0, so a stored 5 selects index 4 and
        // WriteForm adds the 1 again. A stored 0 also ends at index 0.
        v.nPattern = std::max(0, static_cast<int>(p.Fill.Pattern) - 1);
        v.fore = p.Fill.Color1;
        v.back = p.Fill.Color0;
    }
    if (v.nStyle == PageBackgroundGradient)
    {
        v.gradient[0] = p.Gradation.Color0;
        v.gradient[1] = p.Gradation.Color1;
        v.gradient[2] = p.Gradation.Color2;
        v.bThird = p.Gradation.ColorCount == 3;
        v.nEffect = std::clamp<int>(p.Gradation.Effect, 0, 2);
    }
    if (v.nStyle == PageBackgroundPicture)
    {
        v.nLayout = std::clamp<int>(p.Image.Layout, 0, 2);
        v.gifBack = p.Image.Color;
    }
    return v;
}

// Saved when the template menu opens, put back when the pointer leaves
// its items.
CBackground::Values& SavedValues()
{
    // One static object serves every CBackground, so it holds a single saved state at a time;
    // OnTemplateButton fills it just before the menu is tracked.
    static CBackground::Values s_saved;
    return s_saved;
}

} // namespace

void CBackgroundPageSample::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The whole client area is filled here because OnSampleChanged invalidates without erasing;
    // otherwise remains of the previous sample would stay in the margin around the paper.
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    rc.DeflateRect(kBackgroundSampleInset, kBackgroundSampleInset);
    m_pOwner->DrawSample(&dc, rc);
}

IMPLEMENT_DYNAMIC(CBackground, CPropertyPage)

CBackground::CBackground(COlvoDoc* pDoc) : CPropertyPage(IDD_BACKGROUND), m_pDoc(pDoc) {}

CBackground::~CBackground() = default;

// Controls that alter nothing but the look go straight to OnSampleChanged: the sample reads the
// controls when it paints, so there is no value to store first. The other handlers have a state of
// their own to update before the repaint.
BEGIN_COMMAND_MAP(CBackground, CPropertyPage)
ON_CBN_SELCHANGE(IDC_BACKGROUND_STYLE, &CBackground::OnStyleChanged),
    ON_CBN_SELCHANGE(IDC_BACKGROUND_PATTERN, &CBackground::OnPatternChanged),
    ON_BN_CLICKED(IDC_PICTURE_LOAD, &CBackground::OnLoad),
    ON_CBN_SELCHANGE(IDC_PICTURE_LAYOUT, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_PATTERN_FORE, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_PATTERN_BACK, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_COLOR1, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_COLOR2, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_COLOR3, &CBackground::OnThirdColor),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_HAS_COLOR3, &CBackground::OnHasThirdColor),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_DOWN, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_ACROSS, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_BACKGROUND_GRADIENT_OUTWARD, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_PICTURE_COLOR, &CBackground::OnSampleChanged),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_BUTTON, &CBackground::OnTemplateButton),
    END_COMMAND_MAP()

        BOOL CBackground::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    BeginWaitCursor();
    // The pattern list takes the placeholder's place, id and tab position.
    if (CWnd* pHolder = GetDlgItem(IDC_BACKGROUND_PATTERN))
    {
        CRect rc;
        pHolder->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Must run while the placeholder still exists, because the groups are moved by their
        // distance from that window's top. The placeholder is then destroyed before the list is
        // created, so that two children never share the id.
        StackBackgroundStyleGroups(*this);
        pHolder->DestroyWindow();
        m_patterns.Create(rc, this, IDC_BACKGROUND_PATTERN, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        m_patterns.SetWindowPos(GetDlgItem(IDC_PATTERN_LABEL), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    for (size_t i = 0; i < std::size(m_colors); ++i)
        AfxSubclassDlgItem(&m_colors[i], kBackgroundColorIds[i], this);
    // The sample is a window of ours in the place of the template's static.
    if (CWnd* pStatic = GetDlgItem(IDC_BACKGROUND_SAMPLE))
    {
        CRect rc;
        pStatic->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pStatic->DestroyWindow();
        m_pSample = std::make_unique<CBackgroundPageSample>(this);
        m_pSample->CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, IDC_BACKGROUND_SAMPLE);
    }
    FillBackgroundList(*this, IDC_BACKGROUND_STYLE, kBackgroundStyles);
    FillBackgroundList(*this, IDC_PICTURE_LAYOUT, kBackgroundLayouts);

    // Without a form set beforehand, the page edits the form of the document's current page. The
    // pointer comparison below, repeated in OnOK, is what tells that case from a settings form.
    if (m_pForm == nullptr && m_pDoc != nullptr && m_pDoc->GetPageForm() != nullptr)
        m_pForm = &m_pDoc->GetPageForm()->Form;
    Values values = m_pForm != nullptr ? ValuesOf(*m_pForm) : Values();
    // The picture: the page's own bytes, else (a form of the settings) the
    // file the path names.
    const COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetCurrentPage() : nullptr;
    if (pPage != nullptr && m_pDoc->GetPageForm() != nullptr && m_pForm == &m_pDoc->GetPageForm()->Form)
        values.picture = pPage->GetBackgroundImage(ModeIndex(*pPage));
    else if (m_pForm != nullptr && m_pForm->BackgroundSize > 0 && m_pPicturePath != nullptr &&
             !m_pPicturePath->IsEmpty())
    {
        // A settings form holds no picture bytes, just a size and a path, so the file is read
        // again here. On failure ReadPicture has already shown its message, and the page opens
        // with no picture and no path.
        if (ReadPicture(*m_pPicturePath, values.picture))
            values.strPath = *m_pPicturePath;
    }
    ShowValues(values);
    EndWaitCursor();
    return TRUE;
}

void CBackground::ShowValues(const Values& v)
{
    // SetCurSel sends no selection notification to the parent, so the style handler does not run
    // by itself; the ApplyStyle call at the end does that work.
    static_cast<CComboBox*>(GetDlgItem(IDC_BACKGROUND_STYLE))->SetCurSel(v.nStyle);
    m_nPattern = v.nPattern;
    m_patterns.SetCurSel(v.nPattern);
    m_colors[ForeButton].SetColor(v.fore);
    m_colors[BackButton].SetColor(v.back);
    m_colors[FirstButton].SetColor(v.gradient[0]);
    m_colors[SecondButton].SetColor(v.gradient[1]);
    m_colors[ThirdButton].SetColor(v.gradient[2]);
    CheckDlgButton(IDC_BACKGROUND_GRADIENT_HAS_COLOR3, v.bThird ? BST_CHECKED : BST_UNCHECKED);
    m_colors[ThirdButton].ShowColor(v.bThird);
    CheckRadioButton(IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_OUTWARD,
                     static_cast<int>(kBackgroundDirections[std::clamp(v.nEffect, 0, 2)]));
    static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LAYOUT))->SetCurSel(v.nLayout);
    m_colors[TransparentButton].SetColor(v.gifBack);
    m_picture = v.picture;
    m_strPath = v.strPath;
    // Comes last because it shows the group for the style just selected and repaints with the new
    // picture. Passing false keeps the file dialog from opening when a form or template names the
    // picture style but has no picture.
    ApplyStyle(false);
}

CBackground::Values CBackground::GetValues() const
{
    // Adds the picture and its path to what the controls show. The template menu needs this full
    // copy to restore the page, while painting and WriteForm make do with ShownValues and avoid
    // copying the bytes.
    Values v = ShownValues();
    v.picture = m_picture;
    v.strPath = m_strPath;
    return v;
}

CBackground::Values CBackground::ShownValues() const
{
    Values v;
    v.nStyle = GetStyle();
    // Taken from the member and not from the list, because OnPatternChanged ignores an empty
    // selection and so keeps the last valid index here.
    v.nPattern = m_nPattern;
    v.fore = m_colors[ForeButton].GetColor();
    v.back = m_colors[BackButton].GetColor();
    v.gradient[0] = m_colors[FirstButton].GetColor();
    v.gradient[1] = m_colors[SecondButton].GetColor();
    v.gradient[2] = m_colors[ThirdButton].GetColor();
    v.bThird = IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_HAS_COLOR3) == BST_CHECKED;
    const int nEffect = GetCheckedRadioButton(IDC_BACKGROUND_GRADIENT_DOWN, IDC_BACKGROUND_GRADIENT_OUTWARD);
    v.nEffect = nEffect == IDC_BACKGROUND_GRADIENT_ACROSS ? 1 : nEffect == IDC_BACKGROUND_GRADIENT_OUTWARD ? 2 : 0;
    v.nLayout = std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LAYOUT))->GetCurSel());
    v.gifBack = m_colors[TransparentButton].GetColor();
    return v;
}

int CBackground::GetStyle() const
{
    // With nothing selected GetCurSel returns -1, which counts as style 0, no background.
    return std::max(0, static_cast<CComboBox*>(GetDlgItem(IDC_BACKGROUND_STYLE))->GetCurSel());
}

void CBackground::ApplyStyle(bool bLoadWhenEmpty)
{
    const int nStyle = GetStyle();
    ShowBackgroundStyleGroup(*this, nStyle);
    GetDlgItem(IDC_BACKGROUND_SETTINGS)->EnableWindow(nStyle != PageBackgroundNone);
    OnSampleChanged();
    // Only a choice by the user arrives with true. OnLoad may call back into ApplyStyle after a
    // cancel, but with false, so the dialog cannot open again in a loop.
    if (bLoadWhenEmpty && nStyle == PageBackgroundPicture && m_picture.empty())
        OnLoad();
}

void CBackground::OnStyleChanged()
{
    ApplyStyle(true);
}

void CBackground::OnPatternChanged()
{
    if (const int nChosen = m_patterns.GetCurSel(); nChosen >= 0)
        m_nPattern = nChosen;
    OnSampleChanged();
}

void CBackground::OnLoad()
{
    CString strTitle, strFilter;
    strTitle.LoadString(kBackgroundPictureTitle);
    strFilter.LoadString(kBackgroundPictureFilter);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter, this);
    // The structure keeps just the pointer, so strTitle has to outlive DoModal.
    dialog.m_ofn.lpstrTitle = strTitle.GetString();
    if (dialog.DoModal() == IDOK)
    {
        const CString strPath = dialog.GetPathName();
        // ReadPicture writes to its output only on success, so a refused file leaves the earlier
        // picture and path in place.
        if (ReadPicture(strPath, m_picture))
        {
            m_strPath = strPath;
            if (m_pPicturePath != nullptr)
                *m_pPicturePath = strPath;
        }
    }
    else if (m_picture.empty())
    {
        // Cancelling with no picture loaded falls back to no background, so the picture style is
        // not left selected without an image. If a picture was already there, a cancel changes
        // nothing.
        static_cast<CComboBox*>(GetDlgItem(IDC_BACKGROUND_STYLE))->SetCurSel(PageBackgroundNone);
        ApplyStyle(false);
    }
    OnSampleChanged();
}

bool CBackground::ReadPicture(const char* pszPath, std::vector<BYTE>& bytes)
{
    // The checks run from cheap to costly: existence, then file kind and size, then the read, then
    // the image header. Each failure shows its own message and returns before bytes is touched,
    // and callers rely on that to keep their old picture.
    CFileStatus status;
    if (!GetFileStatus(pszPath, status))
    {
        ErrMsgBox(kNotFound, MB_ICONEXCLAMATION);
        return false;
    }
    // Only a regular file of a size a picture has is read at all.
    if (!IsPlainFile(pszPath) || status.m_size == 0 || status.m_size > kMaxPictureBytes)
    {
        ErrMsgBox(kBroken, MB_ICONEXCLAMATION);
        return false;
    }
    DWORD nLength = 0;
    std::unique_ptr<BYTE[]> pBytes = ReadFileToBuffer(pszPath, &nLength);
    if (pBytes == nullptr || nLength == 0)
    {
        ErrMsgBox(kNoMemory, MB_ICONEXCLAMATION);
        return false;
    }
    // Bytes no decoder takes would only draw nothing.
    const CSize size = GetImageSize(pBytes.get(), nLength);
    if (GetImageFormat(pBytes.get(), nLength) == ImageKindUnknown || size.cx <= 0 || size.cy <= 0)
    {
        ErrMsgBox(kBroken, MB_ICONEXCLAMATION);
        return false;
    }
    bytes.assign(pBytes.get(), pBytes.get() + nLength);
    return true;
}

void CBackground::OnThirdColor()
{
    // Choosing a third colour implies using it, so the box is ticked for the user. OnHasThirdColor
    // is the opposite direction, where the box decides whether the button shows its colour.
    CheckDlgButton(IDC_BACKGROUND_GRADIENT_HAS_COLOR3, BST_CHECKED);
    m_colors[ThirdButton].ShowColor(true);
    OnSampleChanged();
}

void CBackground::OnHasThirdColor()
{
    m_colors[ThirdButton].ShowColor(IsDlgButtonChecked(IDC_BACKGROUND_GRADIENT_HAS_COLOR3) == BST_CHECKED);
    OnSampleChanged();
}

void CBackground::OnSampleChanged()
{
    // The sample window exists only if the template had the static it replaces.
    if (m_pSample != nullptr && m_pSample->GetSafeHwnd() != nullptr)
        m_pSample->Invalidate(FALSE);
}

// The gradient and picture groups are laid over the pattern group's place.
void StackBackgroundStyleGroups(CWnd& host)
{
    const auto move = [&host](std::initializer_list<UINT> ids, UINT nTopId) {
        CRect rcTop, rcPlace;
        host.GetDlgItem(static_cast<int>(nTopId))->GetWindowRect(&rcTop);
        host.GetDlgItem(IDC_BACKGROUND_PATTERN)->GetWindowRect(&rcPlace);
        // Measured once before the loop, since the top control belongs to the group and moves with
        // it. With the group's top at 300 and the pattern control at 120, dy is 180 and every
        // control goes up by 180, keeping the layout inside the group. The host must contain all
        // the listed controls.
        const int dy = rcTop.top - rcPlace.top;
        for (UINT nID : ids)
        {
            CWnd* pItem = host.GetDlgItem(static_cast<int>(nID));
            CRect rc;
            pItem->GetWindowRect(&rc);
            host.ScreenToClient(&rc);
            rc.OffsetRect(0, -dy);
            pItem->MoveWindow(&rc);
        }
    };
    move(kGradientGroup, IDC_BACKGROUND_GRADIENT_DIRECTION);
    move(kPictureGroup, IDC_PICTURE_LAYOUT);
}

void ShowBackgroundStyleGroup(CWnd& host, int nStyle)
{
    const auto show = [&host](std::initializer_list<UINT> ids, bool bShow) {
        for (UINT nID : ids)
        {
            // Controls the host does not have are skipped. For the style without a background all
            // three groups end up hidden.
            if (CWnd* pItem = host.GetDlgItem(static_cast<int>(nID)))
                pItem->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        }
    };
    show(kPatternGroup, nStyle == PageBackgroundFill);
    show(kGradientGroup, nStyle == PageBackgroundGradient);
    show(kPictureGroup, nStyle == PageBackgroundPicture);
}

void DrawBackgroundSample(CDC* pDC, const CRect& rc, int nPercent, const CBackground::Values& v, const BYTE* pPicture,
                          size_t nPicture)
{
    switch (v.nStyle)
    {
    case PageBackgroundFill: {
        // The pattern number is 1-based here as it is in the form, hence the added 1. Note the
        // argument order: back colour first, then fore.
        CPatternBrush brush(static_cast<UINT>(v.nPattern + 1), v.back, v.fore);
        FillRectWithPatternBitmap(pDC, &brush, rc, 100, nullptr);
        break;
    }
    case PageBackgroundGradient:
        FillGradientRect(pDC, rc, v.gradient, v.bThird ? 3 : 2, v.nEffect, 0, 0);
        break;
    case PageBackgroundPicture: {
        // The chosen colour goes down first, so it shows wherever the picture does not cover the
        // paper, and it is all that is drawn when no picture is loaded.
        pDC->FillSolidRect(&rc, v.gifBack);
        if (pPicture == nullptr || nPicture == 0)
            break;
        const int nSaved = pDC->SaveDC();
        // A centred picture may be larger than the paper; the clip keeps it inside rc, and
        // RestoreDC removes the clip for the caller.
        pDC->IntersectClipRect(&rc);
        if (v.nLayout == 1)
            DrawImageData(pDC, rc, nullptr, pPicture, nPicture, 0, 100, 0, nullptr);
        else if (v.nLayout == 2)
        {
            const CSize natural = GetImageSize(pPicture, nPicture);
            // Only the centred layout needs nPercent, because it alone depends on the picture's
            // natural size. At 20 percent an 800 by 600 picture is drawn 160 by 120, and on paper
            // 200 wide it starts 20 from the left edge.
            const CSize shown(MulDiv(natural.cx, nPercent, 100), MulDiv(natural.cy, nPercent, 100));
            const CRect rcPicture(CPoint(rc.left + (rc.Width() - shown.cx) / 2, rc.top + (rc.Height() - shown.cy) / 2),
                                  shown);
            DrawImageData(pDC, rcPicture, nullptr, pPicture, nPicture, 0, 100, 0, nullptr);
        }
        else
            DrawImageData(pDC, rc, nullptr, pPicture, nPicture, DrawPictureTile, 100, 0, nullptr);
        pDC->RestoreDC(nSaved);
        break;
    }
    default:
        pDC->FillSolidRect(&rc, kBackgroundWhite);
        break;
    }
}

void CBackground::DrawSample(CDC* pDC, const CRect& rcBox) const
{
    // Used when there is no form or it has no positive size, so the sample still has a paper shape
    // to draw.
    LONG nWidth = 2970, nHeight = 2100;
    if (m_pForm != nullptr && m_pForm->Width > 0 && m_pForm->Height > 0)
    {
        nWidth = m_pForm->Width;
        nHeight = m_pForm->Height;
    }
    // The default 2970 by 2100 becomes 1005 by 711. The product is formed in 64 bits so that a
    // large size cannot overflow, and the minimum of 1 keeps the divisions below from dividing by
    // zero.
    const int cxPaper = std::max(1, static_cast<int>(static_cast<long long>(nWidth) * 86 / 254));
    const int cyPaper = std::max(1, static_cast<int>(static_cast<long long>(nHeight) * 86 / 254));
    // The tighter direction sets the scale. In a box of 402 by 300 the width allows 40 percent and
    // the height about 42, so p is 40 and the paper is 402 by 284, centred with 8 above it. The
    // same p goes on to the drawing, so a centred picture shrinks with its paper.
    const int p = std::max(0, std::min(MulDiv(rcBox.Width(), 100, cxPaper), MulDiv(rcBox.Height(), 100, cyPaper)));
    // Truncated, so the paper never outgrows the box.
    const CSize area(cxPaper * p / 100, cyPaper * p / 100);
    const CRect rc(CPoint(rcBox.left + (rcBox.Width() - area.cx) / 2, rcBox.top + (rcBox.Height() - area.cy) / 2),
                   area);
    DrawBackgroundSample(pDC, rc, p, ShownValues(), m_picture.data(), m_picture.size());
}

void CBackground::ApplyTemplate(UINT n)
{
    const std::vector<CString> names = ListBackgroundTemplates();
    // Menu numbers start at 1. The list is read anew on each call and may have become shorter, so
    // the number is checked against the current one.
    if (n < 1 || n > names.size())
        return;
    FormData form{};
    CString strPath;
    ReadBackgroundTemplate(names[n - 1].GetString(), form, strPath);
    Values v = ValuesOf(form);
    // The picture stays as it was unless the template's file is one.
    v.picture = m_picture;
    v.strPath = m_strPath;
    // Because a failed read leaves v.picture alone, the picture copied above survives and the path
    // stays paired with it. On success the caller's path string changes at once, even during a
    // preview, which is why OnTemplateButton saves that string as well.
    if (v.nStyle == PageBackgroundPicture && !strPath.IsEmpty() && ReadPicture(strPath, v.picture))
    {
        v.strPath = strPath;
        if (m_pPicturePath != nullptr)
            *m_pPicturePath = strPath;
    }
    ShowValues(v);
}

BOOL CBackground::OnSetActive()
{
    if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
    {
        // The button belongs to the sheet and not to this page, so it is shown when the page
        // becomes active, provided there are templates, and hidden again in OnKillActive.
        if (!ListBackgroundTemplates().empty())
            pSheet->ShowTemplateButton(TRUE);
    }
    return CPropertyPage::OnSetActive();
}

BOOL CBackground::OnKillActive()
{
    if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
        pSheet->ShowTemplateButton(FALSE);
    return CPropertyPage::OnKillActive();
}

void CBackground::OnTemplateButton()
{
    auto* pSheet = dynamic_cast<CPageProperty*>(GetParent());
    auto* pButton = pSheet != nullptr ? static_cast<CButton*>(pSheet->GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON)) : nullptr;
    // Only a click that leaves the button checked opens the menu.
    if (pButton == nullptr || pButton->GetCheck() != BST_CHECKED)
        return;
    // The state must be saved before tracking starts, because every preview overwrites the
    // controls, m_picture and the path string.
    SavedValues() = GetValues();
    const CString strSavedPath = m_pPicturePath != nullptr ? *m_pPicturePath : CString();
    const std::vector<CString> names = ListBackgroundTemplates();
    // During tracking a nonzero number previews that template and 0 puts the saved state back.
    const UINT nChosen = m_templateMenu.Track(this, pButton, names, [this, &strSavedPath](UINT n) {
        if (n != 0)
            ApplyTemplate(n);
        else
        {
            ShowValues(SavedValues());
            if (m_pPicturePath != nullptr)
                *m_pPicturePath = strSavedPath;
        }
    });
    // Applied again from the final result, since the last callback may have been the 0 that
    // restored the old values.
    if (nChosen != 0)
        ApplyTemplate(nChosen);
}

BOOL CBackground::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The menu sees the page's messages first; whatever it does not claim takes the normal route.
    if (m_templateMenu.OnOwnerMessage(message, wParam, lParam, pResult))
        return TRUE;
    return CPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}

void CBackground::WriteForm(FormData& form) const
{
    // Writes the style and only the settings that belong to it, the counterpart of ValuesOf.
    // Picture bytes, size and path are left to OnOK, which treats pages and settings forms
    // differently.
    const Values v = ShownValues();
    form.Background = static_cast<SHORT>(v.nStyle);
    PageBackgroundProperty& p = form.BackgroundProperty;
    switch (v.nStyle)
    {
    case PageBackgroundFill:
        p.Fill.Pattern = v.nPattern + 1;
        p.Fill.Color1 = v.fore;
        p.Fill.Color0 = v.back;
        break;
    case PageBackgroundGradient:
        p.Gradation.Color0 = v.gradient[0];
        p.Gradation.Color1 = v.gradient[1];
        p.Gradation.Color2 = v.gradient[2];
        p.Gradation.ColorCount = v.bThird ? 3 : 2;
        p.Gradation.Effect = v.nEffect;
        break;
    case PageBackgroundPicture:
        p.Image.Layout = v.nLayout;
        p.Image.Color = v.gifBack;
        break;
    default:
        break;
    }
}

void CBackground::OnOK()
{
    const auto* pSheet = dynamic_cast<const CPageProperty*>(GetParent());
    const int nScope = pSheet != nullptr ? pSheet->GetScope() : 0;
    std::vector<COlvoPage*> pages;
    if (m_pDoc != nullptr && (nScope == IDC_SCOPE_ALL || nScope == IDC_SCOPE_FOLLOWING))
    {
        // "All" starts at page 0 and "following" at the current page, which is included: with 10
        // pages and current index 3, indexes 3 to 9 are written. Any other scope reaches the
        // current page alone, and only if the edited form is the document's own.
        const int nFirst = nScope == IDC_SCOPE_ALL ? 0 : m_pDoc->GetCurrentPageIndex();
        for (int i = std::max(nFirst, 0); i < m_pDoc->GetPageCount(); ++i)
            pages.push_back(m_pDoc->GetPage(i));
    }
    else if (m_pDoc != nullptr && m_pDoc->GetPageForm() != nullptr && m_pForm == &m_pDoc->GetPageForm()->Form)
        pages.push_back(m_pDoc->GetCurrentPage());
    for (COlvoPage* pPage : pages)
    {
        // A page without a form is passed over, so its picture is not changed either.
        PageModeData* pRecord = pPage != nullptr ? pPage->GetForm() : nullptr;
        if (pRecord == nullptr)
            continue;
        WriteForm(pRecord->Form);
        // Each page keeps a copy of its own; the size follows the bytes.
        pPage->SetBackgroundImage(ModeIndex(*pPage), m_picture);
    }
    // A form of the settings keeps the path; the picture's size is noted.
    if (pages.empty() && m_pForm != nullptr)
    {
        WriteForm(*m_pForm);
        // A nonzero size is what makes OnInitDialog load the file from the path next time, so size
        // and path are updated together; without a picture they become 0 and empty.
        m_pForm->BackgroundSize = static_cast<DWORD>(m_picture.size());
        if (m_pPicturePath != nullptr)
            *m_pPicturePath = m_picture.empty() ? CString() : m_strPath;
    }
    if (m_pDoc != nullptr)
        m_pDoc->SetModified();
    CPropertyPage::OnOK();
}
