// The message a caller prepares for the mail program: subject, text,
// recipients and attached files, with the flags and recipient classes of the
// platform's simple mail interface. Texts and file names are code page 932.
#pragma once

#include "framework/core/Types.h"

constexpr ULONG MAPI_ORIG = 0;
constexpr ULONG MAPI_TO = 1;
constexpr ULONG MAPI_CC = 2;
constexpr ULONG MAPI_BCC = 3;

constexpr ULONG MAPI_LOGON_UI = 0x00000001;
constexpr ULONG MAPI_DIALOG = 0x00000008;

struct MapiRecipDesc
{
    ULONG ulReserved = 0;
    ULONG ulRecipClass = MAPI_TO;
    LPSTR lpszName = nullptr;
    // "SMTP:" followed by the address, or the address alone.
    LPSTR lpszAddress = nullptr;
    ULONG ulEIDSize = 0;
    void* lpEntryID = nullptr;
};

struct MapiFileDesc
{
    ULONG ulReserved = 0;
    ULONG flFlags = 0;
    ULONG nPosition = static_cast<ULONG>(-1);
    LPSTR lpszPathName = nullptr;
    // The name the receiver sees; the mail program takes the file's own.
    LPSTR lpszFileName = nullptr;
    void* lpFileType = nullptr;
};

struct MapiMessage
{
    ULONG ulReserved = 0;
    LPSTR lpszSubject = nullptr;
    LPSTR lpszNoteText = nullptr;
    LPSTR lpszMessageType = nullptr;
    LPSTR lpszDateReceived = nullptr;
    LPSTR lpszConversationID = nullptr;
    ULONG flFlags = 0;
    MapiRecipDesc* lpOriginator = nullptr;
    ULONG nRecipCount = 0;
    MapiRecipDesc* lpRecips = nullptr;
    ULONG nFileCount = 0;
    MapiFileDesc* lpFiles = nullptr;
};
