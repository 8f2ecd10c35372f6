// What the program's services do for the element's memory image of a
// rich-text frame.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <vector>

class COlvoObject;
class CWnd;

// The frame's text as RTF with its formats at 100 %.
bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& rtf);
// Makes the frame's box (the default font, zoom 100, a hidden window under
// pView when given) and reads the RTF into it; false when the RTF is
// damaged, the box keeping what was read.
bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pRtf, size_t nSize, CWnd* pView);
