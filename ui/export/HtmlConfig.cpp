/*
 * Loads and saves the HTML export settings as an INI file in the export folder. Reading takes the
 * settings passed in as defaults, so a number that is absent or out of range leaves its field as
 * it was. Writing stores the same keys and reports whether all of them were written.
 */
#include "foundation/files/IniFile.h"
#include "foundation/files/Paths.h"
#include "framework/os/PrivateProfile.h"
#include "ui/export/HtmlExportSettings.h"

namespace
{
constexpr const char* kSection = "HTML Configuration";

// The value of the key when it is there and within [nLow, nHigh], else the
// current one.
int ReadBounded(const char* pszKey, int nCurrent, int nLow, int nHigh, const CString& strFile)
{
    const int n = ReadIniInt(kSection, pszKey, nCurrent, strFile);
    return n >= nLow && n <= nHigh ? n : nCurrent;
}
} // namespace

// The file lies in the export folder itself, so each folder keeps its own settings.
CString HtmlConfigPath(const CHtmlExportSettings& settings)
{
    return JoinPath(settings.m_strFolder, "HTML.cfg");
}

// The folder and the number of used pages must be set before the call: the one locates the file,
// the other bounds the pages. With 10 used pages, a stored StartPage of 12 is ignored.
void ReadHtmlConfig(CHtmlExportSettings& s)
{
    CreateFolders(s.m_strFolder);
    const CString strFile = HtmlConfigPath(s);
    s.m_StartPage = ReadBounded("StartPage", s.m_StartPage, 1, s.m_nUsedPages, strFile);
    s.m_EndPage = ReadBounded("EndPage", s.m_EndPage, 1, s.m_nUsedPages, strFile);
    s.m_ImageType = ReadBounded("ImageType", s.m_ImageType, 0, 2, strFile);
    s.m_Transparent = ReadBounded("Transparent", s.m_Transparent, 0, 1, strFile);
    s.m_ImageWidth = ReadBounded("ImageWidth", s.m_ImageWidth, CHtmlExportSettings::kMinImageWidth,
                                 CHtmlExportSettings::kMaxImageWidth, strFile);
    s.m_ImageHeight = ReadBounded("ImageHeight", s.m_ImageHeight, CHtmlExportSettings::kMinImageHeight,
                                  CHtmlExportSettings::kMaxImageHeight, strFile);
    // A colour is 0x00BBGGRR or none; anything else is not one the wizard wrote.
    const COLORREF cr = ReadIniColor(kSection, "Background", s.m_Background, strFile);
    // The value for none is 0xFFFFFFFF as a COLORREF, above the colour range, so it needs its own
    // test; 0x01000000 fails both and the current colour stays.
    if (cr == static_cast<COLORREF>(-1) || cr <= 0xFFFFFFu)
        s.m_Background = cr;
    s.m_BackImage = ReadIniString(kSection, "BackImage", s.m_BackImage, strFile);
    s.m_ActionType = ReadBounded("ActionType", s.m_ActionType, 0, 2, strFile);
    s.m_NextItem = ReadIniString(kSection, "NextItem", s.m_NextItem, strFile);
    s.m_BackItem = ReadIniString(kSection, "BackItem", s.m_BackItem, strFile);
}

bool WriteHtmlConfig(const CHtmlExportSettings& s)
{
    // Writing a profile string does not create missing folders, so the folder must exist first.
    CreateFolders(s.m_strFolder);
    const CString strFile = HtmlConfigPath(s);
    bool bOk = WriteIniInt(kSection, "StartPage", s.m_StartPage, strFile);
    // The write stands to the left of && so that an earlier failure cannot skip it: every key is
    // tried, and one failure makes the result false.
    bOk = WriteIniInt(kSection, "EndPage", s.m_EndPage, strFile) && bOk;
    bOk = WriteIniInt(kSection, "ImageType", s.m_ImageType, strFile) && bOk;
    bOk = WriteIniInt(kSection, "Transparent", s.m_Transparent, strFile) && bOk;
    bOk = WriteIniInt(kSection, "ImageWidth", s.m_ImageWidth, strFile) && bOk;
    bOk = WriteIniInt(kSection, "ImageHeight", s.m_ImageHeight, strFile) && bOk;
    bOk = WriteIniColor(kSection, "Background", s.m_Background, strFile) && bOk;
    bOk = WritePrivateProfileString(kSection, "BackImage", s.m_BackImage, strFile) && bOk;
    bOk = WriteIniInt(kSection, "ActionType", s.m_ActionType, strFile) && bOk;
    bOk = WritePrivateProfileString(kSection, "NextItem", s.m_NextItem, strFile) && bOk;
    bOk = WritePrivateProfileString(kSection, "BackItem", s.m_BackItem, strFile) && bOk;
    return bOk;
}
