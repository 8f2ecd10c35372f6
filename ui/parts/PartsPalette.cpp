/*
 * Shows part files as categories, each an icon list picked by tabs or, where these do not fit, by
 * a combo, and drops parts into a diagram. LoadCategories fills the lists, then StartThumbnails
 * gives the thumbnailer jobs whose images return through TakeThumbnail. Lists, tabs and combo
 * lines share one index, with Other last; m_nCurrent is such an index. m_nItem is the item last
 * picked by the context menu or a drag, and the commands and DropPart act on it. The thumbnailer
 * is stopped before the lists are rebuilt or reordered.
 */
#include "ui/parts/PartsPalette.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PartsConfig.h"
#include "foundation/files/Paths.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/FileAttributes.h"
#include "framework/win/Cursor.h"
#include "framework/win/Menu.h"
#include "framework/win/Messages.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "ui/parts/CreatePartDialog.h"
#include "ui/parts/DeletePartDialog.h"
#include "ui/parts/PartPreview.h"
#include "ui/parts/PartPropertyDialog.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPaletteSite.h"
#include "ui/parts/PartsThumbnailer.h"
#include "ui/parts/UserPart.h"

#include <algorithm>
#include <set>
#include <string>
#include <strings.h>

IMPLEMENT_DYNAMIC(CPartsPalette, CWnd)

namespace
{

constexpr LPCSTR kClassName = "PartsPalette";
constexpr UINT IDR_PARTS_PALETTE_MENU = 538;
constexpr UINT IDS_PART_ADD = 40239;
constexpr UINT IDS_OTHER = 40314;
constexpr UINT IDS_DELETE_PART = 40070;
constexpr UINT kIconWaiting = 2005;
constexpr UINT kIconUnreadable = 2006;
// The drawing flags of a thumbnail.
constexpr DWORD kThumbnailFlags = 11;
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

CPartsPalette::CPartsPalette() = default;

CPartsPalette::~CPartsPalette()
{
    // The flag goes up first so that a read under way can break off. The thumbnailer's callbacks
    // use this object, so it goes before the window and the lists.
    m_bClosing = true;
    m_pThumbnailer.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CPartsPalette::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // WS_CLIPCHILDREN keeps the full fill in OnPaint from painting over the lists, tabs and combo.
    return CreateEx(0, kClassName, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

int CPartsPalette::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // An answer of -1 makes the creation of the window fail. The tabs and the combo are made
    // hidden, as ChooseCategoryControl decides which of them shows.
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_images.Create(kIconSize, kIconSize, ILC_COLOR24 | ILC_MASK, 8, 8))
        return -1;
    if (!m_tabs.Create(WS_CHILD, CRect(0, 0, 0, 0), this, 0, kTabControlID))
        return -1;
    if (!m_combo.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, kComboDropHeight), this, kComboID))
        return -1;
    m_combo.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    // The first callback reads and draws a part, the second puts the image on its item. The
    // closing flag passed in goes on to the reader, so stopping can cut a read short. An empty
    // image stands for a part that could not be read or drawn.
    m_pThumbnailer = std::make_unique<CPartsThumbnailer>(
        [this](const CString& strPath, const std::atomic<bool>& bClosing) {
            CPartsChain chain;
            PartsFileHeader header{};
            if (m_reader.Read(strPath, chain, &header, &bClosing) != PartsReadResult::Read)
                return QImage();
            return RenderThumbnail(chain, header);
        },
        [this](const CPartsThumbnailer::Result& r) { TakeThumbnail(r.nCategory, r.nEntry, r.image); });
    // Comes last because it needs the image list, both controls and the thumbnailer.
    LoadCategories();
    return 0;
}

void CPartsPalette::OnDestroy()
{
    // The worker reads the closing flag between steps; joining it here
    // means no image arrives for lists about to go.
    m_bClosing = true;
    if (m_pThumbnailer != nullptr)
        m_pThumbnailer->Stop();
    if (m_bDragging)
    {
        m_bDragging = false;
        CImageList::EndDrag();
    }
    DestroyCategories();
    CWnd::OnDestroy();
}

CPartsList* CPartsPalette::GetCategory(int nCategory) const
{
    // An index out of range, such as -1 from a failed search, gives null, which callers test
    // instead of the index.
    return nCategory >= 0 && nCategory < GetCategoryCount() ? m_lists[static_cast<size_t>(nCategory)].get() : nullptr;
}

int CPartsPalette::FindCategory(LPCSTR lpszName) const
{
    for (int i = 0; i < GetCategoryCount(); ++i)
        if (m_lists[static_cast<size_t>(i)]->GetName() == lpszName)
            return i;
    return -1;
}

bool CPartsPalette::IsThumbnailWorkerRunning() const
{
    return m_pThumbnailer != nullptr && m_pThumbnailer->IsRunning();
}

void CPartsPalette::WaitForThumbnails()
{
    if (m_pThumbnailer != nullptr)
        m_pThumbnailer->WaitUntilDone();
}

