// Keys and the wheel on a real diagram view: arrow keys move the selection
// in one undo step per burst of presses, the snap step and its multipliers,
// the cursors of the modifier keys, Delete's command, the wheel's lines and
// the timers that end keyboard moves and wheel scrolling.
#include "foundation/files/TempFiles.h"
#include "framework/win/Keys.h"
#include "model/settings/ProgramSettings.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/filedialogs/ImportImageDialog.h"

#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

// This file's own names, apart from those of the files built with it.
namespace diagram_keys_test
{

namespace
{

// Counts the mouse moves that reach the view's window procedure.
int g_nMoves = 0;
// The procedure that CountingProc stood in for. It has to be saved before CountingProc is
// installed, since each message the view gets is passed on through it.
WNDPROC g_pfnViewProc = nullptr;

LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Counted before the message goes on, so the view still handles the move as usual and the
    // count does not depend on what it does with it.
    if (m == WM_MOUSEMOVE)
        ++g_nMoves;
    return CallWindowProc(g_pfnViewProc, h, m, w, l);
}

// Runs each test on default program settings and with no key left down. The helpers send key and
// wheel events to the view's widget, so what is tested is the whole way from the toolkit's event
// to the moved element, the cursor or the scroll position.
class DiagramKeysTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // The settings are shared by the whole program. They are reset before and after each test,
        // so that neither an earlier test's values nor this one's leak into the next.
        GetProgramSettings() = ProgramSettings();
        // Undo snapshots need the private temporary folder, which an earlier
        // test's scratch folder may have taken with it.
        std::error_code ec;
        // The error code overload does not throw. A folder that already exists is no error either,
        // so the call can be made for each test.
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
    }
    void TearDown() override
    {
        // A test can end with a modifier still down, for example when an assertion stops it
        // between a press and its release. An all-zero state lets the next test start with each
        // key up.
        BYTE none[256] = {};
        SetKeyboardState(none);
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
    }

    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        PumpPending();
        return view;
    }
    void Select(std::initializer_list<COlvoObject*> elements)
    {
        // Replaces the selection rather than adding to it. The elements are marked directly, past
        // the view, so the view has to be told afterwards through SyncSelection. An empty list
        // leaves nothing selected.
        m_doc->DeselectAll();
        for (COlvoObject* p : elements)
            p->SetSelect(true);
        m_pDiagram->SyncSelection();
    }
    // The grid shown with a size class, or hidden.
    void SetGrid(bool bShown, int nClass)
    {
        // The present grid is read only to hand its type and colour back unchanged. The shown flag
        // and the size class are the values the tests vary.
        int nUnit = 0;
        int nType = 0;
        int nStep = 0;
        COLORREF color = 0;
        m_doc->GetGrid(&nUnit, &nType, &nStep, &color);
        m_doc->SetGrid(bShown ? 1 : 0, 0, nType, nClass, color);
    }

    // A key press as the toolkit delivers it (with its modifier keys'
    // presses, so the keyboard state follows), auto-repeated or not, and
    // its release.
    void KeyDown(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool bRepeat = false)
    {
        // QTest::keyPress has no way to mark a press as auto-repeated. A repeat is therefore built
        // by hand, with the last argument of QKeyEvent set, and sent straight to the widget.
        if (!bRepeat)
        {
            QTest::keyPress(ViewWidget(), key, mods);
            return;
        }
        QKeyEvent event(QEvent::KeyPress, key, mods, QString(), true);
        QCoreApplication::sendEvent(ViewWidget(), &event);
    }
    void KeyUp(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyRelease(ViewWidget(), key, mods); }
    void Tap(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(ViewWidget(), key, mods); }
    void Wheel(int nDelta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The position is fixed and lies over the view. The delta goes in as the vertical angle,
        // where Qt counts 120 for one notch of an ordinary wheel; a positive value turns away from
        // the user.
        const QPointF at(200, 200);
        QWheelEvent event(at, ViewWidget()->mapToGlobal(at), QPoint(), QPoint(0, nDelta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ViewWidget(), &event);
    }
    // Measured at 100 percent whatever the view's zoom, so results compare directly with the
    // rectangles given to AddElement.
    static CPoint TopLeft(COlvoObject* p) { return p->GetRect(100, true, false, false, true).TopLeft(); }
};

// ---- arrow keys

