/*
 * Edits the tiling, flipping, trimming, scale, animation and transparent colour of the selected
 * pictures. OnInitDialog merges the pictures' values and shows differing ones as blank or
 * undetermined; OnOK writes back only the settings that are not. m_pSingle is set only when
 * exactly one picture is selected, and the live link between trim and scale, the size text and the
 * transparency button depend on it. The scale is not read from the element but derived from its
 * body size and its trimmed natural size, and OnOK turns it back into a body size. Edits stay in
 * the controls and in m_transparent until OK.
 */
#include "ui/properties/PictureConfig.h"

#include "foundation/image/PictureDraw.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/PictureDialogs.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"
#include "ui/properties/TransparencyDialog.h"

#include <algorithm>

namespace
{

constexpr UINT IDS_PICTURE_SIZE = 40147;
// Beyond this a picture is not copied for the transparency dialog: its
// header could ask for any size.
constexpr int kMaxBitmapSide = 16384;
// Both limits are needed: 16384 x 16384 passes the side check but has about 268 million pixels.
// 8192 x 4096 is exactly at this limit and is still accepted.
constexpr long long kMaxBitmapPixels = 32LL * 1024 * 1024;

COlvoObjectPropertyPage* MakePictureConfig(const PropertyPageArgs& args)
{
    return new CPictureConfig(args.pList);
}

const PropertyPageRegistration s_pictureConfigRegistration(PropertyPageKind::PictureConfig, &MakePictureConfig);

CString LoadText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

} // namespace

void CPicturePageBase::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    m_edits.Exchange(pDX);
}

// Scale does not apply to a tiled picture, and OnOK leaves its body alone. An undetermined check
// keeps the fields enabled, as some of the pictures are not tiled.
void CPicturePageBase::OnTile()
{
    const BOOL bEnable = IsDlgButtonChecked(IDC_PIC_TILE) == BST_CHECKED ? FALSE : TRUE;
    m_edits.m_scaleWidth.EnableWindow(bEnable);
    m_edits.m_scaleHeight.EnableWindow(bEnable);
}

// The body keeps its size while the trim is edited, so the percentage moves instead: a body of 100
// from a natural width of 200 shows 50, and 100 once 100 units are trimmed. Changes made while the
// page fills its controls are ignored, as are those for several pictures, which share no natural
// size.
void CPicturePageBase::OnTrimHorz()
{
    if (m_bLoading || m_pSingle == nullptr)
        return;
    UpdateScaleWidth();
    UpdateTrimRanges();
}

void CPicturePageBase::OnTrimVert()
{
    if (m_bLoading || m_pSingle == nullptr)
        return;
    UpdateScaleHeight();
    UpdateTrimRanges();
}

// The scale is worked out again from the element's current body each time the page comes up, since
// the body may have changed in the meantime.
BOOL CPicturePageBase::OnSetActive()
{
    const BOOL bResult = COlvoObjectPropertyPage::OnSetActive();
    if (m_pSingle != nullptr && GetSafeHwnd() != nullptr)
    {
        m_bLoading = true;
        UpdateScaleWidth();
        UpdateScaleHeight();
        m_bLoading = false;
    }
    return bResult;
}

// ---------------------------------------------------------------------------

int TrimmedExtent(int nNatural, int nTrimA, int nTrimB)
{
    // Computed in 64 bits so that extreme trims cannot overflow. The result is at least 1, which
    // makes it a valid divisor: 100 - 60 - 50 = -10 becomes 1.
    const long long n = static_cast<long long>(nNatural) - nTrimA - nTrimB;
    return n >= 1 ? static_cast<int>(std::min<long long>(n, INT_MAX)) : 1;
}