void CPartsPalette::SetActiveView(CPartsPaletteSite* pSite)
{
    // The pointer is borrowed and used by later mouse and drop handling, so the site must outlive
    // its stay here or be replaced, by null if need be.
    m_pSite = pSite;
    const bool bDiagram = pSite != nullptr && pSite->IsDiagramView();
    if (m_tabs.GetSafeHwnd() != nullptr)
        m_tabs.SetSelectedTabColor(bDiagram ? static_cast<COLORREF>(-1) : GetSysColor(COLOR_BTNFACE));
    // Parts can be dragged into a diagram view alone, so the lists are disabled for other views
    // and for none. MakeList applies the same rule to lists made later.
    for (const auto& pList : m_lists)
        if (pList->GetSafeHwnd() != nullptr)
            pList->EnableWindow(bDiagram ? TRUE : FALSE);
}

void CPartsPalette::DestroyCategories()
{
    // The tabs carry pointers to the lists as their data, so they go first.
    if (m_tabs.GetSafeHwnd() != nullptr)
        m_tabs.DeleteAllTabs();
    for (const auto& pList : m_lists)
        if (pList->GetSafeHwnd() != nullptr)
            pList->DestroyWindow();
    m_lists.clear();
    // The item number belonged to a list that is gone.
    m_nItem = -1;
}

CPartsList* CPartsPalette::MakeList(LPCSTR lpszName, long nNumber, bool bVisible)
{
    auto pList = std::make_unique<CPartsList>(lpszName, nNumber);
    const DWORD dwStyle =
        WS_CHILD | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | (bVisible ? WS_VISIBLE : 0);
    // The window is made before the list enters m_lists, so a failure leaves the array unchanged.
    // The lists share one control id, and OnNotify tells them apart by window handle.
    if (!pList->Create(dwStyle, CRect(0, 0, 0, 0), this, kListID))
        return nullptr;
    // One image list serves the lists together, so an image index means the same picture in each.
    pList->SetImageList(&m_images, LVSIL_NORMAL);
    if (m_pSite == nullptr || !m_pSite->IsDiagramView())
        pList->EnableWindow(FALSE);
    m_lists.push_back(std::move(pList));
    return m_lists.back().get();
}

void CPartsPalette::LoadCategories()
{
    // Running jobs name categories and entries by index, and those are about to be rebuilt.
    if (m_pThumbnailer != nullptr)
        m_pThumbnailer->Stop();
    // LoadPart and MakeThumbnail hand this flag to the reader as its signal to stop, so it must be
    // down before parts are read.
    m_bClosing = false;
    const CString strFolder = GetPartsFolderPath();
    CreateFolders(strFolder);

    // After emptying, the two icons take indices 0 (waiting) and 1 (unreadable). AddPartItem,
    // StartThumbnails and SetItemImage rely on exactly this order.
    m_images.Remove(-1);
    m_images.Add(OlvoLoadIcon(kIconWaiting));
    m_images.Add(OlvoLoadIcon(kIconUnreadable));

    DestroyCategories();
    const CString strConfig = GetPartsConfigPath();
    ClearReadOnlyMark(strConfig);

    const std::vector<PartsCategory> categories = ReadPartsConfig(strConfig);
    m_combo.ResetContent();
    // Collects the paths that the configured categories claim, so that Other receives what is
    // left.
    std::set<std::string> placed;
    for (size_t n = 0; n < categories.size(); ++n)
    {
        const PartsCategory& category = categories[n];
        m_tabs.AddTab(category.strName);
        m_combo.AddString(category.strName);
        CPartsList* pList = MakeList(category.strName, category.nNumber, n == 0);
        if (pList == nullptr)
            break;
        const int nCategory = static_cast<int>(n);
        m_tabs.SetTabData(nCategory, pList);
        // Pattern matches go in before the listed names. A name for a file already in this list
        // then adds no second item but turns the existing one into a user part.
        for (const CString& strFile : FindPartsFiles(strFolder, SplitPartsPatterns(category.strPatterns)))
        {
            const CString strPath = GetPartsFilePath(strFile);
            AddPartItem(nCategory, strPath, CPartsList::kSystemPart);
            placed.insert(strPath.GetString());
        }
        for (const CString& strName : category.fileNames)
        {
            const CString strPath = GetPartsFilePath(strName);
            if (AddPartItem(nCategory, strPath, CPartsList::kUserPart) >= 0)
            {
                // A part listed by name leaves the first earlier category
                // (the first tab excepted) whose patterns placed it.
                for (int k = 1; k < nCategory; ++k)
                {
                    CPartsList* pEarlier = GetCategory(k);
                    const int nItem = pEarlier->FindPathItem(strPath);
                    if (nItem < 0)
                        continue;
                    // An item listed by name in the earlier category is a user part and stays.
                    if (pEarlier->GetItemKind(nItem) == CPartsList::kSystemPart)
                        pEarlier->DeleteItem(nItem);
                    // The search ends at the first earlier category holding the path, whether or
                    // not the item went. A part listed in category 3 and matched by patterns in 1
                    // and 2 leaves 1 and stays in 2.
                    break;
                }
            }
            // Noted even when AddPartItem answered -1, so a file claimed here does not turn up in
            // Other as well.
            placed.insert(strPath.GetString());
        }
        pList->Rearrange();
    }

    CString strOther;
    strOther.LoadString(IDS_OTHER);
    const int nOther = GetCategoryCount();
    m_tabs.AddTab(strOther);
    m_combo.AddString(strOther);
    // Other's list is made visible if it is the first one, since list 0 is the one shown after
    // loading.
    if (CPartsList* pOther = MakeList(strOther, CPartsList::kOtherNumber, nOther == 0))
    {
        m_tabs.SetTabData(nOther, pOther);
        for (const CString& strFile : FindPartsFiles(strFolder, {CString("*.iop")}))
        {
            const CString strPath = GetPartsFilePath(strFile);
            if (placed.count(strPath.GetString()) != 0)
                continue;
            // In Other no configuration tells the kind, so the first four characters of the file
            // name do, with case ignored.
            const int nKind = strncasecmp(strFile, "USR@", 4) == 0 ? CPartsList::kUserPart : CPartsList::kSystemPart;
            AddPartItem(nOther, strPath, nKind);
        }
        pOther->Rearrange();
    }

    // Jobs hold category indices, so they are made once the lists are complete.
    StartThumbnails(false);
    // Set directly, as list 0 was created visible and SelectCategory would have to hide a list
    // that no longer exists.
    m_nCurrent = 0;
    m_combo.SetCurSel(0);
    m_tabs.SetCurSel(0, FALSE);
    ChooseCategoryControl();
}

