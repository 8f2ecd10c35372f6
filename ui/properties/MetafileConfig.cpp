/*
 * Edits tiling, scale, rotation and trim of one or more metafile pictures. OnInitDialog merges the
 * values of the pictures, with kMixedValue where they differ, and OnOK reads the controls back and
 * applies them picture by picture. The scale is derived, not stored: it comes from the body's
 * size, the picture's natural size and the trims, measured as the picture lies unturned, and OnOK
 * turns it back into a body size. The three Update methods use m_pSingle and m_natural, so they
 * may run only while exactly one picture is selected.
 */
#include "ui/properties/MetafileConfig.h"

#include "foundation/window/WindowUtil.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/PictureDialogs.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>

namespace
{

constexpr UINT IDS_PICTURE_SIZE = 40147;
constexpr int kQuarterTurn = 900;

COlvoObjectPropertyPage* MakeMetafileConfig(const PropertyPageArgs& args)
{
    return new CMetafileConfig(args.pList);
}

const PropertyPageRegistration s_metafileConfigRegistration(PropertyPageKind::MetafileConfig, &MakeMetafileConfig);

// A quarter turn is 900, so these are the two rotations at which the picture's width lies along
// the body's height.
bool IsSideways(int nRotation)
{
    return nRotation == 900 || nRotation == 2700;
}

} // namespace

CSize UnturnedBodySize(COlvoObject& element)
{
    // Natural size and trims belong to the unturned picture, so the body must be brought to the
    // same axes first: a body 300 wide and 200 high at rotation 900 counts as 200 by 300.
    const CRect body = element.GetBodyRect(100, true);
    return IsSideways(element.GetPictureRotation()) ? CSize(body.Height(), body.Width())
                                                    : CSize(body.Width(), body.Height());
}

BEGIN_COMMAND_MAP(CMetafileConfig, CPicturePageBase)
ON_BN_CLICKED(IDC_PIC_TILE, &CMetafileConfig::OnTile), ON_EN_CHANGE(IDC_PIC_TRIM_LEFT, &CMetafileConfig::OnTrimHorz),
    ON_EN_CHANGE(IDC_PIC_TRIM_RIGHT, &CMetafileConfig::OnTrimHorz),
    ON_EN_CHANGE(IDC_PIC_TRIM_TOP, &CMetafileConfig::OnTrimVert),
    ON_EN_CHANGE(IDC_PIC_TRIM_BOTTOM, &CMetafileConfig::OnTrimVert),
    END_COMMAND_MAP()

        CMetafileConfig::CMetafileConfig(COlvoObject* pList)
    : CPicturePageBase(IDD_METAFILE_CONFIG, pList)
{
}

CMetafileConfig::~CMetafileConfig()
{
    DestroyWindow();
}

