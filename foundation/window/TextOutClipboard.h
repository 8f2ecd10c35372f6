// The clipboard hand-over of a text export collected in memory.
#pragma once

#include "framework/core/Types.h"

class CTextOutFile;

// Places the bytes up to the file's position (the zero byte of Flush
// included) on the clipboard as one movable block under the format:
// CF_TEXT for code page 932 text, the registered "Rich Text Format" or
// "HTML Format" for the outline's writers. The clipboard must be open and
// emptied by the caller. False, with nothing placed and nothing shown, when
// the block cannot be made or the clipboard does not take it; a file in file
// mode has nothing to hand over.
bool SetTextOutClipboardData(CTextOutFile& file, UINT nFormat);
