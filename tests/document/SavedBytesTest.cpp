// Saved files stay what earlier builds wrote: random documents (islands,
// cards with Japanese and Latin texts, linked lines, tables, notes), packed
// and raw, set up with the program's settings, saved and compared byte for
// byte with tests/fixtures/tvx-saved/, which a build before the reader and
// writer were reworked for speed wrote (TIVANE_UPDATE_GOLDEN=1 writes them
// again); so are the files opened and saved again.
#include "document/OlvoDoc.h"
#include "model/element/OlvoObject.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/RandomDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace saved_bytes_test
{

namespace fs = std::filesystem;

namespace
{

using SavedBytesTest = CProgramDocumentTest;

TEST_F(SavedBytesTest, RandomDocumentsSaveAsEarlierBuildsSavedThem)
{
    const fs::path fixtures = fs::path(TIVANE_SOURCE_DIR) / "tests" / "fixtures" / "tvx-saved";
    const bool bUpdate = std::getenv("TIVANE_UPDATE_GOLDEN") != nullptr;
    // Raw records take 2 KB each, so the raw document is one small page.
    struct Case
    {
        unsigned nSeed;
        int nVersion;
        int nPages;
        unsigned nMaxIslands;
    };
    const Case cases[] = {{1, 1, 4, 4}, {2, 1, 4, 4}, {3, 0, 1, 1}};
    auto check = [&](const fs::path& saved, const std::string& fixtureName) {
        const fs::path fixture = fixtures / fixtureName;
        if (bUpdate)
        {
            fs::create_directories(fixtures);
            fs::copy_file(saved, fixture, fs::copy_options::overwrite_existing);
        }
        const std::vector<BYTE> expected = FileBytes(fixture);
        ASSERT_FALSE(expected.empty()) << "missing fixture " << fixture;
        EXPECT_TRUE(FileBytes(saved) == expected) << fixtureName << " differs";
    };
    for (const Case& c : cases)
    {
        const std::string stem = "random" + std::to_string(c.nSeed) + "-v" + std::to_string(c.nVersion);
        SCOPED_TRACE(stem);
        std::mt19937 rng(c.nSeed);
        COlvoDoc doc;
        doc.SetFileVersion(c.nVersion);
        for (int nPage = 0; nPage < c.nPages; ++nPage)
            FillRandomPage(doc, nPage, rng, c.nMaxIslands);
        const fs::path saved = scratch.Root() / (stem + ".tvx");
        ASSERT_TRUE(doc.OnSaveDocument(saved.c_str()));
        check(saved, stem + ".tvx");

        // What the file reads back as (repaired as a load repairs) saves as
        // it saved before too. The same name: a save takes it as the caption.
        fs::create_directory(scratch.Root() / "again");
        const fs::path again = scratch.Root() / "again" / (stem + ".tvx");
        COlvoDoc loaded;
        ASSERT_TRUE(loaded.OnOpenDocument(saved.c_str()));
        ASSERT_TRUE(loaded.OnSaveDocument(again.c_str()));
        check(again, stem + "-reopened.tvx");
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace

} // namespace saved_bytes_test
