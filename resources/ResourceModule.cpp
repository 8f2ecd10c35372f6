/*
 * Keeps a module's resources in maps and makes or fetches them on request. Registration and lookup
 * both turn names into keys with KeyOf, so an entry is found whichever way its number or name is
 * spelled. A bitmap is made anew by its source at each load. Icons and cursors come from MakeIcon,
 * directly for a private copy or by way of Shared, which caches one handle per kind, key and size.
 * The mutex guards that cache alone, so registration has to be over before several threads load.
 */
#include "resources/ResourceModule.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"

#include <cstring>

CResourceModule::CResourceModule(const CStringTable* pStrings) : m_pStrings(pStrings) {}

// Shared handles live until here, so one kept from LoadIcon or LoadCursor dangles once the module
// is gone. An entry may be null after a failed MakeIcon, which delete accepts.
CResourceModule::~CResourceModule()
{
    for (auto& [key, h] : m_shared)
        delete h;
}

std::string CResourceModule::KeyOf(LPCSTR lpszName)
{
    if (IS_INTRESOURCE(lpszName))
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(lpszName));
    std::string key(lpszName);
    // A lone "#" or something like "#12a" stays an ordinary name.
    if (key.size() > 1 && key[0] == '#' && key.find_first_not_of("0123456789", 1) == std::string::npos)
    {
        // "#00123" names the number 123, taken to 16 bits as MAKEINTRESOURCE does.
        unsigned long v = 0;
        // Dropping the bits above 32 cannot change the low 16, so even a very long number gives
        // the right key: "#65537" becomes "#1".
        for (size_t i = 1; i < key.size(); ++i)
            v = (v * 10 + static_cast<unsigned long>(key[i] - '0')) & 0xFFFFFFFFul;
        return "#" + std::to_string(v & 0xFFFF);
    }
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

void CResourceModule::AddBitmap(LPCSTR lpszName, BitmapSource source)
{
    m_bitmaps[KeyOf(lpszName)] = std::move(source);
}

void CResourceModule::AddIcon(LPCSTR lpszName, PictureSource source, int nSize)
{
    m_icons[KeyOf(lpszName)] = Picture{std::move(source), nSize, POINT{0, 0}};
}

void CResourceModule::AddCursor(LPCSTR lpszName, PictureSource source, POINT hotspot)
{
    m_cursors[KeyOf(lpszName)] = Picture{std::move(source), kDefaultIconSize, hotspot};
}

void CResourceModule::AddData(LPCSTR lpszType, LPCSTR lpszName, std::string bytes)
{
    m_data[KeyOf(lpszType) + '/' + KeyOf(lpszName)] = std::move(bytes);
}

bool CResourceModule::LoadData(LPCSTR lpszType, LPCSTR lpszName, std::string& rBytes) const
{
    rBytes.clear();
    auto it = m_data.find(KeyOf(lpszType) + '/' + KeyOf(lpszName));
    if (it == m_data.end())
        return false;
    rBytes = it->second;
    return true;
}

bool CResourceModule::LoadString(UINT nID, CString& rString) const
{
    rString.Empty();
    return m_pStrings != nullptr && m_pStrings->Lookup(nID, rString);
}

int CResourceModule::LoadString(UINT nID, char* lpBuffer, int nBufferMax) const
{
    if (lpBuffer == nullptr || nBufferMax <= 0)
        return 0;
    lpBuffer[0] = '\0';
    CString s;
    if (!LoadString(nID, s))
        return 0;
    const int max = nBufferMax - 1;
    int len = 0;
    // Goes on by whole characters. With a 4-byte buffer and two double-byte characters, max is 3:
    // len becomes 2, the next stop would be 4, and 2 bytes are copied.
    while (len < s.GetLength())
    {
        const int next = NextCharIndex(s, s.GetLength(), len);
        if (next > max)
            break;
        len = next;
    }
    std::memcpy(lpBuffer, s.GetString(), static_cast<size_t>(len));
    lpBuffer[len] = '\0';
    return len;
}

HBITMAP CResourceModule::LoadBitmap(LPCSTR lpszName) const
{
    auto it = m_bitmaps.find(KeyOf(lpszName));
    return it != m_bitmaps.end() ? it->second() : nullptr;
}

