// A small ".dvp" for the viewer's and the thumbnailer's tests: a theme card
// heading one card on a diagram page, with one object, written by the
// loader's fixture writer.
#pragma once

#include "tests/loader/DorvFixtures.h"

#include <filesystem>
#include <fstream>

inline DorvBytes DvpWithCards()
{
    DorvCardRecord theme = DorvSampleCard(1, DorvCardRecord::TypeTheme, "");
    theme.Children[0] = 2;
    const DorvCardRecord card = DorvSampleCard(2, DorvCardRecord::TypeCard, "card");
    const DorvDocumentBlock block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram);
    return DorvDocumentBytes(
        {DorvRecordBytes(block), DorvCardBlockBytes({theme, card}), DorvObjectBlockBytes({DorvSampleObject(5, 1)})});
}

inline void WriteDorvBytes(const std::filesystem::path& path, const DorvBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
