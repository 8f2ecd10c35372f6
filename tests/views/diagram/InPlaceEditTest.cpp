// In-place editing on a sample document opened as the program opens it, over
// a real view window with the real editors: Tab walks table and grid cells,
// typed text reaches the table's snapshot, a card is drawn around its entry
// and a rich-text window follows its frame. Screenshots go into the build
// folder.
#include "document/OlvoDoc.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/os/Profile.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "ui/controls/DateBox.h"
#include "ui/controls/SpinBox.h"
#include "ui/controls/TextEntry.h"
#include "views/diagram/DiagramElementServices.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace in_place_edit_test
{

namespace fs = std::filesystem;

namespace
{

using namespace ElementKind;

// Samples are read from the source tree, so the tests find them whatever the working directory is.
const fs::path kSamples = fs::path(TIVANE_SOURCE_DIR) / "samples";

// Sends the key to the Qt widget behind the window. Pass the editor as it is now: Tab replaces the
// table's editor, so a pointer kept from before a Tab may no longer be the one to type into.
void Key(CWnd* pWnd, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    SendKey(pWnd->GetWidget(), key, mods, text);
}

// Takes digits only, because the key code is counted from Qt::Key_0: '8' lies 8 past '0' and gives
// Qt::Key_8. The character goes along as the event's text too.
void TypeDigits(CWnd* pWnd, const char* digits)
{
    for (const char* p = digits; *p; ++p)
        Key(pWnd, Qt::Key_0 + (*p - '0'), Qt::NoModifier, QString(QChar(*p)));
}

// Several rounds, so that events posted while earlier ones are handled get their turn before the
// test looks at the result.
void Pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The result of the save is not checked, so a picture that can't be written does not fail a test.
void SaveScreenshot(const QImage& image, const char* name)
{
    image.save(QString::fromStdString((fs::path(TIVANE_BINARY_DIR) / name).string()));
}

// The cell whose editor is the table's (or grid's) editor; -1 when none.
int EditedCell(COlvoObject& e, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        // Grid cells and table cells are fetched by different calls, so nCount has to fit the
        // kind: GridCellCount for a grid, GetTableEntryCount() for a table.
        COlvoObject* p = e.IsGrid(true) ? e.GetGridCell(i) : e.GetTableCell(i);
        // The cell's own editor must be non-null before it is compared. Otherwise, with no editing
        // under way, the first cell without an editor would equal the table's null editor and give
        // 0 instead of -1.
        if (p && p->m_pEditWnd && p->m_pEditWnd == e.m_pEditWnd)
            return i;
    }
    return -1;
}

// The order matters: profile, settings, painters and services are in place before the view is
// made, and TearDown undoes them in reverse. Documents are opened by each test itself, through
// Open.
class InPlaceEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        OpenProgramProfile();
        ReadProgramSettings();
        RegisterKindPainters();
        SetElementServices(&services);
        // The edit state is static, hence shared by the tests of a run. It is cleared here and
        // again in TearDown, so that none starts with another's editing.
        COlvoObject::ResetEditState();
        // The view is created visible because Shot leaves out children that are not visible, and a
        // Qt child counts as visible only if its parents are. A failure here keeps the test body
        // from running.
        ASSERT_TRUE(
            view.CreateEx(0, nullptr, "diagram", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1200, 900), nullptr, 0));
    }
    // The view goes first and its pending events are handled while the element services and the
    // profile are still there.
    void TearDown() override
    {
        view.DestroyWindow();
        Pump();
        COlvoObject::ResetEditState();
        SetElementServices(nullptr);
        CloseProfile();
    }

    void Open(const char* pszName) { ASSERT_TRUE(doc.OnOpenDocument((kSamples / pszName).c_str())) << pszName; }

    // Takes the kind test as a member pointer and returns the first element in the document's
    // order that passes it, or null. Callers assert on the result before using it.
    COlvoObject* Find(bool (COlvoObject::*pIs)(bool) const)
    {
        for (COlvoObject* p = doc.GetFirstObjectOf(0); p; p = p->GetNext())
            if ((p->*pIs)(true))
                return p;
        return nullptr;
    }

    // The view as it shows: the page's elements drawn at the zoom, the
    // editors over them.
    QImage Shot(int nZoom)
    {
        CBitmapDC dc(nullptr, CRect(0, 0, 1200, 900), RGB(255, 255, 255));
        for (COlvoObject* p = doc.GetFirstObjectOf(0); p; p = p->GetNext())
            p->DrawCombined(&dc, nZoom, 0, true, nullptr, nullptr, true);
        // Drawing may move or repaint an editor window, so those events are handled before the
        // children are grabbed.
        Pump();
        // A deep copy: painting the editors onto it leaves the DC's pixels alone, and it outlives
        // the DC.
        QImage image = dc.GetPixels()->copy();
        QPainter painter(&image);
        // Direct children are enough, since grab() renders a widget together with its own
        // children. A grandchild's pos() would also be relative to the wrong parent.
        for (QWidget* pChild : view.GetWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (pChild->isVisible())
                painter.drawImage(pChild->pos(), pChild->grab().toImage());
        return image;
    }

    // Members are destroyed from the last to the first, so the view goes before the document, and
    // the document before the services.
    CScratchFolder scratch;
    CMessageCapture messages;
    CDiagramElementServices services;
    COlvoDoc doc;
    CWnd view;
};

