// The application's style table in the profile: "StyleTable"/"Count" and one
// section per style, and the built-in styles that every start adds to it.
#pragma once

#include "foundation/draw/StyleData.h"
#include "framework/core/Types.h"
#include "model/style/StyleTable.h"

// The application's table (empty until ReadAppStyleTable).
CStyleTable& GetAppStyleTable();

// A font record under the nine keys "<label>", "<label>CharSet", ...,
// "<label>Reserved[2]" of the section.
void ReadStyleFont(LPCSTR lpszSection, LPCSTR lpszLabel, FontRecord& font);
void WriteStyleFont(LPCSTR lpszSection, LPCSTR lpszLabel, const FontRecord& font);

// Builds the table from the profile: the stored styles (the whole stored
// table is dropped when one of the first "Count" styles has no name), then
// the built-in styles with their lock flags.
void ReadStyleTable(CStyleTable& table);
// Every style with a name, numbered from 0 without gaps, and the count.
void WriteStyleTable(const CStyleTable& table);

// Adds a style named by Tamble's string nNameID; null when a style of that
// name exists (nothing is changed then).
StyleEntry* AddStyleFromResource(CStyleTable& table, BOOL bUserDefine, UINT nNameID, const char* pszJapanFace,
                                 const char* pszLatinFace, int nFontSize, COLORREF crText, COLORREF crBack,
                                 DWORD dwEffect, int nUnderline, int nStrikeOut, int nAlignHorz, int nAlignVert,
                                 int nShape, int nLineStyle, int nLineWidth, COLORREF crForeground,
                                 COLORREF crBackground, int nShadow, int nDepth, int nGridMode, BOOL bHideOnDoc);

// Adds the 38 built-in styles in their order; a style of the same name
// already in the table stays as it is but gets the built-in lock flags.
void AddBuiltInStyles(CStyleTable& table);
