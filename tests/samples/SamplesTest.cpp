// The sample documents: the generator writes the committed files again byte
// for byte; every committed sample opens without a message, keeps inside its
// page without overlaps and holds what it is meant to show; each page is
// drawn into samples-NAME.png in the build folder for a person to look at.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"

#include "foundation/calendar/Holiday.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StrictCompoundTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace samples_test
{

namespace fs = std::filesystem;

namespace
{

const fs::path kSamples = fs::path(TIVANE_SOURCE_DIR) / "samples";

std::vector<char> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> TvxFilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".tvx")
            names.insert(entry.path().filename().string());
    return names;
}

std::vector<COlvoObject*> ElementsOf(COlvoDoc& doc, int nPage)
{
    std::vector<COlvoObject*> v;
    for (COlvoObject* p = doc.GetFirstObjectOf(nPage); p != nullptr; p = p->GetNext())
        v.push_back(p);
    return v;
}

std::vector<COlvoObject*> OfKind(const std::vector<COlvoObject*>& all, int nKind)
{
    std::vector<COlvoObject*> v;
    for (COlvoObject* p : all)
        if (p->GetType() == nKind)
            v.push_back(p);
    return v;
}

std::vector<COlvoObject*> ChildrenOf(COlvoObject* p)
{
    std::vector<COlvoObject*> v;
    for (COlvoObject* c = p->GetChild(); c != nullptr; c = c->GetYounger())
        v.push_back(c);
    return v;
}

// The page's area at 100 %: the form less its margins.
CSize PrintableSize(COlvoDoc& doc, int nPage)
{
    const FormData& form = doc.GetPage(nPage)->GetRecord().ModeA.Form;
    auto px = [](LONG tenths) { return static_cast<int>(static_cast<long long>(tenths) * 86 / 254); };
    return CSize(px(form.Width) - px(form.Margin.left) - px(form.Margin.right),
                 px(form.Height) - px(form.Margin.top) - px(form.Margin.bottom));
}

// What a top element covers on the page (an island with its frame).
CRect Footprint(COlvoObject* p)
{
    return p->IsIsland() ? p->GetIslandRect(100, true, true) : p->GetRect(100, true, false, false, true);
}

class Samples : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // As the program starts: its settings (here the defaults, read from
        // the scratch profile) before any document.
        ReadProgramSettings();
        SetElementServices(&services);
        RegisterKindPainters();
        previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            messages.push_back(U(text));
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(previousHook);
        SetElementServices(nullptr);
    }

    // Opens a committed sample; fails the test on any message.
    void Open(COlvoDoc& doc, const char* pszName)
    {
        messages.clear();
        ASSERT_TRUE(doc.OnOpenDocument((kSamples / pszName).c_str())) << pszName;
        ASSERT_TRUE(messages.empty()) << messages.front();
    }

    CScratchFolder scratch;
    CProgramElementServices services;
    MessageBoxHook previousHook;
    std::vector<std::string> messages;
};

TEST_F(Samples, GeneratorWritesTheCommittedFilesByteForByte)
{
#ifdef __SANITIZE_ADDRESS__
    // Built with the sanitizers the generator lays cards out to other sizes
    // (the bytes differ from the everyday build's); the committed files are
    // the everyday build's.
    GTEST_SKIP() << "the committed samples are compared in the everyday build";
#endif
    const fs::path out = scratch.Root() / "out";
    fs::create_directory(out);
    const std::string command = std::string("\"") + TIVANE_SAMPLE_GENERATOR + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::set<std::string> made = TvxFilesIn(out);
    EXPECT_EQ(made, TvxFilesIn(kSamples)) << "a sample is missing from samples/ or no longer generated";
    for (const std::string& name : made)
    {
        SCOPED_TRACE(name);
        const std::vector<char> fresh = FileBytes(out / name);
        ASSERT_FALSE(fresh.empty());
        EXPECT_TRUE(fresh == FileBytes(kSamples / name))
            << "samples/" << name << " differs from what the generator writes; run TivaneSamples samples";
    }
}

// Strict readers take every sample: each storage's entries a valid
// red-black tree.
TEST_F(Samples, EverySamplesDirectoryIsAValidTree)
{
    for (const std::string& name : TvxFilesIn(kSamples))
    {
        const std::vector<char> bytes = FileBytes(kSamples / name);
        EXPECT_EQ(strict_compound_tree::CheckCompoundTree(std::string(bytes.begin(), bytes.end())), "") << name;
    }
}

