/*
 * Builds two parallel image lists from icon files and program resources, and hands out indices
 * that hold for both. The constructor loads the shortcut arrow, then adds the fixed icons in an
 * order that callers depend on; GetIcon appends others later and remembers where they went.
 * Whatever the source, icons pass through AddIcons, which keeps the lists in step, and AddImage,
 * which turns a handle into a colour bitmap and a mask. The lists receive drawn pictures, so the
 * source handles are destroyed right after use.
 */
#include "folders/dialogs/ShellIconCache.h"

#include "folders/dialogs/IconFileComboBox.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/image/ExtractIcon.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"

#include <QPainter>

#include <vector>

namespace
{

constexpr int kLarge = 32;
constexpr int kSmall = 16;
// Stands for "no icon in the optional library" in the b column.
constexpr int kNone = -1;
// The last index tried in the system-style library before an empty place is taken.
constexpr int kAnyWindowIcon = 39;

// The icon drawn at side x side, transparent around it.
QImage IconPicture(HICON hIcon, int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // A handle without an image leaves the picture fully transparent, which is how an empty place
    // is made.
    const QImage icon = GetIconImage(hIcon);
    if (!icon.isNull())
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, side, side), icon);
    }
    return img;
}

} // namespace

CString CShellIconCache::SystemIconFile()
{
    return GetKnownIconFile(1);
}

CString CShellIconCache::OptionalIconFile()
{
    return GetProgramFolderFile("Dazo.dll");
}

CShellIconCache::CShellIconCache()
{
    // 1. The lists, the shortcut arrow and how icons go in.
    m_large.Create(kLarge, kLarge, ILC_COLOR24 | ILC_MASK, 32, 4);
    m_small.Create(kSmall, kSmall, ILC_COLOR24 | ILC_MASK, 32, 4);
    // Must come before the first pair is added, since the twins are drawn with these handles. If
    // the arrow cannot be loaded, a twin is simply the plain icon again.
    ExtractIconEx(SystemIconFile(), 29, &m_hOverlayLarge, &m_hOverlaySmall, 1);
    m_bMaskedAdd = false;

    // 2. The desktop, my computer and the network.
    AddFallback(34, kNone, false);
    m_names[Desktop] = OlvoLoadString(40131);
    // A pair takes two places: the desktop is 0, so my computer is 1 with its twin at 2, and the
    // network starts at 3.
    AddFallback(15, 16, true);
    m_names[MyComputer] = OlvoLoadString(40127);
    AddFallback(17, 17, true);
    m_names[Network] = OlvoLoadString(40128);
    // 3. Drives and folders.
    const struct
    {
        // a is the index in the system-style library, b the one in the optional library, which is
        // tried first.
        int a, b;
        bool pair;
    } drives[] = {{6, 8, true},     {8, 0, true}, {11, 10, true},   {12, kNone, true},
                  {7, kNone, true}, {9, 1, true}, {3, kNone, true}, {4, kNone, false}};
    // Seven pairs and a single fill places 5 to 19, so my documents lands on 20. Adding, dropping
    // or pairing an entry here moves every kind after it.
    for (const auto& d : drives)
        AddFallback(d.a, d.b, d.pair);
    // 4. My documents.
    AddFallback(20, 2, true);
    m_names[MyDocuments] = OlvoLoadString(40133);
    // 5. The recycle bin, empty then full.
    AddFallback(31, 20, false);
    AddFallback(32, 21, false);
    m_names[RecycleBin] = OlvoLoadString(40129);
    // 6. The network's kinds.
    AddFallback(13, 13, false);
    AddFallback(14, kNone, false);
    m_names[EntireNetwork] = OlvoLoadString(40136);
    AddFallback(18, kNone, false);
    AddFallback(15, 28, false);
    // 7. The briefcase.
    AddFallback(28, kNone, true);
    m_names[Briefcase] = OlvoLoadString(40140);
    // 8. The program's own icons.
    for (UINT nID : {129u, 870u, GetDorvFileIconId(), 398u})
        AddProgramIcon(nID);
}

CShellIconCache::~CShellIconCache()
{
    // The arrows are kept for the cache's whole life because GetIcon may need them for a new pair
    // at any time.
    DestroyIcon(m_hOverlayLarge);
    DestroyIcon(m_hOverlaySmall);
}

