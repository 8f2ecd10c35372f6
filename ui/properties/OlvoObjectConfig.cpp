/*
 * Turns an icon and a title into a metafile picture, previews it, and hands a copy of its bytes to
 * the first selected element on OK. The radio buttons decide which icon counts: the handlers set
 * or leave them, ChosenIcon reads them, and BuildSample makes the picture from that icon and the
 * caption. The result lives in m_newPicture, which is replaced on each rebuild. OnOK stores that
 * member without reading the controls again, so a new control that affects the picture must also
 * lead to BuildSample.
 */
#include "ui/properties/OlvoObjectConfig.h"

#include "folders/dialogs/IconListBox.h"
#include "folders/dialogs/NewFileDialog.h"
#include "foundation/files/FileTypes.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/IconLabelPicture.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/IconLabelMetafile.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/FileDialog.h"
#include "framework/win/ListBox.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/LinkPageDialogs.h"
#include "resources/Program/OleDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(COlvoObjectConfig, COlvoObjectPropertyPage)

namespace
{

COlvoObjectPropertyPage* MakeOlvoObjectConfig(const PropertyPageArgs& args)
{
    return new COlvoObjectConfig(args.pList);
}

// Constructing this namespace-scope object ties the page kind to its maker during static
// initialization; nothing in this code calls MakeOlvoObjectConfig directly.
const PropertyPageRegistration s_olvoObjectConfigRegistration(PropertyPageKind::OlvoObjectConfig,
                                                              &MakeOlvoObjectConfig);

// Frees the metafile and zeroes the struct, so a second call finds a null handle and deletes
// nothing twice.
void ClearPicture(METAFILEPICT& mfp)
{
    if (mfp.hMF != nullptr)
        DeleteMetaFile(mfp.hMF);
    mfp = METAFILEPICT{};
}

} // namespace

// The radio buttons and the caption can share one handler because BuildSample reads their state
// afresh. List and file changes need their own handlers, as they must first switch the radio
// choice.
BEGIN_COMMAND_MAP(COlvoObjectConfig, COlvoObjectPropertyPage)
ON_BN_CLICKED(IDC_CHANGE_ICON_CURRENT, &COlvoObjectConfig::OnChoice),
    ON_BN_CLICKED(IDC_CHANGE_ICON_DEFAULT, &COlvoObjectConfig::OnChoice),
    ON_BN_CLICKED(IDC_CHANGE_ICON_FROM_FILE, &COlvoObjectConfig::OnChoice),
    ON_EN_CHANGE(IDC_CHANGE_ICON_CAPTION, &COlvoObjectConfig::OnChoice),
    ON_CBN_SELCHANGE(IDC_CHANGE_ICON_FILE, &COlvoObjectConfig::OnFileChange),
    ON_CBN_EDITCHANGE(IDC_CHANGE_ICON_FILE, &COlvoObjectConfig::OnFileChange),
    ON_LBN_SELCHANGE(IDC_CHANGE_ICON_LIST, &COlvoObjectConfig::OnListChange),
    ON_BN_CLICKED(IDC_CHANGE_ICON_BROWSE, &COlvoObjectConfig::OnBrowse),
    END_COMMAND_MAP()

        COlvoObjectConfig::COlvoObjectConfig(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_CHANGE_ICON)
{
    // Only the first selected element is edited; with an empty selection m_pElement stays null and
    // OK stores nothing.
    const std::vector<COlvoObject*> selected = SelectedPageElements(pList, false);
    m_pElement = selected.empty() ? nullptr : selected.front();
    m_cxIcon = ::GetSystemMetrics(SM_CXICON);
    m_cyIcon = ::GetSystemMetrics(SM_CYICON);
}

COlvoObjectConfig::~COlvoObjectConfig()
{
    // The window goes first, while the icons its static controls were given still exist.
    DestroyWindow();
    DestroyIcon(m_hStandardIcon);
    DestroyIcon(m_hCurrentIcon);
    ClearPicture(m_newPicture);
}

// Null when the control is missing or is not a list box, so callers check the result before using
// it.
CListBox* COlvoObjectConfig::IconList() const
{
    return dynamic_cast<CListBox*>(GetDlgItem(IDC_CHANGE_ICON_LIST));
}

