/*
 * Wraps the profile calls so that out-of-range values come back bounded or replaced, and takes key
 * names from newline-separated program strings. The window and dock functions pair a reader with a
 * writer over the same key list, so a key's position in the string decides which value it holds.
 * OpenProgramProfile names the profile for the reads and writes that follow.
 */
#include "model/settings/SettingsProfile.h"

#include "framework/os/Profile.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cstdint>

namespace
{

constexpr UINT IDS_APP_NAME = 128;
constexpr UINT IDS_SECTION_SYSTEM_CONFIG = 40197;
constexpr UINT IDS_KEYS_PLACEMENT = 40196;
constexpr UINT IDS_KEYS_DOCK_SIZES = 40090;
constexpr int kDefaultDockSize = 256;

// Narrows a 64-bit sum to int: 2147483647 + 10 stops at 2147483647 instead of turning negative.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// A key list shorter than expected gives an empty key instead of a read past the vector's end.
CString KeyAt(const std::vector<CString>& keys, size_t i)
{
    return i < keys.size() ? keys[i] : CString();
}

} // namespace

void OpenProgramProfile()
{
    SetProfileName(GetRegistryKeyName(), LoadProgramString(IDS_APP_NAME));
}

std::vector<CString> LoadStringList(UINT nID)
{
    const CString text = LoadProgramString(nID);
    std::vector<CString> items;
    int nStart = 0;
    for (;;)
    {
        const int nBreak = text.Find('\n', nStart);
        if (nBreak < 0)
        {
            // The text after the last break is an item too, even when empty. Empty lines are kept,
            // so "A\n\nB" gives three items with B at position 2, and later keys do not shift.
            items.push_back(text.Mid(nStart));
            return items;
        }
        items.push_back(text.Mid(nStart, nBreak - nStart));
        nStart = nBreak + 1;
    }
}

BOOL GetProfileBool(LPCSTR lpszSection, LPCSTR lpszEntry, BYTE bDefault)
{
    // A stored 2 reads as FALSE even when the default is 1.
    return GetProfileInt(lpszSection, lpszEntry, bDefault) == 1 ? TRUE : FALSE;
}

void DeleteProfileKeys(LPCSTR lpszSection, UINT nKeyListID)
{
    CProfileWriteBatch batch;
    for (const CString& key : LoadStringList(nKeyListID))
        WriteProfileString(lpszSection, key, nullptr);
}

int GetProfileIntClamped(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, int nMin, int nMax)
{
    return std::clamp(static_cast<int>(GetProfileInt(lpszSection, lpszEntry, nDefault)), nMin, nMax);
}

int GetProfileIntInRange(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, int nMin, int nMax)
{
    const int n = static_cast<int>(GetProfileInt(lpszSection, lpszEntry, nDefault));
    // With a range of 0 to 3 and default 0, a stored 9 gives 0, where GetProfileIntClamped would
    // give 3. The default itself is not checked against the range.
    return n < nMin || n > nMax ? nDefault : n;
}

BOOL ReadWindowPlacement(UINT nSectionID, CRect& rect)
{
    const CString section = LoadProgramString(nSectionID);
    const std::vector<CString> keys = LoadStringList(IDS_KEYS_PLACEMENT);
    const BOOL bFullScreen = GetProfileBool(section, KeyAt(keys, 0), 0);
    const int nLeft = static_cast<int>(GetProfileInt(section, KeyAt(keys, 1), rect.left));
    const int nTop = static_cast<int>(GetProfileInt(section, KeyAt(keys, 2), rect.top));
    const int nWidth = static_cast<int>(GetProfileInt(section, KeyAt(keys, 3), rect.Width()));
    const int nHeight = static_cast<int>(GetProfileInt(section, KeyAt(keys, 4), rect.Height()));
    // A damaged size must not wrap the far edge around.
    rect = CRect(nLeft, nTop, ClampToInt(std::int64_t{nLeft} + nWidth), ClampToInt(std::int64_t{nTop} + nHeight));
    return bFullScreen;
}

void WriteWindowPlacement(UINT nSectionID, const CRect& rect, BOOL bFullScreen)
{
    const CString section = LoadProgramString(nSectionID);
    const std::vector<CString> keys = LoadStringList(IDS_KEYS_PLACEMENT);
    CProfileWriteBatch batch;
    WriteProfileInt(section, KeyAt(keys, 0), bFullScreen ? 1 : 0);
    WriteProfileInt(section, KeyAt(keys, 1), rect.left);
    WriteProfileInt(section, KeyAt(keys, 2), rect.top);
    // The size is stored, not the far edge: left 100 and right 900 store 800, which
    // ReadWindowPlacement adds to the left again.
    WriteProfileInt(section, KeyAt(keys, 3), rect.Width());
    WriteProfileInt(section, KeyAt(keys, 4), rect.Height());
}

void ReadDockSizes(LPCSTR lpszSection, CSize& horz, CSize& vert)
{
    const std::vector<CString> keys = LoadStringList(IDS_KEYS_DOCK_SIZES);
    // Points into the caller's sizes in key order. Their present contents serve as defaults, and
    // one of 0 or less still ends as kDefaultDockSize.
    LONG* values[] = {&horz.cx, &horz.cy, &vert.cx, &vert.cy};
    for (size_t i = 0; i < 4; i++)
    {
        const int nValue = static_cast<int>(GetProfileInt(lpszSection, KeyAt(keys, i), *values[i]));
        *values[i] = nValue > 0 ? nValue : kDefaultDockSize;
    }
}

void WriteDockSizes(LPCSTR lpszSection, const CSize& horz, const CSize& vert)
{
    const std::vector<CString> keys = LoadStringList(IDS_KEYS_DOCK_SIZES);
    const LONG values[] = {horz.cx, horz.cy, vert.cx, vert.cy};
    CProfileWriteBatch batch;
    for (size_t i = 0; i < 4; i++)
        WriteProfileInt(lpszSection, KeyAt(keys, i), values[i]);
}

int GetToolBarButtonCount()
{
    return static_cast<int>(GetProfileInt(LoadProgramString(IDS_SECTION_SYSTEM_CONFIG), "ToolBarButtonCount", 0));
}

void WriteToolBarButtonCount(int nCount)
{
    WriteProfileInt(LoadProgramString(IDS_SECTION_SYSTEM_CONFIG), "ToolBarButtonCount", nCount);
}
