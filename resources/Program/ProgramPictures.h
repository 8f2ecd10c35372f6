// The program's own pictures: the cursors of the diagram view, the outline
// view, the toolbar customisation and the dialogs; the icons of documents;
// the bitmaps of image lists, pattern brushes, command images, the splash
// window and the default toolbars' button strips (ToolBarImages.h). All are
// drawn by code in Tamble's colours. The same numbers name other pictures in
// Tamble, so callers load these through the program's module.
#pragma once

#include "resources/ResourceModule.h"

#include <QImage>
#include <vector>

void AddProgramPictures(CResourceModule& module);

// The kind image list that lists, trees and combo boxes show an element's
// kind with: image n is Tamble's icon of the n-th drawing tool with an icon,
// so GetToolIconIndex(kind) indexes it. Transparent where the icon is.
constexpr int kToolImageSize = 16;
std::vector<QImage> CreateToolImageList();
