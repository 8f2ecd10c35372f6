// A page as outline text: the theme's text and step name, then each
// island's tree (a tab more per level) and each loose card. The view's
// export and copy write it; export mode appends the nine-cell frames.
#pragma once

#include "framework/core/String.h"

#include <string>

class COlvoDoc;

// The text with LF line ends (the writer makes them CR LF). For the
// clipboard the members of closed islands are left out. False when there
// is no such page.
bool BuildPageOutline(COlvoDoc& doc, int nPage, bool bClipboard, std::string& out);
// Writes the LF-ended text to the file, each line ending in CR LF.
bool SaveOutlineText(const char* pszPath, const std::string& text, CString* pstrError = nullptr);
// Writes page nPage to the file (created or replaced), or with no path to
// the clipboard as code page 932 text ending in a zero byte; the caller has
// opened and emptied the clipboard.
bool WritePageOutline(COlvoDoc& doc, int nPage, const char* pszPath, CString* pstrError = nullptr);
