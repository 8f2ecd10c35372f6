// The slide show's settings record: its place in the document settings and
// the bounds its readers take stored values through.
#include "model/settings/PresentationData.h"
#include "model/settings/DocumentSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace presentation_data_test
{

TEST(PresentationDataTest, LiesAt1216OfTheDocumentSettingsLittleEndian)
{
    DocumentSettings s;
    s.Presentation.TransitionEffect = 0x01020304;
    s.Presentation.PageInterval = 9;
    const auto* bytes = reinterpret_cast<const BYTE*>(&s);
    EXPECT_EQ(bytes[1216], 0x04);
    EXPECT_EQ(bytes[1219], 0x01);
    EXPECT_EQ(bytes[1216 + 16], 9);
}

TEST(PresentationDataTest, StoredValuesAreTakenWithinTheirBounds)
{
    struct Case
    {
        LONG nOptions, nFirst, nLast;
        int nPages;
        int nFirstOut, nCountOut;
    };
    const Case ranges[] = {
        {0, 5, 9, 4, 0, 4},                              // no range bit: every page
        {PresentationData::OptionRange, 1, 2, 4, 1, 2},  // as stored
        {PresentationData::OptionRange, 2, 2, 4, 2, 1},  // one page
        {PresentationData::OptionRange, 3, 50, 4, 3, 1}, // cut at the last page
        {PresentationData::OptionRange, 9, 12, 4, 3, 1}, // wholly past the pages
        {PresentationData::OptionRange, -7, 1, 4, 0, 2}, // before the first
        {PresentationData::OptionRange, 2, 0, 4, 2, 1},  // last before first
        {PresentationData::OptionRange, INT_MIN, INT_MAX, 3, 0, 3},
        {PresentationData::OptionRange, 0, 0, 0, 0, 0}, // no pages
    };
    for (const Case& c : ranges)
    {
        SCOPED_TRACE(std::to_string(c.nFirst) + ".." + std::to_string(c.nLast) + " of " + std::to_string(c.nPages));
        PresentationData d{};
        d.Options = c.nOptions;
        d.FirstPage = c.nFirst;
        d.LastPage = c.nLast;
        int nFirst = -1, nCount = -1;
        d.GetRange(c.nPages, nFirst, nCount);
        EXPECT_EQ(nFirst, c.nFirstOut);
        EXPECT_EQ(nCount, c.nCountOut);
    }
    const std::pair<LONG, int> effects[] = {{0, 0}, {22, 22}, {23, 0}, {-1, 0}, {INT_MIN, 0}, {7, 7}};
    for (const auto& [stored, taken] : effects)
    {
        PresentationData d{};
        d.TransitionEffect = stored;
        EXPECT_EQ(d.GetTransitionEffect(), taken) << stored;
    }
    const std::pair<LONG, int> intervals[] = {{0, 0}, {9998, 9998}, {9999, 9998}, {-1, 0}, {INT_MAX, 9998}};
    for (const auto& [stored, taken] : intervals)
    {
        PresentationData d{};
        d.PageInterval = stored;
        EXPECT_EQ(d.GetPageInterval(), taken) << stored;
    }
}

} // namespace presentation_data_test
