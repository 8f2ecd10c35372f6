/*
 * Classifies files by name alone, and picks an icon from settings in an ini file. The document
 * tests load their extension from the program's string resources through HasResExtension and
 * compare it in HasFileExtension; image extensions are fixed here. Backup and temporary documents
 * are told by a name prefix plus ".tmp". CanOpenDocumentFile combines the extension tests with a
 * check that the file exists, and can report a refusal to the user.
 */
#include "foundation/files/FileTypes.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/PrivateProfile.h"
#include "framework/os/SpecialFolders.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <cstring>

namespace
{

constexpr UINT IDS_FILETYPE_EXT_TVX = 40057;
constexpr UINT IDS_FILETYPE_EXT_DVP = 40058;
constexpr UINT IDS_FILETYPE_EXT_DVT = 40059;
constexpr UINT IDS_FILETYPE_EXT_LNK = 40260;
constexpr UINT IDS_EXT_DVM = 40428;
constexpr UINT IDS_FILETYPE_EXT_OLV = 40594;
constexpr UINT IDS_TEMP_DOCUMENT_PREFIX = 40112; // "Olvo"
constexpr UINT IDS_CANNOT_OPEN_FILE = 40286;     // "%s は存在しないか、..."

// Written without the point, because HasFileExtension checks for the point itself.
constexpr const char* kImageExtensions[] = {"bmp", "emf", "wmf", "gif", "png", "jpg", "jpe", "jpeg"};

// The sections the other product family's editions write, in the order they
// are looked for, with the icon each gives.
constexpr struct
{
    const char* section;
    UINT iconId;
} kDorvEditions[] = {
    {"Dorv Pro", IDI_DORV_PRO},
    {"Dorv Standard", IDI_DORV_STANDARD},
    {"Dorv", IDI_DORV_DEFAULT},
    {"Dorv Viewer", IDI_DORV_DEFAULT},
};

// Folds only the ASCII letters, so the result does not depend on the locale. The caller must make
// sure that both texts hold at least n bytes.
bool EqualNoCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        char ca = a[i];
        char cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
}

bool EndsWithNoCase(const char* psz, const char* pszSuffix)
{
    const size_t n = std::strlen(psz);
    const size_t m = std::strlen(pszSuffix);
    // The length test comes first so that the pointer cannot land before the start of a short
    // name.
    return n >= m && EqualNoCase(psz + n - m, pszSuffix, m);
}

// A ".tmp" file whose name begins with the prefix (that case).
bool IsTmpWithPrefix(const char* pszPath, const char* pszPrefix)
{
    if (pszPath == nullptr || !EndsWithNoCase(pszPath, ".tmp"))
        return false;
    const char* pSep = FindLastSeparator(pszPath);
    const size_t n = std::strlen(pszPrefix);
    // The path must contain a separator: "/tmp/Back12.TMP" passes for the prefix "Back", while a
    // bare "Back12.tmp" does not. An empty prefix is refused because strncmp over 0 bytes would
    // match every name.
    return pSep != nullptr && n > 0 && std::strncmp(pSep + 1, pszPrefix, n) == 0;
}

} // namespace

// The extension is given without its point. For "a.tvx" and "tvx" the lengths are 5 and 3, so the
// point is looked for at index 1; n > m keeps that index from going below 0.
bool HasFileExtension(const char* pszPath, const char* pszExtension)
{
    if (pszPath == nullptr || pszExtension == nullptr)
        return false;
    const size_t n = std::strlen(pszPath);
    const size_t m = std::strlen(pszExtension);
    // The point cannot be a trail byte (those start at 0x40), so the suffix
    // always begins on a character.
    return n > m && pszPath[n - m - 1] == '.' && EqualNoCase(pszPath + n - m, pszExtension, m);
}

bool HasResExtension(const char* pszPath, UINT nID)
{
    const CString strExtension = LoadProgramString(nID);
    // An empty extension would match any name that ends in a point, so a string that loads as
    // empty matches nothing.
    return !strExtension.IsEmpty() && HasFileExtension(pszPath, strExtension);
}