TEST_F(DiagramKeysTest, AHeldArrowMovesInOneUndoStepThatAQuickPressJoinsAndTimerSixEnds)
{
    CDiagramView& view = OpenAt100();
    // With the grid hidden the size class plays no part and a plain arrow moves by 1, which keeps
    // the sums below simple.
    SetGrid(false, 2);
    COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 160));
    Select({pBox});

    // One press and two repeats move the box three times by 1, from x 100 to 103. They share one
    // undo step, because the burst lasts until the timer's handler runs, not until the key comes
    // up.
    KeyDown(Qt::Key_Right);
    KeyDown(Qt::Key_Right, Qt::NoModifier, true);
    KeyDown(Qt::Key_Right, Qt::NoModifier, true);
    KeyUp(Qt::Key_Right);
    EXPECT_EQ(TopLeft(pBox), CPoint(103, 100));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
    EXPECT_TRUE(m_doc->IsModified());
    // The area of the keyboard move is what shows that a burst is still open. It stays filled
    // after the release and is emptied by the timer below.
    EXPECT_FALSE(view.GetKeyboardMoveArea().IsRectEmpty());

    // Pressed again before the repaint: the same step.
    Tap(Qt::Key_Down);
    EXPECT_EQ(TopLeft(pBox), CPoint(103, 101));
    EXPECT_EQ(UndoNames().size(), 1u);

    // The handler is called directly instead of waiting for the timer, so the test does not depend
    // on time. After it the next arrow opens a second step.
    view.OnTimer(CDiagramView::kKeyboardMoveTimer);
    EXPECT_TRUE(view.GetKeyboardMoveArea().IsRectEmpty());
    Tap(Qt::Key_Left);
    EXPECT_EQ(TopLeft(pBox), CPoint(102, 101));
    EXPECT_EQ(UndoNames().size(), 2u);

    // Each step gives back what its burst moved.
    // The first undo writes the present state first and comes back once
    // the writer is done.
    CUndoStore::WaitForWriters();
    // Undoes only the last burst, the move left from 103 to 102. The first burst, three to the
    // right and one down, has to stay, which gives (103, 101).
    m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_UNDO, 0), 0);
    CUndoStore::WaitForWriters();
    PumpPending();
    PumpPending();
    // The element is fetched from the document again, so the check does not rely on the old
    // pointer still being good after the undo.
    COlvoObject* pAfter = m_doc->GetFirstObject();
    ASSERT_NE(pAfter, nullptr);
    EXPECT_EQ(TopLeft(pAfter), CPoint(103, 101));
}

TEST_F(DiagramKeysTest, TheStepIsTheGridsTimesFourWithCtrlAndTenWithShift)
{
    OpenAt100();
    // The modifiers multiply the grid's step: Ctrl by 4, Shift by 10, both together by 40. The
    // steps expected for classes 0, 2 and 4 are 4, 16 and 64, so the last case moves the box 64 *
    // 40 = 2560 down.
    const struct
    {
        const char* what;
        bool bGrid;
        int nClass;
        Qt::KeyboardModifiers mods;
        int nMoved;
    } cases[] = {
        {"grid hidden", false, 2, Qt::NoModifier, 1},
        {"Ctrl", false, 2, Qt::ControlModifier, 4},
        {"Shift", false, 2, Qt::ShiftModifier, 10},
        {"Ctrl+Shift", false, 2, Qt::ControlModifier | Qt::ShiftModifier, 40},
        {"grid class 0", true, 0, Qt::NoModifier, 4},
        {"grid class 2", true, 2, Qt::NoModifier, 16},
        {"grid class 4 with Ctrl+Shift", true, 4, Qt::ControlModifier | Qt::ShiftModifier, 64 * 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetGrid(c.bGrid, c.nClass);
        // Each case gets a box of its own at the same place. The boxes of earlier cases stay in
        // the document, but Select drops them from the selection, so they do not move.
        COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 160));
        Select({pBox});
        Tap(Qt::Key_Down, c.mods);
        EXPECT_EQ(TopLeft(pBox), CPoint(100, 100 + c.nMoved));
        // Ends the burst, so that the next case does not join this one's move.
        m_pDiagram->OnTimer(CDiagramView::kKeyboardMoveTimer);
    }
}

