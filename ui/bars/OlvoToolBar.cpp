/*
 * Runs a toolbar that can dock or float, hosts combo boxes among its buttons, switches between
 * normal and doubled pictures, and paints extra button states over what its base class has drawn.
 * A combo box shares its command ID with the separator that reserves its room, and lookup, width
 * and deletion go by that ID. CreateEx must come before InsertButton, which relies on the image
 * size measured there. While the bar is large, pictures are added and replaced in both the large
 * list and the kept normal one, so one index serves both.
 */
#include "ui/bars/OlvoToolBar.h"

#include "ui/bars/MenuPainter.h"

#include "foundation/device/BitmapTools.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/window/WindowUtil.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/ToolTipCtrl.h"

#include <QImage>
#include <QThread>

#include <algorithm>

IMPLEMENT_DYNAMIC(COlvoToolBar, CBarCore)

std::vector<COlvoToolBar*> g_toolBars;
// Part of a checked drop-down button last seen under the pointer: -1 for none, 0 for the body, 1
// for the arrow. It is one value shared by the bars, since there is one pointer.
int g_nDropArrowState = -1;

namespace
{

COLORREF Face()
{
    return GetSysColor(COLOR_BTNFACE);
}

// COLORREF has red in its low byte and QRgb has blue there, so the channels are taken apart and
// put together again: 0x00C8D0D4 becomes 0xFFD4D0C8.
QRgb ToQRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// The image and its mask as the bar adds it: pixels within 16 of the button
// face are the mask, blackened in the image so the image ORs cleanly.
void MaskOnFace(const QImage& source, CBitmap& image, CBitmap& mask)
{
    CBitmap plain;
    plain.CreateFromImage(source);
    mask.Attach(CreateDisabledBitmapBtnFace(plain));
    // RGB32 gives four bytes a pixel, which the QRgb casts below need. If the source already has
    // that format the conversion shares its data, and scanLine detaches before the first write, so
    // the caller's image stays as it was.
    QImage blackened = source.convertToFormat(QImage::Format_RGB32);
    // Rows, not a call per pixel: every button of every bar passes here at
    // start-up.
    const QImage maskImage = mask.ToImage().convertToFormat(QImage::Format_RGB32);
    // The smaller of both sizes bounds the loops, so neither image is read past its end if the two
    // differ.
    const int cx = std::min(blackened.width(), maskImage.width());
    for (int y = 0; y < std::min(blackened.height(), maskImage.height()); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(blackened.scanLine(y));
        const auto* maskRow = reinterpret_cast<const QRgb*>(maskImage.constScanLine(y));
        for (int x = 0; x < cx; ++x)
        {
            // A light mask pixel means transparent. Testing the grey value against 128 accepts
            // near-white as well as pure white.
            if (qGray(maskRow[x]) >= 128)
                row[x] = qRgb(0, 0, 0);
        }
    }
    image.CreateFromImage(blackened);
}

// Image nImage of the list drawn on the button face.
QImage ImageOnFace(CImageList* pList, int nImage, CSize size)
{
    QImage face(size.cx, size.cy, QImage::Format_RGB32);
    face.fill(ToQRgb(Face()));
    CBitmap bitmap;
    bitmap.CreateFromImage(face);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    pList->Draw(&mem, nImage, CPoint(0, 0), ILD_TRANSPARENT);
    // The pixels are copied while the bitmap is still selected, because they belong to the DC's
    // drawing surface and the result has to outlive both mem and bitmap.
    const QImage out = mem.GetPixels()->copy();
    mem.SelectObject(pOld);
    return out;
}

// Takes image 0 as the measure for the whole list, whose images share one size. A null or empty
// list gives 0 by 0, so callers that build a QImage from it raise the size to at least 1.
CSize ImageSizeOf(CImageList* pList)
{
    IMAGEINFO info{};
    if (pList == nullptr || !pList->GetImageInfo(0, &info))
        return CSize(0, 0);
    return CRect(info.rcImage).Size();
}

QImage Doubled(const QImage& image)
{
    // FastTransformation repeats each pixel as a 2 by 2 block. Smooth scaling would blend edge
    // pixels with the face colour, and MaskOnFace picks transparent pixels by their closeness to
    // that colour.
    return image.scaled(image.width() * 2, image.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A bitmap of the asked size, or a blank one on the button face.
QImage ImageOrBlank(CBitmap* pBitmap, int cx, int cy)
{
    if (pBitmap != nullptr && pBitmap->GetSafeHandle() != nullptr)
    {
        const QImage image = pBitmap->ToImage();
        // A picture of another size is not scaled but replaced by the blank one. The blank is all
        // face colour, so MaskOnFace makes it fully transparent and the button shows no picture.
        if (image.width() == cx && image.height() == cy)
            return image;
    }
    QImage blank(std::max(1, cx), std::max(1, cy), QImage::Format_RGB32);
    blank.fill(ToQRgb(Face()));
    return blank;
}

} // namespace

// ---------------------------------------------------------------- hooks

LRESULT CToolBarFrameHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Moves and settings changes of the hooked frame are the cue to look again at which frame
    // holds the bar. This is left out while a dialog is the active window; the message itself is
    // passed on in either case.
    if (!IsDialogWindow(::GetActiveWindow()) && m_pToolBar != nullptr &&
        (message == WM_WININICHANGE || message == WM_WINDOWPOSCHANGED))
        m_pToolBar->FollowDockingFrame();
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- COlvoToolBar

COlvoToolBar::COlvoToolBar() : m_pOwnerThread(QThread::currentThread())
{
    m_hookFrame.m_pToolBar = this;
}

COlvoToolBar::~COlvoToolBar()
{
    // The hooks come off first, since m_hookFrame calls back into this bar through m_pToolBar and
    // a message arriving later would reach a destroyed object.
    m_hookFrame.HookWindow(static_cast<HWND>(nullptr));
    m_hookFloat.HookWindow(static_cast<HWND>(nullptr));
    Forget();
}

// Runs from OnDestroy and again from the destructor. Removing a bar that is not in the list
// changes nothing, so the second call, or one for a bar never created, does no harm.
void COlvoToolBar::Forget()
{
    // A bar that is gone must not be found again (a customisation drag
    // would drop onto it).
    g_toolBars.erase(std::remove(g_toolBars.begin(), g_toolBars.end(), this), g_toolBars.end());
}

BOOL COlvoToolBar::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwCtrlStyle)
{
    m_pParentFrame = pParentWnd;
    if (pParentWnd != nullptr)
        m_hookFrame.HookWindow(pParentWnd);
    // The two style arguments change places here: the base takes the control style before the
    // window style. WS_CLIPCHILDREN keeps the bar's painting off the combo boxes that are its
    // children.
    const BOOL bCreated =
        CToolBar::CreateEx(pParentWnd, dwCtrlStyle | WS_CLIPCHILDREN, dwStyle, CRect(0, 0, 0, 0), GetNextBarId());
    if (bCreated)
        g_toolBars.push_back(this);
    const DWORD dwSize = m_hWnd != nullptr ? static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE)) : 0;
    // The body width is kept because a drop-down button grows to the right by its arrow, and
    // ArrowPart and PaintOver need to know where the body ends. A button is 7 pixels larger than
    // its image each way, so 23 by 22 gives images of 16 by 15.
    m_cxButtonBody = LOWORD(dwSize);
    m_cxImage = LOWORD(dwSize) - 7;
    m_cyImage = HIWORD(dwSize) - 7;
    m_bVisible = (dwStyle & WS_VISIBLE) != 0;
    m_hookFloat.m_hWndTarget = pParentWnd;
    if (m_hWnd != nullptr)
        m_hookFloat.HookWindow(this);
    return bCreated;
}

