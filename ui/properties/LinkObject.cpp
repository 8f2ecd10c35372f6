/*
 * Runs the property page that edits both ends of a link line: the element at each end, the
 * position on it, the link method and the automatic and keep-points flags. OnInitDialog gathers
 * the values of the selected elements into the controls, with -1 or BST_INDETERMINATE standing for
 * values that differ. The user's choices then live in the two target dialogs, the two pickers and
 * the controls, and the elements stay untouched until OnOK writes them back. The two End records
 * let the same helpers serve either end. With one element selected the page edits the end elements
 * too; with several, only the shared settings.
 */
#include "ui/properties/LinkObject.h"

#include "foundation/window/MessageHelpers.h"
#include "foundation/window/WindowUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/KindImageList.h"
#include "resources/Program/LinkDialogs.h"
#include "resources/Program/ProgramPictures.h"
#include "resources/Tamble/Tamble.h"
#include "ui/properties/PropertyPageFactory.h"

IMPLEMENT_DYNAMIC(CLinkObject, COlvoObjectPropertyPage)

namespace
{

constexpr UINT IDS_LINK_OBJECT_NONE = 40037;
constexpr UINT IDS_LINK_SAME_ELEMENT = 40053;
constexpr UINT kNoElementIcon = 340;
// Indexed by the item's place in the method list, so the order here must match LinkMethodItems.
constexpr UINT kMethodIcons[] = {305, 306, 307, 2057};
// Shares its control ids with PCN_DROPDOWN in the command map, so the two codes must stay
// different.
constexpr WORD kPositionPicked = 1;

COlvoObjectPropertyPage* MakeLinkObject(const PropertyPageArgs& args)
{
    return new CLinkObject(args.pList);
}

const PropertyPageRegistration s_linkObjectRegistration(PropertyPageKind::LinkObject, &MakeLinkObject);

// Takes over hIcon and destroys it after adding, so the caller must not use the handle again. One
// image is added per call even for a null icon, because DrawLinkItem finds method images by item
// index and a gap would shift those that follow.
void AddIcon(CImageList& images, HICON hIcon)
{
    if (hIcon == nullptr)
    {
        // A missing picture keeps its place.
        QImage blank(kToolImageSize, kToolImageSize, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        hIcon = CreateIconFromImage(blank);
    }
    images.Add(hIcon);
    DestroyIcon(hIcon);
}

HICON LoadSmallIcon(UINT nID)
{
    return static_cast<HICON>(OlvoLoadImage(nID, IMAGE_ICON, kToolImageSize, kToolImageSize, 0));
}

} // namespace

BEGIN_COMMAND_MAP(CLinkObject, COlvoObjectPropertyPage)
ON_CONTROL(PCN_DROPDOWN, IDC_LINK_FROM_OBJECT, &CLinkObject::OnDropFromObject),
    ON_CONTROL(PCN_DROPDOWN, IDC_LINK_TO_OBJECT, &CLinkObject::OnDropToObject),
    ON_CONTROL(PCN_DROPDOWN, IDC_LINK_FROM_POS, &CLinkObject::OnDropFromPos),
    ON_CONTROL(PCN_DROPDOWN, IDC_LINK_TO_POS, &CLinkObject::OnDropToPos),
    ON_CONTROL(kPositionPicked, IDC_LINK_FROM_POS, &CLinkObject::OnFromPosPicked),
    ON_CONTROL(kPositionPicked, IDC_LINK_TO_POS, &CLinkObject::OnToPosPicked),
    ON_CBN_SELCHANGE(IDC_LINK_METHOD, &CLinkObject::OnSelChangeMethod),
    END_COMMAND_MAP()