TEST_F(InPlaceEditTest, TabAndShiftTabWalkTheCellsOfATable)
{
    Open("table-picture-qr.tvx");
    COlvoObject* table = Find(&COlvoObject::IsTable);
    ASSERT_NE(nullptr, table);
    const int n = table->GetTableEntryCount();
    // The edit begins at zoom 50, unlike the other tests here, which use 100.
    CWnd* pFirst = table->BeginInPlaceEdit(&view, 50, false, false);
    ASSERT_NE(nullptr, dynamic_cast<CTextEntry*>(pFirst));
    const int first = EditedCell(*table, n);
    ASSERT_LE(0, first);

    std::vector<int> walked{first};
    for (int k = 0; k < 3; ++k)
    {
        // The editor is read from the table anew on each pass, because the Tab before has moved
        // the editing to another cell.
        Key(table->m_pEditWnd, Qt::Key_Tab, Qt::NoModifier, "\t");
        Pump();
        walked.push_back(EditedCell(*table, n));
    }
    // Indexes must rise strictly but may skip cells. A -1 for lost editing would break the rise as
    // well.
    for (size_t k = 1; k < walked.size(); ++k)
        EXPECT_LT(walked[k - 1], walked[k]) << k;
    // Only the cell being edited has an entry.
    int nOpen = 0;
    for (int i = 0; i < n; ++i)
        nOpen += table->GetTableCell(i)->m_pEditWnd ? 1 : 0;
    EXPECT_EQ(1, nOpen);

    // Qt reports Shift+Tab as Key_Backtab. After three Tabs the editing stands at walked[3], so
    // one step back is walked[2].
    Key(table->m_pEditWnd, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    Pump();
    EXPECT_EQ(walked[2], EditedCell(*table, n));
    table->EndInPlaceEdit();
    Pump();
    EXPECT_FALSE(table->IsEditing());
}

TEST_F(InPlaceEditTest, TypedTextReachesTheTableSnapshot)
{
    Open("table-picture-qr.tvx");
    COlvoObject* table = Find(&COlvoObject::IsTable);
    ASSERT_NE(nullptr, table);
    table->m_bDisposeCache = 0;
    ASSERT_NE(nullptr, table->BeginInPlaceEdit(&view, 100, false, false));
    // The cast down to CBitmapDC gives access to the pixels and is unchecked, so the cache has to
    // be a CBitmapDC.
    auto* pSnapshot = static_cast<CBitmapDC*>(static_cast<CDC*>(table->m_pDrawCache));
    ASSERT_NE(nullptr, pSnapshot);
    const int n = table->GetTableEntryCount();
    COlvoObject* cell = table->GetTableCell(EditedCell(*table, n));
    // Taken at zoom 100, the zoom of the edit, so that the rectangle fits the snapshot's pixels.
    const CRect rc = cell->GetRect(100, true, false, false, true);
    // Counts pixels with red below 128, leaving out one pixel on each side so that the cell's
    // border is not taken for text.
    auto ink = [&] {
        int nDark = 0;
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
            for (int x = rc.left + 1; x < rc.right - 1; ++x)
                nDark += GetRValue(pSnapshot->GetPixel(x, y)) < 128 ? 1 : 0;
        return nDark;
    };
    const int before = ink();
    const QImage snapshotBefore = pSnapshot->GetPixels()->copy();
    const std::string old = cell->GetText(false);
    TypeDigits(table->m_pEditWnd, "8888");
    // Tab leaves the cell. The pointer in cell still means the one typed into, whose text and
    // picture are checked next.
    Key(table->m_pEditWnd, Qt::Key_Tab, Qt::NoModifier, "\t");
    Pump();
    EXPECT_NE(old, cell->GetText(false));
    // The snapshot must be the same object, updated in place; the margin of 20 dark pixels keeps a
    // few stray ones from passing as four digits.
    EXPECT_EQ(pSnapshot, table->m_pDrawCache);
    EXPECT_LT(before + 20, ink());
    SaveScreenshot(snapshotBefore, "inplace-table-snapshot-before.png");
    SaveScreenshot(pSnapshot->GetPixels()->copy(), "inplace-table-snapshot-after.png");
    SaveScreenshot(Shot(100), "inplace-table-snapshot.png");
    table->EndInPlaceEdit();
}

TEST_F(InPlaceEditTest, TabWalksTheCellsOfAGrid)
{
    Open("affinity-diagram.tvx");
    // The sample supplies just the document and its style table; the grid is built here, and its
    // cells are created before it is added.
    auto* grid = new COlvoObject(Grid, &doc.GetStyleTable());
    grid->m_ObjectData.Rect = RECT{100, 100, 400, 250};
    grid->CreateCells();
    doc.AddObject(grid);
    ASSERT_NE(nullptr, grid->GetGridCells());
    ASSERT_NE(nullptr, grid->BeginInPlaceEdit(&view, 100, false, false));
    EXPECT_EQ(0, EditedCell(*grid, COlvoObject::GridCellCount));
    std::vector<int> walked;
    for (int k = 0; k < COlvoObject::GridCellCount; ++k)
    {
        Key(grid->m_pEditWnd, Qt::Key_Tab, Qt::NoModifier, "\t");
        Pump();
        // Recorded after each Tab, so the starting cell 0 appears last, not first.
        walked.push_back(EditedCell(*grid, COlvoObject::GridCellCount));
    }
    // Round the nine cells and back to the first.
    EXPECT_EQ(0, walked.back());
    // Sorting checks that each cell was visited exactly once without fixing the order of the walk.
    std::vector<int> sorted(walked);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}), sorted);
    // The walk ended on cell 0 as walked[8], so one step back is walked[7], which is GridCellCount
    // - 2.
    Key(grid->m_pEditWnd, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    Pump();
    EXPECT_EQ(walked[COlvoObject::GridCellCount - 2], EditedCell(*grid, COlvoObject::GridCellCount));
    grid->EndInPlaceEdit();
}

