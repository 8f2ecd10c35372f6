#include "shell/app/NewWizardDialog.h"

#include "foundation/files/Paths.h"
#include "foundation/image/ExtractIcon.h"
#include "foundation/image/ImageFormat.h"
#include "foundation/image/PictureDraw.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/PrivateProfile.h"
#include "framework/win/Button.h"
#include "framework/win/Cursor.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Static.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/WizardDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <QWidget>

#include <algorithm>

namespace
{

constexpr UINT IDS_TEMPLATE_MISSING = 40340;
constexpr UINT IDS_BAD_NEW_FORM = 40341;
constexpr UINT IDS_LINKED_FILE_MISSING = 40342;
constexpr UINT kHandCursor = 229;
constexpr UINT kSeparatorId = 0xFFFF;
constexpr LPARAM kHoverBase = 0x4000;
// Marks a stack entry as the path of the file left for a linked one.
constexpr char kFileMark = '\xA0';
constexpr COLORREF kHoverColor = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Inform(UINT nID)
{
    AfxMessageBox(LoadProgramString(nID), MB_OK | MB_ICONINFORMATION);
}

// The value up to its first comma.
CString BeforeComma(const CString& str)
{
    const int n = str.Find(',');
    return n >= 0 ? str.Left(n) : str;
}

// The page's icons painted on a button: the button's face under the icon.
HBITMAP IconBitmap(HICON hIcon, int nSide)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, nSide, nSide, GetSysColor(COLOR_BTNFACE)))
        return nullptr;
    CBitmap* pOld = dc.SelectObject(&bitmap);
    DrawIconEx(dc.GetSafeHdc(), (nSide - kLargeIconSize) / 2, (nSide - kLargeIconSize) / 2, hIcon, kLargeIconSize,
               kLargeIconSize);
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}

} // namespace

CNewWizardDialog::CNewWizardDialog(const char* pszPath, CWnd* pParent)
    : CDialog(IDD_NEW_WIZARD, pParent), m_strPath(pszPath), m_strTemplatesFolder(GetWizardTemplatesFolder())
{
    m_pRoot = ReadWizardScriptFile(pszPath, m_strTemplatesFolder);
    m_pPage = m_pRoot.get();
}

CNewWizardDialog::~CNewWizardDialog()
{
    DestroyPageControls();
}

BOOL CNewWizardDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_brushWhite.CreateSolidBrush(kWhite);
    m_hHand = ProgramResources().LoadCursor(MAKEINTRESOURCE(kHandCursor));
    TakeMetrics();
    GrowForContent();
    if (IsScriptMode())
    {
        // Entries light up under the pointer with no button held.
        if (QWidget* pWidget = GetWidget())
            pWidget->setMouseTracking(true);
        CRect rcClient;
        GetClientRect(&rcClient);
        if (m_canvas.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, rcClient.Width(), m_nContentHeight), this,
                            kSeparatorId) &&
            m_canvas.GetWidget() != nullptr)
            m_canvas.GetWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pTitleBand = std::make_unique<CStatic>();
        m_pTitleBand->Create("", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX,
                             CRect(0, 0, rcClient.Width(), 2 * m_nTextHeight), this, kTitleBand);
        m_pTitleBand->SetFont(m_fontBold.GetSafeHandle() != nullptr ? &m_fontBold : GetFont());
    }
    else
        m_stack.emplace_back("Menu");
    BuildPage();
    if (!IsScriptMode() && m_nItems == 1)
        ChooseItem(0);
    return FALSE;
}

void CNewWizardDialog::TakeMetrics()
{
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetFont());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        m_nTextHeight = std::max(1, static_cast<int>(tm.tmHeight));
    }
    m_nIconHeight = GetSystemMetrics(SM_CYICON);
    m_nRowSize = m_nIconHeight + 8;
    m_nContentHeight = 11 * m_nIconHeight + 88;
    if (CFont* pFont = GetFont())
    {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        lf.lfHeight = m_nTextHeight;
        m_fontBold.CreateFontIndirect(&lf);
    }
}