void CPartsPalette::StartThumbnails(bool bWaitingOnly)
{
    std::vector<CPartsThumbnailer::Job> jobs;
    for (int n = 0; n < GetCategoryCount(); ++n)
    {
        CPartsList* pList = GetCategory(n);
        for (int i = 0; i < pList->GetItemCount(); ++i)
        {
            // Image 0 marks a part still waiting. Parts with a picture, and those found unreadable
            // with image 1, are passed over.
            if (bWaitingOnly)
            {
                LVITEM item{};
                item.mask = LVIF_IMAGE;
                item.iItem = i;
                pList->GetItem(&item);
                if (item.iImage != 0)
                    continue;
            }
            // The job carries the entry and not the item number, because items shift when others
            // are inserted or deleted while the worker is busy.
            const int nEntry = static_cast<int>(pList->GetItemData(i));
            jobs.push_back({n, nEntry, pList->GetEntryPath(nEntry)});
        }
    }
    if (m_pThumbnailer != nullptr && !jobs.empty())
        m_pThumbnailer->Start(std::move(jobs));
}

void CPartsPalette::TakeThumbnail(int nCategory, int nEntry, const QImage& image)
{
    CPartsList* pList = GetCategory(nCategory);
    // An image for a category or entry that is not there is dropped, and so is one whose item has
    // been deleted, for which FindEntryItem answers -1.
    if (pList == nullptr || nEntry >= pList->GetEntryCount())
        return;
    const int nItem = pList->FindEntryItem(nEntry);
    if (nItem >= 0)
        SetItemImage(pList, nItem, image);
}

void CPartsPalette::SetItemImage(CPartsList* pList, int nItem, const QImage& image)
{
    // Image 1, the unreadable icon, is the answer for an empty image, a bitmap that cannot be made
    // and a failed Add alike.
    int nImage = 1;
    if (!image.isNull())
    {
        // White is passed as the mask colour, the same white RenderThumbnail fills with, so the
        // list's background shows around the part. Images are appended, which keeps the indices
        // other items use.
        CBitmap bitmap;
        if (bitmap.CreateFromImage(image))
            nImage = m_images.Add(&bitmap, kWhite);
        if (nImage < 0)
            nImage = 1;
    }
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    pList->SetItem(&item);
}

int CPartsPalette::AddPartItem(int nCategory, LPCSTR lpszPath, int nKind)
{
    CPartsList* pList = GetCategory(nCategory);
    PartsFileHeader header{};
    // Answers the new item's place, or -1. A -1 can mean an unreadable file but also a path that
    // was already listed, so callers that need the item search for it by path.
    if (pList == nullptr || !ReadPartsHeader(lpszPath, header))
        return -1;
    const CString strName = GetPartsName(header);
    const int nCount = pList->GetItemCount();
    int nPlace = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        const int nEntry = static_cast<int>(pList->GetItemData(i));
        // A path appears once in a list; adding it again just updates the kind.
        if (pList->GetEntryPath(nEntry) == lpszPath)
        {
            pList->SetEntryKind(nEntry, nKind);
            return -1;
        }
        // The item goes before the first name that sorts after it, with case ignored, so equal
        // names stay in order of arrival. Adding B to A and c stops at c and gives place 1.
        if (strcasecmp(pList->GetItemText(i, 0), strName) > 0)
        {
            nPlace = i;
            break;
        }
    }
    const int nItem = pList->InsertItem(nPlace, strName, 0);
    if (nItem < 0)
        return -1;
    // The entry is added after the item exists, so a failed insert leaves no entry behind. Until
    // this line the item's data does not point to its path.
    pList->SetItemData(nItem, static_cast<DWORD_PTR>(pList->AddEntry(lpszPath, nKind)));
    return nItem;
}