// Adapts a template that has its own OK, Cancel and Help to a page inside a sheet, then fills the
// two fixed icons, the caption and the icon list. The sample is built last because it reads these
// controls and icons.
BOOL COlvoObjectConfig::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();

    // The sample takes the place of the hidden one; the page has no buttons
    // of its own but the browse button, which takes Help's place.
    if (CWnd* pPlace = GetDlgItem(IDC_CHANGE_ICON_SAMPLE_PLACE))
    {
        // GetWindowRect gives screen coordinates, while a child is created in its parent's client
        // coordinates.
        CRect rc;
        pPlace->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_sample.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, rc, this, IDC_CHANGE_ICON_SAMPLE);
    }
    for (int nID : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(IDC_CHANGE_ICON_HELP),
                    static_cast<int>(IDC_OLE_ICON), static_cast<int>(IDC_OLE_ICON_LABEL)})
        if (CWnd* p = GetDlgItem(nID))
            p->ShowWindow(SW_HIDE);
    CWnd* pHelp = GetDlgItem(IDC_CHANGE_ICON_HELP);
    CWnd* pBrowse = GetDlgItem(IDC_CHANGE_ICON_BROWSE);
    if (pHelp != nullptr && pBrowse != nullptr)
    {
        CRect rc;
        pHelp->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pBrowse->MoveWindow(&rc);
    }

    CheckRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE, IDC_CHANGE_ICON_CURRENT);

    const CString strText = m_pElement != nullptr ? CString(m_pElement->GetText()) : CString();
    // The element's text serves as the file name here, and its type picks between the two standard
    // icons.
    const UINT nStandard = IsTvxFile(strText) || IsOlvFile(strText) ? IDI_DOCUMENT_FILE : IDI_DORV_DEFAULT;
    // A loaded icon is shared and must not be destroyed; the copy belongs to the page, so the
    // destructor may free it.
    m_hStandardIcon = CopyIcon(ProgramResources().LoadIcon(MAKEINTRESOURCE(nStandard)));
    if (auto* pStandard = dynamic_cast<CStatic*>(GetDlgItem(IDC_CHANGE_ICON_DEFAULT_ICON)))
        pStandard->SetIcon(m_hStandardIcon);

    // The picture's records give back its icon and title.
    CString strTitle;
    if (m_pElement != nullptr && m_pElement->m_pFileIconPicture != nullptr)
    {
        const std::vector<BYTE>& bits = m_pElement->m_pFileIconPicture->bits;
        const IconLabelContent content = ReadIconLabelPicture(bits.data(), bits.size());
        if (!content.icon.isNull())
            m_hCurrentIcon = CreateIconFromImage(content.icon);
        strTitle = content.label;
    }
    if (auto* pCurrent = dynamic_cast<CStatic*>(GetDlgItem(IDC_CHANGE_ICON_CURRENT_ICON)))
        pCurrent->SetIcon(m_hCurrentIcon);
    SetDlgItemText(IDC_CHANGE_ICON_CAPTION, strTitle);

    AfxSubclassDlgItem(&m_fileBox, IDC_CHANGE_ICON_FILE, this);
    if (CListBox* pList = IconList())
    {
        FitIconListRows(*pList, m_cxIcon, m_cyIcon);
        m_fileBox.SetIconList(pList);
    }
    m_fileBox.SetCurSel(0);
    // This first build means that OK without an edit stores a picture rebuilt from the current
    // icon and title, not the bytes the element held before.
    BuildSample();
    return TRUE;
}

BOOL COlvoObjectConfig::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The icon list's messages are offered to the helper first; those it handles end here with its
    // result, and the rest reach the base page.
    if (HandleIconListMessage(IDC_CHANGE_ICON_LIST, m_cxIcon, m_cyIcon, message, wParam, lParam, pResult))
        return TRUE;
    return COlvoObjectPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}

// The returned handle is borrowed, either from a page member or from a list row's item data, so
// the caller must not destroy it. It is null when the file choice has no selected row, or when the
// element's picture yielded no icon.
HICON COlvoObjectConfig::ChosenIcon() const
{
    if (IsDlgButtonChecked(IDC_CHANGE_ICON_DEFAULT) == BST_CHECKED)
        return m_hStandardIcon;
    if (IsDlgButtonChecked(IDC_CHANGE_ICON_FROM_FILE) == BST_CHECKED)
    {
        CListBox* pList = IconList();
        const int nSel = pList != nullptr ? pList->GetCurSel() : -1;
        return nSel >= 0 ? reinterpret_cast<HICON>(pList->GetItemData(nSel)) : nullptr;
    }
    return m_hCurrentIcon;
}

