/*
 * Draws the popup menus of a hooked frame with toolbar images beside their labels. When a popup
 * opens, its items become owner-draw items whose data is the address of an ItemRecord in one
 * process-wide map; the measure, draw and menu-character handling looks records up there, and
 * closing the menu restores the items and empties the map. Images, the command-to-image map and
 * the accelerator widths live in a Shared table that the first installed painter owns and later
 * ones borrow. Install therefore has to come before any image is added, since the adding calls
 * fail without a table.
 */
#include "ui/bars/MenuPainter.h"

#include "foundation/device/BitmapTools.h"
#include "foundation/device/ColorUtil.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CMenuPainter, CSubclassWnd)

// One converted item: what it was before, and what the painter needs.
struct CMenuPainter::ItemRecord
{
    // Matched against MenuRecord::hMenu to find the accelerator width of the item's popup.
    HMENU hMenu = nullptr;
    UINT fType = 0;
    UINT wID = 0;
    CString text; // label and accelerator separated by a tab
    // Negative when the command has no image; DrawItem then falls back on the check-mark bitmaps.
    int nImage = -1;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    HBITMAP hbmpItem = nullptr; // a bitmap item's own bitmap, given back
    // Pixel width of the label alone, measured in ConvertMenu; stays 0 for separators and bitmap
    // items.
    int cxLabel = 0;
};

// The table every painter of the process shares.
struct CMenuPainter::Shared
{
    // A popup converted since the last close, with its widest accelerator, so that the
    // accelerators of all its items start at the same x.
    struct MenuRecord
    {
        HMENU hMenu;
        int cxAccel;
    };
    std::vector<MenuRecord> menus;
    CImageList images;
    std::map<UINT, int> imageOfCommand;
    // Zero until the first image or strip sets it. From then on AddStrip and AddCommandBitmap
    // refuse other sizes until Clear zeroes it again.
    CSize sizeImage{0, 0};
};

namespace
{

// The first painter to be installed, whose m_pOwnShared holds the table the others point to.
CMenuPainter* g_pMenuPainter = nullptr;
// Every painter alive: those sharing the first one's table lose it with it.
std::vector<CMenuPainter*> g_painters;

// The item records of every menu open now; an item's data is one of the
// painter's only when it is a key here.
std::unordered_map<ULONG_PTR, std::unique_ptr<CMenuPainter::ItemRecord>>& ItemRecords()
{
    // Created on first use and common to all painters, so an item is recognised whichever painter
    // converted it.
    static std::unordered_map<ULONG_PTR, std::unique_ptr<CMenuPainter::ItemRecord>> s_records;
    return s_records;
}

// The position is the meaning in WindowProc: 0 popup opening, 1 measure, 2 draw, 3 menu select, 4
// menu character, 5 notify.
constexpr const char* kMessageNames[6] = {"NSX000", "NSX001", "NSX002", "NSX003", "NSX004", "NSX005"};
constexpr int kCustomDraw = -12;
constexpr UINT kSeparatorStyle = 0x0001; // TBSTYLE_SEP

// The character after the first single '&', upper-cased; 0 when none.
int MnemonicOf(const CString& text)
{
    const int n = text.GetLength();
    // Stopping one short of the end keeps text[i + 1] in range, so a trailing '&' counts as no
    // mnemonic. "R&&D &Up" gives 'U': the doubled '&' is skipped as a literal one.
    for (int i = 0; i + 1 < n; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only the label is searched; an '&' in the accelerator text does not count.
        if (c == '\t')
            return 0;
        // A two-byte character is stepped over whole, so its second byte is never taken for a
        // character of its own.
        if (IsLeadByte932(c))
        {
            ++i;
            continue;
        }
        if (c != '&')
            continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next == '&')
        {
            ++i;
            continue;
        }
        return std::toupper(next);
    }
    return 0;
}

void SplitAtTab(const CString& text, CString& label, CString& accel)
{
    // "Open\tCtrl+O" splits into "Open" and "Ctrl+O"; without a tab accel comes out empty, which
    // callers test before measuring or drawing it.
    const int tab = text.Find('\t');
    label = tab >= 0 ? text.Left(tab) : text;
    accel = tab >= 0 ? text.Mid(tab + 1) : CString();
}

