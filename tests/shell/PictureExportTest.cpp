// Export mode on pages of very large pictures, run as a child process whose
// address space is limited a little above the decoded-picture budget and the
// program's own needs: the pictures are drawn from forms of the size they are
// drawn at, and a picture whose form alone passes the budget is left out with
// the memory message while the rest of the page is drawn.
#include "document/OlvoDoc.h"
#include "foundation/image/PictureCache.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "shell/ExportStartup.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StreamedPng.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace picture_export_test
{

namespace fs = std::filesystem;

namespace
{

const std::string kTivanex = std::string(TIVANE_BINARY_DIR) + "/bin/Tivanex";

// What the program takes without pictures: libraries, fonts, the page's
// bitmap and the allocator's reserves, in address space (two allocator
// arenas: see RunLimited). About 150 MB are measured.
constexpr size_t kBaseline = size_t(256) << 20;
// The limit the pictures' pages are exported under.
constexpr size_t kLimit = kBaseline + kDecodedPictureBudget + (size_t(64) << 20);

// A flat picture at the pixel limit: its 402 MB of rows make a file of a
// few hundred kilobytes.
constexpr int kSide = 11585;

struct RunResult
{
    int nStatus = -1;
    std::string err;
};

// Tivanex /e document output 0 with the address space limited.
RunResult RunLimited(const fs::path& document, const fs::path& output, const fs::path& errFile)
{
    RunResult result;
    result.nStatus =
        RunChildProgram(kTivanex, {"/e", document.string(), output.string(), "0"}, errFile.string(), kLimit).nStatus;
    std::ifstream in(errFile, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

struct PictureFrame
{
    RECT rc;
    COLORREF colour;
};

// A loose card, and a picture frame over each rectangle holding a flat
// picture of kSide x kSide pixels of its colour.
void SaveDocument(const fs::path& path, const std::vector<PictureFrame>& frames)
{
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    AddElement(doc, ElementKind::Card, "Loose", {20, 20, 140, 60});
    for (const PictureFrame& f : frames)
    {
        std::vector<BYTE> png = FlatPng(kSide, kSide, f.colour);
        ASSERT_FALSE(png.empty());
        ASSERT_LT(png.size(), size_t(1) << 20);
        COlvoObject* p = AddElement(doc, ElementKind::PictureBox, nullptr, f.rc);
        p->SetPictureData(png.data(), static_cast<DWORD>(png.size()), true);
    }
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
}

int CountPixels(const QImage& image, COLORREF colour)
{
    const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == want;
    return n;
}

} // namespace

class PictureExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        ASSERT_TRUE(fs::exists(kTivanex)) << kTivanex << " is not built";
    }

    // Exports the document of the frames; the page as read back.
    QImage Export(const char* pszName, const std::vector<PictureFrame>& frames, RunResult& r)
    {
        const fs::path document = scratch.Root() / (std::string(pszName) + ".tvx");
        const fs::path output = scratch.Root() / (std::string(pszName) + ".png");
        SaveDocument(document, frames);
        r = RunLimited(document, output, scratch.Root() / (std::string(pszName) + ".err"));
        return ReadRgb(output);
    }

    CScratchFolder scratch;
};

TEST_F(PictureExportTest, LargePicturesAreDrawnWithinTheBudget)
{
    RunResult bare;
    const QImage page = Export("bare", {}, bare);
    ASSERT_EQ(bare.nStatus, 0) << bare.err;
    ASSERT_FALSE(page.isNull());

    const PictureFrame one{{200, 100, 500, 400}, RGB(200, 30, 30)};
    const std::vector<PictureFrame> four = {{{200, 100, 420, 320}, RGB(200, 30, 30)},
                                            {{440, 100, 660, 320}, RGB(30, 200, 30)},
                                            {{200, 340, 420, 560}, RGB(30, 30, 200)},
                                            {{440, 340, 660, 560}, RGB(200, 200, 30)}};
    struct Case
    {
        const char* name;
        std::vector<PictureFrame> frames;
    };
    for (const Case& c : {Case{"one picture", {one}}, Case{"four pictures", four}})
    {
        SCOPED_TRACE(c.name);
        RunResult r;
        const QImage image = Export(c.frames.size() == 1 ? "one" : "four", c.frames, r);
        EXPECT_EQ(r.nStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(image.size(), page.size());
        for (const PictureFrame& f : c.frames)
        {
            // The frame's inside, less its line, in the picture's colour.
            const int w = f.rc.right - f.rc.left - 4, h = f.rc.bottom - f.rc.top - 4;
            EXPECT_GE(CountPixels(image, f.colour), w * h);
        }
        // The card is where it is on the page without pictures.
        const QRect card = InkBox(page);
        ASSERT_FALSE(card.isEmpty());
        EXPECT_EQ(image.copy(card), page.copy(card));
    }
}

TEST_F(PictureExportTest, PictureWhoseFormPassesTheBudgetIsLeftOutWithTheMemoryMessage)
{
    RunResult bare;
    const QImage page = Export("bare", {}, bare);
    ASSERT_EQ(bare.nStatus, 0) << bare.err;

    // Drawn 11,000 pixels square, its form would take 363 MB.
    RunResult r;
    const PictureFrame huge{{300, 300, 11300, 11300}, RGB(200, 30, 30)};
    const QImage image = Export("huge", {huge}, r);
    EXPECT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(r.err, "Tivanex: メモリが不足しているため処理を続行することができません。\n");
    ASSERT_EQ(image.size(), page.size());
    EXPECT_EQ(CountPixels(image, huge.colour), 0);
    const QRect card = InkBox(page);
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(image.copy(card), page.copy(card));
}

} // namespace picture_export_test
