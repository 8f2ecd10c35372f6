// Folders, path text and small file checks shared by the folder manager, the
// document code and the export code.
//
// Paths are native POSIX paths held as code-page-932 bytes. The path-text
// helpers accept both "/" and "\" as separators, so that paths written on
// Windows still parse, and join with "/"; functions that hand a path to the
// system pass it as it is. A path is at most MAX_PATH - 1 bytes: results
// that would be longer are refused (empty text or false) rather than cut.
// Results are returned by value, so no call overwrites another's text.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>

// The per-user data folder: the XDG data folder followed by the product name
// (string 128 of the program's own table). Created, with any missing folder
// above it, the first time it is formed; from then on it is returned as it
// was, even when it has been deleted meanwhile. Empty, and tried again on the
// next call, when the data folder or the product name cannot be found.
CString GetAppDataFolder();
// Forgets the folder formed, so that the next call forms it again from the
// XDG data folder of that moment: for tests that move the home folder.
void ResetAppDataFolderForTesting();
// GetAppDataFolder() + "/" + name; empty when the folder is.
CString GetAppDataFilePath(const char* pszFileName);

// The name in the folder of a module: of the named shared library ("Tamble.dll"
// names libTamble.so) when this process has it loaded, else of the program.
CString GetModuleFolderFile(const char* pszFileName, const char* pszModuleName = nullptr);
// The library file that stands for a module name of the platform:
// "Tamble.dll" -> "libTamble.so"; a name ending in ".so" stays as it is.
CString ModuleFileName(const char* pszModuleName);
// A file beside the resource library, where the program's own files lie.
CString GetProgramFolderFile(const char* pszFileName);

// The user folder named by a value of the platform's per-user shell-folder
// list ("Desktop", "Personal"); empty when it has no counterpart here or is
// longer than 255 bytes.
CString GetShellFolderPath(const char* pszValueName);
// The folders named by the resource library's strings 40134 and 40135.
CString GetDesktopFolder();
CString GetMyDocumentsFolder();

// Creates every missing folder of an absolute path. True when the path is a
// folder afterwards; false for a relative path, for the root alone, for a
// path that exists but is not a folder, and when a folder cannot be made.
bool CreateFolders(const char* pszPath);

// The name alone when the folder is empty; else folder + "/" + name, the
// separator only added when the folder does not already end in one.
CString JoinPath(const char* pszFolder, const char* pszName);
// JoinPath of the folder and (prefix +) the text of a string-table entry
// (the resource chain: the program's own table first).
CString JoinPathResString(const char* pszFolder, UINT nID, const char* pszPrefix = nullptr);

// The last "/" or "\" of the path, walking double-byte characters whole:
// 0x5C is also the trail byte of many of them (表, 予, ソ), so a byte search
// splits such names. Null when there is none or the path is null.
const char* FindLastSeparator(const char* pszPath);
// Whether the path's last character is a separator; false when it is empty.
bool EndsWithSeparator(const char* pszPath);

// The part after the last separator; with none, the part after the first
// colon (a drive's); with neither, the whole path.
CString ExtractFileName(const char* pszPath);
// The part after the last separator, without leading and trailing spaces,
// as the name of a file this program writes from a name found in outside
// data: empty when that leaves "", "." or "..", more than 200 bytes or a
// control character, so no such name ever reaches another folder.
CString SafeBaseName(const char* pszName);
// ExtractFileName up to (not including) its last point; a name without a
// point gives an empty text.
CString ExtractFileTitle(const char* pszPath);
// The path with its drive, folder and extension kept and the file title
// replaced; empty when the result would be too long.
CString ReplaceFileNamePart(const char* pszPath, const char* pszNewTitle);

// The text as UTF-16 in the buffer, cut to nSize - 1 units (never inside a
// surrogate pair) and terminated; returns the buffer.
WCHAR* ToWideString(const char* pszText, WCHAR* pBuffer, int nSize);

// Whether the file or folder's status can be read.
bool FileExists(const char* pszPath);
// Whether the path is an existing folder.
bool IsDirectoryPath(const char* pszPath);

// False when the name's first colon stands anywhere but second (where a
// drive letter's does) or the name holds a character that names cannot hold.
// The separators "/" and "\" are allowed, since this is applied to paths too.
bool IsValidFileName(const char* pszName);
// The name with every character that names cannot hold ("/" included)
// replaced by "_"; double-byte characters stay whole.
CString ToValidFileName(const char* pszName);

// folder/title.extension; when bUnique is set and that file exists, the title
// gets the prefix of string 40066 ("コピー ～ "), then, while taken, string
// 40067 ("コピー (%d) ～ ") formatted with 2, 3, ... Empty when no name up to
// copy 9999 is free or the texts are missing.
CString MakeUniqueFileName(const char* pszFolder, const char* pszTitle, const char* pszExtension, bool bUnique);
// folder/title + string 40068 ("へのショートカット") + ".lnk"; when bUnique is
// set and that file exists, title + string 40400 formatted with 2, 3, ... +
// ".lnk" until free. Empty as above.
CString MakeUniqueShortcutName(const char* pszFolder, const char* pszTitle, bool bUnique);

// The whole file in a new buffer, with its length in *pLength when given;
// null when the file cannot be opened or is no regular file (*pLength then
// untouched). When reading stops early (a read error, or the file shrank
// meanwhile), the buffer holds what was read and *pLength counts just that.
std::unique_ptr<BYTE[]> ReadFileToBuffer(const char* pszPath, DWORD* pLength = nullptr);