COLORREF ToColorRef(QRgb rgb)
{
    // COLORREF keeps red in the lowest byte and QRgb keeps blue there, so pixels have to be
    // converted before they are compared with system colours.
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// ---------------------------------------------------------------------------

CMenuPainter::CMenuPainter()
{
    // Registering the same name yields the same number in every process of the session, so another
    // window can send these messages to the hooked frame.
    for (int i = 0; i < 6; ++i)
        m_nMsg[i] = RegisterWindowMessage(kMessageNames[i]);
    ReadSystemSettings();
    g_painters.push_back(this);
}

CMenuPainter::~CMenuPainter()
{
    // Unhooked first, so the window no longer calls into an object that is going away.
    if (IsHooked())
        HookWindow(nullptr);
    g_painters.erase(std::remove(g_painters.begin(), g_painters.end(), this), g_painters.end());
    if (g_pMenuPainter == this)
    {
        g_pMenuPainter = nullptr;
        // The table dies with this painter's m_pOwnShared. Borrowers get a null pointer instead,
        // on which WindowProc merely passes messages on until Install gives them a table again.
        for (CMenuPainter* pOther : g_painters)
        {
            if (pOther->m_pShared == m_pShared)
                pOther->m_pShared = nullptr;
        }
    }
}

void CMenuPainter::ReadSystemSettings()
{
    m_cxCheck = GetSystemMetrics(SM_CXMENUCHECK);
    // Only a starting value: OnInitPopup replaces it with a width derived from the images, and a
    // later settings change must not overwrite that.
    if (m_cxColumn == 0)
        m_cxColumn = std::max(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENU));
    NONCLIENTMETRICS metrics{};
    // SystemParametersInfo checks the structure by its size field, so it is set before the call.
    metrics.cbSize = sizeof(metrics);
    m_pMenuFont = std::make_unique<CFont>();
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_pMenuFont->CreateFontIndirect(&metrics.lfMenuFont);
    // Our screen shows every colour as it is given.
    m_clrWhite = GetStockBrushColor(WHITE_BRUSH);
    m_clrLightGray = GetStockBrushColor(LTGRAY_BRUSH);
    m_clrGray = GetStockBrushColor(GRAY_BRUSH);
    m_clrBlack = GetStockBrushColor(BLACK_BRUSH);
    m_clrBtnFace = GetSysColor(COLOR_BTNFACE);
    m_clrBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_clrMenu = GetSysColor(COLOR_MENU);
    m_clrBtnText = GetSysColor(COLOR_BTNTEXT);
    // Drawn once and kept; later calls for a changed setting find the bitmap and skip this.
    if (m_bmpCheck.m_hObject == nullptr)
    {
        // A check mark of the menu-check size: black on white.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        m_bmpCheck.CreateCompatibleBitmap(nullptr, m_cxCheck, m_cxCheck, RGB(255, 255, 255));
        CBitmap* pOld = dc.SelectObject(&m_bmpCheck);
        // Top offset of each of the seven columns, three dots tall. Column 0 covers x 3, y 5 to 7;
        // column 2 is the lowest at x 5, y 7 to 9; column 6 ends the long stroke at x 9, y 3 to 5.
        static const int kRise[7] = {4, 5, 6, 5, 4, 3, 2};
        for (int i = 0; i < 7; ++i)
        {
            for (int k = 0; k < 3; ++k)
                dc.SetPixel(3 + i, kRise[i] + k + 1, RGB(0, 0, 0));
        }
        // The bitmap must leave the DC before the DC is destroyed, or it would remain selected
        // there.
        dc.SelectObject(pOld);
    }
}

BOOL CMenuPainter::Install(CWnd* pFrame)
{
    if (pFrame == nullptr)
        return FALSE;
    // The first painter creates the table and later ones borrow it. Installing the owner again
    // takes neither branch, so its images survive.
    if (g_pMenuPainter == nullptr)
    {
        g_pMenuPainter = this;
        m_pOwnShared = std::make_unique<Shared>();
        m_pShared = m_pOwnShared.get();
    }
    else if (g_pMenuPainter != this)
    {
        m_pShared = g_pMenuPainter->m_pShared;
    }
    const CSize size = m_pShared->sizeImage;
    // While no source has set the size there is nothing to allocate; DrawImage makes the scratch
    // bitmap itself when it is absent or has another size.
    if (size.cx > 0 && size.cy > 0)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        m_bmpScratch.DeleteObject();
        m_bmpScratch.CreateCompatibleBitmap(nullptr, size.cx, size.cy);
    }
    return HookWindow(pFrame);
}

CMenuPainter* CMenuPainter::GetMenuPainter()
{
    return g_pMenuPainter;
}

UINT CMenuPainter::InitPopupMessage()
{
    // Gives senders the number that WindowProc handles as a popup opening, without needing a
    // painter object.
    return RegisterWindowMessage(kMessageNames[0]);
}

bool CMenuPainter::IsPainterItem(ULONG_PTR dwItemData)
{
    // Item data may belong to anyone, so it is looked up as a number and not dereferenced. Callers
    // test this before indexing ItemRecords(), because operator[] would insert an empty pointer
    // for an unknown key.
    return dwItemData != 0 && ItemRecords().count(dwItemData) != 0;
}

// ---------------------------------------------------------------------------
// the image table

int CMenuPainter::AddMasked(CBitmap* pBitmap, COLORREF clrMask)
{
    // Returns the index of the first image added, or -1 on failure. A strip wider than the image
    // size is cut by the list into several images with consecutive indices.
    if (m_pShared == nullptr || pBitmap == nullptr || pBitmap->m_hObject == nullptr)
        return -1;
    // A lone image sets the size when no source has.
    if (m_pShared->sizeImage.cx <= 0)
        m_pShared->sizeImage = GetBitmapSize(*pBitmap);
    // The list's image size is fixed at creation, which is why sizeImage has to be settled above.
    if (m_pShared->images.m_hImageList == nullptr)
        m_pShared->images.Create(m_pShared->sizeImage.cx, m_pShared->sizeImage.cy, ILC_COLOR24 | ILC_MASK, 0, 10);
    // Every pixel within 16 of the mask colour (white in the two-colour
    // copy) takes the mask colour itself, which the list masks out.
    CBitmap near;
    if (!near.Attach(CreateDisabledBitmap(*pBitmap, clrMask)))
        return -1;
    // The recolouring happens in a converted copy, so the caller's bitmap keeps its pixels.
    QImage image = pBitmap->ToImage().convertToFormat(QImage::Format_RGB32);
    const QImage marks = near.ToImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height() && y < marks.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* mark = reinterpret_cast<const QRgb*>(marks.constScanLine(y));
        for (int x = 0; x < image.width() && x < marks.width(); ++x)
        {
            // The top byte of an RGB32 pixel is no part of the colour and is masked off before
            // comparing.
            if ((mark[x] & 0xFFFFFF) == 0xFFFFFF)
                row[x] = ToRgb(clrMask);
        }
    }
    CBitmap copy;
    if (!copy.CreateFromImage(image))
        return -1;
    return m_pShared->images.Add(&copy, clrMask);
}