HICON CResourceModule::MakeIcon(const Picture& pic, bool bIcon, int cx, int cy) const
{
    // The product comes before the division to keep precision: hotspot 9 at 48 pixels gives 9 * 48
    // / 32 = 13.
    const QImage img = pic.source(cx, cy);
    if (bIcon)
        return CreateIconFromImage(img);
    return CreateCursorFromImage(img, pic.hotspot.x * cx / pic.size, pic.hotspot.y * cy / pic.size);
}

HICON CResourceModule::Shared(const std::map<std::string, Picture>& table, const std::string& key, bool bIcon, int cx,
                              int cy) const
{
    auto it = table.find(key);
    if (it == table.end())
        return nullptr;
    // Icon 272 at the default size is kept as "I#272/32x32"; the first letter keeps a cursor of
    // the same number apart.
    const std::string cacheKey =
        std::string(bIcon ? "I" : "C") + key + "/" + std::to_string(cx) + "x" + std::to_string(cy);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lock is held while the picture is drawn, so a picture source must not ask this module
    // for a shared picture: the mutex is not recursive. A failed picture leaves null here and is
    // tried again at the next call.
    HICON& h = m_shared[cacheKey];
    if (h == nullptr)
    {
        h = MakeIcon(it->second, bIcon, cx, cy);
        if (h != nullptr)
            h->m_bShared = true;
    }
    return h;
}

HICON CResourceModule::LoadIcon(LPCSTR lpszName) const
{
    return Shared(m_icons, KeyOf(lpszName), true, kDefaultIconSize, kDefaultIconSize);
}

HCURSOR CResourceModule::LoadCursor(LPCSTR lpszName) const
{
    return Shared(m_cursors, KeyOf(lpszName), false, kDefaultIconSize, kDefaultIconSize);
}

void* CResourceModule::LoadImage(LPCSTR lpszName, UINT nType, int cx, int cy, UINT nFlags) const
{
    if ((nFlags & LR_LOADFROMFILE) != 0 || cx < 0 || cy < 0)
        return nullptr;
    const std::string key = KeyOf(lpszName);
    if (nType == IMAGE_BITMAP)
    {
        auto it = m_bitmaps.find(key);
        if (it == m_bitmaps.end())
            return nullptr;
        HBITMAP h = it->second();
        BitmapData* b = BitmapOf(h);
        if (b == nullptr || (cx == 0 && cy == 0))
            return h;
        // Stretched to the asked size; a 0 keeps that side.
        const QImage src = b->m_image;
        // Image and flag are copied out first because b belongs to the bitmap deleted next.
        const bool bMono = b->m_bMono;
        ::DeleteObject(h);
        // The fast transformation repeats or drops pixels without blending, so a two-colour
        // picture keeps its two colours.
        const QImage scaled = src.scaled(cx != 0 ? cx : src.width(), cy != 0 ? cy : src.height(), Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
        CBitmap bmp;
        if (bMono)
        {
            if (!bmp.CreateBitmap(scaled.width(), scaled.height(), 1, 1, nullptr))
                return nullptr;
            BitmapOf(bmp.m_hObject)->m_image = scaled.convertToFormat(QImage::Format_RGB32);
        }
        else if (!bmp.CreateFromImage(scaled))
            return nullptr;
        // Without Detach, bmp would delete the bitmap on return.
        return bmp.Detach();
    }
    if (nType != IMAGE_ICON && nType != IMAGE_CURSOR)
        return nullptr;
    const bool bIcon = nType == IMAGE_ICON;
    const std::map<std::string, Picture>& table = bIcon ? m_icons : m_cursors;
    auto it = table.find(key);
    if (it == table.end())
        return nullptr;
    // This fills in just the sides given as 0: cx 48 and cy 0 give 48 x 32 for a picture of size
    // 32.
    const int own = (nFlags & LR_DEFAULTSIZE) != 0 ? kDefaultIconSize : it->second.size;
    if (cx == 0)
        cx = own;
    if (cy == 0)
        cy = own;
    if ((nFlags & LR_SHARED) != 0)
        return Shared(table, key, bIcon, cx, cy);
    return MakeIcon(it->second, bIcon, cx, cy);
}
