/*
 * Lets the user pick a file to insert as an object and settles how it will look. The shared base
 * page holds the file name, the link and icon flags, the icons and the finished metafile;
 * ApplyFile refreshes the icons, label and controls for a file and ends in UpdateResult, which
 * reads the check boxes into the flags. The file page calls ApplyFile again at each change of its
 * edit box, while the clipboard page works with the path set before its window was created. OnOK
 * makes the metafile from the icon and label as they then stand. The base page owns its icon
 * handles and the metafile.
 */
#include "ui/filedialogs/OleObjectPages.h"

#include "folders/dialogs/ChangeIconDialog.h"
#include "folders/dialogs/IconFileComboBox.h"
#include "folders/dialogs/NewFileDialog.h"

#include "foundation/files/FileTypes.h"
#include "foundation/image/DrawDib.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/IconLabelMetafile.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Button.h"
#include "framework/win/Clipboard.h"
#include "framework/win/DragDrop.h"
#include "framework/win/PaintDc.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Static.h"
#include "resources/Program/OleDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

IMPLEMENT_DYNAMIC(COleObjectPage, CPropertyPage)
IMPLEMENT_DYNCREATE(COleObjectFromFile, COleObjectPage)
IMPLEMENT_DYNCREATE(COleObjectFromClipboard, COleObjectPage)

namespace
{

constexpr int kIconSide = 32;
constexpr int kResultSide = 48;
// Result pictures: as content, linked, as an icon.
constexpr UINT kResultContent = 2042;
constexpr UINT kResultLink = 2045;
constexpr UINT kResultIcon = 2046;
// Icons of the program's icon library (the program's module's icons).
constexpr int kDocumentIconIndex = 1;
constexpr int kDorvIconIndex = 2;
// A larger picture on the clipboard is not shown.
constexpr size_t kMaxClipboardPicture = 64u << 20;

// The file's name after its last separator.
CString NameOf(const CString& path)
{
    // Both separators are tried and the later one counts; with neither the result is -1 and the
    // whole text is the name.
    const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return nSlash >= 0 ? path.Mid(nSlash + 1) : path;
}

bool IsPlainOleFile(const CString& path)
{
    // With an error code a failed lookup gives false instead of throwing. The path is held in code
    // page 932 and converted for the file system.
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::is_regular_file(Cp932ToUtf8(path.GetString()), ec);
}

} // namespace

HICON LoadDesktopFileIcon(const CString& strPath)
{
    if (HICON hIcon = LoadFileTypeIcon(strPath, kIconSide))
        return hIcon;
    // The fallback is copied because the receiver destroys the icon it gets, which must not happen
    // to a shared resource icon.
    return CopyIcon(ProgramResources().LoadIcon(MAKEINTRESOURCE(IDI_OTHER_FILE)));
}

// The caller takes over hIcon. For the program's own files the result also names an icon library
// and index; for others strIconFile stays empty, which ApplyFile reads as a sign to offer the
// system-style icons.
InsertedFileIcon LoadInsertedFileIcon(const CString& strPath)
{
    InsertedFileIcon icon;
    if (IsTvxFile(strPath) || IsOlvFile(strPath))
    {
        icon.hIcon = CopyIcon(ProgramResources().LoadIcon(MAKEINTRESOURCE(IDI_DOCUMENT_FILE)));
        icon.strIconFile = GetKnownIconFile(0);
        icon.nIconIndex = kDocumentIconIndex;
        icon.bOwnDocument = true;
    }
    else if (IsDvpFile(strPath))
    {
        icon.hIcon = CopyIcon(ProgramResources().LoadIcon(MAKEINTRESOURCE(IDI_DORV_DEFAULT)));
        icon.strIconFile = GetKnownIconFile(0);
        icon.nIconIndex = kDorvIconIndex;
        icon.bOwnDocument = true;
    }
    else
        icon.hIcon = LoadDesktopFileIcon(strPath);
    return icon;
}

// ---- both pages

COleObjectPage::COleObjectPage(UINT nIDTemplate, const std::array<UINT, 4>& explanations)
    : CPropertyPage(nIDTemplate), m_explanations(explanations)
{
}

COleObjectPage::~COleObjectPage()
{
    // The window goes first, so no control still shows an icon when its handle is destroyed.
    DestroyWindow();
    DestroyIcon(m_hIcon);
    DestroyIcon(m_hTypeIcon);
    DestroyIcon(m_hResultIcon);
    FreePicture();
}

