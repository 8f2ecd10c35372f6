// The document block, the card block's password and the page setup record
// of a ".dvp" document into the caller's settings record and page record,
// and the document's ten styles into the caller's style table. Fields the
// document does not carry keep the caller's values; paper sizes and margins
// stay in millimetres (the caller scales them).
#pragma once

#include "loader/wendro/DorvRecords.h"

#include <string>

class CStyleTable;
struct DocumentSettings;
struct PageRecord;

// A Shift-JIS name with its full-width digits as ASCII digits ("０" kept
// full-width with bKeepZero), other double-byte characters whole.
std::string HalfWidthDigits(const std::string& name, bool bKeepZero);

// The sixteen-colour palette of grid colours; an index above 15 takes 15.
COLORREF DorvPaletteColor(int nIndex);

void ConvertDorvDocumentBlock(const DorvDocumentBlock& block, DocumentSettings& settings, PageRecord& page);
// The last document-information record's password wins.
void ConvertDorvCardPasswords(const DorvCardRecord* pCards, int nCount, DocumentSettings& settings);
void ConvertDorvPageSetup(const DorvPageSetupRecord& record, BYTE nLayoutKind, PageRecord& page);
void UpdateStylesFromDorv(const DorvDocumentBlock& block, CStyleTable& styles);
