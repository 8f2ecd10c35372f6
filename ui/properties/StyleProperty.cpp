/*
 * Runs a property sheet over a single style entry whose address is handed to the pages. The
 * constructor adds a configuration page for each name class, and initialisation then removes all
 * but the one that fits the style's name. After that it makes room for a name row above the tabs
 * and turns the Apply button into a copy button with its own window procedure. Commands pass
 * through a check that can hold back OK, and a short timer brings the copy button back after its
 * menu closes.
 */
#include "ui/properties/StyleProperty.h"

#include "foundation/window/MessageHelpers.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"
#include "resources/Program/FontDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"
#include "ui/properties/FigureAttribute.h"
#include "ui/properties/FigureConfig.h"
#include "ui/properties/FontPage.h"
#include "ui/properties/FrameConfig.h"
#include "ui/properties/InfluenceConfig.h"
#include "ui/properties/LineConfig.h"
#include "ui/properties/TextStyleDialog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

namespace
{

constexpr UINT IDS_STYLE_SHEET = 40101;
constexpr UINT IDS_TAKEN_STYLE_NAME = 40102;
constexpr UINT IDS_STYLE_NAME = 40103;
constexpr UINT IDS_NEW_STYLE_NAME = 40104;
constexpr UINT IDS_COPY_STYLE = 40105;
constexpr UINT IDC_STYLE_COPY = 1265;
constexpr UINT IDC_STYLE_NAME = 1272;
// The copy menu's commands: the list's items from this one on.
constexpr UINT ID_COPY_STYLE_FIRST = 32996;
constexpr UINT_PTR kCopyTimer = 1;
// One byte of the name array is kept for the terminating NUL.
constexpr int kNameBytes = static_cast<int>(sizeof(StyleData::Name)) - 1;

// Compares the name with each loaded string; a null name counts as an empty one.
bool IsNamed(const char* pszName, std::initializer_list<UINT> ids)
{
    const char* psz = pszName != nullptr ? pszName : "";
    for (UINT nID : ids)
    {
        if (OlvoLoadString(nID) == psz)
            return true;
    }
    return false;
}

// The copy button takes the press itself: the menu drops while the button
// is held, and the release does not click it.
LRESULT CopyButtonProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // MakeCopyButton stored the button's former procedure here; messages not taken below go on to
    // it.
    const auto pfnNext = reinterpret_cast<WNDPROC>(hWnd->GetWindowLongPtr(GWLP_USERDATA));
    if (message == WM_LBUTTONDOWN && hWnd->IsWindowEnabled())
    {
        if (auto* pSheet = dynamic_cast<CStyleProperty*>(hWnd->GetParent()))
        {
            pSheet->OpenCopyMenu();
            return 0;
        }
    }
    return CallWindowProc(pfnNext, hWnd, message, wParam, lParam);
}

} // namespace

// Builds the sixteen stage names from the format string, with n from 0 to 15, and looks for an
// exact match.
bool IsStageStyleName(const char* pszName)
{
    const CString strFormat = OlvoLoadString(40014);
    for (int n = 0; n <= 15; n++)
    {
        CString strStage;
        strStage.Format(strFormat.GetString(), n);
        if (pszName != nullptr && strStage == pszName)
            return true;
    }
    return false;
}

bool IsTextStyleName(const char* pszName)
{
    return IsNamed(pszName, {40009, 40010, 40112, 40113, 40092, 40109, 40108, 40107, 40160, 40161, 40011, 40212}) ||
           IsStageStyleName(pszName);
}

bool IsRippleStyleName(const char* pszName)
{
    return IsNamed(pszName, {40159});
}

bool IsLineStyleName(const char* pszName)
{
    // String 40107 is in the text list too, so this test alone does not settle a name's class;
    // ConfigKindOf does.
    return IsNamed(pszName, {40106, 40205, 40107, 40096, 40329, 40330});
}

bool IsFigureStyleName(const char* pszName)
{
    return !IsTextStyleName(pszName) && !IsRippleStyleName(pszName) && !IsLineStyleName(pszName);
}

// The order of the tests decides names that are in two lists: 40107 gives ConfigText, since the
// line test is never reached for it. A null or empty name that matches no list ends as
// ConfigFigure.
CStyleProperty::ConfigKind CStyleProperty::ConfigKindOf(const char* pszName)
{
    if (IsTextStyleName(pszName))
        return ConfigText;
    if (IsRippleStyleName(pszName))
        return ConfigRipple;
    if (IsLineStyleName(pszName))
        return ConfigLine;
    return ConfigFigure;
}

IMPLEMENT_DYNAMIC(CStyleProperty, COlvoPropertySheet)

