// The image list that lists, trees and combo boxes show an element's kind
// with: 16 x 16 masked images, image n the icon of the n-th drawing tool
// that has one, so GetToolIconIndex(kind) indexes it.
#pragma once

#include "framework/core/Types.h"

class CImageList;

// Fills an empty list; FALSE when the list cannot be made.
BOOL CreateKindImageList(CImageList& list);
// The program's one list, made when first asked for.
CImageList& GetKindImageList();
