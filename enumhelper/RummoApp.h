// Rummo, the file-enumeration helper: a program without a window whose
// socket (framework/os/RummoExchange.h) is the rendezvous of every client of
// this user. It answers one request at a time, from the request to the
// client's done (or 10 s); a quit ends it; otherwise it ends when its last
// client has gone, or when no client comes within 10 s of its start.
#pragma once

#include "framework/core/FileFind.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <string>
#include <sys/types.h>
#include <vector>

class CRummoApp
{
public:
    // Serves until the end; the exit status (0 also when another helper of
    // this user already serves).
    int Run();

private:
    bool Listen();
    // Ends unless a client is already waiting at the socket.
    bool MayEnd();
    void Shutdown();
    // False when the client is to be dropped.
    bool Serve(int fd, const std::string& strPattern);

    std::string m_strPath;
    int m_listenFd = -1;
    ino_t m_socketInode = 0;
    std::vector<int> m_clients;
    DWORD m_dwNextBlock = 1;
};
