// Reading back an icon-and-label picture (the Windows metafile a file icon
// or an object shown as an icon is drawn by): its icon from the records
// that stretch the 1-bit mask and the colour image, its label from the text
// records, lines joined in order.
//
// The picture comes from documents and the clipboard: records are read
// within their own sizes and the metafile's, and an image that does not
// decode, or a mask or colour image missing, gives no icon.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <QImage>

struct IconLabelContent
{
    // Null when the records hold no whole icon.
    QImage icon;
    CString label;
};

// The largest side an icon's record may stretch its image to.
inline constexpr int kMaxLabelIconSide = 1024;
// The longest label kept, in bytes.
inline constexpr int kMaxIconLabel = 1024;

IconLabelContent ReadIconLabelPicture(const BYTE* pBits, size_t nSize);