BOOL COlvoToolBar::LoadToolBar(UINT nIDResource)
{
    if (!CToolBar::LoadToolBar(nIDResource))
        return FALSE;
    // Menus show the same images as the bar's buttons.
    if (CMenuPainter* pPainter = CMenuPainter::GetMenuPainter())
    {
        std::vector<CToolBarButtonImage> buttons;
        for (int i = 0; i < GetCount(); ++i)
            buttons.push_back({GetItemID(i), GetButtonStyle(i)});
        // GetImageStrip hands over a new bitmap, so it is owned here and freed once the painter
        // has been called.
        const std::unique_ptr<CBitmap> pStrip(GetImageStrip());
        pPainter->AddToolBarImages(this, GetImageSize(), pStrip.get(), buttons);
    }
    return TRUE;
}

void COlvoToolBar::ShowBar(BOOL bShow)
{
    // The wish is recorded even without a window, as IsVisible answers from this field until there
    // is one.
    m_bVisible = bShow;
    if (m_hWnd == nullptr)
        return;
    if (IsFloating())
    {
        CFrameWnd* pFrame = GetDockingFrame();
        if (bShow)
        {
            if (pFrame != nullptr && pFrame->IsWindowVisible())
                return;
            // The bar is shown and the frame laid out before the frame itself appears, so that it
            // comes up at its final size. SW_SHOWNOACTIVATE leaves the activation with the window
            // that has it.
            ShowWindow(SW_SHOWNOACTIVATE);
            if (pFrame != nullptr)
            {
                pFrame->RecalcLayout();
                pFrame->ShowWindow(SW_SHOWNOACTIVATE);
            }
        }
        else
        {
            // The frame is hidden before the bar, otherwise it would stand empty on the screen for
            // a moment.
            if (pFrame != nullptr)
                pFrame->ShowWindow(SW_HIDE);
            ShowWindow(SW_HIDE);
        }
        return;
    }
    if (bShow)
    {
        if (!IsWindowVisible())
            ShowWindow(SW_SHOWNOACTIVATE);
    }
    else
    {
        ShowWindow(SW_HIDE);
    }
}

BOOL COlvoToolBar::IsVisible() const
{
    if (m_hWnd == nullptr)
        return m_bVisible;
    return CToolBar::IsVisible();
}

int COlvoToolBar::InsertSeparator(int nIndex)
{
    TBBUTTON sep{};
    sep.fsStyle = TBSTYLE_SEP;
    // -1 means no text. The zero left by the braces would name the first string of the control.
    sep.iString = -1;
    return static_cast<int>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&sep)));
}

