// Profile helpers the program's settings share: key lists and section names
// from the program's string table, yes/no values, window placements and dock
// sizes.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <vector>

// Opens the program's profile: Tamble's key name as the company, the
// program's name (string 128) as the application.
void OpenProgramProfile();

// A program string split at "\n": a key list, a list of defaults. An empty
// text gives one empty item, as a list of one empty key.
std::vector<CString> LoadStringList(UINT nID);

// True only when the stored value is exactly 1; a missing key gives bDefault.
BOOL GetProfileBool(LPCSTR lpszSection, LPCSTR lpszEntry, BYTE bDefault);
// Deletes every key of the list (program string nKeyListID) from the section.
void DeleteProfileKeys(LPCSTR lpszSection, UINT nKeyListID);

// "FullScreen", "Left", "Top", "Width", "Height" of the section (program
// string); rect supplies the defaults and receives the rectangle. Returns
// FullScreen.
BOOL ReadWindowPlacement(UINT nSectionID, CRect& rect);
void WriteWindowPlacement(UINT nSectionID, const CRect& rect, BOOL bFullScreen);

// "HorzDockWidth", "HorzDockHeight", "VertDockWidth", "VertDockHeight" of the
// section (named by the caller); a size of 0 or less reads as 256.
void ReadDockSizes(LPCSTR lpszSection, CSize& horz, CSize& vert);
void WriteDockSizes(LPCSTR lpszSection, const CSize& horz, const CSize& vert);

// The "ToolBarButtonCount" of "SystemConfig" (0 when missing).
int GetToolBarButtonCount();
void WriteToolBarButtonCount(int nCount);

// A number from the profile held to [nMin, nMax].
int GetProfileIntClamped(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, int nMin, int nMax);
// A code from the profile; one outside [nMin, nMax] reads as nDefault.
int GetProfileIntInRange(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, int nMin, int nMax);