        CLinkObject::CLinkObject(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_LINK_OBJECT), m_pList(pList), m_fromDialog(this),
      m_toDialog(this), m_from{true, &m_fromDialog, &m_fromPicker, &m_fromObject, &m_fromPos, IDC_LINK_FROM_POS_LABEL,
                               0,    false},
      m_to{false, &m_toDialog, &m_toPicker, &m_toObject, &m_toPos, IDC_LINK_TO_POS_LABEL, 0, false}
{
    m_fromDialog.m_nStart = 1;
    m_toDialog.m_nStart = 0;
}

CLinkObject::~CLinkObject() = default;

// The no-element icon has to stay last: the page finds it as GetImageCount() - 1, while the
// indexes before it belong to the kinds.
void CLinkObject::MakeKindImages(CImageList& images)
{
    // The kinds' icons, then the no-element icon last.
    if (CreateKindImageList(images))
        AddIcon(images, LoadSmallIcon(kNoElementIcon));
}

// Puts a popup box where the dialog template has a placeholder, with the same rectangle, id and
// enabled state. The box is placed directly after the placeholder in the window order before that
// is destroyed, which keeps its turn in the tab order. If the placeholder is absent, no box is
// created.
void CLinkObject::ReplacePlaceholder(UINT nID, CPopupComboBox& box)
{
    CWnd* pHolder = GetDlgItem(static_cast<int>(nID));
    if (pHolder == nullptr)
        return;
    CRect rc;
    GetWindowRectInParent(pHolder, &rc);
    box.Create(WS_VISIBLE | WS_TABSTOP | WS_GROUP, rc, this, nID);
    box.SetWindowPos(pHolder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    box.EnableWindow(pHolder->IsWindowEnabled());
    pHolder->DestroyWindow();
}

BOOL CLinkObject::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    MakeKindImages(m_images);
    m_methodImages.Create(kToolImageSize, kToolImageSize, ILC_COLOR24 | ILC_MASK, 4, 1);
    auto* pMethod = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_METHOD));
    const std::vector<CString> methods = LinkMethodItems();
    // Each method gets its text, an icon handle as item data and an image in m_methodImages. Text
    // and image are added in step, so item 2 is drawn with image 2.
    for (size_t i = 0; i < methods.size(); ++i)
    {
        const int n = pMethod->AddString(methods[i]);
        const UINT nIcon = i < std::size(kMethodIcons) ? kMethodIcons[i] : 0;
        pMethod->SetItemData(n, reinterpret_cast<DWORD_PTR>(OlvoLoadIcon(nIcon)));
        AddIcon(m_methodImages, LoadSmallIcon(nIcon));
    }

    // The boxes must exist before the texts are set and the pickers are created on them below.
    ReplacePlaceholder(IDC_LINK_FROM_OBJECT, m_fromObject);
    ReplacePlaceholder(IDC_LINK_FROM_POS, m_fromPos);
    ReplacePlaceholder(IDC_LINK_TO_OBJECT, m_toObject);
    ReplacePlaceholder(IDC_LINK_TO_POS, m_toPos);
    CString none;
    none.LoadString(IDS_LINK_OBJECT_NONE);
    for (CPopupComboBox* pBox : {&m_fromObject, &m_toObject})
    {
        pBox->SetText(none);
        pBox->SetCurrentItem(m_images.GetImageCount() - 1);
    }
    // Gives both ends a valid button and text first, since the function returns early when nothing
    // is selected.
    for (End* pEnd : {&m_from, &m_to})
    {
        pEnd->pPicker->Create(this, pEnd->pPositionBox);
        pEnd->pPicker->m_nChecked = IDC_LINK_POS_AUTO;
        ShowPosition(*pEnd);
    }

    COlvoObject* pFirst = nullptr;
    int nFromAuto = 0, nToAuto = 0, nType = 0, nMoved = 0;
    // Merges the selected elements into one set of values. The first supplies them, and a later
    // one that differs turns that value into its mixed marker, which then stays. From positions 2,
    // 2, 5 give 2, 2, then -1; flags 1, 0, 1 give 1, then BST_INDETERMINATE to the end.
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        const int nFromPos = p->GetLinkFromPos(), nToPos = p->GetLinkToPos();
        const int nFrom = p->GetLinkFromAuto(), nTo = p->GetCardExpand();
        const int nLinkType = p->GetLinkType(), nKeep = p->m_ObjectData.Moved;
        m_bRelationSymbol = m_bRelationSymbol || p->IsRelationSymbol(false);
        m_bAnyLinked = m_bAnyLinked || p->GetLinkFromObject() != nullptr || p->GetLinkToObject() != nullptr;
        if (pFirst == nullptr)
        {
            pFirst = p;
            m_pSingle = p;
            m_from.nStored = nFromPos;
            m_to.nStored = nToPos;
            nFromAuto = nFrom;
            nToAuto = nTo;
            nType = nLinkType;
            nMoved = nKeep;
            continue;
        }
        // A second selected element ends single mode for good, as m_pSingle is set only with the
        // first.
        m_pSingle = nullptr;
        if (m_from.nStored != nFromPos)
            m_from.nStored = -1;
        if (m_to.nStored != nToPos)
            m_to.nStored = -1;
        if (nFromAuto != nFrom)
            nFromAuto = BST_INDETERMINATE;
        if (nToAuto != nTo)
            nToAuto = BST_INDETERMINATE;
        if (nType != nLinkType)
            nType = -1;
        if (nMoved != nKeep)
            nMoved = BST_INDETERMINATE;
    }
    if (pFirst == nullptr)
        return TRUE;

    // The dialogs' m_pChosen becomes the page's working copy of each end's element. ShowEnd reads
    // it, so it must be filled first.
    if (m_pSingle != nullptr)
    {
        m_fromDialog.m_pList = m_toDialog.m_pList = m_pList;
        m_fromDialog.m_pLine = m_toDialog.m_pLine = m_pSingle;
        m_fromDialog.m_pImages = m_toDialog.m_pImages = &m_images;
        m_fromDialog.m_pChosen = m_pSingle->GetLinkFromObject();
        m_fromDialog.m_pOther = m_pSingle->GetLinkToObject();
        m_toDialog.m_pChosen = m_pSingle->GetLinkToObject();
        m_toDialog.m_pOther = m_pSingle->GetLinkFromObject();
        ShowEnd(m_from);
        ShowEnd(m_to);
    }
    else
    {
        // Several lines may end at different elements, so the end elements cannot be changed here;
        // the position boxes remain usable.
        for (UINT nID : {IDC_LINK_FROM_LABEL, IDC_LINK_TO_LABEL})
            GetDlgItem(static_cast<int>(nID))->EnableWindow(FALSE);
        m_fromObject.EnableBox(FALSE);
        m_toObject.EnableBox(FALSE);
    }
    for (End* pEnd : {&m_from, &m_to})
    {
        pEnd->pPicker->m_nChecked = CLinkPositionPicker::ButtonOfPosition(pEnd->nStored);
        ShowPosition(*pEnd);
    }
    // Any non-zero flag is shown as a plain check: a stored 5 becomes BST_CHECKED, 0 stays
    // unchecked, and the mixed marker passes through.
    SetButtonCheck(GetDlgItem(IDC_LINK_FROM_AUTO),
                   nFromAuto != 0 && nFromAuto != BST_INDETERMINATE ? BST_CHECKED : nFromAuto);
    SetButtonCheck(GetDlgItem(IDC_LINK_TO_AUTO), nToAuto != 0 && nToAuto != BST_INDETERMINATE ? BST_CHECKED : nToAuto);
    // A mixed or out-of-range type leaves the list without a selection, which OnOK reads as "do
    // not change".
    pMethod->SetCurSel(nType >= 0 && nType < pMethod->GetCount() ? nType : -1);
    SetButtonCheck(GetDlgItem(IDC_LINK_KEEP_POINTS), nMoved != 0 && nMoved != BST_INDETERMINATE ? BST_CHECKED : nMoved);
    // One relation symbol in the selection is enough to hide the method controls for all.
    if (m_bRelationSymbol)
        for (UINT nID : {IDC_LINK_METHOD_LABEL, IDC_LINK_METHOD, IDC_LINK_KEEP_POINTS})
            GetDlgItem(static_cast<int>(nID))->ShowWindow(SW_HIDE);
    UpdateEnabling();
    return TRUE;
}