// Returns the result of TB_INSERTBUTTON, nonzero on success, and not the index of the new image.
// An ID of 0 asks for a separator and adds no image.
int COlvoToolBar::InsertButton(int nIndex, UINT nID, CBitmap* pBitmap)
{
    if (nID == 0)
        return InsertSeparator(nIndex);
    if (GetImageList() == nullptr)
    {
        m_imageList.DeleteImageList();
        // The ILC_COLOR flags have the value of their bit depth (ILC_COLOR24 is 24), so the
        // display depth can be used as the flag. The list starts empty and grows by 4 images at a
        // time.
        m_imageList.Create(m_cxImage, m_cyImage, static_cast<UINT>(GetDisplayColorDepth()) | ILC_MASK, 0, 4);
        m_imageList.SetBkColor(Face());
        SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageList.GetSafeHandle()));
    }
    const QImage image = ImageOrBlank(pBitmap, m_cxImage, m_cyImage);
    CBitmap bmImage, bmMask;
    int nImage = -1;
    if (m_bLargeButtons && m_pNormalImages != nullptr)
    {
        // The large list shows it doubled; the kept copy holds it as given,
        // so the two stay in step for the way back.
        MaskOnFace(Doubled(image), bmImage, bmMask);
        nImage = GetImageList()->Add(&bmImage, &bmMask);
        CBitmap bmNormal, bmNormalMask;
        MaskOnFace(image, bmNormal, bmNormalMask);
        m_pNormalImages->Add(&bmNormal, &bmNormalMask);
    }
    else
    {
        MaskOnFace(image, bmImage, bmMask);
        nImage = GetImageList()->Add(&bmImage, &bmMask);
    }
    TBBUTTON button{};
    button.iBitmap = nImage;
    button.idCommand = static_cast<int>(nID);
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = TBSTYLE_BUTTON;
    button.iString = -1;
    return static_cast<int>(
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button)));
}

// The bar owns the combo box and the caller only borrows the pointer, which is good until
// DeleteButton or OnDestroy. It is read before the move empties pCombo; on failure the combo box
// is already destroyed, hence nullptr.
CComboBox* COlvoToolBar::AddComboBox(int nIndex, UINT nID, int cx, int cy, DWORD dwStyle)
{
    auto pCombo = std::make_unique<CComboBox>();
    CComboBox* pPlaced = pCombo.get();
    return InsertComboBox(nIndex, nID, std::move(pCombo), cx, cy, dwStyle) ? pPlaced : nullptr;
}

BOOL COlvoToolBar::InsertComboBox(int nIndex, UINT nID, std::unique_ptr<CComboBox> pCombo, int cx, int cy,
                                  DWORD dwStyle)
{
    if (pCombo == nullptr)
        return FALSE;
    // A separator with the combo box's ID reserves the room. It goes in first, so that a refused
    // insertion leaves no window to clean up.
    TBBUTTON place{};
    place.idCommand = static_cast<int>(nID);
    place.fsStyle = TBSTYLE_SEP;
    place.iString = -1;
    if (!SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&place)))
        return FALSE;
    if (!pCombo->Create(dwStyle | WS_VISIBLE | WS_VSCROLL | WS_CHILD, CRect(0, 0, cx, cy), this, nID))
    {
        // No empty place is left behind for a combo box that is not there.
        const int nPlace = CommandToIndex(nID);
        if (nPlace >= 0)
            SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nPlace));
        return FALSE;
    }
    // The font is set before ResizeCombo, which derives a doubled font from the one it finds. The
    // other way round, the plain font would replace the doubled one.
    pCombo->SetFont(GetFont());
    if (m_bLargeButtons)
        ResizeCombo(pCombo.get(), true);
    m_combos.push_back(std::move(pCombo));
    return TRUE;
}

CComboBox* COlvoToolBar::FindCombo(UINT nID) const
{
    for (const auto& p : m_combos)
    {
        // A combo box whose window is gone has no control ID to compare, so it is passed over.
        if (p->GetSafeHwnd() != nullptr && static_cast<UINT>(p->GetDlgCtrlID()) == nID)
            return p.get();
    }
    return nullptr;
}

void COlvoToolBar::DeleteButton(int nIndex)
{
    // The combo box must go while its placeholder can still be read, because the ID that links
    // them comes from that button.
    TBBUTTON b{};
    if (SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b)) && IsControlPlaceholder(b))
    {
        for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        {
            if ((*it)->GetSafeHwnd() != nullptr && (*it)->GetDlgCtrlID() == b.idCommand)
            {
                (*it)->DestroyWindow();
                // Erasing makes the iterator invalid, so the loop has to end here.
                m_combos.erase(it);
                break;
            }
        }
    }
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
}

void COlvoToolBar::SetDropDownButton(UINT nID)
{
    // The current extended style is read and the new bit added, because the set message replaces
    // the whole value and would otherwise drop the others. The bit makes the control draw a
    // separate arrow beside drop-down buttons.
    const DWORD dwEx = static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE));
    SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwEx | TBSTYLE_EX_DRAWDDARROWS));
    for (int i = 0; i < GetCount(); ++i)
    {
        if (GetItemID(i) == nID)
            SetButtonStyle(i, TBSTYLE_DROPDOWN);
    }
}

void COlvoToolBar::SetDropDownButtons(const UINT* pIDs, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        SetDropDownButton(pIDs[i]);
}

BOOL COlvoToolBar::IsDropDownButton(int nIndex) const
{
    // The low word holds the style and the high word the state. This is a test for equality, not
    // for a bit: a button with TBSTYLE_DROPDOWN and TBSTYLE_CHECK (8 + 2 = 10) does not count, and
    // PaintOver and OnMouseMove compare in the same way.
    return LOWORD(GetButtonStyle(nIndex)) == TBSTYLE_DROPDOWN;
}

