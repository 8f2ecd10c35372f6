// The ".tvx" file seen from outside our own writer and reader: a document
// made byte by byte from the documented layout (magic, version, settings,
// style table, view state, page list, items; the page record and its tail;
// the element record field by field), put into a compound file by Perl's
// OLE::Storage_Lite, opens with its pages, elements, texts and link ends,
// and the damaged variants fail with the right kind; a document we save
// opens in Debian's olefile with its "Contents" stream and summary texts.
#include "document/OlvoDoc.h"
#include "document/ProgramElementServices.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/storage/Storage.h"
#include "model/element/OlvoObject.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tvx_file_test
{

namespace fs = std::filesystem;

namespace
{

// ---- the generator: little-endian bytes as the layout tables give them

// A fixed-size record whose fields are set at their documented offsets.
class Record
{
public:
    explicit Record(size_t nSize) : m_bytes(nSize, 0) {}
    Record& U16(size_t at, unsigned v)
    {
        m_bytes.at(at) = static_cast<BYTE>(v);
        m_bytes.at(at + 1) = static_cast<BYTE>(v >> 8);
        return *this;
    }
    Record& U32(size_t at, unsigned v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.at(at + i) = static_cast<BYTE>(v >> (8 * i));
        return *this;
    }
    Record& Text(size_t at, const char* psz)
    {
        std::memcpy(&m_bytes.at(at), psz, std::strlen(psz));
        return *this;
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

class Stream
{
public:
    Stream& Raw(const void* p, size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }
    Stream& U16(unsigned v) { return Raw(Record(2).U16(0, v).Bytes().data(), 2); }
    Stream& U32(unsigned v) { return Raw(Record(4).U32(0, v).Bytes().data(), 4); }
    // The framework's string in an archive: a length byte below 0xFF.
    Stream& ShortString(const char* psz)
    {
        const size_t n = std::strlen(psz);
        m_bytes.push_back(static_cast<BYTE>(n));
        return Raw(psz, n);
    }
    // A record raw, or as a zero-run block: a 32-bit coded length, then each
    // non-zero byte as itself and each run of up to 256 zeros as 00, n - 1.
    Stream& Block(const Record& r, bool bPacked)
    {
        const std::vector<BYTE>& b = r.Bytes();
        if (!bPacked)
            return Raw(b.data(), b.size());
        std::vector<BYTE> coded;
        for (size_t i = 0; i < b.size();)
        {
            if (b[i] != 0)
            {
                coded.push_back(b[i++]);
                continue;
            }
            size_t run = 0;
            while (i < b.size() && b[i] == 0 && run < 256)
                ++run, ++i;
            coded.push_back(0);
            coded.push_back(static_cast<BYTE>(run - 1));
        }
        U32(static_cast<unsigned>(coded.size()));
        return Raw(coded.data(), coded.size());
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// The element record (2344 bytes): number, kind, text and rectangle.
Record Element(unsigned id, int kind, const char* text, RECT rc)
{
    Record r(2344);
    r.U32(0, id).U32(4, static_cast<unsigned>(kind)).Text(20, text);
    r.U32(340, static_cast<unsigned>(rc.left)).U32(344, static_cast<unsigned>(rc.top));
    r.U32(348, static_cast<unsigned>(rc.right)).U32(352, static_cast<unsigned>(rc.bottom));
    return r;
}

struct Fixture
{
    bool bPacked = true;
    const char* magic = "Olvo";
    unsigned nSettingsVersion = 2;
    unsigned nLinkTo = 2; // the element number the line's far end names
    bool bTruncated = false;
};

// One page, two cards and a line from the first to the second.
std::vector<BYTE> MakeContents(const Fixture& f)
{
    Stream s;
    s.Raw(f.magic, 4).U16(f.bPacked ? 1 : 0);

    Record settings(1472);
    settings.U32(0, 1472).U32(4, f.nSettingsVersion).Text(8, "Hand-made theme").U32(548, 20).U32(552, 4);
    s.Block(settings, f.bPacked);

    // An empty style table: count, default name, numbered format.
    s.U32(0).ShortString("").ShortString("");
    s.U32(0); // view state

    s.U32(1); // pages
    Record page(3004);
    page.U32(0, 3004).U32(4, 77).Text(8, "Hand page").Text(296, "Hand theme");
    s.Block(page, f.bPacked);

    Record first = Element(1, 2, "Alpha", RECT{100, 100, 260, 160});
    Record second = Element(2, 2, "Beta", RECT{400, 100, 560, 160});
    // The line's figure block starts at 1052: LinkFromID, LinkFromPos,
    // LinkFromAuto, LinkToID, LinkToPos, LinkToAuto, ...; its ends at 1140
    // and 1148 are in tenths of a unit.
    Record line = Element(3, 11, "", RECT{260, 130, 400, 130});
    line.U32(1052, 1).U32(1052 + 4, 6).U32(1052 + 12, f.nLinkTo).U32(1052 + 16, 5);
    line.U32(1052 + 88, 2600).U32(1052 + 92, 1300).U32(1052 + 96, 4000).U32(1052 + 100, 1300);
    s.U32(3);
    s.Block(first, f.bPacked).Block(second, f.bPacked);
    if (f.bTruncated)
        return s.Bytes();
    s.Block(line, f.bPacked);

    s.U32(0); // highest junction number
    s.U32(0); // name list
    s.U32(0); // document order and presentation order counts
    s.U32(0); // current page
    s.U32(0); // embedded items
    return s.Bytes();
}

// ---- outside tools

// Puts the bytes of the first file as the stream "Contents" of a new
// compound file at the second.
const char kStorageLiteWriter[] = R"(use strict;
use OLE::Storage_Lite;
open(my $in, '<:raw', $ARGV[0]) or die;
local $/;
my $data = <$in>;
my $root = OLE::Storage_Lite::PPS::Root->new(undef, undef,
    [OLE::Storage_Lite::PPS::File->new(OLE::Storage_Lite::Asc2Ucs('Contents'), $data)]);
$root->save($ARGV[1]) or die "save failed";
)";

std::string Hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s)
    {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

class TvxFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&services);
    }
    void TearDown() override { SetElementServices(nullptr); }

    fs::path Root() const { return scratch.Root(); }

    // The contents in a compound file of an independent writer.
    fs::path WriteTvx(const std::vector<BYTE>& contents, const char* name)
    {
        const fs::path raw = Root() / "contents.bin";
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
        const fs::path tvx = Root() / name;
        RunScript(Root(), "perl", kStorageLiteWriter, "'" + raw.string() + "' '" + tvx.string() + "'");
        return tvx;
    }

    CScratchFolder scratch;
    CProgramElementServices services;
    CMessageCapture messages;
};

TEST_F(TvxFileTest, HandBuiltDocumentOpensWithItsElementsAndLinks)
{
    ASSERT_TRUE(ToolWorks("perl -MOLE::Storage_Lite -e 1", "libole-storage-lite-perl"));
    struct Case
    {
        const char* label;
        bool bPacked;
        unsigned nLinkTo;
    };
    const Case cases[] = {
        {"packed (file version 1)", true, 2},
        {"raw (file version 0)", false, 2},
        {"far end names no element", true, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Fixture f;
        f.bPacked = c.bPacked;
        f.nLinkTo = c.nLinkTo;
        const fs::path tvx = WriteTvx(MakeContents(f), "hand.tvx");

        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(tvx.c_str()));
        EXPECT_EQ(COlvoDoc::GetLoadErrorKind(), COlvoDoc::LoadErrorNone);
        EXPECT_EQ(doc.GetFileVersion(), c.bPacked ? 1 : 0);
        EXPECT_STREQ(doc.GetHeader().Caption, "Hand-made theme");
        ASSERT_EQ(doc.GetPageCount(), 1);
        EXPECT_STREQ(doc.GetPageName(0), "Hand page");
        EXPECT_STREQ(doc.GetPage(0)->GetTheme(), "Hand theme");

        COlvoObject* pFirst = doc.GetFirstObjectOf(0);
        ASSERT_NE(pFirst, nullptr);
        COlvoObject* pSecond = pFirst->GetNext();
        ASSERT_NE(pSecond, nullptr);
        COlvoObject* pLine = pSecond->GetNext();
        ASSERT_NE(pLine, nullptr);
        EXPECT_EQ(pLine->GetNext(), nullptr);
        EXPECT_EQ(doc.GetPageObjectCount(0), 3);

        EXPECT_EQ(pFirst->GetType(), ElementKind::Card);
        EXPECT_STREQ(pFirst->GetText(false), "Alpha");
        EXPECT_EQ(pSecond->GetType(), ElementKind::Card);
        EXPECT_STREQ(pSecond->GetText(false), "Beta");
        EXPECT_EQ(pLine->GetType(), ElementKind::Line);
        EXPECT_EQ(doc.FindObjectById(2), pSecond);
        EXPECT_GE(doc.GetMaxObjectId(), 3u);

        EXPECT_EQ(pLine->GetLinkFromObject(), pFirst);
        if (c.nLinkTo == 2)
            EXPECT_EQ(pLine->GetLinkToObject(), pSecond);
        else
            EXPECT_EQ(pLine->GetLinkToObject(), nullptr) << "a number no element has links nothing";
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

TEST_F(TvxFileTest, DamagedHandBuiltDocumentsFailWithTheirKind)
{
    ASSERT_TRUE(ToolWorks("perl -MOLE::Storage_Lite -e 1", "libole-storage-lite-perl"));
    struct Case
    {
        const char* label;
        Fixture fixture;
        int nKind;
    };
    Fixture badMagic;
    badMagic.magic = "Olvx";
    Fixture tooNew;
    tooNew.nSettingsVersion = 3;
    Fixture truncated;
    truncated.bTruncated = true;
    const Case cases[] = {
        {"not ours", badMagic, COlvoDoc::LoadErrorNotOurs},
        {"settings version 3", tooNew, COlvoDoc::LoadErrorVersion},
        {"ends inside the element list", truncated, COlvoDoc::LoadErrorDamaged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const fs::path tvx = WriteTvx(MakeContents(c.fixture), "damaged.tvx");
        COlvoDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(tvx.c_str()));
        EXPECT_EQ(COlvoDoc::GetLoadErrorKind(), c.nKind);
    }
}

TEST_F(TvxFileTest, SavedDocumentOpensInOlefileWithContentsAndSummary)
{
    ASSERT_TRUE(ToolWorks(Python() + " -c 'import olefile'", "python3-olefile"));
    const fs::path tvx = Root() / "saved.tvx";
    // Closing deletes the document, as the framework does.
    auto* pDoc = new COlvoDoc;
    ASSERT_TRUE(pDoc->OnNewDocument());
    pDoc->GetDocumentInfo().m_strTitle = "Summary title";
    pDoc->GetDocumentInfo().m_strAuthor = "Summary author";
    ASSERT_TRUE(pDoc->OnSaveDocument(tvx.c_str()));
    pDoc->SetModifiedFlag(FALSE);
    pDoc->OnCloseDocument();

    const std::string out = RunScript(Root(), Python(), R"(import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
print(ole.exists('Contents'))
print(ole.openstream('Contents').read(4).hex())
m = ole.get_metadata()
print(m.title.hex() if m.title else None)
print(m.author.hex() if m.author else None)
)",
                                      "'" + tvx.string() + "'");
    EXPECT_EQ(out, "True\n" + Hex("Olvo") + "\n" + Hex("Summary title") + "\n" + Hex("Summary author") + "\n");
}

} // namespace

} // namespace tvx_file_test