// Shows the element chosen in the dialog, which may not yet be stored in the line. Without an
// element there is nothing to place the end on, so its position controls are disabled.
void CLinkObject::ShowEnd(End& end)
{
    COlvoObject* pElement = end.pDialog->m_pChosen;
    if (pElement != nullptr)
    {
        end.pElementBox->SetText(CString(pElement->FormatIdLabel(3, '0')));
        end.pElementBox->SetCurrentItem(GetToolIconIndex(pElement->GetKind()));
    }
    else
    {
        CString none;
        none.LoadString(IDS_LINK_OBJECT_NONE);
        end.pElementBox->SetText(none);
        end.pElementBox->SetCurrentItem(m_images.GetImageCount() - 1);
    }
    GetDlgItem(static_cast<int>(end.nPositionLabel))->EnableWindow(pElement != nullptr);
    end.pPositionBox->EnableBox(pElement != nullptr);
}

// The text is left empty when the picker's button has none, so the previous position does not
// linger in the box.
void CLinkObject::ShowPosition(End& end)
{
    const UINT nText = CLinkPositionPicker::TextOfButton(end.pPicker->m_nChecked);
    CString text;
    if (nText != 0)
        text.LoadString(nText);
    end.pPositionBox->SetText(text);
}

// Call this after a change to an end's element or position. A single line is judged by the choices
// on the page, several by whether any had a link when the page opened. A centre position forces
// method 0, the counterpart of OnSelChangeMethod, which moves centre ends to automatic for other
// methods. SetCurSel sends no CBN_SELCHANGE, so the two do not trigger each other.
void CLinkObject::UpdateEnabling()
{
    const bool bLinked =
        m_pSingle != nullptr ? m_fromDialog.m_pChosen != nullptr || m_toDialog.m_pChosen != nullptr : m_bAnyLinked;
    auto* pMethod = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_METHOD));
    GetDlgItem(IDC_LINK_METHOD_LABEL)->EnableWindow(bLinked);
    pMethod->EnableWindow(bLinked);
    if (bLinked && (m_fromPicker.m_nChecked == IDC_LINK_POS_CENTRE || m_toPicker.m_nChecked == IDC_LINK_POS_CENTRE))
        pMethod->SetCurSel(0);
    GetDlgItem(IDC_LINK_KEEP_POINTS)->EnableWindow(pMethod->GetCurSel() != 0);
}

