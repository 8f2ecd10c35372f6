// The new-document wizard's file "NewWizrd.dat": either a wizard script (a
// first non-empty line "<NewWizardScript>") parsed here into a tree of pages
// and entries, or an INI-style menu that the dialog reads key by key.
//
// The script is line based: every line is trimmed, empty lines are skipped
// and a line is recognised by how it begins, ignoring case. A tag may run
// over several lines until its end is seen:
//
//   <NewWizardScript>
//   <title color="#FFFFFF" background="#3060A0">新規作成</title>
//   <background src="back.png" type="tile"/>
//   <content>
//     <menu icon="card.ico" description="カード" operation="file:card.tvx"
//           toolbox="連関図(R)" partspalette="基本"/>
//     <separator/>
//     <page icon="more.ico" description="その他">
//       <content> ... </content>
//     </page>
//   </content>
//
// The file is outside input: it is read under a size cap, a tag that never
// ends stops joining at kMaxWizardTagBytes, sub-pages nest at most
// kMaxWizardDepth deep (a deeper one is skipped whole), a page keeps at most
// kMaxWizardEntries entries, each background picture is read under
// kMaxWizardPictureBytes and all of them together under
// kMaxWizardPictureTotal.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>
#include <vector>

constexpr size_t kMaxWizardFileBytes = 4u << 20;
constexpr int kMaxWizardTagBytes = 8192;
constexpr int kMaxWizardDepth = 16;
constexpr int kMaxWizardEntries = 256;
constexpr size_t kMaxWizardPictureBytes = 32u << 20;
constexpr size_t kMaxWizardPictureTotal = 64u << 20;

// Picture flags: the low four bits place it across, bits 4-7 down.
constexpr DWORD WizardPictureCenter = 0x0001;
constexpr DWORD WizardPictureRight = 0x0002;
constexpr DWORD WizardPictureMiddle = 0x0010;
constexpr DWORD WizardPictureBottom = 0x0020;
constexpr DWORD WizardPictureTile = 0x1000;
constexpr DWORD WizardPictureStretch = 0x2000;

struct WizardEntry;

struct WizardPage
{
    CString title;
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0xFFFFFF;
    // The whole picture file, empty for none.
    std::vector<BYTE> picture;
    DWORD pictureFlags = 0;
    std::vector<std::unique_ptr<WizardEntry>> entries;
    // The page this one was opened from; set on navigation, not owned.
    WizardPage* pBack = nullptr;
};

struct WizardEntry
{
    CString icon;
    CString description;
    CString operation;
    CString toolbox;
    CString partspalette;
    std::unique_ptr<WizardPage> pSubPage;
};

// The trimmed line is the script's header (case ignored).
bool IsWizardScriptHeader(const CString& strLine);

// The value of the attribute in a tag's text: after "name=" at the start or
// after a blank, quoted up to the next double quote, else up to a blank, "/"
// or ">". A quoted value that is never closed ends at the tag's end: the next
// ">", trailing blanks and "/" dropped. Empty when absent.
CString ReadWizardAttribute(const CString& strTag, const char* pszName);

// A colour attribute's value: "#" then hexadecimal, else decimal, read as
// six hexadecimal digits RRGGBB. An empty value leaves the colour as it is.
void ReadWizardColor(const CString& strValue, COLORREF& color);

// Parses the lines after the header as the root page; background pictures
// are read from the folder given.
std::unique_ptr<WizardPage> ParseWizardScript(const std::vector<CString>& lines, const char* pszTemplatesFolder);

// Reads the file: the root page when it is a script, null when it is to be
// read as an INI-style menu (also when it cannot be read).
std::unique_ptr<WizardPage> ReadWizardScriptFile(const char* pszPath, const char* pszTemplatesFolder);