CStyleProperty::CStyleProperty(CTextStyleDialog* pDialog, UINT iSelectPage)
    : COlvoPropertySheet(IDS_STYLE_SHEET, pDialog, iSelectPage), m_pDialog(pDialog), m_textAlignPage(IDD_TEXT_ALIGN)
{
    // Font, alignment, the configuration pages by name class, attributes.
    auto pFontPage = std::make_unique<CFontPage>(IDD_FONT_PAGE);
    m_pFontPage = pFontPage.get();
    AddOwnedPage(std::move(pFontPage));
    // This page is a member, so it is added directly and stays out of m_ownedPages.
    AddPage(&m_textAlignPage);
    auto pFramePage = std::make_unique<CConfigPage>();
    m_pFramePage = pFramePage.get();
    m_configPages[ConfigText] = m_pFramePage;
    AddOwnedPage(std::move(pFramePage));
    auto pFigurePage = std::make_unique<CFigureConfigPage>();
    m_pFigurePage = pFigurePage.get();
    m_configPages[ConfigFigure] = m_pFigurePage;
    AddOwnedPage(std::move(pFigurePage));
    auto pRipplePage = std::make_unique<CInfluenceConfigPage>();
    m_pRipplePage = pRipplePage.get();
    m_configPages[ConfigRipple] = m_pRipplePage;
    AddOwnedPage(std::move(pRipplePage));
    auto pLinePage = std::make_unique<CLineConfigPage>();
    m_pLinePage = pLinePage.get();
    m_configPages[ConfigLine] = m_pLinePage;
    AddOwnedPage(std::move(pLinePage));
    auto pAttribute = std::make_unique<CFigureAttribute>(nullptr);
    m_pAttributePage = pAttribute.get();
    AddOwnedPage(std::move(pAttribute));
}

CStyleProperty::~CStyleProperty()
{
    // The window goes before the pages and controls it shows.
    DestroyWindow();
}

// m_ownedPages keeps the page alive for the sheet's whole life, so a page that KeepConfigPage
// removes from the tabs is still a valid object.
void CStyleProperty::AddOwnedPage(std::unique_ptr<COlvoObjectPropertyPage> pPage)
{
    AddPage(pPage.get());
    m_ownedPages.push_back(std::move(pPage));
}

BOOL CStyleProperty::OnInitDialog()
{
    // Kept for RefuseTakenName, which must know whether the style still has the name it came with.
    m_strOpenedName = CString(m_entry.Name, m_entry.GetNameLength());
    // The pages get the entry before the base call builds the sheet. They share the address of
    // m_entry, so it must stay in place while they are in use.
    m_pFontPage->SetEditedStyle(&m_entry, m_entry.NoSpecialEffects != 0);
    m_textAlignPage.SetStyleBlock(&m_entry);
    m_pFramePage->SetEditedStyle(&m_entry);
    m_pFigurePage->SetStyleBlock(&m_entry);
    m_pRipplePage->SetStyleBlock(&m_entry);
    m_pLinePage->SetStyleBlock(&m_entry);
    m_pAttributePage->SetStyleBlock(&m_entry);
    m_textAlignPage.SetAlignment(m_entry.AlignHorz, m_entry.AlignVert);
    if (!m_entry.HasName())
    {
        for (int i = 0; i < GetPageCount(); i++)
        {
            // A nameless style is a figure's: the ripple defaults would
            // take its Shape and Style.
            auto* pPage = dynamic_cast<COlvoObjectPropertyPage*>(GetPage(i));
            if (pPage != nullptr && pPage != m_pRipplePage)
                pPage->ResetToStyle(nullptr);
        }
    }
    const BOOL bResult = COlvoPropertySheet::OnInitDialog();
    // The unwanted tabs go first, then the name row moves what is left. The copy button comes last
    // and takes its place from the Apply button, which has been shifted with the other children.
    KeepConfigPage(ConfigKindOf(CString(m_entry.Name, m_entry.GetNameLength())));
    AddNameRow();
    MakeCopyButton();
    // A new style's name edit has the focus.
    return m_entry.HasName() ? bResult : FALSE;
}

// Removes the configuration pages of the other classes. With iSelectPage 2 the frame page is
// active; for a figure style the figure page is activated first, so the sheet is never left on a
// page about to be removed. Four tabs remain: font, alignment, the kept page and attributes.
void CStyleProperty::KeepConfigPage(ConfigKind kind)
{
    COlvoObjectPropertyPage* pKept = m_configPages[kind];
    CPropertyPage* pActive = GetActivePage();
    const bool bActiveGoes = pActive != nullptr && pActive != pKept &&
                             std::find(m_configPages.begin(), m_configPages.end(), pActive) != m_configPages.end();
    if (bActiveGoes && pKept != nullptr)
        SetActivePage(pKept);
    for (COlvoObjectPropertyPage* pPage : m_configPages)
    {
        if (pPage != nullptr && pPage != pKept)
            RemovePage(pPage);
    }
}