TEST_F(DiagramKeysTest, ArrowsMoveTopElementsOnceAndLeaveProtectedOnesAndTheUndoHistoryAlone)
{
    CDiagramView& view = OpenAt100();
    SetGrid(false, 2);
    COlvoObject* pCard = AddElement(2, CRect(100, 100, 200, 160));
    COlvoObject* pChild = AddElement(2, CRect(120, 120, 160, 140));
    pCard->AppendChild(pChild, true);
    // Read after the child was appended, so the checks hold wherever joining the card has put the
    // two.
    const CPoint cardAt = TopLeft(pCard);
    const CPoint childAt = TopLeft(pChild);
    // Both are selected on purpose: the child would move by 2 if it were moved once for itself and
    // once with its card.
    Select({pCard, pChild});
    Tap(Qt::Key_Right);
    // The child follows its card once, not twice.
    EXPECT_EQ(TopLeft(pCard), cardAt + CSize(1, 0));
    EXPECT_EQ(TopLeft(pChild), childAt + CSize(1, 0));
    view.OnTimer(CDiagramView::kKeyboardMoveTimer);

    // A protected element selected while protection was off stays, and
    // the step recorded for it is dropped again.
    COlvoObject* pLocked = AddElement(10, CRect(300, 300, 340, 330));
    pLocked->m_ObjectData.Protect |= ObjectData::ProtectSelect;
    // Protection is ignored just long enough to get the element selected, and is back in force
    // when the key arrives. Only so can a protected element be in the selection here.
    view.SetIgnoreProtection(true);
    Select({pLocked});
    view.SetIgnoreProtection(false);
    // The number is compared, not fixed, since the move of the card above has left a step in the
    // history already.
    const size_t nSteps = UndoNames().size();
    Tap(Qt::Key_Up);
    EXPECT_EQ(TopLeft(pLocked), CPoint(300, 300));
    EXPECT_EQ(UndoNames().size(), nSteps);

    // Nothing selected: nothing happens.
    Select({});
    Tap(Qt::Key_Up);
    EXPECT_EQ(UndoNames().size(), nSteps);
}

TEST_F(DiagramKeysTest, KeysGoToTheEditorWhileAnElementIsEditedInPlace)
{
    OpenAt100();
    SetGrid(false, 2);
    COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 160));
    Select({pBox});
    // Marks the box as edited without opening an editor, which is enough for the view to keep its
    // hands off the arrow key. The pointer state is reached through the class and not through a
    // view, so the mark is taken back by hand.
    CDiagramView::Pointer().pEdited = pBox;
    Tap(Qt::Key_Right);
    CDiagramView::Pointer().pEdited = nullptr;
    EXPECT_EQ(TopLeft(pBox), CPoint(100, 100));
    EXPECT_TRUE(UndoNames().empty());
}

TEST_F(DiagramKeysTest, DeleteSendsTheDeleteCommand)
{
    OpenAt100();
    COlvoObject* pBox = AddElement(10, CRect(100, 100, 200, 160));
    Select({pBox});
    // Emptied first, so that the count below covers only what the Delete key sent.
    m_pMain->commands.clear();
    Tap(Qt::Key_Delete);
    // The view's own delete command took it, as a menu's would go.
    EXPECT_TRUE(pBox->IsDeleted());
    EXPECT_EQ(std::count(m_pMain->commands.begin(), m_pMain->commands.end(), ID_OBJECT_DELETE), 0);
}

// ---- modifier keys and cursors

TEST_F(DiagramKeysTest, ShiftTurnsTheZoomToolsAroundAndMarksAddingWithTheSelectionTool)
{
    CDiagramView& view = OpenAt100();
    // The view's cursor number while Shift is held, and after it is released. The two zoom tools
    // swap 210 and 209, so each shows the other's cursor under Shift.
    const struct
    {
        UINT nTool;
        int nDown;
        int nUp;
    } cases[] = {
        {ID_TOOL_ZOOM_IN, 210, 209},
        {ID_TOOL_ZOOM_OUT, 209, 210},
        {ID_TOOL_SELECT, 236, 265},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTool);
        view.SendMessage(WM_COMMAND, MAKEWPARAM(c.nTool, 0), 0);
        PumpPending();
        KeyDown(Qt::Key_Shift);
        EXPECT_EQ(view.GetViewCursor(), c.nDown);
        KeyUp(Qt::Key_Shift);
        EXPECT_EQ(view.GetViewCursor(), c.nUp);
    }
    // Space shows the panning hand before any press.
    KeyDown(Qt::Key_Space);
    EXPECT_EQ(view.GetViewCursor(), 585);
    KeyUp(Qt::Key_Space);
}