// Gives the picture to each button with this ID, so the loop does not stop at the first.
// Separators are skipped because their iBitmap is a width and not an image index.
void COlvoToolBar::SetButtonBitmap(UINT nID, CBitmap* pBitmap)
{
    if (pBitmap == nullptr || GetImageList() == nullptr)
        return;
    const QImage image = pBitmap->ToImage();
    for (int i = 0; i < GetCount(); ++i)
    {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        if ((b.fsStyle & TBSTYLE_SEP) || b.idCommand != static_cast<int>(nID))
            continue;
        // The normal-size copy gets the picture too, or the old one would come back when the bar
        // leaves large mode.
        if (m_pNormalImages != nullptr)
        {
            CBitmap bmImage, bmMask;
            MaskOnFace(image, bmImage, bmMask);
            m_pNormalImages->Replace(b.iBitmap, &bmImage, &bmMask);
        }
        CBitmap bmImage, bmMask;
        MaskOnFace(m_bLargeButtons ? Doubled(image) : image, bmImage, bmMask);
        if (GetImageList()->Replace(b.iBitmap, &bmImage, &bmMask))
        {
            CRect rc;
            GetItemRect(i, &rc);
            InvalidateRect(&rc, FALSE);
        }
    }
}

CBitmap* COlvoToolBar::GetButtonBitmap(UINT nID)
{
    const int i = CommandToIndex(nID);
    // The kept normal list goes first, so the result has the normal size even while the bar shows
    // doubled pictures. The caller owns the returned bitmap.
    CImageList* pList = m_pNormalImages != nullptr ? m_pNormalImages.get() : GetImageList();
    if (i < 0 || pList == nullptr)
        return nullptr;
    TBBUTTON b{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    auto* pBitmap = new CBitmap;
    pBitmap->CreateFromImage(ImageOnFace(pList, b.iBitmap, CSize(m_cxImage, m_cyImage)));
    return pBitmap;
}

// Lays the images of the list in use side by side on the face colour: three images of 16 by 15
// make a strip of 48 by 15, and an empty list makes a single pixel. The caller owns the result.
CBitmap* COlvoToolBar::GetImageStrip()
{
    CImageList* pList = GetImageList();
    if (pList == nullptr)
        return nullptr;
    const CSize size = ImageSizeOf(pList);
    const int n = pList->GetImageCount();
    QImage strip(std::max(1, size.cx * n), std::max(1, size.cy), QImage::Format_RGB32);
    strip.fill(ToQRgb(Face()));
    for (int i = 0; i < n; ++i)
    {
        const QImage image = ImageOnFace(pList, i, size);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strip.setPixel(i * size.cx + x, y, image.pixel(x, y));
    }
    auto* pBitmap = new CBitmap;
    pBitmap->CreateFromImage(strip);
    return pBitmap;
}

// Gives the control its font scaled by nNum / nDen, falling back to the bar's font and then to the
// stock GUI font. A negative lfHeight keeps its sign, so -11 doubled is -22.
void COlvoToolBar::SetControlFont(CWnd* pControl, int nNum, int nDen)
{
    CFont* pFont = pControl->GetFont() != nullptr ? pControl->GetFont() : GetFont();
    LOGFONT lf{};
    if (pFont == nullptr || !pFont->GetLogFont(&lf))
    {
        auto* pStock = static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
        if (pStock == nullptr || !pStock->GetLogFont(&lf))
            return;
    }
    lf.lfHeight = lf.lfHeight * nNum / nDen;
    auto pNew = std::make_unique<CFont>();
    if (!pNew->CreateFontIndirect(&lf))
        return;
    pControl->SetFont(pNew.get());
    // A control only refers to its font, so the bar keeps the object. Earlier fonts stay in the
    // list too, and none is freed while a control may still be using it.
    m_fonts.push_back(std::move(pNew));
}

void COlvoToolBar::ResizeCombo(CComboBox* pCombo, bool bLarge)
{
    const bool bVariable = (pCombo->GetStyle() & CBS_OWNERDRAWVARIABLE) != 0;
    const bool bFixed = (pCombo->GetStyle() & CBS_OWNERDRAWFIXED) != 0;
    CRect rcClosed, rcDropped;
    pCombo->GetWindowRect(&rcClosed);
    pCombo->GetDroppedControlRect(&rcDropped);
    // The dropped rectangle includes the closed box, so the difference is the list alone. With 22
    // closed and 122 dropped the list is 100; large mode asks for 44 + 200 = 244, or 44 + 150 =
    // 194 with items of variable height.
    const int cyList = std::max(0, rcDropped.Height() - rcClosed.Height());
    int cx, cy;
    if (bLarge)
    {
        cx = rcClosed.Width() * 2;
        cy = rcClosed.Height() * 2 + (bVariable ? cyList * 3 / 2 : cyList * 2);
    }
    else
    {
        cx = rcClosed.Width() / 2;
        cy = rcClosed.Height() / 2 + (bVariable ? cyList * 2 / 3 : cyList / 2);
    }
    pCombo->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Index -1 stands for the selection field, whose height is kept apart from that of the list
    // items.
    const int cyField = pCombo->GetItemHeight(-1);
    if (cyField > 0)
        pCombo->SetItemHeight(-1, static_cast<UINT>(bLarge ? cyField * 2 : cyField / 2));
    if (bFixed || bVariable)
    {
        const int nNum = bFixed ? 2 : 3, nDen = 2;
        // Fixed-height items share one height, so setting item 0 does for all, while variable ones
        // are set one by one. The loop runs at least once, even for an empty list. An item of 16
        // becomes 32 if fixed and 24 if variable.
        const int nCount = bFixed ? std::min(1, pCombo->GetCount()) : pCombo->GetCount();
        for (int i = 0; i < std::max(1, nCount); ++i)
        {
            const int cyItem = pCombo->GetItemHeight(bFixed ? 0 : i);
            if (cyItem > 0)
                pCombo->SetItemHeight(bFixed ? 0 : i,
                                      static_cast<UINT>(bLarge ? cyItem * nNum / nDen : cyItem * nDen / nNum));
        }
        const int cxDropped = pCombo->GetDroppedWidth();
        if (cxDropped > 0)
            pCombo->SetDroppedWidth(static_cast<UINT>(bLarge ? cxDropped * nNum / nDen : cxDropped * nDen / nNum));
    }
    SetControlFont(pCombo, bLarge ? 2 : 1, bLarge ? 1 : 2);
}

void COlvoToolBar::SetLargeButtons(BOOL bLarge)
{
    // Any nonzero BOOL becomes TRUE, since a 2 compared with the stored TRUE would look like a
    // change and double everything again.
    bLarge = bLarge ? TRUE : FALSE;
    if (bLarge == m_bLargeButtons || m_hWnd == nullptr)
        return;
    CImageList* pList = GetImageList();
    if (bLarge)
    {
        const CSize sizeImage = pList != nullptr ? ImageSizeOf(pList) : CSize(m_cxImage, m_cyImage);
        const DWORD dwSize = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
        m_sizeNormalButton = CSize(LOWORD(dwSize), HIWORD(dwSize));
        // The button grows by the size of one image, which keeps the margin: 23 by 22 with images
        // of 16 by 15 becomes 39 by 37 around images of 32 by 30. A button already wider than that
        // keeps its width.
        const CSize sizeButton(std::max<int>(LOWORD(dwSize), m_sizeButton.cx + sizeImage.cx),
                               HIWORD(dwSize) + sizeImage.cy);
        SetSizes(sizeButton, sizeImage);
        m_cxButtonBody = sizeButton.cx;
        if (pList != nullptr)
        {
            if (m_pLargeImages == nullptr)
            {
                const int n = pList->GetImageCount();
                m_pLargeImages = std::make_unique<CImageList>();
                m_pLargeImages->Create(sizeImage.cx * 2, sizeImage.cy * 2,
                                       static_cast<UINT>(GetDisplayColorDepth()) | ILC_MASK, n, 4);
                for (int i = 0; i < n; ++i)
                {
                    CBitmap bmImage, bmMask;
                    MaskOnFace(Doubled(ImageOnFace(pList, i, sizeImage)), bmImage, bmMask);
                    m_pLargeImages->Add(&bmImage, &bmMask);
                }
            }
            // The normal images are copied once, and the bar goes on using this copy after leaving
            // large mode. Pictures added or replaced later therefore reach it in either mode.
            if (m_pNormalImages == nullptr)
            {
                m_pNormalImages = std::make_unique<CImageList>();
                m_pNormalImages->Create(pList);
            }
            SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_pLargeImages->GetSafeHandle()));
        }
        m_bLargeButtons = TRUE;
        for (const auto& p : m_combos)
            ResizeCombo(p.get(), true);
    }
    else
    {
        // The control is given the normal list before the large one is destroyed, so it never
        // refers to a dead list. The large list is built afresh next time and so includes buttons
        // added in between.
        if (m_pNormalImages != nullptr)
            SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_pNormalImages->GetSafeHandle()));
        m_pLargeImages.reset();
        // Back to the button size the bar had: the control keeps the large
        // one until it is told.
        const CSize sizeImage = m_pNormalImages != nullptr ? ImageSizeOf(m_pNormalImages.get()) : GetImageSize();
        SetSizes(m_sizeNormalButton, sizeImage);
        m_cxButtonBody = m_sizeNormalButton.cx;
        m_bLargeButtons = FALSE;
        for (const auto& p : m_combos)
            ResizeCombo(p.get(), false);
    }
    // This picture was taken from the screen at the old button size.
    m_pArrowCache.reset();
    Invalidate();
}

