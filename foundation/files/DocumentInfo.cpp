#include "foundation/files/DocumentInfo.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/storage/Storage.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

std::atomic<DvpFileInfoReader> s_pDvpReader{nullptr};
std::atomic<OpenDocumentCaptionFinder> s_pCaptionFinder{nullptr};

// A dvp file's header: the title in a 256-byte field, then "CF".
constexpr UINT kDvpTitleSize = 256;
constexpr char kDvpMark[2] = {'C', 'F'};
// The longest first line of a dvt file taken as its title.
constexpr int kDvtTitleMax = 255;

// The text of a zero-terminated field, never past the field.
CString FieldText(const char* pField, size_t nSize)
{
    const void* zero = std::memchr(pField, 0, nSize);
    return CString(pField, static_cast<int>(zero != nullptr ? static_cast<const char*>(zero) - pField : nSize));
}

// The title as a list shows it: bytes below 0x20 dropped (trail bytes start
// at 0x40, so no whole double-byte character loses a byte), and no half
// character at its end, whether the file cut one there or a dropped byte
// followed its lead byte.
CString TitleText(const CString& s)
{
    std::string out;
    for (const char ch : s.Str())
    {
        if (static_cast<BYTE>(ch) >= 0x20)
            out += ch;
    }
    const int n = static_cast<int>(out.size());
    int last = -1;
    for (int i = 0; i < n; i = NextCharIndex(out.data(), n, i))
        last = i;
    if (last >= 0 && last == n - 1 && IsLeadByte932(static_cast<BYTE>(out.back())))
        out.pop_back();
    return CString(std::string_view(out));
}

// The first line of a text file, at most kDvtTitleMax bytes. Throws
// CFileException.
CString ReadFirstLine(const char* pszPath)
{
    CFile file(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
    char buffer[kDvtTitleMax];
    const UINT nRead = file.Read(buffer, sizeof buffer);
    const void* newline = std::memchr(buffer, '\n', nRead);
    const int n =
        newline != nullptr ? static_cast<int>(static_cast<const char*>(newline) - buffer) : static_cast<int>(nRead);
    return CString(buffer, n);
}

// Reads a dvp file's title (and with details its author); false when the
// file is no dvp document. Throws the framework's exceptions when it cannot
// be read, CNotSupportedException when the loader is not available.
bool ReadDvpHeader(const char* pszPath, bool bDetails, CString& strTitle, CString& strAuthor)
{
    CFile file(pszPath, CFile::modeRead | CFile::shareDenyWrite);
    if (bDetails)
    {
        const DvpFileInfoReader pReader = s_pDvpReader.load();
        if (pReader == nullptr)
            AfxThrowNotSupportedException();
        char title[kDvpTitleSize] = {};
        char author[kDvpTitleSize] = {};
        CArchive ar(&file, CArchive::load, 4096);
        if (!pReader(ar, title, author))
            AfxThrowNotSupportedException();
        // The loader fills fixed buffers; a missing terminator must not
        // carry the reading past them.
        strTitle = FieldText(title, sizeof title);
        strAuthor = FieldText(author, sizeof author);
        return true;
    }
    char header[kDvpTitleSize + sizeof kDvpMark];
    if (file.Read(header, sizeof header) != sizeof header ||
        std::memcmp(header + kDvpTitleSize, kDvpMark, sizeof kDvpMark) != 0)
        return false;
    strTitle = FieldText(header, kDvpTitleSize);
    return true;
}

void ReadSummaryProperties(const char* pszPath, DocumentFileInfo& info)
{
    CRootStorage root;
    if (!root.Open(pszPath, CRootStorage::modeRead))
        return;
    CPropertySet summary(FMTID_SummaryInformation);
    if (summary.Load(root))
    {
        info.m_strTitle = summary.GetString(CPropertySet::PIDSI_TITLE);
        info.m_strSubject = summary.GetString(CPropertySet::PIDSI_SUBJECT);
        info.m_strAuthor = summary.GetString(CPropertySet::PIDSI_AUTHOR);
        info.m_strKeywords = summary.GetString(CPropertySet::PIDSI_KEYWORDS);
        info.m_strComments = summary.GetString(CPropertySet::PIDSI_COMMENTS);
    }
    CPropertySet document(FMTID_DocSummaryInformation);
    if (document.Load(root))
    {
        info.m_strManager = document.GetString(CPropertySet::PIDDSI_MANAGER);
        info.m_strCompany = document.GetString(CPropertySet::PIDDSI_COMPANY);
        info.m_strCategory = document.GetString(CPropertySet::PIDDSI_CATEGORY);
    }
}

} // namespace

