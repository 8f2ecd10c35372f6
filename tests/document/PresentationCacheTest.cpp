// Embedded objects' cached pictures: presentation streams as other
// containers write them read whole or not at all (formats by number, by
// name or none; target devices; sizes past the stream or the limit), the
// streams found by their numbered names in number order, and only a
// metafile that holds together offered for drawing.
#include "document/PresentationCache.h"

#include "document/OlvoCntrItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace presentation_cache_test
{

namespace
{

void Put32(std::vector<BYTE>& v, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<BYTE>(n >> (8 * i)));
}

// The smallest memory metafile: its header and the end record.
std::vector<BYTE> SmallMetafile(DWORD nDeclaredWords = 12)
{
    std::vector<BYTE> v;
    const WORD header[] = {1, 9, 0x0300};
    for (WORD w : header)
        v.insert(v.end(), {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)});
    Put32(v, nDeclaredWords);
    v.insert(v.end(), {0, 0}); // objects
    Put32(v, 3);               // largest record
    v.insert(v.end(), {0, 0}); // parameters
    Put32(v, 3);               // end record
    v.insert(v.end(), {0, 0});
    return v;
}

struct StreamSpec
{
    DWORD marker = 0xFFFFFFFF;
    DWORD format = 3; // CF_METAFILEPICT
    std::string name; // a format by name when marker is its length
    DWORD device = 4;
    DWORD aspect = 1;
    DWORD width = 2540;
    DWORD height = 1270;
    std::vector<BYTE> data = SmallMetafile();
    std::optional<DWORD> declared; // the data size written, when not the real one
    size_t cut = 0;                // bytes cut off the end
};

std::vector<BYTE> Stream(const StreamSpec& s)
{
    std::vector<BYTE> v;
    Put32(v, s.marker);
    if (s.marker == 0xFFFFFFFF || s.marker == 0xFFFFFFFE)
        Put32(v, s.format);
    else if (s.marker != 0)
        v.insert(v.end(), s.name.begin(), s.name.end());
    Put32(v, s.device);
    if (s.device > 4 && s.device < 1000)
        v.insert(v.end(), s.device - 4, 0);
    Put32(v, s.aspect);
    Put32(v, 0xFFFFFFFF); // lindex
    Put32(v, 0);          // advise flags
    Put32(v, 0);          // reserved
    Put32(v, s.width);
    Put32(v, s.height);
    Put32(v, s.declared.value_or(static_cast<DWORD>(s.data.size())));
    v.insert(v.end(), s.data.begin(), s.data.end());
    v.resize(v.size() - std::min(s.cut, v.size()));
    return v;
}

TEST(PresentationCache, StreamsReadWholeOrNotAtAll)
{
    struct Row
    {
        const char* name;
        StreamSpec spec;
        bool bRead;
        UINT cfFormat;
        bool bDrawable;
    };
    auto with = [](auto change) {
        StreamSpec s;
        change(s);
        return s;
    };
    const std::vector<Row> rows = {
        {"a metafile of the content", StreamSpec{}, true, 3, true},
        {"the other standard-format marker", with([](StreamSpec& s) { s.marker = 0xFFFFFFFE; }), true, 3, true},
        {"an icon", with([](StreamSpec& s) { s.aspect = 4; }), true, 3, true},
        {"a target device", with([](StreamSpec& s) { s.device = 68; }), true, 3, true},
        {"a format by name", with([](StreamSpec& s) {
             s.name = std::string("Embed Source") + '\0';
             s.marker = static_cast<DWORD>(s.name.size());
         }),
         true, 0, false},
        {"no format", with([](StreamSpec& s) { s.marker = 0; }), true, 0, false},
        {"a DIB", with([](StreamSpec& s) { s.format = 8; }), true, 8, false},
        {"no width", with([](StreamSpec& s) { s.width = 0; }), true, 3, false},
        {"a metafile longer than its bytes", with([](StreamSpec& s) { s.data = SmallMetafile(40); }), true, 3, false},
        {"a metafile header cut short", with([](StreamSpec& s) { s.data.resize(10); }), true, 3, false},
        {"a device block under its own size", with([](StreamSpec& s) { s.device = 3; }), false, 0, false},
        {"a device block past the stream", with([](StreamSpec& s) { s.device = 0x7FFFFFFF; }), false, 0, false},
        {"a format name past the stream", with([](StreamSpec& s) { s.marker = 200; }), false, 0, false},
        {"data past the stream", with([](StreamSpec& s) { s.declared = 25; }), false, 0, false},
        {"data past the limit", with([](StreamSpec& s) { s.declared = kMaxPresentationBytes + 1; }), false, 0, false},
        {"a stream cut in its header", with([](StreamSpec& s) {
             s.data.clear();
             s.cut = 3;
         }),
         false, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<BYTE> bytes = Stream(row.spec);
        CachedPresentation p;
        p.dwAspect = 99;
        ASSERT_EQ(ReadPresentationStream(bytes.data(), bytes.size(), p), row.bRead);
        if (!row.bRead)
        {
            EXPECT_EQ(p.dwAspect, 99u) << "left as it was";
            continue;
        }
        EXPECT_EQ(p.cfFormat, row.cfFormat);
        EXPECT_EQ(p.dwAspect, row.spec.aspect);
        EXPECT_EQ(p.nWidth, static_cast<LONG>(row.spec.width));
        EXPECT_EQ(p.data, row.spec.data);
        const std::vector<CachedPresentation> cache{p};
        EXPECT_EQ(FindDrawablePresentation(cache, row.spec.aspect) != nullptr, row.bDrawable);
    }
}

TEST(PresentationCache, StreamsAreFoundByTheirNumberedNames)
{
    StoredStorage storage;
    auto add = [&](const char* name, DWORD aspect, DWORD width) {
        StreamSpec s;
        s.aspect = aspect;
        s.width = width;
        storage.streams[name] = Stream(s);
    };
    add("\002OlePres002", 1, 3);
    add("\002OlePres000", 1, 1);
    add("\002olepres001", 4, 2);
    add("\002OlePres1000", 1, 9);
    add("\002OlePresABC", 1, 9);
    add("CONTENTS", 1, 9);
    storage.streams["\002OlePres003"] = {1, 2, 3};
    const std::vector<CachedPresentation> cache = ReadPresentationCache(storage);
    ASSERT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache[0].nWidth, 1);
    EXPECT_EQ(cache[1].nWidth, 2);
    EXPECT_EQ(cache[2].nWidth, 3);
    EXPECT_EQ(cache[1].strStream, "\002olepres001");
    // The first of an aspect is the one drawn.
    ASSERT_NE(FindDrawablePresentation(cache, 1), nullptr);
    EXPECT_EQ(FindDrawablePresentation(cache, 1)->nWidth, 1);
    EXPECT_EQ(FindDrawablePresentation(cache, 4)->nWidth, 2);
    EXPECT_EQ(FindDrawablePresentation(cache, 8), nullptr);
}

} // namespace

} // namespace presentation_cache_test