PartsReadResult CPartsPalette::LoadPart(CPartsList* pList, int nItem, CPartsChain& chain, CSize* pSize,
                                        CStyleTable* pStyles)
{
    // Cleared before the checks, so an early return cannot leave the caller with elements of a
    // previous part.
    chain.Clear();
    if (pList == nullptr || nItem < 0 || nItem >= pList->GetItemCount())
        return PartsReadResult::CannotOpen;
    PartsFileHeader header{};
    const PartsReadResult result = m_reader.Read(pList->GetItemPath(nItem), chain, &header, &m_bClosing, pStyles);
    // The size is set to zero on a failed read, so a caller cannot take it from a header filled
    // halfway.
    if (pSize != nullptr)
        *pSize = result == PartsReadResult::Read ? CSize(header.Width, header.Height) : CSize(0, 0);
    return result;
}

QImage CPartsPalette::RenderThumbnail(const CPartsChain& chain, const PartsFileHeader& header)
{
    // A part too large for any zoom shows as one that cannot be drawn.
    if (chain.IsEmpty() || GetPartPreviewZoom(header, kIconSize, kIconSize) <= 0)
        return {};
    QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
    CDC dc;
    if (!dc.CreateForImage(&image))
        return {};
    DrawPartPreview(&dc, kIconSize, kIconSize, header, chain, kThumbnailFlags, kWhite);
    return image;
}

void CPartsPalette::MakeThumbnail(int nCategory, int nItem)
{
    CPartsList* pList = GetCategory(nCategory);
    if (pList == nullptr || nItem < 0 || nItem >= pList->GetItemCount())
        return;
    CPartsChain chain;
    PartsFileHeader header{};
    // Reads and draws at once, without the worker, for a single part just added. The result needs
    // no test here, since an empty chain renders as an empty image and the item then gets the
    // unreadable icon.
    m_reader.Read(pList->GetItemPath(nItem), chain, &header, &m_bClosing);
    SetItemImage(pList, nItem, RenderThumbnail(chain, header));
}

void CPartsPalette::SelectCategory(int nCategory)
{
    // Choosing the current category again must stop here, because the steps below would show its
    // list and then hide the same one.
    if (nCategory == m_nCurrent || nCategory < 0 || nCategory >= GetCategoryCount())
        return;
    GetCategory(nCategory)->ShowWindow(SW_SHOW);
    if (CPartsList* pOld = GetCategory(m_nCurrent))
        pOld->ShowWindow(SW_HIDE);
    m_nCurrent = nCategory;
    // Both controls are set, since either may have made the choice and the hidden one may be shown
    // after the next resize.
    m_combo.SetCurSel(nCategory);
    m_tabs.SetCurSel(nCategory, TRUE);
}

// ---- layout

