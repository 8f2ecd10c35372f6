// The record each item of the file list carries (its LPARAM): what the item
// stands for, what its columns show and what its commands act on. The item
// owns it; the list frees it when the item is deleted.
#pragma once

#include "framework/core/String.h"
#include "framework/win/TreeCtrl.h"

#include <ctime>

// Kinds the list adds to the tree's (FolderItemKind): a shortcut to a tree
// kind is that kind + 1; documents are 30, 32, 34 and 36 (tvx, olv, dvp,
// dvt), and a shortcut to one whose properties were edited in the list the
// kind + 1.
enum FileItemKind
{
    kKindTvxDocument = 30,
    kKindOlvDocument = 32,
    kKindDvpDocument = 34,
    kKindDvtDocument = 36,
    kKindLastDocument = 37
};

inline bool IsDocumentKind(int nKind)
{
    return nKind >= kKindTvxDocument && nKind <= kKindLastDocument;
}

struct FileItemData
{
    CString DisplayName;
    CString ItemPath;   // the document, the shortcut file, the folder or the drive root
    CString TargetPath; // what opening acts on: the document, or a shortcut's target
    CString TypeText;
    int Kind = -1;
    std::time_t Time = 0;     // last write; 0: none
    ULONGLONG Size = 0;       // bytes (documents), MiB (a drive's total)
    ULONGLONG SecondNumber{}; // MiB free (drives)
    CString Comment;
    // Kept for the arrangement by author.
    CString Author;
    HTREEITEM TreeItem = nullptr;
    BYTE IsDocument = 0;
    // The entry's block in a data-folder file the tab view lists; -1 else.
    int EntryNumber = -1;
};
