// The PDF kit: a document built in memory page by page from enhanced
// metafiles, written out over QPdfWriter when the output file is closed.
// Units are PDF points; with top-down page coordinates (SetPageCoords(1))
// y runs from the page's top edge downwards.
//
// Metafiles are played through the framework's player onto the PDF page
// device, so their text reaches the page as the device draws text.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"

#include <vector>

class CPdfDocument
{
public:
    static constexpr int BoxMedia = 4;
    static constexpr DWORD NoColor = 0xFFFFFFF1; // stroke colour that draws nothing

    // A new, empty document (no output file yet).
    bool CreateNew();
    bool HaveOpenDoc() const { return m_open; }
    void SetPageCoords(int coords) { m_topDown = coords == 1; }
    // Opens a new page (the previous one must be ended).
    bool Append();
    bool EndPage();
    // The metafile's logical size: its frame in reference-device pixels.
    static bool GetLogMetafileSize(const CString& path, RECT& rc);
    bool SetBBox(int boundary, double x0, double y0, double x1, double y1);
    // Places a metafile; a width or height of 0 keeps its proportions.
    bool InsertMetafile(const CString& path, double x, double y, double w, double h);
    void SetStrokeColor(DWORD color) { m_stroke = color; }
    // The document information's title.
    void SetTitle(const CString& title) { m_title = title; }
    bool Rectangle(double x, double y, double w, double h, int mode);
    bool OpenOutputFile(const CString& path);
    // Writes every page and closes the file; false when it cannot be written.
    bool CloseFile();
    // The system's error (errno) of the last CloseFile that failed writing
    // the file, 0 when it did not fail there.
    int GetWriteError() const { return m_nWriteError; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }

private:
    struct Item
    {
        bool metafile = true;
        CString path;
        double x = 0, y = 0, w = 0, h = 0;
        DWORD color = 0;
    };
    struct Page
    {
        double width = 595, height = 842; // A4 until a media box is set
        std::vector<Item> items;
    };

    bool m_open = false;
    bool m_topDown = false;
    bool m_inPage = false;
    DWORD m_stroke = 0;
    std::vector<Page> m_pages;
    CString m_output;
    CString m_title;
    int m_nWriteError = 0;
};
