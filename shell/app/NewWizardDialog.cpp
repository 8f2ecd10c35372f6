/*
 * Runs the new-document wizard from a script: a tree of pages whose entries open a further page or
 * end the dialog with a template or chart kind. m_pRoot holds the tree and m_pPage points at the
 * page on show; ShowScriptPage rebuilds the controls whenever m_pPage changes. Mouse events reach
 * the dialog itself, which finds the entry under the pointer, colours it and passes a click to
 * ChooseEntry. Outside script mode most handlers hand over to the base classes.
 */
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

constexpr UINT kHandCursor = 229;
// Shared by the canvas and the separator lines, which lets hit testing skip them.
constexpr UINT kSeparatorId = 0xFFFF;
// Hover values are this base plus the entry's index, so that 0 can mean "no entry" although index
// 0 is valid.
constexpr LPARAM kHoverBase = 0x4000;
constexpr COLORREF kHoverColor = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

CNewWizardDialog::CNewWizardDialog(const char* pszPath, CWnd* pParent) : CNewDocumentDialog(pszPath, pParent)
{
    m_pRoot = ReadWizardScriptFile(pszPath, m_strTemplatesFolder);
    // Points into the tree that m_pRoot owns, so it stays valid only as long as m_pRoot is kept.
    m_pPage = m_pRoot.get();
}

CNewWizardDialog::~CNewWizardDialog()
{
    DestroyScriptControls();
}

BOOL CNewWizardDialog::OnInitDialog()
{
    m_brushWhite.CreateSolidBrush(kWhite);
    m_hHand = ProgramResources().LoadCursor(MAKEINTRESOURCE(kHandCursor));
    // The base class fills its own page here. Script mode goes round it and calls CDialog
    // directly, as it makes its own controls.
    if (!IsScriptMode())
        return CNewDocumentDialog::OnInitDialog();
    CDialog::OnInitDialog();
    TakeMetrics();
    GrowForContent();
    // Entries light up under the pointer with no button held.
    if (QWidget* pWidget = GetWidget())
        pWidget->setMouseTracking(true);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The canvas covers the content area, so it must let mouse events through; otherwise the
    // dialog would see no moves or clicks over the entries.
    if (m_canvas.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, rcClient.Width(), m_nContentHeight), this,
                        kSeparatorId) &&
        m_canvas.GetWidget() != nullptr)
        m_canvas.GetWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pTitleBand = std::make_unique<CStatic>();
    // The band is two text lines high. BuildScriptPage and DrawPicture use the same 2 *
    // m_nTextHeight for where the content starts, so the three have to change together.
    m_pTitleBand->Create("", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX,
                         CRect(0, 0, rcClient.Width(), 2 * m_nTextHeight), this, kTitleBand);
    m_pTitleBand->SetFont(m_fontBold.GetSafeHandle() != nullptr ? &m_fontBold : GetFont());
    ShowScriptPage();
    return FALSE;
}

void CNewWizardDialog::DestroyScriptControls()
{
    // Separators and entries without an icon leave a CStatic that never got a window, hence the
    // check.
    for (auto* pList : {&m_entryIcons, &m_entryTexts})
    {
        for (auto& pStatic : *pList)
        {
            if (pStatic->GetSafeHwnd() != nullptr)
                pStatic->DestroyWindow();
        }
        pList->clear();
    }
    // The icons are destroyed after the controls that show them. The handles are kept in a list of
    // their own because a static control does not free the icon it was given.
    for (HICON hIcon : m_entryIconHandles)
        DestroyIcon(hIcon);
    m_entryIconHandles.clear();
}

void CNewWizardDialog::ShowScriptPage()
{
    BeginWaitCursor();
    SetRedraw(FALSE);
    BuildScriptPage();
    // The canvas paints from m_pPage and would otherwise keep the former page's picture.
    if (m_canvas.GetSafeHwnd() != nullptr)
        m_canvas.Invalidate();
    FinishPage();
    EndWaitCursor();
}

