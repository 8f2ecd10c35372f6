// The program's dialog templates are written with UTF-8 texts in the
// source; these make the code page 932 templates of them.
#pragma once

#include "framework/core/CodePage.h"
#include "framework/win/DialogItem.h"
#include "framework/win/DialogTemplate.h"

#include <initializer_list>

inline CDialogItemTemplate ProgramDialogItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y,
                                             int cx, int cy)
{
    return MakeDialogItem(cls, id, Utf8ToCp932(utf8), style, x, y, cx, cy);
}

// In the program's dialog font, 9 points.
inline CDialogTemplate ProgramDialogTemplate(const char* caption, DWORD style, int cx, int cy,
                                             std::initializer_list<CDialogItemTemplate> items)
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932(caption);
    t.dwStyle = style;
    t.nPointSize = 9;
    t.cx = cx;
    t.cy = cy;
    t.items = items;
    return t;
}
