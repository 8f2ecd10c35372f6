// One HTTP(S) GET, read whole into memory: certificates checked, every
// redirect followed here so that each can be checked, a size cap, a limit
// on silence and on the whole exchange. Runs a local event loop until the
// answer is in (user input is held back meanwhile); needs the application
// object.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

enum class HttpGetFailure
{
    None,
    BadAddress,     // not an http or https address with a host
    Connection,     // no answer, refused, certificate not valid
    Status,         // an answer other than 200
    TooLarge,       // past nMaxBytes
    TimedOut,       // silent too long, or too long in all
    UnsafeRedirect, // a redirect the policy does not allow
    TooManyRedirects
};

enum class HttpRedirects
{
    // Only to https, on any host.
    HttpsOnly,
    // Only to the same scheme, host and port as the address asked.
    SameOrigin
};

struct HttpGetOptions
{
    int nIdleMs = 15000;  // silence allowed while reading; 0: no limit
    int nTotalMs = 60000; // the whole exchange, redirects included
    ULONGLONG nMaxBytes = 64ull * 1024 * 1024;
    // A longer body is cut at nMaxBytes and taken, instead of failing.
    bool bCutAtMax = false;
    int nMaxRedirects = 5;
    HttpRedirects redirects = HttpRedirects::HttpsOnly;
    // Through the proxy the desktop names for the address, when it names one.
    bool bSystemProxy = false;
};

// The body of a 200 answer. On failure the bytes are empty and nStatus
// holds the HTTP status of the last answer (0 when there was none).
HttpGetFailure HttpGetBytes(const CString& strAddress, std::vector<BYTE>& bytes, int& nStatus,
                            const HttpGetOptions& options = HttpGetOptions());