void CPartsPalette::ChooseCategoryControl()
{
    // Size messages can arrive while the window is being created, before OnCreate has made the
    // tabs.
    if (m_tabs.GetSafeHwnd() == nullptr)
        return;
    const int nTabs = m_tabs.GetTabCount();
    if (nTabs == 0)
    {
        m_tabs.ShowWindow(SW_HIDE);
        m_combo.ShowWindow(SW_HIDE);
        Layout();
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    // The strip measures its tabs from its own left edge; its static part
    // (the button bar's holder) follows them.
    CRect rcStatic;
    if (CWnd* pStatic = m_tabs.GetDlgItem(CPageTabControl::kStaticID))
        pStatic->GetClientRect(&rcStatic);
    // The strip needs the end of its last tab, its static part and an edge on both sides. With a
    // last tab ending at 300, a static part of 40 and edges of 2, that is 344, so a client width
    // of 343 brings the combo.
    const int nNeed = m_tabs.GetTabRect(nTabs - 1).right + rcStatic.Width() + 2 * GetSystemMetrics(SM_CXEDGE);
    const bool bCombo = rcClient.Width() < nNeed;
    m_bCombo = bCombo;
    m_tabs.ShowWindow(bCombo ? SW_HIDE : SW_SHOW);
    m_combo.ShowWindow(bCombo ? SW_SHOW : SW_HIDE);
    // Layout goes by the visible style of the tabs and the combo, so it follows the ShowWindow
    // calls.
    Layout();
}

void CPartsPalette::Layout()
{
    if (m_tabs.GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Leaves room for the sunken edge that OnPaint draws around the window.
    rc.DeflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    // The window itself may not show yet while it is being created.
    if ((m_tabs.GetStyle() & WS_VISIBLE) != 0)
    {
        const int cy = m_tabs.CalcBarSize().cy + 2;
        m_tabs.MoveWindow(rc.left, rc.bottom - cy, rc.Width(), cy);
        rc.bottom -= cy;
    }
    if ((m_combo.GetStyle() & WS_VISIBLE) != 0)
    {
        // The window layer's combo takes a moved height as its field's, so
        // the closed height it was made with is kept; the list drops 256.
        CRect rcCombo;
        m_combo.GetWindowRect(&rcCombo);
        m_combo.MoveWindow(rc.left, rc.top, rc.Width(), rcCombo.Height());
        // A one-pixel line of button face parts the combo from the list.
        rc.top += rcCombo.Height() + 1;
    }
    // Hidden lists get the same rectangle as the shown one, so SelectCategory can switch without a
    // new layout. In a very small window the rest can be negative, hence the limit of 0.
    for (const auto& pList : m_lists)
        pList->MoveWindow(rc.left, rc.top, std::max(0, static_cast<int>(rc.Width())),
                          std::max(0, static_cast<int>(rc.Height())));
    Invalidate();
}

void CPartsPalette::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

void CPartsPalette::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    // A new width may change whether the tabs fit, so the choice is made again, and with it the
    // layout.
    ChooseCategoryControl();
}

BOOL CPartsPalette::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CPartsPalette::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
}

LRESULT CPartsPalette::OnNcHitTest(CPoint point)
{
    if (m_tabs.GetSafeHwnd() != nullptr && (m_tabs.GetStyle() & WS_VISIBLE) != 0)
    {
        // The strip lies over the window's lower edge. Where it reports its lower right corner,
        // that answer is given as the palette's own, so the corner can size the palette. The point
        // and the rectangle are both in screen coordinates.
        CRect rcTabs;
        m_tabs.GetWindowRect(&rcTabs);
        if (rcTabs.PtInRect(point) && m_tabs.OnNcHitTest(point) == HTBOTTOMRIGHT)
            return HTBOTTOMRIGHT;
    }
    return CWnd::OnNcHitTest(point);
}

BOOL CPartsPalette::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// ---- notifications and commands

