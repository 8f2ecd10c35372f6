/*
 * Leads the user through menu pages read from a profile file until a template or a form of new
 * document is chosen. BuildMenu makes the controls for the section on top of m_stack; ChooseItem
 * either ends the dialog or pushes a level and builds again, and OnBack takes that level off. The
 * stack and m_strPath have to change together, because a section name is looked up in the current
 * file. The title controls also serve as data: an item's section name is read back from its
 * title's text.
 */
#include "ui/dialogs/NewDocumentDialog.h"

#include "foundation/files/Paths.h"
#include "foundation/image/ExtractIcon.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/PrivateProfile.h"
#include "framework/win/Button.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Static.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "resources/Program/WizardDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr UINT IDS_BAD_NEW_FORM = 40341;
constexpr UINT IDS_LINKED_FILE_MISSING = 40342;
// Marks a stack entry as the path of the file left for a linked one.
constexpr char kFileMark = '\xA0';

// The value up to its first comma.
CString BeforeComma(const CString& str)
{
    const int n = str.Find(',');
    return n >= 0 ? str.Left(n) : str;
}

// The icon painted on a button's face.
HBITMAP IconBitmap(HICON hIcon, int nSide)
{
    // The caller owns the returned bitmap and has to delete it; null means that none could be
    // made. The icon stays the caller's as well.
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, nSide, nSide, GetSysColor(COLOR_BTNFACE)))
        return nullptr;
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // Centres the icon on the face: an icon of 32 on a side of 40 starts at 4.
    DrawIconEx(dc.GetSafeHdc(), (nSide - kLargeIconSize) / 2, (nSide - kLargeIconSize) / 2, hIcon, kLargeIconSize,
               kLargeIconSize);
    // The bitmap has to leave the device context before it is handed on, as a selected bitmap can
    // neither be deleted nor selected elsewhere.
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}

} // namespace

CString GetWizardTemplatesFolder()
{
    return GetProgramFolderFile("Templates");
}

CString JoinWizardPath(const char* pszFolder, const char* pszName)
{
    CString strName(pszName);
    // Names in the menu file may use backslashes: "Sub\a.ico" is joined as "Sub/a.ico".
    strName.Replace('\\', '/');
    return JoinPath(pszFolder, strName);
}

void CNewDocumentDialog::Inform(UINT nID)
{
    AfxMessageBox(LoadProgramString(nID), MB_OK | MB_ICONINFORMATION);
}

CNewDocumentDialog::CNewDocumentDialog(const char* pszMenuFile, CWnd* pParent)
    : CDialog(IDD_NEW_WIZARD, pParent), m_strPath(pszMenuFile), m_strTemplatesFolder(GetWizardTemplatesFolder())
{
}

CNewDocumentDialog::~CNewDocumentDialog()
{
    DestroyMenuControls();
}

BOOL CNewDocumentDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    TakeMetrics();
    GrowForContent();
    // The bottom entry is the first page's section and stays. A level adds three entries (item,
    // caption, new section), or four when it enters a linked file, whose marked return path
    // follows the item.
    m_stack.assign(1, CString("Menu"));
    BuildMenu();
    // A first page with a single item leaves nothing to choose, so that item is taken at once.
    if (m_nItems == 1)
        ChooseItem(0);
    // FALSE keeps the focus that LayOutMenuItems gave to an item button.
    return FALSE;
}

void CNewDocumentDialog::TakeMetrics()
{
    {
        CClientDC dc(this);
        // Without the dialog's font selected, the metrics would be those of the device context's
        // default font.
        CFont* pOld = dc.SelectObject(GetFont());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        m_nTextHeight = std::max(1, static_cast<int>(tm.tmHeight));
    }
    m_nIconHeight = GetSystemMetrics(SM_CYICON);
    m_nRowSize = m_nIconHeight + 8;
    // This is the height of eleven rows without gaps: an icon height of 32 gives rows of 40 and a
    // content height of 440.
    m_nContentHeight = 11 * m_nIconHeight + 88;
    if (CFont* pFont = GetFont())
    {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        // A positive height means the cell height, which matches tmHeight, so the bold title fits
        // the same line as the others.
        lf.lfHeight = m_nTextHeight;
        m_fontBold.CreateFontIndirect(&lf);
    }
}

