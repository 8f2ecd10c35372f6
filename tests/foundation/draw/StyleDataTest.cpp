/*
 * Treats a style block as raw bytes and checks which offsets each operation on it may change. A
 * source with no zero byte is copied into a mostly zeroed target, a snapshot taken just before the
 * call is compared with the result, and the differing offsets, folded into ranges, must equal the
 * listed ranges of the expected groups. The snapshot has to follow the last change the test itself
 * makes to the target, or that change would count as copied. Further tests cover names cut to
 * fixed fields, style entries with their lock flags, and the exchange with LOGFONT.
 */
#include "foundation/draw/StyleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace style_data_test
{

namespace
{

// Every byte different from zero and from its neighbours.
StyleData Patterned()
{
    StyleData s;
    auto* p = reinterpret_cast<BYTE*>(&s);
    // The values run from 1 to 251 and start again: offset 250 holds 251 and offset 251 holds 1.
    // The name field gets no terminator this way, so a test that needs a proper string sets one
    // afterwards.
    for (size_t i = 0; i < sizeof(s); i++)
        p[i] = static_cast<BYTE>(1 + i % 251);
    return s;
}

using Range = std::pair<size_t, size_t>; // [offset, offset + width)

// The byte offsets where two blocks differ, folded into ranges.
std::vector<Range> ChangedRanges(const StyleData& before, const StyleData& after)
{
    // A byte that is equal in both blocks cannot be seen as copied, so the target must differ from
    // the source wherever a copy is expected.
    const auto* a = reinterpret_cast<const BYTE*>(&before);
    const auto* b = reinterpret_cast<const BYTE*>(&after);
    std::vector<Range> ranges;
    for (size_t i = 0; i < sizeof(StyleData); i++)
    {
        if (a[i] == b[i])
            continue;
        // Differences at 176 and 177 grow one range to {176, 178}; an equal byte in between starts
        // a new range.
        if (!ranges.empty() && ranges.back().second == i)
            ranges.back().second = i + 1;
        else
            ranges.push_back({i, i + 1});
    }
    return ranges;
}

// Gaps are as much a part of the expectation as the ranges: bytes 186 and 187 must survive a frame
// copy, and 134 and 135 a font copy. Moving a field in StyleData means changing these tables too.
const std::vector<Range> kFrameBytes = {{176, 186}, {188, 204}}; // Shape..Width low, Foreground..Depth
const std::vector<Range> kFontBytes = {{52, 134}, {136, 168}, {216, 220}};
const std::vector<Range> kAlignBytes = {{168, 176}};
const std::vector<Range> kGridBytes = {{204, 212}};

std::vector<Range> Join(std::vector<std::vector<Range>> parts)
{
    std::vector<Range> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    // Sorting comes first because the font group ends at 216 to 220, beyond the grid group.
    // Touching ranges are then joined as ChangedRanges would report them: {136, 168}, {168, 176}
    // and {176, 186} become {136, 186}. Overlapping ranges are not merged.
    std::sort(all.begin(), all.end());
    std::vector<Range> merged;
    for (const Range& r : all)
    {
        if (!merged.empty() && merged.back().second == r.first)
            merged.back().second = r.second;
        else
            merged.push_back(r);
    }
    return merged;
}

} // namespace

TEST(StyleDataTest, FieldsLieLittleEndianAtTheirOffsets)
{
    StyleData s = {};
    // Only the top bit is set, so byte 184 is 0x00 and 185 is 0x80; the zero at 186 shows that the
    // sign does not spread into the following byte.
    s.Width = static_cast<SHORT>(0x8000);
    s.Background = 0xFFFFFFFF;
    s.FontSize = 105;
    // The font bit is 2 and the grid bit 8, giving 0x0A at offset 212.
    s.Modified = StyleData::ModifiedFont | StyleData::ModifiedGrid;
    const auto* p = reinterpret_cast<const BYTE*>(&s);
    EXPECT_EQ(p[184], 0x00);
    EXPECT_EQ(p[185], 0x80);
    EXPECT_EQ(p[186], 0x00);
    EXPECT_EQ(p[192], 0xFF);
    EXPECT_EQ(p[195], 0xFF);
    EXPECT_EQ(p[132], 105);
    EXPECT_EQ(p[133], 0);
    EXPECT_EQ(p[212], 0x0A);
}

TEST(StyleDataTest, EachGroupCopyTouchesExactlyItsFields)
{
    struct Case
    {
        const char* name;
        // One signature lets free functions and member copies run through the same table.
        std::function<void(const StyleData&, StyleData&)> copy;
        std::vector<Range> expected;
    };
    const std::vector<Case> cases = {
        {"frame", CopyFrameGroup, kFrameBytes},
        {"frame member", [](const StyleData& s, StyleData& t) { t.CopyFrameGroupFrom(s); }, kFrameBytes},
        {"font", CopyFontGroup, kFontBytes},
        {"font member", [](const StyleData& s, StyleData& t) { t.CopyFontGroupFrom(s); }, kFontBytes},
        {"align", CopyAlignGroup, kAlignBytes},
        {"grid", CopyGridGroup, kGridBytes},
        {"all groups", CopyStyleGroups, Join({kFrameBytes, kFontBytes, kAlignBytes, kGridBytes})},
    };
    const StyleData source = Patterned();
    for (const Case& c : cases)
    {
        StyleData target = {};
        target.Modified = 0xF; // CopyStyleGroups ignores it
        const StyleData before = target;
        c.copy(source, target);
        EXPECT_EQ(ChangedRanges(before, target), c.expected) << c.name;
    }
}

TEST(StyleDataTest, MergeCopiesTheGroupsTheTargetDidNotChange)
{
    const StyleData source = Patterned();
    // Sixteen values cover each combination of the four group bits. A set bit keeps the target's
    // group: with 5, frame and alignment stay and only the font and grid ranges change. With 15
    // nothing may change.
    for (DWORD modified = 0; modified < 16; modified++)
    {
        StyleData target = {};
        target.Modified = modified;
        const StyleData before = target;
        MergeStyleGroups(source, target);

        std::vector<std::vector<Range>> parts;
        if ((modified & 1) == 0)
            parts.push_back(kFrameBytes);
        if ((modified & 2) == 0)
            parts.push_back(kFontBytes);
        if ((modified & 4) == 0)
            parts.push_back(kAlignBytes);
        if ((modified & 8) == 0)
            parts.push_back(kGridBytes);
        EXPECT_EQ(ChangedRanges(before, target), Join(parts)) << "Modified " << modified;
        EXPECT_EQ(target.Modified, modified) << modified;
    }
}

TEST(StyleDataTest, ApplyStyleRenamesAndKeepsTheTargetsOwnGroups)
{
    StyleData source = Patterned();
    source.SetName("見出し");
    StyleData target = {};
    target.SetName(std::string(47, 'x').c_str()); // every name byte but the last differs
    target.Modified = StyleData::ModifiedFont;
    target.FontWidth = 80;
    target.TransparentRate = 3;
    // The frame group is copied here, yet this field lies outside its ranges and must keep its
    // value.
    target.WidthHigh = 5;
    const StyleData before = target;

    ApplyStyle(source, target);

    EXPECT_STREQ(target.Name, "見出し");
    for (size_t i = std::strlen(target.Name); i < sizeof(target.Name); i++)
        EXPECT_EQ(target.Name[i], 0) << i;
    // The name range reaches 47 only if the bytes after the shorter new name are cleared as well;
    // byte 47 was zero before and stays zero.
    EXPECT_EQ(ChangedRanges(before, target), Join({{{0, 47}}, kFrameBytes, kAlignBytes, kGridBytes}));
    EXPECT_EQ(target.FontWidth, 80);
    EXPECT_EQ(target.TransparentRate, 3);
    EXPECT_EQ(target.WidthHigh, 5);
    EXPECT_EQ(target.Modified, StyleData::ModifiedFont);
}

TEST(StyleDataTest, ApplyStyleOntoItselfKeepsTheName)
{
    StyleData s = {};
    s.SetName("Title");
    // Source and target names share one buffer, so clearing the field before reading it would lose
    // the name.
    ApplyStyle(s, s);
    EXPECT_STREQ(s.Name, "Title");
}

TEST(StyleDataTest, UnterminatedNamesAreReadWithinTheirField)
{
    StyleData source = {};
    std::memset(source.Name, 'N', sizeof(source.Name)); // no terminator
    // Non-zero bytes here let a length count that runs beyond the name field show up as more than
    // 48.
    source.UserDefine = 0x41414141;
    EXPECT_EQ(source.GetNameLength(), 48);

    StyleData target = {};
    ApplyStyle(source, target);
    // The last of the 48 bytes is kept for the terminator, which costs the final letter.
    EXPECT_EQ(target.GetNameLength(), 47);
    EXPECT_EQ(std::string(target.Name), std::string(47, 'N'));
}

TEST(StyleDataTest, FixedStringsAreCutOnCharacterBoundaries)
{
    struct Case
    {
        const char* name;
        std::string source;
        std::string expected;
    };
    const std::string dbcs = "\x83\x4A"; // カ
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"47 bytes", std::string(47, 'a'), std::string(47, 'a')},
        {"48 bytes", std::string(48, 'a'), std::string(47, 'a')},
        {"double-byte character at 46", std::string(46, 'a') + dbcs, std::string(46, 'a')}, // it would need byte 47
        {"double-byte character at 45", std::string(45, 'a') + dbcs + "b", std::string(45, 'a') + dbcs},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        char field[48];
        // A non-zero fill proves that the whole rest of the field is cleared, not just one
        // terminator written.
        std::memset(field, 0x7E, sizeof(field));
        CopyFixedString(field, sizeof(field), c.source.c_str());
        EXPECT_EQ(std::string(field), c.expected);
        for (size_t i = c.expected.size(); i < sizeof(field); i++)
            EXPECT_EQ(field[i], 0) << i;
    }
    char field[8] = "abc";
    CopyFixedString(field, sizeof(field), nullptr);
    EXPECT_EQ(field[0], 0);
    CopyFixedString(field, sizeof(field), "xyz");
    // The source begins inside the destination, so the characters must be moved in a way that
    // allows overlap.
    CopyFixedString(field, sizeof(field), field + 1); // overlapping source
    EXPECT_STREQ(field, "yz");
}