void CShellIconCache::AddImage(CImageList& list, HICON hIcon, HICON hOverlay, int side, bool bOverlaid)
{
    const QImage icon = IconPicture(hIcon, side);
    const QImage overlay = bOverlaid && hOverlay != nullptr ? IconPicture(hOverlay, side) : QImage();
    QImage picture = icon;
    if (!overlay.isNull())
    {
        QPainter p(&picture);
        p.drawImage(0, 0, overlay);
    }
    CBitmap colour;
    // The picture is laid over the window colour and that colour is named as the transparent one,
    // so icon pixels of exactly that colour turn clear as well.
    if (m_bMaskedAdd)
    {
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        QImage onWindow(side, side, QImage::Format_RGB32);
        onWindow.fill(qRgb(GetRValue(window), GetGValue(window), GetBValue(window)));
        QPainter(&onWindow).drawImage(0, 0, picture);
        colour.CreateFromImage(onWindow);
        list.Add(&colour, window);
        return;
    }
    // The colour black under the mask, as an icon's colour image is; the mask
    // clear where the icon (or, overlaid, the icon and the arrow) is.
    QImage rgb(side, side, QImage::Format_RGB32);
    // Rows of a one-bit bitmap are padded to 16 bits: 2 bytes for side 16, 4 bytes for side 32.
    const int maskStride = ((side + 15) / 16) * 2;
    std::vector<BYTE> maskBits(static_cast<size_t>(maskStride * side), 0);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            // The mask has one bit a pixel, so partial transparency must go one way: alpha below
            // 128 counts as clear. A pixel of the twin is clear when both the icon and the arrow
            // are clear there.
            const bool clear =
                qAlpha(icon.pixel(x, y)) < 128 && (overlay.isNull() || qAlpha(overlay.pixel(x, y)) < 128);
            const QRgb px = picture.pixel(x, y);
            rgb.setPixel(x, y, clear ? qRgb(0, 0, 0) : qRgb(qRed(px), qGreen(px), qBlue(px)));
            // The leftmost pixel is the highest bit. For side 32, pixel x = 10, y = 1 is byte 1 *
            // 4 + 1 = 5, bit 0x80 >> 2 = 0x20.
            if (clear)
                maskBits[static_cast<size_t>(y * maskStride + x / 8)] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    }
    CBitmap mask;
    colour.CreateFromImage(rgb);
    mask.CreateBitmap(side, side, 1, 1, maskBits.data());
    list.Add(&colour, &mask);
}

int CShellIconCache::AddIcons(HICON hLarge, HICON hSmall, bool bPair)
{
    // Taken before adding, so it is the plain icon's place; a twin is at first + 1. Both lists
    // must gain the same number of images here, or their indices part.
    const int first = m_large.GetImageCount();
    AddImage(m_large, hLarge, m_hOverlayLarge, kLarge, false);
    AddImage(m_small, hSmall, m_hOverlaySmall, kSmall, false);
    if (bPair)
    {
        AddImage(m_large, hLarge, m_hOverlayLarge, kLarge, true);
        AddImage(m_small, hSmall, m_hOverlaySmall, kSmall, true);
    }
    return first;
}

int CShellIconCache::AddFileIcon(const CString& file, int nIndex, bool bPair)
{
    HICON hLarge = nullptr, hSmall = nullptr;
    // A negative index has other meanings for ExtractIconEx (a count or a resource identifier), so
    // it is refused first. On failure nothing has been added, which lets AddFallback try again
    // without shifting places.
    if (nIndex < 0 || ExtractIconEx(file, nIndex, &hLarge, &hSmall, 1) != 1)
        return -1;
    const int index = AddIcons(hLarge, hSmall, bPair);
    DestroyIcon(hLarge);
    DestroyIcon(hSmall);
    return index;
}

int CShellIconCache::AddFallback(int a, int b, bool bPair)
{
    int index = b != kNone ? AddFileIcon(OptionalIconFile(), b, bPair) : -1;
    if (index < 0)
        index = AddFileIcon(SystemIconFile(), a, bPair);
    if (index < 0)
        index = AddFileIcon(SystemIconFile(), kAnyWindowIcon, bPair);
    if (index < 0)
        index = AddIcons(nullptr, nullptr, bPair); // keeps the kinds' indices
    return index;
}

int CShellIconCache::AddProgramIcon(UINT nID)
{
    auto* hLarge =
        static_cast<HICON>(ProgramResources().LoadImage(MAKEINTRESOURCE(nID), IMAGE_ICON, kLarge, kLarge, 0));
    auto* hSmall =
        static_cast<HICON>(ProgramResources().LoadImage(MAKEINTRESOURCE(nID), IMAGE_ICON, kSmall, kSmall, 0));
    // Added as a pair, so each program icon moves the next one on by two.
    const int index = AddIcons(hLarge, hSmall, true);
    DestroyIcon(hLarge);
    DestroyIcon(hSmall);
    return index;
}

int CShellIconCache::GetIcon(LPCSTR lpszFile, int nIndex, BOOL bOverlay)
{
    if (lpszFile == nullptr)
        return -1;
    CString key;
    // Icon 3 of "a.dll" has the key "a.dll:3". The name is used as written, so another spelling of
    // the same path gets its own entry.
    key.Format("%s:%d", lpszFile, nIndex);
    const auto found = m_map.find(key.GetString());
    if (found != m_map.end())
        return found->second;
    const int index = AddFileIcon(lpszFile, nIndex, bOverlay != FALSE);
    if (index >= 0)
        m_map.emplace(key.GetString(), index);
    return index;
}

HICON CShellIconCache::ExtractIcon(int i)
{
    return m_large.ExtractIcon(i);
}