BEGIN_COMMAND_MAP(COleObjectPage, CPropertyPage)
ON_BN_CLICKED(IDC_OLE_AS_ICON, &COleObjectPage::OnAsIcon), ON_BN_CLICKED(IDC_OLE_LINK, &COleObjectPage::OnLink),
    ON_BN_CLICKED(IDC_OLE_CHANGE_ICON, &COleObjectPage::OnChangeIcon),
    END_COMMAND_MAP()

        BOOL COleObjectPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Content needs the program that made it: always an icon.
    CheckDlgButton(IDC_OLE_AS_ICON, BST_CHECKED);
    if (CWnd* pAsIcon = GetDlgItem(IDC_OLE_AS_ICON))
        pAsIcon->EnableWindow(FALSE);
    // The box has to be checked by now, since ApplyFile reads it through ShowIconControls and
    // UpdateResult.
    ApplyFile(m_strFileName);
    OnAsIcon();
    return TRUE;
}

void COleObjectPage::SetIcon(HICON hIcon)
{
    // Takes over hIcon and destroys the icon it replaces, so passing the present m_hIcon would
    // leave a dead handle.
    DestroyIcon(m_hIcon);
    m_hIcon = hIcon;
    if (auto* pIcon = dynamic_cast<CStatic*>(GetDlgItem(IDC_OLE_ICON)))
        pIcon->SetIcon(m_hIcon);
}

// Resets the icon, its source and the label together, so a choice made in OnChangeIcon is lost
// once the file name changes.
void COleObjectPage::ApplyFile(const CString& strPath)
{
    InsertedFileIcon icon = LoadInsertedFileIcon(strPath);
    m_bOwnDocument = icon.bOwnDocument;
    DestroyIcon(m_hTypeIcon);
    // A separate copy, which stays as the default for the change-icon dialog while m_hIcon may be
    // replaced.
    m_hTypeIcon = CopyIcon(icon.hIcon);
    m_strTypeIconFile = icon.strIconFile;
    SetIcon(icon.hIcon);
    // A type's icon comes from no file: the system-style icons are offered.
    m_strIconFile = icon.strIconFile.IsEmpty() ? GetKnownIconFile(1) : icon.strIconFile;
    m_nIconIndex = icon.nIconIndex;
    m_strLabel = NameOf(strPath);
    SetDlgItemText(IDC_OLE_ICON_LABEL, m_strLabel);
    // The program's own documents are not offered as links. The box is cleared before UpdateResult
    // reads it, so m_bLink cannot stay set from the file before.
    if (m_bOwnDocument)
        CheckDlgButton(IDC_OLE_LINK, BST_UNCHECKED);
    if (CWnd* pLink = GetDlgItem(IDC_OLE_LINK))
        pLink->EnableWindow(!m_bOwnDocument);
    ShowIconControls();
    UpdateResult();
}

void COleObjectPage::UpdateResult()
{
    m_bLink = IsDlgButtonChecked(IDC_OLE_LINK) == BST_CHECKED;
    m_bDisplayAsIcon = IsDlgButtonChecked(IDC_OLE_AS_ICON) == BST_CHECKED;
    const UINT nResult = m_bDisplayAsIcon ? kResultIcon : m_bLink ? kResultLink : kResultContent;
    HICON hResult = static_cast<HICON>(OlvoLoadImage(nResult, IMAGE_ICON, kResultSide, kResultSide, 0));
    if (auto* pResult = dynamic_cast<CStatic*>(GetDlgItem(IDC_OLE_RESULT_ICON)))
        pResult->SetIcon(hResult);
    // The old icon is destroyed only after the control has been given the new one.
    DestroyIcon(m_hResultIcon);
    m_hResultIcon = hResult;
    // The index is 0 for content, 1 for an icon, 2 for a link and 3 for a linked icon. On the file
    // page a linked icon gives 2 + 1 = 3, string 40140.
    SetDlgItemText(IDC_OLE_RESULT_TEXT,
                   LoadProgramString(m_explanations[(m_bLink ? 2 : 0) + (m_bDisplayAsIcon ? 1 : 0)]));
}

void COleObjectPage::ShowIconControls()
{
    const int nShow = IsDlgButtonChecked(IDC_OLE_AS_ICON) == BST_CHECKED ? SW_SHOW : SW_HIDE;
    for (UINT nID : {IDC_OLE_ICON, IDC_OLE_ICON_LABEL, IDC_OLE_CHANGE_ICON})
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->ShowWindow(nShow);
}