BOOL CMetafileConfig::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    // Filling the edits can raise EN_CHANGE, which the command map sends to the trim handlers. The
    // flag marks the whole load, so every way out of this method has to clear it.
    m_bLoading = true;
    m_edits.m_scaleWidth.SetRange(kMinScalePercent, kMaxScalePercent);
    m_edits.m_scaleHeight.SetRange(kMinScalePercent, kMaxScalePercent);
    const std::vector<COlvoObject*> pictures = Pictures();
    if (pictures.empty())
    {
        for (CNumericEdit* p : {&m_edits.m_scaleWidth, &m_edits.m_scaleHeight})
            p->SetValue(100);
        for (CNumericEdit* p : {&m_edits.m_trimLeft, &m_edits.m_trimTop, &m_edits.m_trimRight, &m_edits.m_trimBottom})
            p->SetValue(0);
        m_bLoading = false;
        return TRUE;
    }

    int nTile = 0, nRotation = 0, nWidth = 0, nHeight = 0, nType = 0;
    RECT trim{};
    bool bFirst = true;
    for (COlvoObject* p : pictures)
    {
        const CSize natural = p->GetPictureSize();
        const RECT t = p->GetTextMarginRaw();
        // Every element is measured against its trimmed picture, so equal
        // pictures with equal trims show one scale.
        const CSize body = UnturnedBodySize(*p);
        const int w = ScalePercent(body.cx, natural.cx, t.left, t.right);
        const int h = ScalePercent(body.cy, natural.cy, t.top, t.bottom);
        const int rotation = p->GetPictureRotation();
        const int type = p->m_ObjectData.Property.PictureBox.Type;
        if (bFirst)
        {
            nTile = p->IsPictureTiled() ? 1 : 0;
            nRotation = rotation;
            nWidth = w;
            nHeight = h;
            trim = t;
            nType = type;
            // Set at the first picture and cleared at the second, so after the loop it is non-null
            // only for a single selection. m_natural keeps the first picture's size, which is used
            // only in that case.
            m_pSingle = p;
            m_natural = natural;
            bFirst = false;
            continue;
        }
        m_pSingle = nullptr;
        MergeCheck(nTile, p->IsPictureTiled() ? 1 : 0);
        MergeValue(nRotation, rotation);
        MergeValue(nWidth, w);
        MergeValue(nHeight, h);
        // Each side merges by itself: trims with left 5 and 5 but top 0 and 8 keep 5 on the left
        // and make only the top mixed.
        for (auto [pWorking, nValue] :
             {std::pair{&trim.left, t.left}, {&trim.top, t.top}, {&trim.right, t.right}, {&trim.bottom, t.bottom}})
            if (*pWorking != nValue)
                *pWorking = kMixedValue;
        if (nType != type)
            nType = kMixedValue;
    }

    SetButtonCheck(GetDlgItem(IDC_PIC_TILE), nTile);
    // The radio ids must be consecutive, as the rotation is turned into an offset: 1800 / 900 = 2
    // checks the third button. A mixed rotation or one off the quarter turns checks nothing here,
    // and with no button checked OnOK leaves the rotations alone.
    if (nRotation != kMixedValue && nRotation >= 0 && nRotation <= 3 * kQuarterTurn && nRotation % kQuarterTurn == 0)
        CheckRadioButton(IDC_PIC_ROTATE_0, IDC_PIC_ROTATE_270, IDC_PIC_ROTATE_0 + nRotation / kQuarterTurn);
    // OnOK does not resize a tiled picture, so a scale would have no effect. With mixed tiling the
    // edits stay enabled for the pictures that are not tiled.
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
        UpdateTrimRanges();
        CString strFormat;
        strFormat.LoadString(IDS_PICTURE_SIZE);
        CString strSize;
        strSize.Format(strFormat, static_cast<int>(m_natural.cx), static_cast<int>(m_natural.cy));
        SetDlgItemText(IDC_PIC_SIZE_TEXT, strSize);
        SetDlgItemText(IDC_PIC_TYPE_TEXT, PictureTypeName(nType));
    }
    else
    {
        // Several pictures may differ in size, so the edits share one limit and OnOK clamps the
        // trims to each picture.
        for (CNumericEdit* p : {&m_edits.m_trimLeft, &m_edits.m_trimTop, &m_edits.m_trimRight, &m_edits.m_trimBottom})
            p->SetRange(0, kMaxSharedTrim);
        SetDlgItemText(IDC_PIC_SIZE_TEXT, "");
        SetDlgItemText(IDC_PIC_TYPE_TEXT, "");
    }
    m_bLoading = false;
    return TRUE;
}

void CMetafileConfig::UpdateTrimRanges()
{
    // The room for one side depends on the trim opposite, so a change on the left moves the limit
    // on the right. All four limits are taken from one reading of the edits.
    const RECT trim = m_edits.ReadTrim(m_pSingle->GetTextMarginRaw());
    m_edits.m_trimLeft.SetRange(0, TrimLimit(m_natural.cx, trim.right));
    m_edits.m_trimRight.SetRange(0, TrimLimit(m_natural.cx, trim.left));
    m_edits.m_trimTop.SetRange(0, TrimLimit(m_natural.cy, trim.bottom));
    m_edits.m_trimBottom.SetRange(0, TrimLimit(m_natural.cy, trim.top));
}

