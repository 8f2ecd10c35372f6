// CFileStatus: the framework's record of a file's times, size, attributes
// and full name, and GetFileStatus, its CFile::GetStatus of a path.
// Kept: the fields and attribute bits the program reads. Differs: the
// creation time is the file's birth time where the file system records it,
// else its modification time; "read-only" means no write permission bit at
// all; names beginning with a point are hidden; there are no system or
// archive bits.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/core/Types.h"

struct CFileStatus
{
    enum Attribute : BYTE
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        directory = 0x10,
    };

    CTime m_ctime; // creation
    // Whether m_ctime is the birth time (else the last write stands in).
    bool m_bBirthTime = false;
    CTime m_mtime; // last write
    CTime m_atime; // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = normal;
    char m_szFullName[MAX_PATH] = {}; // the absolute path, code page 932
};

// The status of a file or folder (symbolic links followed). False, with the
// record untouched, when it cannot be read or its absolute path would be
// longer than MAX_PATH - 1 bytes.
bool GetFileStatus(const char* pszPath, CFileStatus& status);

// Whether the path names a plain file (links followed): no folder, pipe,
// socket or device, whose opening could block or do something.
bool IsPlainFile(const char* pszPath);
