// The commands a user may put on a toolbar, by category, as the command
// list shows them; and the images the command list draws for them.
#pragma once

#include "framework/core/String.h"
#include "framework/win/WinDefs.h"

#include <memory>
#include <span>

class CBitmap;

struct CToolBarCommandCategory
{
    UINT nNameID; // the category's name in the program's string table
    std::span<const UINT> commands;
};

std::span<const CToolBarCommandCategory> GetToolBarCommandCategories();
// The number of commands of the table; a stored toolbar button count that
// differs tells the stored toolbars are another release's.
int CountCustomizableCommands();

// The buttons that carry a drop-down arrow on every toolbar.
constexpr UINT kToolBarDropDownCommands[13] = {57643, 57644, 33048, 32990, 33055, 33295, 33056,
                                               32869, 32870, 32871, 32872, 32959, 32873};

// The placeholder button, the only one of an empty toolbar.
constexpr UINT ID_TOOLBAR_PLACEHOLDER = 32836;
// Its image, also the blank image of a command without one.
constexpr UINT IDB_BLANK_COMMAND = 777;

// The text after the command string's first line feed (the tool tip), and
// the part before it (the description).
CString GetCommandText(UINT nID);
CString GetCommandDescription(UINT nID);

// The command's own bitmap (33013, 33011, 32978, 32979) with its colours
// mapped to the system's; null for the other commands.
std::unique_ptr<CBitmap> LoadOwnCommandBitmap(UINT nID);
// The image the command list shows: the own bitmap, else the menu
// painter's, else the blank one. bOwn tells which.
std::unique_ptr<CBitmap> LoadCommandListImage(UINT nID, bool* pOwn = nullptr);
// Maps pure red, pure blue, white, the light grey, the grey and black to
// the window colour, window text, button highlight, face, shadow and dark
// 3-D shadow.
void MapCommandBitmapColors(CBitmap& bitmap);