bool GetDocumentFileInfo(const char* pszPath, DocumentFileInfo& info, bool bDetails)
{
    if (pszPath == nullptr || !GetFileStatus(pszPath, info.m_status))
        return false;
    info.m_strPath = pszPath;
    const CString strFileTitle = ExtractFileTitle(pszPath);
    info.m_strDisplayName = strFileTitle;
    try
    {
        const bool bDvp = IsDvpFile(pszPath);
        if (bDvp || IsDvtFile(pszPath))
        {
            // A pipe under such a name would hold the reading up for good.
            if (!IsPlainFile(pszPath))
                AfxThrowFileException(CFileException::accessDenied, EINVAL, pszPath);
            CString strTitle;
            if (bDvp)
            {
                CString strAuthor;
                if (!ReadDvpHeader(pszPath, bDetails, strTitle, strAuthor))
                    return false;
                if (bDetails)
                    info.m_strAuthor = strAuthor;
            }
            else
            {
                strTitle = ReadFirstLine(pszPath);
            }
            info.m_strTitle = TitleText(strTitle);
            info.m_strDisplayName = info.m_strTitle + " - " + strFileTitle;
            return true;
        }
        info.m_strTitle = strFileTitle;
        if (bDetails)
            ReadSummaryProperties(pszPath, info);
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    // What cannot be read may still be open in a window, whose document
    // knows its title.
    if (IsTvxFile(pszPath) || IsOlvFile(pszPath))
        return false;
    const OpenDocumentCaptionFinder pFinder = s_pCaptionFinder.load();
    CString strCaption;
    if (pFinder == nullptr || !pFinder(pszPath, strCaption))
        return false;
    info.m_strTitle = strCaption;
    info.m_strDisplayName += " - " + strCaption;
    return true;
}

bool WriteDocumentProperties(const char* pszPath, const DocumentFileInfo& info)
{
    if (pszPath == nullptr || !(IsTvxFile(pszPath) || IsOlvFile(pszPath)))
        return false;
    CRootStorage root;
    if (!root.Open(pszPath, CRootStorage::modeReadWrite))
        return false;
    // A set that is missing or damaged is written anew; either set that
    // could be written is kept, and the answer is the second set's.
    bool bSummary = false;
    try
    {
        CPropertySet summary(FMTID_SummaryInformation);
        summary.Load(root);
        summary.SetString(CPropertySet::PIDSI_TITLE, info.m_strTitle);
        summary.SetString(CPropertySet::PIDSI_SUBJECT, info.m_strSubject);
        summary.SetString(CPropertySet::PIDSI_AUTHOR, info.m_strAuthor);
        summary.SetString(CPropertySet::PIDSI_KEYWORDS, info.m_strKeywords);
        summary.SetString(CPropertySet::PIDSI_COMMENTS, info.m_strComments);
        summary.Save(root);
        bSummary = true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    bool bDocument = false;
    try
    {
        CPropertySet document(FMTID_DocSummaryInformation);
        document.Load(root);
        document.SetString(CPropertySet::PIDDSI_MANAGER, info.m_strManager);
        document.SetString(CPropertySet::PIDDSI_COMPANY, info.m_strCompany);
        document.SetString(CPropertySet::PIDDSI_CATEGORY, info.m_strCategory);
        document.Save(root);
        bDocument = true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    if (!bSummary && !bDocument)
        return false;
    try
    {
        root.Commit();
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    return bDocument;
}

void SetDvpFileInfoReader(DvpFileInfoReader pReader)
{
    s_pDvpReader.store(pReader);
}

void SetOpenDocumentCaptionFinder(OpenDocumentCaptionFinder pFinder)
{
    s_pCaptionFinder.store(pFinder);
}