int ScalePercent(int nBody, int nNatural, int nTrimA, int nTrimB)
{
    // An unknown natural size gives the mixed value, which Show displays as blank and Read returns
    // as no value, so OnOK keeps the body on that axis.
    if (nNatural <= 0)
        return kMixedValue;
    // Example: a body of 150, a natural size of 400 and trims of 50 and 50 give 150 * 100 / 300 =
    // 50 percent.
    return MulDiv(nBody, 100, TrimmedExtent(nNatural, nTrimA, nTrimB));
}

// The inverse of ScalePercent apart from rounding: 400 trimmed by 50 and 50 at 50 percent gives
// 150 again. A tiny result is raised to 1, so a body never vanishes.
int ScaledExtent(int nNatural, int nTrimA, int nTrimB, int nPercent)
{
    return std::max(1, MulDiv(TrimmedExtent(nNatural, nTrimA, nTrimB), nPercent, 100));
}

// Leaves at least one unit of the picture: with a natural size of 100 and 30 trimmed on the other
// side, the limit is 69. A negative trim on the other side counts as 0 and does not raise the
// limit.
int TrimLimit(int nNatural, int nOther)
{
    return std::max(0, nNatural - 1 - std::max(0, nOther));
}

RECT ClampTrim(RECT trim, CSize natural)
{
    // An axis of unknown size keeps what it has: nothing to measure it by.
    if (natural.cx > 0)
    {
        // The left side is settled first and the right side gets what remains. For a width of 100,
        // trims of 80 and 50 become 80 and 19, leaving one unit; top and bottom work the same way.
        trim.left = std::clamp<LONG>(trim.left, 0, TrimLimit(natural.cx, 0));
        trim.right = std::clamp<LONG>(trim.right, 0, TrimLimit(natural.cx, trim.left));
    }
    if (natural.cy > 0)
    {
        trim.top = std::clamp<LONG>(trim.top, 0, TrimLimit(natural.cy, 0));
        trim.bottom = std::clamp<LONG>(trim.bottom, 0, TrimLimit(natural.cy, trim.top));
    }
    return trim;
}

void ResizePictureBody(COlvoObject& element, int w, int h, bool bKeepWidth, bool bKeepHeight)
{
    if (bKeepWidth && bKeepHeight)
        return;
    // SetSize takes both dimensions at once, so the old edges are saved and put back on the axis
    // to be kept. That axis keeps its exact position, whatever size was passed for it.
    const RECT old = element.m_ObjectData.Rect;
    element.SetSize(std::max(w, 1), std::max(h, 1));
    RECT& rc = element.m_ObjectData.Rect;
    if (bKeepWidth)
    {
        rc.left = old.left;
        rc.right = old.right;
    }
    if (bKeepHeight)
    {
        rc.top = old.top;
        rc.bottom = old.bottom;
    }
}

// No value means "leave the element's own setting", which is how a blank field for differing
// pictures gets through OK without changing them.
std::optional<int> CPictureEdits::Read(const CNumericEdit& edit)
{
    if (edit.GetSafeHwnd() == nullptr || edit.GetWindowTextLength() == 0)
        return std::nullopt;
    return edit.GetValue();
}

// The counterpart of Read: the mixed value is shown as an empty field and never as a number.
void CPictureEdits::Show(CNumericEdit& edit, int nValue)
{
    if (nValue == kMixedValue)
        edit.SetWindowText("");
    else
        edit.SetValue(nValue);
}

void CPictureEdits::Exchange(CDataExchange* pDX)
{
    // Data exchange can run many times, but the controls may be attached only once; the left trim
    // field stands for all six.
    if (m_trimLeft.GetSafeHwnd() != nullptr)
        return;
    DDX_Control(pDX, IDC_PIC_TRIM_BOTTOM, m_trimBottom);
    DDX_Control(pDX, IDC_PIC_TRIM_TOP, m_trimTop);
    DDX_Control(pDX, IDC_PIC_TRIM_RIGHT, m_trimRight);
    DDX_Control(pDX, IDC_PIC_TRIM_LEFT, m_trimLeft);
    DDX_Control(pDX, IDC_PIC_SCALE_HEIGHT, m_scaleHeight);
    DDX_Control(pDX, IDC_PIC_SCALE_WIDTH, m_scaleWidth);
}

