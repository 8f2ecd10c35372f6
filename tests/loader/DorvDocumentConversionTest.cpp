/*
 * Checks how the document block, the page setup record and the card passwords are turned into
 * settings, a page record and style table entries. Most tests call one conversion directly on a
 * Converted, whose page and settings start with known values, so that both the fields written and
 * those left alone can be checked. The layout decides where paper goes: with the diagram layout
 * the document's own paper fills mode A and the page setup fills mode C, and with the document
 * layout it is the other way round. The last test sends all of it through LoadFile.
 */
#include "loader/wendro/DorvDocumentConversion.h"

#include "loader/wendro/DorvLoadedFile.h"
#include "loader/wendro/WendroLoader.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "model/style/StyleTable.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace dorv_document_conversion_test
{

namespace
{

struct Converted
{
    Converted()
    {
        // The fill byte makes untouched fields recognisable later. It has to come before the grid
        // values below, which it would otherwise overwrite.
        std::memset(static_cast<void*>(&page), 0x5C, sizeof page);
        std::strcpy(settings.Password, "old");
        settings.HidePageTab = 1;
        // The conversion replaces just the low 16 bits of these two fields. The high halves, 7 and
        // 9, are set so that the tests can see them survive.
        page.ModeA.GridMode = 0x00070000;
        page.ModeA.GridStep = 0x00090000;
    }
    DocumentSettings settings;
    PageRecord page;
};

StyleEntry* AddNamed(CStyleTable& styles, const char* pszName)
{
    // Apart from the name, the two faces and the size, the entry is zero, so values a test finds
    // later came from the test or from the conversion.
    return styles.AddStyle(FALSE, pszName, "x", "y", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
}

// RECT is initialised as left, top, right, bottom, so {13, 11, 14, 12} means 13 left, 11 top, 14
// right and 12 bottom.
void ExpectForm(const FormData& form, const char* pszName, LONG w, LONG h, BOOL portrait, RECT margin)
{
    EXPECT_STREQ(form.Name, pszName);
    EXPECT_EQ(form.Width, w);
    EXPECT_EQ(form.Height, h);
    EXPECT_EQ(form.Portrait, portrait);
    EXPECT_EQ(form.Margin.left, margin.left);
    EXPECT_EQ(form.Margin.top, margin.top);
    EXPECT_EQ(form.Margin.right, margin.right);
    EXPECT_EQ(form.Margin.bottom, margin.bottom);
}

TEST(DorvDocumentConversionTest, DocumentBlockFillsSettingsFieldByField)
{
    Converted c;
    const DorvDocumentBlock block = DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram);
    ConvertDorvDocumentBlock(block, c.settings, c.page);
    EXPECT_EQ(c.settings.Version, 7); // bit 15 cleared
    EXPECT_STREQ(c.settings.Caption, "The caption");
    EXPECT_STREQ(c.settings.Owner, "The owner");
    EXPECT_EQ(c.settings.Protect, 1);
    EXPECT_EQ(c.settings.CardCharMax, 24);
    EXPECT_EQ(c.settings.CardLineMax, 6);
    EXPECT_STREQ(c.settings.IconFileName, "icon.ico");
    EXPECT_EQ(c.settings.IconNo, 5);
    // Fields the document does not carry keep the caller's values.
    EXPECT_STREQ(c.settings.Password, "old");
    EXPECT_EQ(c.settings.HidePageTab, 1);
    EXPECT_EQ(c.settings.Size, DocumentSettings::RecordSize);
}

TEST(DorvDocumentConversionTest, DiagramLayoutFillsPageAndModeA)
{
    Converted c;
    ConvertDorvDocumentBlock(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram), c.settings, c.page);
    EXPECT_STREQ(c.page.StepName, "step-name");
    EXPECT_STREQ(c.page.Theme, "The caption");
    EXPECT_STREQ(c.page.Author, "The owner");
    EXPECT_EQ(c.page.ViewMode, 0);
    EXPECT_EQ(c.page.Reserved, 3);
    // The type expected for heading i. Headings 2 and 3 both give 5, headings 4, 5 and 6 give 3, 2
    // and 4, and the rest keep their index.
    const LONG mapped[10] = {0, 1, 5, 5, 3, 2, 4, 7, 8, 9};
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(c.page.Headings[i].Format), "#." + std::to_string(i));
        EXPECT_EQ(c.page.Headings[i].Type, mapped[i]);
        EXPECT_EQ(c.page.Headings[i].Indent, 10 * i);
    }
    ExpectForm(c.page.ModeA.Form, "A4", 210, 297, 1, RECT{13, 11, 14, 12});
    const PageModeData& a = c.page.ModeA;
    EXPECT_EQ(a.ShowCardOwnerName, 1);
    EXPECT_EQ(a.Percentage, 150);
    EXPECT_EQ(a.ScrollPos.x, -30);
    EXPECT_EQ(a.ScrollPos.y, 40);
    EXPECT_EQ(a.GridMode, 0x00070001u); // the high half kept
    EXPECT_EQ(a.GridType, 2);
    EXPECT_EQ(a.GridStep, 0x00090005u);
    EXPECT_EQ(a.GridColor, 0x0000FFu);
    // The mask limits the check to the low half of each partition value; the high half is not part
    // of this expectation.
    EXPECT_EQ(a.HorzPartition & 0xFFFF, 2u);
    EXPECT_EQ(a.VertPartition & 0xFFFF, 5u);
    // Mode C's paper is the page setup record's, not the document's.
    EXPECT_EQ(static_cast<BYTE>(c.page.ModeC.Form.Name[0]), 0x5C);
}

