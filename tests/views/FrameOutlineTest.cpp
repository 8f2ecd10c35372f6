// The nine-cell frames' outline that a ".dvt" export appends: the first
// top-level frame, its outer cells clockwise from the top-left, the lower
// frames reached through the frames held in the cells (the one a page keeps
// owned by the held frame, recursively, else the held frame's own cells
// alone), CR LF line breaks, and the bounds that keep damaged links from
// looping. The text re-imports through the page import as a card tree.
#include "views/FrameOutline.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/files/TextOutFile.h"
#include "framework/os/Profile.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace frame_outline_test
{

using namespace ElementKind;

namespace
{

class FrameOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&m_services);
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        while (m_pDoc->GetPageCount() < 4)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
    }
    void TearDown() override
    {
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
        SetElementServices(nullptr);
    }

    COlvoDoc& Doc() { return *m_pDoc; }

    // A frame on the page whose centre is the text and whose outer cell i
    // reads prefix + i.
    COlvoObject* AddFrame(int nPage, const std::string& text, const std::string& prefix)
    {
        auto* p = new COlvoObject(Grid, &Doc().GetStyleTable());
        Doc().GetPage(nPage)->AppendObject(p);
        EXPECT_NE(p->GetGridCell(0), nullptr);
        SetTexts(p, text, prefix);
        return p;
    }

    static void SetTexts(COlvoObject* pFrame, const std::string& text, const std::string& prefix)
    {
        pFrame->SetText(text.c_str());
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
            pFrame->GetGridCell(i)->SetText(i == 4 ? text.c_str() : (prefix + std::to_string(i)).c_str());
    }

    // A frame held in cell i of pFrame, beside it on the same page, with its
    // own outer cells reading prefix + i.
    COlvoObject* Hold(int nPage, COlvoObject* pFrame, int nCell, const std::string& prefix)
    {
        COlvoObject* pHeld = AddFrame(nPage, "", prefix);
        pFrame->PutObjectInGridCell(nCell, pHeld);
        EXPECT_EQ(pFrame->GetGridCellObject(nCell), pHeld);
        SetTexts(pHeld, pFrame->GetGridCell(nCell)->GetText(), prefix);
        return pHeld;
    }

    // The frame of a lower-level page: owned by the held frame, which keeps
    // it as its attached frame.
    COlvoObject* Lower(int nPage, COlvoObject* pHeld, const std::string& text, const std::string& prefix)
    {
        COlvoObject* pFrame = AddFrame(nPage, text, prefix);
        pFrame->SetOwner(pHeld);
        pHeld->SetAttachedGrid(pFrame);
        return pFrame;
    }

    // The eight outer cells' lines, clockwise from the top-left, after the
    // tabs; pAfter(i) is put after cell i's line.
    template <typename After> static std::string Cells(const std::string& prefix, int nTabs, After after)
    {
        std::string s;
        for (int i : {0, 1, 2, 5, 8, 7, 6, 3})
            s += std::string(static_cast<size_t>(nTabs), '\t') + prefix + std::to_string(i) + "\n" + after(i);
        return s;
    }
    static std::string Cells(const std::string& prefix, int nTabs)
    {
        return Cells(prefix, nTabs, [](int) { return std::string(); });
    }

    // Page 1 holds the top-level frame "Theme" (cells c0..c8). Its cell 1
    // holds a frame whose lower-level frame is on page 2 (cells d0..d8).
    // That frame's cell 5 holds a frame (cells e0..e8) without a page of its
    // own: the frame held in its cell 0 (cells g0..g8), owned by it as every
    // held frame is owned by its holder, is no lower-level page, so e's cells
    // are written alone, and neither g nor g's page ("never") is reached.
    // Cell 7 holds a frame (cells f0..f8) without a page. Page 0 holds only
    // a deleted frame, page 3 a later top-level frame.
    void BuildNestedFrames()
    {
        AddFrame(0, "Deleted", "x")->SetDeleted(true);
        m_pTop = AddFrame(1, "Theme", "c");
        COlvoObject* pHeld1 = Hold(1, m_pTop, 1, "h");
        COlvoObject* pSub = Lower(2, pHeld1, "Sub", "d");
        COlvoObject* pHeld25 = Hold(2, pSub, 5, "e");
        COlvoObject* pHeldDeeper = Hold(2, pHeld25, 0, "g");
        Lower(3, pHeldDeeper, "Never", "never");
        Hold(1, m_pTop, 7, "f");
        AddFrame(3, "Other", "o");
    }

    std::string NestedOutline() const
    {
        return "Theme\n" + Cells("c", 1, [](int i) {
                   if (i == 1)
                       return Cells("d", 2, [](int j) { return j == 5 ? Cells("e", 3) : std::string(); });
                   if (i == 7)
                       return Cells("f", 2);
                   return std::string();
               });
    }

    CProgramElementServices m_services;
    ProgramStrings m_strings;
    CScratchFolder m_scratch;
    std::unique_ptr<COlvoDoc> m_pDoc;
    COlvoObject* m_pTop = nullptr;
};