void CNewWizardDialog::GrowForContent()
{
    const int nGrow = m_nContentHeight + m_nTextHeight * 6 / 10;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    rcWindow.bottom += nGrow;
    // Centred on the parent, or on the screen without one.
    CRect rcOver(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (CWnd* pParent = m_pParentWnd != nullptr ? m_pParentWnd : GetParent();
        pParent != nullptr && pParent->GetSafeHwnd() != nullptr && pParent->IsWindowVisible())
        pParent->GetWindowRect(&rcOver);
    const int x = rcOver.left + (rcOver.Width() - rcWindow.Width()) / 2;
    const int y = rcOver.top + (rcOver.Height() - rcWindow.Height()) / 2;
    SetWindowPos(nullptr, x, y, rcWindow.Width(), rcWindow.Height(), SWP_NOZORDER | SWP_NOACTIVATE);

    CRect rcClient;
    GetClientRect(&rcClient);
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

void CNewWizardDialog::DestroyPageControls()
{
    for (auto* pList : {&m_entryIcons, &m_entryTexts, &m_itemTitles, &m_itemDescriptions})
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
    for (HICON hIcon : m_entryIconHandles)
        DestroyIcon(hIcon);
    m_entryIconHandles.clear();
    for (HBITMAP hBitmap : m_itemBitmaps)
        ::DeleteObject(hBitmap);
    m_itemBitmaps.clear();
}

void CNewWizardDialog::BuildPage()
{
    BeginWaitCursor();
    SetRedraw(FALSE);
    if (IsScriptMode())
        BuildScriptPage();
    else
        BuildIniPage();
    // Only the buttons the page makes may be default.
    for (const int nID : {static_cast<int>(IDC_NEW_WIZARD_BACK), static_cast<int>(IDCANCEL)})
    {
        if (auto* pButton = dynamic_cast<CButton*>(GetDlgItem(nID)))
            pButton->SetButtonStyle(BS_PUSHBUTTON);
    }
    SetRedraw(TRUE);
    if (m_canvas.GetSafeHwnd() != nullptr)
        m_canvas.Invalidate();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SetActiveWindow();
    EndWaitCursor();
}

void CNewWizardDialog::BuildScriptPage()
{
    m_nHover = 0;
    DestroyPageControls();
    CRect rcClient;
    GetClientRect(&rcClient);
    const WizardPage& page = *m_pPage;

    int g = 0;
    if (!page.title.IsEmpty())
    {
        m_pTitleBand->SetWindowText("  " + page.title);
        m_pTitleBand->ShowWindow(SW_SHOW);
        g = 2 * m_nTextHeight;
    }
    else
        m_pTitleBand->ShowWindow(SW_HIDE);
    m_brushBand.DeleteObject();
    m_brushBand.CreateSolidBrush(page.backgroundColor);

    const int n = static_cast<int>(page.entries.size());
    int nFree = m_nContentHeight - g;
    for (const auto& pEntry : page.entries)
        nFree -= pEntry->description.IsEmpty() ? 2 : m_nRowSize;
    const int nGap = nFree / (n + 1);
    int y = nGap >= 0 ? g + nGap : g;

    CClientDC dc(this);
    CGdiObject* pOldFont = dc.SelectStockObject(SYSTEM_FONT);
    for (int i = 0; i < n; ++i)
    {
        const WizardEntry& entry = *page.entries[static_cast<size_t>(i)];
        auto pIcon = std::make_unique<CStatic>();
        auto pText = std::make_unique<CStatic>();
        if (!entry.description.IsEmpty())
        {
            if (!entry.icon.IsEmpty())
            {
                const DWORD dwVisible = page.picture.empty() ? WS_VISIBLE : 0;
                pIcon->Create("", WS_CHILD | dwVisible | SS_ICON | SS_CENTERIMAGE,
                              CRect(0, y, m_nRowSize, y + m_nRowSize), this, kEntryIconBase + static_cast<UINT>(i));
                if (HICON hIcon = ExtractIcon(nullptr, JoinWizardPath(m_strTemplatesFolder, entry.icon), 0))
                {
                    m_entryIconHandles.push_back(hIcon);
                    pIcon->SetIcon(hIcon);
                }
            }
            const int nWidth = dc.GetTextExtent(entry.description).cx;
            const int nTop = y + (m_nRowSize - m_nTextHeight) / 2;
            pText->Create(entry.description, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                          CRect(m_nRowSize, nTop, m_nRowSize + nWidth, nTop + m_nTextHeight), this,
                          kEntryTextBase + static_cast<UINT>(i));
            pText->SetFont(GetFont());
            y += nGap + m_nRowSize;
        }
        else
        {
            pText->Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, CRect(0, y, rcClient.Width(), y + 2), this,
                          kSeparatorId);
            y += nGap + 2;
        }
        m_entryIcons.push_back(std::move(pIcon));
        m_entryTexts.push_back(std::move(pText));
    }
    dc.SelectObject(pOldFont);
}

CString CNewWizardDialog::ReadKey(const char* pszSection, const char* pszKey) const
{
    char szValue[256] = {};
    GetPrivateProfileString(pszSection, pszKey, "", szValue, sizeof szValue, m_strPath);
    return CString(szValue);
}

void CNewWizardDialog::BuildIniPage()
{
    const CString strSection = m_stack.back();
    if (const CString strName = ReadKey(strSection, "Name"); !strName.IsEmpty())
        SetWindowText(strName);

    std::vector<CString> sections;
    for (int i = 1; i <= kMaxWizardItems; ++i)
    {
        CString strKey;
        strKey.Format("Item%d", i);
        CString strItem = ReadKey(strSection, strKey);
        if (strItem.IsEmpty())
            break;
        sections.push_back(strItem);
    }
    DestroyPageControls();
    m_nItems = static_cast<int>(sections.size());

    CRect rcClient;
    GetClientRect(&rcClient);
    const int n = m_nItems;
    const int x0 = m_nTextHeight * 6 / 10;
    const int nGap = (m_nContentHeight - m_nRowSize * n) / (n + 1);
    const int nPitch = m_nRowSize + nGap;
    const int nLabelWidth = rcClient.Width() - m_nTextHeight / 2 - m_nRowSize - x0;
    int nTop = nGap + x0 / 2;
    for (int i = 0; i < n; ++i, nTop += nPitch)
    {
        const CString& strItem = sections[static_cast<size_t>(i)];
        const CString strIcon = ReadKey(strItem, "Icon");
        const CString strTitle = ReadKey(strItem, "Title");
        auto pButton = std::make_unique<CButton>();
        pButton->Create(strTitle.IsEmpty() ? strItem : strTitle,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP | (i == 0 ? WS_GROUP : 0),
                        CRect(x0, nTop, x0 + m_nRowSize, nTop + m_nRowSize), this,
                        kItemButtonBase + static_cast<UINT>(i));
        if (HICON hIcon = ExtractIcon(nullptr, JoinWizardPath(m_strTemplatesFolder, strIcon), 0))
        {
            if (HBITMAP hBitmap = IconBitmap(hIcon, m_nRowSize))
            {
                m_itemBitmaps.push_back(hBitmap);
                pButton->SetBitmap(hBitmap);
            }
            DestroyIcon(hIcon);
        }

        const CString strDescription = ReadKey(strItem, "Description");
        const int h = strDescription.IsEmpty() ? m_nTextHeight : 2 * m_nTextHeight;
        const int nTitleTop = nTop + (m_nRowSize - h) / 2;
        const int nLeft = x0 + m_nRowSize + m_nTextHeight / 2;
        auto pTitle = std::make_unique<CStatic>();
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

    const int nFocus = FocusedItemIndex();
    m_strLeftItem.Empty();
    if (nFocus >= 0)
    {
        m_itemTitles[static_cast<size_t>(nFocus)]->SetFont(m_fontBold.GetSafeHandle() != nullptr ? &m_fontBold
                                                                                                 : GetFont());
        GotoDlgCtrl(m_itemButtons[static_cast<size_t>(nFocus)].get());
        SetDefID(kItemButtonBase + static_cast<UINT>(nFocus));
    }
}

// The item last left through Back, else the section's "Default" (the word
// "Item" and a number from 1, or a section name), else the first.
int CNewWizardDialog::FocusedItemIndex() const
{
    if (m_nItems == 0)
        return -1;
    auto select = [this](const CString& strName) -> int {
        if (strName.IsEmpty())
            return -1;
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
    };
    if (const int n = select(m_strLeftItem); n >= 0)
        return n;
    if (const int n = select(ReadKey(m_stack.back(), "Default")); n >= 0)
        return n;
    return 0;
}

CString CNewWizardDialog::ItemSection(int nIndex) const
{
    CString str;
    if (nIndex >= 0 && nIndex < static_cast<int>(m_itemTitles.size()))
        m_itemTitles[static_cast<size_t>(nIndex)]->GetWindowText(str);
    return str;
}

void CNewWizardDialog::EndWith(int nCode)
{
    ShowWindow(SW_HIDE);
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && pMain->GetSafeHwnd() != nullptr)
        pMain->UpdateWindow();
    EndDialog(nCode);
}

void CNewWizardDialog::ChooseEntry(int nIndex)
{
    if (!IsScriptMode() || nIndex < 0 || nIndex >= static_cast<int>(m_pPage->entries.size()))
        return;
    WizardEntry& entry = *m_pPage->entries[static_cast<size_t>(nIndex)];
    if (entry.pSubPage != nullptr)
    {
        entry.pSubPage->pBack = m_pPage;
        m_pPage = entry.pSubPage.get();
        BuildPage();
        GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(TRUE);
        return;
    }
    const CString& strOperation = entry.operation;
    auto takeBars = [&] {
        m_strToolBox = entry.toolbox;
        m_strPartsPalette = entry.partspalette;
    };
    if (strOperation.GetLength() >= 5 && strOperation.Left(5).CompareNoCase("file:") == 0)
    {
        const CString strPath = JoinWizardPath(m_strTemplatesFolder, strOperation.Mid(5));
        if (!FileExists(strPath))
        {
            Inform(IDS_TEMPLATE_MISSING);
            return;
        }
        m_strTemplatePath = strPath;
        takeBars();
        EndWith(IDOK);
    }
    else if (strOperation.GetLength() >= 9 && strOperation.Left(9).CompareNoCase("template:") == 0)
    {
        m_strTemplatePath = strOperation.Mid(9);
        takeBars();
        EndWith(IDOK);
    }
    else if (strOperation.CompareNoCase("BlankChart") == 0)
    {
        takeBars();
        EndWith(kEndBlank);
    }
    else if (strOperation.CompareNoCase("Affinity") == 0)
    {
        takeBars();
        EndWith(kEndAffinity);
    }
    else if (strOperation.CompareNoCase("GanttChart") == 0)
    {
        takeBars();
        m_nExtraInfo = 1;
        EndWith(kEndGanttChart);
    }
}

void CNewWizardDialog::ChooseItem(int nIndex)
{
    if (IsScriptMode() || nIndex < 0 || nIndex >= m_nItems)
        return;
    const CString strItem = ItemSection(nIndex);
    auto takeBars = [&] {
        m_strToolBox = ReadKey(strItem, "ToolBox");
        m_strPartsPalette = ReadKey(strItem, "PartsPalette");
    };
    if (const CString strTemplate = ReadKey(strItem, "Template"); !strTemplate.IsEmpty())
    {
        const CString strPath = JoinWizardPath(m_strTemplatesFolder, BeforeComma(strTemplate));
        if (!FileExists(strPath))
        {
            Inform(IDS_TEMPLATE_MISSING);
            return;
        }
        m_strTemplatePath = strPath;
        takeBars();
        EndWith(IDOK);
        return;
    }
    if (const CString strNew = ReadKey(strItem, "New"); !strNew.IsEmpty())
    {
        const CString strForm = BeforeComma(strNew);
        int nCode = 0;
        if (strForm.CompareNoCase("Story") == 0)
            nCode = kEndBlank;
        else if (strForm.CompareNoCase("Create") == 0)
            nCode = kEndAffinity;
        else if (strForm.CompareNoCase("GanttChart") == 0)
            nCode = kEndGanttChart;
        if (nCode == 0)
        {
            Inform(IDS_BAD_NEW_FORM);
            return;
        }
        takeBars();
        if (nCode == kEndGanttChart)
            m_nExtraInfo = 1;
        EndWith(nCode);
        return;
    }
    CString strNewSection = strItem;
    CString strFile = ReadKey(strItem, "File");
    strFile.Trim();
    if (!strFile.IsEmpty())
    {
        const CString strLinked =
            strFile.FindOneOf("\\/:") >= 0 ? strFile : JoinWizardPath(m_strTemplatesFolder, strFile);
        if (!FileExists(strLinked))
        {
            Inform(IDS_LINKED_FILE_MISSING);
            return;
        }
        m_stack.push_back(strItem);
        m_stack.push_back(CString(kFileMark) + m_strPath);
        m_strPath = strLinked;
        strNewSection = "Menu";
    }
    else
        m_stack.push_back(strItem);
    CString strCaption;
    GetWindowText(strCaption);
    m_stack.push_back(strCaption);
    m_stack.push_back(strNewSection);
    BuildPage();
    GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(TRUE);
}

void CNewWizardDialog::OnBack()
{
    if (IsScriptMode())
    {
        if (m_pPage->pBack == nullptr)
            return;
        m_pPage = m_pPage->pBack;
        BuildPage();
        GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(m_pPage->pBack != nullptr);
        return;
    }
    // "Menu" alone: there is no level to leave.
    if (m_stack.size() < 4)
        return;
    m_stack.pop_back();
    SetWindowText(m_stack.back());
    m_stack.pop_back();
    CString strLeft = m_stack.back();
    m_stack.pop_back();
    if (!strLeft.IsEmpty() && strLeft[0] == kFileMark)
    {
        m_strPath = strLeft.Mid(1);
        strLeft = m_stack.back();
        m_stack.pop_back();
    }
    m_strLeftItem = strLeft;
    if (m_stack.size() == 1)
        GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(FALSE);
    BuildPage();
}

BOOL CNewWizardDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED)
    {
        if (nID == IDC_NEW_WIZARD_BACK)
        {
            OnBack();
            return TRUE;
        }
        if (!IsScriptMode() && nID >= kItemButtonBase && nID < kItemButtonBase + static_cast<UINT>(m_nItems))
        {
            ChooseItem(static_cast<int>(nID - kItemButtonBase));
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

HBRUSH CNewWizardDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (!IsScriptMode())
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_brushWhite.GetSafeHandle());
    const int nID = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
    if (nID == static_cast<int>(kTitleBand))
    {
        pDC->SetTextColor(m_pPage->textColor);
        pDC->SetBkColor(m_pPage->backgroundColor);
        return static_cast<HBRUSH>(m_brushBand.GetSafeHandle());
    }
    const bool bEntry = (nID >= static_cast<int>(kEntryTextBase) && nID < static_cast<int>(kEntryTextBase) + 0x800) ||
                        (nID >= static_cast<int>(kEntryIconBase) && nID < static_cast<int>(kEntryIconBase) + 0x800);
    if (!bEntry)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nID == static_cast<int>(kEntryTextBase) + (m_nHover != 0 ? m_nHover - static_cast<int>(kHoverBase) : -1))
        pDC->SetTextColor(kHoverColor);
    else
        pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    if (!m_pPage->picture.empty())
    {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    }
    pDC->SetBkColor(kWhite);
    return static_cast<HBRUSH>(m_brushWhite.GetSafeHandle());
}

