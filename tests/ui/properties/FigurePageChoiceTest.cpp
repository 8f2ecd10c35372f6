// The element sheet's choice of pages, over real elements on a document's
// page: every kind alone, and the selections whose pages depend on more
// than the kind (combinations, several elements, Gantt cells, pictures,
// cells of a 3x3 grid).
#include "ui/properties/FigurePageChoice.h"

#include "document/OlvoDoc.h"
#include "model/element/OlvoObject.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/ui/properties/PropertySheetsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace figure_page_choice_test
{

using namespace ElementKind;

namespace
{

// The pages as one line of names, for readable comparisons.
std::string Names(const std::vector<PropertyPageKind>& kinds)
{
    std::string s;
    for (PropertyPageKind k : kinds)
        s += std::string(s.empty() ? "" : " ") + kKindNames[static_cast<size_t>(k)];
    return s;
}

class FigurePageChoiceTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        doc.OnNewDocument();
    }

    COlvoObject* Add(int nKind, bool bSelect = true)
    {
        auto* e = new COlvoObject(nKind, &doc.GetStyleTable());
        doc.AddObject(e);
        e->SetSelect(bSelect);
        return e;
    }
    std::string Choose(bool bRecordPage = false)
    {
        return Names(ChooseFigurePages(doc.GetFirstObject(), bRecordPage).kinds);
    }

    COlvoDoc doc;
};

// Pages every single element ends with: its attributes, hyperlink,
// protection and size.
const std::string kTail = "FigureAttribute HyperLink ObjectProtect ObjectSize";

TEST_F(FigurePageChoiceTest, EachKindAloneGetsItsPagesInOrder)
{
    const std::string figure = "FigureConfig FigureFont FigureTextAlign " + kTail;
    const std::string symbol = "FigureConfig FigureFont LineTextAlign LinkObject ObjectList " + kTail;
    const std::string line = "LineConfig FigureFont LineTextAlign LinkObject ObjectList " + kTail;
    const std::string freeLine = "LineConfig FigureFont " + kTail;
    const std::string bracket = "BracketConfig FigureAttribute ObjectProtect ObjectSize";
    const std::string frame = "FrameConfig FigureFont " + kTail;
    const std::string frameNoFont = "FrameConfig " + kTail;
    const struct
    {
        int nKind;
        std::string pages;
    } rows[] = {
        {Theme, "FrameConfig FigureFont ThemeBoxText " + kTail},
        {Card, "CardConfig FigureFont CardAlign " + kTail},
        {Note, "FrameConfig FigureFont DataInfoAlign " + kTail},
        {CauseEffect, symbol},
        {Opposition, symbol},
        {MutualRelation, symbol},
        {Bridge, figure},
        {Ellipse, figure},
        {Rectangle, figure},
        {Line, line},
        {RoundRect, figure},
        {Polygon, figure},
        {Polyline, freeLine},
        {TextBox, "FrameConfig FigureFont TextAlign " + kTail},
        // A picture frame without a picture has nothing of a picture to show.
        {PictureBox, frameNoFont},
        {Sector, figure},
        {Bow, figure},
        {Arc, freeLine},
        {Bezier, freeLine},
        {FileIcon, frameNoFont},
        // A macro button is of no kind group: one page for mixed figures.
        {MacroButton, "MultiFigureConfig FigureFont " + kTail},
        {SealFrame, frame},
        {ConnectLine, line},
        {FactorLine, line},
        {JunctionPoint, figure},
        {Table, "FrameConfig TableSheetFont " + kTail},
        {WorkCard, frame},
        {ManHours, frame},
        {RichTextBox, "FrameConfig RichTextBoxFont TextMargin " + kTail},
        {VertBrace, bracket},
        {VertSquareBracket, bracket},
        {HorzBrace, bracket},
        {HorzSquareBracket, bracket},
        {Correlation, symbol},
        {Ripple, "InfluenceMark FigureFont LineTextAlign LinkObject ObjectList " + kTail},
        {Grid, "FrameConfig TableSheetFont " + kTail},
        // A QR code takes the specific set, which has no page for it.
        {QRCode, kTail},
        {PageView, frameNoFont},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE("kind " + std::to_string(row.nKind));
        COlvoDoc one;
        one.OnNewDocument();
        auto* e = new COlvoObject(row.nKind, &one.GetStyleTable());
        one.AddObject(e);
        e->SetSelect(true);
        ASSERT_EQ(e->GetKind(), row.nKind);
        EXPECT_EQ(Names(ChooseFigurePages(one.GetFirstObject(), false).kinds), row.pages);
    }
}

TEST_F(FigurePageChoiceTest, AnIslandGetsTheGroupAndTitlePages)
{
    COlvoObject* island = Add(Card);
    ASSERT_NE(doc.AddChildCard(island), nullptr);
    for (COlvoObject* p = doc.GetFirstObject(); p != nullptr; p = p->GetNext())
        p->SetSelect(p == island);
    ASSERT_EQ(island->GetKind(), Island);
    EXPECT_EQ(Choose(), "GroupConfig FigureFont TitleAlign " + kTail);
}