TEST_F(FrameOutlineTest, TopLevelFrameWithItsLowerLevels)
{
    BuildNestedFrames();
    EXPECT_EQ(FindTopLevelFrame(Doc()), m_pTop);

    std::string out = "base\n";
    ASSERT_TRUE(AppendFrameOutline(Doc(), out));
    EXPECT_EQ(out, "base\n" + NestedOutline());

    // Below depth 0 a frame's own text is not written; without lower levels
    // the cells stand alone.
    std::string lower;
    WriteFrameOutline(Doc(), *m_pTop, 1, false, lower);
    EXPECT_EQ(lower, Cells("c", 2));
}

TEST_F(FrameOutlineTest, LineBreaksInTextsBecomeOneLineFeed)
{
    COlvoObject* pFrame = AddFrame(0, "one\ntwo", "c");
    pFrame->GetGridCell(3)->SetText("left\r\nside\rend");
    std::string out;
    ASSERT_TRUE(AppendFrameOutline(Doc(), out));
    EXPECT_EQ(out, "one\ntwo\n\tc0\n\tc1\n\tc2\n\tc5\n\tc8\n\tc7\n\tc6\n"
                   "\tleft\nside\nend\n");
}

TEST_F(FrameOutlineTest, NoTopLevelFrameAppendsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"no elements", [] {}},
        {"a card only",
         [this] {
             auto* p = new COlvoObject(Card, &Doc().GetStyleTable());
             p->SetText("card");
             Doc().GetPage(0)->AppendObject(p);
         }},
        {"a deleted frame", [this] { AddFrame(0, "gone", "x")->SetDeleted(true); }},
        {"a hidden frame", [this] { AddFrame(1, "hidden", "x")->m_ObjectData.Status |= ObjectData::StatusHidden; }},
        {"only owned frames",
         [this] {
             auto* pOwner = new COlvoObject(Card, &Doc().GetStyleTable());
             Doc().GetPage(0)->AppendObject(pOwner);
             AddFrame(2, "owned", "x")->SetOwner(pOwner);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        c.build();
        EXPECT_EQ(FindTopLevelFrame(Doc()), nullptr);
        std::string out = "base\n";
        EXPECT_FALSE(AppendFrameOutline(Doc(), out));
        EXPECT_EQ(out, "base\n");
    }
}

TEST_F(FrameOutlineTest, LinksThatLoopBackEndAtAFrameAlreadyWritten)
{
    // The top frame's cell 0 holds a frame whose lower frame's cell 1 leads
    // back to that same held frame and whose cell 2 holds the top frame
    // itself, as the cells of a damaged file may claim them.
    COlvoObject* pTop = AddFrame(0, "Top", "a");
    COlvoObject* pHeld = Hold(0, pTop, 0, "h");
    COlvoObject* pSub = Lower(1, pHeld, "Sub", "b");
    pSub->GetGridCell(1)->m_pChild = pHeld;
    pSub->GetGridCell(2)->m_pChild = pTop;

    std::string out;
    ASSERT_TRUE(AppendFrameOutline(Doc(), out));
    EXPECT_EQ(out, "Top\n" + Cells("a", 1, [](int i) { return i == 0 ? Cells("b", 2) : std::string(); }));
}

