/*
 * Shows a property sheet for a list of elements, with a row below the tabs for resetting the
 * active page to a named style. The constructor settles the pages before the window exists:
 * ChooseFigurePages names the kinds, factories make the pages and m_ownedPages keeps them alive.
 * OnInitDialog then builds the style row, and WindowProc refreshes the reset button after messages
 * that may have changed the page or the choice. The style list carries StyleEntry pointers as item
 * data, so those entries must outlive the open sheet. One library handle serves the whole process.
 */
#include "ui/properties/FigureProperty.h"

#include "document/OlvoDoc.h"
#include "foundation/files/Paths.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "resources/Program/ProgramResources.h"
#include "ui/properties/FigurePageChoice.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFigureProperty, COlvoPropertySheet)

namespace
{

constexpr char kRecordLibraryName[] = "libAmbrel.so";

// Loaded once, kept for the process's life, freed by the static destructor.
struct RecordLibrary
{
    HMODULE hModule = nullptr;
    ~RecordLibrary() { AfxFreeLibrary(hModule); }
};

// The static is built on the first call, so a library loaded by one sheet is found by the next
// one, even without Ctrl.
RecordLibrary& Library()
{
    static RecordLibrary s_library;
    return s_library;
}

// The text as drawn: a mnemonic's "&" takes no room.
int TextWidth(CWnd* pWnd, const CString& text)
{
    // A new device context has the system font selected, so the window's font goes in before
    // measuring, and the old font goes back before the context is released.
    CClientDC dc(pWnd);
    CFont* pOld = pWnd->GetFont() != nullptr ? dc.SelectObject(pWnd->GetFont()) : nullptr;
    CRect rc(0, 0, 0, 0);
    dc.DrawText(text, &rc, DT_CALCRECT | DT_SINGLELINE);
    const int cx = rc.Width();
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    return cx;
}

} // namespace

BEGIN_COMMAND_MAP(CFigureProperty, COlvoPropertySheet)
ON_CBN_SELCHANGE(IDC_STYLE_LIST, &CFigureProperty::OnSelChangeStyle),
    ON_BN_CLICKED(IDC_STYLE_RESET, &CFigureProperty::OnResetToStyle),
    END_COMMAND_MAP()

        CFigureProperty::CFigureProperty(COlvoObject* pList, CStyleTable* pStyles, CWnd* pParentWnd, UINT iSelectPage)
    : COlvoPropertySheet(IDS_FIGURE_PROPERTY, pParentWnd, iSelectPage), m_pList(pList), m_pStyles(pStyles)
{
    BeginWaitCursor();
    // Ctrl at opening loads the record library, from the program's folder only.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && Library().hModule == nullptr)
        Library().hModule = AfxLoadLibrary(GetRecordLibraryPath());

    // Stays empty when the parent window is not a view on a COlvoDoc; pOleItem is null in that
    // case too.
    HasOleItemFn hasOleItem;
    auto* pView = dynamic_cast<CView*>(pParentWnd);
    auto* pDoc = pView != nullptr ? dynamic_cast<COlvoDoc*>(pView->GetDocument()) : nullptr;
    if (pDoc != nullptr)
        hasOleItem = [pDoc](const COlvoObject& e) { return pDoc->FindItemOf(&e) != nullptr; };
    const FigurePageChoice choice = ChooseFigurePages(pList, Library().hModule != nullptr, hasOleItem);

    PropertyPageArgs args;
    args.pList = pList;
    args.pStyles = pStyles;
    args.hLibrary = Library().hModule;
    args.pOleItem = pDoc != nullptr ? pDoc->FindItemOf(choice.pOleElement) : nullptr;
    for (PropertyPageKind kind : choice.kinds)
    {
        const PropertyPageFactory make = FindPropertyPage(kind);
        if (make == nullptr)
            continue;
        // args is reused through the loop, so pTarget is set anew for each kind: a page made after
        // the Gantt chart page does not inherit the chart.
        args.pTarget = kind == PropertyPageKind::GanttChartProperty  ? choice.pGanttChart
                       : kind == PropertyPageKind::OleObjectProperty ? choice.pOleElement
                                                                     : nullptr;
        if (COlvoObjectPropertyPage* pPage = make(args))
        {
            // AddPage gets a plain pointer; the page is freed through m_ownedPages.
            m_ownedPages.emplace_back(pPage);
            AddPage(pPage);
        }
    }
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    EndWaitCursor();
}

CFigureProperty::~CFigureProperty()
{
    // The window goes first, while the page objects behind its child windows still exist.
    DestroyWindow();
    m_ownedPages.clear();
}

CString CFigureProperty::GetRecordLibraryPath()
{
    return GetProgramFolderFile(kRecordLibraryName);
}

HMODULE CFigureProperty::GetRecordLibrary()
{
    return Library().hModule;
}

