// What kind of device a drawing goes to: screen, printer, print preview or a
// recorded metafile. Painters choose their output forms by these tests.
#pragma once

class CDC;

// True when the object is a metafile device context (its class or a base
// class is CMetaFileDC).
bool IsMetaFileDCObject(const CDC* pDC);
// A metafile object, or a context whose attribute context's technology is
// DT_METAFILE.
bool IsMetafileDC(const CDC* pDC);
// Not null, not a metafile, and a raster display (or raster printer).
bool IsDisplayDC(const CDC* pDC);
bool IsPrinterDC(const CDC* pDC);
// Printing (the context's printing flag) while the output context is not a
// raster printer.
bool IsPrintPreviewDC(const CDC* pDC);
