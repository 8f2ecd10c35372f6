// The desktop's trash (the freedesktop layout): moving a file or folder into
// it, and telling a trash folder by its name as the folder tree shows it.
#pragma once

#include "framework/core/String.h"

// Moves the file or folder (a code-page-932 path) into the trash of its
// volume (QFile::moveToTrash); false when it stays where it was.
bool MoveToTrash(LPCSTR lpszPath);

enum class TrashFolderState
{
    NotTrash,
    Empty,
    Full
};

// Whether the folder is a trash: the user's own (the XDG data folder's
// "Trash") or a volume's (".Trash-<uid>", ".Trash"); full while its "files"
// folder holds an entry. Reads at most the first entry.
TrashFolderState GetTrashFolderState(LPCSTR lpszPath);
