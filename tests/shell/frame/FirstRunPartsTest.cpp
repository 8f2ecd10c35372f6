// A new user's first start, as the program starts (the application's
// start-up with the program's main frame) in a scratch home: the parts that
// ship in the program's folder reach the user's data folder, and the parts
// palette lists them under their categories; a part the user deleted stays
// deleted at the next start.
#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/Japanese.h"
#include "ui/parts/PartsList.h"
#include "ui/parts/PartsPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace first_run_parts_test
{

namespace
{

namespace fs = std::filesystem;

// The categories with the file names of their parts, in order.
using Listing = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The test runs beside the program, in the build's program folder.
const fs::path kProgramFolder = fs::path(TIVANE_BINARY_DIR) / "bin";

std::string FileName(const char* pszPath)
{
    return fs::path(pszPath).filename().string();
}

class FirstRunPartsTest : public CProgramFrameTest
{
protected:
    void Start() { StartProgram(); }
    void Exit()
    {
        ExitProgram();
        CloseProfile();
    }

    // What the palette of the running program lists.
    Listing Palette() const
    {
        Listing listing;
        auto* pFrame = dynamic_cast<CMainFrame*>(m_pApp->m_pMainWnd);
        auto* pPalette = pFrame != nullptr ? dynamic_cast<CPartsPalette*>(pFrame->GetPartsPalette()) : nullptr;
        if (pPalette == nullptr)
            return listing;
        for (int n = 0; n < pPalette->GetCategoryCount(); ++n)
        {
            const CPartsList* pList = pPalette->GetCategory(n);
            std::vector<std::string> names;
            for (int i = 0; i < pList->GetEntryCount(); ++i)
            {
                // Every part is read from the user's own Parts folder.
                EXPECT_EQ(fs::path(pList->GetEntryPath(i).GetString()).parent_path(),
                          fs::path(GetPartsFolderPath().GetString()));
                names.push_back(FileName(pList->GetEntryPath(i)));
            }
            std::sort(names.begin(), names.end());
            listing.emplace_back(U(pList->GetName()), names);
        }
        return listing;
    }

    // The palette the shipped "Parts.cfg" gives over the shipped parts, less
    // the files named.
    static Listing Shipped(const std::vector<std::string>& deleted = {})
    {
        Listing listing;
        const fs::path folder = kProgramFolder / "Parts";
        for (const PartsCategory& category : ReadPartsConfig((kProgramFolder / "Parts.cfg").c_str()))
        {
            std::vector<std::string> names;
            for (const CString& file : FindPartsFiles(folder.c_str(), SplitPartsPatterns(category.strPatterns)))
            {
                if (std::find(deleted.begin(), deleted.end(), file.GetString()) == deleted.end())
                    names.push_back(file.GetString());
            }
            std::sort(names.begin(), names.end());
            listing.emplace_back(U(category.strName), names);
        }
        listing.emplace_back("その他", std::vector<std::string>{});
        return listing;
    }
};

TEST_F(FirstRunPartsTest, TheShippedPartsAreListedUnderTheirCategoriesFromTheFirstStart)
{
    ASSERT_TRUE(fs::is_directory(kProgramFolder / "Parts"));
    Start();
    const Listing shipped = Shipped();
    ASSERT_GE(shipped.size(), 2u);
    EXPECT_EQ(shipped.front().first, "矢印");
    EXPECT_NE(std::find(shipped.front().second.begin(), shipped.front().second.end(), "ar@up.iop"),
              shipped.front().second.end());
    EXPECT_EQ(Palette(), shipped);
    // The user's copies are whole.
    for (const auto& entry : fs::directory_iterator(kProgramFolder / "Parts"))
    {
        std::error_code ec;
        EXPECT_EQ(fs::file_size(fs::path(GetPartsFolderPath().GetString()) / entry.path().filename(), ec),
                  fs::file_size(entry.path()))
            << entry.path();
    }
}

TEST_F(FirstRunPartsTest, APartTheUserDeletedStaysDeletedAtTheNextStart)
{
    Start();
    const fs::path userParts = GetPartsFolderPath().GetString();
    ASSERT_TRUE(fs::remove(userParts / "ar@up.iop"));
    Exit();

    Start();
    EXPECT_FALSE(fs::exists(userParts / "ar@up.iop"));
    EXPECT_EQ(Palette(), Shipped({"ar@up.iop"}));
}

} // namespace

} // namespace first_run_parts_test