TEST(StyleEntryTest, ClearSetStyleAndCopy)
{
    StyleEntry entry;
    const auto* bytes = reinterpret_cast<const BYTE*>(&entry);
    for (size_t i = 0; i < sizeof(entry); i++)
        ASSERT_EQ(bytes[i], 0) << i;

    // Flags set beforehand show that SetStyle also resets the entry's own fields behind the style
    // block.
    entry.LockFill = 1;
    entry.NoSpecialEffects = 1;
    const StyleData block = Patterned();
    entry.SetStyle(block);
    EXPECT_EQ(std::memcmp(&entry, &block, sizeof(StyleData)), 0);
    EXPECT_EQ(entry.LockFill, 0);
    EXPECT_EQ(entry.NoSpecialEffects, 0);

    entry.SetStyle(entry); // its own block
    EXPECT_EQ(std::memcmp(&entry, &block, sizeof(StyleData)), 0);

    entry.FillRequired = 7;
    entry.NoSpecialEffects = 9;
    StyleEntry copy;
    // Unlike SetStyle, Copy takes over the flags too, so this 3 must give way to the value in the
    // source entry.
    copy.LockShadow = 3;
    copy.Copy(entry);
    EXPECT_EQ(std::memcmp(&copy, &entry, sizeof(StyleEntry)), 0);
    copy.Copy(copy);
    EXPECT_EQ(std::memcmp(&copy, &entry, sizeof(StyleEntry)), 0);

    copy.Clear();
    for (size_t i = 0; i < sizeof(copy); i++)
        ASSERT_EQ(reinterpret_cast<const BYTE*>(&copy)[i], 0) << i;
}

