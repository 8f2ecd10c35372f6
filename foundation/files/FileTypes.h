// The kinds of file the program works with, told by name: its own documents
// (tvx), the earlier product's (olv), the other product family's documents
// and text files (dvp, dvt), page templates (dvm), shortcuts and pictures.
// Document extensions are texts of the program's string table; every
// extension compares without regard to ASCII case.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

// True when the path ends in "." + extension; a path no longer than the
// extension never matches.
bool HasFileExtension(const char* pszPath, const char* pszExtension);
// HasFileExtension with the text of a string-table entry (false when the
// entry is missing).
bool HasResExtension(const char* pszPath, UINT nID);

bool IsTvxFile(const char* pszPath);
bool IsOlvFile(const char* pszPath);
bool IsDvpFile(const char* pszPath);
bool IsDvtFile(const char* pszPath);
bool IsTemplateFile(const char* pszPath);
bool IsShortcutFile(const char* pszPath);
// tvx, olv, dvp or dvt.
bool IsImportableFile(const char* pszPath);
// bmp, emf, wmf, gif, png, jpg, jpe or jpeg.
bool IsImageFileName(const char* pszPath);

// The backup copies and recovery files the document code leaves: the path
// ends in ".tmp" (any case) and its file name begins with "Back",
// respectively with string 40112 ("Olvo"), with that case. A path without a
// folder separator gives false.
bool IsBackupFileName(const char* pszPath);
bool IsTempDocumentFileName(const char* pszPath);
bool IsDocumentOrBackupFile(const char* pszPath);
// The framework's own temporary files: the file name begins with "afx" and
// ends in ".tmp", both with that case. Null gives false.
bool IsAfxTempFileName(const char* pszPath);

// True when the file exists and is a tvx, olv, dvp or dvt file. Otherwise,
// when pszWindowText is given (the text of the window the warning belongs
// to), a warning box shows string 40286 with the path, titled with the
// caption or, without one, with the window's text; then false.
bool CanOpenDocumentFile(const char* pszPath, const char* pszWindowText = nullptr, const char* pszCaption = nullptr);

// Icon ids of the program's files: dvp files show the icon of the edition of
// the other product family that is installed (GetDorvFileIconId).
constexpr UINT IDI_DORV_PRO = 397;
constexpr UINT IDI_DORV_STANDARD = 396;
constexpr UINT IDI_DORV_DEFAULT = 395;
constexpr UINT IDI_DOCUMENT_FILE = 129; // tvx and olv
constexpr UINT IDI_OTHER_FILE = 398;

// The icon id for dvp files. The other product's installers record their
// data folder as "DataBasePath" in a section of win.ini of their own; Linux
// has no system win.ini, so the user's own (win.ini in the configuration
// folder) is read, where such settings are carried over. The first edition
// found gives its icon; none gives IDI_DORV_DEFAULT.
UINT GetDorvFileIconId();
