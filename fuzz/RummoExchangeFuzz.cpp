// The folder helper's exchange as the other side sends it: the messages that
// the helper's request reader and the client's reply reader take, and the
// shared-memory block that the client copies.
#include "framework/os/RummoExchange.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Within what one socket buffer holds, so that writing never waits.
    const size_t nMessages = std::min<size_t>(size, 64 * 1024);
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) == 0)
    {
        if (write(sv[0], data, nMessages) == static_cast<ssize_t>(nMessages))
        {
            shutdown(sv[0], SHUT_WR);
            RummoMessage message;
            std::string strPattern;
            RummoReply reply;
            while (ReadRummoMessage(sv[1], 0, message))
            {
                DecodeRummoRequest(message, strPattern);
                DecodeRummoReply(message, reply);
            }
        }
        close(sv[0]);
        close(sv[1]);
    }

    const int fd = memfd_create("block", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size) && fchmod(fd, 0600) == 0)
    {
        std::vector<WIN32_FIND_DATAA> records;
        DWORD dwError = 0;
        DWORD dwCount = 0;
        if (size >= 4)
            std::memcpy(&dwCount, data, 4);
        CopyRummoBlock(fd, static_cast<DWORD>(size / sizeof(WIN32_FIND_DATAA)), records, &dwError);
        CopyRummoBlock(fd, dwCount, records, &dwError);
    }
    close(fd);
    return 0;
}