void CNewWizardDialog::BuildScriptPage()
{
    // The hover value indexes the entry lists, so it is cleared before they are emptied.
    m_nHover = 0;
    DestroyScriptControls();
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
    // Spreads the rows evenly, with equal gaps above, between and below. With height 300, no
    // title, and two 40-pixel rows followed by a 2-pixel separator, 218 is free and the gap is 218
    // / 4 = 54, so the tops are 54, 148 and 242. The n + 1 also keeps a page without entries from
    // dividing by zero.
    int nFree = m_nContentHeight - g;
    for (const auto& pEntry : page.entries)
        nFree -= pEntry->description.IsEmpty() ? 2 : m_nRowSize;
    const int nGap = nFree / (n + 1);
    // When the rows don't fit the gap is negative: the first one starts right below the title and
    // the others move up over one another.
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
                // On a page with a picture the icon control stays hidden and only holds the icon
                // and its place; PaintPage draws the icon over the picture.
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
            // Centres the text in its row: a 16-pixel line in a 40-pixel row starts 12 pixels
            // down.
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
        // Both are stored for every entry, even without a window, so that an index means the same
        // entry in these lists and in page.entries.
        m_entryIcons.push_back(std::move(pIcon));
        m_entryTexts.push_back(std::move(pText));
    }
    dc.SelectObject(pOldFont);
}

// The item left through Back, else the section's "Default", else the first.
int CNewWizardDialog::DefaultItemIndex() const
{
    if (const int n = FindItem(m_strLeftItem); n >= 0)
        return n;
    // The stack must not be empty here. FindItem gives a negative index for an unknown name, which
    // max turns into the first item.
    return std::max(0, FindItem(GetProfileString(m_stack.back(), "Default")));
}