void CLinkObject::RunTargetDialog(End& end)
{
    End& other = EndOf(!end.bStart);
    // The other end as the page shows it now.
    end.pDialog->m_pOther = other.pDialog->m_pChosen;
    // The dialog may change m_pChosen while it is open, so cancelling has to put the earlier
    // choice back.
    COlvoObject* pBefore = end.pDialog->m_pChosen;
    const INT_PTR nResult = end.pDialog->DoModal();
    if (nResult != IDOK)
        end.pDialog->m_pChosen = pBefore;
    end.pElementBox->CloseUp(nResult == IDOK);
    if (nResult == IDOK)
    {
        ShowEnd(end);
        UpdateEnabling();
    }
}

void CLinkObject::TogglePicker(End& end)
{
    // Shown without activation, so the page keeps the focus while the picker is open.
    end.pPicker->Show(end.pPicker->IsShown() ? SW_HIDE : SW_SHOWNOACTIVATE);
}

void CLinkObject::OnFromPosPicked()
{
    // From here on the picker's button, not the stored value, decides what OnOK writes.
    m_from.bPicked = true;
    ShowPosition(m_from);
    UpdateEnabling();
}

void CLinkObject::OnToPosPicked()
{
    m_to.bPicked = true;
    ShowPosition(m_to);
    UpdateEnabling();
}

void CLinkObject::OnSelChangeMethod()
{
    auto* pMethod = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_METHOD));
    CWnd* pKeep = GetDlgItem(IDC_LINK_KEEP_POINTS);
    if (pMethod->GetCurSel() == 0)
    {
        pKeep->EnableWindow(FALSE);
        return;
    }
    // A routed line cannot end at the centre.
    for (End* pEnd : {&m_from, &m_to})
        if (pEnd->pPicker->m_nChecked == IDC_LINK_POS_CENTRE)
        {
            pEnd->pPicker->m_nChecked = IDC_LINK_POS_AUTO;
            // Counts as a pick, otherwise OnOK would write the stored centre position back.
            pEnd->bPicked = true;
            ShowPosition(*pEnd);
        }
    pKeep->EnableWindow(TRUE);
}

// Returning FALSE keeps the page active while both ends of a single line name the same element.
// Two empty ends are allowed.
BOOL CLinkObject::OnKillActive()
{
    if (m_pSingle != nullptr && m_fromDialog.m_pChosen != nullptr && m_fromDialog.m_pChosen == m_toDialog.m_pChosen)
    {
        MessageBeep(MB_ICONASTERISK);
        ShowMessageId(IDS_LINK_SAME_ELEMENT, MB_OK | MB_ICONINFORMATION, 0);
        return FALSE;
    }
    return COlvoObjectPropertyPage::OnKillActive();
}

// An end nobody picked returns its stored value without a detour through the buttons. For a mixed
// selection that is -1, which OnOK skips, so each line keeps its own position.
int CLinkObject::PositionToWrite(const End& end)
{
    return end.bPicked ? CLinkPositionPicker::PositionOfButton(end.pPicker->m_nChecked) : end.nStored;
}

// Writes the page into every selected element, leaving out values still mixed. RecalcLinkLine
// comes last because it must see the new ends, type and flags together.
void CLinkObject::OnOK()
{
    COlvoObjectPropertyPage::OnOK();
    const int nFromPos = PositionToWrite(m_from);
    const int nToPos = PositionToWrite(m_to);
    const int nFromAuto = static_cast<int>(IsDlgButtonChecked(IDC_LINK_FROM_AUTO));
    const int nToAuto = static_cast<int>(IsDlgButtonChecked(IDC_LINK_TO_AUTO));
    const int nKeep = static_cast<int>(IsDlgButtonChecked(IDC_LINK_KEEP_POINTS));
    const int nMethod = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_METHOD))->GetCurSel();
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        // Only a single line has its end elements written, since the dialogs are filled for that
        // case alone.
        if (p == m_pSingle)
        {
            p->SetLinkFrom(m_fromDialog.m_pChosen, nFromPos);
            p->SetLinkTo(m_toDialog.m_pChosen, nToPos);
        }
        else
        {
            if (nFromPos != -1)
                p->SetLinkFromPos(nFromPos);
            if (nToPos != -1)
                p->SetLinkToPos(nToPos);
        }
        if (nFromAuto != BST_INDETERMINATE)
            p->SetLinkFromAuto(nFromAuto);
        if (nToAuto != BST_INDETERMINATE)
            p->SetLinkToAuto(nToAuto);
        if (nMethod != -1)
            p->SetLinkType(nMethod, true);
        if (nKeep != BST_INDETERMINATE)
            p->m_ObjectData.Moved = nKeep;
        p->RecalcLinkLine();
    }
}