int CMenuPainter::AddImage(CBitmap* pBitmap)
{
    // The button face colour serves as mask, so that background turns transparent. The image is
    // tied to no command here; AddStrip does that for strips.
    return AddMasked(pBitmap, m_clrBtnFace);
}

int CMenuPainter::AddCommandBitmap(UINT nID, CBitmap* pBitmap, COLORREF clrMask)
{
    if (m_pShared == nullptr || pBitmap == nullptr)
        return -1;
    if (m_pShared->sizeImage.cx <= 0)
        m_pShared->sizeImage = GetBitmapSize(*pBitmap);
    // Exactly one image is wanted: a wider bitmap would be cut into several and a smaller one
    // would not fill its cell.
    if (GetBitmapSize(*pBitmap) != m_pShared->sizeImage)
        return -1;
    const int nImage = AddMasked(pBitmap, clrMask);
    // Assignment replaces an image the command already had, whereas AddStrip leaves the earlier
    // one in place.
    if (nImage >= 0)
        m_pShared->imageOfCommand[nID] = nImage;
    return nImage;
}

BOOL CMenuPainter::AddToolBarResource(const CToolBarResource& resource, CBitmap* pStrip)
{
    // A resource's zero ids are its separators; every other button is plain.
    std::vector<CToolBarButtonImage> buttons;
    buttons.reserve(resource.nCount);
    // Style 0 marks a plain enabled button, the only kind whose image AddStrip lends to a command.
    for (std::size_t i = 0; i < resource.nCount; ++i)
        buttons.push_back({resource.pButtons[i], resource.pButtons[i] == 0 ? kSeparatorStyle : 0u});
    if (!AddStrip(CSize(resource.cxButton, resource.cyButton), pStrip, buttons))
        return FALSE;
    // Recorded only after the strip was accepted, so the list names no resource that failed.
    m_arrResourceNames.push_back(resource.nID);
    return TRUE;
}

BOOL CMenuPainter::AddToolBarResource(UINT nID)
{
    const CToolBarResource* pResource = FindProgramToolBar(nID);
    if (pResource == nullptr)
        return FALSE;
    // A local strip is enough, because AddMasked hands the image list a copy and keeps no pointer
    // to it.
    CBitmap strip;
    if (!strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(nID))))
        return FALSE;
    return AddToolBarResource(*pResource, &strip);
}