// Every sample: one named page, everything inside the page, no top element
// over another (lines and relation symbols join elements, so they are left
// out), and a picture of the page in the build folder.
TEST_F(Samples, EveryPageFitsAndNothingOverlaps)
{
    const struct
    {
        const char* file;
        const char* page;
    } samples[] = {{"affinity-diagram.tvx", "親和図"},
                   {"cause-and-effect.tvx", "連関図"},
                   {"gantt-chart.tvx", "ガントチャート"},
                   {"table-picture-qr.tvx", "表と写真"}};
    ASSERT_EQ(std::size(samples), TvxFilesIn(kSamples).size());
    for (const auto& s : samples)
    {
        SCOPED_TRACE(s.file);
        COlvoDoc doc;
        Open(doc, s.file);
        ASSERT_EQ(doc.GetPageCount(), 1);
        EXPECT_EQ(U(doc.GetPageName(0)), s.page);
        const CSize page = PrintableSize(doc, 0);
        std::vector<std::pair<COlvoObject*, CRect>> tops;
        for (COlvoObject* p : ElementsOf(doc, 0))
        {
            const CRect r = p->GetRect(100, true, false, false, true);
            EXPECT_GE(r.left, 0) << U(p->GetText());
            EXPECT_GE(r.top, 0) << U(p->GetText());
            EXPECT_LE(r.right, page.cx) << U(p->GetText());
            EXPECT_LE(r.bottom, page.cy) << U(p->GetText());
            if (p->GetParent() == nullptr && !p->IsLine(true) && !p->IsRelationSymbol(true))
                tops.emplace_back(p, Footprint(p));
        }
        for (size_t i = 0; i < tops.size(); ++i)
            for (size_t j = i + 1; j < tops.size(); ++j)
            {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&tops[i].second, &tops[j].second))
                    << U(tops[i].first->GetText()) << " and " << U(tops[j].first->GetText()) << " overlap";
            }

        RasterFixture fx(page.cx, page.cy, RGB(255, 255, 255));
        for (COlvoObject* p : ElementsOf(doc, 0))
            p->Draw(&fx.dc, 100, 0, true, nullptr, nullptr);
        const std::string png =
            std::string(TIVANE_BINARY_DIR) + "/samples-" + fs::path(s.file).stem().string() + ".png";
        EXPECT_TRUE(fx.Pixels().save(QString::fromStdString(png), "PNG")) << png;
    }
}

// What each sample is meant to show, as a person opening it sees it.

TEST_F(Samples, AffinityDiagramHasThreeIslandsOfCardsUnderHeadings)
{
    COlvoDoc doc;
    Open(doc, "affinity-diagram.tvx");
    const std::vector<COlvoObject*> all = ElementsOf(doc, 0);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front()->GetType(), ElementKind::Theme);
    EXPECT_EQ(U(all.front()->GetText()), "会議を短くするには");
    std::vector<std::pair<std::string, size_t>> islands;
    for (COlvoObject* p : all)
    {
        if (p->GetParent() != nullptr || !p->IsIsland())
            continue;
        const std::vector<COlvoObject*> cards = ChildrenOf(p);
        for (COlvoObject* c : cards)
        {
            EXPECT_EQ(c->GetType(), ElementKind::Card);
            EXPECT_FALSE(std::string(c->GetText()).empty());
            // A member lies inside its island's frame.
            CRect inside;
            const CRect r = c->GetRect(100, true, false, false, true);
            const CRect frame = p->GetIslandRect(100, true, true);
            EXPECT_TRUE(inside.IntersectRect(&r, &frame) && inside == r) << U(c->GetText());
        }
        islands.emplace_back(U(p->GetText()), cards.size());
    }
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"準備が足りない", 5}, {"進め方が決まっていない", 5}, {"人が多すぎる", 3}};
    EXPECT_EQ(islands, expected);
}