BOOL CFigureProperty::OnInitDialog()
{
    const BOOL bResult = COlvoPropertySheet::OnInitDialog();
    CWnd* pOK = GetDlgItem(IDOK);
    if (pOK == nullptr)
        return bResult;
    CRect rc;
    pOK->GetWindowRect(&rc);
    // The OK button's height is the unit of the row. With B = 23 the window grows by 69 / 2 = 34
    // pixels: a gap of 11 under the tabs plus the row's 23.
    const int B = rc.Height();
    GetWindowRect(&rc);
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height() + 3 * B / 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const CRect rcTabs = GetTabAreaRect();
    const int top = rcTabs.bottom + B / 2;
    CString strLabel;
    CString strReset;
    strLabel.LoadString(IDS_STYLE_ROW_LABEL);
    strReset.LoadString(IDS_STYLE_RESET);
    const int cxLabel = TextWidth(this, strLabel);
    const int cxReset = TextWidth(this, strReset) + 8;
    const CRect rcLabel(rcTabs.left, top, rcTabs.left + cxLabel, top + B);
    const CRect rcReset(rcTabs.right - cxReset, top, rcTabs.right, top + B);
    // A combo box's creation height includes its opened list, so the extra 256 pixels are room for
    // the drop-down.
    const CRect rcList(rcLabel.right + B / 3, top, rcReset.left - B / 3, top + B + 256);
    m_label.Create(strLabel, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, rcLabel, this);
    m_styleList.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, rcList, this,
                       IDC_STYLE_LIST);
    m_resetButton.Create(strReset, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rcReset, this, IDC_STYLE_RESET);
    // Controls created in code start with the system font, while the widths above were measured
    // with the sheet's font.
    if (CFont* pFont = GetFont())
    {
        m_label.SetFont(pFont);
        m_styleList.SetFont(pFont);
        m_resetButton.SetFont(pFont);
    }

    CBitmap strip;
    if (m_styleImages.GetSafeHandle() == nullptr &&
        strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_STYLE_KINDS))))
        m_styleImages.Create(&strip, 16, 0, RGB(255, 255, 255));
    m_styleList.SetImageList(&m_styleImages);
    const int nStyles = m_pStyles != nullptr ? m_pStyles->GetCount() : 0;
    for (int i = 0; i < nStyles; ++i)
    {
        StyleEntry* pEntry = m_pStyles->GetAt(i);
        CString name(pEntry->Name, pEntry->GetNameLength());
        COMBOBOXEXITEM item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(name.GetString());
        item.iImage = item.iSelectedImage = pEntry->UserDefine != 0 ? 1 : 0;
        // OnResetToStyle takes the entry straight from the item, with no second lookup by name.
        item.lParam = reinterpret_cast<LPARAM>(pEntry);
        m_styleList.InsertItem(&item);
    }

    // The style every selected element shares, compared exactly.
    bool bFirst = true;
    // The first selected element sets the candidate; a later one with no style name or another
    // name clears bShared, and nothing sets it again. Styles A, A, B end as not shared, as does an
    // empty selection.
    bool bShared = false;
    CString strShared;
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
    {
        if (!p->IsSelected())
            continue;
        const char* pszName = p->GetStyleName();
        if (bFirst)
        {
            bFirst = false;
            bShared = pszName != nullptr;
            strShared = pszName != nullptr ? pszName : "";
        }
        else if (pszName == nullptr || strShared != pszName)
            bShared = false;
    }
    // Compared by hand because the combo box's own exact search ignores case. Without a shared
    // style the loop does not run and -1 leaves the list blank.
    int nSelect = -1;
    for (int i = 0; bShared && i < m_styleList.GetCount(); ++i)
    {
        CString text;
        m_styleList.GetLBText(i, text);
        if (text == strShared)
        {
            nSelect = i;
            break;
        }
    }
    m_styleList.SetCurSel(nSelect);
    // Set once the row is complete, since WindowProc already runs for messages sent during
    // creation. Selecting by code sends no CBN_SELCHANGE, hence the direct update.
    m_bInitialized = true;
    UpdateResetButton();
    return bResult;
}

COlvoObjectPropertyPage* CFigureProperty::GetActiveObjectPage() const
{
    return dynamic_cast<COlvoObjectPropertyPage*>(GetActivePage());
}

void CFigureProperty::UpdateResetButton()
{
    if (!m_bInitialized || m_resetButton.GetSafeHwnd() == nullptr)
        return;
    COlvoObjectPropertyPage* pPage = GetActiveObjectPage();
    const bool bCan = pPage != nullptr && pPage->CanResetToStyle() && m_styleList.GetCurSel() >= 0;
    m_resetButton.EnableWindow(bCan ? TRUE : FALSE);
}

LRESULT CFigureProperty::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class goes first, so the button is judged by the new page or choice. The window
    // handle is tested afterwards because the message may have destroyed the window.
    const LRESULT r = COlvoPropertySheet::WindowProc(message, wParam, lParam);
    // Our tabs tell nobody of a change of page, so the page change counts
    // as a child notification too.
    if (m_bInitialized && GetSafeHwnd() != nullptr &&
        ((message == WM_COMMAND && lParam != 0) || message == WM_NOTIFY || message == PSM_SETCURSEL))
        UpdateResetButton();
    return r;
}

void CFigureProperty::OnSelChangeStyle()
{
    UpdateResetButton();
}

void CFigureProperty::OnResetToStyle()
{
    const int nSel = m_styleList.GetCurSel();
    COlvoObjectPropertyPage* pPage = GetActiveObjectPage();
    if (nSel < 0 || pPage == nullptr)
        return;
    // CanResetToStyle is not asked here; the disabled button is what holds back a page that cannot
    // reset.
    pPage->ResetToStyle(reinterpret_cast<StyleEntry*>(m_styleList.GetItemData(nSel)));
}
