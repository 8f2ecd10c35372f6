// What the clipboard and drag and drop share: the bytes of a global memory
// block and the texts it holds. Not for code above the framework.
#pragma once

#include "framework/win/GlobalMemory.h"

#include <QByteArray>
#include <QString>

// A copy of a block's bytes; empty when it cannot be locked.
QByteArray AfxBlockBytes(HGLOBAL h);
// The units of bytes (unit 1 or 2 bytes) from at up to the first zero unit,
// or the end of the bytes.
QByteArray AfxUntilZero(const QByteArray& bytes, int unit, qsizetype at = 0);
// A text format's block as text: code page 932, or UTF-16 when bWide, up to
// its terminator, with CR LF as LF.
QString AfxTextOfBlock(const QByteArray& bytes, bool bWide);

// ---- file lists and web addresses, shared by the clipboard and drops

#include <vector>

class QMimeData;
class QUrl;

// The names of a DROPFILES block, read within its size.
std::vector<QByteArray> AfxNamesOfDropFiles(const QByteArray& block);
// A DROPFILES block of code page 932 names.
HGLOBAL AfxDropFilesOfNames(const std::vector<QByteArray>& names);
// The local files among the data's addresses whose paths code page 932
// holds and are shorter than MAX_PATH; others cannot be named to the program.
std::vector<QByteArray> AfxLocalFileNamesOf(const QMimeData* pData);
// The data's first web address (http, https, ftp), from a browser's
// text/x-moz-url or text/uri-list, and the title x-moz-url gives it.
bool AfxWebAddressOf(const QMimeData* pData, QUrl& url, QString& title);
// Whether the data holds a picture Qt reads (other programs' images), and
// that picture as a packed DIB (empty when it does not read).
bool AfxHasPicture(const QMimeData* pData);
QByteArray AfxDibOfMime(const QMimeData* pData);