void CNewWizardDialog::ChooseEntry(int nIndex)
{
    if (!IsScriptMode() || nIndex < 0 || nIndex >= static_cast<int>(m_pPage->entries.size()))
        return;
    WizardEntry& entry = *m_pPage->entries[static_cast<size_t>(nIndex)];
    if (entry.pSubPage != nullptr)
    {
        // The way back is recorded on entering. The plain pointer is sound because parents own
        // their sub-pages and the whole tree lives as long as m_pRoot.
        entry.pSubPage->pBack = m_pPage;
        m_pPage = entry.pSubPage.get();
        ShowScriptPage();
        GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(TRUE);
        return;
    }
    const CString& strOperation = entry.operation;
    // Called only on the ways that end the dialog, so an entry whose template file is missing
    // leaves both members unchanged.
    auto takeBars = [&] {
        m_strToolBox = entry.toolbox;
        m_strPartsPalette = entry.partspalette;
    };
    // Operations are compared without regard to case. "file:" names a file that is joined to the
    // templates folder and must exist, while the text after "template:" is handed on unchecked. An
    // operation that matches none of these does nothing, and the dialog stays open.
    if (strOperation.GetLength() >= 5 && strOperation.Left(5).CompareNoCase("file:") == 0)
    {
        const CString strPath = JoinWizardPath(m_strTemplatesFolder, strOperation.Mid(5));
        if (!FileExists(strPath))
        {
            Inform(kMsgTemplateMissing);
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
        EndWith(kEndGanttChart);
    }
}

void CNewWizardDialog::OnBack()
{
    if (!IsScriptMode())
    {
        CNewDocumentDialog::OnBack();
        return;
    }
    // The first page has no way back, so the call is ignored there. After a step back the button
    // stays enabled only if a further page lies behind.
    if (m_pPage->pBack == nullptr)
        return;
    m_pPage = m_pPage->pBack;
    ShowScriptPage();
    GetDlgItem(IDC_NEW_WIZARD_BACK)->EnableWindow(m_pPage->pBack != nullptr);
}

BOOL CNewWizardDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // In script mode the click on Back is used up here and does not reach the base class.
    if (IsScriptMode() && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_NEW_WIZARD_BACK)
    {
        OnBack();
        return TRUE;
    }
    return CNewDocumentDialog::OnCommand(wParam, lParam);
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
    // Each range covers 0x800 control IDs, starting from the IDs that BuildScriptPage gives by
    // entry index.
    const bool bEntry = (nID >= static_cast<int>(kEntryTextBase) && nID < static_cast<int>(kEntryTextBase) + 0x800) ||
                        (nID >= static_cast<int>(kEntryIconBase) && nID < static_cast<int>(kEntryIconBase) + 0x800);
    if (!bEntry)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Turns the hover value back into a control ID: base + 2 stands for the text of entry 2. With
    // no hover the result is one below the first text's ID and so matches none.
    if (nID == static_cast<int>(kEntryTextBase) + (m_nHover != 0 ? m_nHover - static_cast<int>(kHoverBase) : -1))
        pDC->SetTextColor(kHoverColor);
    else
        pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    if (!m_pPage->picture.empty())
    {
        // A transparent background and a hollow brush let the picture show through behind the
        // text.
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
    // Draws the icons of the hidden controls on top of the picture, each centred in its control's
    // rectangle. That rectangle is converted from screen to canvas coordinates, as the canvas is
    // what is being painted.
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
    // The limit keeps the rectangle from turning upside down when the canvas is lower than the
    // title band.
    if (!m_pPage->title.IsEmpty())
        rcArea.top = std::min(static_cast<LONG>(2 * m_nTextHeight), rcArea.bottom);
    const int nSaved = dc.SaveDC();
    // Clipping keeps tiles and oversized pictures out of the title band; RestoreDC lifts it again
    // before the icons are drawn.
    dc.IntersectClipRect(&rcArea);
    // Stretch wins over tile, and tile over alignment.
    if (dwFlags & WizardPictureStretch)
        DrawImageData(&dc, rcArea, nullptr, picture.data(), picture.size(), 0, 100, 0, nullptr);
    else
    {
        const CSize size = GetImageSize(picture.data(), picture.size());
        // A picture without a size is not drawn. With a zero step the tile loops below would never
        // end.
        if (size.cx > 0 && size.cy > 0)
        {
            if (dwFlags & WizardPictureTile)
            {
                // Tiles start at the top left and the last ones are cut by the clip: a 100-pixel
                // picture across 250 pixels is drawn at 0, 100 and 200.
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
                // The low four bits hold the horizontal place and the next four the vertical one;
                // any other value means left or top. Centring 100 in 400 gives an offset of 150,
                // and a picture wider than the area gets a negative one and loses both edges.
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
        // Icon and text both count as the entry, and a hidden icon control still has its
        // rectangle. Where rows overlap, the earlier entry wins.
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
    // The new value is stored before the texts are invalidated, since OnCtlColor reads m_nHover
    // when they repaint. Only the old and the new entry are redrawn, so moving within one entry
    // costs nothing.
    const int nOld = m_nHover;
    m_nHover = nHover;
    for (const int n : {nOld, nHover})
    {
        const size_t i = static_cast<size_t>(n - static_cast<int>(kHoverBase));
        // For n = 0 the subtraction wraps to a huge index, which the test for 0 rules out.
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
        // TRUE ends the handling, so the default cursor does not replace the hand.
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CNewWizardDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsScriptMode())
    {
        // Tested afresh because a new page clears the hover value: a second click with the pointer
        // held still would otherwise find no entry.
        SetHover(HitTestEntry(point));
        if (m_nHover != 0)
        {
            ChooseEntry(m_nHover - static_cast<int>(kHoverBase));
            // ChooseEntry may have ended the dialog or replaced its controls, so the click goes no
            // further.
            return;
        }
    }
    CDialog::OnLButtonDown(nFlags, point);
}
