// Message boxes with texts from the string table, over the active window.
#pragma once

#include "framework/core/Types.h"

// The caption is the string nCaptionID, or the application's name for 0.
int ShowMessage(LPCSTR lpszText, UINT nType, UINT nCaptionID);
int ShowMessageId(UINT nTextID, UINT nType, UINT nCaptionID);
int ShowMessageIdCaption(UINT nTextID, UINT nType, LPCSTR lpszCaption);
