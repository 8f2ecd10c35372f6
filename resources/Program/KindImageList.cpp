#include "resources/Program/KindImageList.h"

#include "framework/gdi/Icon.h"
#include "framework/win/ImageList.h"
#include "resources/Program/ProgramPictures.h"

BOOL CreateKindImageList(CImageList& list)
{
    const std::vector<QImage> images = CreateToolImageList();
    if (!list.Create(kToolImageSize, kToolImageSize, ILC_COLOR32 | ILC_MASK, static_cast<int>(images.size()), 0))
        return FALSE;
    for (const QImage& image : images)
    {
        HICON hIcon = CreateIconFromImage(image);
        list.Add(hIcon);
        DestroyIcon(hIcon);
    }
    return TRUE;
}

CImageList& GetKindImageList()
{
    // Kept to the end of the process: the image lists' own table may be
    // gone before a static list would be destroyed.
    static CImageList* s_pList = new CImageList;
    if (s_pList->GetSafeHandle() == nullptr)
        CreateKindImageList(*s_pList);
    return *s_pList;
}