TEST_F(DiagramKeysTest, ModifierKeysSendAMouseMoveAgainOnlyWhileTheMouseIsHeld)
{
    CDiagramView& view = OpenAt100();
    // The order matters: the view's procedure is saved first, because CountingProc calls it from
    // the first message on.
    g_pfnViewProc = reinterpret_cast<WNDPROC>(view.GetWindowLongPtr(GWLP_WNDPROC));
    view.SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
    // Pumps before the count is reset, so moves still waiting from earlier steps are not counted,
    // and again after the keys, so a move that was only posted has arrived when the number is
    // read.
    auto movesAfter = [this](const std::function<void()>& keys) {
        PumpPending();
        g_nMoves = 0;
        keys();
        PumpPending();
        return g_nMoves;
    };
    // Free: the keys only change cursors.
    EXPECT_EQ(movesAfter([this] { Tap(Qt::Key_Control); }), 0);
    EXPECT_EQ(movesAfter([this] { Tap(Qt::Key_Alt); }), 0);

    // The press makes the view capture the mouse, which is checked next. From here a modifier
    // going down or up brings exactly one move, so that a drag can follow the new modifiers
    // without the mouse itself moving.
    Press(CPoint(400, 300));
    ASSERT_EQ(CWnd::GetCapture(), &view);
    EXPECT_EQ(movesAfter([this] { KeyDown(Qt::Key_Control); }), 1);
    // An auto-repeated Ctrl changes nothing about the modifiers, so no move is sent for it.
    EXPECT_EQ(movesAfter([this] { KeyDown(Qt::Key_Control, Qt::ControlModifier, true); }), 0);
    EXPECT_EQ(movesAfter([this] { KeyUp(Qt::Key_Control); }), 1);
    EXPECT_EQ(movesAfter([this] { KeyDown(Qt::Key_Shift); }), 1);
    EXPECT_EQ(movesAfter([this] { KeyUp(Qt::Key_Shift); }), 1);
    EXPECT_EQ(movesAfter([this] { KeyDown(Qt::Key_Alt); }), 1);
    EXPECT_EQ(movesAfter([this] { KeyUp(Qt::Key_Alt); }), 1);
    Release(CPoint(400, 300));
    // The view gets its own procedure back before the harness takes it down.
    view.SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnViewProc));
}

// ---- the wheel

TEST_F(DiagramKeysTest, EachNotchOfTheWheelScrollsOneLineAndPartsOfANotchAddUp)
{
    CDiagramView& view = OpenDiagram();
    // At 400 percent the page is larger than the window both ways. Without a scroll range the
    // wheel would have nothing to move, hence the assertions.
    view.SetZoom(0, 400, nullptr);
    PumpPending();
    ASSERT_TRUE(view.HasScrollRange(true));
    ASSERT_TRUE(view.HasScrollRange(false));
    const int nLine = view.GetCurrentScrollLineStep();
    ASSERT_GT(nLine, 0);
    // Four lines in from the start on both axes, so there is room to scroll back as well as
    // forward.
    view.SetScrollPosition(true, 4 * nLine, true);
    view.SetScrollPosition(false, 4 * nLine, true);
    PumpPending();
    CPoint start = view.GetScrollPosition();

    // A negative delta scrolls down, so one notch of -120 adds one line to the vertical position.
    // The flag for wheel scrolling stays set until the end timer is handled.
    Wheel(-120);
    EXPECT_EQ(view.GetScrollPosition(), start + CSize(0, nLine));
    EXPECT_TRUE(CDiagramDrawState::Get().bWheelScrollV);
    view.OnTimer(CDiagramView::kWheelEndTimer);
    EXPECT_FALSE(CDiagramDrawState::Get().bWheelScrollV);

    start = view.GetScrollPosition();
    // Three parts of 30 make 90, less than a notch, so nothing moves yet. The fourth brings the
    // sum to 120 and scrolls one line, upwards this time as the delta is positive.
    for (int i = 0; i < 3; ++i)
        Wheel(30);
    EXPECT_EQ(view.GetScrollPosition(), start);
    Wheel(30);
    EXPECT_EQ(view.GetScrollPosition(), start - CSize(0, nLine));

    // Ctrl turns the wheel sideways.
    start = view.GetScrollPosition();
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(view.GetScrollPosition(), start + CSize(nLine, 0));
    EXPECT_TRUE(CDiagramDrawState::Get().bWheelScrollH);
    view.OnTimer(CDiagramView::kWheelEndTimer);
    EXPECT_FALSE(CDiagramDrawState::Get().bWheelScrollH);
}