// Measures the label in the sheet's font, moves all present children down, enlarges the sheet by
// the same amount and puts the name controls into the freed strip. It must run once only, since
// each run would shift everything again.
void CStyleProperty::AddNameRow()
{
    CClientDC dc(this);
    CFont* pOldFont = GetFont() != nullptr ? dc.SelectObject(GetFont()) : nullptr;
    CString strLabel;
    strLabel.LoadString(m_entry.HasName() ? IDS_STYLE_NAME : IDS_NEW_STYLE_NAME);
    strLabel += ":";
    const int nTextHeight = dc.GetTextExtent(strLabel).cy;
    // One and a half text heights: text 12 high moves the children down by 18.
    const int nShift = nTextHeight * 3 / 2;

    // Where the top-most, left-most child stands, before everything moves down.
    CPoint ptRow(INT_MAX, INT_MAX);
    // The children are gathered before the label and name controls are created, so those are not
    // shifted with them.
    std::vector<CWnd*> children;
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetNextWindow())
        children.push_back(pChild);
    for (CWnd* pChild : children)
    {
        // The sheet itself is not shown yet.
        if (!(pChild->GetStyle() & WS_VISIBLE))
            continue;
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (rc.top < ptRow.y || (rc.top == ptRow.y && rc.left < ptRow.x))
            ptRow = rc.TopLeft();
    }
    // No visible child was found, so the row starts at the client area's corner.
    if (ptRow.x == INT_MAX)
        ptRow = CPoint(0, 0);
    for (CWnd* pChild : children)
    {
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(0, nShift);
        pChild->MoveWindow(&rc);
    }
    CRect rcSheet;
    GetWindowRect(&rcSheet);
    MoveWindow(rcSheet.left, rcSheet.top, rcSheet.Width(), rcSheet.Height() + nShift);

    const int nLabelWidth = dc.GetTextExtent(strLabel).cx;
    // For text 12 high the label is 14 high, and the name starts 6 pixels to its right.
    const CRect rcLabel(ptRow.x, ptRow.y, ptRow.x + nLabelWidth, ptRow.y + nTextHeight + 2);
    m_nameLabel.Create(strLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, rcLabel, this);
    m_nameLabel.SetFont(GetFont());
    const int x = rcLabel.right + nTextHeight / 2;
    if (m_entry.HasName())
    {
        // A named style shows its name as fixed text in a bold copy of the sheet's font. The width
        // is measured with the bold font selected, because bold text can be wider than plain. The
        // font is a member because a control does not copy the font it is given.
        LOGFONT lf{};
        if (GetFont() != nullptr)
            GetFont()->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
        const CString strName(m_entry.Name, m_entry.GetNameLength());
        CFont* pPlain = dc.SelectObject(&m_boldFont);
        const int cx = dc.GetTextExtent(strName).cx;
        dc.SelectObject(pPlain);
        // SS_NOPREFIX keeps an ampersand in a name from being read as an accelerator mark.
        m_nameText.Create(strName, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                          CRect(x, rcLabel.top, x + cx + 2, rcLabel.bottom), this);
        m_nameText.SetFont(&m_boldFont);
    }
    else
    {
        // As wide as the widest name of wide characters.
        const int cx = dc.GetTextExtent(CString('W', kNameBytes / 2 + 1)).cx;
        m_nameEdit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                            CRect(x, rcLabel.top - 2, x + cx, rcLabel.bottom + 2), this, IDC_STYLE_NAME);
        m_nameEdit.SetFont(GetFont());
        m_nameEdit.LimitText(kNameBytes);
        // The name is still empty here, so OK is disabled until OnNameChange sees some text.
        m_nameEdit.SetFocus();
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(FALSE);
    }
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
}

// Reuses the Apply button as the copy button. With its new ID, lookups and commands for
// ID_APPLY_NOW no longer reach it, and OpenCopyMenu and OnTimer find it as IDC_STYLE_COPY.
void CStyleProperty::MakeCopyButton()
{
    CWnd* pApply = GetDlgItem(ID_APPLY_NOW);
    if (pApply == nullptr)
        return;
    CString strCopy;
    strCopy.LoadString(IDS_COPY_STYLE);
    pApply->SetWindowText(strCopy);
    pApply->SetDlgCtrlID(IDC_STYLE_COPY);
    pApply->EnableWindow(TRUE);
    pApply->ShowWindow(SW_SHOW);
    // The old procedure must be stored before the new one is set, because CopyButtonProc reads it
    // for each message it passes on.
    pApply->SetWindowLongPtr(GWLP_USERDATA, pApply->GetWindowLongPtr(GWLP_WNDPROC));
    pApply->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CopyButtonProc));
}