BOOL CPartsPalette::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr == nullptr)
        return CWnd::OnNotify(wParam, lParam, pResult);
    // The cast to NMPAGETAB holds for this notice alone, so the sender's id and the code are both
    // tested first.
    if (pHdr->idFrom == kTabControlID && pHdr->code == PTN_CLICK)
    {
        SelectCategory(static_cast<int>(reinterpret_cast<const NMPAGETAB*>(lParam)->nTab));
        *pResult = 0;
        return TRUE;
    }
    if (pHdr->idFrom == kListID && pHdr->code == LVN_BEGINDRAG)
    {
        const auto* pNm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The lists share kListID, so the window handle finds the one the drag began in.
        for (const auto& pList : m_lists)
            if (pList->GetSafeHwnd() == pHdr->hwndFrom)
                BeginDrag(pList.get(), pNm->iItem, pNm->ptAction);
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPartsPalette::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // Tested before lParam, which for a control's notice holds the control's handle and would send
    // it to the base class below.
    if (nID == kComboID && HIWORD(wParam) == CBN_SELCHANGE)
    {
        SelectCategory(m_combo.GetCurSel());
        return TRUE;
    }
    // What follows is for menu commands; a control whose id equals one of them must not set it
    // off.
    if (lParam != 0)
        return CWnd::OnCommand(wParam, lParam);
    switch (nID)
    {
    case ID_PART_PROPERTIES:
        OnPartProperties();
        return TRUE;
    case ID_OBJECT_DELETE:
        OnDeletePart();
        return TRUE;
    case ID_PARTS_PALETTE_SETTINGS:
        // The command is handled by the main window. If that were this window, sending it would
        // come straight back here without end.
        if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && pMain != this)
            pMain->SendMessage(WM_COMMAND, ID_PARTS_PALETTE_SETTINGS, 0);
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

void CPartsPalette::OnContextMenu(CWnd*, CPoint pos)
{
    CPartsList* pList = GetCategory(m_nCurrent);
    // The selection is kept for the command chosen from the menu, which reaches OnCommand without
    // naming an item.
    m_nItem = pList != nullptr ? pList->GetNextItem(-1, LVNI_SELECTED) : -1;
    // The menu resource must hold its submenus in this order: 0 for no selection, 1 for a system
    // part, 2 for a user part.
    int nPopup = 0;
    if (m_nItem >= 0)
        nPopup = pList->GetItemKind(m_nItem) == CPartsList::kSystemPart ? 1 : 2;
    CMenu menu;
    if (!menu.LoadMenu(IDR_PARTS_PALETTE_MENU))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(nPopup))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

// ---- dragging parts into the view

bool CPartsPalette::CanDrag() const
{
    // Tested when a drag starts; DropPart looks up the document and page again, as they may differ
    // by then.
    if (m_pSite == nullptr || !m_pSite->IsDiagramView())
        return false;
    COlvoDoc* pDoc = m_pSite->GetDocument();
    return pDoc != nullptr && pDoc->GetViewMode() == 0;
}

void CPartsPalette::BeginDrag(CPartsList* pList, int nItem, CPoint ptAction)
{
    if (!CanDrag() || nItem < 0 || nItem >= pList->GetItemCount())
        return;
    // DropPart loads this item when the button is released.
    m_nItem = nItem;
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    pList->GetItem(&item);
    CRect rcIcon;
    pList->GetItemRect(nItem, &rcIcon, LVIR_ICON);
    // The hot spot is measured from a point a quarter across and two thirds down the icon's
    // rectangle. For a 48-pixel rectangle at (100, 50) and a press at (120, 90) it is (120 - 112,
    // 90 - 50 - 32) = (8, 8).
    const CPoint ptHot(ptAction.x - (rcIcon.left + rcIcon.Width() / 4),
                       ptAction.y - rcIcon.top - 2 * rcIcon.Height() / 3);
    if (!m_images.BeginDrag(item.iImage, ptHot))
        return;
    CWnd* pMain = AfxGetMainWnd();
    CPoint pt;
    GetCursorPos(&pt);
    if (pMain != nullptr)
    {
        // DragEnter and DragMove count from the corner of the whole window, frame and caption
        // included, so the window rectangle is subtracted and not the client origin.
        CRect rcMain;
        pMain->GetWindowRect(&rcMain);
        pt.Offset(-rcMain.left, -rcMain.top);
    }
    CImageList::DragEnter(pMain, pt);
    m_bDragging = true;
    // The capture keeps mouse moves and the release coming here while the pointer is over the
    // view.
    SetCapture();
}

void CPartsPalette::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging)
    {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    bool bInside = m_pSite != nullptr && m_pSite->GetDrawingRect().PtInRect(ptScreen);
    // The current list counts as inside too, so the pointer does not show a refusal right where
    // the drag begins, though a release there drops nothing.
    if (!bInside)
    {
        if (CPartsList* pList = GetCategory(m_nCurrent))
        {
            CRect rcList;
            pList->GetClientRect(&rcList);
            pList->ClientToScreen(&rcList);
            bInside = rcList.PtInRect(ptScreen) != FALSE;
        }
    }
    // Returning before DragMove leaves the drag image at its last place until the pointer is back
    // inside.
    if (!bInside)
    {
        ::SetCursor(LoadCursor(nullptr, IDC_NO));
        return;
    }
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CPoint pt = ptScreen;
    if (CWnd* pMain = AfxGetMainWnd())
    {
        CRect rcMain;
        pMain->GetWindowRect(&rcMain);
        pt.Offset(-rcMain.left, -rcMain.top);
    }
    CImageList::DragMove(pt);
}

void CPartsPalette::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging)
    {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    EndDrag(ptScreen);
}

void CPartsPalette::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the mouse to someone else ends the drag without a drop.
    if (m_bDragging && pWnd != this)
    {
        m_bDragging = false;
        CImageList::DragLeave(AfxGetMainWnd());
        CImageList::EndDrag();
    }
    CWnd::OnCaptureChanged(pWnd);
}

void CPartsPalette::EndDrag(CPoint ptScreen)
{
    // The flag is cleared before ReleaseCapture, which calls OnCaptureChanged at once; with the
    // flag still up the drag would be ended twice.
    m_bDragging = false;
    CImageList::DragLeave(AfxGetMainWnd());
    CImageList::EndDrag();
    ReleaseCapture();
    if (m_pSite != nullptr && m_pSite->GetDrawingRect().PtInRect(ptScreen))
        DropPart(ptScreen);
}