bool IsTvxFile(const char* pszPath)
{
    return HasResExtension(pszPath, IDS_FILETYPE_EXT_TVX);
}

bool IsOlvFile(const char* pszPath)
{
    return HasResExtension(pszPath, IDS_FILETYPE_EXT_OLV);
}

bool IsDvpFile(const char* pszPath)
{
    return HasResExtension(pszPath, IDS_FILETYPE_EXT_DVP);
}

bool IsDvtFile(const char* pszPath)
{
    return HasResExtension(pszPath, IDS_FILETYPE_EXT_DVT);
}

bool IsTemplateFile(const char* pszPath)
{
    return HasResExtension(pszPath, IDS_EXT_DVM);
}

bool IsShortcutFile(const char* pszPath)
{
    return HasResExtension(pszPath, IDS_FILETYPE_EXT_LNK);
}

// Templates, shortcuts and images are not in this set, so CanOpenDocumentFile refuses them.
bool IsImportableFile(const char* pszPath)
{
    return IsTvxFile(pszPath) || IsOlvFile(pszPath) || IsDvpFile(pszPath) || IsDvtFile(pszPath);
}

bool IsImageFileName(const char* pszPath)
{
    for (const char* ext : kImageExtensions)
    {
        if (HasFileExtension(pszPath, ext))
            return true;
    }
    return false;
}

bool IsBackupFileName(const char* pszPath)
{
    return IsTmpWithPrefix(pszPath, "Back");
}

bool IsTempDocumentFileName(const char* pszPath)
{
    const CString strPrefix = LoadProgramString(IDS_TEMP_DOCUMENT_PREFIX);
    return !strPrefix.IsEmpty() && IsTmpWithPrefix(pszPath, strPrefix);
}

bool IsDocumentOrBackupFile(const char* pszPath)
{
    return IsBackupFileName(pszPath) || IsTempDocumentFileName(pszPath) || IsTvxFile(pszPath) || IsOlvFile(pszPath);
}

// Both ends are compared with case, unlike the other tests here: "afx1A.tmp" passes and
// "AFX1A.TMP" does not. A bare file name is accepted too.
bool IsAfxTempFileName(const char* pszPath)
{
    if (pszPath == nullptr)
        return false;
    const CString strName = ExtractFileName(pszPath);
    return strName.GetLength() >= 3 && std::strncmp(strName, "afx", 3) == 0 && strName.Right(4) == ".tmp";
}

bool CanOpenDocumentFile(const char* pszPath, const char* pszWindowText, const char* pszCaption)
{
    if (pszPath != nullptr && FileExists(pszPath) && IsImportableFile(pszPath))
        return true;
    // The window text also decides whether to report: with null the refusal is silent, otherwise
    // it serves as the box's caption when pszCaption is null.
    if (pszWindowText != nullptr)
    {
        CString strMessage;
        strMessage.Format(LoadProgramString(IDS_CANNOT_OPEN_FILE), pszPath != nullptr ? pszPath : "");
        ShowMessageBox(strMessage, pszCaption != nullptr ? pszCaption : pszWindowText, MB_OK | MB_ICONWARNING);
    }
    return false;
}

UINT GetDorvFileIconId()
{
    const std::string folder = GetXdgBaseFolderNative("XDG_CONFIG_HOME", ".config");
    if (folder.empty())
        return IDI_DORV_DEFAULT;
    const CString strIni = Utf8ToCp932(folder + "/win.ini");
    // The first section with a non-empty DataBasePath wins, so the table's order is the priority:
    // with both "Dorv Pro" and "Dorv" present, the Pro icon is returned. When none has the entry,
    // the default icon is used.
    for (const auto& edition : kDorvEditions)
    {
        char buffer[MAX_PATH] = {};
        if (GetPrivateProfileString(edition.section, "DataBasePath", "", buffer, sizeof buffer, strIni) > 0)
            return edition.iconId;
    }
    return IDI_DORV_DEFAULT;
}