TEST(StyleEntryTest, SetFromLogFonts)
{
    LOGFONT japan = {};
    japan.lfHeight = -16;
    japan.lfWeight = 700;
    japan.lfItalic = 1;
    japan.lfCharSet = 128;
    japan.lfOutPrecision = 3;
    japan.lfClipPrecision = 2;
    japan.lfQuality = 1;
    japan.lfPitchAndFamily = 0x31;
    std::strcpy(japan.lfFaceName, "ＭＳ ゴシック");
    LOGFONT latin = {};
    // Would give a size of 660 if it were used; the expected 107 shows that the size comes from
    // the first font.
    latin.lfHeight = -99;
    latin.lfCharSet = 0;
    std::strcpy(latin.lfFaceName, "Arial");

    StyleEntry entry;
    entry.LockShape = 1;
    entry.SetFromLogFonts(japan, latin);
    EXPECT_STREQ(entry.Japan.Name, "ＭＳ ゴシック");
    EXPECT_EQ(entry.Japan.CharSet, 128);
    EXPECT_EQ(entry.Japan.OutPrecision, 3);
    EXPECT_EQ(entry.Japan.ClipPrecision, 2);
    EXPECT_EQ(entry.Japan.Quality, 1);
    EXPECT_EQ(entry.Japan.PitchAndFamily, 0x31);
    EXPECT_STREQ(entry.AlNum.Name, "Arial");
    EXPECT_EQ(entry.FontSize, 107); // 16 * 20 / 3 = 106.67
    EXPECT_EQ(entry.Effect, 3u);
    EXPECT_EQ(entry.TextColor, 0u);
    EXPECT_EQ(entry.BackColor, 0xFFFFFFu);
    EXPECT_EQ(entry.Foreground, 0u);
    EXPECT_EQ(entry.Background, 0xFFFFFFFFu);
    EXPECT_EQ(entry.LockShape, 0);

    // Rounding to the nearest tenth, either sign of the height, weight limit.
    const std::vector<std::pair<LONG, SHORT>> sizes = {{0, 0}, {15, 100}, {-15, 100}, {-13, 87}, {-14, 93}};
    // Sizes are in tenths: 13 * 20 / 3 = 86.67 becomes 87, and 14 * 20 / 3 = 93.33 becomes 93.
    for (const auto& [height, expected] : sizes)
    {
        SCOPED_TRACE(testing::Message() << "height " << height);
        japan.lfHeight = height;
        // One below the 700 that, together with italic, gave Effect 3 above.
        japan.lfWeight = 699;
        japan.lfItalic = 0;
        entry.SetFromLogFonts(japan, latin);
        EXPECT_EQ(entry.FontSize, expected);
        EXPECT_EQ(entry.Effect, 0u);
    }
}

