// Writes ".dvp" documents and old-version parts files from their documented
// layout, for the loader's tests and the fuzz target's seeds: records are
// filled field by field and the blocks run-coded as the older product did.
#pragma once

#include "loader/wendro/DorvRecords.h"

#include <cstring>
#include <string>
#include <vector>

using DorvBytes = std::vector<BYTE>;

// Copies the record's memory as it stands, padding included, so T has to be a plain struct laid
// out exactly as in the file. Start records from DorvZeroRecord, or stray padding bytes end up in
// the output.
template <class T> DorvBytes DorvRecordBytes(const T& record)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&record);
    return DorvBytes(p, p + sizeof(T));
}

// Clears the whole object, padding too, so that the bytes DorvRecordBytes later takes from it are
// the same on each run. The cast to void* keeps compilers from warning about memset on a type they
// do not regard as trivial.
template <class T> T DorvZeroRecord()
{
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return record;
}

// N comes from the array itself, so a bare pointer does not compile. Shorter text is padded with
// zeros; text of N characters or more is cut to N and leaves no terminator, so whoever reads the
// field must stop at its end.
template <size_t N> void DorvSetText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Run coding: 0x00 and 0xFF runs become the marker and a count (n - 1 in the
// blocks, n in the embedded file), every other byte stands for itself.
inline DorvBytes DorvEncodeRuns(const DorvBytes& raw, bool bEmbedded = false)
{
    // The count is one byte. Storing n - 1 lets a pair cover 256 bytes, storing n only 255. A run
    // of 300 zeros becomes 00 FF 00 2B in a block (256 + 44) and 00 FF 00 2D in the embedded file
    // (255 + 45).
    const size_t nMaxRun = bEmbedded ? 255 : 256;
    DorvBytes out;
    for (size_t i = 0; i < raw.size();)
    {
        const BYTE b = raw[i];
        if (b != 0x00 && b != 0xFF)
        {
            out.push_back(b);
            ++i;
            continue;
        }
        // Even a lone marker byte gets a count, since the byte after a marker is read as one: a
        // single 0x00 is written as 00 00 in a block and 00 01 in the embedded file.
        size_t n = 1;
        while (i + n < raw.size() && raw[i + n] == b && n < nMaxRun)
            ++n;
        out.push_back(b);
        out.push_back(static_cast<BYTE>(bEmbedded ? n : n - 1));
        i += n;
    }
    return out;
}

inline void DorvAppend(DorvBytes& out, const DorvBytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A block header declaring nEncoded bytes, then those bytes as given.
inline DorvBytes DorvRawBlock(LONG nEncoded, const DorvBytes& encoded)
{
    // nEncoded is not compared with the bytes that follow, so a caller can declare a length that
    // is too long, too short or negative. The other header fields stay zero.
    auto header = DorvZeroRecord<DorvBlockHeader>();
    header.EncodedLength = nEncoded;
    DorvBytes out = DorvRecordBytes(header);
    DorvAppend(out, encoded);
    return out;
}

inline DorvBytes DorvBlock(const DorvBytes& decoded, bool bEmbedded = false)
{
    const DorvBytes encoded = DorvEncodeRuns(decoded, bEmbedded);
    return DorvRawBlock(static_cast<LONG>(encoded.size()), encoded);
}

inline DorvBytes DorvFileHeaderBytes(SHORT nSections, WORD nSignature = DorvFileHeader::SignatureValue,
                                     const std::string& title = "title")
{
    auto header = DorvZeroRecord<DorvFileHeader>();
    DorvSetText(header.Title, title);
    header.Signature = nSignature;
    header.SectionCount = nSections;
    return DorvRecordBytes(header);
}

// A decoded card block: the count at 4, the records from 6.
inline DorvBytes DorvCardBlockBytes(const std::vector<DorvCardRecord>& cards, int nCount = -1)
{
    DorvBytes out(DorvCardBlockHead::RecordsOffset, 0);
    // A negative nCount means the true number of cards; zero or more is written as it stands, even
    // where it disagrees with the records that follow.
    const SHORT n = static_cast<SHORT>(nCount < 0 ? cards.size() : nCount);
    std::memcpy(out.data() + 4, &n, sizeof n);
    for (const DorvCardRecord& card : cards)
        DorvAppend(out, DorvRecordBytes(card));
    return out;
}

// A decoded object block: the count at 4, the records from 1428.
inline DorvBytes DorvObjectBlockBytes(const std::vector<DorvObjectRecord>& objects, int nCount = -1)
{
    DorvBytes out(DorvObjectBlockHead::RecordsOffset, 0);
    const SHORT n = static_cast<SHORT>(nCount < 0 ? objects.size() : nCount);
    std::memcpy(out.data() + 4, &n, sizeof n);
    for (const DorvObjectRecord& object : objects)
        DorvAppend(out, DorvRecordBytes(object));
    return out;
}

// A whole document: the header with one section more than blocks, then the
// blocks, then the embedded file when there is one.
inline DorvBytes DorvDocumentBytes(const std::vector<DorvBytes>& decodedBlocks, const DorvBytes* pEmbedded = nullptr)
{
    // The embedded file does not change the section count: three blocks give 4 with or without it.
    DorvBytes out = DorvFileHeaderBytes(static_cast<SHORT>(decodedBlocks.size() + 1));
    for (const DorvBytes& block : decodedBlocks)
        DorvAppend(out, DorvBlock(block));
    // Null leaves the embedded file out, while an empty one still adds a block header with length
    // 0. It needs its own flag because its runs are stored as n, not n - 1.
    if (pEmbedded != nullptr)
        DorvAppend(out, DorvBlock(*pEmbedded, true));
    return out;
}

// A document block with every field the conversions read set to a
// recognisable value.
inline DorvDocumentBlock DorvSampleDocumentBlock(BYTE nLayoutKind)
{
    auto block = DorvZeroRecord<DorvDocumentBlock>();
    block.Version = 0x8000 | 7;
    block.LayoutKind = nLayoutKind;
    DorvSetText(block.ListFormat, "step-name");
    DorvSetText(block.Caption, "The caption");
    // Style names are Shift-JIS bytes written as escapes, so they do not depend on the source
    // file's encoding. A hex escape swallows any hex digits after it, so take care when adding
    // plain letters or digits behind one.
    DorvSetText(block.Styles[0].Name, "\x83\x4A\x81\x5B\x83\x68\x83\x66\x81\x5B\x83\x5E"); // カードデータ
    DorvSetText(block.Styles[1].Name, "\x82\x53\x8D\x80\x96\xDA\x92\x8D\x8B\x4C");         // ４項目注記
    DorvSetText(block.Styles[2].Name, "Level\x82\x50");                                    // Level１
    DorvSetText(block.Styles[3].Name, "Level\x82\x4F");                                    // Level０
    for (int i = 0; i < DorvDocumentBlock::StyleCount; ++i)
    {
        // Values vary with the index, so a style read from the wrong slot shows up. Weight
        // alternates between 700, the Windows bold weight, and 699 just below it; italics fall on
        // every third style, so style 0 is bold italic, 2 bold only and 3 italic only.
        DorvStyleEntry& style = block.Styles[i];
        DorvSetText(style.Japan.FaceName, "JFace" + std::to_string(i));
        style.Japan.CharSet = 128;
        style.Japan.OutPrecision = 1;
        style.Japan.ClipPrecision = 2;
        style.Japan.Quality = 3;
        style.Japan.PitchAndFamily = 0x31;
        DorvSetText(style.AlNum.FaceName, "AFace" + std::to_string(i));
        style.AlNum.CharSet = 0;
        style.AlNum.PitchAndFamily = 0x22;
        style.FontSize = static_cast<SHORT>(9 + i);
        style.Weight = i % 2 == 0 ? 700 : 699;
        style.Italic = static_cast<WORD>(i % 3 == 0 ? 1 : 0);
        style.Underline = -1;
        style.StrikeOut = 1;
        style.TextColor = 0x00112233u + static_cast<DWORD>(i);
    }
    DorvSetText(block.Paper.Name, "A4 210x297");
    block.Paper.Width = 210;
    block.Paper.Length = 297;
    block.Paper.TopMargin = 11;
    block.Paper.BottomMargin = 12;
    block.Paper.LeftMargin = 13;
    block.Paper.RightMargin = 14;
    const WORD types[DorvDocumentBlock::ListFormatCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < DorvDocumentBlock::ListFormatCount; ++i)
    {
        DorvSetText(block.ListFormats[i].Format, "#." + std::to_string(i));
        block.ListFormats[i].Type = types[i];
        block.ListFormats[i].Indent = static_cast<WORD>(10 * i);
    }
    DorvSetText(block.IconFileName, "icon.ico");
    block.IconNo = 5;
    block.ShowCardOwner = 1;
    block.ScrollX = -30;
    block.ScrollY = 40;
    block.GridMode = 1;
    block.GridType = 2;
    block.GridStep = 3;
    block.GridColor = 9;
    block.Partitions = 0x52;
    DorvSetText(block.Owner, "The owner");
    block.Protect = 1;
    block.CardWidth = 24;
    block.CardHeight = 6;
    block.Zoom = 150;
    return block;
}

inline DorvCardRecord DorvSampleCard(SHORT nId, SHORT nType, const std::string& text)
{
    auto card = DorvZeroRecord<DorvCardRecord>();
    card.Id = nId;
    card.Type = nType;
    DorvSetText(card.Text, text);
    return card;
}

inline DorvObjectRecord DorvSampleObject(SHORT nKind, SHORT nId)
{
    // The font stays empty, which the conversion answers with a default font and changed colours;
    // a test that needs its own colours has to set the face name. The corners are (0, 0) and (100,
    // 50).
    auto object = DorvZeroRecord<DorvObjectRecord>();
    object.Kind = nKind;
    object.Id = nId;
    object.X[1] = 100;
    object.Y[1] = 50;
    return object;
}

inline DorvPageSetupRecord DorvSamplePageSetup()
{
    auto record = DorvZeroRecord<DorvPageSetupRecord>();
    record.Kind = DorvObjectRecord::KindPageSetup;
    DorvSetText(record.Paper.Name, "B5 182x257");
    record.Paper.Width = 257;
    record.Paper.Length = 182;
    record.Paper.TopMargin = 21;
    record.Paper.BottomMargin = 22;
    record.Paper.LeftMargin = 23;
    record.Paper.RightMargin = 24;
    DorvSetText(record.HeaderFooter.Text, "Page &p");
    record.HeaderFooter.Position = 2;
    record.HeaderFooter.Separator = 0x0001;
    DorvSetText(record.HeaderFooter.FaceName, "HFace");
    record.HeaderFooter.Size = 9;
    record.HeaderFooter.Weight = 699;
    record.HeaderFooter.Italic = 0xFFFF;
    record.PageType = 3;
    return record;
}

// A parts file: the 128-byte header with the count given, then the records.
inline DorvBytes DorvPartsBytes(const std::vector<DorvObjectRecord>& records, SHORT nCount, WORD nVersion = 2)
{
    // The records follow uncoded, not as run-coded blocks. nCount counts records, continuation
    // records included, and is written even if it differs from the vector's size.
    auto header = DorvZeroRecord<DorvPartsHeader>();
    header.RecordCount = nCount;
    header.Version = nVersion;
    DorvBytes out = DorvRecordBytes(header);
    for (const DorvObjectRecord& record : records)
        DorvAppend(out, DorvRecordBytes(record));
    return out;
}

// A page as the older products wrote an outline: a theme frame heading three
// cards side by side, and a document-information note with its first and
// third items switched on.
struct DorvOutlineSample
{
    static constexpr WORD kItemOn[DorvCardRecord::ItemCount] = {1, 0, 1, 0};

    static DorvBytes Bytes()
    {
        DorvCardRecord theme = DorvSampleCard(1, DorvCardRecord::TypeTheme, "");
        theme.Left = 60;
        theme.Top = 40;
        theme.Width = 300;
        theme.Height = 40;
        // The vector holds a copy of the theme without its children. It keeps place 0 until the
        // finished theme is written back after the loop; without that step the document's theme
        // would have no children.
        std::vector<DorvCardRecord> cards{theme};
        const char* texts[3] = {"alpha", "beta", "gamma"};
        // With a width of 120 the cards span 40 to 160, 220 to 340 and 400 to 520, so they do not
        // overlap.
        const SHORT lefts[3] = {40, 220, 400};
        for (int i = 0; i < 3; ++i)
        {
            const SHORT nId = static_cast<SHORT>(10 + i);
            theme.Children[i] = nId;
            DorvCardRecord card = DorvSampleCard(nId, DorvCardRecord::TypeCard, texts[i]);
            card.Left = lefts[i];
            card.Top = 300;
            card.Width = 120;
            card.Height = 40;
            card.CardWidth = 10;
            card.CardHeight = 2;
            cards.push_back(card);
        }
        cards[0] = theme;
        DorvCardRecord note = DorvSampleCard(20, DorvCardRecord::TypeDocumentInfo, "");
        note.Left = 500;
        note.Top = 40;
        note.Width = 200;
        note.Height = 80;
        const char* values[DorvCardRecord::ItemCount] = {"2024", "here", "book", "me"};
        for (int i = 0; i < DorvCardRecord::ItemCount; ++i)
        {
            // Items that are off get a text too, so a reader that ignores ItemOn would show "here"
            // and "me".
            DorvSetText(note.Items[i], values[i]);
            note.ItemOn[i] = kItemOn[i];
        }
        cards.push_back(note);
        return DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                                  DorvCardBlockBytes(cards), DorvObjectBlockBytes({})});
    }
};