void CPartsPalette::DropPart(CPoint ptScreen)
{
    COlvoDoc* pDoc = m_pSite->GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    if (pPage == nullptr)
        return;
    CSize size;
    CPartsChain chain;
    // The part is read before the undo step is recorded, so one that cannot be read leaves the
    // document, its undo list and the selection as they were. The style table is handed over here,
    // unlike for thumbnails.
    if (LoadPart(GetCategory(m_nCurrent), m_nItem, chain, &size, &GetAppStyleTable()) != PartsReadResult::Read)
        return;
    // Release takes the elements out of the chain, so they outlive it when this method returns and
    // can be handed to the page.
    std::vector<COlvoObject*> elements = chain.Release();
    // The old next pointers are cut because the elements are appended to the page one by one, and
    // they are collected in the vector already.
    for (COlvoObject* p : elements)
        p->SetNext(nullptr);
    pDoc->RecordUndo(IDS_PART_ADD);
    m_pSite->DeselectAll();
    for (COlvoObject* p : elements)
    {
        if (p->IsRichTextBox())
            if (IElementServices* pServices = GetElementServices())
                pServices->CreateRichTextBox(*p, m_pSite->GetViewWnd());
        // Link pointers are cleared, so the new elements start unattached to other objects.
        p->SetLinkFromObject(nullptr);
        p->SetLinkToObject(nullptr);
        pPage->AppendObject(p);
    }
    // Rebuilds the group in the vector's order: three elements give 0 to 1, 1 to 2 and 2 to null.
    // Only the head is passed to MoveTo and SelectOne, so the links have to stand before those
    // calls.
    COlvoObject* pHead = elements.front();
    for (size_t i = 1; i < elements.size(); ++i)
        elements[i - 1]->SetCombineNext(elements[i]);
    // The last record still names the member that followed it where the
    // part was made.
    elements.back()->SetCombineNext(nullptr);
    const CPoint ptDoc = m_pSite->ScreenToDocument(ptScreen);
    // Half the size is taken off so that the part is centred under the pointer: a 200 by 100 part
    // dropped at (500, 400) goes to (400, 350).
    pHead->MoveTo(ptDoc.x - size.cx / 2, ptDoc.y - size.cy / 2);
    m_pSite->DeselectAll();
    m_pSite->SelectOne(pHead);
    pDoc->SetModifiedFlag();
    m_pSite->Redraw();
}

// ---- user parts, properties and deleting

void CPartsPalette::AddUserPart(COlvoObject* pFirst, CPoint)
{
    std::vector<PartsCategory> categories;
    // The bound n + 1 leaves out Other, the last list. The copies keep their order, so an index
    // means the same category here and in the dialog.
    for (int n = 0; n + 1 < GetCategoryCount(); ++n)
    {
        PartsCategory category;
        category.strName = GetCategory(n)->GetName();
        category.nNumber = GetCategory(n)->GetNumber();
        categories.push_back(std::move(category));
    }
    // With four categories, current index 2 is passed on, while 3 is Other and becomes -1.
    const int nCurrent = m_nCurrent + 1 < GetCategoryCount() ? m_nCurrent : -1;
    CreatedUserPart part;
    if (CreateUserPart(pFirst, categories, nCurrent, this, part))
        ShowUserPart(part);
}

