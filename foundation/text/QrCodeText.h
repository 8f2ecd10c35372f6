// The text a QR code element carries, built from what the user typed (one
// value per line) in the formats that Japanese mobile phones read: the
// tagged "MECARD:", "MATMSG:" and "MEBKM:" records, or the line format
// beginning "MEMORY:" for an address book. Values are written as typed; no
// character is escaped.
#pragma once

#include "framework/core/String.h"

// Carrier formats.
enum
{
    QRTEXT_PLAIN = 0,    // the text unchanged
    QRTEXT_TAGGED = 1,   // MECARD: / MATMSG: / MEBKM:
    QRTEXT_LINES = 2,    // line format
    QRTEXT_LINES_AU = 3, // the same line format
    QRTEXT_MIXED = 4,    // line format, CR LF, tagged format
};

// Entry types.
enum
{
    QRENTRY_ADDRESS = 0,
    QRENTRY_MAIL = 1,
    QRENTRY_BOOKMARK = 2,
};

// The text to encode; empty for an unknown carrier format.
CString MakeQrCodeText(const char* pszText, int nCarrier, int nEntryType);