// The document layout carries no view state for mode A, so zoom and scroll position become 0 and
// the grid takes fixed values. The high halves of GridMode and GridStep still survive: step 2 is
// expected as 0x00090002.
TEST(DorvDocumentConversionTest, DocumentLayoutFillsModeCAndResetsTheGrid)
{
    Converted c;
    ConvertDorvDocumentBlock(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDocument), c.settings, c.page);
    EXPECT_EQ(c.page.ViewMode, 2);
    EXPECT_EQ(c.page.Reserved, 4);
    ExpectForm(c.page.ModeC.Form, "A4", 210, 297, 1, RECT{13, 11, 14, 12});
    const PageModeData& a = c.page.ModeA;
    EXPECT_EQ(a.Percentage, 0);
    EXPECT_EQ(a.ScrollPos.x, 0);
    EXPECT_EQ(a.ScrollPos.y, 0);
    EXPECT_EQ(a.GridMode, 0x00070000u);
    EXPECT_EQ(a.GridType, 0);
    EXPECT_EQ(a.GridStep, 0x00090002u);
    EXPECT_EQ(a.GridColor, 0x00FF00u);
    EXPECT_EQ(a.ShowCardOwnerName, 1);

    // Its page setup record then fills mode A's paper; the header and footer
    // go to mode C whatever the layout.
    ConvertDorvPageSetup(DorvSamplePageSetup(), DorvDocumentBlock::LayoutDocument, c.page);
    ExpectForm(c.page.ModeA.Form, "B5", 257, 182, 0, RECT{23, 21, 24, 22});
    for (const HeaderFooterData* hf : {&c.page.ModeC.Form.PageInfo.Header, &c.page.ModeC.Form.PageInfo.Footer})
    {
        EXPECT_STREQ(hf->Text, "Page &p");
        EXPECT_EQ(hf->Position, 1);
        EXPECT_EQ(hf->Separator, 1);
        EXPECT_STREQ(hf->FaceName, "HFace");
        EXPECT_EQ(hf->Size, 90);
        // 699 is one below the usual bold weight of 700, so it pins the limit from the lower side.
        EXPECT_EQ(hf->Bold, 0); // weight 699
        EXPECT_EQ(hf->Italic, -1);
    }
    EXPECT_EQ(c.page.ModeC.Form.PageInfo.PageType, 3);
}

// Indexes from 15 upwards give the colour of entry 15. Colours are COLORREF values with red in the
// lowest byte, so 0x0000FF is red.
TEST(DorvDocumentConversionTest, PaletteTakesEntry15AboveItsEnd)
{
    const std::pair<int, COLORREF> cases[] = {{0, 0x000000},  {9, 0x0000FF},  {10, 0x00FF00},
                                              {15, 0xFFFFFF}, {16, 0xFFFFFF}, {200, 0xFFFFFF}};
    for (const auto& [index, colour] : cases)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(DorvPaletteColor(index), colour);
    }
}

TEST(DorvDocumentConversionTest, LastDocumentInformationPasswordWins)
{
    std::vector<DorvCardRecord> cards{DorvSampleCard(1, DorvCardRecord::TypeDocumentInfo, ""),
                                      DorvSampleCard(2, DorvCardRecord::TypeCard, ""),
                                      DorvSampleCard(3, DorvCardRecord::TypeDocumentInfo, "")};
    DorvSetText(cards[0].Password, "first");
    DorvSetText(cards[1].Password, "not a note");
    std::memset(cards[2].Password, 'p', sizeof cards[2].Password); // longer than the field
    Converted c;
    // A count of 2 leaves out the third card. The result shows that the password of an ordinary
    // card is ignored even though it comes after the note's.
    ConvertDorvCardPasswords(cards.data(), 2, c.settings);
    EXPECT_STREQ(c.settings.Password, "first");
    ConvertDorvCardPasswords(cards.data(), 3, c.settings);
    // The source has no terminator, so the copy must stop by length: 15 characters and a
    // terminator.
    EXPECT_EQ(std::string(c.settings.Password), std::string(15, 'p'));
}

