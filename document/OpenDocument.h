// The one way a file named by the user becomes an open document, whichever
// command named it (the command line, export mode, File Open, the recent
// files, the folder window, recovery). The application's own steps (a view
// already showing the file, the limit of nine documents) come before it.
#pragma once

#include "framework/core/Types.h"

class COlvoDoc;

enum OpenDocumentMode
{
    OpenDocumentNormal = 0,
    OpenDocumentReadOnly = 1,
    OpenDocumentCopy = 2, // an untitled copy: no path, writable
};

// Opens pszPath into pDoc, a document fresh from its constructor:
// - a shortcut is replaced by its target;
// - a file that does not exist shows message 40408;
// - the program's own documents (".tvx", ".olv", their backup and
//   temporary copies) are read by the document itself; the load error kind
//   says why one failed;
// - the older products' ".dvp" and ".dvt" files are imported into a new
//   document without background, into its first page without elements
//   (from the current page on), which becomes current; a ".dvp" page shows
//   in the diagram mode. The title becomes that page's theme without tabs
//   or line breaks, and the document is not modified. A failed import shows
//   its message (40149 or 40199, else 40369);
// - any other file shows message 40365.
// Mode 1 makes the document read-only, mode 2 drops its path. Answers FALSE
// when nothing was opened; the document must then be discarded.
BOOL OpenDocumentEx(COlvoDoc& doc, const char* pszPath, int nMode = OpenDocumentNormal);