// Draws the two element boxes and the method list in one style: background, icon, text and focus
// frame. The element boxes pass their image index in itemData; the method list keeps an icon
// handle there, so its item index is used instead.
void CLinkObject::DrawLinkItem(const DRAWITEMSTRUCT& dis)
{
    CDC* pDC = CDC::FromHandle(dis.hDC);
    if (pDC == nullptr)
        return;
    const bool bDisabled = (dis.itemState & ODS_DISABLED) != 0;
    // The closed face of the method list is highlighted by focus, while list rows and element
    // boxes follow the selected state.
    const bool bComboFace = dis.CtlID == IDC_LINK_METHOD && (dis.itemState & ODS_COMBOBOXEDIT) != 0;
    CRect rc(dis.rcItem);
    pDC->FillSolidRect(&rc, GetSysColor(bDisabled ? COLOR_BTNFACE : COLOR_WINDOW));
    rc.DeflateRect(1, 1);
    const bool bHighlight =
        !bDisabled && (bComboFace ? (dis.itemState & ODS_FOCUS) != 0 : (dis.itemState & ODS_SELECTED) != 0);
    if (!bDisabled)
        pDC->FillSolidRect(&rc, GetSysColor(bHighlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const CRect rcFocus = rc;
    rc.DeflateRect(1, 1);

    CString text;
    CImageList* pImages = &m_images;
    int nImage = static_cast<int>(static_cast<LONG_PTR>(dis.itemData));
    if (dis.CtlID == IDC_LINK_METHOD)
    {
        auto* pMethod = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_METHOD));
        const int nItem = static_cast<int>(dis.itemID);
        if (nItem >= 0 && nItem < pMethod->GetCount())
            pMethod->GetLBText(nItem, text);
        // With no method selected itemID is -1: the text then comes from the window and the image
        // test below fails, so no icon is drawn.
        if (text.IsEmpty())
            pMethod->GetWindowText(text);
        pImages = &m_methodImages;
        nImage = nItem;
    }
    else if (CWnd* pBox = GetDlgItem(static_cast<int>(dis.CtlID)))
    {
        pBox->GetWindowText(text);
    }

    const int cxIcon = GetSystemMetrics(SM_CXSMICON);
    const int cyIcon = GetSystemMetrics(SM_CYSMICON);
    // Centres the icon vertically: in a height of 20 a 16 pixel icon starts 2 pixels down.
    if (nImage >= 0 && nImage < pImages->GetImageCount())
        pImages->Draw(pDC, nImage, CPoint(rc.left + 2, rc.top + (rc.Height() - cyIcon) / 2), ILD_TRANSPARENT);
    CRect rcText = rc;
    // Leaves the icon's 2 pixel margin, its width and a 4 pixel gap, 22 pixels for a 16 pixel
    // icon, even when no icon was drawn, so texts line up.
    rcText.left += 2 + cxIcon + 4;
    // The device context belongs to the sender of the message, so font, colour and background mode
    // are restored after the text.
    const int nSaved = pDC->SaveDC();
    if (CWnd* pCtl = GetDlgItem(static_cast<int>(dis.CtlID)); pCtl != nullptr && pCtl->GetFont() != nullptr)
        pDC->SelectObject(pCtl->GetFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(bDisabled ? COLOR_BTNSHADOW : bHighlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    if ((dis.itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&rcFocus);
}

LRESULT CLinkObject::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Draws only these three controls itself; every other message, including other owner-draw
    // requests, goes to the base page.
    if (message == WM_DRAWITEM &&
        (wParam == IDC_LINK_FROM_OBJECT || wParam == IDC_LINK_TO_OBJECT || wParam == IDC_LINK_METHOD))
    {
        DrawLinkItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return COlvoObjectPropertyPage::WindowProc(message, wParam, lParam);
}
