// What the diagram takes from a drop: the text of a dropped text file, the
// picture address in a browser's page fragment, the title of a dragged
// link, and the download of a web picture. Everything here reads bytes from
// outside, so every read is bounded by the block it is given.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/os/HttpGet.h"

#include <vector>

// The largest dropped file or downloaded picture that is read.
constexpr ULONGLONG kMaxDroppedBytes = 64ull * 1024 * 1024;

enum class DroppedTextResult
{
    Text,
    // Neither UTF-8 nor code page 932.
    Undecodable,
    // UTF-8 with characters code page 932 lacks.
    Unrepresentable
};

// The text of a dropped ".txt" or ".dvt" file: UTF-8 (with or without its
// mark) when the bytes are valid UTF-8 beyond ASCII, else code page 932.
// The text ends at a zero byte; its lines end with CR LF.
DroppedTextResult DecodeDroppedText(const std::vector<BYTE>& bytes, CString& strText);

// The picture an "HTML Format" block points at: the first <img>'s source,
// resolved against the block's "SourceURL:" (or its <base>), else the
// "SourceURL:" line itself; only http and https addresses. Empty for none.
CString PictureAddressOfHtml(const std::vector<BYTE>& block);

// The first file name of a "FileGroupDescriptor" block (76 bytes in), read
// within the block; empty when there is none.
CString FirstNameOfGroupDescriptor(const std::vector<BYTE>& block);

// Whether a "FileContents" block's text from 72 bytes in, without its line
// breaks, is the end of the hyperlink (a browser's picture that only links
// to itself).
bool FileContentsEndsLink(const std::vector<BYTE>& block, const CString& strLink);

// ---- the download of a dropped web picture

enum class DownloadFailure
{
    None,
    BadAddress,     // not http or https
    Connection,     // no answer, refused, certificate not valid
    Status,         // an answer other than 200
    NotPicture,     // the bytes are no picture the program reads
    TooLarge,       // past kMaxDroppedBytes
    TimedOut,       // idle too long, or too long in all
    UnsafeRedirect, // a redirect to anything but https
    TooManyRedirects
};

// 15 s of silence, 60 s in all, kMaxDroppedBytes, five redirects, each to
// https only.
using DownloadLimits = HttpGetOptions;

// Reads the picture at the address whole. On failure the bytes are empty
// and nStatus holds the HTTP status when that was the cause.
DownloadFailure DownloadPicture(const CString& strAddress, std::vector<BYTE>& bytes, int& nStatus,
                                const DownloadLimits& limits = DownloadLimits());

// Tests shorten the waits.
void SetDownloadLimitsForTesting(const DownloadLimits* pLimits);
const DownloadLimits& GetDownloadLimits();

// The message for a failed download: what failed and why.
CString DownloadFailureMessage(const CString& strAddress, DownloadFailure failure, int nStatus);