void CNewWizardDialog::CCanvas::OnPaint()
{
    CPaintDC dc(this);
    m_owner.PaintPage(dc);
}

void CNewWizardDialog::PaintPage(CDC& dc)
{
    CRect rcCanvas;
    m_canvas.GetClientRect(&rcCanvas);
    dc.FillSolidRect(&rcCanvas, kWhite);
    if (m_pPage == nullptr || m_pPage->picture.empty())
        return;
    DrawPicture(dc);
    for (size_t i = 0; i < m_entryIcons.size(); ++i)
    {
        CStatic& icon = *m_entryIcons[i];
        if (icon.GetSafeHwnd() == nullptr)
            continue;
        HICON hIcon = icon.GetIcon();
        if (hIcon == nullptr)
            continue;
        CRect rc;
        icon.GetWindowRect(&rc);
        m_canvas.ScreenToClient(&rc);
        DrawIconEx(dc.GetSafeHdc(), rc.left + (rc.Width() - kLargeIconSize) / 2,
                   rc.top + (rc.Height() - kLargeIconSize) / 2, hIcon, kLargeIconSize, kLargeIconSize);
    }
}

void CNewWizardDialog::DrawPicture(CDC& dc)
{
    const std::vector<BYTE>& picture = m_pPage->picture;
    const DWORD dwFlags = m_pPage->pictureFlags;
    // Below the title band, over the content.
    CRect rcArea;
    m_canvas.GetClientRect(&rcArea);
    if (!m_pPage->title.IsEmpty())
        rcArea.top = std::min(static_cast<LONG>(2 * m_nTextHeight), rcArea.bottom);
    const int nSaved = dc.SaveDC();
    dc.IntersectClipRect(&rcArea);
    if (dwFlags & WizardPictureStretch)
        DrawImageData(&dc, rcArea, nullptr, picture.data(), picture.size(), 0, 100, 0, nullptr);
    else
    {
        const CSize size = GetImageSize(picture.data(), picture.size());
        if (size.cx > 0 && size.cy > 0)
        {
            if (dwFlags & WizardPictureTile)
            {
                for (int y = rcArea.top; y < rcArea.bottom; y += size.cy)
                {
                    for (int x = rcArea.left; x < rcArea.right; x += size.cx)
                        DrawImageData(&dc, CRect(x, y, x + size.cx, y + size.cy), nullptr, picture.data(),
                                      picture.size(), 0, 100, 0, nullptr);
                }
            }
            else
            {
                int x = rcArea.left;
                if ((dwFlags & 0x0F) == WizardPictureCenter)
                    x += (rcArea.Width() - size.cx) / 2;
                else if ((dwFlags & 0x0F) == WizardPictureRight)
                    x = rcArea.right - size.cx;
                int y = rcArea.top;
                if ((dwFlags & 0xF0) == WizardPictureMiddle)
                    y += (rcArea.Height() - size.cy) / 2;
                else if ((dwFlags & 0xF0) == WizardPictureBottom)
                    y = rcArea.bottom - size.cy;
                DrawImageData(&dc, CRect(x, y, x + size.cx, y + size.cy), nullptr, picture.data(), picture.size(), 0,
                              100, 0, nullptr);
            }
        }
    }
    dc.RestoreDC(nSaved);
}

