#include "framework/core/Exceptions.h"

#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

bool CException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    CString text = MessageText();
    if (lpszError != nullptr && nMaxError > 0)
    {
        // Cut on a character boundary so no lead byte is left without its trail.
        int n = 0;
        while (n < text.GetLength())
        {
            int next = NextCharIndex(text.GetString(), text.GetLength(), n);
            if (next > static_cast<int>(nMaxError - 1))
                break;
            n = next;
        }
        std::memcpy(lpszError, text.GetString(), static_cast<size_t>(n));
        lpszError[n] = '\0';
    }
    return !text.IsEmpty();
}

CString CException::GetErrorMessage() const
{
    return MessageText();
}

CFileException::CFileException(int cause, LONG lOsError, const char* lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

CString CFileException::MessageText() const
{
    const char* what = nullptr;
    switch (m_cause)
    {
    case none:
        return CString();
    case fileNotFound:
        what = "was not found";
        break;
    case badPath:
        what = "has an invalid path";
        break;
    case tooManyOpenFiles:
        what = "could not be opened: too many files are open";
        break;
    case accessDenied:
        what = "could not be accessed";
        break;
    case invalidFile:
        what = "is not a valid open file";
        break;
    case removeCurrentDir:
        what = "is the current folder and cannot be removed";
        break;
    case directoryFull:
        what = "could not be created: the folder is full";
        break;
    case badSeek:
        what = "could not be positioned";
        break;
    case hardIO:
        what = "could not be accessed because of a hardware error";
        break;
    case sharingViolation:
        what = "is in use";
        break;
    case lockViolation:
        what = "is locked";
        break;
    case diskFull:
        what = "could not be written: the disk is full";
        break;
    case endOfFile:
        what = "ended unexpectedly";
        break;
    default:
        what = "could not be accessed (unexpected error)";
        break;
    }
    CString text;
    text.Format("%s %s.", m_strFileName.IsEmpty() ? "The file" : m_strFileName.GetString(), what);
    return text;
}

CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

CString CArchiveException::MessageText() const
{
    const char* what = nullptr;
    switch (m_cause)
    {
    case none:
        return CString();
    case readOnly:
        what = "is open for reading and cannot be written";
        break;
    case endOfFile:
        what = "ended unexpectedly";
        break;
    case writeOnly:
        what = "is open for writing and cannot be read";
        break;
    case badIndex:
    case badClass:
        what = "has an invalid format";
        break;
    case badSchema:
        what = "holds an unsupported version of an object";
        break;
    default:
        what = "could not be read or written (unexpected error)";
        break;
    }
    CString text;
    text.Format("%s %s.", m_strFileName.IsEmpty() ? "The file" : m_strFileName.GetString(), what);
    return text;
}

CString CMemoryException::MessageText() const
{
    return CString("Out of memory.");
}

CString CNotSupportedException::MessageText() const
{
    return CString("The operation is not supported.");
}

void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, const char* lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowUserException()
{
    throw new CUserException();
}

void AfxThrowMemoryException()
{
    throw new CMemoryException();
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}
