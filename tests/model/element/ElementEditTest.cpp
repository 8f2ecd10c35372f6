#include "ElementTestSupport.h"
#include "foundation/textlayout/FontContext.h"
#include "framework/win/Wnd.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_edit_test
{

namespace
{

using namespace ElementKind;

// Recording services whose editor windows are plain window objects (never
// created), with the requests that made them kept.
class EditorServices : public RecordingServices
{
public:
    CWnd* CreateEditorWindow(COlvoObject& e, const EditorRequest& r) override
    {
        if (refuseEditors)
            return nullptr;
        requests.push_back(r);
        requested.push_back(&e);
        heldFonts.push_back(r.pFont);
        windows.emplace_back();
        held.push_back({&windows.back(), r.kind == EditorKind::Mark ? nullptr : r.pFont});
        return &windows.back();
    }
    EditorClosing CloseEditorWindow(COlvoObject& e, CWnd* pWnd) override
    {
        calls.push_back(Tag("CloseEditorWindow", e, 0));
        EditorClosing c;
        c.bModified = modified;
        for (auto& h : held)
            if (h.first == pWnd)
                std::swap(c.pFont, h.second);
        if (!face.empty())
        {
            c.bHasFace = true;
            std::strncpy(c.face.lfFaceName, face.c_str(), sizeof(c.face.lfFaceName) - 1);
            c.face.lfCharSet = 128;
            c.face.lfPitchAndFamily = 0x31;
        }
        return c;
    }
    void StoreEditorText(COlvoObject& e, CWnd*) override { calls.push_back(Tag("StoreEditorText", e, 0)); }
    int GetNextGanttTaskNumber(COlvoObject&) override { return 7; }

    bool refuseEditors = false;
    bool modified = false;
    std::string face;
    std::vector<EditorRequest> requests;
    std::vector<COlvoObject*> requested;
    std::vector<CFontContext*> heldFonts;
    std::deque<CWnd> windows;
    // Each editor's font until it is handed back.
    std::vector<std::pair<CWnd*, CFontContext*>> held;
};

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        FillStyleTable(styles);
        SetElementServices(&services);
        COlvoObject::ResetEditState();
    }
    void TearDown() override
    {
        SetElementServices(nullptr);
        COlvoObject::ResetEditState();
    }

    // An element of the kind in the bundled test face (full-width characters
    // 20 x 20 at 100 %), white, at rc.
    std::unique_ptr<COlvoObject> Make(int nKind, RECT rc)
    {
        auto e = std::make_unique<COlvoObject>(nKind, &styles);
        e->m_ObjectData.DiagramStyle = TestStyle();
        e->GetStyle()->Background = RGB(255, 255, 255);
        e->m_ObjectData.Rect = rc;
        return e;
    }

    CStyleTable styles;
    EditorServices services;
    CWnd view;
};

