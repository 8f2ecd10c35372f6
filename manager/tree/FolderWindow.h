// What the folder tree asks of the folder window that holds it. The folder
// window implements it; tests hold the tree in a stand-in.
#pragma once

#include "foundation/files/FolderContents.h"
#include "framework/core/String.h"
#include "framework/win/DragDrop.h"

class CShellIconCache;

class IFolderWindow
{
public:
    virtual ~IFolderWindow() = default;

    // The icons whose small list the tree shows; its indices are the kinds.
    virtual CShellIconCache& GetIconCache() = 0;
    // The folder the tree opens at ("Folder"/"Default" as the program read it).
    virtual CString GetStartFolder() = 0;
    // The file list's folder, and a drop handed on to the file list when
    // it lands on the tree item of that folder.
    virtual CString GetListFolder() = 0;
    virtual BOOL DropOnFileList(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) = 0;
    // The properties of a folder, My Documents or the briefcase (the
    // program's own sheet), with the icon of its kind.
    virtual void ShowFolderProperties(LPCSTR lpszName, LPCSTR lpszPath, int nImage) = 0;

    // What the file list asks of it. The summary pane: the label and the
    // document counts, to which a folder's own counts are added (no folder:
    // null or empty).
    virtual void ShowSummary(LPCSTR /*lpszLabel*/, LPCSTR /*lpszFolder*/, const FolderContentCounts& /*counts*/) {}
    // The next change the watcher reports is the program's own, which the
    // list has already shown.
    virtual void SuppressNextChange() {}
};
