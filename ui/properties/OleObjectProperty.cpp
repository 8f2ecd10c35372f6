/*
 * Lets the user choose whether an embedded object is drawn as its content or as an icon, using the
 * pictures kept in the object's storage. OnInitDialog reads those pictures into m_cache, enables
 * the choices that have one and hands the icon picture to the preview. Nothing is changed until
 * OnOK, which passes the chosen aspect to ApplyAspect; that gives the element its own picture and
 * sets the aspect on element and item together.
 */
#include "ui/properties/OleObjectProperty.h"

#include "document/OlvoCntrItem.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/PaintDc.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/LinkPageDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(COleObjectProperty, COlvoObjectPropertyPage)

namespace
{

// Without both an element and an item no page is made, and the caller gets null.
COlvoObjectPropertyPage* MakeOleObjectProperty(const PropertyPageArgs& args)
{
    if (args.pTarget == nullptr || args.pOleItem == nullptr)
        return nullptr;
    return new COleObjectProperty(args.pTarget, args.pOleItem);
}

const PropertyPageRegistration s_registration(PropertyPageKind::OleObjectProperty, &MakeOleObjectProperty);

// A picture's hundredths of a millimetre per pixel of an element at 100 %.
constexpr int kExtentPerUnit = 26;
// The preview's scale: pixels per hundredth of a millimetre.
constexpr int kPreviewNumerator = 860;
constexpr int kPreviewDenominator = 20320;

// The caller owns the returned handle and must delete it; null means the bits could not be
// converted.
HENHMETAFILE PictureOf(const CachedPresentation& p)
{
    const METAFILEPICT mfp{MM_ANISOTROPIC, p.nWidth, p.nHeight, nullptr};
    return SetWinMetaFileBits(static_cast<UINT>(p.data.size()), p.data.data(), nullptr, &mfp);
}

} // namespace

void COlePicturePreview::OnPaint()
{
    // Constructed before the null test on purpose: it validates the window's update region, and
    // without that Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (m_pPicture == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    // An extent of 5080 gives 5080 * 860 / 20320 = 215 pixels.
    const int cx = MulDiv(m_pPicture->nWidth, kPreviewNumerator, kPreviewDenominator);
    const int cy = MulDiv(m_pPicture->nHeight, kPreviewNumerator, kPreviewDenominator);
    HENHMETAFILE hPicture = PictureOf(*m_pPicture);
    if (hPicture == nullptr || cx <= 0 || cy <= 0)
    {
        DeleteEnhMetaFile(hPicture);
        return;
    }
    // Centred across and aligned to the top: in a window 300 wide, a picture 215 wide starts at
    // 42. A wider picture gets a negative offset and is cut at both sides.
    const CRect target(CPoint(rc.left + (rc.Width() - cx) / 2, rc.top), CSize(cx, cy));
    PlayEnhMetaFile(dc.GetSafeHdc(), hPicture, &target);
    DeleteEnhMetaFile(hPicture);
}

BEGIN_COMMAND_MAP(COleObjectProperty, COlvoObjectPropertyPage)
ON_BN_CLICKED(IDC_OLE_PROPERTY_CONTENT, &COleObjectProperty::OnAspect),
    ON_BN_CLICKED(IDC_OLE_PROPERTY_ICON, &COleObjectProperty::OnAspect),
    END_COMMAND_MAP()

        COleObjectProperty::COleObjectProperty(COlvoObject* pElement, COlvoCntrItem* pItem)
    : COlvoObjectPropertyPage(IDD_OLE_OBJECT_PROPERTY), m_pElement(pElement), m_pItem(pItem)
{
}

COleObjectProperty::~COleObjectProperty()
{
    DestroyWindow();
}