void CNewDocumentDialog::GrowForContent()
{
    // The items take the space above the line and the buttons, which move down to this height.
    // With a content height of 440 and a text height of 16 it is 440 + 9 = 449.
    const int nGrow = m_nContentHeight + m_nTextHeight * 6 / 10;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    rcWindow.bottom += nGrow;
    // Centred on the parent, or on the screen without one.
    CRect rcOver(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // A parent that is hidden or has no window is passed over, and the screen is used.
    if (CWnd* pParent = m_pParentWnd != nullptr ? m_pParentWnd : GetParent();
        pParent != nullptr && pParent->GetSafeHwnd() != nullptr && pParent->IsWindowVisible())
        pParent->GetWindowRect(&rcOver);
    const int x = rcOver.left + (rcOver.Width() - rcWindow.Width()) / 2;
    const int y = rcOver.top + (rcOver.Height() - rcWindow.Height()) / 2;
    SetWindowPos(nullptr, x, y, rcWindow.Width(), rcWindow.Height(), SWP_NOZORDER | SWP_NOACTIVATE);

    if (CWnd* pLine = GetDlgItem(IDC_NEW_WIZARD_LINE))
    {
        CRect rc;
        pLine->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pLine->MoveWindow(rc.left, nGrow, rc.Width(), std::max(1, static_cast<int>(rc.Height())));
    }
    for (const int nID : {static_cast<int>(IDC_NEW_WIZARD_BACK), static_cast<int>(IDCANCEL)})
    {
        CWnd* pButton = GetDlgItem(nID);
        if (pButton == nullptr)
            continue;
        CRect rc;
        pButton->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pButton->MoveWindow(rc.left, nGrow + 16, rc.Width(), rc.Height());
    }
}

// Clears the page and can be called again on an empty one. The bitmaps are raw handles that
// nothing else frees, and they go only after the buttons that show them.
void CNewDocumentDialog::DestroyMenuControls()
{
    for (auto* pList : {&m_itemTitles, &m_itemDescriptions})
    {
        for (auto& pStatic : *pList)
        {
            if (pStatic->GetSafeHwnd() != nullptr)
                pStatic->DestroyWindow();
        }
        pList->clear();
    }
    for (auto& pButton : m_itemButtons)
    {
        if (pButton->GetSafeHwnd() != nullptr)
            pButton->DestroyWindow();
    }
    m_itemButtons.clear();
    for (HBITMAP hBitmap : m_itemBitmaps)
        ::DeleteObject(hBitmap);
    m_itemBitmaps.clear();
    m_nItems = 0;
}

void CNewDocumentDialog::BuildMenu()
{
    BeginWaitCursor();
    // Keeps the half-built page from being painted. FinishPage has to follow, as it turns drawing
    // on again.
    SetRedraw(FALSE);
    LayOutMenuItems();
    FinishPage();
    EndWaitCursor();
}

void CNewDocumentDialog::FinishPage()
{
    // Only the item buttons may be default.
    for (const int nID : {static_cast<int>(IDC_NEW_WIZARD_BACK), static_cast<int>(IDCANCEL)})
    {
        if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(nID)))
            pButton->SetButtonStyle(BS_PUSHBUTTON);
    }
    SetRedraw(TRUE);
    // What changed while drawing was off has not been painted, so the whole window and its
    // children are redrawn at once.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SetActiveWindow();
}

CString CNewDocumentDialog::GetProfileString(const char* pszSection, const char* pszKey) const
{
    char szValue[256] = {};
    // A missing key reads as empty, which the callers take as not given. A value longer than 255
    // characters is cut.
    GetPrivateProfileString(pszSection, pszKey, "", szValue, sizeof szValue, m_strPath);
    return CString(szValue);
}

