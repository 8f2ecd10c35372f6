/*
 * Serves Tamble's texts and pictures from one module object, which is built and filled at the
 * first call that needs it. The exported functions all end in Module(): the picture loaders by
 * number turn the id into a name and call their ByName form, and the named marks, fonts and
 * messages are fixed ids read through the loaders. Who frees a handle follows from the
 * CResourceModule function behind it.
 */
#include "resources/Tamble/Tamble.h"

#include "framework/core/MessageBoxCore.h"
#include "resources/Tamble/TamblePictures.h"
#include "resources/Tamble/TambleStringTable.h"

namespace
{

constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_REGISTRY_KEY = 40012;
constexpr UINT IDS_FIXED_FONT = 40013;
constexpr UINT IDS_NORMAL_FONT = 40015;
constexpr UINT IDS_CHARSET_UNKNOWN = 40089;

// The texts come back through a buffer of this size.
constexpr int kStringBuffer = 256;

struct TambleModule : CResourceModule
{
    // The tool cursors keep a pointer to this object and fetch their icons from it when drawn, so
    // it has to stay at one address. Where two of these calls register the same kind and number,
    // the later one wins.
    TambleModule() : CResourceModule(&TambleStringTable())
    {
        AddTambleBitmaps(*this);
        AddTambleIcons(*this);
        AddTambleCursors(*this);
        AddTambleToolCursors(*this);
    }
};

const CResourceModule& Module()
{
    // A function-local static is built once even when threads race, and is ready for callers that
    // run during static initialisation.
    static const TambleModule module;
    return module;
}

// The string ids do not follow the order of the character sets (2 gives 40086, 128 gives 40072),
// so they are listed one by one.
UINT CharSetStringId(int nCharSet)
{
    switch (nCharSet)
    {
    case 0:
        return 40070; // ANSI
    case 1:
        return 40071; // default
    case 2:
        return 40086; // symbol
    case 77:
        return 40087; // Mac
    case 128:
        return 40072; // Shift-JIS
    case 129:
        return 40073; // Hangeul
    case 130:
        return 40074; // Johab
    case 134:
        return 40075; // GB2312
    case 136:
        return 40076; // Big5
    case 161:
        return 40077; // Greek
    case 162:
        return 40078; // Turkish
    case 163:
        return 40079; // Vietnamese
    case 177:
        return 40080; // Hebrew
    case 178:
        return 40081; // Arabic
    case 186:
        return 40082; // Baltic
    case 204:
        return 40083; // Russian
    case 222:
        return 40084; // Thai
    case 238:
        return 40085; // East Europe
    case 255:
        return 40088; // OEM
    default:
        return IDS_CHARSET_UNKNOWN;
    }
}

} // namespace

CString OlvoLoadString(UINT nID)
{
    char buffer[kStringBuffer];
    const int n = Module().LoadString(nID, buffer, kStringBuffer);
    // A missing id gives n = 0 and so an empty string.
    return CString(buffer, n);
}

int OlvoLoadString(UINT nID, char* lpBuffer, int nSize)
{
    return Module().LoadString(nID, lpBuffer, nSize);
}

HICON OlvoLoadIcon(UINT nID)
{
    return OlvoLoadIconByName(MAKEINTRESOURCE(nID));
}

HICON OlvoLoadIconByName(LPCSTR lpszName)
{
    return Module().LoadIcon(lpszName);
}

HBITMAP OlvoLoadBitmap(UINT nID)
{
    return OlvoLoadBitmapByName(MAKEINTRESOURCE(nID));
}

HBITMAP OlvoLoadBitmapByName(LPCSTR lpszName)
{
    return Module().LoadBitmap(lpszName);
}

HICON OlvoLoadCursor(UINT nID)
{
    return OlvoLoadCursorByName(MAKEINTRESOURCE(nID));
}

HICON OlvoLoadCursorByName(LPCSTR lpszName)
{
    return Module().LoadCursor(lpszName);
}

// The caller deletes a bitmap and destroys an icon or cursor, except one loaded with LR_SHARED,
// which the module keeps.
void* OlvoLoadImage(UINT nID, UINT nType, int cx, int cy, UINT nFlags)
{
    return OlvoLoadImageByName(MAKEINTRESOURCE(nID), nType, cx, cy, nFlags);
}

void* OlvoLoadImageByName(LPCSTR lpszName, UINT nType, int cx, int cy, UINT nFlags)
{
    return Module().LoadImage(lpszName, nType, cx, cy, nFlags);
}

HICON LoadUncheckMark()
{
    return OlvoLoadIcon(IDI_UNCHECK_MARK);
}

HICON LoadCheckMark()
{
    return OlvoLoadIcon(IDI_CHECK_MARK);
}

HICON LoadIntermediateMark()
{
    return OlvoLoadIcon(IDI_INTERMEDIATE_MARK);
}

CString GetRegistryKeyName()
{
    // Read from the table once; later calls return copies of the kept text.
    static const CString s = OlvoLoadString(IDS_REGISTRY_KEY);
    return s;
}

CString GetDefaultNormalFont()
{
    static const CString s = OlvoLoadString(IDS_NORMAL_FONT);
    return s;
}

CString GetDefaultFixedFont()
{
    static const CString s = OlvoLoadString(IDS_FIXED_FONT);
    return s;
}

CString GetCharSetString(int nCharSet)
{
    return OlvoLoadString(CharSetStringId(nCharSet));
}

// Text and caption are each cut to 255 bytes by OlvoLoadString. An id without a text still shows
// the box, with an empty message.
int ErrMsgBox(UINT nID, UINT nType)
{
    return ShowMessageBox(OlvoLoadString(nID), OlvoLoadString(IDS_APP_TITLE), nType);
}

const CResourceModule& TambleResources()
{
    return Module();
}