TEST_F(Samples, CauseAndEffectDiagramJoinsItsCardsWithSymbolsAndLines)
{
    COlvoDoc doc;
    Open(doc, "cause-and-effect.tvx");
    const std::vector<COlvoObject*> all = ElementsOf(doc, 0);
    EXPECT_EQ(OfKind(all, ElementKind::Card).size(), 6u);
    const std::vector<COlvoObject*> causes = OfKind(all, ElementKind::CauseEffect);
    const std::vector<COlvoObject*> mutual = OfKind(all, ElementKind::MutualRelation);
    const std::vector<COlvoObject*> lines = OfKind(all, ElementKind::Line);
    ASSERT_EQ(causes.size(), 2u);
    EXPECT_EQ(mutual.size(), 1u);
    EXPECT_EQ(lines.size(), 3u);
    for (const auto* group : {&causes, &mutual, &lines})
        for (COlvoObject* p : *group)
        {
            SCOPED_TRACE("element " + std::to_string(p->GetID()));
            ASSERT_NE(p->GetLinkFromObject(), nullptr);
            ASSERT_NE(p->GetLinkToObject(), nullptr);
            EXPECT_EQ(p->GetLinkFromObject()->GetType(), ElementKind::Card);
            EXPECT_EQ(p->GetLinkToObject()->GetType(), ElementKind::Card);
            EXPECT_NE(p->GetLinkFromObject(), p->GetLinkToObject());
        }
    // Both causes point at the one problem.
    EXPECT_EQ(causes[0]->GetLinkToObject(), causes[1]->GetLinkToObject());
    EXPECT_EQ(U(causes[0]->GetLinkToObject()->GetText()), "返事まで平均三日かかる");
    EXPECT_EQ(U(causes[0]->GetText()), "原因");
}

TEST_F(Samples, GanttChartSchedulesAroundTheHolidays)
{
    COlvoDoc doc;
    Open(doc, "gantt-chart.tvx");
    const std::vector<COlvoObject*> tables = OfKind(ElementsOf(doc, 0), ElementKind::Table);
    ASSERT_EQ(tables.size(), 1u);
    COlvoObject* chart = tables.front();
    ASSERT_TRUE(chart->IsGanttChart());
    int tasks = 0;
    for (int r = COlvoObject::GanttFirstTaskRow; r < chart->GetTableSize().cy; ++r)
        tasks += chart->IsGanttTaskRow(r) ? 1 : 0;
    EXPECT_EQ(tasks, 6);
    const struct
    {
        int month, day;
        bool off;
    } days[] = {{4, 28, false}, {4, 29, true}, {5, 2, true}, {5, 5, true}, {5, 6, true}, {5, 7, true}, {5, 8, false}};
    for (const auto& d : days)
    {
        SCOPED_TRACE(std::to_string(d.month) + "/" + std::to_string(d.day));
        EXPECT_EQ(chart->IsGanttHoliday(COleDateTime(2026, d.month, d.day, 0, 0, 0)), d.off);
    }
    // Task 4 takes five working days from 30 April: the holidays, the
    // weekends and the extra day off push its end to 12 May.
    const int row = COlvoObject::GanttFirstTaskRow + 3;
    EXPECT_EQ(U(chart->GetCell(1, row)->GetText()), "ページの制作");
    EXPECT_EQ(U(chart->GetCell(3, row)->GetText()), "26/04/30");
    EXPECT_EQ(U(chart->GetCell(4, row)->GetText()), "26/05/12");
}

TEST_F(Samples, TablePageHoldsATableAPictureAndAQRCode)
{
    COlvoDoc doc;
    Open(doc, "table-picture-qr.tvx");
    const std::vector<COlvoObject*> all = ElementsOf(doc, 0);
    const std::vector<COlvoObject*> tables = OfKind(all, ElementKind::Table);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables.front()->GetTableSize(), CSize(3, 5));
    EXPECT_EQ(U(tables.front()->GetCell(1, 2)->GetText()), "富士山五合目");
    const std::vector<COlvoObject*> pictures = OfKind(all, ElementKind::PictureBox);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front()->GetPictureSize(), CSize(220, 165));
    ASSERT_NE(pictures.front()->m_pInherentData, nullptr);
    EXPECT_EQ(std::memcmp(pictures.front()->m_pInherentData, "\x89PNG", 4), 0);
    const std::vector<COlvoObject*> codes = OfKind(all, ElementKind::QRCode);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_STREQ(codes.front()->GetText(), "https://example.com/");
}

} // namespace

} // namespace samples_test
