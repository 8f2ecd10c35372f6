// Writing one page of a document to a file in the format its extension
// names: ".dvt" (the page's outline text), ".dvm" (a page template),
// ".pdf", ".emf", ".wmf", ".jpg"/".jpeg", ".gif", ".bmp", ".png", and
// ".pptx" (every page of the document, a slide each; a ".ppt" name is
// written with ".pptx").
// The export command of the diagram view and the command line's export
// mode both come here.
//
// The drawing of the page itself is handed in (DrawPageForExport is the
// program's): the exporter prepares the
// device (its size, the window origin at minus the page's margins at the
// zoom) and the drawer paints the page there in drawing mode 128.
//
// Every file is written through CSafeSaveFile, so a failed export leaves the
// old file (or none) in place. No function here shows a message: a failure
// answers false with the reason in *pstrError, for the caller to show (the
// view in a message box, export mode on standard error).
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>
#include <vector>

class CDC;
class COlvoDoc;

// Paints page nPage of the document at nZoom percent into the context;
// rcPage is the page's rectangle (0, 0, width, height) at the zoom.
using PageDrawFunction = std::function<void(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)>;

// The page as exports draw it: the paper with its background and the
// elements, in drawing mode 128, without the screen's desk, grid or marks.
void DrawPageForExport(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage);

// ".dvt" writes the outline; every other extension goes to ExportPage with
// the page's own size and no transparent colour.
bool ExportPageToFile(COlvoDoc& doc, int nPage, const char* pszPath, const PageDrawFunction& draw,
                      CString* pstrError = nullptr);

// Page nPage in the format of the path's extension (any letter case).
// cx and cy, both given, fit a raster image into that many pixels; 0 keeps
// the page's own size. transparent is a COLORREF or (COLORREF)-1 for none; no
// writer here applies it. A ".pdf" holds page nPage alone (the range dialog
// belongs to the view's command).
bool ExportPage(COlvoDoc& doc, int nPage, const char* pszPath, int cx, int cy, COLORREF transparent,
                const PageDrawFunction& draw, CString* pstrError = nullptr);

// Pages nFirst to nLast (0-based, both included) as one PDF, a PDF page
// each, written through CSafeSaveFile like the other exports.
bool ExportPdfPages(COlvoDoc& doc, int nFirst, int nLast, const char* pszPath, const PageDrawFunction& draw,
                    CString* pstrError = nullptr);

// The placeable header's bounding box of a page form (0.1 mm): starting at
// 576 units per inch and taking 90 % while right or bottom does not fit a
// positive 16-bit value. False for a width or height that is not positive
// (no units would ever fit), and when the units would fall below 1.
bool ComputeWmfBounds(LONG nWidth, LONG nHeight, int& nUnitsPerInch, SHORT& nRight, SHORT& nBottom);

// The 22-byte placeable header for those bounds: the key, handle 0, the box
// (0, 0, right, bottom), the units, reserved 0 and the XOR of the ten words
// before the checksum.
std::vector<BYTE> BuildPlaceableHeader(SHORT nRight, SHORT nBottom, int nUnitsPerInch);

// The page's paper in screen pixels at 100 % and its left and top margins,
// measured as the page drawing measures them.
bool GetPagePixelGeometry(COlvoDoc& doc, int nPage, SIZE& size, POINT& margin);
