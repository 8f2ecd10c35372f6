// Pages to PDF: one PDF page per enhanced-metafile file, through the PDF
// kit (framework/pdf). The page is the metafile's logical size x 0.747 in
// points; the picture fills 0.995 of it, offset 2 points on one axis.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/String.h"

class CPdfDocument;

// True when the PDF file was written; false when the document could not be
// made or the output file could not be opened or written (then *pnWriteError,
// when given, is the system's error of the write, or 0 when the failure came
// before it). A metafile that cannot be read leaves its page empty. The
// title goes into the document information.
bool SaveAsPdf(const CStringArray& metafiles, const CString& outputPath, int* pnWriteError = nullptr,
               const CString& title = CString());
// Adds the metafile to the open page: -1 when its size cannot be read, else
// the result of the final rectangle (1 drawn, 0 not).
int SaveAsPdfPage(CPdfDocument& pdf, const CString& metafilePath);