void CNewDocumentDialog::LayOutMenuItems()
{
    const CString strSection = m_stack.back();
    if (const CString strName = GetProfileString(strSection, "Name"); !strName.IsEmpty())
        SetWindowText(strName);

    std::vector<CString> sections;
    for (int i = 1; i <= kMaxItems; ++i)
    {
        CString strKey;
        strKey.Format("Item%d", i);
        CString strItem = GetProfileString(strSection, strKey);
        // The first gap ends the list: with Item1, Item2 and Item4 the page has two items.
        if (strItem.IsEmpty())
            break;
        sections.push_back(strItem);
    }
    DestroyMenuControls();
    // Set after DestroyMenuControls, which resets the count to zero.
    m_nItems = static_cast<int>(sections.size());

    CRect rcClient;
    GetClientRect(&rcClient);
    const int n = m_nItems;
    const int x0 = m_nTextHeight * 6 / 10;
    // Spreads the free height evenly above, between and below the rows. For three rows of 40 in
    // 440 the gap is (440 - 120) / 4 = 80 and the pitch 120; with x0 at 9 the rows start at 84,
    // 204 and 324. The n + 1 also keeps an empty page from dividing by zero.
    const int nGap = (m_nContentHeight - m_nRowSize * n) / (n + 1);
    const int nPitch = m_nRowSize + nGap;
    const int nLabelWidth = rcClient.Width() - m_nTextHeight / 2 - m_nRowSize - x0;
    int nTop = nGap + x0 / 2;
    for (int i = 0; i < n; ++i, nTop += nPitch)
    {
        const CString& strItem = sections[static_cast<size_t>(i)];
        const CString strIcon = GetProfileString(strItem, "Icon");
        const CString strTitle = GetProfileString(strItem, "Title");
        auto pButton = std::make_unique<CButton>();
        pButton->Create(strTitle.IsEmpty() ? strItem : strTitle,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP | (i == 0 ? WS_GROUP : 0),
                        CRect(x0, nTop, x0 + m_nRowSize, nTop + m_nRowSize), this,
                        kItemButtonBase + static_cast<UINT>(i));
        // The icon is needed only until it is painted into the bitmap. The bitmap must last as
        // long as the button, so it is kept for DestroyMenuControls.
        if (HICON hIcon = ExtractIcon(nullptr, JoinWizardPath(m_strTemplatesFolder, strIcon), 0))
        {
            if (HBITMAP hBitmap = IconBitmap(hIcon, m_nRowSize))
            {
                m_itemBitmaps.push_back(hBitmap);
                pButton->SetBitmap(hBitmap);
            }
            DestroyIcon(hIcon);
        }

        const CString strDescription = GetProfileString(strItem, "Description");
        // Centres one or two lines of text against the button. With a row of 40 and a text height
        // of 16, a title alone starts 12 below the row's top, and one with a description starts 4
        // below it.
        const int h = strDescription.IsEmpty() ? m_nTextHeight : 2 * m_nTextHeight;
        const int nTitleTop = nTop + (m_nRowSize - h) / 2;
        const int nLeft = x0 + m_nRowSize + m_nTextHeight / 2;
        auto pTitle = std::make_unique<CStatic>();
        // The text has to be the section name, not the "Title" value, because ItemSection reads it
        // back to look up the item's keys.
        pTitle->Create(strItem, WS_CHILD | WS_VISIBLE | SS_SIMPLE | SS_NOPREFIX,
                       CRect(nLeft, nTitleTop, nLeft + nLabelWidth, nTitleTop + m_nTextHeight), this,
                       kItemTitleBase + static_cast<UINT>(i));
        pTitle->SetFont(GetFont());
        const int nDescLeft = x0 + m_nRowSize + m_nTextHeight;
        auto pDescription = std::make_unique<CStatic>();
        pDescription->Create(
            strDescription, WS_CHILD | WS_VISIBLE | SS_SIMPLE | SS_NOPREFIX,
            CRect(nDescLeft, nTitleTop + m_nTextHeight, nDescLeft + nLabelWidth, nTitleTop + 2 * m_nTextHeight), this,
            kItemDescriptionBase + static_cast<UINT>(i));
        pDescription->SetFont(GetFont());
        m_itemButtons.push_back(std::move(pButton));
        m_itemTitles.push_back(std::move(pTitle));
        m_itemDescriptions.push_back(std::move(pDescription));
    }

    // Comes after the loop because a default given by name is searched among the new titles, and
    // before m_strLeftItem is emptied because that tells a return from a step forward. An empty
    // page gives -1 and no focus.
    const int nFocus = m_nItems > 0 ? std::clamp(DefaultItemIndex(), 0, m_nItems - 1) : -1;
    m_strLeftItem.Empty();
    if (nFocus >= 0)
    {
        m_itemTitles[static_cast<size_t>(nFocus)]->SetFont(m_fontBold.GetSafeHandle() != nullptr ? &m_fontBold
                                                                                                 : GetFont());
        GotoDlgCtrl(m_itemButtons[static_cast<size_t>(nFocus)].get());
        SetDefID(kItemButtonBase + static_cast<UINT>(nFocus));
    }
}

