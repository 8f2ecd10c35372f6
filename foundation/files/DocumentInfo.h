// A document file's information as the folder manager lists it (title,
// summary information, status), and the summary information written back
// into the program's own documents.
#pragma once

#include "foundation/files/FileStatus.h"
#include "framework/core/String.h"

class CArchive;

struct DocumentFileInfo
{
    CString m_strPath;
    CFileStatus m_status;
    CString m_strDisplayName; // what a list shows for the file
    CString m_strTitle;
    CString m_strSubject;
    CString m_strAuthor; // dvp files: the second text of the file's header
    CString m_strManager;
    CString m_strCompany;
    CString m_strKeywords;
    CString m_strCategory;
    CString m_strComments;
};

// Reads the file's information; true when it was obtained.
// - The status must be readable; the display name starts as the file title.
// - dvp: with details, the older-product loader reads title and author (see
//   SetDvpFileInfoReader); without, the title is the first 256 bytes (up to
//   a zero) and bytes 256-257 must be "CF".
// - dvt: the title is the first line, at most 255 bytes.
// - For both, bytes below 0x20 are dropped from the title, then a lead byte
//   left alone at its end, and the display name becomes title + " - " +
//   file title.
// - Any other file keeps its file title as its title; with details, a
//   compound file's summary properties are read into the eight fields (an
//   absent property gives an empty text; a file that is no compound file, or
//   a set that is missing, leaves its fields as they were).
// - When a dvp or dvt file cannot be read, or is no plain file (a pipe is
//   never opened), or the loader is not available,
//   a window that shows the file still gives its document's caption as the
//   title, appended to the display name after " - " (see
//   SetOpenDocumentCaptionFinder); otherwise false.
bool GetDocumentFileInfo(const char* pszPath, DocumentFileInfo& info, bool bDetails);

// Writes the eight summary fields into a tvx or olv file (false for any
// other file): title, subject, author, keywords and comments into the
// Summary Information set, manager, company and category into the Document
// Summary Information set, each set created when absent and its other
// properties kept. The file is replaced safely. True when the Document
// Summary Information set was written and the file saved.
bool WriteDocumentProperties(const char* pszPath, const DocumentFileInfo& info);

// The older-product loader's reading of a dvp file's title and author: the
// archive is over the file (load mode), each buffer holds 256 bytes and gets
// a zero-terminated text. False when the loader is not available; it throws
// the framework's file and archive exceptions as reading fails. The loader
// installs it; until then dvp details are not available.
using DvpFileInfoReader = bool (*)(CArchive& ar, char* pszTitle, char* pszAuthor);
void SetDvpFileInfoReader(DvpFileInfoReader pReader);

// The caption of the document that an open window shows for the path; false
// when no window shows it. The main frame installs it.
using OpenDocumentCaptionFinder = bool (*)(const char* pszPath, CString& strCaption);
void SetOpenDocumentCaptionFinder(OpenDocumentCaptionFinder pFinder);
