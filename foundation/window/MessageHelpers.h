// Message boxes with texts from the string table, over the active window.
#pragma once

#include "framework/core/Types.h"

// The caption is the string nCaptionID, or the application's name for 0.
int ShowMessage(LPCSTR lpszText, UINT nType, UINT nCaptionID);
int ShowMessageId(UINT nTextID, UINT nType, UINT nCaptionID);
int ShowMessageIdCaption(UINT nTextID, UINT nType, LPCSTR lpszCaption);

// A file or folder name holding a character the program only maps for this
// run cannot be stored in a document (as a link or an embedded file's name):
// says so and returns true for such a name.
bool RefuseUnstorableName(LPCSTR lpszName);
