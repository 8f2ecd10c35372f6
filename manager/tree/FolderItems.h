// How a folder shows in the folder tree and the drive list: its text (lower-
// cased after its first character on a volume that does not keep case) and
// its images (a trash shows empty or full).
#pragma once

#include "framework/core/String.h"

void DescribeFolderItem(LPCSTR lpszName, LPCSTR lpszPath, BOOL bCasePreserved, CString& strText, int& nImage,
                        int& nSelectedImage);