TEST(StyleDataTest, LogFontRoundTripCarriesOnlyFaceAndFontBytes)
{
    StyleData s = Patterned();
    std::strcpy(s.AlNum.Name, "Century");
    LOGFONT lf;
    // The fill shows that GetLogFont zeroes the height, weight and italic members instead of
    // leaving them as they were.
    std::memset(&lf, 0x55, sizeof(lf));
    s.GetLogFont(lf, true);
    EXPECT_STREQ(lf.lfFaceName, "Century");
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfCharSet, s.AlNum.CharSet);
    EXPECT_EQ(lf.lfPitchAndFamily, s.AlNum.PitchAndFamily);

    StyleData t = {};
    // A height that SetLogFont must not turn into a font size.
    lf.lfHeight = 40;
    t.SetLogFont(lf, false);
    EXPECT_STREQ(t.Japan.Name, "Century");
    // Compares the five single-byte font settings, which lie in a row from CharSet on.
    EXPECT_EQ(std::memcmp(&t.Japan.CharSet, &s.AlNum.CharSet, 5), 0);
    EXPECT_EQ(t.FontSize, 0);
    EXPECT_EQ(t.AlNum.Name[0], 0);

    // A face field without terminator is cut to 31 bytes.
    std::memset(lf.lfFaceName, 'F', sizeof(lf.lfFaceName));
    t.SetLogFont(lf, false);
    EXPECT_EQ(std::string(t.Japan.Name), std::string(31, 'F'));
}

} // namespace style_data_test