// Writes each edit straight into m_entry, so the name check on OK reads the current name there.
void CStyleProperty::OnNameChange()
{
    CString strName;
    m_nameEdit.GetWindowText(strName);
    // A pasted or set text may be longer than the limit: cut at a whole character.
    m_entry.SetName(strName);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(!strName.IsEmpty());
}

// Returns true when OK must be held back. A new style has m_nEditedItem -1 and so is always looked
// up in the list; without a dialog there is no list to compare with and the name passes.
bool CStyleProperty::RefuseTakenName()
{
    // A style kept under its own name passes, even where an older table
    // already holds another of that name.
    if (m_pDialog == nullptr || (m_nEditedItem >= 0 && m_strOpenedName == m_entry.Name) ||
        m_pDialog->FindStyleName(m_entry.Name, m_nEditedItem) < 0)
        return false;
    ShowMessageId(IDS_TAKEN_STYLE_NAME, MB_OK | MB_ICONEXCLAMATION, 0);
    // The edit exists for a new style only; its text is selected so that typing replaces it.
    if (m_nameEdit.GetSafeHwnd() != nullptr)
    {
        m_nameEdit.SetFocus();
        m_nameEdit.SetSel(0, -1);
    }
    return true;
}

BOOL CStyleProperty::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nID == IDC_STYLE_NAME && nCode == EN_CHANGE)
    {
        OnNameChange();
        return TRUE;
    }
    // Returning TRUE here keeps the click from the base class, so the sheet stays open with the
    // refused name.
    if (nID == IDOK && nCode == BN_CLICKED && RefuseTakenName())
        return TRUE;
    return COlvoPropertySheet::OnCommand(wParam, lParam);
}

void CStyleProperty::OpenCopyMenu()
{
    CWnd* pButton = GetDlgItem(IDC_STYLE_COPY);
    if (pButton == nullptr || m_pDialog == nullptr)
        return;
    const int nSystem = m_pDialog->GetSystemStyleCount();
    CMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < m_pDialog->GetStyleCount(); i++)
    {
        const StyleEntry* pEntry = m_pDialog->GetStyleAt(i);
        UINT nFlags = MF_STRING;
        // The first nSystem styles are split over two columns: with 7 of them the break comes at
        // item 4, giving 4 and 3. With a single one the break index is 1, which is not below
        // nSystem, so there is no split. The styles after them start a new column behind a bar.
        if (i < nSystem && i == (nSystem + 1) / 2)
            nFlags |= MF_MENUBREAK;
        else if (i == nSystem && i > 0)
            nFlags |= MF_MENUBARBREAK;
        menu.AppendMenu(nFlags, ID_COPY_STYLE_FIRST + static_cast<UINT>(i),
                        CString(pEntry->Name, pEntry->GetNameLength()));
    }
    CRect rc;
    pButton->GetWindowRect(&rc);
    const UINT nCmd =
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, rc.left, rc.bottom, this);
    // While the button is disabled CopyButtonProc does not open the menu, so the press that closes
    // the menu over the button cannot drop it again at once. OnTimer enables it after 100 ms.
    pButton->EnableWindow(FALSE);
    SetTimer(kCopyTimer, 100);
    // TPM_RETURNCMD gives 0 when the menu is closed without a choice, which is below the first
    // command.
    if (nCmd < ID_COPY_STYLE_FIRST)
        return;
    // The command's distance from the first ID is the list index: 32999 is item 3.
    const StyleEntry* pChosen = m_pDialog->GetStyleAt(static_cast<int>(nCmd - ID_COPY_STYLE_FIRST));
    auto* pPage = dynamic_cast<COlvoObjectPropertyPage*>(GetActivePage());
    if (pChosen == nullptr || pPage == nullptr)
        return;
    // The page takes the copy's attributes of its own kind.
    StyleEntry entry;
    // Working from a local copy keeps the page from being handed the list's own entry.
    entry.Copy(*pChosen);
    pPage->ResetToStyle(&entry);
    if (CWnd* pOK = GetDlgItem(IDOK))
        GotoDlgCtrl(pOK);
}

void CStyleProperty::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCopyTimer)
    {
        COlvoPropertySheet::OnTimer(nIDEvent);
        return;
    }
    // The timer repeats until killed, and one tick is enough.
    KillTimer(kCopyTimer);
    CWnd* pButton = GetDlgItem(IDC_STYLE_COPY);
    if (pButton == nullptr)
        return;
    pButton->EnableWindow(TRUE);
    // The focus returns to the button only if no window or the button itself has it; after a
    // choice it was sent to OK and must stay there.
    CWnd* pFocus = GetFocus();
    if (pFocus == nullptr || pFocus == pButton)
        pButton->SetFocus();
}