// The OK button belongs to the sheet, not to the page; without a parent or a button nothing
// happens.
void COleObjectPage::EnableSheetOK(bool bEnable)
{
    CWnd* pSheet = GetParent();
    if (CWnd* pOK = pSheet != nullptr ? pSheet->GetDlgItem(IDOK) : nullptr)
        pOK->EnableWindow(bEnable);
}

void COleObjectPage::OnAsIcon()
{
    ShowIconControls();
    UpdateResult();
}

void COleObjectPage::OnLink()
{
    UpdateResult();
}

void COleObjectPage::OnChangeIcon()
{
    CChangeIconDialog dlg(this);
    dlg.SetDefaultIcon(m_hTypeIcon, m_strTypeIconFile);
    dlg.SetIcon(m_hIcon);
    dlg.m_strIconFile = m_strIconFile;
    dlg.m_nIconIndex = m_nIconIndex;
    dlg.m_strCaption = m_strLabel;
    if (dlg.DoModal() != IDOK)
        return;
    // SetIcon takes over what it is given, so it gets a copy and the dialog keeps its own handle.
    if (dlg.GetIcon() != nullptr)
        SetIcon(CopyIcon(dlg.GetIcon()));
    m_strIconFile = dlg.m_strIconFile;
    m_nIconIndex = dlg.m_nIconIndex;
    m_strLabel = dlg.m_strCaption;
    SetDlgItemText(IDC_OLE_ICON_LABEL, m_strLabel);
}

void COleObjectPage::FreePicture()
{
    if (m_picture.hMF != nullptr)
        DeleteMetaFile(m_picture.hMF);
    // With the handle back to null a second call does nothing, so OnOK and the destructor can both
    // free the picture.
    m_picture = METAFILEPICT{};
}

void COleObjectPage::OnOK()
{
    // A picture from an earlier OK is freed first; if the object is not shown as an icon, the
    // member stays empty.
    FreePicture();
    if (m_bDisplayAsIcon)
        m_picture = OleMetafilePictFromIconAndLabel(m_hIcon, m_strLabel);
    CPropertyPage::OnOK();
}

// ---- from a file

COleObjectFromFile::COleObjectFromFile() : COleObjectPage(IDD_OLE_FROM_FILE, {40135, 40300, 40136, 40140}) {}

BEGIN_COMMAND_MAP(COleObjectFromFile, COleObjectPage)
ON_BN_CLICKED(IDC_OLE_BROWSE, &COleObjectFromFile::OnBrowse),
    ON_EN_CHANGE(IDC_OLE_FILE_NAME, &COleObjectFromFile::OnFileNameChange),
    END_COMMAND_MAP()

        BOOL COleObjectFromFile::OnInitDialog()
{
    COleObjectPage::OnInitDialog();
    SetDlgItemText(IDC_OLE_FILE_NAME, m_strFileName);
    return TRUE;
}

BOOL COleObjectFromFile::OnSetActive()
{
    const BOOL bShow = COleObjectPage::OnSetActive();
    // The pages share the sheet's OK button, so each sets it again on becoming active; here it
    // needs a file name.
    EnableSheetOK(!m_strFileName.IsEmpty());
    return bShow;
}

void COleObjectFromFile::OnFileNameChange()
{
    GetDlgItemText(IDC_OLE_FILE_NAME, m_strFileName);
    EnableSheetOK(!m_strFileName.IsEmpty());
    // Runs at each change of the text, so ApplyFile also gets half-typed paths and has to cope
    // with names that lead to no file.
    ApplyFile(m_strFileName);
}

void COleObjectFromFile::OnBrowse()
{
    CString strTitle;
    if (CWnd* pSheet = GetParent())
        pSheet->GetWindowText(strTitle);
    CNewFileDialog dlg(TRUE, nullptr, nullptr,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT, nullptr, this);
    dlg.m_ofn.lpstrTitle = strTitle;
    // Setting the text raises the edit's change notice, and OnFileNameChange then takes the path
    // over; nothing has to be stored here.
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_OLE_FILE_NAME, dlg.GetPathName());
}

// ---- from the clipboard

void CClipboardPictureFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    // The header's width and height (BITMAPINFOHEADER and its successors).
    if (m_dib.size() < 40)
        return;
    DWORD nHeader = 0;
    LONG cx = 0, cy = 0;
    // Offsets 0, 4 and 8 hold the header's size, width and height, copied out because the bytes
    // need not be aligned. A header size under 40, as in the old core header, or beyond the data
    // ends the drawing.
    std::memcpy(&nHeader, m_dib.data(), 4);
    if (nHeader < 40 || nHeader > m_dib.size())
        return;
    std::memcpy(&cx, m_dib.data() + 4, 4);
    std::memcpy(&cy, m_dib.data() + 8, 4);
    // A negative height marks a top-down picture, and only its amount matters here. The smallest
    // LONG has no positive counterpart, so it becomes 0 and is refused below.
    cy = cy == std::numeric_limits<LONG>::min() ? 0 : std::abs(cy);
    if (cx <= 0 || cy <= 0 || rc.IsRectEmpty())
        return;
    // The largest rectangle of the picture's shape, centred.
    const double scale = std::min(static_cast<double>(rc.Width()) / cx, static_cast<double>(rc.Height()) / cy);
    // A 400 x 100 picture in a 200 x 200 frame has scale 0.5 and becomes 200 x 50, starting 75
    // pixels down. Small pictures are enlarged, and a very thin side keeps at least one pixel.
    const int w = std::max(1, static_cast<int>(cx * scale));
    const int h = std::max(1, static_cast<int>(cy * scale));
    const CRect dst(CPoint(rc.left + (rc.Width() - w) / 2, rc.top + (rc.Height() - h) / 2), CSize(w, h));
    DrawDIB(&dc, dst, nullptr, m_dib.data(), m_dib.size(), 0, 100, SRCCOPY);
}

COleObjectFromClipboard::COleObjectFromClipboard()
    : COleObjectPage(IDD_OLE_FROM_CLIPBOARD, {40301, 40302, 40303, 40304})
{
}

// Gives a path only when the clipboard holds exactly one file and that is a regular file. Several
// files or a folder give an empty text, and the sheet then leaves this page out.
CString COleObjectFromClipboard::CopiedLocalFile()
{
    const QClipboard* pClipboard = QGuiApplication::clipboard();
    COleDataObject data;
    data.Attach(pClipboard != nullptr ? pClipboard->mimeData() : nullptr);
    if (data.GetMimeData() == nullptr || !data.IsDataAvailable(CF_HDROP))
        return CString();
    const HDROP hDrop = data.GetGlobalData(CF_HDROP);
    CString strPath;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    if (hDrop != nullptr && DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0) == 1)
    {
        const UINT nLength = DragQueryFile(hDrop, 0, nullptr, 0);
        // The length returned leaves out the closing null, so the buffer is one longer.
        std::vector<char> name(nLength + 1, '\0');
        DragQueryFile(hDrop, 0, name.data(), nLength + 1);
        strPath = name.data();
    }
    DragFinish(hDrop);
    return IsPlainOleFile(strPath) ? strPath : CString();
}

BOOL COleObjectFromClipboard::OnInitDialog()
{
    COleObjectPage::OnInitDialog();
    // Ties m_picture to the template's control, so that OnPaint draws it and the ShowWindow call
    // below has a window.
    AfxSubclassDlgItem(&m_picture, IDC_OLE_PICTURE, this);
    // The file is what the clipboard holds (any text beside it only names
    // it); a picture copied with it shows what it is.
    CString strContents = m_strFileName;
    if (OpenClipboard(GetSafeHwnd()))
    {
        HANDLE hDib = IsClipboardFormatAvailable(CF_DIB) ? GetClipboardData(CF_DIB) : nullptr;
        const SIZE_T nDib = hDib != nullptr ? GlobalSize(hDib) : 0;
        // The bytes are copied while the clipboard is open, because the handle belongs to the
        // clipboard and may not be used after CloseClipboard.
        if (nDib > 0 && nDib <= kMaxClipboardPicture)
        {
            const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hDib));
            if (pBytes != nullptr)
                m_picture.m_dib.assign(pBytes, pBytes + nDib);
            GlobalUnlock(hDib);
        }
        CloseClipboard();
    }
    SetDlgItemText(IDC_OLE_CONTENTS, strContents);
    // Either the picture or the name is shown; a missing or too large picture leaves the name.
    const bool bPicture = !m_picture.m_dib.empty();
    if (CWnd* pContents = GetDlgItem(IDC_OLE_CONTENTS))
        pContents->ShowWindow(bPicture ? SW_HIDE : SW_SHOW);
    m_picture.ShowWindow(bPicture ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL COleObjectFromClipboard::OnSetActive()
{
    const BOOL bShow = COleObjectPage::OnSetActive();
    // The sheet adds this page only when a copied file was found, so no check of the name is
    // needed.
    EnableSheetOK(true);
    return bShow;
}