TEST_F(InPlaceEditTest, ACardUnderEditIsDrawnAroundItsEntry)
{
    Open("affinity-diagram.tvx");
    COlvoObject* card = Find(&COlvoObject::IsPlainCard);
    ASSERT_NE(nullptr, card);
    CWnd* pEntry = card->BeginInPlaceEdit(&view, 100, false, false);
    ASSERT_NE(nullptr, pEntry);
    // The entry made wider than the card: the card's frame follows it.
    CRect rcEntry;
    pEntry->GetWindowRect(&rcEntry);
    // GetWindowRect gives screen coordinates while MoveWindow takes the parent's, hence the
    // conversion between them.
    view.ScreenToClient(&rcEntry);
    rcEntry.right += 120;
    pEntry->MoveWindow(&rcEntry);
    CBitmapDC dc(nullptr, CRect(0, 0, 1200, 900), RGB(255, 255, 255));
    card->Draw(&dc, 100, 0, true, nullptr, nullptr);
    // One pixel row through the entry's middle is scanned. An entry that ended at x 300 now ends
    // at 420, so the last painted pixel must lie at 420 or beyond.
    const int y = rcEntry.CenterPoint().y;
    int nRightmost = 0;
    for (int x = 0; x < 1200; ++x)
        if (dc.GetPixel(x, y) != RGB(255, 255, 255))
            nRightmost = x;
    EXPECT_LE(rcEntry.right, nRightmost);
    SaveScreenshot(Shot(100), "inplace-card.png");
    card->EndInPlaceEdit();
}

