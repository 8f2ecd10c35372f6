/*
 * Lets the user edit one parts category: its name and the part files listed in it. OnInitDialog
 * fills the list through AddLine; each line's text holds the part's name, a tab and its file name,
 * and its item data holds a kind, 1 for files the patterns found and 0 for files listed by name. A
 * selection change redraws the shared preview bitmap, which the frame control merely copies to the
 * screen. OnOK alone writes the edited name and the kind 0 files back to the members the caller
 * passed in.
 */
#include "ui/parts/PartsPaletteDialog.h"

#include "document/PartsConfig.h"
#include "foundation/files/Paths.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/PaintDc.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/PartsDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "ui/parts/PartPreview.h"
#include "ui/parts/PartPropertyDialog.h"

#include <utility>

namespace
{

constexpr UINT kKindImages = 391;
constexpr UINT kAskDeletePart = 40309;
constexpr int kLineHeight = 18;
constexpr int kPreviewInset = 4;

} // namespace

void CPartsLineList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kLineHeight;
}

void CPartsLineList::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (pDC == nullptr)
        return;
    const CRect rc(lpDIS->rcItem);
    COLORREF crBack = GetSysColor(COLOR_WINDOW);
    COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    if ((lpDIS->itemState & ODS_DISABLED) != 0)
    {
        crBack = GetSysColor(COLOR_BTNFACE);
        crText = GetSysColor(COLOR_BTNSHADOW);
    }
    else if ((lpDIS->itemState & ODS_SELECTED) != 0)
    {
        crBack = GetSysColor(COLOR_HIGHLIGHT);
        crText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    pDC->FillSolidRect(&rc, crBack);
    // An empty list box with the focus asks for item -1, which has no text or data to read; the
    // background and the focus rectangle are still drawn.
    if (static_cast<int>(lpDIS->itemID) >= 0)
    {
        if (m_pImages != nullptr)
        {
            const int nImage = lpDIS->itemData == 1 ? 0 : 1;
            // Centres the 16 pixel icon in the line: with 18 pixels of height it starts (18 - 16)
            // / 2 = 1 pixel below the top.
            m_pImages->Draw(pDC, nImage, CPoint(rc.left + 2, rc.top + (rc.Height() - 16) / 2), ILD_NORMAL);
        }
        CString strLine;
        GetText(static_cast<int>(lpDIS->itemID), strLine);
        // Shows just the name; the file name behind the tab is data for FileOfLine.
        const int nTab = strLine.Find('\t');
        const CString strName = nTab >= 0 ? strLine.Left(nTab) : strLine;
        CRect rcText = rc;
        rcText.left += 20;
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF crOld = pDC->SetTextColor(crText);
        CFont* pOldFont = GetFont() != nullptr ? pDC->SelectObject(GetFont()) : nullptr;
        pDC->DrawText(strName, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (pOldFont != nullptr)
            pDC->SelectObject(pOldFont);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
    }
    if ((lpDIS->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&rc);
}

void CPartPreviewFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
    const CSize size = m_dialog.GetPreviewSize();
    // The bitmap is smaller than the client area by kPreviewInset on each side, so centring keeps
    // it clear of the sunken edge: a client width of 100 gives a bitmap of 92 and an offset of 4.
    if (m_dialog.GetPreviewBitmap().GetSafeHandle() != nullptr)
        dc.DrawState(CPoint((rc.Width() - size.cx) / 2, (rc.Height() - size.cy) / 2), size,
                     &m_dialog.GetPreviewBitmap(), DST_BITMAP | DSS_NORMAL);
}

BOOL CPartPreviewFrame::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area itself, so a separate erase would only add flicker.
    return TRUE;
}

CPartsPaletteDialog::CPartsPaletteDialog(const char* pszName, const char* pszPatterns, std::vector<CString> fileNames,
                                         CWnd* pParent)
    : CDialog(IDD_PARTS_PALETTE, pParent), m_strName(pszName), m_fileNames(std::move(fileNames)),
      m_strPatterns(pszPatterns), m_frame(*this)
{
}