BOOL CMenuPainter::AddToolBarResources(const UINT* pIDs, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        // Stops at the first failure; the resources added before it stay in the table.
        if (!AddToolBarResource(pIDs[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL CMenuPainter::AddToolBarImages(const void* pBar, CSize sizeImage, CBitmap* pStrip,
                                    std::span<const CToolBarButtonImage> buttons)
{
    if (!AddStrip(sizeImage, pStrip, buttons))
        return FALSE;
    // pBar serves purely as an identity: it is compared and stored, not dereferenced here, and is
    // listed once however often it is passed.
    if (std::find(m_arrToolBars.begin(), m_arrToolBars.end(), pBar) == m_arrToolBars.end())
        m_arrToolBars.push_back(pBar);
    return TRUE;
}

BOOL CMenuPainter::AddStrip(CSize sizeImage, CBitmap* pStrip, std::span<const CToolBarButtonImage> buttons)
{
    if (m_pShared == nullptr || pStrip == nullptr || pStrip->m_hObject == nullptr)
        return FALSE;
    CSize& shared = m_pShared->sizeImage;
    // The first source decides the size for the whole table; a strip with another button size is
    // then turned away before anything is added.
    if (shared.cx <= 0)
        shared = sizeImage;
    if (sizeImage != shared)
        return FALSE;
    // The count before adding is the index the strip's first image will get. With 5 images
    // present, the buttons 10, separator, 11 map command 10 to image 5 and command 11 to image 6.
    const int nFirst = m_pShared->images.m_hImageList != nullptr ? m_pShared->images.GetImageCount() : 0;
    if (AddImage(pStrip) < 0)
        return FALSE;
    const int nEnd = m_pShared->images.GetImageCount();
    // Every button but a separator has its image in the strip, in order;
    // only enabled plain buttons lend theirs to menus, and a command keeps
    // the first image it was given.
    int nNext = nFirst;
    for (const CToolBarButtonImage& button : buttons)
    {
        // A strip with fewer images than buttons leaves the remaining commands without one,
        // instead of giving them indices past the end.
        if (nNext >= nEnd)
            break;
        if (LOWORD(button.nStyle) & kSeparatorStyle)
            continue;
        // The index advances even for a button whose style keeps it from lending its image, since
        // its picture still takes up a place in the strip.
        const int nImage = nNext++;
        if (button.nStyle == 0)
            m_pShared->imageOfCommand.emplace(button.nID, nImage);
    }
    return TRUE;
}

int CMenuPainter::ImageIndexOf(UINT nID) const
{
    // A missing table and an unknown command both give -1, so callers need a single test.
    if (m_pShared == nullptr)
        return -1;
    const auto it = m_pShared->imageOfCommand.find(nID);
    return it != m_pShared->imageOfCommand.end() ? it->second : -1;
}

int CMenuPainter::GetCommandImage(UINT nID) const
{
    return ImageIndexOf(nID);
}

CSize CMenuPainter::GetImageSize() const
{
    return m_pShared != nullptr ? m_pShared->sizeImage : CSize(0, 0);
}

BOOL CMenuPainter::SetSpacious(BOOL bSpacious)
{
    // Spacing adds 6 pixels to the row height and, from the next popup that opens, to the image
    // column. The old setting is returned so a caller can put it back.
    const BOOL bOld = m_bSpacious;
    m_bSpacious = bSpacious;
    return bOld;
}

CBitmap* CMenuPainter::GetCommandBitmap(UINT nID, BOOL bKeepColours)
{
    // The caller owns the returned bitmap and has to delete it; a command without an image gives
    // null.
    const int nImage = ImageIndexOf(nID);
    if (nImage < 0)
        return nullptr;
    const CSize size = m_pShared->sizeImage;
    auto* pBitmap = new CBitmap;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The ground is the button face colour, which shows wherever the image is transparent.
    pBitmap->CreateCompatibleBitmap(nullptr, size.cx, size.cy, m_clrBtnFace);
    CBitmap* pOld = dc.SelectObject(pBitmap);
    m_pShared->images.Draw(&dc, nImage, CPoint(0, 0), ILD_TRANSPARENT);
    // Taken out of the DC before its colours are replaced or it is handed to the caller.
    dc.SelectObject(pOld);
    if (!bKeepColours)
    {
        // Eight colours form four pairs, each fixed stock colour followed by its system
        // counterpart; the count passed below is that of the pairs.
        const COLORREF pairs[] = {m_clrWhite, m_clrBtnHighlight, m_clrLightGray, m_clrBtnFace,
                                  m_clrGray,  m_clrBtnShadow,    m_clrBlack,     m_clrBtnText};
        ReplaceBitmapColors(pBitmap, pairs, 4);
    }
    return pBitmap;
}

void CMenuPainter::Clear()
{
    // The table is shared, so the images vanish for every painter that borrows it. With the size
    // back at zero, the next source may choose a new one.
    if (m_pShared != nullptr)
    {
        m_pShared->images.DeleteImageList();
        m_pShared->imageOfCommand.clear();
        m_pShared->sizeImage = CSize(0, 0);
    }
    m_arrResourceNames.clear();
    m_arrToolBars.clear();
    // ConvertMenu and DrawItem accept a missing font and use the one already in their DC;
    // ReadSystemSettings creates it anew.
    m_pMenuFont.reset();
}

// ---------------------------------------------------------------------------
// converting menus

int CMenuPainter::ConvertMenu(HMENU hMenu, BOOL bToOwnerDraw)
{
    // Works both ways: TRUE turns items into owner-draw ones and creates their records, FALSE
    // restores them from those records. The result is the widest accelerator among the items
    // converted by this call, 0 when there is none.
    int cxAccelMax = 0;
    const int nCount = ::GetMenuItemCount(hMenu);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Widths must be measured in the font DrawItem uses, or labels and accelerators would not fit
    // the space reserved.
    CFont* pOldFont = m_pMenuFont != nullptr ? dc.SelectObject(m_pMenuFont.get()) : nullptr;
    for (int nPos = 0; nPos < nCount; ++nPos)
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_CHECKMARKS | MIIM_BITMAP;
        if (!::GetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &info))
            continue;
        if (!bToOwnerDraw)
        {
            if (!IsPainterItem(info.dwItemData))
                continue;
            const ItemRecord& record = *ItemRecords()[info.dwItemData];
            MENUITEMINFO back{};
            back.cbSize = sizeof(back);
            back.fMask = MIIM_TYPE | MIIM_DATA;
            back.fType = record.fType;
            // MIIM_TYPE sets type and content together, and for a bitmap item the content pointer
            // carries the bitmap handle instead of text.
            back.dwTypeData = (record.fType & MFT_BITMAP) ? reinterpret_cast<LPSTR>(record.hbmpItem)
                                                          : const_cast<LPSTR>(record.text.GetString());
            // Zero data makes the item an ordinary one again. Its record stays in the map, as
            // OnMenuClosed drops all of them afterwards.
            back.dwItemData = 0;
            ::SetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &back);
            continue;
        }
        // Another owner's items stay as they are.
        if ((info.fType & MFT_OWNERDRAW) || (info.dwItemData != 0 && !IsPainterItem(info.dwItemData)))
            continue;
        auto record = std::make_unique<ItemRecord>();
        record->hMenu = hMenu;
        record->fType = info.fType;
        record->wID = info.wID;
        record->hbmpChecked = info.hbmpChecked;
        record->hbmpUnchecked = info.hbmpUnchecked;
        if (info.fType & MFT_BITMAP)
        {
            // Kept because the item loses its bitmap type below and gets it back from here on
            // restoring.
            record->hbmpItem = info.hbmpItem;
            // The bitmap is taken over only while the command has no image, so a toolbar's image
            // wins over it.
            if (ImageIndexOf(info.wID) < 0 && info.hbmpItem != nullptr && m_pShared != nullptr &&
                m_pShared->sizeImage.cx > 0)
            {
                // Its bitmap, centred on the menu colour, becomes its image.
                const CSize size = m_pShared->sizeImage;
                const CSize own = GetBitmapSize(info.hbmpItem);
                CBitmap image;
                CDC mem;
                mem.CreateCompatibleDC(nullptr);
                image.CreateCompatibleBitmap(nullptr, size.cx, size.cy, m_clrMenu);
                CBitmap* pOld = mem.SelectObject(&image);
                CDC src;
                src.CreateCompatibleDC(nullptr);
                CBitmap* pOldSrc = src.SelectObject(CBitmap::FromHandle(info.hbmpItem));
                // With 16-pixel images a 12-pixel bitmap lands at (16 - 12) / 2 = 2; a 20-pixel
                // one starts at -2 and is cropped equally on both sides.
                mem.BitBlt((size.cx - own.cx) / 2, (size.cy - own.cy) / 2, own.cx, own.cy, &src, 0, 0, SRCCOPY);
                src.SelectObject(pOldSrc);
                mem.SelectObject(pOld);
                // Using the ground colour as mask makes the border around the centred bitmap
                // transparent.
                const int nImage = AddMasked(&image, m_clrMenu);
                if (nImage >= 0)
                    m_pShared->imageOfCommand[info.wID] = nImage;
            }
        }
        else if (!(info.fType & MFT_SEPARATOR))
        {
            ::CMenu::FromHandle(hMenu)->GetMenuString(static_cast<UINT>(nPos), record->text, MF_BYPOSITION);
            CString label;
            CString accel;
            SplitAtTab(record->text, label, accel);
            CRect rc(0, 0, 0, 0);
            // DT_CALCRECT only computes the rectangle and draws nothing.
            dc.DrawText(label, &rc, DT_SINGLELINE | DT_CALCRECT);
            record->cxLabel = rc.Width();
            if (!accel.IsEmpty())
            {
                CRect rcAccel(0, 0, 0, 0);
                dc.DrawText(accel, &rcAccel, DT_SINGLELINE | DT_CALCRECT);
                cxAccelMax = std::max(cxAccelMax, static_cast<int>(rcAccel.Width()));
            }
        }
        // Looked up after the bitmap branch, which may just have given this command its image.
        record->nImage = ImageIndexOf(info.wID);
        // The address is taken while the local pointer still owns the record; moving the owner
        // into the map leaves the record where it is, so the key stays valid.
        const auto key = reinterpret_cast<ULONG_PTR>(record.get());
        MENUITEMINFO owner{};
        owner.cbSize = sizeof(owner);
        owner.fMask = MIIM_TYPE | MIIM_DATA;
        // Flags such as separator and radio check are kept; only the bitmap type gives way to
        // owner drawing.
        owner.fType = (info.fType & ~MFT_BITMAP) | MFT_OWNERDRAW;
        owner.dwItemData = key;
        // Stored before the item refers to it, so a measure or draw message finds the record at
        // once.
        ItemRecords()[key] = std::move(record);
        ::SetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &owner);
    }
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
    return cxAccelMax;
}

