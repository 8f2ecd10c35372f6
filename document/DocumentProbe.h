// Whether a file holds a whole document, told from its beginning alone: a
// compound file whose "Contents" stream starts with the document magic and
// a settings record this program can read. Recovery copies and saves that a
// killed process left behind are judged by it before they are offered.
#pragma once

#include "framework/core/String.h"

// The caption the document's settings carry, read without writing anything
// (no stream is added, nothing is committed); false when the file is not a
// compound file, has no "Contents" stream starting with the magic, or its
// settings cannot be read.
bool ReadDocumentCaption(const char* pszPath, CString* pCaption);
