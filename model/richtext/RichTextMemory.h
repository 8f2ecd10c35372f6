// What the program's services do for the element's memory image of a
// rich-text frame.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <vector>

class COlvoObject;
class CWnd;

// The frame's box as its memory image (CRichTextBox::SaveToMemoryImage).
bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& image);
// Makes the frame's box (the default font, a hidden window under pView when
// given) and reads the memory image into it, the older form of plain RTF
// included; false when the image is damaged, the box keeping what was read.
bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pImage, size_t nSize, CWnd* pView);
