// Code pages: the lead-byte tables of the double-byte code pages the stored
// formats meet, and the one pair of conversions between code page 932 and
// Unicode, over iconv's "CP932" table. Text stays code page 932 everywhere
// else; these functions are used only at the edges (widgets, painting, paths,
// clipboard, process arguments).
//
// Where this knowingly differs from the platform: bytes that iconv's table
// does not map (0x80, 0xA0, 0xFD-0xFF, unassigned double-byte codes) become
// U+FFFD instead of the platform's private-use code points, and the yen sign
// U+00A5 and overline U+203E count as unrepresentable instead of being folded
// into '\' and '~', so that no typed character silently turns into a path
// separator.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <QString>
#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0; // the system code page, 932 here

// Lead bytes of code pages 932, 936, 949 and 950 (none for 437 and for any
// other code page).
bool IsDBCSLeadByteEx(UINT codePage, BYTE b);
TIVANE_MODULE_API bool IsDBCSLeadByte(BYTE b); // code page 932

// Code page 932 -> Unicode. Bytes that are not valid code page 932 each give
// U+FFFD (a lead byte with a valid trail byte gives one U+FFFD for the pair).
// nLength < 0 reads up to the terminating zero.
QString Cp932ToQString(const char* pch, int nLength = -1);
QString ToQString(const CString& s);
std::string Cp932ToUtf8(std::string_view s);

// Unicode -> code page 932. A character that code page 932 cannot hold
// becomes '?', and *pLossless (when given) is false; it is true when every
// character was converted. Invalid UTF-8 and unpaired surrogates count as
// unconvertible.
CString FromQString(const QString& s, bool* pLossless = nullptr);
CString Utf8ToCp932(std::string_view s, bool* pLossless = nullptr);

// Whether every character of the text has a code in code page 932.
bool CanRepresentIn932(const QString& s);

// Names and titles from the system and the toolkit (file and folder names,
// arguments, dialog answers) may hold any character. One table per process
// gives each character that code page 932 lacks a code of its user-defined
// area (0xF040-0xF9FC), assigned on first sight and kept until exit, and the
// conversions to Unicode above give the character back, so such a name
// survives its trip through the program's strings. A mapped code means
// nothing to another process: it is never stored in a file.
// *pLossless is false only for ill-formed text or once every code is taken.
constexpr int kMappedNameCodes = 1880;
CString NameFromUtf8(std::string_view s, bool* pLossless = nullptr);
CString NameFromQString(const QString& s, bool* pLossless = nullptr);
// Whether the text holds a code the table assigned (so it must not be
// stored in a document).
bool HasMappedNameCode(std::string_view s);
inline bool HasMappedNameCode(const CString& s)
{
    return HasMappedNameCode(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())));
}
// The text with each code the table assigned replaced by cReplacement: what
// may be stored of a name where it is not a path (a caption, a title, a
// copy's own name).
CString WithoutMappedNameCodes(const CString& s, char cReplacement);