void CMenuPainter::OnInitPopup(HMENU hMenu, BOOL bSysMenu)
{
    // The system menu keeps its standard look, and without a table there is nowhere to note the
    // popup.
    if (bSysMenu || m_pShared == nullptr || !::IsMenu(hMenu))
        return;
    const int cxAccel = ConvertMenu(hMenu, TRUE);
    auto& menus = m_pShared->menus;
    auto it =
        std::find_if(menus.begin(), menus.end(), [hMenu](const Shared::MenuRecord& r) { return r.hMenu == hMenu; });
    if (it == menus.end())
        menus.push_back({hMenu, cxAccel});
    else
        it->cxAccel = std::max(it->cxAccel, cxAccel);
    // An image 16 wide gives a column of 18 pixels, or 24 when spacious.
    m_cxColumn = m_pShared->sizeImage.cx + 2 + (m_bSpacious ? 6 : 0);
}

void CMenuPainter::OnMenuClosed()
{
    if (m_pShared == nullptr)
        return;
    for (const Shared::MenuRecord& menu : m_pShared->menus)
    {
        // A popup may have been destroyed since it was opened; its handle is then passed over.
        if (::IsMenu(menu.hMenu))
            ConvertMenu(menu.hMenu, FALSE);
    }
    m_pShared->menus.clear();
    // The records go last, because restoring reads each item's type, text and bitmap from them.
    ItemRecords().clear();
}

// ---------------------------------------------------------------------------
// measuring and drawing

void CMenuPainter::MeasureItem(MEASUREITEMSTRUCT* pMeasure)
{
    // Requires item data that passed IsPainterItem, as WindowProc checks before each call.
    const ItemRecord& record = *ItemRecords()[pMeasure->itemData];
    if (record.fType & MFT_SEPARATOR)
    {
        // Width 0 lets the other items alone decide how wide the menu becomes.
        pMeasure->itemWidth = 0;
        pMeasure->itemHeight = 6;
        return;
    }
    int cxAccel = 0;
    for (const Shared::MenuRecord& menu : m_pShared->menus)
    {
        if (menu.hMenu == record.hMenu)
            cxAccel = menu.cxAccel;
    }
    // A label of 80, a column of 18 and a check width of 13 give 80 + 36 - 13 + 4 = 107; a popup
    // whose widest accelerator is 40 adds 40 + 13 + 4, making 164.
    int cx = record.cxLabel + 2 * m_cxColumn - GetSystemMetrics(SM_CXMENUCHECK) + 4;
    if (cxAccel > 0)
        cx += cxAccel + m_cxCheck + 4;
    // The system's menu height is the minimum: images 15 high need 17 pixels, or 23 when spacious,
    // and a menu height of 19 wins over the 17.
    const int cy = std::max(m_pShared->sizeImage.cy + 2 + (m_bSpacious ? 6 : 0), GetSystemMetrics(SM_CYMENU));
    // Clamped before the conversion, since a negative sum would become a huge unsigned width.
    pMeasure->itemWidth = static_cast<UINT>(std::max(cx, 0));
    pMeasure->itemHeight = static_cast<UINT>(cy);
}

