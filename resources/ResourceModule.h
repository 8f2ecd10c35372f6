// A module's resources: its string table, bitmaps, icons, cursors and data
// of its own types, each found by number or by name. Every module (the program, Tamble, each wizard
// library) owns one; the same number can name different resources in
// different modules, so a call site always loads through the module whose
// resource it means.
//
// Kept from the platform: a name is either a number made into a name
// (MAKEINTRESOURCE, or "#123") or a string compared without regard to ASCII
// case; a loaded bitmap is the caller's to delete; LoadIcon and LoadCursor
// give shared handles that the module owns; LoadImage gives a private copy
// unless LR_SHARED asks for the shared one; a missing resource gives null;
// a string comes back through the caller's buffer, cut to fit.
// Where this differs: the pictures are drawn by code at the size asked for
// instead of being picked from stored sizes; the colour-related load flags
// are ignored, bitmaps are never shared, and LR_LOADFROMFILE is refused.
#pragma once

#include "framework/core/ResourceStrings.h"
#include "framework/core/String.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/Icon.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// The size of icons and cursors that LoadIcon, LoadCursor and LR_DEFAULTSIZE give.
constexpr int kDefaultIconSize = 32;

class CResourceModule
{
public:
    // Draws a picture into a transparent image of the asked size.
    using PictureSource = std::function<QImage(int cx, int cy)>;
    // Makes a new bitmap at the resource's own size.
    using BitmapSource = std::function<HBITMAP()>;

    // The string table must outlive the module (null: no strings).
    explicit CResourceModule(const CStringTable* pStrings);
    ~CResourceModule();
    CResourceModule(const CResourceModule&) = delete;
    CResourceModule& operator=(const CResourceModule&) = delete;

    const CStringTable* GetStringTable() const { return m_pStrings; }

    // Registration. Names follow the rules above; a later entry of the same
    // name replaces the earlier one.
    void AddBitmap(LPCSTR lpszName, BitmapSource source);
    // nSize is the size an icon has when asked for without one.
    void AddIcon(LPCSTR lpszName, PictureSource source, int nSize = kDefaultIconSize);
    // The hotspot is given for the default size and scaled with the cursor.
    void AddCursor(LPCSTR lpszName, PictureSource source, POINT hotspot);
    // Bytes of a type of the module's own ("TEXT_FILE", say); the type is
    // named by the same rules as the resource.
    void AddData(LPCSTR lpszType, LPCSTR lpszName, std::string bytes);

    // The text, or false when the id is missing (rString is then emptied).
    bool LoadString(UINT nID, CString& rString) const;
    // Copies at most nBufferMax - 1 bytes and a terminating zero, never half a
    // double-byte character; returns the bytes copied, 0 when the id is
    // missing or there is no room.
    int LoadString(UINT nID, char* lpBuffer, int nBufferMax) const;

    HBITMAP LoadBitmap(LPCSTR lpszName) const;
    HICON LoadIcon(LPCSTR lpszName) const;
    HCURSOR LoadCursor(LPCSTR lpszName) const;
    // IMAGE_BITMAP gives an HBITMAP, IMAGE_ICON and IMAGE_CURSOR an HICON.
    // cx or cy 0: the resource's own size, or the default size with
    // LR_DEFAULTSIZE for icons and cursors.
    void* LoadImage(LPCSTR lpszName, UINT nType, int cx, int cy, UINT nFlags) const;
    // The bytes of a data resource, or false when there is none (rBytes is
    // then emptied).
    bool LoadData(LPCSTR lpszType, LPCSTR lpszName, std::string& rBytes) const;

private:
    // "#123" and MAKEINTRESOURCE(123) both become "#123"; names are upper-cased.
    static std::string KeyOf(LPCSTR lpszName);

    struct Picture
    {
        PictureSource source;
        int size = kDefaultIconSize;
        POINT hotspot{0, 0};
    };
    HICON MakeIcon(const Picture& pic, bool bIcon, int cx, int cy) const;
    HICON Shared(const std::map<std::string, Picture>& table, const std::string& key, bool bIcon, int cx, int cy) const;

    const CStringTable* m_pStrings;
    std::map<std::string, BitmapSource> m_bitmaps;
    std::map<std::string, Picture> m_icons;
    std::map<std::string, Picture> m_cursors;
    std::map<std::string, std::string> m_data; // type, '/', name

    mutable std::mutex m_mutex;
    mutable std::map<std::string, HICON> m_shared; // "I" or "C", key, size
};
