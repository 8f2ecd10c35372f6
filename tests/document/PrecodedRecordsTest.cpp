// Records coded ahead on several threads are written byte for byte as a
// store codes them itself, for every kind of element the samples and random
// documents hold, and a store out of the run's order still codes its own.
#include "model/element/PrecodedRecords.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/RandomDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace precoded_records_test
{

namespace fs = std::filesystem;

namespace
{

std::vector<COlvoObject*> ElementsOf(COlvoDoc& doc)
{
    std::vector<COlvoObject*> all;
    for (int i = 0; i < doc.GetPageCount(); ++i)
        for (COlvoObject* p = doc.GetPage(i)->GetFirstObject(); p != nullptr; p = p->GetNext())
            all.push_back(p);
    return all;
}

std::vector<BYTE> Stored(const std::vector<COlvoObject*>& elements)
{
    return StoreToBytes([&](CArchive& ar) {
        for (COlvoObject* p : elements)
            p->Serialize(ar, TRUE);
    });
}

using PrecodedRecordsTest = CProgramDocumentTest;

} // namespace

TEST_F(PrecodedRecordsTest, StoresWriteTheBytesTheyWouldCodeThemselves)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TIVANE_SOURCE_DIR) / "samples"))
        if (entry.path().extension() == ".tvx")
            files.push_back(entry.path());
    for (unsigned nSeed = 1; nSeed <= 4; ++nSeed)
    {
        std::mt19937 rng(nSeed * 104729);
        COlvoDoc doc;
        for (int p = 0; p < 2; ++p)
            FillRandomPage(doc, p, rng, 6);
        files.push_back(scratch.Root() / ("random" + std::to_string(nSeed) + ".tvx"));
        ASSERT_TRUE(doc.OnSaveDocument(files.back().c_str()));
    }
    ASSERT_GE(files.size(), 8u);

    for (const fs::path& path : files)
    {
        SCOPED_TRACE(path.filename().string());
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        std::vector<COlvoObject*> all = ElementsOf(doc);
        ASSERT_FALSE(all.empty());
        const std::vector<BYTE> plain = Stored(all);

        CPrecodedRecords records(1);
        ASSERT_TRUE(records.Code(all));
        {
            const CPrecodedRecords::CUse use(records);
            EXPECT_EQ(Stored(all), plain);
        }
        // Out of order, every store codes its own record.
        ASSERT_TRUE(records.Code(all));
        std::vector<COlvoObject*> reversed(all.rbegin(), all.rend());
        const std::vector<BYTE> plainReversed = Stored(reversed);
        {
            const CPrecodedRecords::CUse use(records);
            EXPECT_EQ(Stored(reversed), plainReversed);
        }
        // No run in use: nothing taken from the last one.
        EXPECT_EQ(Stored(all), plain);
    }
}

TEST_F(PrecodedRecordsTest, ShortRunsAreLeftToTheStores)
{
    COlvoDoc doc;
    std::mt19937 rng(5);
    FillRandomPage(doc, 0, rng, 2);
    const std::vector<COlvoObject*> all = ElementsOf(doc);
    ASSERT_LT(all.size(), CPrecodedRecords::MinElements);
    CPrecodedRecords records;
    EXPECT_FALSE(records.Code(all));
}

} // namespace precoded_records_test
