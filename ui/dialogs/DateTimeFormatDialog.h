// SelectDateTimeFormat: dialog 151 lists the date and time of now in every
// date and time format of the Japanese locale, each text once, and copies
// the chosen one into the caller's buffer.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CWnd;
class QDateTime;

// The texts the dialog lists for that moment: the short date formats, the
// long date formats, then the time formats, each text at most 255 bytes and
// listed once.
std::vector<CString> DateTimeFormatTexts(const QDateTime& when);

// 1 with the chosen text in the buffer (at most nSize - 1 bytes, never half
// a double-byte character, the rest zeros); 0 on Cancel, the buffer left.
int SelectDateTimeFormat(char* pszBuffer, int nSize, CWnd* pParent);
