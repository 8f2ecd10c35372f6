// The platform's private-profile (INI) file functions, over our own reader
// and writer of the same file syntax:
//
//   ; a comment line
//   [Section]
//   Key=Value
//
// Section and key names match without regard to ASCII case (double-byte
// characters compare exactly); the first matching section and key win.
// Blanks around names and values are dropped, and a value enclosed in a pair
// of matching quotes loses them. File names and texts are code page 932;
// lines may end in CR LF or LF, and new lines take the file's first line
// break (CR LF in a new file).
//
// Kept: the default text when the file, section or key is missing, the value
// cut to the buffer (never inside a double-byte character here), a null
// value deleting the key and a null key deleting the section, the rest of
// the file kept byte for byte by a write. Differs: the enumerations (null
// section or key when reading) are not provided; a write that could not be
// read back is refused: a line break in any text, "=" in a key, "]" in a
// section name, a key that begins with "[" or ";" (it would read as a section
// header or a comment), a key or section name that ends in a lead byte
// without its trail byte (it would take the "=" or "]" after it); a zero byte
// in the file ends a value; a file without any write permission counts as
// read-only, even for root; the file is replaced atomically, so a failed
// write leaves the old file whole.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

// Copies the value (or the default, without its trailing blanks) into the
// buffer, cut to nSize - 1 bytes and terminated; returns the bytes copied,
// which is the length of the text in the buffer.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                              LPCSTR lpFileName);

// The file's section names in file order, each once (as first spelled; names
// match as the lookups match them), empty names left out; a zero byte ends a
// name. Empty for a missing file.
std::vector<CString> GetPrivateProfileSectionNames(LPCSTR lpFileName);

// Sets, adds or (with a null value) deletes a key; with a null key deletes the
// whole section. Creates the file when missing (not its folder). FALSE on
// failure, with errno set.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