TEST_F(FigurePageChoiceTest, SelectionsBeyondOneKind)
{
    // A rectangle and a text frame: frame and figure together collapse the
    // configuration pages into one.
    Add(Rectangle);
    Add(TextBox);
    EXPECT_EQ(Choose(), "MultiFigureConfig FigureFont FigureAttribute ObjectProtect ObjectSize");
}

TEST_F(FigurePageChoiceTest, TwoElementsHaveNoLinkFileIconOrHyperlinkPage)
{
    Add(Line);
    Add(Line);
    EXPECT_EQ(Choose(), "LineConfig FigureFont LineTextAlign FigureAttribute ObjectProtect ObjectSize");
}

TEST_F(FigurePageChoiceTest, UnselectedElementsCountForNothing)
{
    Add(Rectangle, false);
    Add(Card);
    Add(Line, false);
    EXPECT_EQ(Choose(), "CardConfig FigureFont CardAlign " + kTail);
    EXPECT_EQ(ChooseFigurePages(doc.GetFirstObject(), false).nMembers, 1);
}

TEST_F(FigurePageChoiceTest, NoListGetsTheMixedPageOnly)
{
    EXPECT_EQ(Names(ChooseFigurePages(nullptr, false).kinds), "MultiFigureConfig");
}

TEST_F(FigurePageChoiceTest, TheRecordPageComesLastWhenTheLibraryIsLoaded)
{
    Add(Rectangle);
    EXPECT_EQ(Choose(true), "FigureConfig FigureFont FigureTextAlign " + kTail + " ObjectInformation");
}

TEST_F(FigurePageChoiceTest, CombinedElementsGetTheCombinedTextPageUnlessOneIsSelectedAlone)
{
    COlvoObject* head = Add(Rectangle);
    COlvoObject* member = Add(Ellipse, false);
    head->SetCombineNext(member);
    member->SetCombineHead(head);
    // Both members count, so there is no link or hyperlink page; a member
    // answers as no kind of its own, so nothing of a kind's text shows.
    const FigurePageChoice both = ChooseFigurePages(doc.GetFirstObject(), false);
    EXPECT_EQ(both.nMembers, 2);
    EXPECT_EQ(Names(both.kinds), "FigureConfig FigureFont CombinedText FigureAttribute ObjectProtect ObjectSize");

    head->SetSingleSelect(TRUE);
    EXPECT_EQ(Choose(), "FigureConfig FigureFont FigureTextAlign " + kTail);
}

TEST_F(FigurePageChoiceTest, PictureFramesByWhatTheyHold)
{
    COlvoObject* picture = Add(PictureBox);
    // A 1 x 1 metafile header would do for the kind test; the data block's
    // format word decides.
    static BYTE bytes[64] = {};
    picture->m_ObjectData.Property.PictureBox.Type = PictureBoxProperty::ImageMetafile;
    picture->SetInherentData(bytes, sizeof bytes, true);
    ASSERT_TRUE(picture->IsMetafilePicture());
    EXPECT_EQ(Choose(), "FrameConfig MetafileConfig " + kTail);
    picture->m_ObjectData.Property.PictureBox.Type = PictureBoxProperty::ImageBmp;
    ASSERT_FALSE(picture->IsMetafilePicture());
    EXPECT_EQ(Choose(), "FrameConfig PictureConfig " + kTail);
}

TEST_F(FigurePageChoiceTest, AFileIconWithItsPictureGetsTheIconPageAndOneWithAnObjectTheObjectPage)
{
    COlvoObject* icon = Add(FileIcon);
    icon->m_pFileIconPicture = std::make_unique<FileIconPicture>();
    EXPECT_EQ(Choose(), "FrameConfig FigureAttribute OlvoObjectConfig HyperLink ObjectProtect ObjectSize");
    const FigurePageChoice withObject =
        ChooseFigurePages(doc.GetFirstObject(), false, [icon](const COlvoObject& e) { return &e == icon; });
    EXPECT_EQ(withObject.pOleElement, icon);
    EXPECT_EQ(Names(withObject.kinds),
              "FrameConfig FigureAttribute OleObjectProperty HyperLink ObjectProtect ObjectSize");
}

TEST_F(FigurePageChoiceTest, AGanttCellGetsTheTaskPageInATaskRowOnly)
{
    COlvoObject* chart = Add(Table, false);
    chart->SetTableSize(3, 5, true);
    chart->m_ObjectData.Property.TableSheet.GanttChart = 1;
    ASSERT_TRUE(chart->IsGanttChart());
    struct
    {
        const char* what;
        int nRow;
        std::string pages;
    } rows[] = {
        {"fourth row, text free", 3, "GanttChartOperation FrameConfig FigureFont ObjectProtect"},
        {"second row", 1, "FrameConfig FigureFont HyperLink ObjectProtect"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        COlvoObject* cell = chart->GetCell(1, row.nRow);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->IsInGanttChart());
        cell->SetSelect(true);
        // The sheet edits the chart's cells as their own list; a cell has
        // no size page.
        EXPECT_EQ(Names(ChooseFigurePages(cell, false).kinds), row.pages);
        cell->SetSelect(false);
    }
}
} // namespace

} // namespace figure_page_choice_test