int CNewDocumentDialog::FindItem(const CString& strName) const
{
    if (strName.IsEmpty())
        return -1;
    // "Item3" means index 2. A number outside the page, such as "Item0", gives -1 without a search
    // by name, while "Items" or "Item12345" is searched as a name. The limit of four digits keeps
    // the conversion from overflowing.
    if (strName.GetLength() > 4 && strName.Left(4).CompareNoCase("Item") == 0)
    {
        const CString strNumber = strName.Mid(4);
        if (strNumber.SpanIncluding("0123456789") == strNumber && strNumber.GetLength() <= 4)
        {
            const int nNumber = std::atoi(strNumber);
            return nNumber >= 1 && nNumber <= m_nItems ? nNumber - 1 : -1;
        }
    }
    for (int i = 0; i < m_nItems; ++i)
    {
        if (ItemSection(i) == strName)
            return i;
    }
    return -1;
}

// The first item, but on a return through Back the one the section's
// "Default" names.
int CNewDocumentDialog::DefaultItemIndex() const
{
    if (m_strLeftItem.IsEmpty())
        return 0;
    // A missing or unknown default gives -1, which becomes the first item.
    return std::max(0, FindItem(GetProfileString(m_stack.back(), "Default")));
}

CString CNewDocumentDialog::ItemSection(int nIndex) const
{
    CString str;
    if (nIndex >= 0 && nIndex < static_cast<int>(m_itemTitles.size()))
        m_itemTitles[static_cast<size_t>(nIndex)]->GetWindowText(str);
    return str;
}

void CNewDocumentDialog::EndWith(int nCode)
{
    m_nEndCode = nCode;
    // The dialog is hidden and the main window repainted first, so the area it covered is redrawn
    // before the caller goes on.
    ShowWindow(SW_HIDE);
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && pMain->GetSafeHwnd() != nullptr)
        pMain->UpdateWindow();
    EndDialog(nCode);
}