void COlvoToolBar::UpdateControlFonts()
{
    if (m_bLargeButtons)
        SetControlFont(this, 2, 1);
    for (const auto& p : m_combos)
        p->SetFont(GetFont());
}

// Goes through the bars in order of creation and returns the first whose window rectangle holds
// the point. A bar whose parent is hidden is no target, even if it is itself marked visible.
COlvoToolBar* COlvoToolBar::FindToolBarAt(POINT ptScreen)
{
    for (COlvoToolBar* pBar : g_toolBars)
    {
        if (pBar->m_hWnd == nullptr)
            continue;
        CWnd* pParent = pBar->GetParent();
        if (pParent == nullptr || !pParent->IsWindowVisible() || !pBar->IsVisible())
            continue;
        CRect rc;
        pBar->GetWindowRect(&rc);
        if (rc.PtInRect(ptScreen))
            return pBar;
    }
    return nullptr;
}

// ---------------------------------------------------------------- layout

CToolBarMetrics COlvoToolBar::GetWrapMetrics() const
{
    // The callbacks hold a pointer to this bar, so the metrics must not be used after it is gone.
    // A control width of -1 says that no control has the ID, and the arrow width is 0 unless the
    // control draws separate arrows.
    CToolBarMetrics metrics;
    const DWORD dwSize = static_cast<DWORD>(const_cast<COlvoToolBar*>(this)->SendMessage(TB_GETBUTTONSIZE));
    metrics.sizeButton = CSize(LOWORD(dwSize), HIWORD(dwSize));
    const DWORD dwEx = static_cast<DWORD>(const_cast<COlvoToolBar*>(this)->SendMessage(TB_GETEXTENDEDSTYLE));
    metrics.cxDropDown = (dwEx & TBSTYLE_EX_DRAWDDARROWS) ? GetDropDownWidth() : 0;
    metrics.textWidth = [this](int nIndex) { return GetButtonTextWidth(nIndex); };
    metrics.controlWidth = [this](UINT nID) {
        CWnd* pControl = GetDlgItem(static_cast<int>(nID));
        if (pControl == nullptr)
            return -1;
        CRect rc;
        pControl->GetWindowRect(&rc);
        return rc.Width();
    };
    return metrics;
}

void COlvoToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    ::SizeToolBar(pData, nCount, nLength, bVert, GetWrapMetrics());
}

void COlvoToolBar::WrapForLength(std::vector<TBBUTTON>& buttons, int nLength, BOOL bVert)
{
    SizeToolBar(buttons.data(), static_cast<int>(buttons.size()), nLength, bVert);
}

CSize COlvoToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    CSize size = CalcLayoutFor(dwMode, nLength);
    // The gripper's extra room lengthens the bar along its docked direction, to match the shift in
    // GetButtonOrigin. A negative field has not been measured yet and counts as zero; other modes
    // add nothing.
    if (dwMode & LM_HORZDOCK)
        size.cx += std::max(0, m_cxGripperExtra);
    else if (dwMode & LM_VERTDOCK)
        size.cy += std::max(0, m_cyGripperExtra);
    return size;
}

CSize COlvoToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CToolBar::CalcFixedLayout(bStretch, bHorz);
    if (bHorz)
        size.cx += std::max(0, m_cxGripperExtra);
    else
        size.cy += std::max(0, m_cyGripperExtra);
    return size;
}

CSize COlvoToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A docked query with no given length (-1) that neither commits nor asks for the last used
    // width is answered by the fixed layout. LM_HORZDOCK with LM_STRETCH, for example, becomes a
    // stretched horizontal one.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

// ---------------------------------------------------------------- commands

void COlvoToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    COlvoToolCmdUI state(this);
    UpdateButtons(state, pTarget, bDisableIfNoHndler);
}

BOOL COlvoToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pTarget = GetOwner();
    // A bar that is its own owner must not forward, as the message would come straight back here
    // without end.
    if (pTarget == nullptr || pTarget == this)
        return FALSE;
    pTarget->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL COlvoToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    // The sender is checked to be a live window before the cast looks at its type. Senders that
    // are not tooltips give a null pTip.
    CToolTipCtrl* pTip = pHdr != nullptr && ::IsWindow(pHdr->hwndFrom)
                             ? dynamic_cast<CToolTipCtrl*>(static_cast<CWnd*>(pHdr->hwndFrom))
                             : nullptr;
    if (auto pFont = RestyleToolTipOnce(pTip))
        m_fonts.push_back(std::move(pFont));
    return CBarCore::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------- painting

CRect COlvoToolBar::ArrowPart(const CRect& rcItem) const
{
    // The arrow is what lies to the right of the body: with a body of 23, an item from 0 to 35 has
    // its arrow from 23 to 35.
    return CRect(rcItem.left + m_cxButtonBody, rcItem.top, rcItem.right, rcItem.bottom);
}

void COlvoToolBar::OnPaint()
{
    // The base class paints first, because PaintOver reads and retouches the pixels it leaves.
    CBarCore::OnPaint();
    // The second grip bar reaches into the client's first column.
    if (!IsFloating() && (m_dwStyle & CBRS_GRIPPER))
    {
        // A window DC is needed to reach the border outside the client area, and PaintBarFrame
        // works in window coordinates.
        CWindowDC dc(this);
        PaintBarFrame(&dc);
    }
    PaintOver();
}

// Finds how much further the buttons must move for the double gripper, once for each direction:
// insets of 14 with the gripper and 2 without give 14 - 2 - 5 = 7. The style bit is cleared in the
// field for the second reading and then always set, so call this only for a bar that has a
// gripper, as GetButtonOrigin does.
void COlvoToolBar::MeasureGripperExtra() const
{
    const BOOL bHorz = IsHorz();
    if ((bHorz ? m_cxGripperExtra : m_cyGripperExtra) >= 0)
        return;
    CRect with(0, 0, 0, 0), without(0, 0, 0, 0);
    CalcInsideRect(with, bHorz);
    auto* self = const_cast<COlvoToolBar*>(this);
    self->m_dwStyle &= ~CBRS_GRIPPER;
    CalcInsideRect(without, bHorz);
    self->m_dwStyle |= CBRS_GRIPPER;
    if (bHorz)
        m_cxGripperExtra = with.left - without.left - 5;
    else
        m_cyGripperExtra = with.top - without.top - 5;
}