BOOL COleObjectProperty::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    if (m_pItem != nullptr)
        m_cache = ReadPresentationCache(m_pItem->GetStorage());
    const DWORD dwAspect =
        m_pItem != nullptr ? m_pItem->GetDrawAspect() : static_cast<DWORD>(COlvoCntrItem::DrawAspectContent);
    // Any aspect other than content selects the icon button.
    CheckRadioButton(IDC_OLE_PROPERTY_CONTENT, IDC_OLE_PROPERTY_ICON,
                     dwAspect == COlvoCntrItem::DrawAspectContent ? IDC_OLE_PROPERTY_CONTENT : IDC_OLE_PROPERTY_ICON);
    // An aspect the object keeps no picture of cannot be shown; the one it
    // is shown as now stays.
    const std::pair<UINT, DWORD> choices[] = {{IDC_OLE_PROPERTY_CONTENT, COlvoCntrItem::DrawAspectContent},
                                              {IDC_OLE_PROPERTY_ICON, COlvoCntrItem::DrawAspectIcon}};
    for (const auto& [nID, dw] : choices)
        if (CWnd* p = GetDlgItem(static_cast<int>(nID)))
            p->EnableWindow(dw == dwAspect || FindDrawablePresentation(m_cache, dw) != nullptr);
    if (CWnd* pPlace = GetDlgItem(IDC_OLE_PROPERTY_PICTURE))
    {
        CRect rc;
        pPlace->GetWindowRect(&rc);
        // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
        // client coordinates.
        ScreenToClient(&rc);
        m_preview.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, 0xFFFF);
    }
    // The preview keeps this pointer for later paints, so the picture must outlive them. Null
    // leaves the preview empty.
    m_preview.m_pPicture = FindDrawablePresentation(m_cache, COlvoCntrItem::DrawAspectIcon);
    return TRUE;
}

DWORD COleObjectProperty::ChosenAspect() const
{
    return IsDlgButtonChecked(IDC_OLE_PROPERTY_ICON) == BST_CHECKED ? COlvoCntrItem::DrawAspectIcon
                                                                    : COlvoCntrItem::DrawAspectContent;
}

void COleObjectProperty::OnAspect()
{
    if (m_preview.GetSafeHwnd() != nullptr)
        m_preview.Invalidate();
}

// The picture is looked up before anything is touched, so a false return leaves element and item
// as they were. On success the element's earlier picture is released and replaced.
bool COleObjectProperty::ApplyAspect(COlvoObject& element, COlvoCntrItem& item,
                                     const std::vector<CachedPresentation>& cache, DWORD dwAspect)
{
    const CachedPresentation* p = FindDrawablePresentation(cache, dwAspect);
    if (p == nullptr)
        return false;
    auto pPicture = std::make_unique<FileIconPicture>();
    pPicture->nMapMode = MM_ANISOTROPIC;
    pPicture->nExtentX = p->nWidth;
    pPicture->nExtentY = p->nHeight;
    pPicture->bits = p->data;
    element.m_pFileIconPicture = std::move(pPicture);
    // Kept with the element, so the document shows it when read again.
    element.SetFigureBrush(-1);
    // For such an element the figure's Width field holds the aspect, not a measure.
    element.m_ObjectData.Property.Figure.Width = static_cast<LONG>(dwAspect);
    item.SetDrawAspect(dwAspect);
    if (dwAspect == COlvoCntrItem::DrawAspectIcon)
    {
        // An icon keeps its own size, about the element's centre.
        const RECT& r = element.m_ObjectData.Rect;
        const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // An extent of 847 gives 847 / 26 = 32 pixels, so about a centre at x 100 the icon spans
        // 84 to 116. The lower limit of 1 keeps a tiny extent, such as 20, from giving an empty
        // rectangle.
        const int cx = std::max(1, p->nWidth / kExtentPerUnit);
        const int cy = std::max(1, p->nHeight / kExtentPerUnit);
        element.SetRect(CRect(CPoint(centre.x - cx / 2, centre.y - cy / 2), CSize(cx, cy)));
    }
    return true;
}

void COleObjectProperty::OnOK()
{
    if (m_pElement != nullptr && m_pItem != nullptr)
    {
        const DWORD dwAspect = ChosenAspect();
        // An unchanged aspect is still applied when the element has no picture yet; otherwise its
        // picture and rectangle are left alone.
        if (dwAspect != m_pItem->GetDrawAspect() || m_pElement->m_pFileIconPicture == nullptr)
            ApplyAspect(*m_pElement, *m_pItem, m_cache, dwAspect);
    }
    COlvoObjectPropertyPage::OnOK();
}