std::vector<COlvoObject*> CPictureEdits::Pictures(COlvoObject* pList)
{
    std::vector<COlvoObject*> pictures;
    for (COlvoObject* p : SelectedPageElements(pList, false))
        if (p->HasText())
            pictures.push_back(p);
    return pictures;
}

// Each blank side falls back to the given trim. If only 10 is typed at the left, a picture trimmed
// 5 on each side gets 10, 5, 5, 5.
RECT CPictureEdits::ReadTrim(const RECT& current) const
{
    RECT trim = current;
    trim.left = Read(m_trimLeft).value_or(trim.left);
    trim.top = Read(m_trimTop).value_or(trim.top);
    trim.right = Read(m_trimRight).value_or(trim.right);
    trim.bottom = Read(m_trimBottom).value_or(trim.bottom);
    return trim;
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CPictureConfig, CPicturePageBase)
ON_BN_CLICKED(IDC_PIC_TILE, &CPictureConfig::OnTile), ON_EN_CHANGE(IDC_PIC_TRIM_LEFT, &CPictureConfig::OnTrimHorz),
    ON_EN_CHANGE(IDC_PIC_TRIM_RIGHT, &CPictureConfig::OnTrimHorz),
    ON_EN_CHANGE(IDC_PIC_TRIM_TOP, &CPictureConfig::OnTrimVert),
    ON_EN_CHANGE(IDC_PIC_TRIM_BOTTOM, &CPictureConfig::OnTrimVert),
    ON_BN_CLICKED(IDC_PIC_TRANSPARENT_BUTTON, &CPictureConfig::OnTransparency),
    END_COMMAND_MAP()

        CPictureConfig::CPictureConfig(COlvoObject* pList)
    : CPicturePageBase(IDD_PICTURE_CONFIG, pList)
{
}

CPictureConfig::~CPictureConfig()
{
    // Destroyed here, while the members attached to its controls still exist.
    DestroyWindow();
}