TEST_F(FrameOutlineTest, ChainsOfLowerFramesStopAtTheDepthBound)
{
    // Each frame's cell 0 holds a frame whose lower frame is the next link,
    // far deeper than any outline goes.
    COlvoObject* pFrame = AddFrame(0, "Top", "a");
    const int nLinks = MaxFrameOutlineDepth + 20;
    for (int i = 0; i < nLinks; ++i)
    {
        COlvoObject* pHeld = Hold(1, pFrame, 0, "h");
        pFrame = Lower(1 + i % 3, pHeld, "Sub", "b");
    }
    std::string out;
    ASSERT_TRUE(AppendFrameOutline(Doc(), out));
    size_t nDeepest = 0;
    size_t nLines = 0;
    for (size_t pos = 0; pos < out.size(); ++nLines)
    {
        const size_t nEnd = out.find("\n", pos);
        ASSERT_NE(nEnd, std::string::npos);
        nDeepest = std::max(nDeepest, out.find_first_not_of('\t', pos) - pos);
        pos = nEnd + 1;
    }
    EXPECT_EQ(nDeepest, static_cast<size_t>(MaxFrameOutlineDepth));
    EXPECT_EQ(nLines, 1 + 8 * static_cast<size_t>(MaxFrameOutlineDepth));
}

TEST_F(FrameOutlineTest, OutlineImportsAsACardTree)
{
    BuildNestedFrames();
    // An empty theme and step name stand for the page's own outline.
    std::string text = "\n\n";
    ASSERT_TRUE(AppendFrameOutline(Doc(), text));
    const std::filesystem::path path = m_scratch.Root() / "frames.dvt";
    {
        CTextOutFile file(path.c_str());
        file.WriteString(text.c_str());
        file.Flush();
        file.Close();
    }

    COlvoDoc other;
    other.m_bAutoDelete = FALSE;
    ASSERT_TRUE(other.ImportPageFile(0, path.c_str()));
    COlvoObject* pRoot = nullptr;
    for (COlvoObject* p = other.GetPage(0)->GetFirstObject(); p != nullptr; p = p->GetNext())
        if (p->IsCard() && p->GetParent() == nullptr && std::string(p->GetText()) == "Theme")
            pRoot = p;
    ASSERT_NE(pRoot, nullptr);
    // The tree has the outline's shape: eight cells under the theme, eight
    // under c1 and under c7, eight under d5.
    std::vector<std::string> level1;
    COlvoObject* pC1 = nullptr;
    for (COlvoObject* p = pRoot->GetChild(); p != nullptr; p = p->GetYounger())
    {
        level1.push_back(p->GetText());
        if (level1.back() == "c1")
            pC1 = p;
    }
    EXPECT_EQ(level1, (std::vector<std::string>{"c0", "c1", "c2", "c5", "c8", "c7", "c6", "c3"}));
    ASSERT_NE(pC1, nullptr);
    std::vector<std::string> level2;
    COlvoObject* pD5 = nullptr;
    for (COlvoObject* p = pC1->GetChild(); p != nullptr; p = p->GetYounger())
    {
        level2.push_back(p->GetText());
        if (level2.back() == "d5")
            pD5 = p;
    }
    EXPECT_EQ(level2, (std::vector<std::string>{"d0", "d1", "d2", "d5", "d8", "d7", "d6", "d3"}));
    ASSERT_NE(pD5, nullptr);
    int nUnderD5 = 0;
    for (COlvoObject* p = pD5->GetChild(); p != nullptr; p = p->GetYounger())
        ++nUnderD5;
    EXPECT_EQ(nUnderD5, 8);
}

} // namespace

TEST_F(FrameOutlineTest, LowerLevelsSurviveSaveAndReopen)
{
    // The frame of a lower-level page is owned by an element of another
    // page: the link must come back when the document is opened again.
    BuildNestedFrames();
    const std::string path = (m_scratch.Root() / "frames.tvx").string();
    ASSERT_TRUE(Doc().OnSaveDocument(path.c_str()));
    COlvoDoc reopened;
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    std::string out;
    ASSERT_TRUE(AppendFrameOutline(reopened, out));
    EXPECT_EQ(out, NestedOutline());
}

} // namespace frame_outline_test
