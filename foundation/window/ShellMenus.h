// What the desktop does better than the program: a file's properties shown
// by the file manager, and files dropped on one of the program's folders
// copied, moved or linked there. The program's own file menu goes with them.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/DragDrop.h"

class CWnd;

// Drop operations (those of ShowDropActionMenu); any other value copies.
constexpr int kDropCopy = 1;
constexpr int kDropMove = 2;
constexpr int kDropLink = 4;

// No desktop here shows the properties of a special folder: FALSE.
BOOL ShowSpecialFolderProperties(CWnd* pWnd, int nFolder);
// Asks the file manager (its session-bus interface) to show the file's or
// folder's properties; FALSE when none answers.
BOOL ShowFileProperties(CWnd* pWnd, LPCSTR pszPath);

// The program's popup nIDMenu (its first popup) for the file at the screen
// point: 33027 the default item, the first submenu filled as Send To, and
// its last item the file's properties (ShowFileProperties, whose answer is
// returned). Any other choice is sent as WM_COMMAND to pTarget, or to pWnd
// when pTarget is null, and the answer is FALSE, as it is for no choice.
BOOL ShowFileContextMenu(CWnd* pWnd, LPCSTR pszPath, int x, int y, UINT nIDMenu, CWnd* pTarget);
// Whether ShowFileContextMenu's popup is open, for WM_INITMENUPOPUP
// handlers that treat it as a context menu.
bool IsFileContextMenuOpen();

// Copies, moves (kDropMove) or links (kDropLink) the dropped tvx, olv, dvp
// and dvt files and shortcuts to them into the folder; other files and
// folders are ignored, and the drop block is freed. A file dropped into its
// own folder is left alone; a file of the same name asks whether to replace
// it (Cancel stops). Links are shortcut files named by strings 40071 and
// 40072. pList (when given) receives the accepted paths, or the links'
// paths; pLinkSource the linked file. TRUE when something was transferred
// and nothing failed or was cancelled.
BOOL TransferDroppedFiles(CWnd* pFolderWnd, HDROP hDrop, LPCSTR pszDestFolder, int nOperation, CStringArray* pList,
                          CString* pLinkSource);
// Whether the data holds a file list whose every file is a tvx, olv, dvp or
// dvt file or a shortcut to one.
BOOL CanAcceptDroppedFiles(COleDataObject* pDataObject);