BOOL CPictureConfig::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    // Filling the trim fields can send change notifications; the flag keeps the handlers from
    // recalculating with half-filled controls.
    m_bLoading = true;
    m_edits.m_scaleWidth.SetRange(kMinScalePercent, kMaxScalePercent);
    m_edits.m_scaleHeight.SetRange(kMinScalePercent, kMaxScalePercent);
    const std::vector<COlvoObject*> pictures = Pictures();
    // With nothing to edit, the page shows neutral values, 100 percent and no trim, and hides the
    // controls that need a picture.
    if (m_pList == nullptr || pictures.empty())
    {
        for (CNumericEdit* p : {&m_edits.m_scaleWidth, &m_edits.m_scaleHeight})
            p->SetValue(100);
        for (CNumericEdit* p : {&m_edits.m_trimLeft, &m_edits.m_trimTop, &m_edits.m_trimRight, &m_edits.m_trimBottom})
            p->SetValue(0);
        GetDlgItem(IDC_PIC_ANIMATION)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_PIC_TRANSPARENT_BUTTON)->ShowWindow(SW_HIDE);
        m_bLoading = false;
        return TRUE;
    }

    int nTile = 0, nFlipHorz = 0, nFlipVert = 0, nWidth = 0, nHeight = 0, nType = 0;
    int nAnimation = kMixedValue;
    RECT trim{};
    bool bAnimated = false;
    bool bFirst = true;
    for (COlvoObject* p : pictures)
    {
        const CSize natural = p->GetPictureSize();
        const RECT t = p->GetTextMarginRaw();
        const CRect body = p->GetBodyRect(100, true);
        const int w = ScalePercent(body.Width(), natural.cx, t.left, t.right);
        const int h = ScalePercent(body.Height(), natural.cy, t.top, t.bottom);
        const int type = p->m_ObjectData.Property.PictureBox.Type;
        if (p->IsAnimatedGif(true))
        {
            const int nState = p->IsAnimationDisabled() ? 0 : 1;
            // The first animated picture may come late in the selection, so this state is started
            // by its own flag and not by bFirst.
            if (!bAnimated)
                nAnimation = nState;
            else
                MergeCheck(nAnimation, nState);
            bAnimated = true;
        }
        if (bFirst)
        {
            nTile = p->IsPictureTiled() ? 1 : 0;
            nFlipHorz = p->IsPictureFlippedHorz() ? 1 : 0;
            nFlipVert = p->IsPictureFlippedVert() ? 1 : 0;
            nWidth = w;
            nHeight = h;
            trim = t;
            nType = type;
            // Set by the first picture and cleared by a second, so after the loop it is non-null
            // only for a selection of one.
            m_pSingle = p;
            m_natural = natural;
            bFirst = false;
            continue;
        }
        m_pSingle = nullptr;
        MergeCheck(nTile, p->IsPictureTiled() ? 1 : 0);
        MergeCheck(nFlipHorz, p->IsPictureFlippedHorz() ? 1 : 0);
        MergeCheck(nFlipVert, p->IsPictureFlippedVert() ? 1 : 0);
        MergeValue(nWidth, w);
        MergeValue(nHeight, h);
        // A side that has become mixed stays mixed: trims of 5, 8 and 5 turn mixed at the 8, and
        // the last 5 differs from the mixed value too.
        for (auto [pWorking, nValue] :
             {std::pair{&trim.left, t.left}, {&trim.top, t.top}, {&trim.right, t.right}, {&trim.bottom, t.bottom}})
            if (*pWorking != nValue)
                *pWorking = kMixedValue;
        if (nType != type)
            nType = kMixedValue;
    }

    SetButtonCheck(GetDlgItem(IDC_PIC_TILE), nTile);
    SetButtonCheck(GetDlgItem(IDC_PIC_FLIP_HORZ), nFlipHorz);
    SetButtonCheck(GetDlgItem(IDC_PIC_FLIP_VERT), nFlipVert);
    if (bAnimated)
        SetButtonCheck(GetDlgItem(IDC_PIC_ANIMATION), nAnimation);
    if (nTile == 1)
    {
        m_edits.m_scaleWidth.EnableWindow(FALSE);
        m_edits.m_scaleHeight.EnableWindow(FALSE);
    }
    CPictureEdits::Show(m_edits.m_scaleWidth, nWidth);
    CPictureEdits::Show(m_edits.m_scaleHeight, nHeight);
    CPictureEdits::Show(m_edits.m_trimLeft, trim.left);
    CPictureEdits::Show(m_edits.m_trimTop, trim.top);
    CPictureEdits::Show(m_edits.m_trimRight, trim.right);
    CPictureEdits::Show(m_edits.m_trimBottom, trim.bottom);

    if (m_pSingle != nullptr)
    {
        // Must follow the Show calls above, because the limits are calculated from what the trim
        // fields contain.
        UpdateTrimRanges();
        CString strSize;
        strSize.Format(LoadText(IDS_PICTURE_SIZE), static_cast<int>(m_natural.cx), static_cast<int>(m_natural.cy));
        SetDlgItemText(IDC_PIC_SIZE_TEXT, strSize);
        SetDlgItemText(IDC_PIC_TYPE_TEXT, PictureTypeName(nType));
    }
    else
    {
        // Pictures of different sizes have no common limit, so a fixed one serves here and OnOK
        // clamps the trim to each picture's own size.
        for (CNumericEdit* p : {&m_edits.m_trimLeft, &m_edits.m_trimTop, &m_edits.m_trimRight, &m_edits.m_trimBottom})
            p->SetRange(0, kMaxSharedTrim);
        SetDlgItemText(IDC_PIC_SIZE_TEXT, "");
        SetDlgItemText(IDC_PIC_TYPE_TEXT, "");
    }
    GetDlgItem(IDC_PIC_ANIMATION)->ShowWindow(bAnimated ? SW_SHOW : SW_HIDE);
    const bool bTransparency = m_pSingle != nullptr && m_pSingle->HasBitmapPicture();
    GetDlgItem(IDC_PIC_TRANSPARENT_BUTTON)->ShowWindow(bTransparency ? SW_SHOW : SW_HIDE);
    m_bLoading = false;
    return TRUE;
}

