// PresentationData: the slide show's settings, a 32-byte block of the
// document settings record, stored with the document. Packed, little-endian
// 32-bit fields; the last twelve bytes are carried unchanged. The values come
// from files, so readers take them through the bounded accessors below.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>

#pragma pack(push, 1)

struct PresentationData
{
    // Bits of Options.
    static constexpr LONG OptionRange = 0x0001;       // FirstPage..LastPage only
    static constexpr LONG OptionLoop = 0x0002;        // after the last page, the first
    static constexpr LONG OptionNoAnimation = 0x0004; // every element shown from the start
    static constexpr LONG OptionAutomatic = 0x0008;   // advances by itself
    static constexpr LONG OptionPreview = 0x8000;     // closes after the last page
    static constexpr LONG MaxEffect = 22;
    static constexpr LONG MaxPageInterval = 9998;

    LONG TransitionEffect;
    LONG Options;
    LONG FirstPage;
    LONG LastPage;
    LONG PageInterval; // seconds, less one
    BYTE Reserved[12];

    bool Has(LONG nOption) const { return (Options & nOption) != 0; }
    // The range over a document of nPages pages: all of them, or
    // FirstPage..LastPage cut to the pages there are. nCount is 0 only for a
    // document without pages.
    void GetRange(int nPages, int& nFirst, int& nCount) const;
    // The effect, 0 (a plain change) for a code outside 0-22.
    int GetTransitionEffect() const;
    // PageInterval within 0-9998.
    int GetPageInterval() const;
};

#pragma pack(pop)

static_assert(sizeof(PresentationData) == 32);
static_assert(offsetof(PresentationData, TransitionEffect) == 0);
static_assert(offsetof(PresentationData, Options) == 4);
static_assert(offsetof(PresentationData, FirstPage) == 8);
static_assert(offsetof(PresentationData, LastPage) == 12);
static_assert(offsetof(PresentationData, PageInterval) == 16);
static_assert(offsetof(PresentationData, Reserved) == 20);
