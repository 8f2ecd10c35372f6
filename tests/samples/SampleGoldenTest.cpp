// Golden pictures of the samples: every page with elements of every
// committed sample, exported to ".png" at 100 % as export mode writes it and
// compared pixel for pixel with
// tests/fixtures/render-golden/samples/<sample>-page<N>-100.png
// (TIVANE_UPDATE_GOLDEN=1 writes them; look at them before committing).
#include "document/OlvoDoc.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/ElementServices.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "views/export/PageExport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace sample_golden_test
{

namespace fs = std::filesystem;

namespace
{

class SampleGoldens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // As export mode starts: the settings (the scratch profile's
        // defaults), then the element services.
        OpenProgramProfile();
        ReadProgramSettings();
        previousServices = GetElementServices();
        InstallProgramServices();
    }
    void TearDown() override
    {
        SetElementServices(previousServices);
        CloseProfile();
    }

    IElementServices* previousServices = nullptr;

    CScratchFolder scratch;
    CMessageCapture messages;
};

TEST_F(SampleGoldens, EveryPageWithElementsMatchesItsGolden)
{
    // Every sample in the folder, so a new one fails here until its
    // goldens are written and looked at.
    std::set<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TIVANE_SOURCE_DIR) / "samples"))
        if (entry.path().extension() == ".tvx")
            files.insert(entry.path());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
    {
        const std::string stem = file.stem().string();
        SCOPED_TRACE(stem);
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file.c_str()));
        int nDrawn = 0;
        for (int nPage = 0; nPage < doc.GetPageCount(); ++nPage)
        {
            if (doc.GetPageObjectCount(nPage) == 0)
                continue;
            const std::string name = "samples/" + stem + "-page" + std::to_string(nPage) + "-100";
            SCOPED_TRACE(name);
            // As export mode leaves the document before it exports.
            doc.SelectPage(nPage);
            doc.SetViewMode(0);
            const fs::path png = scratch.Root() / (stem + ".png");
            CString strError;
            ASSERT_TRUE(ExportPageToFile(doc, nPage, png.c_str(), DrawPageForExport, &strError))
                << strError.GetString();
            const QImage image(QString::fromStdString(png.string()));
            SIZE size{};
            POINT margin{};
            ASSERT_TRUE(GetPagePixelGeometry(doc, nPage, size, margin));
            EXPECT_EQ(image.width(), size.cx);
            EXPECT_EQ(image.height(), size.cy);
            EXPECT_TRUE(MatchesRenderGolden(image, name));
            ++nDrawn;
        }
        EXPECT_GT(nDrawn, 0) << "no page with elements";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace

} // namespace sample_golden_test
