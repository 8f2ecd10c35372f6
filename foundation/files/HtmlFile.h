// CHtmlFile: an HTML page written tag by tag, as the HTML presentation
// writes its index and page files. Text goes out as it is given (code page
// 932 bytes, so "charset=Shift_JIS") and every "\n" reaches the file as CR
// LF.
//
// What a caller hands in as plain text (a title, a file name, a link target,
// a button caption) is escaped here; link texts, button attributes and the
// head's extra line are markup and go out unchanged, so a caller escapes
// its own plain text in them with EscapeHtml.
//
// The file is saved as every file is (SafeSaveFile.h): Close puts the whole
// page in place. Destruction closes a page that is still open, unless an
// exception is passing through, which abandons it and keeps the old file.
#pragma once

#include "framework/core/Types.h"

#include <memory>
#include <string>

class CTextOutFile;

// "&", "<", ">" and '"' as entities; every other byte (code page 932 trail
// bytes never take those values) unchanged.
std::string EscapeHtml(const char* pszText);

// The program's colour (red in the low byte) as HTML orders it, 0xRRGGBB.
DWORD HtmlColorValue(COLORREF cr);

class CHtmlFile
{
public:
    // No file yet; Open makes one.
    CHtmlFile();
    // Creates the file and writes "<HTML>"; CFileException when it cannot.
    explicit CHtmlFile(const char* pszPath);
    virtual ~CHtmlFile();
    CHtmlFile(const CHtmlFile&) = delete;
    CHtmlFile& operator=(const CHtmlFile&) = delete;

    // As the constructor, but false (writing nothing) when the file cannot
    // be made. A page still open is closed first.
    virtual bool Open(const char* pszPath);
    // "</HTML>", then the page is put in place (CFileException on failure).
    virtual void Close();
    bool IsOpen() const { return m_pOut != nullptr; }

    // The extra line, when given, goes out as it is, before the title.
    virtual void WriteHead(const char* pszTitle, const char* pszExtra = nullptr);
    virtual void EndHead();
    // crBack (COLORREF)-1 for no colour; the image path and the attributes
    // are left out when null or empty.
    virtual void BeginBody(COLORREF crBack = static_cast<COLORREF>(-1), const char* pszImage = nullptr,
                           const char* pszAttributes = nullptr);
    virtual void EndBody();
    virtual void BeginCenter();
    virtual void EndCenter();
    virtual void BeginFontSizeColor(const char* pszSize, COLORREF cr);
    virtual void BeginFontColor(COLORREF cr);
    virtual void BeginFont(const char* pszSize);
    virtual void EndFont();
    virtual void BeginForm();
    virtual void EndForm();
    // No line break after the next three.
    virtual void Button(const char* pszCaption, const char* pszAttributes = nullptr);
    // nAlign 0 "left", 1 "center", 2 "right", -1 none.
    virtual void Image(const char* pszSource, int nAlign = -1);
    virtual void Link(const char* pszTarget, const char* pszText);
    virtual void LineBreak();

    // Markup of the caller's own, as it is.
    void WriteString(const char* pszText);

private:
    std::unique_ptr<CTextOutFile> m_pOut;
    int m_nUncaught = 0;
};
