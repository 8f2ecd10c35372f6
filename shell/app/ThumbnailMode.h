// Thumbnail mode: "Tivanex /thumbnail SIZE INPUT OUTPUT", the desktop's
// thumbnailer (tivane.thumbnailer). A file manager runs it unasked on every
// file of a listed folder, so it trusts nothing: only a regular file of at
// most kThumbnailMaxInputBytes is opened, the work ends at a deadline, no
// profile is read or written and nothing but OUTPUT is left behind. The
// first page is written as a PNG whose longer side is SIZE pixels, whatever
// OUTPUT's name; on any failure OUTPUT is not written and the exit status
// is not 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

constexpr std::uint64_t kThumbnailMaxInputBytes = 64ull << 20;
constexpr int kThumbnailMaxSize = 2048;
constexpr std::chrono::seconds kThumbnailDeadline{10};

enum ThumbnailStatus
{
    ThumbnailWritten = 0,
    ThumbnailUsage = 1,        // not SIZE INPUT OUTPUT, or SIZE out of range
    ThumbnailRefusedInput = 2, // not a regular file, too large, or a name the program cannot hold
    ThumbnailFailed = 3,       // the document did not open or its page was not written
    ThumbnailTimedOut = 4,     // the deadline passed
};

// Whether the command line asks for thumbnail mode ("/thumbnail" or
// "-thumbnail" first).
bool IsThumbnailCommand(int argc, const char* const* argv);

// Runs thumbnail mode on the process's own arguments (UTF-8); answers the
// exit status. Starts no display: the page is drawn off-screen in a child
// process that the deadline ends.
int RunThumbnailMode(int argc, char** argv, std::FILE* pErr);
