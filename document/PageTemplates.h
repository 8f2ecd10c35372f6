// The page template files: page settings saved under a name and applied
// later. Each kind has its own INI file in the per-user data folder:
// "PageTemplate.dat" (paper, margins, header and footer positions,
// partitions), "HeaderFooterTemplate.dat" (header and footer texts, fonts,
// page ranges, page-number format) and "BackgroundTemplate.dat" (the page
// background). A template is one section named after it; numbers are written
// as "%d", texts as they are. Nothing keeps a file open: every value is one
// profile call, and a missing file reads as empty.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "model/settings/PageForm.h"

#include <vector>

enum class PageTemplateFile
{
    Paper,
    HeaderFooter,
    Background
};

// Builds the three paths from the folder, or from the per-user data folder
// when none is given. Done once at start-up; a function below that finds no
// paths built does it itself.
void InitPageTemplatePaths(const char* pszFolder = nullptr);
CString GetPageTemplatePath(PageTemplateFile file);

// One value of a file: the text of at most 255 bytes ("" when missing), a
// text written as it is, an integer written as "%d". A write creates the file
// and section when missing; FALSE when the file could not be written.
CString ReadTemplateValue(PageTemplateFile file, const char* pszName, const char* pszKey);
BOOL WriteTemplateValue(PageTemplateFile file, const char* pszName, const char* pszKey, const char* pszValue);
BOOL WriteTemplateInt(PageTemplateFile file, const char* pszName, const char* pszKey, int nValue);
// Removes the whole section of the template.
BOOL DeleteTemplate(PageTemplateFile file, const char* pszName);

// The section names of a file in file order, each once (names compare as
// the profile compares them), as far as they fit in 40,960 bytes with a zero
// byte after each. Empty names are left out.
std::vector<CString> ListTemplateSections(const char* pszPath);
std::vector<CString> ListPaperTemplates();
std::vector<CString> ListHeaderFooterTemplates();
std::vector<CString> ListBackgroundTemplates();

// Paper templates. ReadPaperForm fills Name ... FooterPos of the form (a
// missing key gives 0 or ""), true when every key but "Size" is present.
// ReadPartitions gives the partitions (counts less one), the two line widths
// and the repeat flag, true when all five are present. ReadPaperTemplate is
// both, true only when both are complete. WritePaperTemplate writes all
// fifteen keys.
bool ReadPaperForm(const char* pszName, FormData& form);
bool ReadPartitions(const char* pszName, int& nHorz, int& nVert, int& nHorzWidth, int& nVertWidth, int& nRepeat);
bool ReadPaperTemplate(const char* pszName, FormData& form, int& nHorz, int& nVert, int& nHorzWidth, int& nVertWidth,
                       int& nRepeat);
BOOL WritePaperTemplate(const char* pszName, const FormData& form, int nHorz, int nVert, int nHorzWidth, int nVertWidth,
                        int nRepeat);

// Header and footer templates. An item is read and written under a prefix
// ("Header" or "Footer"): pages are indexes in memory and numbers in the
// file, and the end page is kept only while its flag is set. The whole
// template is the header item, the footer item, "PageType", "InitPageNo"
// (the first page number, stored less one in memory) and "FixedPos".
void ReadHeaderFooterItem(const char* pszName, const char* pszPrefix, HeaderFooterData& item);
BOOL WriteHeaderFooterItem(const char* pszName, const char* pszPrefix, const HeaderFooterData& item);
void ReadHeaderFooterTemplate(const char* pszName, PageInfoData& block, int& nFirstPage);
BOOL WriteHeaderFooterTemplate(const char* pszName, const PageInfoData& block, int nFirstPage);

// Background templates: the kind ("Type") and the keys of that kind; the
// picture's path travels beside the form.
void ReadBackgroundTemplate(const char* pszName, FormData& form, CString& strPicturePath);
BOOL WriteBackgroundTemplate(const char* pszName, const FormData& form, const char* pszPicturePath);