TEST(DorvDocumentConversionTest, StyleTableEntriesOfTheDocumentsNamesAreUpdated)
{
    CStyleTable styles;
    const char* names[] = {"\x83\x4A\x81\x5B\x83\x68", // カード
                           "\x92\x8D\x8B\x4C",         // 注記
                           "level1", "Level\x82\x4F", "Untouched"};
    for (const char* name : names)
        ASSERT_NE(AddNamed(styles, name), nullptr);
    for (int i = 0; i < styles.GetCount(); ++i)
    {
        // Both low bits start set, so the test can see them cleared as well as set, and the high
        // bits 0xF0 show that the rest of Effect is kept. AlignHorz starts at 2 so that the
        // expected 0 proves a write.
        styles.GetAt(i)->Effect = 0xF0 | 0x3;
        styles.GetAt(i)->AlignHorz = 2;
    }
    // This has to be a copy, since Find returns a pointer to the live entry and a comparison with
    // itself would always succeed.
    const StyleEntry before = *styles.Find("Untouched");

    UpdateStylesFromDorv(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram), styles);
    struct Expect
    {
        const char* name;
        int entry;
    };
    // カードデータ, ４項目注記, Level１ (found ignoring case), Level０ (unchanged).
    const Expect expected[] = {{names[0], 0}, {names[1], 1}, {names[2], 2}, {names[3], 3}};
    for (const Expect& e : expected)
    {
        SCOPED_TRACE(e.entry);
        const StyleEntry* p = styles.Find(e.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(p->Japan.Name), "JFace" + std::to_string(e.entry));
        EXPECT_EQ(p->Japan.CharSet, 128);
        EXPECT_EQ(p->Japan.OutPrecision, 1);
        EXPECT_EQ(p->Japan.ClipPrecision, 2);
        EXPECT_EQ(p->Japan.Quality, 3);
        EXPECT_EQ(p->Japan.PitchAndFamily, 0x31);
        EXPECT_EQ(std::string(p->AlNum.Name), "AFace" + std::to_string(e.entry));
        EXPECT_EQ(p->AlNum.PitchAndFamily, 0x22);
        EXPECT_EQ(p->FontSize, (9 + e.entry) * 10);
        // Even entries set bit 0 and multiples of three set bit 1. Entries 0 to 3 give 3, 0, 1 and
        // 2, so Effect goes from 0xF3 to 0xF3, 0xF0, 0xF1 and 0xF2.
        const DWORD bits = (e.entry % 2 == 0 ? 0x1 : 0) | (e.entry % 3 == 0 ? 0x2 : 0);
        EXPECT_EQ(p->Effect, 0xF0u | bits);
        EXPECT_EQ(p->Underline, -1);
        EXPECT_EQ(p->StrikeOut, 1);
        EXPECT_EQ(p->TextColor, 0x00112233u + e.entry);
        EXPECT_EQ(p->BackColor, static_cast<COLORREF>(-1));
        EXPECT_EQ(p->AlignHorz, 0);
        EXPECT_EQ(p->AlignVert, 0);
    }
    // Comparing all bytes also covers fields that the loop above does not name.
    EXPECT_EQ(std::memcmp(styles.Find("Untouched"), &before, sizeof before), 0);
}

// The whole road through LoadFile: document block, password, page setup and
// the style table in one document.
TEST(DorvDocumentConversionTest, LoadFileAppliesEveryConversion)
{
    std::vector<DorvCardRecord> cards{DorvSampleCard(1, DorvCardRecord::TypeDocumentInfo, "")};
    DorvSetText(cards[0].Password, "secret");
    const DorvPageSetupRecord setup = DorvSamplePageSetup();
    // The page setup travels as one more record in the object list. The cast copies the size of a
    // DorvObjectRecord out of it, so the setup type must not be smaller than that.
    std::vector<DorvObjectRecord> objects{DorvSampleObject(5, 1), reinterpret_cast<const DorvObjectRecord&>(setup)};
    const DorvBytes bytes =
        DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                           DorvCardBlockBytes(cards), DorvObjectBlockBytes(objects)});
    Converted c;
    CStyleTable styles;
    // LoadFile updates entries that exist in the caller's table, so the name has to be added
    // before the load.
    AddNamed(styles, "\x83\x4A\x81\x5B\x83\x68");
    DorvLoadedFile* pFile = nullptr;
    LoadFromBytes(bytes, [&](CArchive& ar) { pFile = Wendro::LoadFile(&ar, &c.settings, &styles, &c.page, nullptr); });
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(pFile->Version, 7);
    EXPECT_STREQ(c.settings.Password, "secret");
    ExpectForm(c.page.ModeA.Form, "A4", 210, 297, 1, RECT{13, 11, 14, 12});
    ExpectForm(c.page.ModeC.Form, "B5", 257, 182, 0, RECT{23, 21, 24, 22});
    EXPECT_STREQ(c.page.ModeC.Form.PageInfo.Footer.Text, "Page &p");
    EXPECT_STREQ(styles.GetAt(0)->Japan.Name, "JFace0");
    Wendro::FreeFile(pFile);
}

} // namespace

} // namespace dorv_document_conversion_test
