/*
 * Turns the program's tool pictures into one masked 32-bit image list, created on the first
 * request and handed to later callers as the same shared object.
 */
#include "views/base/KindImageList.h"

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
        // The list has its own copy by now, so the icon goes.
        DestroyIcon(hIcon);
    }
    return TRUE;
}

CImageList& GetKindImageList()
{
    static CImageList s_list;
    if (s_list.GetSafeHandle() == nullptr)
        CreateKindImageList(s_list);
    return s_list;
}