void CMetafileConfig::UpdateScaleWidth()
{
    // The body stays as it is and the percentage follows the trim in the edits. Body and rotation
    // come from the element, so a turn chosen on the page but not yet applied does not count.
    const RECT trim = m_edits.ReadTrim(m_pSingle->GetTextMarginRaw());
    CPictureEdits::Show(m_edits.m_scaleWidth,
                        ScalePercent(UnturnedBodySize(*m_pSingle).cx, m_natural.cx, trim.left, trim.right));
}

void CMetafileConfig::UpdateScaleHeight()
{
    const RECT trim = m_edits.ReadTrim(m_pSingle->GetTextMarginRaw());
    CPictureEdits::Show(m_edits.m_scaleHeight,
                        ScalePercent(UnturnedBodySize(*m_pSingle).cy, m_natural.cy, trim.top, trim.bottom));
}

void CMetafileConfig::OnOK()
{
    const int nTile = static_cast<int>(IsDlgButtonChecked(IDC_PIC_TILE));
    const int nButton = GetCheckedRadioButton(IDC_PIC_ROTATE_0, IDC_PIC_ROTATE_270);
    // An edit without a value stays without one, which below means that the extent is kept; a
    // typed number is brought into the permitted range first.
    const auto percent = [](const CNumericEdit& edit) -> std::optional<int> {
        const std::optional<int> n = CPictureEdits::Read(edit);
        if (!n)
            return n;
        return std::clamp(*n, kMinScalePercent, kMaxScalePercent);
    };
    const std::optional<int> nWidth = percent(m_edits.m_scaleWidth);
    const std::optional<int> nHeight = percent(m_edits.m_scaleHeight);

    for (COlvoObject* p : Pictures())
    {
        if (nTile != kMixedCheck)
            p->SetPictureTiled(nTile == BST_CHECKED);
        const CSize natural = p->GetPictureSize();
        // Written before the test for tiling, so tiled pictures are trimmed too. The clamped trim,
        // not the typed one, also enters the size worked out below.
        const RECT trim = ClampTrim(m_edits.ReadTrim(p->GetTextMarginRaw()), natural);
        p->SetTextMargin(trim);
        // A picture tiled by now gets neither a new size nor the chosen rotation.
        if (p->IsPictureTiled())
            continue;
        // An empty scale, or a picture of unknown size, keeps the body's
        // extent on that axis.
        const CSize body = UnturnedBodySize(*p);
        bool bKeepW = !nWidth || natural.cx <= 0;
        bool bKeepH = !nHeight || natural.cy <= 0;
        int w = bKeepW ? std::max<int>(body.cx, 1) : ScaledExtent(natural.cx, trim.left, trim.right, *nWidth);
        int h = bKeepH ? std::max<int>(body.cy, 1) : ScaledExtent(natural.cy, trim.top, trim.bottom, *nHeight);
        const bool bWasSideways = IsSideways(p->GetPictureRotation());
        // GetCheckedRadioButton gives 0 when no button is checked, and the picture then keeps its
        // rotation.
        if (nButton >= static_cast<int>(IDC_PIC_ROTATE_0))
            p->SetPictureRotation((nButton - static_cast<int>(IDC_PIC_ROTATE_0)) * kQuarterTurn);
        const bool bSideways = IsSideways(p->GetPictureRotation());
        // So far w and h follow the unturned picture. For a sideways one they are swapped to the
        // body's axes, 200 by 300 becoming 300 by 200, and the keep flags must move with them.
        if (bSideways)
        {
            std::swap(w, h);
            std::swap(bKeepW, bKeepH);
        }
        // A body turned across is sized anew on both axes.
        const bool bSameAxes = bSideways == bWasSideways;
        ResizePictureBody(*p, w, h, bKeepW && bSameAxes, bKeepH && bSameAxes);
    }
    COlvoObjectPropertyPage::OnOK();
}