void CPartsPalette::ShowUserPart(const CreatedUserPart& part)
{
    int nCategory = -1;
    // The category is matched by number and not by name; Other is not searched. When no number
    // fits, the category is new and gets its own list.
    for (int n = 0; n + 1 < GetCategoryCount() && nCategory < 0; ++n)
        if (GetCategory(n)->GetNumber() == part.nNumber)
            nCategory = n;
    if (nCategory < 0)
        nCategory = InsertCategory(part.strCategory, part.nNumber);
    CPartsList* pList = GetCategory(nCategory);
    if (pList == nullptr)
        return;
    const CString strPath = GetPartsFilePath(part.strFileName);
    AddPartItem(nCategory, strPath, CPartsList::kUserPart);
    pList->Rearrange();
    // Searched by path because AddPartItem answers -1 for a path already listed, which should be
    // selected all the same.
    const int nItem = pList->FindPathItem(strPath);
    if (nItem >= 0)
    {
        MakeThumbnail(nCategory, nItem);
        pList->SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SelectCategory(nCategory);
    pList->Arrange(LVA_DEFAULT);
}

int CPartsPalette::InsertCategory(LPCSTR lpszName, LONG nNumber)
{
    // The worker's jobs name categories by index, and Other's moves; its
    // images not yet delivered go with it, so every part still waiting is
    // drawn again below.
    if (m_pThumbnailer != nullptr)
        m_pThumbnailer->Stop();
    // The new category takes the place of Other, which moves one further.
    const int nPlace = std::max(0, GetCategoryCount() - 1);
    CPartsList* pList = MakeList(lpszName, nNumber, false);
    if (pList == nullptr)
        return -1;
    // MakeList appends, so the list is taken off the end and put in front of Other: A, B, Other,
    // New becomes A, B, New, Other. Moving the owning pointer leaves pList valid.
    std::unique_ptr<CPartsList> pOwned = std::move(m_lists.back());
    m_lists.pop_back();
    m_lists.insert(m_lists.begin() + nPlace, std::move(pOwned));
    m_tabs.InsertTab(nPlace, lpszName);
    m_tabs.SetTabData(nPlace, pList);
    // The combo keeps the tabs' order, so its lines and the tabs share
    // their indices.
    m_combo.InsertString(nPlace, lpszName);
    // True when Other was current. Its list stays the one shown and its index grows by one, so the
    // number and the two controls follow without showing or hiding lists.
    if (m_nCurrent >= nPlace)
    {
        ++m_nCurrent;
        m_combo.SetCurSel(m_nCurrent);
        m_tabs.SetCurSel(m_nCurrent, FALSE);
    }
    // One more tab may no longer fit in the width.
    ChooseCategoryControl();
    StartThumbnails(true);
    return nPlace;
}

void CPartsPalette::OnPartProperties()
{
    CPartsList* pList = GetCategory(m_nCurrent);
    if (pList == nullptr || m_nItem < 0 || m_nItem >= pList->GetItemCount())
        return;
    CString strName;
    if (AskPartProperties(pList->GetItemPath(m_nItem), pList->GetItemKind(m_nItem) == CPartsList::kSystemPart, strName))
        RenamePart(strName);
}

void CPartsPalette::RenamePart(LPCSTR lpszName)
{
    CPartsList* pList = GetCategory(m_nCurrent);
    if (pList == nullptr || m_nItem < 0 || m_nItem >= pList->GetItemCount())
        return;
    // The item keeps its place even if the new name sorts elsewhere; LoadCategories puts it in
    // order when it next runs.
    pList->SetItemText(m_nItem, 0, lpszName);
    pList->Rearrange();
}

void CPartsPalette::OnDeletePart()
{
    CPartsList* pList = GetCategory(m_nCurrent);
    if (pList == nullptr || m_nItem < 0 || m_nItem >= pList->GetItemCount())
        return;
    const CString strName = pList->GetItemText(m_nItem, 0);
    bool bDeleteFile = true;
    // In Other there is no category to leave, so deleting the file is the sole choice and a yes or
    // no question with No as the default is enough. Elsewhere the dialog also offers to keep the
    // file.
    if (m_nCurrent == GetCategoryCount() - 1)
    {
        CString strText;
        strText.Format(LoadProgramString(IDS_DELETE_PART), strName.GetString());
        if (ShowMessage(strText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) != IDYES)
            return;
    }
    else if (!AskDeletePart(strName, bDeleteFile))
        return;
    DeletePart(bDeleteFile);
}

void CPartsPalette::DeletePart(bool bDeleteFile)
{
    CPartsList* pList = GetCategory(m_nCurrent);
    if (pList == nullptr || m_nItem < 0 || m_nItem >= pList->GetItemCount())
        return;
    // Copied before DeleteItem, as the path is found through the item and is needed for the steps
    // after it.
    const CString strPath = pList->GetItemPath(m_nItem);
    const int nOther = GetCategoryCount() - 1;
    const bool bOther = m_nCurrent == nOther;
    // A file that cannot be deleted stays listed where it was.
    if (bDeleteFile)
    {
        try
        {
            CFile::Remove(strPath);
        }
        catch (CFileException* e)
        {
            ReportPartsFileError(*e);
            e->Delete();
            return;
        }
    }
    pList->DeleteItem(m_nItem);
    pList->Arrange(LVA_DEFAULT);
    m_nItem = -1;
    // Other is not in the configuration, so there is no file name to take out for it.
    if (!bOther)
        RemoveCategoryFileName(GetPartsConfigPath(), pList->GetNumber(), ExtractFileName(strPath));
    if (bDeleteFile)
    {
        // Other holds parts that no category lists, so the other lists need no search.
        if (bOther)
            return;
        for (const auto& pOtherList : m_lists)
        {
            // Counting down keeps the indices still to be visited unchanged when an item is
            // deleted.
            for (int i = pOtherList->GetItemCount() - 1; i >= 0; --i)
                if (pOtherList->GetItemPath(i) == strPath)
                    pOtherList->DeleteItem(i);
            pOtherList->Arrange(LVA_DEFAULT);
        }
        return;
    }
    // The part left one category but its file remains. If another list still shows it nothing more
    // is needed; otherwise it goes to Other, as a user part whatever its kind was, so it stays
    // reachable in the palette.
    for (const auto& pAny : m_lists)
        if (pAny->FindPathItem(strPath) >= 0)
            return;
    const int nItem = AddPartItem(nOther, strPath, CPartsList::kUserPart);
    if (nItem >= 0)
        MakeThumbnail(nOther, nItem);
    GetCategory(nOther)->Arrange(LVA_DEFAULT);
}

// ---- the dialogs

bool CPartsPalette::AskPartProperties(LPCSTR lpszPath, bool bSystem, CString& strName)
{
    CPartPropertyDialog dialog(lpszPath, bSystem, this);
    // The caller's name is written on IDOK alone. AskDeletePart treats its flag the same way, so
    // after a cancel the value passed in stands.
    if (dialog.DoModal() != IDOK)
        return false;
    strName = dialog.m_strName;
    return true;
}

bool CPartsPalette::AskDeletePart(LPCSTR lpszName, bool& bDeleteFile)
{
    CDeletePartDialog dialog(lpszName, this);
    if (dialog.DoModal() != IDOK)
        return false;
    bDeleteFile = dialog.m_nChoice == CDeletePartDialog::DeleteFile;
    return true;
}
