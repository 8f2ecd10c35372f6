// The button images of the program's default toolbars: one 16 x 15 strip
// per toolbar resource of ProgramToolBarResources(), registered as the
// bitmap of the same number, one image per button in the resource's order
// (separators take none). The background is the button face, which the bars
// take as the mask colour. A command has one image on every bar.
#pragma once

#include "resources/ResourceModule.h"

#include <QRgb>
#include <vector>

constexpr QRgb kToolBarMaskColor = 0xFFC0C0C0;

void AddToolBarBitmaps(CResourceModule& module);

// Commands of the toolbar resources that no image is drawn for.
std::vector<UINT> ToolBarCommandsWithoutImage();