void COlvoObjectConfig::BuildSample()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CString strTitle;
    GetDlgItemText(IDC_CHANGE_ICON_CAPTION, strTitle);
    // The previous metafile must be freed before it is overwritten, otherwise each typed caption
    // character would leak one.
    ClearPicture(m_newPicture);
    m_newPicture = OleMetafilePictFromIconAndLabel(ChosenIcon(), strTitle);
    // The new picture is already in place here, so a missing or empty sample costs only the
    // preview and OK can still store the picture.
    if (m_sample.GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    m_sample.GetClientRect(&rc);
    CBitmapDC mem;
    if (rc.IsRectEmpty() || !mem.Create(nullptr, rc.Width(), rc.Height()))
        return;
    if (m_newPicture.hMF != nullptr)
    {
        const std::vector<BYTE>& bits = m_newPicture.hMF->bytes;
        // The old-format records carry no physical size of their own, so the mapping mode and
        // extents in m_newPicture go along with them in the conversion.
        HENHMETAFILE hPicture = SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), nullptr, &m_newPicture);
        if (hPicture != nullptr)
        {
            // The picture at its own size, centred.
            const int nPixelsX = std::max(1, mem.GetDeviceCaps(LOGPIXELSX));
            const int nPixelsY = std::max(1, mem.GetDeviceCaps(LOGPIXELSY));
            // A picture larger than the sample is made smaller, keeping its shape.
            int cx = std::max(1, MulDiv(m_newPicture.xExt, nPixelsX, 2540));
            // The extents count 2540 units to the inch: an extent of 1270 at 96 pixels per inch
            // gives 48 pixels. The lower bound of 1 keeps the division below valid.
            int cy = std::max(1, MulDiv(m_newPicture.yExt, nPixelsY, 2540));
            if (cx > rc.Width() || cy > rc.Height())
            {
                // The tighter axis sets the scale for both. A 200 x 50 picture in a 100 x 100
                // sample gets min(0.5, 2.0) = 0.5 and becomes 100 x 25, placed at left 0 and top
                // 37.
                const double scale =
                    std::min(static_cast<double>(rc.Width()) / cx, static_cast<double>(rc.Height()) / cy);
                cx = std::max(1, static_cast<int>(cx * scale));
                cy = std::max(1, static_cast<int>(cy * scale));
            }
            const CRect target(CPoint((rc.Width() - cx) / 2, (rc.Height() - cy) / 2), CSize(cx, cy));
            PlayEnhMetaFile(mem.GetSafeHdc(), hPicture, &target);
            DeleteEnhMetaFile(hPicture);
        }
    }
    if (CBitmap* pBitmap = mem.GetBitmap())
        m_sample.SetBitmap(*pBitmap);
}

void COlvoObjectConfig::OnChoice()
{
    BuildSample();
}

void COlvoObjectConfig::OnListChange()
{
    // ChosenIcon looks at the list only while the file choice is checked, so without this switch a
    // click on a row would not change the picture.
    CheckRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE, IDC_CHANGE_ICON_FROM_FILE);
    BuildSample();
}

void COlvoObjectConfig::OnFileChange()
{
    CheckRadioButton(IDC_CHANGE_ICON_CURRENT, IDC_CHANGE_ICON_FROM_FILE, IDC_CHANGE_ICON_FROM_FILE);
    BuildSample();
}

void COlvoObjectConfig::OnBrowse()
{
    CNewFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT,
                       LoadProgramString(40281), this);
    if (dlg.DoModal() != IDOK)
        return;
    // The selection is cleared before the path is written, because clearing a combo box's
    // selection also empties its edit field.
    m_fileBox.SetCurSel(-1);
    m_fileBox.SetWindowText(dlg.GetPathName());
    if (CListBox* pList = IconList())
        FillIconList(pList, dlg.GetPathName());
    // Comes after the list is filled, so the sample is built from the new rows rather than those
    // of the previous file.
    OnFileChange();
}

void COlvoObjectConfig::OnOK()
{
    if (m_pElement != nullptr && m_newPicture.hMF != nullptr)
    {
        auto pPicture = std::make_unique<FileIconPicture>();
        pPicture->nMapMode = m_newPicture.mm;
        pPicture->nExtentX = m_newPicture.xExt;
        pPicture->nExtentY = m_newPicture.yExt;
        // The bytes are copied, since the page's own metafile is deleted with the page while the
        // element lives on.
        pPicture->bits = m_newPicture.hMF->bytes;
        m_pElement->m_pFileIconPicture = std::move(pPicture);
    }
    COlvoObjectPropertyPage::OnOK();
}