TEST_F(DiagramKeysTest, TheWheelDoesNothingWhileTheMouseIsHeld)
{
    CDiagramView& view = OpenDiagram();
    view.SetZoom(0, 400, nullptr);
    PumpPending();
    view.SetScrollPosition(true, 200, true);
    const CPoint start = view.GetScrollPosition();
    // The capture alone stands for a held button here; no press is sent that could start a drag
    // and scroll by itself.
    view.SetCapture();
    Wheel(-120);
    ReleaseCapture();
    EXPECT_EQ(view.GetScrollPosition(), start);
}

// ---- picture files inserted by timer 8

TEST_F(DiagramKeysTest, QueuedPicturesBecomeFramesAndOnlyTheProgramsOwnTemporaryFilesAreDeleted)
{
    CDiagramView& view = OpenAt100();
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::filesystem::path user = std::filesystem::path(TIVANE_BINARY_DIR) / "keys-user-picture.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(user.string()), "BMP"));
    // The second picture lies under a temporary name made by the program itself. That is what sets
    // it apart from the user's file, which must survive being inserted.
    const CString own = MakeTempFileName("Pic");
    ASSERT_FALSE(own.IsEmpty());
    ASSERT_TRUE(picture.save(QString::fromLocal8Bit(own.GetString()), "BMP"));
    // Past the limit of a picture file: refused with a message, not read.
    const std::filesystem::path huge = std::filesystem::path(TIVANE_BINARY_DIR) / "keys-huge-picture.bmp";
    {
        // Opening and closing the stream creates an empty file, which resize_file needs to find.
        std::ofstream out(huge, std::ios::binary);
    }
    // One byte over the limit is the smallest size to be refused. The file holds no picture, which
    // does not matter as it is turned down for its size.
    std::filesystem::resize_file(huge, CImportImageDialog::kMaxPictureBytes + 1);

    CMessageCapture messages;
    // Four kinds of file in one queue: the user's own, a temporary one, one that does not exist
    // and one too large. A single run of the timer's handler has to deal with each in its own way.
    view.QueuePictureFile(user.string().c_str(), CPoint(200, 200));
    view.QueuePictureFile(own, CPoint(400, 300));
    view.QueuePictureFile("/nonexistent/none.bmp", CPoint(10, 10));
    view.QueuePictureFile(huge.string().c_str(), CPoint(10, 10));
    view.OnTimer(CDiagramView::kPictureQueueTimer);

    // A file not there yet stays queued, for a while.
    EXPECT_EQ(view.GetQueuedPictureCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(user));
    EXPECT_FALSE(std::filesystem::exists(own.GetString()));
    // The one message is about the file that is too large. The missing file is not reported, since
    // it is still queued.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("keys-huge-picture.bmp"), std::string::npos);
    std::vector<COlvoObject*> frames;
    for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
        frames.push_back(p);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0]->IsPictureBox());
    EXPECT_EQ(frames[0]->GetPictureSize(), CSize(40, 20));
    // The picture of 40 by 20 is centred on the point it was queued with: 200 less and plus 20
    // across, 200 less and plus 10 down.
    EXPECT_EQ(frames[0]->GetRect(100, true, false, false, true), CRect(180, 190, 220, 210));
    EXPECT_EQ(frames[1]->GetRect(100, true, false, false, true).CenterPoint(), CPoint(400, 300));
    EXPECT_TRUE(frames[0]->IsSelected() && frames[1]->IsSelected());
    // Both new frames end up selected, with the one inserted last as the current element.
    EXPECT_EQ(view.GetCurrentObject(), frames[1]);
    EXPECT_EQ(view.GetSelectedCount(), 2);
    EXPECT_TRUE(m_doc->IsModified());
    // The program leaves the user's file in place, so the test clears up after itself.
    std::filesystem::remove(user);
    std::filesystem::remove(huge);
}

} // namespace

} // namespace diagram_keys_test
