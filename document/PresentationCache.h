// The pictures an embedded object keeps of itself: each "\2OlePresNNN"
// stream of its storage holds one picture of one aspect (its content, its
// icon, ...), cached by the program that made it so that containers can draw
// the object without running that program. This program never runs other
// programs' objects, so these pictures are all it can show of them.
//
// The streams come from documents: every count and size is checked against
// the bytes there are, and a stream that does not hold together gives no
// picture.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

struct StoredStorage;

struct CachedPresentation
{
    // The stream the picture came from.
    CString strStream;
    // DVASPECT_CONTENT 1, DVASPECT_THUMBNAIL 2, DVASPECT_ICON 4, DVASPECT_DOCPRINT 8.
    DWORD dwAspect = 0;
    // The standard clipboard format of the data; 0 for a format named by
    // text (which this program cannot draw).
    UINT cfFormat = 0;
    // The picture's size in hundredths of a millimetre.
    LONG nWidth = 0;
    LONG nHeight = 0;
    // For CF_METAFILEPICT, the Windows metafile's bytes.
    std::vector<BYTE> data;
};

// Presentation streams hold at most this many picture bytes; a larger one is
// taken as damaged.
inline constexpr DWORD kMaxPresentationBytes = 64U << 20;

// Reads one presentation stream; false, out unchanged, when it is damaged.
bool ReadPresentationStream(const BYTE* pData, size_t nSize, CachedPresentation& out);

// The pictures of the storage's presentation streams that read whole, in
// the order of the streams' numbers.
std::vector<CachedPresentation> ReadPresentationCache(const StoredStorage& storage);

// The first cached picture of the aspect that this program can draw (a
// Windows metafile whose header holds together); null when there is none.
const CachedPresentation* FindDrawablePresentation(const std::vector<CachedPresentation>& cache, DWORD dwAspect);