void CMenuPainter::DrawMark(CDC* pDC, const CRect& rcColumn, HBITMAP hBitmap, bool bDisabled)
{
    const CSize size = GetBitmapSize(hBitmap);
    const CPoint at(rcColumn.left + (rcColumn.Width() - size.cx) / 2, rcColumn.top + (rcColumn.Height() - size.cy) / 2);
    // DrawState produces the greyed look by itself, so the recolouring below is for enabled marks
    // only.
    if (bDisabled)
    {
        pDC->DrawState(at, size, CBitmap::FromHandle(hBitmap), DST_BITMAP | DSS_DISABLED);
        return;
    }
    // White pixels take the menu colour.
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap copy;
    // The mark may be the menu item's own bitmap, so white is replaced in a copy.
    copy.CreateCompatibleBitmap(nullptr, size.cx, size.cy);
    CBitmap* pOld = mem.SelectObject(&copy);
    CDC src;
    src.CreateCompatibleDC(pDC);
    CBitmap* pOldSrc = src.SelectObject(CBitmap::FromHandle(hBitmap));
    mem.BitBlt(0, 0, size.cx, size.cy, &src, 0, 0, SRCCOPY);
    src.SelectObject(pOldSrc);
    if (QImage* pPixels = mem.GetPixels())
    {
        const QRgb white = qRgb(255, 255, 255);
        for (int y = 0; y < pPixels->height(); ++y)
            for (int x = 0; x < pPixels->width(); ++x)
                if ((pPixels->pixel(x, y) & 0xFFFFFF) == (white & 0xFFFFFF))
                    pPixels->setPixel(x, y, ToRgb(m_clrMenu));
    }
    pDC->BitBlt(at.x, at.y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

void CMenuPainter::DrawImage(CDC* pDC, const CRect& rcColumn, const ItemRecord& record, UINT nState, bool bRadio)
{
    const CSize size = m_pShared->sizeImage;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    // The size may have been set or changed after Install, so the scratch bitmap is checked on
    // each drawing.
    if (m_bmpScratch.m_hObject == nullptr || GetBitmapSize(m_bmpScratch) != size)
    {
        m_bmpScratch.DeleteObject();
        m_bmpScratch.CreateCompatibleBitmap(nullptr, size.cx, size.cy);
    }
    CBitmap* pOld = mem.SelectObject(&m_bmpScratch);
    // The bitmap still holds the item drawn before; filling it removes that and gives transparent
    // pixels the menu colour.
    mem.FillSolidRect(0, 0, size.cx, size.cy, m_clrMenu);
    m_pShared->images.Draw(&mem, record.nImage, CPoint(0, 0), ILD_TRANSPARENT);
    const bool bDisabled = (nState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    QImage* pPixels = mem.GetPixels();
    if (pPixels != nullptr)
    {
        const auto close = [](COLORREF a, COLORREF b) { return IsColorClose(a, b); };
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        for (int y = 0; y < pPixels->height(); ++y)
        {
            // Each row is cleared inwards from both ends up to the first pixel of another colour,
            // so light grey inside the image survives. Radio items get no other recolouring.
            if (bRadio && !bDisabled)
            {
                // The light grey of each row's ends becomes the menu colour.
                for (int x = 0; x < pPixels->width() && ToColorRef(pPixels->pixel(x, y)) == m_clrLightGray; ++x)
                    pPixels->setPixel(x, y, ToRgb(m_clrMenu));
                for (int x = pPixels->width() - 1; x >= 0 && ToColorRef(pPixels->pixel(x, y)) == m_clrLightGray; --x)
                    pPixels->setPixel(x, y, ToRgb(m_clrMenu));
                continue;
            }
            for (int x = 0; x < pPixels->width(); ++x)
            {
                const COLORREF c = ToColorRef(pPixels->pixel(x, y));
                COLORREF to = c;
                if (bDisabled)
                {
                    // Light pixels turn white, which DrawState leaves out of the greyed shape. A
                    // sum of 600, as in 200, 200, 200, passes the limit; light grey 192, 192, 192
                    // adds up to exactly 576 and needs its own test.
                    if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 576 || close(c, highlight) ||
                        close(c, m_clrMenu) || close(c, m_clrLightGray))
                        to = RGB(255, 255, 255);
                }
                else if (c == m_clrWhite)
                    to = m_clrBtnHighlight;
                else if (close(c, m_clrLightGray))
                    to = m_clrMenu;
                else if (close(c, m_clrGray))
                    to = m_clrBtnShadow;
                else if (close(c, m_clrBlack))
                    to = m_clrBtnText;
                if (to != c)
                    pPixels->setPixel(x, y, ToRgb(to));
            }
        }
    }
    // A bitmap can be selected into only one DC at a time, so it has to be released before
    // DrawState draws from it; the enabled path selects it again for the copy.
    mem.SelectObject(pOld);
    const CPoint at(rcColumn.left + (rcColumn.Width() - size.cx) / 2, rcColumn.top + (rcColumn.Height() - size.cy) / 2);
    if (bDisabled)
    {
        pDC->DrawState(at, size, &m_bmpScratch, DST_BITMAP | DSS_DISABLED);
        return;
    }
    pOld = mem.SelectObject(&m_bmpScratch);
    pDC->BitBlt(at.x, at.y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

void CMenuPainter::DrawItem(const DRAWITEMSTRUCT* pDraw)
{
    // As in MeasureItem, the item data must have passed IsPainterItem.
    const ItemRecord& record = *ItemRecords()[pDraw->itemData];
    CDC* pDC = pDraw->hDC;
    const CRect rc(pDraw->rcItem);
    if (record.fType & MFT_SEPARATOR)
    {
        // In an item 6 high starting at 0, the shadow line falls on row 2 and the highlight on row
        // 3.
        const int y = rc.top + rc.Height() / 2 - 1;
        pDC->FillSolidRect(rc.left, rc.top, rc.Width(), rc.Height(), m_clrMenu);
        pDC->FillSolidRect(rc.left, y, rc.Width(), 1, m_clrBtnShadow);
        pDC->FillSolidRect(rc.left, y + 1, rc.Width(), 1, m_clrBtnHighlight);
        return;
    }
    const UINT nState = pDraw->itemState;
    const bool bSelected = (nState & ODS_SELECTED) != 0;
    const bool bDisabled = (nState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool bChecked = (nState & ODS_CHECKED) != 0;
    COLORREF clrText = GetSysColor(COLOR_MENUTEXT);
    COLORREF clrBack = m_clrMenu;
    bool bFrame = false;
    if (bSelected)
    {
        clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        clrBack = GetSysColor(COLOR_HIGHLIGHT);
        bFrame = true;
    }
    // Tested after the selection, so a disabled item under the cursor keeps the highlight
    // background but has grey text and no frame.
    if (bDisabled)
    {
        clrText = GetSysColor(COLOR_GRAYTEXT);
        bFrame = false;
    }
    const CRect rcColumn(rc.left, rc.top, rc.left + m_cxColumn, rc.bottom);
    // The image column stays in the menu colour even when selected; clrBack fills only the part to
    // its right.
    pDC->FillSolidRect(&rcColumn, m_clrMenu);
    if (record.nImage < 0)
    {
        // A checked item uses its own bitmap or else the painter's check mark. An unchecked one
        // shows a mark only if it has a bitmap for that state.
        const HBITMAP hMark =
            bChecked ? (record.hbmpChecked != nullptr ? record.hbmpChecked : static_cast<HBITMAP>(m_bmpCheck.m_hObject))
                     : record.hbmpUnchecked;
        if (hMark != nullptr)
            DrawMark(pDC, rcColumn, hMark, bDisabled);
        else
            bFrame = false;
    }
    else
    {
        DrawImage(pDC, rcColumn, record, nState, (record.fType & MFT_RADIOCHECK) != 0);
    }
    if (bChecked && !bSelected)
    {
        // The column is dithered and sunk like a pressed button.
        CDC* pTarget = pDC;
        if (QImage* pPixels = pTarget->GetPixels())
        {
            // GetPixels gives the raw image, so logical coordinates have to be shifted by the
            // viewport origin.
            const CPoint org = pTarget->GetViewportOrg();
            const QRgb menu = ToRgb(m_clrMenu);
            const QRgb hilite = ToRgb(m_clrBtnHighlight);
            for (int y = rcColumn.top; y < rcColumn.bottom; ++y)
            {
                // The start shifts by one on each odd row: even rows touch offsets 0, 2, 4 and odd
                // rows 1, 3, 5, which makes a checkerboard.
                for (int x = rcColumn.left + ((y - rcColumn.top) & 1); x < rcColumn.right; x += 2)
                {
                    const QPoint p(x + org.x, y + org.y);
                    if (!pPixels->rect().contains(p))
                        continue;
                    const QRgb c = pPixels->pixel(p) | 0xFF000000;
                    // Only these two colours are swapped, so the image or mark already drawn keeps
                    // its other pixels.
                    if (c == (menu | 0xFF000000))
                        pPixels->setPixel(p, hilite);
                    else if (c == (hilite | 0xFF000000))
                        pPixels->setPixel(p, menu);
                }
            }
        }
        pDC->Draw3dRect(&rcColumn, m_clrBtnShadow, m_clrBtnHighlight);
    }
    else if (bFrame)
    {
        pDC->Draw3dRect(&rcColumn, m_clrBtnHighlight, m_clrBtnShadow);
    }
    pDC->FillSolidRect(rcColumn.right, rc.top, rc.right - rcColumn.right, rc.Height(), clrBack);
    // Leaves 4 pixels after the column and, on the right, the check width plus 4, matching what
    // MeasureItem reserved.
    CRect rcText(rcColumn.right + 4, rc.top, rc.right - m_cxCheck - 4, rc.bottom);
    CString label;
    CString accel;
    SplitAtTab(record.text, label, accel);
    int cxAccel = 0;
    for (const Shared::MenuRecord& menu : m_pShared->menus)
    {
        if (menu.hMenu == record.hMenu)
            cxAccel = menu.cxAccel;
    }
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = m_pMenuFont != nullptr ? pDC->SelectObject(m_pMenuFont.get()) : nullptr;
    const COLORREF oldColor = pDC->GetTextColor();
    const auto drawTexts = [&](const CRect& r) {
        CRect rl(r);
        pDC->DrawText(label, &rl, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!accel.IsEmpty())
        {
            // Accelerators are left-aligned from a common start: with a right edge of 200 and a
            // width of 40 they begin at 156.
            CRect ra(r.right - cxAccel - 4, r.top, r.right, r.bottom);
            pDC->DrawText(accel, &ra, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
    };
    // The embossed look is a light copy one pixel down and right, drawn first so that the grey
    // text lies over it. It is left out on the highlight background.
    if (bDisabled && !bSelected)
    {
        pDC->SetTextColor(m_clrBtnHighlight);
        CRect shadow(rcText);
        shadow.OffsetRect(1, 1);
        drawTexts(shadow);
    }
    pDC->SetTextColor(clrText);
    // A second copy one pixel to the right thickens the strokes, so the default item looks bold
    // without another font.
    if (nState & ODS_DEFAULT)
    {
        CRect bold(rcText);
        bold.OffsetRect(1, 0);
        drawTexts(bold);
    }
    drawTexts(rcText);
    // The DC came with the message, so its colour, font and background mode are put back; the font
    // must also be out of it before the painter can replace it.
    pDC->SetTextColor(oldColor);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
}

LRESULT CMenuPainter::OnMenuChar(UINT nChar, HMENU hMenu)
{
    // Result 0 means no answer, and WindowProc then lets the message go on.
    if (!::IsMenu(hMenu))
        return 0;
    const int upper = std::toupper(static_cast<int>(nChar & 0xFF));
    const int nCount = ::GetMenuItemCount(hMenu);
    int nFirst = -1;
    int nMatches = 0;
    int nHilite = -1;
    for (int nPos = 0; nPos < nCount; ++nPos)
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_STATE;
        if (!::GetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &info) || !IsPainterItem(info.dwItemData))
            continue;
        // Owner-draw items have no text the system could search, so the mnemonic comes from the
        // record. A character code above 0xFF matches nothing.
        if (MnemonicOf(ItemRecords()[info.dwItemData]->text) != upper || (nChar & 0xFF00) != 0)
            continue;
        if (nFirst < 0)
            nFirst = nPos;
        ++nMatches;
        if (info.fState & MFS_HILITE)
            nHilite = nPos;
    }
    if (nMatches == 0)
        return 0;
    // A single match is executed at once. The action in the high word keeps the result nonzero
    // even for position 0, so it cannot be mistaken for no match.
    if (nMatches == 1)
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(nFirst), MNC_EXECUTE));
    // With several matches nothing is executed: the highlighted one is selected, or the first if
    // none is highlighted.
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(nHilite >= 0 ? nHilite : nFirst), MNC_SELECT));
}

// ---------------------------------------------------------------------------
// the hook

LRESULT CMenuPainter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before Install, or after the table's owner is gone, the painter is transparent to its
    // window.
    if (m_pShared == nullptr)
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    switch (message)
    {
    case WM_INITMENUPOPUP:
        // The window goes first, because it may still change the popup's items; conversion then
        // copies their final text.
        CSubclassWnd::WindowProc(message, wParam, lParam);
        OnInitPopup(reinterpret_cast<HMENU>(wParam), HIWORD(lParam));
        return 0;
    case WM_MEASUREITEM: {
        auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Owner-draw controls and other owners' menu items fail this test and go on to the window.
        if (pMeasure != nullptr && pMeasure->CtlType == ODT_MENU && IsPainterItem(pMeasure->itemData))
        {
            MeasureItem(pMeasure);
            return 0;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* pDraw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (pDraw != nullptr && pDraw->CtlType == ODT_MENU && IsPainterItem(pDraw->itemData))
        {
            DrawItem(pDraw);
            return 0;
        }
        break;
    }
    case WM_MENUSELECT:
        // A high word of 0xFFFF with a null menu handle is how Windows reports that the menu has
        // closed.
        if (HIWORD(wParam) == 0xFFFF && lParam == 0)
            OnMenuClosed();
        break;
    case WM_MENUCHAR:
        if (const LRESULT r = OnMenuChar(LOWORD(wParam), reinterpret_cast<HMENU>(lParam)); r != 0)
            return r;
        break;
    case WM_NOTIFY:
        if (const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
            pHeader != nullptr && static_cast<int>(pHeader->code) == kCustomDraw)
            return 1;
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // Font, sizes and colours are read again, and the message still travels on to the window.
        m_pMenuFont.reset();
        ReadSystemSettings();
        break;
    default:
        // Registered numbers are known only at run time, so they cannot be case labels and are
        // compared here.
        if (message == m_nMsg[0])
        {
            // The in-place frame's popup: its own handling was done there.
            OnInitPopup(reinterpret_cast<HMENU>(wParam), static_cast<BOOL>(lParam >> 16));
            return 0;
        }
        if (message == m_nMsg[1])
        {
            auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (pMeasure != nullptr && pMeasure->CtlType == ODT_MENU && IsPainterItem(pMeasure->itemData))
            {
                MeasureItem(pMeasure);
                // The registered forms answer 1 for a handled item, where the window messages
                // answer 0.
                return 1;
            }
        }
        else if (message == m_nMsg[2])
        {
            const auto* pDraw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (pDraw != nullptr && pDraw->CtlType == ODT_MENU && IsPainterItem(pDraw->itemData))
            {
                DrawItem(pDraw);
                return 1;
            }
        }
        else if (message == m_nMsg[3])
        {
            // Unlike the handled measure and draw forms, this one also continues to the base
            // class.
            if (HIWORD(wParam) == 0xFFFF && lParam == 0)
                OnMenuClosed();
        }
        else if (message == m_nMsg[4])
        {
            if (const LRESULT r = OnMenuChar(LOWORD(wParam), reinterpret_cast<HMENU>(lParam)); r != 0)
                return r;
        }
        else if (message == m_nMsg[5])
        {
            if (const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
                pHeader != nullptr && static_cast<int>(pHeader->code) == kCustomDraw)
                return 1;
        }
        break;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}
