/*
 * Sends exported text either to a file being saved or to the inherited memory file; whether
 * m_pFile is set decides which. Formatted text passes through WriteString, which converts line
 * ends, and then through Write, which picks the destination. Closing in file mode gives up
 * m_pFile, so the object counts as a memory file from then on.
 */
#include "foundation/files/TextOutFile.h"

#include "framework/os/SafeSaveFile.h"
#include "resources/ProgramStrings/ProgramStrings.h"

#include <cstdarg>
#include <string>

IMPLEMENT_DYNAMIC(CTextOutFile, CMemFile)

namespace
{
constexpr UINT kGrowBytes = 4096;
}

CTextOutFile::CTextOutFile(const char* pszPath) : CMemFile(kGrowBytes)
{
    if (pszPath == nullptr)
        return;
    auto pFile = std::make_unique<CSafeSaveFile>();
    CFileException fe;
    if (!pFile->Begin(pszPath, &fe))
        AfxThrowFileException(fe.m_cause, fe.m_lOsError, pszPath);
    // The member is set only once the save has begun; if Begin fails, the local pointer frees the
    // object, as a throwing constructor runs no destructor.
    m_pFile = std::move(pFile);
    m_strFileName = pszPath;
}

CTextOutFile::~CTextOutFile()
{
    if (m_pFile)
        m_pFile->Abort();
}

bool CTextOutFile::IsMemory() const
{
    return m_pFile == nullptr;
}

bool CTextOutFile::IsFile() const
{
    return m_pFile != nullptr;
}

void CTextOutFile::WriteString(const char* pszText)
{
    std::string out;
    for (const char* p = pszText != nullptr ? pszText : ""; *p != '\0'; ++p)
    {
        // Callers pass bare line feeds: "a\nb" becomes "a\r\nb", but a text already holding "\r\n"
        // would come out with two carriage returns.
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    if (!out.empty())
        Write(out.data(), static_cast<UINT>(out.size()));
}

void CTextOutFile::FormatRes(UINT nID, ...)
{
    const CString strFormat = LoadProgramString(nID);
    va_list args;
    va_start(args, nID);
    CString text;
    text.FormatV(strFormat, args);
    va_end(args);
    // Converting after formatting also covers line feeds that came in through the arguments.
    WriteString(text);
}

void CTextOutFile::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString text;
    text.FormatV(pszFormat, args);
    va_end(args);
    WriteString(text);
}

void CTextOutFile::SetFilePath(const char* lpszNewName)
{
    CMemFile::SetFilePath(lpszNewName);
}

void CTextOutFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_pFile)
        m_pFile->Write(lpBuf, nCount);
    else
        CMemFile::Write(lpBuf, nCount);
}

void CTextOutFile::Flush()
{
    if (m_pFile)
    {
        m_pFile->Flush();
        return;
    }
    const char zero = '\0';
    // Each call appends another zero, hence the single Flush in the calling order.
    CMemFile::Write(&zero, 1);
}

void CTextOutFile::Close()
{
    if (m_pFile)
    {
        // Taken first, so a failed commit is not tried again at destruction.
        std::unique_ptr<CSafeSaveFile> pFile = std::move(m_pFile);
        pFile->Close();
        return;
    }
    CMemFile::Close();
}