BEGIN_COMMAND_MAP(CPartsPaletteDialog, CDialog)
ON_EN_CHANGE(IDC_PARTS_NAME, &CPartsPaletteDialog::OnNameChange),
    ON_LBN_SELCHANGE(IDC_PARTS_LIST, &CPartsPaletteDialog::OnSelChange),
    ON_BN_CLICKED(IDC_PARTS_PROPERTY, &CPartsPaletteDialog::OnProperty),
    ON_BN_CLICKED(IDC_PARTS_DELETE, &CPartsPaletteDialog::OnDelete),
    END_COMMAND_MAP()

        BOOL CPartsPaletteDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_list, IDC_PARTS_LIST, this);
    AfxSubclassDlgItem(&m_frame, IDC_PARTS_PREVIEW, this);
    CBitmap strip;
    if (strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(kKindImages))))
        m_images.Create(&strip, 16, 0, RGB(255, 255, 255));
    // With a null pointer DrawItem leaves the icons out and still draws the text at the same
    // indent.
    m_list.m_pImages = m_images.GetSafeHandle() != nullptr ? &m_images : nullptr;

    CRect rc;
    m_frame.GetClientRect(&rc);
    rc.DeflateRect(kPreviewInset, kPreviewInset);
    // Keeps the bitmap size positive for a tiny frame: a width of 6 deflates to -2 and becomes 1.
    m_previewSize = CSize(std::max(rc.Width(), 1), std::max(rc.Height(), 1));
    {
        CClientDC dc(this);
        m_preview.CreateCompatibleBitmap(&dc, m_previewSize.cx, m_previewSize.cy, GetSysColor(COLOR_BTNFACE));
    }

    SetDlgItemText(IDC_PARTS_NAME, m_strName);
    // The parts picker comes with the folder manager.
    GetDlgItem(IDC_PARTS_ADD)->EnableWindow(FALSE);
    // Pattern files go in first. A file that is also listed by name then meets its own line in
    // AddLine and turns from kind 1 to kind 0, so it can be deleted and OnOK keeps it.
    const CString folder = GetPartsFolderPath();
    for (const CString& file : FindPartsFiles(folder, SplitPartsPatterns(m_strPatterns)))
        AddLine(file, 1);
    for (const CString& file : m_fileNames)
        AddLine(file, 0);
    // Sets the OK button for the initial name, so a category without a name starts with OK
    // disabled.
    OnNameChange();
    return TRUE;
}

// Returns the line's index, or -1 when the name is not a plain file name or the file is missing or
// has no readable header. A refused name gets no line, so OnOK does not return it either.
int CPartsPaletteDialog::AddLine(const CString& strFileName, int nKind)
{
    if (!IsPlainPartsFileName(strFileName))
        return -1;
    const CString path = GetPartsFilePath(strFileName);
    PartsFileHeader header;
    if (!FileExists(path) || !ReadPartsHeader(path, header))
        return -1;
    CString strLine;
    strLine.Format("%s\t%s", GetPartsName(header).GetString(), strFileName.GetString());
    // Name and file name must both match for a line to count as a duplicate; it then just takes
    // the new kind.
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        CString existing;
        m_list.GetText(i, existing);
        if (existing == strLine)
        {
            m_list.SetItemData(i, static_cast<DWORD_PTR>(nKind));
            return i;
        }
    }
    const int nLine = m_list.AddString(strLine);
    if (nLine >= 0)
        m_list.SetItemData(nLine, static_cast<DWORD_PTR>(nKind));
    return nLine;
}

CString CPartsPaletteDialog::FileOfLine(const CString& strLine)
{
    // For "Bolt\tb1" the tab is at 4, so the text from 5 on, "b1", is the file name.
    const int nTab = strLine.Find('\t');
    return nTab >= 0 ? strLine.Mid(nTab + 1) : CString();
}