// Needs m_pSingle. Each side's limit depends on the opposite side, so all are set anew after a
// change: for a width of 200 with 20 trimmed left and 50 right, left may reach 149 and right 179.
void CPictureConfig::UpdateTrimRanges()
{
    const RECT trim = m_edits.ReadTrim(m_pSingle->GetTextMarginRaw());
    m_edits.m_trimLeft.SetRange(0, TrimLimit(m_natural.cx, trim.right));
    m_edits.m_trimRight.SetRange(0, TrimLimit(m_natural.cx, trim.left));
    m_edits.m_trimTop.SetRange(0, TrimLimit(m_natural.cy, trim.bottom));
    m_edits.m_trimBottom.SetRange(0, TrimLimit(m_natural.cy, trim.top));
}

void CPictureConfig::UpdateScaleWidth()
{
    const RECT trim = m_edits.ReadTrim(m_pSingle->GetTextMarginRaw());
    const CRect body = m_pSingle->GetBodyRect(100, true);
    CPictureEdits::Show(m_edits.m_scaleWidth, ScalePercent(body.Width(), m_natural.cx, trim.left, trim.right));
}

void CPictureConfig::UpdateScaleHeight()
{
    const RECT trim = m_edits.ReadTrim(m_pSingle->GetTextMarginRaw());
    const CRect body = m_pSingle->GetBodyRect(100, true);
    CPictureEdits::Show(m_edits.m_scaleHeight, ScalePercent(body.Height(), m_natural.cy, trim.top, trim.bottom));
}

// Draws the picture at its natural size, one pixel per unit, for the transparency dialog. The
// bitmap is made on first use and kept, so later calls return at once. False means that the size
// is unknown or too large, there is no picture data, or GDI could not create the bitmap.
bool CPictureConfig::MakePictureBitmap()
{
    if (m_bitmap.GetSafeHandle() != nullptr)
        return true;
    const CSize size = m_natural;
    if (size.cx <= 0 || size.cy <= 0 || size.cx > kMaxBitmapSide || size.cy > kMaxBitmapSide ||
        static_cast<long long>(size.cx) * size.cy > kMaxBitmapPixels || m_pSingle->m_pInherentData == nullptr)
        return false;
    CClientDC dc(this);
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc) || !m_bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy))
        return false;
    CBitmap* pOld = mem.SelectObject(&m_bitmap);
    const CRect rc(0, 0, size.cx, size.cy);
    // A new bitmap has no defined background, so it is painted white first for any parts the
    // picture leaves uncovered.
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    DrawImageData(&mem, rc, nullptr, m_pSingle->m_pInherentData, m_pSingle->m_ObjectData.InherentDataSize, 0, 100, 0,
                  nullptr);
    // A bitmap can be selected into only one DC at a time, so it is released here before the
    // dialog uses it.
    mem.SelectObject(pOld);
    return true;
}

void CPictureConfig::OnTransparency()
{
    if (m_pSingle == nullptr || !MakePictureBitmap())
        return;
    // A colour chosen earlier on this page takes precedence over the element's, so reopening the
    // dialog continues from the pending choice. The element itself is changed only in OnOK.
    const DWORD dwValue = m_transparent.value_or(m_pSingle->m_ObjectData.Property.PictureBox.TransparentColor);
    CTransparencyDialog dlg(dwValue, &m_bitmap, this);
    if (dlg.DoModal() == IDOK)
        m_transparent = dlg.GetValue();
}