// The keys are tried in the order "Template", "New", "File", and the first one present decides. An
// item with none of them opens its own section as the next page. A refused choice returns before
// the stack or the path changes, so the page stays usable.
void CNewDocumentDialog::ChooseItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nItems)
        return;
    const CString strItem = ItemSection(nIndex);
    // Called only when the dialog is about to end, so a refused item leaves both values as they
    // were.
    auto takeBars = [&] {
        m_strToolBox = GetProfileString(strItem, "ToolBox");
        m_strPartsPalette = GetProfileString(strItem, "PartsPalette");
    };
    if (const CString strTemplate = GetProfileString(strItem, "Template"); !strTemplate.IsEmpty())
    {
        const CString strPath = JoinWizardPath(m_strTemplatesFolder, BeforeComma(strTemplate));
        if (!FileExists(strPath))
        {
            Inform(kMsgTemplateMissing);
            return;
        }
        m_strTemplatePath = strPath;
        takeBars();
        EndWith(IDOK);
        return;
    }
    if (const CString strNew = GetProfileString(strItem, "New"); !strNew.IsEmpty())
    {
        const CString strForm = BeforeComma(strNew);
        // Zero marks a form that matched no name, so the end codes themselves have to differ from
        // zero.
        int nCode = 0;
        if (strForm.CompareNoCase("Story") == 0)
            nCode = kEndStory;
        else if (strForm.CompareNoCase("Create") == 0)
            nCode = kEndCreate;
        else if (strForm.CompareNoCase("GanttChart") == 0)
            nCode = kEndGanttChart;
        if (nCode == 0)
        {
            Inform(IDS_BAD_NEW_FORM);
            return;
        }
        takeBars();
        EndWith(nCode);
        return;
    }
    CString strNewSection = strItem;
    CString strFile = GetProfileString(strItem, "File");
    strFile.Trim();
    if (!strFile.IsEmpty())
    {
        // A name with a separator or a colon is used as it stands; a bare one such as "more.ini"
        // is looked up in the templates folder.
        const CString strLinked =
            strFile.FindOneOf("\\/:") >= 0 ? strFile : JoinWizardPath(m_strTemplatesFolder, strFile);
        if (!FileExists(strLinked))
        {
            Inform(IDS_LINKED_FILE_MISSING);
            return;
        }
        m_stack.push_back(strItem);
        // The old path is saved before it is overwritten and lies above the item, where OnBack
        // meets it first. The linked file starts at its own "Menu" section.
        m_stack.push_back(CString(kFileMark) + m_strPath);
        m_strPath = strLinked;
        strNewSection = "Menu";
    }
    else
        m_stack.push_back(strItem);
    CString strCaption;
    // Taken before BuildMenu, which may retitle the window with the new section's "Name".
    GetWindowText(strCaption);
    m_stack.push_back(strCaption);
    m_stack.push_back(strNewSection);
    BuildMenu();
    GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(TRUE);
}

void CNewDocumentDialog::OnBack()
{
    // "Menu" alone: there is no level to leave.
    if (m_stack.size() < 4)
        return;
    // Undoes one level in reverse order: section, caption, then item. "Menu", "A", caption, "A"
    // shrinks to "Menu" alone.
    m_stack.pop_back();
    // BuildMenu sets a title only when the section has a "Name", so the former caption is put back
    // here.
    SetWindowText(m_stack.back());
    m_stack.pop_back();
    CString strLeft = m_stack.back();
    m_stack.pop_back();
    // A marked entry is the path of the file to return to, and the item left lies beneath it. The
    // path has to be restored before BuildMenu reads the section.
    if (!strLeft.IsEmpty() && strLeft[0] == kFileMark && !m_stack.empty())
    {
        m_strPath = strLeft.Mid(1);
        strLeft = m_stack.back();
        m_stack.pop_back();
    }
    // Tells DefaultItemIndex that the page is reached by going back; only whether it is empty
    // matters there.
    m_strLeftItem = strLeft;
    if (m_stack.size() == 1)
        GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(FALSE);
    BuildMenu();
}

BOOL CNewDocumentDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED)
    {
        if (nID == IDC_NEW_WIZARD_BACK)
        {
            OnBack();
            return TRUE;
        }
        // Bounded by the current page's count, so other ids go on to the base class.
        if (nID >= kItemButtonBase && nID < kItemButtonBase + static_cast<UINT>(m_nItems))
        {
            ChooseItem(static_cast<int>(nID - kItemButtonBase));
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
