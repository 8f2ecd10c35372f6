// The diagram view's drawing tools: for each tool command the element kind
// it creates, the cursor shown while it is current and the icon of the kind
// (cursors and icons are Tamble's). Lookups walk the table in order and the
// first match wins, so a kind that several tools create takes the icon of
// its first tool.
#pragma once

#include <cstdint>

struct DRAWINGTOOL
{
    int32_t nCommand; // 0: an entry that only gives an icon
    int32_t nKind;    // 0: the tool creates nothing
    int32_t nCursor;  // 0: no cursor of its own
    int32_t nIcon;    // 0: no icon
};
static_assert(sizeof(DRAWINGTOOL) == 16);

// The kind the command's tool creates; -1 when no entry has that command.
int GetToolShape(int nCommand);
// The cursor id of the command's tool; -1 when no entry has that command.
int GetToolCursor(int nCommand);
int GetToolTableSize();
// The command of entry i (0 <= i < GetToolTableSize(); not checked).
int GetToolCommandAt(int i);
// The entries with an icon, in table order: image n of the kind image list
// is the icon of the n-th of them.
int GetToolIconCount();
// The icon of the n-th entry with an icon; -1 when n is out of range.
int GetToolIconAt(int n);
// The kind's index in the kind image list; -1 when no entry with an icon
// creates that kind.
int GetToolIconIndex(int nKind);
