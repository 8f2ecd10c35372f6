// Sum cells and the removal of collapsed rows and columns.
#include "TableTestSupport.h"

#include <algorithm>

// This file's own names, apart from those of the files built with it.
namespace table_sums_test
{

namespace
{

COlvoObject* Cell(const COlvoObject& t, int k, int j)
{
    return t.GetTableCell(j * TableCols(t) + k);
}

// Makes (k, j) a row sum over columns [from, to] (kept in VertSum).
void MakeRowSum(COlvoObject& t, int k, int j, int from, int to)
{
    TextBoxProperty& tb = Cell(t, k, j)->m_ObjectData.Property.TextBox;
    tb.HorzSum.Calc = 1;
    tb.VertSum.Start = from;
    tb.VertSum.End = to;
}

// Makes (k, j) a column sum over rows [from, to] (kept in HorzSum).
void MakeColumnSum(COlvoObject& t, int k, int j, int from, int to)
{
    TextBoxProperty& tb = Cell(t, k, j)->m_ObjectData.Property.TextBox;
    tb.VertSum.Calc = 1;
    tb.HorzSum.Start = from;
    tb.HorzSum.End = to;
}

std::string SumText(const COlvoObject& t, int k, int j)
{
    return Cell(t, k, j)->m_strText.GetString();
}

} // namespace

class TableSumsTest : public TableTest
{
};

TEST_F(TableSumsTest, SumsAreWrittenWithTheTablesDecimals)
{
    struct Case
    {
        const char* label;
        const char* a; // the two cells the row sum adds
        const char* b;
        int places;
        const char* want;
    };
    const Case cases[] = {
        // Texts whose values are exact in binary, so the thousandths are too.
        {"two places cut the third", "10", "2.375", 2, "12.37"},
        {"no places", "10", "2.375", 0, "12"},
        {"one place", "10", "2.375", 1, "12.3"},
        {"three places", "10", "2.375", 3, "12.375"},
        {"a zero digit is kept", "1", "0.0625", 3, "1.062"},
        {"minus a half keeps its sign", "-1", "0.5", 1, "-0.5"},
        {"minus a half without places", "-1", "0.5", 0, "-0"},
        {"a negative whole part brings its own sign", "-1.25", "0.015625", 3, "-1.235"},
        {"text that is not a number counts 0", "abc", "7", 1, "7.0"},
        {"an unknown number of places leaves the text", "1", "2", 4, "before"},
        {"so does a negative one", "1", "2", -1, "before"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        COlvoObject& t = MakeTable(3, 1);
        t.m_ObjectData.Property.TableSheet.FloatPoint = c.places;
        Cell(t, 0, 0)->SetText(c.a);
        Cell(t, 1, 0)->SetText(c.b);
        MakeRowSum(t, 2, 0, 0, 1);
        Cell(t, 2, 0)->m_strText = "before";
        t.RecalcTableSums();
        EXPECT_EQ(SumText(t, 2, 0), c.want);
    }
}

TEST_F(TableSumsTest, RangesAreReadCrosswise)
{
    COlvoObject& t = MakeTable(3, 3);
    const char* texts[3][3] = {{"1", "2", ""}, {"10", "20", ""}, {"", "", ""}};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            Cell(t, k, j)->SetText(texts[j][k]);
    // Row sums: their own HorzSum range would add column 2 only.
    MakeRowSum(t, 2, 0, 0, 1);
    MakeRowSum(t, 2, 1, 1, 1);
    Cell(t, 2, 1)->m_ObjectData.Property.TextBox.HorzSum.Start = 2;
    Cell(t, 2, 1)->m_ObjectData.Property.TextBox.HorzSum.End = 2;
    // Column sums.
    MakeColumnSum(t, 0, 2, 0, 1);
    MakeColumnSum(t, 1, 2, 1, 1);
    // Both at once add the row and the column.
    MakeRowSum(t, 2, 2, 0, 1);
    MakeColumnSum(t, 2, 2, 0, 1);
    t.RecalcTableSums();
    EXPECT_EQ(SumText(t, 2, 0), "3");
    EXPECT_EQ(SumText(t, 2, 1), "20");
    EXPECT_EQ(SumText(t, 0, 2), "11");
    EXPECT_EQ(SumText(t, 1, 2), "20");
    // Row 2 adds the column sums 11 + 20 (the sum texts as they stood) and
    // column 2 the row sums 3 + 20.
    EXPECT_EQ(SumText(t, 2, 2), "54");
    // Cells that sum nothing keep their text.
    EXPECT_EQ(std::string(Cell(t, 0, 0)->GetText()), "1");
}

TEST_F(TableSumsTest, RangesPastTheGridAddOnlyTheCellsThatExist)
{
    COlvoObject& t = MakeTable(3, 2);
    Cell(t, 0, 0)->SetText("4");
    Cell(t, 1, 0)->SetText("5");
    Cell(t, 0, 1)->SetText("6");
    MakeRowSum(t, 2, 0, -100, 100000);
    MakeColumnSum(t, 1, 1, 0x7FFFFFFF, -0x7FFFFFFF);
    t.RecalcTableSums();
    // The sum cell's own text was empty.
    EXPECT_EQ(SumText(t, 2, 0), "9");
    EXPECT_EQ(SumText(t, 1, 1), "0");
}

TEST_F(TableSumsTest, TheLayoutRecomputesTheSums)
{
    COlvoObject& t = MakeTable(2, 1);
    Cell(t, 0, 0)->SetText("41");
    MakeRowSum(t, 1, 0, 0, 0);
    t.UpdateLayout(false);
    EXPECT_EQ(SumText(t, 1, 0), "41");
    Cell(t, 0, 0)->SetText("42");
    t.UpdateLayout(false);
    EXPECT_EQ(SumText(t, 1, 0), "42");
}

TEST_F(TableSumsTest, CollapsedRowsAndColumnsAreRemoved)
{
    {
        SCOPED_TRACE("a row of zero heights goes, the others keep theirs");
        COlvoObject& t = MakeTable(3, 3);
        SetRowHeights(t, {5000, 0, 5000});
        COlvoObject* pGone = Cell(t, 1, 1);
        COlvoObject* pKept = Cell(t, 1, 2);
        t.RemoveEmptyRowsAndColumns();
        EXPECT_EQ(TableRows(t), 2);
        EXPECT_EQ(Cell(t, 1, 1), pKept);
        EXPECT_EQ(std::count(t.m_tableCells.begin(), t.m_tableCells.end(), pGone), 0);
        EXPECT_EQ(GetHeights(t), (ShareGrid{{5000, 5000, 5000}, {5000, 5000, 5000}}));
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("one share keeps a row");
        COlvoObject& t = MakeTable(3, 2);
        SetHeights(t, {{10000, 10000, 0}, {0, 0, 10000}});
        t.RemoveEmptyRowsAndColumns();
        EXPECT_EQ(TableRows(t), 2);
    }
    {
        SCOPED_TRACE("neighbouring empty columns both go");
        COlvoObject& t = MakeTable(4, 2);
        SetColumnWidths(t, {5000, 0, 0, 5000});
        t.RemoveEmptyRowsAndColumns();
        EXPECT_EQ(TableCols(t), 2);
        EXPECT_EQ(GetWidths(t), (ShareGrid{{5000, 5000}, {5000, 5000}}));
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("a column emptied by a removed row goes too");
        COlvoObject& t = MakeTable(3, 3);
        SetWidths(t, {{5000, 0, 5000}, {2500, 2500, 5000}, {5000, 0, 5000}});
        SetRowHeights(t, {5000, 0, 5000});
        t.RemoveEmptyRowsAndColumns();
        EXPECT_EQ(TableCols(t), 2);
        EXPECT_EQ(TableRows(t), 2);
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("a row emptied by a removed column goes in the second pass");
        COlvoObject& t = MakeTable(3, 3);
        SetColumnWidths(t, {5000, 5000, 0});
        SetHeights(t, {{5000, 5000, 3000}, {0, 0, 4000}, {5000, 5000, 3000}});
        t.RemoveEmptyRowsAndColumns();
        EXPECT_EQ(TableCols(t), 2);
        EXPECT_EQ(TableRows(t), 2);
        EXPECT_TABLE_OK(t);
    }
    {
        SCOPED_TRACE("the last row and column stay");
        COlvoObject& t = MakeTable(1, 1);
        SetHeights(t, {{0}});
        SetWidths(t, {{0}});
        t.RemoveEmptyRowsAndColumns();
        EXPECT_EQ(TableCols(t), 1);
        EXPECT_EQ(TableRows(t), 1);
        EXPECT_EQ(t.m_tableCells.size(), 1u);
    }
}

} // namespace table_sums_test