TEST_F(EditTest, EntriesAreLaidOutByKind)
{
    struct Case
    {
        const char* name;
        int nKind;
        const char* text;
        int nZoom;
        bool bMagnify;
        // Expected rectangle relative to what rectOf gives, and the growth mode.
        std::function<CRect(COlvoObject&)> expected;
        int nGrowMode;
    };
    const Case cases[] = {
        // 20 half-width characters by 4 lines: 10 full-width ones wide.
        {"card 20 x 4 at 100", Card, "", 100, false,
         [](COlvoObject& e) {
             const CRect c = e.GetCardRect(true);
             return CRect(c.left, c.top, c.left + 200, c.top + 80);
         },
         0},
        // Magnified at 50: full size, its corner moved to where the card is
        // shown (the element at 200,100 is shown at 100,50).
        {"card magnified at 50", Card, "", 50, true,
         [](COlvoObject& e) {
             CRect c = e.GetCardRect(true);
             c.bottom = c.top + (c.Height() + 19) / 20 * 20;
             c.OffsetRect(-100, -50);
             return c;
         },
         0},
        // An empty figure text: a box two thirds of a line wide, one line and
        // two pixels high, in the middle of the text area.
        {"empty figure", RoundRect, "", 100, false,
         [](COlvoObject& e) {
             const CPoint c = e.GetTextRect(100).CenterPoint();
             return CRect(c.x - 6, c.y - 11, c.x - 6 + 13, c.y - 10 + 20 + 1);
         },
         14},
        {"figure with text", RoundRect, "abc", 100, false, [](COlvoObject& e) { return e.GetTextRect(100); }, 14},
        {"text frame at 50", TextBox, "abc", 50, false,
         [](COlvoObject& e) {
             CRect r = e.GetBodyRect(50, true);
             if (e.GetStyle()->Shape != 0)
                 r.OffsetRect(1, 1);
             return r;
         },
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = Make(c.nKind, RECT{200, 100, 440, 220});
        e->SetText(c.text);
        e->SetCardSizeAndMinimum(20, 4);
        e->m_ObjectData.Property.Card.CharCount = 20;
        e->m_ObjectData.Property.Card.LineCount = 4;
        services.requests.clear();
        CWnd* pWnd = e->BeginInPlaceEdit(&view, c.nZoom, c.bMagnify, false);
        ASSERT_NE(nullptr, pWnd);
        ASSERT_EQ(1u, services.requests.size());
        const IElementServices::EditorRequest& r = services.requests[0];
        EXPECT_EQ(IElementServices::EditorKind::Text, r.kind);
        EXPECT_EQ(Str(c.expected(*e)), Str(r.rect));
        EXPECT_EQ(c.nGrowMode < 0 ? static_cast<int>(e->GetAutoExpandRaw()) : c.nGrowMode, r.nGrowMode);
        EXPECT_EQ(c.nKind == TextBox ? 0 : 255, r.nTextLimit);
        EXPECT_EQ(pWnd, e->GetEditWindow());
        EXPECT_TRUE(e->IsEditing());
        EXPECT_EQ(c.nZoom, COlvoObject::GetEditState().nZoom);
        EXPECT_FALSE(e->EndInPlaceEdit());
        EXPECT_FALSE(e->IsEditing());
    }
}

TEST_F(EditTest, AnEntryWithoutAFontOrWindowIsNotOpened)
{
    auto e = Make(RoundRect, RECT{0, 0, 100, 100});
    e->SetTextDirection(1);
    services.refuseEditors = true;
    EXPECT_EQ(nullptr, e->BeginInPlaceEdit(&view, 100, false, false));
    EXPECT_EQ(nullptr, e->GetEditWindow());
    // The direction switched off for the layout comes back.
    EXPECT_EQ(1, e->GetTextDirection());
    // A theme frame and a note have no editor of their own.
    for (int nKind : {Theme, Note})
    {
        auto f = Make(nKind, RECT{0, 0, 100, 100});
        services.refuseEditors = false;
        EXPECT_EQ(nullptr, f->BeginInPlaceEdit(&view, 100, false, false));
    }
    // With no view ever recorded there is no DC to repaint through.
    COlvoObject::ResetEditState();
    EXPECT_EQ(nullptr, e->GetEditDC());
}

TEST_F(EditTest, CellInputTypesPickTheirEditor)
{
    struct Case
    {
        DWORD type;
        IElementServices::EditorKind kind;
        bool bIme;
        bool bDigits;
    };
    using K = IElementServices::EditorKind;
    const Case cases[] = {
        {0, K::Text, true, false}, {1, K::Mark, true, false},  {2, K::Mark, true, false}, {3, K::Spin, true, false},
        {4, K::Date, true, false}, {7, K::Text, false, false}, {8, K::Text, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        auto table = Make(Table, RECT{0, 0, 80, 20});
        auto cell = Make(TextBox, RECT{0, 0, 40, 20});
        cell->SetParent(table.get());
        cell->m_pStyleTable = &styles;
        cell->SetAutoExpandRaw(c.type);
        services.requests.clear();
        ASSERT_NE(nullptr, cell->CreateInPlaceEditor(&view, 100, false, false, 3, 4, false));
        ASSERT_EQ(1u, services.requests.size());
        const IElementServices::EditorRequest& r = services.requests[0];
        EXPECT_EQ(c.kind, r.kind);
        if (c.kind == K::Text)
        {
            EXPECT_EQ(c.bIme, r.bImeAllowed);
            EXPECT_EQ(c.bDigits, r.bNumbersOnly);
        }
        if (c.kind == K::Mark)
        {
            EXPECT_EQ(c.type == 1 ? 2 : 3, r.nComboStyle);
        }
        // Moved by the caller's offset.
        EXPECT_LE(3, r.rect.left);
        cell->CloseInPlaceEditor();
        EXPECT_EQ(nullptr, cell->m_pEditWnd);
    }
}

// A Gantt chart's number cells: the attainment column counts 0 to 100 and
// sits in its cell; a term counts from 0 only for a row whose bar is a
// milestone-like type 1.
TEST_F(EditTest, SpinRangesFollowTheChartColumn)
{
    struct Case
    {
        const char* name;
        int nCol;
        int nBarType;
        int nMin;
        int nMax;
        bool bWidened;
    };
    const Case cases[] = {
        {"attainment", 2, 0, 0, 100, false},
        {"term, bar type 1", 1, 1, 0, 999, true},
        {"term, other bar", 1, 0, 1, 999, true},
        {"other column", 0, 1, 1, 999, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto chart = Make(Table, RECT{0, 0, 160, 80});
        TableSheetProperty& sheet = chart->m_ObjectData.Property.TableSheet;
        sheet.ColCount = 4;
        sheet.RowCount = 4;
        chart->CreateCells();
        ASSERT_EQ(16, chart->GetTableEntryCount());
        sheet.GanttChart = 1;
        sheet.TermCol = 1;
        sheet.AttainCol = 2;
        sheet.BarCol = 3;
        ASSERT_TRUE(chart->IsGanttChart());
        const int row = 3;
        chart->GetTableCell(row * 4 + 3)->m_ObjectData.Property.TermBarProp.Type = c.nBarType;
        COlvoObject* cell = chart->GetTableCell(row * 4 + c.nCol);
        cell->m_ObjectData.Rect = RECT{0, 60, 40, 80};
        cell->SetAutoExpandRaw(3);
        services.findCell = [&](COlvoObject&, const COlvoObject& x, int& col, int& r) {
            for (int i = 0; i < 16; ++i)
                if (chart->GetTableCell(i) == &x)
                {
                    col = i % 4;
                    r = i / 4;
                    return true;
                }
            return false;
        };
        services.requests.clear();
        ASSERT_NE(nullptr, cell->CreateInPlaceEditor(&view, 100, false, false, 0, 0, false));
        const IElementServices::EditorRequest& r = services.requests.at(0);
        EXPECT_EQ(c.nMin, r.nMin);
        EXPECT_EQ(c.nMax, r.nMax);
        EXPECT_EQ(c.bWidened, r.rect.Width() > 41);
        cell->CloseInPlaceEditor();
        services.findCell = nullptr;
    }
}

TEST_F(EditTest, ClosingATableSetsItsDecimalPlaces)
{
    struct Case
    {
        std::vector<const char*> texts;
        int nPlaces;
    };
    const Case cases[] = {
        {{"1.5", "2.25", "3"}, 2},
        {{"1.2345", "", ""}, 3},
        {{"12", "abc", ""}, 0},
        // Full-width digits count as digits.
        {{"\x82\x50\x81\x44\x82\x51\x82\x52", "", ""}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texts[0]);
        auto t = Make(Table, RECT{0, 0, 120, 20});
        t->m_ObjectData.Property.TableSheet.ColCount = 3;
        t->m_ObjectData.Property.TableSheet.RowCount = 1;
        t->CreateCells();
        t->m_ObjectData.Property.TableSheet.FloatPoint = 1;
        for (int i = 0; i < 3; ++i)
            t->GetTableCell(i)->SetText(c.texts[i]);
        // The second cell is still being edited, and changed.
        t->GetTableCell(1)->m_pEditWnd = &view;
        services.modified = true;
        services.calls.clear();
        EXPECT_TRUE(t->EndInPlaceEdit());
        EXPECT_EQ(c.nPlaces, Copy(t->m_ObjectData.Property.TableSheet.FloatPoint));
        EXPECT_EQ(nullptr, t->GetTableCell(1)->m_pEditWnd);
        EXPECT_EQ(1, std::count(services.calls.begin(), services.calls.end(), "RecalcTableSums(27,0)"));
        services.calls.clear();
        // Closed once, nothing is left changed.
        services.modified = false;
        EXPECT_FALSE(t->EndInPlaceEdit());
    }
}

TEST_F(EditTest, CombinationsEditEveryMemberOnlyWhenTheHeadSaysSo)
{
    for (bool bEveryMember : {false, true})
    {
        SCOPED_TRACE(bEveryMember);
        auto a = Make(RoundRect, RECT{0, 0, 100, 100});
        auto b = Make(RoundRect, RECT{200, 0, 300, 100});
        auto c = Make(RoundRect, RECT{400, 0, 500, 100});
        a->SetText("a");
        b->SetText("b");
        c->SetText("c");
        Combine(*a, *b);
        b->m_pCombineNext = c.get();
        c->m_pCombinePrev = b.get();
        c->m_pCombineHead = a.get();
        a->SetStatusBits(ObjectData::StatusCombineEdit, bEveryMember);
        services.requests.clear();
        services.requested.clear();
        CWnd* pFocus = b->BeginInPlaceEdit(&view, 100, false, false);
        ASSERT_NE(nullptr, pFocus);
        EXPECT_EQ(pFocus, a->m_pActiveEditWnd);
        EXPECT_EQ(pFocus, c->m_pEditWnd);
        EXPECT_EQ(bEveryMember ? 3u : 1u, services.requests.size());
        EXPECT_EQ(c.get(), services.requested.back());

        // Tab is taken either way; only the member-by-member combination
        // moves the editing.
        services.focused.clear();
        EXPECT_TRUE(c->EditNextField(c->m_pEditWnd));
        EXPECT_EQ(bEveryMember ? std::vector<CWnd*>{a->m_pEditWnd} : std::vector<CWnd*>{}, services.focused);
        EXPECT_TRUE(a->EditPreviousField(a->m_pEditWnd));

        services.modified = true;
        EXPECT_TRUE(b->EndInPlaceEdit());
        EXPECT_EQ(nullptr, a->m_pActiveEditWnd);
        EXPECT_EQ(nullptr, c->m_pEditWnd);
        a->m_pCombineNext = nullptr;
        b->m_pCombineNext = b->m_pCombinePrev = b->m_pCombineHead = nullptr;
        c->m_pCombinePrev = c->m_pCombineHead = nullptr;
    }
}

TEST_F(EditTest, ClosingAnEntryTakesBackWhatTheEntryChanged)
{
    // A face chosen in the entry becomes the style's main face.
    auto e = Make(RoundRect, RECT{0, 0, 100, 100});
    ASSERT_NE(nullptr, e->BeginInPlaceEdit(&view, 100, false, false));
    services.face = "IPAGothic";
    services.modified = true;
    EXPECT_TRUE(e->EndInPlaceEdit());
    EXPECT_STREQ("IPAGothic", e->GetStyle()->Japan.Name);
    EXPECT_EQ(0x31, e->GetStyle()->Japan.PitchAndFamily);
    // The font the entry held went back to the shared table.
    EXPECT_EQ(0, GetFontContextRefCount(services.heldFonts.back()));

    // Flushing stores without closing.
    ASSERT_NE(nullptr, e->BeginInPlaceEdit(&view, 100, false, false));
    services.calls.clear();
    e->FlushEdit();
    EXPECT_EQ(std::vector<std::string>{"StoreEditorText(12,0)"}, services.calls);
    EXPECT_TRUE(e->IsEditing());
    e->EndInPlaceEdit();
}

TEST_F(EditTest, ANamedGanttTaskGetsItsNumber)
{
    auto chart = Make(Table, RECT{0, 0, 80, 80});
    TableSheetProperty& sheet = chart->m_ObjectData.Property.TableSheet;
    sheet.ColCount = 2;
    sheet.RowCount = 4;
    chart->CreateCells();
    sheet.GanttChart = 1;
    COlvoObject* first = chart->GetTableCell(3 * 2);
    COlvoObject* name = chart->GetTableCell(3 * 2 + 1);
    first->SetID(static_cast<DWORD>(-1));
    services.findCell = [&](COlvoObject&, const COlvoObject& x, int& col, int& r) {
        col = &x == name ? 1 : 0;
        r = 3;
        return true;
    };
    name->m_pEditWnd = &view;
    services.modified = true;
    EXPECT_TRUE(name->CloseInPlaceEditor());
    EXPECT_EQ(7u, first->GetID());
    services.findCell = nullptr;
}

} // namespace

namespace
{

TEST_F(EditTest, APointMovesATablesEditingToTheCellUnderIt)
{
    auto t = Make(Table, RECT{100, 100, 180, 120});
    t->m_ObjectData.Property.TableSheet.ColCount = 2;
    t->m_ObjectData.Property.TableSheet.RowCount = 1;
    t->CreateCells();
    t->GetTableCell(0)->m_ObjectData.Rect = RECT{0, 0, 40, 20};
    t->GetTableCell(1)->m_ObjectData.Rect = RECT{40, 0, 80, 20};
    struct Case
    {
        int x;
        int y;
        int cell; // -1: none hit
    };
    const Case cases[] = {{10, 10, 0}, {50, 10, 1}, {50, 10, 1}, {90, 10, -1}, {10, 30, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CWnd* before = t->m_pEditWnd;
        const size_t nOpened = services.calls.size();
        CWnd* pWnd = t->FocusCellEditorAt(c.x, c.y, 100);
        if (c.cell < 0)
        {
            EXPECT_EQ(nullptr, pWnd);
            EXPECT_EQ(before, t->m_pEditWnd);
            continue;
        }
        ASSERT_NE(nullptr, pWnd);
        EXPECT_EQ(pWnd, t->GetTableCell(c.cell)->m_pEditWnd);
        EXPECT_EQ(pWnd, t->m_pEditWnd);
        // The cell left behind is closed; hitting the edited cell again
        // opens nothing.
        EXPECT_EQ(nullptr, t->GetTableCell(1 - c.cell)->m_pEditWnd);
        if (before == pWnd)
        {
            EXPECT_EQ(nOpened, services.calls.size());
        }
    }
}

} // namespace

} // namespace element_edit_test