void CPictureConfig::OnOK()
{
    const int nTile = static_cast<int>(IsDlgButtonChecked(IDC_PIC_TILE));
    const int nFlipHorz = static_cast<int>(IsDlgButtonChecked(IDC_PIC_FLIP_HORZ));
    const int nFlipVert = static_cast<int>(IsDlgButtonChecked(IDC_PIC_FLIP_VERT));
    CWnd* pAnimation = GetDlgItem(IDC_PIC_ANIMATION);
    const int nAnimation = pAnimation != nullptr && pAnimation->IsWindowVisible()
                               ? static_cast<int>(IsDlgButtonChecked(IDC_PIC_ANIMATION))
                               : kMixedCheck;
    // A blank field stays without a value instead of being clamped to the minimum, which would
    // rescale pictures the user meant to leave alone.
    const auto percent = [](const CNumericEdit& edit) -> std::optional<int> {
        const std::optional<int> n = CPictureEdits::Read(edit);
        if (!n)
            return n;
        return std::clamp(*n, kMinScalePercent, kMaxScalePercent);
    };
    const std::optional<int> nWidth = percent(m_edits.m_scaleWidth);
    const std::optional<int> nHeight = percent(m_edits.m_scaleHeight);

    // The order in this loop matters: the tile switch is written first because the test below
    // reads it, and the trim is written before the size because the scale applies to the trimmed
    // extent.
    for (COlvoObject* p : Pictures())
    {
        if (nTile != kMixedCheck)
            p->SetPictureTiled(nTile == BST_CHECKED);
        if (nFlipHorz != kMixedCheck)
            p->SetPictureFlippedHorz(nFlipHorz == BST_CHECKED);
        if (nFlipVert != kMixedCheck)
            p->SetPictureFlippedVert(nFlipVert == BST_CHECKED);
        const CSize natural = p->GetPictureSize();
        // Clamped per picture, as a shared value may be too large for some: a left trim of 80 on a
        // picture 50 wide becomes 49.
        const RECT trim = ClampTrim(m_edits.ReadTrim(p->GetTextMarginRaw()), natural);
        p->SetTextMargin(trim);
        if (!p->IsPictureTiled())
        {
            const CRect body = p->GetBodyRect(100, true);
            // A picture of unknown size keeps its body.
            const bool bKeepW = !nWidth || natural.cx <= 0;
            const bool bKeepH = !nHeight || natural.cy <= 0;
            // Example: a natural width of 300 with trims of 20 and 30 leaves 250, and 40 percent
            // of that makes a body 100 wide.
            const int w = bKeepW ? body.Width() : ScaledExtent(natural.cx, trim.left, trim.right, *nWidth);
            const int h = bKeepH ? body.Height() : ScaledExtent(natural.cy, trim.top, trim.bottom, *nHeight);
            ResizePictureBody(*p, w, h, bKeepW, bKeepH);
        }
        // Only an animation has the switch to write.
        if (nAnimation != kMixedCheck && p->IsAnimatedGif(true))
            p->SetAnimationDisabled(nAnimation != BST_CHECKED);
    }
    // Only a single bitmap picture has its colour written, and only if one was chosen; its mask is
    // built after that, so the new colour is already in place.
    if (m_pSingle != nullptr && m_pSingle->HasBitmapPicture())
    {
        if (m_transparent)
            m_pSingle->m_ObjectData.Property.PictureBox.TransparentColor = *m_transparent;
        m_pSingle->BuildTransparencyMask();
    }
    COlvoObjectPropertyPage::OnOK();
}

// An unlisted type gives an empty string, which leaves the type text blank.
CString PictureTypeName(int nType)
{
    switch (nType)
    {
    case 0:
        return LoadText(40418);
    case 1:
        return LoadText(40419);
    case 2:
        return "JPEG";
    case 3:
        return "GIF";
    case 4:
        return "PNG";
    default:
        return "";
    }
}