TEST_F(InPlaceEditTest, ARichTextWindowFollowsItsFrame)
{
    Open("affinity-diagram.tvx");
    auto* frame = new COlvoObject(RichTextBox, &doc.GetStyleTable(), COlvoObject::DefaultCardChars,
                                  COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, &view);
    frame->m_ObjectData.Rect = RECT{200, 300, 500, 400};
    doc.AddObject(frame);
    CRichTextBox* pBox = GetRichTextBox(*frame);
    ASSERT_NE(nullptr, pBox);
    // The box must have its window before any editing begins, and BeginInPlaceEdit then returns
    // that same box instead of a new editor.
    ASSERT_NE(nullptr, pBox->GetSafeHwnd());
    ASSERT_EQ(pBox, frame->BeginInPlaceEdit(&view, 100, false, false));
    EXPECT_TRUE(frame->IsEditing());

    const auto windowAt = [&] {
        CRect rc;
        pBox->GetWindowRect(&rc);
        view.ScreenToClient(&rc);
        return rc;
    };
    // Drawn where it now stands, the window moves with the frame.
    frame->m_ObjectData.Rect = RECT{260, 340, 560, 440};
    // Called for the drawing it does; the picture is dropped. The frame has moved by 60 right and
    // 40 down, and its window should follow.
    Shot(100);
    CRect body = frame->GetBodyRect(100, true);
    const RECT m = frame->GetTextMarginRaw();
    // The window's corner is the body's corner moved in by the text margins. Position alone is
    // compared, not size.
    body.DeflateRect(m.left, m.top, m.right, m.bottom);
    EXPECT_EQ(body.TopLeft(), windowAt().TopLeft());
    EXPECT_EQ(frame->GetStyle()->Background == CLR_NONE ? CLR_NONE : frame->GetStyle()->Background,
              pBox->GetBackgroundColor());
    EXPECT_FALSE(frame->EndInPlaceEdit());
    EXPECT_FALSE(frame->IsEditing());
}

} // namespace

namespace
{

// The chart's number and date cells open their own editors over the view:
// the attainment column counts 0 to 100, a date cell offers a date box.
TEST_F(InPlaceEditTest, GanttCellsOpenTheirOwnEditors)
{
    Open("gantt-chart.tvx");
    COlvoObject* chart = Find(&COlvoObject::IsTable);
    ASSERT_NE(nullptr, chart);
    ASSERT_TRUE(chart->IsGanttChart());
    const TableSheetProperty& sheet = chart->m_ObjectData.Property.TableSheet;
    const int nCols = sheet.ColCount;
    const int row = COlvoObject::GanttFirstTaskRow;
    ASSERT_NE(0, sheet.AttainCol);
    // Cells are numbered row by row: with 10 columns, row 2 and column 3 would be cell 23. The
    // role column is checked for 0 before it is converted.
    COlvoObject* attain = chart->GetTableCell(row * nCols + COlvoObject::GanttRoleColumn(sheet.AttainCol));
    ASSERT_EQ(3u, attain->GetAutoExpandRaw());
    COlvoObject::ResetEditState();
    // The editor is made on the cell itself, not through the chart's BeginInPlaceEdit, so it is
    // also closed on the cell.
    auto* pSpin = dynamic_cast<CSpinBox*>(attain->CreateInPlaceEditor(&view, 100, false, false, 0, 0, false));
    ASSERT_NE(nullptr, pSpin);
    // Neither start value is an expected bound, so a range that was not read can't pass.
    int lower = -1;
    int upper = -1;
    pSpin->GetSpin().GetRange32(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(100, upper);
    SaveScreenshot(Shot(100), "inplace-gantt-spin.png");
    // Closing has to clear the cell's editor pointer; the date cell opens its own editor after
    // that.
    attain->CloseInPlaceEditor();
    EXPECT_EQ(nullptr, attain->m_pEditWnd);

    ASSERT_NE(0, sheet.StartCol);
    COlvoObject* start = chart->GetTableCell(row * nCols + COlvoObject::GanttRoleColumn(sheet.StartCol));
    ASSERT_EQ(4u, start->GetAutoExpandRaw());
    ASSERT_NE(nullptr, dynamic_cast<CDateBox*>(start->CreateInPlaceEditor(&view, 100, false, false, 0, 0, false)));
    SaveScreenshot(Shot(100), "inplace-gantt-date.png");
    start->CloseInPlaceEditor();
    EXPECT_EQ(nullptr, start->m_pEditWnd);
}

} // namespace

} // namespace in_place_edit_test