void CPartsPaletteDialog::OnNameChange()
{
    CString strName;
    GetDlgItemText(IDC_PARTS_NAME, strName);
    GetDlgItem(IDOK)->EnableWindow(!strName.IsEmpty());
}

void CPartsPaletteDialog::OnSelChange()
{
    const int nSel = m_list.GetCurSel();
    GetDlgItem(IDC_PARTS_PROPERTY)->EnableWindow(nSel >= 0);
    // Only kind 0 lines can be deleted; the patterns would find a kind 1 file again the next time
    // the dialog fills its list.
    GetDlgItem(IDC_PARTS_DELETE)->EnableWindow(nSel >= 0 && m_list.GetItemData(nSel) == 0);
    UpdatePreview(nSel);
}

void CPartsPaletteDialog::UpdatePreview(int nLine)
{
    CPartsChain chain;
    PartsFileHeader header{};
    // Without a selection the chain stays empty and the header zeroed, and the drawing below
    // replaces the previous part's picture.
    if (nLine >= 0)
    {
        CString strLine;
        m_list.GetText(nLine, strLine);
        m_reader.Read(GetPartsFilePath(FileOfLine(strLine)), chain, &header, nullptr, &GetAppStyleTable());
    }
    CClientDC screen(this);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&m_preview);
    DrawPartPreview(&dc, m_previewSize.cx, m_previewSize.cy, header, chain, 0, GetSysColor(COLOR_BTNFACE));
    // The bitmap must leave this DC before the frame paints, since a bitmap can be selected into
    // only one DC at a time.
    dc.SelectObject(pOld);
    m_frame.Invalidate();
}

void CPartsPaletteDialog::OnProperty()
{
    const int nSel = m_list.GetCurSel();
    if (nSel < 0)
        return;
    CString strLine;
    m_list.GetText(nSel, strLine);
    const int nKind = static_cast<int>(m_list.GetItemData(nSel));
    const CString strFile = FileOfLine(strLine);
    CPartPropertyDialog dialog(GetPartsFilePath(strFile), nKind == 1, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The file has changed already: there is nothing to cancel back to.
    GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    // A list box cannot change a line's text in place, so the line is removed and added again
    // under the new name. Its kind was read beforehand because the item data goes with the line,
    // and the new index may differ from nSel.
    m_list.DeleteString(static_cast<UINT>(nSel));
    CString strNew;
    strNew.Format("%s\t%s", dialog.m_strName.GetString(), strFile.GetString());
    const int nLine = m_list.AddString(strNew);
    m_list.SetItemData(nLine, static_cast<DWORD_PTR>(nKind));
    m_list.SetCurSel(nLine);
    // SetCurSel sends no selection notification, so the buttons and the preview are updated by
    // hand.
    OnSelChange();
}

void CPartsPaletteDialog::OnDelete()
{
    const int nSel = m_list.GetCurSel();
    if (nSel < 0 || m_list.GetItemData(nSel) != 0)
        return;
    if (ShowMessageId(kAskDeletePart, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) != IDYES)
        return;
    // Takes the line out of the list and leaves the file on disk; the category's file names change
    // only in OnOK.
    m_list.DeleteString(static_cast<UINT>(nSel));
    GetDlgItem(IDC_PARTS_PROPERTY)->EnableWindow(FALSE);
    GetDlgItem(IDC_PARTS_DELETE)->EnableWindow(FALSE);
}

void CPartsPaletteDialog::OnOK()
{
    CString strName;
    GetDlgItemText(IDC_PARTS_NAME, strName);
    if (strName.IsEmpty())
        return;
    m_strName = strName;
    m_fileNames.clear();
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        // Pattern files are not stored by name: lines of kinds 1, 0 and 0 leave two names, in list
        // order.
        if (m_list.GetItemData(i) != 0)
            continue;
        CString strLine;
        m_list.GetText(i, strLine);
        m_fileNames.push_back(FileOfLine(strLine));
    }
    EndDialog(IDOK);
}