CPoint COlvoToolBar::GetButtonOrigin() const
{
    CPoint pt = CBarCore::GetButtonOrigin();
    if (IsFloating() || !(m_dwStyle & CBRS_GRIPPER))
        return pt;
    MeasureGripperExtra();
    if (IsHorz())
        pt.x += std::max(0, m_cxGripperExtra);
    else
        pt.y += std::max(0, m_cyGripperExtra);
    return pt;
}

void COlvoToolBar::PaintBarFrame(CDC* pDC)
{
    if (IsFloating() || !(m_dwStyle & CBRS_GRIPPER))
    {
        CBarCore::PaintBarFrame(pDC);
        return;
    }
    CRect rc;
    GetWindowRect(&rc);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // start at 0, 0.
    rc.OffsetRect(-rc.left, -rc.top);
    DrawDoubleGripper(pDC, rc, 9);
}

void COlvoToolBar::PaintOver()
{
    CClientDC dc(this);
    const COLORREF crText = GetSysColor(COLOR_BTNTEXT), crFace = GetSysColor(COLOR_BTNFACE),
                   crHilite = GetSysColor(COLOR_BTNHIGHLIGHT), crShadow = GetSysColor(COLOR_BTNSHADOW);
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    // The cursor is read afresh on each paint, so the hover look follows the real pointer and not
    // the last mouse message.
    ScreenToClient(&ptCursor);
    CRect rcClient;
    GetClientRect(&rcClient);
    for (int i = 0; i < GetCount(); ++i)
    {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        // A box is painted over the bar's fresh paint by the toolkit itself,
        // children after their parent. Invalidating it from here would paint
        // the bar beneath it again, and so on without end.
        if (b.idCommand != 0 && FindCombo(static_cast<UINT>(b.idCommand)) != nullptr)
            continue;
        if ((b.fsStyle & TBSTYLE_SEP) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        CRect rc;
        GetItemRect(i, &rc);
        // The indeterminate look: on a checkerboard of pixels, black ones turn to the shadow
        // colour, which greys outlines and text and leaves other colours alone. CheckBits supplies
        // the mark.
        if (b.fsStyle & kIndeterminateMark)
        {
            for (int y = rc.top; y < rc.bottom; ++y)
            {
                for (int x = rc.left + (y % 2); x < rc.right; x += 2)
                {
                    if ((dc.GetPixel(x, y) & 0xFFFFFF) == 0)
                        dc.SetPixel(x, y, crShadow);
                }
            }
        }
        const CRect arrow = ArrowPart(rc);
        // An arrow part of 12 by 22 gives a picture of 9 by 19, which fits inside the part's edges
        // when drawn 2 pixels in.
        const int w = arrow.Width() - 3, h = arrow.Height() - 3;
        const bool bDropDown = b.fsStyle == TBSTYLE_DROPDOWN;
        if (!(b.fsState & TBSTATE_ENABLED) && bDropDown)
        {
            if (w <= 0 || h <= 0)
                continue;
            // One picture serves the disabled arrows of equal size; another size makes a new one.
            if (m_pDisabledArrow == nullptr || m_sizeDisabledArrow != CSize(w, h))
            {
                // Our arrow glyph embossed: highlight one pixel above each
                // arrow pixel, then shadow one left of and two above it.
                QImage img(w, h, QImage::Format_RGB32);
                img.fill(ToQRgb(crFace));
                const int glyph = 5;
                // Centres a triangle with rows of 5, 3 and 1 pixels. In a picture of 9 by 19 it
                // starts at x = 2 and y = 8.
                const int x0 = (w - glyph) / 2, y0 = (h - (glyph + 1) / 2) / 2;
                std::vector<QPoint> arrowPixels;
                for (int row = 0; row < (glyph + 1) / 2; ++row)
                    for (int x = row; x < glyph - row; ++x)
                        arrowPixels.emplace_back(x0 + x, y0 + row);
                auto put = [&img](QPoint p, QRgb c) {
                    if (img.rect().contains(p))
                        img.setPixel(p, c);
                };
                for (const QPoint& p : arrowPixels)
                    put(p + QPoint(0, -1), ToQRgb(crHilite));
                // The shadow comes second, so it wins wherever the two shifted copies overlap.
                for (const QPoint& p : arrowPixels)
                    put(p + QPoint(-1, -2), ToQRgb(crShadow));
                m_pDisabledArrow = std::make_unique<CBitmap>();
                m_pDisabledArrow->CreateFromImage(img);
                m_sizeDisabledArrow = CSize(w, h);
            }
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            CBitmap* pOld = mem.SelectObject(m_pDisabledArrow.get());
            dc.BitBlt(arrow.left + 2, arrow.top + 2, w, h, &mem, 0, 0, SRCCOPY);
            mem.SelectObject(pOld);
            continue;
        }
        // What follows concerns checked buttons only.
        if (!SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(b.idCommand)))
            continue;
        const CRect body(rc.left, rc.top, rc.left + m_cxButtonBody, rc.bottom);
        if (bDropDown && rcClient.Height() >= h && w > 0 && h > 0)
        {
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            if (m_pArrowCache == nullptr)
            {
                QImage img(w, h, QImage::Format_RGB32);
                img.fill(ToQRgb(crFace));
                m_pArrowCache = std::make_unique<CBitmap>();
                m_pArrowCache->CreateFromImage(img);
                CBitmap* pOld = mem.SelectObject(m_pArrowCache.get());
                // The arrow is lifted from what the base class has just painted, before the fill
                // below wipes it out.
                mem.BitBlt(0, 0, w, h, &dc, arrow.left + 2, arrow.top + 2, SRCCOPY);
                mem.SelectObject(pOld);
            }
            dc.FillSolidRect(&arrow, crFace);
            CBitmap* pOld = mem.SelectObject(m_pArrowCache.get());
            // The arrow goes back two pixels further left and one higher than it was taken from.
            // The frame drawn next has its shadow at the top left, so the body alone looks
            // pressed.
            dc.BitBlt(arrow.left, arrow.top + 1, w, h, &mem, 0, 0, SRCCOPY);
            mem.SelectObject(pOld);
            dc.Draw3dRect(&body, crShadow, crHilite);
        }
        if (!rc.PtInRect(ptCursor))
            continue;
        if (body.PtInRect(ptCursor))
        {
            // Under the pointer the inside of the body is cleared and its image drawn again, one
            // pixel in so that the frame stays.
            CRect inner = body;
            inner.DeflateRect(1, 1);
            dc.FillSolidRect(&inner, crFace);
            if (CImageList* pList = GetImageList())
                pList->Draw(&dc, b.iBitmap, CPoint(rc.left + 4, rc.top + 4), ILD_TRANSPARENT);
        }
        else if (arrow.PtInRect(ptCursor))
        {
            CRect raised = arrow;
            // One pixel to the left makes the raised edge of the arrow cover the border it shares
            // with the body.
            raised.left -= 1;
            dc.Draw3dRect(&raised, crHilite, crShadow);
        }
    }
    (void)crText;
}

void COlvoToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CBarCore::OnMouseMove(nFlags, point);
    // With the left button held, a press or drag is under way and the hover look is left alone.
    if (nFlags & MK_LBUTTON)
        return;
    for (int i = 0; i < GetCount(); ++i)
    {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        if (b.fsStyle != TBSTYLE_DROPDOWN || !(b.fsState & TBSTATE_CHECKED))
            continue;
        CRect rc;
        GetItemRect(i, &rc);
        if (!rc.PtInRect(point))
        {
            g_nDropArrowState = -1;
            continue;
        }
        const int nState = ArrowPart(rc).PtInRect(point) ? 1 : 0;
        // Repaints only when the pointer crosses between body and arrow, not on each move.
        // Invalidating the body is enough to bring on a paint, since PaintOver draws through a
        // client DC that is not clipped to the invalid part.
        if (nState != g_nDropArrowState)
        {
            g_nDropArrowState = nState;
            CRect body(rc.left, rc.top, rc.left + m_cxButtonBody, rc.bottom);
            InvalidateRect(&body, FALSE);
            UpdateWindow();
        }
        break;
    }
}

void COlvoToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // TB_HITTEST wants a pointer to a point, so it gets a copy. It answers with a negative value
    // over separators and empty space.
    POINT pt = point;
    if ((m_dwStyle & CBRS_GRIPPER) || SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)) >= 0)
        CBarCore::OnLButtonDown(nFlags, point);
    // Empty space of a bar without a gripper starts no drag.
}

void COlvoToolBar::OnDestroy()
{
    // The bar leaves the global list before its parts are taken down, so no search finds it half
    // destroyed. The combo boxes go while their parent window still exists, and the base class
    // comes last.
    Forget();
    for (const auto& p : m_combos)
    {
        if (p->GetSafeHwnd() != nullptr)
            p->DestroyWindow();
    }
    m_combos.clear();
    CBarCore::OnDestroy();
}

void COlvoToolBar::FollowDockingFrame()
{
    // Window hooks belong to the thread that made the bar, so a call from another one is ignored.
    if (QThread::currentThread() != m_pOwnerThread || m_hWnd == nullptr)
        return;
    CWnd* pFrame = GetDockingFrame();
    if (pFrame == m_hookFloat.GetHwnd())
        return;
    m_hookFloat.HookWindow(static_cast<HWND>(nullptr));
    // The parent frame already has m_hookFrame on it, so only a different frame, such as the one
    // around a floating bar, is hooked here. When docked to the parent this hook stays off.
    if (pFrame != nullptr && pFrame != m_pParentFrame)
        m_hookFloat.HookWindow(pFrame);
}

LRESULT COlvoToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // These go straight to the default procedure, past the handling in CBarCore.
    case WM_SHOWWINDOW:
    case WM_STYLECHANGED:
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        // The base class handles the move first, so the frame is looked up after its work is done.
        const LRESULT r = CBarCore::WindowProc(message, wParam, lParam);
        FollowDockingFrame();
        return r;
    }
    default:
        return CBarCore::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- COlvoToolCmdUI

UINT COlvoToolCmdUI::CheckBits(int nCheck) const
{
    // 1 is checked and 2 is indeterminate, shown as checked plus the mark PaintOver looks for in
    // the button style. Any other value clears both.
    return nCheck == 1 ? TBBS_CHECKED : nCheck == 2 ? TBBS_CHECKED | kIndeterminateMark : 0;
}
