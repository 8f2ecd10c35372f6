// CTextOutFile: the one sink of the program's text exports. With a path the
// text goes to that file; without one it collects in memory for the writer
// to hand to the clipboard (SetTextOutClipboardData). Writers produce lines
// ending in "\n" and the output always has CR LF.
//
// Where this differs from a plain file: the file is saved as every file is
// (SafeSaveFile.h). The text goes to a new file beside the old one, and only
// Close puts it in the old one's place; a writer that fails before Close (an
// exception leaving it, say) leaves the old file as it was.
//
// Calling order: construct; WriteString, Format, FormatRes and Write; Flush
// exactly once; in memory mode the clipboard hand-over; Close; destroy.
#pragma once

#include "framework/core/File.h"

#include <memory>

class CSafeSaveFile;

class CTextOutFile : public CMemFile
{
    DECLARE_DYNAMIC(CTextOutFile)
public:
    // A path starts the file's save (CFileException when it cannot); null
    // collects the text in memory.
    explicit CTextOutFile(const char* pszPath = nullptr);
    // An unclosed file is abandoned: the old file stays.
    ~CTextOutFile() override;

    virtual bool IsMemory() const;
    virtual bool IsFile() const;
    // Writes the text with each "\n" as "\r\n"; only LF is looked at.
    virtual void WriteString(const char* pszText);
    // A program string as the printf format.
    virtual void FormatRes(UINT nID, ...);
    virtual void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // Names the file; nothing is opened.
    void SetFilePath(const char* lpszNewName) override;
    void Write(const void* lpBuf, UINT nCount) override;
    // File mode flushes the file; memory mode ends the text with one zero byte.
    void Flush() override;
    // File mode puts the new file in place of the old one.
    void Close() override;

private:
    std::unique_ptr<CSafeSaveFile> m_pFile;
};
