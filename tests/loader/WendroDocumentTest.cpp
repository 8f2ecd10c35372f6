// One document with everything a user's file carries, read the way the
// program reads it: two pages of cards, a combination group, an outline of
// three levels, lines linked to cards, a picture, a header and footer and a
// password; and a parts file with three parts.
#include "loader/wendro/DorvLoadedFile.h"
#include "loader/wendro/WendroLoader.h"
#include "model/element/ObjectData.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "model/style/StyleTable.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace wendro_document_test
{

namespace
{

DorvObjectRecord Figure(SHORT nKind, SHORT nId)
{
    DorvObjectRecord r = DorvSampleObject(nKind, nId);
    DorvSetText(r.Font.FaceName, "Face");
    r.FontSize = 10;
    return r;
}

DorvObjectRecord Continuation(BYTE fill)
{
    auto r = DorvZeroRecord<DorvObjectRecord>();
    r.Kind = DorvObjectRecord::KindContinuation;
    std::memset(reinterpret_cast<DorvContinuationRecord&>(r).Data, fill, DorvContinuationRecord::DataSize);
    return r;
}

const ObjectData* FindId(ObjectData** ppObjects, int nCount, DWORD id)
{
    for (int i = 0; i < nCount; ++i)
    {
        if (ppObjects[i]->ID == id)
            return ppObjects[i];
    }
    return nullptr;
}

TEST(WendroDocumentTest, AWholeDocumentLoadsIntoElements)
{
    // Cards: the theme over two cards on page 1, one of them over a card on
    // page 2 (three levels), and the document-information note with the
    // password.
    DorvCardRecord theme = DorvSampleCard(1, DorvCardRecord::TypeTheme, "");
    theme.Children[0] = 2;
    theme.Children[1] = 3;
    DorvCardRecord first = DorvSampleCard(2, DorvCardRecord::TypeCard, "first");
    first.Children[0] = 4;
    DorvCardRecord second = DorvSampleCard(3, DorvCardRecord::TypeCard, "second");
    DorvCardRecord third = DorvSampleCard(4, DorvCardRecord::TypeCard, "third");
    third.RefersToPage = 1;
    third.PageIndex = 1;
    DorvCardRecord note = DorvSampleCard(5, DorvCardRecord::TypeDocumentInfo, "");
    DorvSetText(note.Password, "pass");
    // Objects: a group of two rectangles under a head, a line from card 2 to
    // card 3, a picture over two continuation records, the page setup.
    auto head = Figure(5, 1);
    head.Group = 7;
    auto member = Figure(5, 2);
    member.Group = 0x8007;
    auto line = Figure(19, 3);
    line.Margins[0] = 2;
    line.Margins[1] = 3;
    auto picture = Figure(11, 4);
    picture.FillColor = 2000;
    const DorvPageSetupRecord setup = DorvSamplePageSetup();
    const std::vector<DorvObjectRecord> objects{head,
                                                member,
                                                line,
                                                picture,
                                                Continuation(1),
                                                Continuation(2),
                                                reinterpret_cast<const DorvObjectRecord&>(setup)};
    const DorvBytes bytes =
        DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                           DorvCardBlockBytes({theme, first, second, third, note}), DorvObjectBlockBytes(objects)});

    DocumentSettings settings;
    PageRecord page{};
    DorvLoadedFile* pFile = nullptr;
    LoadFromBytes(bytes, [&](CArchive& ar) { pFile = Wendro::LoadFile(&ar, &settings, nullptr, &page, nullptr); });
    ASSERT_NE(pFile, nullptr);
    EXPECT_STREQ(settings.Password, "pass");
    EXPECT_STREQ(settings.Caption, "The caption");
    EXPECT_STREQ(page.ModeC.Form.PageInfo.Header.Text, "Page &p");
    EXPECT_STREQ(page.ModeC.Form.PageInfo.Footer.Text, "Page &p");
    EXPECT_EQ(page.ModeC.Form.Width, 257);

    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    const int nCount = Wendro::LoadObject(pFile, &ppObjects, &ppBlocks);
    ASSERT_EQ(nCount, 4 + 5); // objects first, then the cards
    EXPECT_EQ(ppObjects[0]->ID, 0x4001u);
    EXPECT_EQ(ppObjects[4]->ID, 0x4000u); // the theme

    // The group: the member points at its head.
    EXPECT_EQ(FindId(ppObjects, nCount, 0x4002)->CombineNextID, 0x4001u);
    EXPECT_EQ(FindId(ppObjects, nCount, 0x4001)->CombineNextID, 0u);
    // The line links the two cards by their IDs.
    const ObjectData* pLine = FindId(ppObjects, nCount, 0x4003);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->Type, ElementKind::ConnectLine);
    EXPECT_EQ(pLine->Property.Figure.LinkFromID, 2u);
    EXPECT_EQ(pLine->Property.Figure.LinkToID, 3u);
    ASSERT_NE(FindId(ppObjects, nCount, 2), nullptr);
    // The picture's bytes.
    const int nPicture = 3;
    EXPECT_EQ(ppObjects[nPicture]->Type, ElementKind::PictureBox);
    ASSERT_EQ(ppObjects[nPicture]->InherentDataSize, 2000u);
    const BYTE* pBytes = static_cast<const BYTE*>(ppBlocks[nPicture]);
    EXPECT_EQ(pBytes[0], 1);
    EXPECT_EQ(pBytes[1381], 1);
    EXPECT_EQ(pBytes[1382], 2);
    EXPECT_EQ(pBytes[1999], 2);
    // Three levels of outline, the third on the second page.
    const ObjectData* pThird = FindId(ppObjects, nCount, 4);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pThird->ParentID, 2u);
    EXPECT_EQ(pThird->SaucerPageNo, 2);
    EXPECT_EQ(FindId(ppObjects, nCount, 2)->ParentID, 0x4000u);
    EXPECT_EQ(FindId(ppObjects, nCount, 2)->YoungerID, 3u);
    EXPECT_EQ(FindId(ppObjects, nCount, 0x4000)->ChildID, 2u);
    // The note.
    const ObjectData* pNote = FindId(ppObjects, nCount, 5);
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(pNote->Type, ElementKind::Note);
    Wendro::FreeFile(pFile);
}

