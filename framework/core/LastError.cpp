/*
 * Keeps one error number per thread and translates errno values into the platform's codes.
 * ErrorFromErrno only returns the code; a caller that wants it kept must pass it to SetLastError.
 */
#include "framework/core/LastError.h"

#include <cerrno>

namespace
{
thread_local DWORD t_dwLastError = ERROR_SUCCESS;
}

void SetLastError(DWORD dwError)
{
    t_dwLastError = dwError;
}

DWORD GetLastError()
{
    return t_dwLastError;
}

// Several errno values share a code, so the original cannot be recovered: ENOMEM and ENOSPC both
// give ERROR_NOT_ENOUGH_MEMORY.
DWORD ErrorFromErrno(int nErrno)
{
    switch (nErrno)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case ENOSPC:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EPIPE:
    case ECONNRESET:
        return ERROR_BROKEN_PIPE;
    case ETIMEDOUT:
    case EAGAIN:
        return ERROR_SEM_TIMEOUT;
    case ECONNREFUSED:
    case ENOTCONN:
        return ERROR_PIPE_NOT_CONNECTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}
