// The picture an object shown as an icon is drawn by: a Windows metafile
// (16-bit records) of the icon with its label centred under it, as the
// platform's OLE helper makes it. Readers rebuild the icon and the title
// from its records, so the layout is kept: the icon is two
// META_DIBSTRETCHBLT records, first its 1-bit mask (SRCAND), then its colour
// image (SRCINVERT); each line of the label is one META_EXTTEXTOUT record
// in the icon-title font.
//
// Where this differs: the label is a code-page-932 byte string rather than
// UTF-16 (the records hold the bytes the platform would have converted it
// to); an alpha below one half is transparent.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/gdi/WmfPlayer.h"

#include <functional>

// The picture in MM_ANISOTROPIC with its extents in hundredths of a
// millimetre at the screen's resolution; the caller deletes hMF. hMF is
// null for a null icon.
METAFILEPICT OleMetafilePictFromIconAndLabel(HICON hIcon, LPCSTR lpszLabel);

// The label split as the picture shows it: at most two lines, broken at the
// last blank or path separator that keeps the first line within the width
// (pixels), else between characters; the second line holds the rest.
struct IconLabelLines
{
    CString first;
    CString second;
};
IconLabelLines SplitIconLabel(const CString& label, int nMaxWidth, const std::function<int(const CString&)>& measure);