int CNewWizardDialog::HitTestEntry(CPoint ptClient) const
{
    if (!IsScriptMode())
        return 0;
    for (size_t i = 0; i < m_entryTexts.size(); ++i)
    {
        for (const CStatic* pStatic : {m_entryIcons[i].get(), m_entryTexts[i].get()})
        {
            if (pStatic->GetSafeHwnd() == nullptr || pStatic->GetDlgCtrlID() == static_cast<int>(kSeparatorId))
                continue;
            CRect rc;
            pStatic->GetWindowRect(&rc);
            ScreenToClient(&rc);
            if (rc.PtInRect(ptClient))
                return static_cast<int>(kHoverBase) + static_cast<int>(i);
        }
    }
    return 0;
}

void CNewWizardDialog::SetHover(int nHover)
{
    if (nHover == m_nHover)
        return;
    const int nOld = m_nHover;
    m_nHover = nHover;
    for (const int n : {nOld, nHover})
    {
        const size_t i = static_cast<size_t>(n - static_cast<int>(kHoverBase));
        if (n != 0 && i < m_entryTexts.size() && m_entryTexts[i]->GetSafeHwnd() != nullptr)
            m_entryTexts[i]->Invalidate();
    }
}

void CNewWizardDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    SetHover(HitTestEntry(point));
    // The cursor was set for this event before the entry under it was known.
    if (m_nHover != 0 && m_hHand != nullptr)
        ::SetCursor(m_hHand);
    CDialog::OnMouseMove(nFlags, point);
}

BOOL CNewWizardDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (IsScriptMode() && nHitTest == HTCLIENT && m_nHover != 0 && m_hHand != nullptr)
    {
        ::SetCursor(m_hHand);
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CNewWizardDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsScriptMode())
    {
        SetHover(HitTestEntry(point));
        if (m_nHover != 0)
        {
            ChooseEntry(m_nHover - static_cast<int>(kHoverBase));
            return;
        }
    }
    CDialog::OnLButtonDown(nFlags, point);
}
