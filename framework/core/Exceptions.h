// The framework's exceptions. As in the framework, they are thrown as pointers
// to heap objects and the catcher deletes them:
//
//     try { ... }
//     catch (CFileException* e) { ...; e->Delete(); }
//
// Catch by pointer type (CException* catches every one of them); never let one
// escape uncaught. Delete() frees only exceptions created with auto-delete (the
// default), so an exception built on the stack may be passed around safely.
// CAutoException / CatchException below own a caught exception for code, tests
// in particular, that wants it freed on every path.
//
// OS errors are POSIX errno values here; m_lOsError holds the errno, or -1
// when the failure did not come from the system.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/Object.h"
#include "framework/core/String.h"

#include <memory>
#include <utility>

class TIVANE_MODULE_API CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(bool bAutoDelete = true) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Frees the exception when it was created on the heap with auto-delete.
    void Delete();

    // Copies the message (truncated to nMaxError - 1 bytes, never inside a
    // double-byte character) and returns false when there is none.
    virtual bool GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // The same message as a string; empty when there is none.
    CString GetErrorMessage() const;

    bool m_bAutoDelete;

protected:
    // The message of this exception; empty means none. Derived classes override.
    virtual CString MessageText() const { return CString(); }
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        // A write refused because the file, or the folder a new file would
        // be made in, is read-only (for us): the system says only "access
        // denied", the save knows which it was.
        readOnly,
        readOnlyFolder
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszFileName = nullptr);

    // Cause for an errno value (0 gives none, anything unknown generic).
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
    // Throw a file exception for an errno value, unless it is 0.
    static void ThrowOsError(LONG lOsError, const char* lpszFileName = nullptr);
    static void ThrowErrno(int nErrno, const char* lpszFileName = nullptr) { ThrowOsError(nErrno, lpszFileName); }

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

protected:
    CString MessageText() const override;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr);

    int m_cause;
    CString m_strFileName;

protected:
    CString MessageText() const override;
};

// Thrown after the user has already been told (or chose to stop): catchers
// end the command without a further message.
class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
public:
    using CException::CException;
};

class CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CException::CException;

protected:
    CString MessageText() const override;
};

class CNotSupportedException : public CException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    using CException::CException;

protected:
    CString MessageText() const override;
};

[[noreturn]] TIVANE_MODULE_API void AfxThrowFileException(int cause, LONG lOsError = -1,
                                                          const char* lpszFileName = nullptr);
[[noreturn]] TIVANE_MODULE_API void AfxThrowArchiveException(int cause, const char* lpszArchiveName = nullptr);
[[noreturn]] TIVANE_MODULE_API void AfxThrowUserException();
[[noreturn]] TIVANE_MODULE_API void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();

struct CExceptionDeleter
{
    void operator()(CException* e) const
    {
        if (e != nullptr)
            e->Delete();
    }
};

// Owns a caught exception and deletes it on scope exit.
template <class E> using CAutoException = std::unique_ptr<E, CExceptionDeleter>;

// Runs f and returns the exception of class E it throws, owned; null when f
// returns normally. Exceptions of other classes pass through.
template <class E, class F> CAutoException<E> CatchException(F&& f)
{
    try
    {
        std::forward<F>(f)();
    }
    catch (E* e)
    {
        return CAutoException<E>(e);
    }
    return CAutoException<E>();
}
