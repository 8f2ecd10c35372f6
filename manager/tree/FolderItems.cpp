#include "manager/tree/FolderItems.h"

#include "foundation/text/JapaneseText.h"
#include "framework/os/Trash.h"
#include "manager/tree/FolderItemData.h"

void DescribeFolderItem(LPCSTR lpszName, LPCSTR lpszPath, BOOL bCasePreserved, CString& strText, int& nImage,
                        int& nSelectedImage)
{
    strText = lpszName;
    if (!bCasePreserved)
    {
        LowerCaseAfterFirst(strText.GetBuffer());
        strText.ReleaseBuffer();
    }
    switch (GetTrashFolderState(lpszPath))
    {
    case TrashFolderState::Empty:
        nImage = nSelectedImage = kKindRecycleEmpty;
        break;
    case TrashFolderState::Full:
        nImage = nSelectedImage = kKindRecycleFull;
        break;
    case TrashFolderState::NotTrash:
        nImage = kKindFolder;
        nSelectedImage = kKindOpenFolder;
        break;
    }
}