TEST(WendroDocumentTest, AStyleTableTakesTheDocumentsStyles)
{
    CStyleTable styles;
    styles.AddStyle(FALSE, "\x83\x4A\x81\x5B\x83\x68", "a", "b", 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    FALSE);
    DocumentSettings settings;
    PageRecord page{};
    // The style table is updated even when a later block is damaged.
    const DorvBytes bytes =
        DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                           DorvCardBlockBytes({DorvSampleCard(1, 2, "x")}, 3)});
    LoadFromBytes(bytes,
                  [&](CArchive& ar) { EXPECT_EQ(Wendro::LoadFile(&ar, &settings, &styles, &page, nullptr), nullptr); });
    EXPECT_STREQ(styles.GetAt(0)->Japan.Name, "JFace0");
}

TEST(WendroDocumentTest, APartsFileWithThreeParts)
{
    auto rect = Figure(5, 0);
    auto text = Figure(10, 0);
    std::memset(text.Text, 'p', sizeof text.Text);
    auto polygon = Figure(8, 0);
    polygon.X[2] = 2;
    const SHORT points[4] = {1, 2, 3, 4};
    std::memcpy(polygon.Data, points, sizeof points);
    const std::vector<DorvObjectRecord> records{rect, text, Continuation('q'), polygon};
    const DorvBytes bytes = DorvPartsBytes(records, 4);
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    ObjectData** ppObjects = nullptr;
    void** ppBlocks = nullptr;
    const int nCount = Wendro::LoadParts(&file, &ppObjects, &ppBlocks);
    ASSERT_EQ(nCount, 3);
    EXPECT_EQ(ppObjects[0]->Type, ElementKind::Rectangle);
    EXPECT_EQ(ppBlocks[0], nullptr);
    EXPECT_EQ(ppObjects[1]->Type, ElementKind::TextBox);
    EXPECT_EQ(std::string(static_cast<const char*>(ppBlocks[1])),
              std::string(256, 'p') + std::string(DorvContinuationRecord::DataSize, 'q'));
    EXPECT_EQ(ppObjects[2]->Type, ElementKind::Polygon);
    ASSERT_EQ(ppObjects[2]->InherentDataSize, 2 * sizeof(POINT));
    const POINT* pPoints = static_cast<const POINT*>(ppBlocks[2]);
    EXPECT_EQ(pPoints[1].x, 3);
    EXPECT_EQ(pPoints[1].y, 4);
    Wendro::FreeParts(nCount, ppObjects, ppBlocks);
}

} // namespace

} // namespace wendro_document_test
