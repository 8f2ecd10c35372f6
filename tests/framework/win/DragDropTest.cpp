// Drag and drop driven offscreen: Qt's drag loop cannot run there, so the
// target hears synthesised Qt drag events and the source's drag runs
// through a runner that delivers them to another window, as Qt's loop would.
#include "framework/win/DragDrop.h"
#include "framework/win/Clipboard.h"
#include "framework/win/ListBox.h"
#include "framework/win/Menu.h"
#include "framework/win/View.h"
#include "framework/win/Wnd.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtApp.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace drag_drop_test
{

namespace
{

// A target with the program's rule: Ctrl and Shift link, Ctrl copies,
// anything else moves; it records what it hears.
class CRecordingTarget : public COleDropTarget
{
public:
    // Handler names in the order heard. Tests compare the whole list, so an extra, missing or
    // misplaced call fails them.
    std::vector<std::string> calls;
    DWORD lastKeyState = 0;
    CPoint lastPoint{-1, -1};
    // While set, Answer gives DROPEFFECT_NONE, but the key state and point are still recorded.
    bool bRefuse = false;
    // Kept from the enter and the moves, because the drop comes after the button is let go and
    // OnDropEx is given no key state to read it from.
    bool bRightDrag = false;
    std::vector<QByteArray> dropped; // the registered format's bytes
    CString droppedText;
    std::vector<std::string> droppedFiles;
    // The right-drag menu's choice, a command id.
    UINT nMenuChoice = 0;

    // The flag is cleared before Answer, which can set it but not clear it. Otherwise a left drag
    // following a right one would open the menu.
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) override
    {
        calls.push_back("enter");
        bRightDrag = false;
        return Answer(pWnd, pData, dwKeyState, point);
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) override
    {
        calls.push_back("over");
        return Answer(pWnd, pData, dwKeyState, point);
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    // Returning -1 is the framework's sign that this handler did not take the drop, and OnDrop is
    // then asked. A left drag therefore ends in "drop", while a right drag ends in "menu" and the
    // returned effect is final.
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pData, DROPEFFECT dropDefault, DROPEFFECT, CPoint point) override
    {
        if (!bRightDrag)
            return static_cast<DROPEFFECT>(-1);
        calls.push_back("menu");
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, "Move here");
        menu.AppendMenu(MF_STRING, 2, "Copy here");
        menu.AppendMenu(MF_STRING, 3, "Create shortcut here");
        menu.AppendMenu(MF_STRING, 4, "Cancel");
        // This must be arranged before TrackPopupMenu, which does not return until the menu has
        // closed.
        ChooseWhenShown(nMenuChoice);
        // With TPM_RETURNCMD the result is the chosen command id, or 0 when the menu closes
        // without a choice, and no command message is sent.
        const UINT nCmd = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 0, 0, pWnd));
        // Indexed by command id: 0 for no choice, then the four items in menu order. Choice 2
        // gives effects[2], a copy; both 0 and 4 (Cancel) give no effect.
        const DROPEFFECT effects[] = {DROPEFFECT_NONE, DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK,
                                      DROPEFFECT_NONE};
        // The bound keeps an id of 5 or more from reading past the table; it counts as no effect.
        const DROPEFFECT chosen = nCmd < std::size(effects) ? effects[nCmd] : DROPEFFECT_NONE;
        // A cancelled menu leaves the data unread, which the right-drag test sees as an empty
        // droppedText.
        if (chosen != DROPEFFECT_NONE)
            Read(pData);
        (void)dropDefault;
        (void)point;
        return chosen;
    }
    // The drop's own point replaces the one from the last move, so a test can tell the two apart,
    // as with (30,40) and then (31,41).
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint point) override
    {
        calls.push_back("drop");
        lastPoint = point;
        Read(pData);
        return TRUE;
    }

private:
    // Shared by enter and over. The keys, point and right button are noted before the refusal is
    // looked at, so a refusing target still shows what it was told.
    DROPEFFECT Answer(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint point)
    {
        lastKeyState = dwKeyState;
        lastPoint = point;
        if (dwKeyState & MK_RBUTTON)
            bRightDrag = true;
        if (bRefuse)
            return DROPEFFECT_NONE;
        // Both keys are tested before Ctrl alone, or Ctrl+Shift would come out as a copy. Shift
        // alone and Alt fall through to the move.
        if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT))
            return DROPEFFECT_LINK;
        if (dwKeyState & MK_CONTROL)
            return DROPEFFECT_COPY;
        return DROPEFFECT_MOVE;
    }
    // Tries three formats in turn. A format the data does not hold gives a null handle and leaves
    // its field as it was. The blocks handed out are the reader's to release, so each branch ends
    // by doing so.
    void Read(COleDataObject* pData)
    {
        const CLIPFORMAT cf = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tivane Test Shapes"));
        if (HGLOBAL h = pData->GetGlobalData(cf))
        {
            // The length comes from the block's size and not from a closing zero, so zero bytes
            // inside the data are kept. The bytes are copied before the block is unlocked and
            // freed.
            dropped.emplace_back(static_cast<const char*>(GlobalLock(h)), static_cast<qsizetype>(GlobalSize(h)));
            GlobalUnlock(h);
            GlobalFree(h);
        }
        if (HGLOBAL h = pData->GetGlobalData(CF_TEXT))
        {
            // Reads up to the first zero, so whoever fills CF_TEXT has to include the closing zero
            // in the block.
            droppedText = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
            GlobalFree(h);
        }
        if (HDROP h = pData->GetGlobalData(CF_HDROP))
        {
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT n = DragQueryFile(h, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < n; ++i)
            {
                char name[260];
                DragQueryFile(h, i, name, sizeof name);
                droppedFiles.emplace_back(name);
            }
            // DragFinish releases the block itself; a GlobalFree as well would free it twice.
            DragFinish(h);
        }
    }
};

// What the event says after the widget has handled it. A leave has no action, so it is reported
// with Qt::IgnoreAction.
struct DragOutcome
{
    bool bAccepted;
    Qt::DropAction action;
};

// One Qt drag event sent to a widget, as Qt's drag loop sends it.
DragOutcome SendDrag(QWidget* pWidget, QEvent::Type type, QPoint at, const QMimeData* pData,
                     Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                     Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A leave event carries neither position nor data, so the other arguments are ignored here and
    // callers pass an empty point and a null pData.
    if (type == QEvent::DragLeave)
    {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(pWidget, &leave);
        return {leave.isAccepted(), Qt::IgnoreAction};
    }
    // The event can live on the stack because sendEvent returns after the handlers have run; the
    // acceptance and action read next are their final answer.
    if (type == QEvent::DragEnter)
    {
        QDragEnterEvent e(at, allowed, pData, buttons, modifiers);
        QCoreApplication::sendEvent(pWidget, &e);
        return {e.isAccepted(), e.dropAction()};
    }
    if (type == QEvent::DragMove)
    {
        QDragMoveEvent e(at, allowed, pData, buttons, modifiers);
        QCoreApplication::sendEvent(pWidget, &e);
        return {e.isAccepted(), e.dropAction()};
    }
    // Any type other than leave, enter and move is sent as a drop. QDropEvent takes its position
    // as QPointF, unlike the two events above.
    QDropEvent e(QPointF(at), allowed, pData, buttons, modifiers);
    QCoreApplication::sendEvent(pWidget, &e);
    return {e.isAccepted(), e.dropAction()};
}

// Gives each test two top-level windows side by side, a recording target registered on the second,
// and plain text to drag.
class DragDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, so this comes before both
        // windows.
        EnsureQtApp();
        ASSERT_TRUE(
            source.CreateEx(0, nullptr, "source", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
        ASSERT_TRUE(
            target.CreateEx(0, nullptr, "target", WS_OVERLAPPED | WS_VISIBLE, CRect(300, 0, 500, 150), nullptr, 0));
        ASSERT_TRUE(dropTarget.Register(&target));
        data.setText(QStringLiteral("plain"));
    }
    void TearDown() override
    {
        // The runner goes first because the one made by DeliverTo holds a bare pointer to the
        // target's widget. The drop target is then taken off its window while that window still
        // exists.
        AfxSetDragRunner({});
        dropTarget.Revoke();
        target.DestroyWindow();
        source.DestroyWindow();
    }

    // Events are sent straight to this widget, so no hit testing by screen position takes part.
    QWidget* TargetWidget() const { return target.GetWidget(); }

    CWnd source;
    CWnd target;
    CRecordingTarget dropTarget;
    QMimeData data;
};

TEST_F(DragDropTest, EffectFollowsTheKeysAndTheTargetHearsThemInClientCoordinates)
{
    // keyState is the exact set of MK_ flags the target must be told, and action is what the Qt
    // event must carry back.
    struct Row
    {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        DWORD keyState;
        Qt::DropAction action;
    };
    const Row rows[] = {
        {"no key moves", Qt::NoModifier, MK_LBUTTON, Qt::MoveAction},
        {"Ctrl copies", Qt::ControlModifier, MK_LBUTTON | MK_CONTROL, Qt::CopyAction},
        {"Shift moves", Qt::ShiftModifier, MK_LBUTTON | MK_SHIFT, Qt::MoveAction},
        {"Ctrl+Shift links", Qt::ControlModifier | Qt::ShiftModifier, MK_LBUTTON | MK_CONTROL | MK_SHIFT,
         Qt::LinkAction},
        {"Alt is told as MK_ALT", Qt::AltModifier, MK_LBUTTON | MK_ALT, Qt::MoveAction},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The same target serves all rows, so its record starts empty each time. No leave is sent
        // between rows, since the drop has already ended the drag.
        dropTarget.calls.clear();
        const DragOutcome entered =
            SendDrag(TargetWidget(), QEvent::DragEnter, QPoint(10, 20), &data,
                     Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::LeftButton, row.modifiers);
        EXPECT_TRUE(entered.bAccepted);
        EXPECT_EQ(entered.action, row.action);
        const DragOutcome over =
            SendDrag(TargetWidget(), QEvent::DragMove, QPoint(30, 40), &data,
                     Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::LeftButton, row.modifiers);
        EXPECT_TRUE(over.bAccepted);
        EXPECT_EQ(over.action, row.action);
        EXPECT_EQ(dropTarget.lastKeyState, row.keyState);
        EXPECT_EQ(dropTarget.lastPoint, CPoint(30, 40));
        // A drop follows the release of the button, so it is sent with Qt::NoButton. The action
        // must still match the row, as the modifiers have not changed.
        const DragOutcome dropped =
            SendDrag(TargetWidget(), QEvent::Drop, QPoint(31, 41), &data,
                     Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::NoButton, row.modifiers);
        EXPECT_TRUE(dropped.bAccepted);
        EXPECT_EQ(dropped.action, row.action);
        EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "drop"}));
        EXPECT_EQ(dropTarget.lastPoint, CPoint(31, 41));
    }
}

TEST_F(DragDropTest, AnEffectTheSourceDoesNotAllowIsRefused)
{
    // The source allows copying only; the target would move.
    const DragOutcome entered = SendDrag(TargetWidget(), QEvent::DragEnter, QPoint(5, 5), &data, Qt::CopyAction);
    EXPECT_TRUE(entered.bAccepted); // the moves that follow still come
    // With no key held the target answers move, which is not among the allowed actions, so the
    // event comes back ignored.
    const DragOutcome over = SendDrag(TargetWidget(), QEvent::DragMove, QPoint(6, 6), &data, Qt::CopyAction);
    EXPECT_FALSE(over.bAccepted);
    EXPECT_EQ(over.action, Qt::IgnoreAction);
    // With Ctrl the target copies, which is allowed.
    const DragOutcome copied = SendDrag(TargetWidget(), QEvent::DragMove, QPoint(7, 7), &data, Qt::CopyAction,
                                        Qt::LeftButton, Qt::ControlModifier);
    // A refusal does not last: the next move is judged afresh with its own keys.
    EXPECT_TRUE(copied.bAccepted);
    EXPECT_EQ(copied.action, Qt::CopyAction);
}

TEST_F(DragDropTest, LeavingWithoutDroppingTellsLeaveOnly)
{
    SendDrag(TargetWidget(), QEvent::DragEnter, QPoint(5, 5), &data);
    SendDrag(TargetWidget(), QEvent::DragMove, QPoint(9, 9), &data);
    SendDrag(TargetWidget(), QEvent::DragLeave, QPoint(), nullptr);
    EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "leave"}));
    // A drop that arrives without a drag inside is no drop.
    const DragOutcome stray = SendDrag(TargetWidget(), QEvent::Drop, QPoint(9, 9), &data);
    // The leave above ended the drag, so the target has nothing to drop even though the event
    // carries valid data.
    EXPECT_FALSE(stray.bAccepted);
    // A second leave is not told again.
    SendDrag(TargetWidget(), QEvent::DragLeave, QPoint(), nullptr);
    // The list is unchanged since the first leave, which shows that neither the stray drop nor the
    // second leave reached the target.
    EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "leave"}));
}

TEST_F(DragDropTest, ATargetThatRefusesHearsLeaveInsteadOfDrop)
{
    dropTarget.bRefuse = true;
    const DragOutcome entered = SendDrag(TargetWidget(), QEvent::DragEnter, QPoint(5, 5), &data);
    // Qt sends moves only to a widget that accepted the enter. The refusal therefore shows in the
    // action, and a target may still change its answer at a later move.
    EXPECT_TRUE(entered.bAccepted);
    EXPECT_EQ(entered.action, Qt::IgnoreAction);
    const DragOutcome over = SendDrag(TargetWidget(), QEvent::DragMove, QPoint(6, 6), &data);
    EXPECT_FALSE(over.bAccepted);
    // The last answer was no effect, so the drop turns into a leave. The target can then clean up
    // as it would after a drag that went elsewhere.
    const DragOutcome dropped = SendDrag(TargetWidget(), QEvent::Drop, QPoint(6, 6), &data);
    EXPECT_FALSE(dropped.bAccepted);
    EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "leave"}));

    // Revoked, the window takes no drags at all.
    dropTarget.Revoke();
    dropTarget.calls.clear();
    SendDrag(TargetWidget(), QEvent::DragEnter, QPoint(5, 5), &data);
    EXPECT_TRUE(dropTarget.calls.empty());
    EXPECT_FALSE(TargetWidget()->acceptDrops());
}

TEST_F(DragDropTest, AControlThatScrollsTakesDropsOnItsViewport)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 120), &target, 300));
    CRecordingTarget listTarget;
    ASSERT_TRUE(listTarget.Register(&list));
    // One target serves one window.
    EXPECT_FALSE(listTarget.Register(&target));
    auto* pArea = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
    ASSERT_NE(pArea, nullptr);
    QWidget* pViewport = pArea->viewport();
    // The event's point is relative to the viewport, but the target must hear it relative to the
    // list's window. mapTo adds the viewport's offset within the list, such as its border, to
    // (12,14).
    const QPoint inList = pViewport->mapTo(list.GetWidget(), QPoint(12, 14));
    // A QAbstractScrollArea gets its drag events on the viewport, so the test sends them there and
    // not to the list's own widget.
    SendDrag(pViewport, QEvent::DragEnter, QPoint(12, 14), &data);
    const DragOutcome dropped = SendDrag(pViewport, QEvent::Drop, QPoint(12, 14), &data);
    EXPECT_TRUE(dropped.bAccepted);
    EXPECT_EQ(listTarget.calls, (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(listTarget.lastPoint, CPoint(inList.x(), inList.y()));
    // The window's end frees the target for another.
    list.DestroyWindow();
    // Registering succeeds without a Revoke, because destroying the list already detached the
    // target. The same call was refused above while the list was alive.
    EXPECT_TRUE(listTarget.Register(&source));
    EXPECT_TRUE(source.GetWidget()->acceptDrops());
}

// A target that goes with its window while it handles the drop.
class CSelfEndingTarget : public COleDropTarget
{
public:
    // The drop test sends no move, so this copy is the effect that the drop must report.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_COPY; }
    BOOL OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT, CPoint) override
    {
        pWnd->DestroyWindow();
        // The object must come from new, and no member may be touched after this line. The return
        // value is a constant for that reason.
        delete this;
        return TRUE;
    }
};

TEST_F(DragDropTest, ATargetEndedByItsOwnDropStillReportsTheDrop)
{
    CWnd doomed;
    ASSERT_TRUE(doomed.CreateEx(0, nullptr, "doomed", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    // There is no delete in this test, because the target deletes itself inside OnDrop.
    auto* pTarget = new CSelfEndingTarget;
    ASSERT_TRUE(pTarget->Register(&doomed));
    QWidget* pWidget = doomed.GetWidget();
    SendDrag(pWidget, QEvent::DragEnter, QPoint(5, 5), &data);
    // When the handler returns, both the target and its window are gone, yet the event must still
    // come back accepted with the copy that was answered at the enter.
    const DragOutcome dropped = SendDrag(pWidget, QEvent::Drop, QPoint(5, 5), &data);
    EXPECT_TRUE(dropped.bAccepted);
    EXPECT_EQ(dropped.action, Qt::CopyAction);
    PumpPending();
    // The CWnd object is a local and outlives its window, so its address can still be asked about.
    EXPECT_FALSE(IsWindow(&doomed));
}

// The drag of DoDragDrop delivered to the target window, as Qt's loop would:
// enter, a move, then the drop (or a leave when the target refused).
AfxDragRunner DeliverTo(QWidget* pWidget, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The values are captured by copy, as the runner is called after DeliverTo has returned. The
    // widget is not owned and has to outlive the runner. The allowed actions come from DoDragDrop
    // and are passed on unchanged.
    return [pWidget, buttons, modifiers](QMimeData* pData, Qt::DropActions allowed) {
        SendDrag(pWidget, QEvent::DragEnter, QPoint(20, 20), pData, allowed, buttons, modifiers);
        const DragOutcome over =
            SendDrag(pWidget, QEvent::DragMove, QPoint(25, 25), pData, allowed, buttons, modifiers);
        // The move's answer decides, not the enter's, because an enter is accepted even by a
        // target that refuses.
        if (!over.bAccepted)
        {
            SendDrag(pWidget, QEvent::DragLeave, QPoint(), nullptr);
            return Qt::IgnoreAction;
        }
        const DragOutcome dropped =
            SendDrag(pWidget, QEvent::Drop, QPoint(25, 25), pData, allowed, Qt::NoButton, modifiers);
        // This action becomes the effect that DoDragDrop returns to the source.
        return dropped.bAccepted ? dropped.action : Qt::IgnoreAction;
    };
}

TEST_F(DragDropTest, NamedFormatsTravelFromOneWindowToAnother)
{
    const CLIPFORMAT cfShapes = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tivane Test Shapes"));
    // Zeros in the middle and at the end, and a byte above 0x7F, show that the block travels by
    // length and unconverted.
    const char shapes[] = {'\x01', '\0', '\xff', 'S', '\0'};
    COleDataSource dataSource;
    dataSource.CacheGlobalData(cfShapes, AfxGlobalFromBytes(shapes, sizeof shapes));
    const CString text = J("図形と文字");
    // The extra byte takes the closing zero along, which the target needs when it reads the text
    // as a string.
    dataSource.CacheGlobalData(CF_TEXT, AfxGlobalFromBytes(text.GetString(), text.GetLength() + 1));
    // Two files, one of them with a Japanese name, as a DROPFILES block.
    const CString file1 = "/tmp/one.tvx";
    const CString file2 = J("/tmp/図.olv");
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES head{};
    // The names start right after the head. The other fields stay zero, and a zero fWide means
    // names in bytes, not UTF-16.
    head.pFiles = sizeof(DROPFILES);
    std::memcpy(block.data(), &head, sizeof head);
    // One zero ends each name and a further one ends the list. They are added as characters
    // because an appended "\0" literal would count as an empty string and add nothing.
    block += file1.Str() + '\0' + file2.Str() + '\0' + '\0';
    dataSource.CacheGlobalData(CF_HDROP, AfxGlobalFromBytes(block.data(), block.size()));

    AfxSetDragRunner(DeliverTo(TargetWidget(), Qt::LeftButton, Qt::ControlModifier));
    // The drag starts from the window that holds the mouse; it holds it no more.
    source.SetCapture();
    // Both copy and move are allowed, so it is the Ctrl given to the runner that makes the target
    // choose the copy.
    const DROPEFFECT effect = dataSource.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Exactly one block means that the data was read once, at the drop, and not during the enter
    // or the move.
    ASSERT_EQ(dropTarget.dropped.size(), 1U);
    EXPECT_EQ(dropTarget.dropped[0], QByteArray(shapes, sizeof shapes));
    EXPECT_EQ(U(dropTarget.droppedText), "図形と文字");
    EXPECT_EQ(dropTarget.droppedFiles, (std::vector<std::string>{file1.Str(), file2.Str()}));

    // A target that refuses leaves the source with no effect.
    dropTarget.bRefuse = true;
    dropTarget.calls.clear();
    // The same source is dragged a second time, so its cached data has to survive the first drag.
    EXPECT_EQ(dataSource.DoDragDrop(), DROPEFFECT_NONE);
    EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "leave"}));
}

TEST_F(DragDropTest, ARightButtonDragEndsInTheTargetsMenuOfEffects)
{
    COleDataSource dataSource;
    const CString text = "moved";
    dataSource.CacheGlobalData(CF_TEXT, AfxGlobalFromBytes(text.GetString(), text.GetLength() + 1));
    struct Row
    {
        const char* name;
        UINT nChoice;
        DROPEFFECT effect;
    };
    const Row rows[] = {
        {"move here", 1, DROPEFFECT_MOVE},
        {"copy here", 2, DROPEFFECT_COPY},
        {"shortcut here", 3, DROPEFFECT_LINK},
        {"cancel", 4, DROPEFFECT_NONE},
    };
    // The keys held do not matter: the menu decides.
    AfxSetDragRunner(DeliverTo(TargetWidget(), Qt::RightButton, Qt::ControlModifier));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        dropTarget.calls.clear();
        // Without this the cancel row would still hold the "moved" read by the row before it and
        // fail the check for empty text.
        dropTarget.droppedText.Empty();
        dropTarget.nMenuChoice = row.nChoice;
        EXPECT_EQ(dataSource.DoDragDrop(), row.effect);
        // The list ends in "menu" with no "drop" after it, since OnDropEx has settled the effect
        // itself.
        EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "menu"}));
        // This state is left from the last move; the drop itself is sent with no button held.
        EXPECT_TRUE(dropTarget.lastKeyState & MK_RBUTTON);
        EXPECT_EQ(dropTarget.droppedText, CString(row.effect != DROPEFFECT_NONE ? "moved" : ""));
    }
}

TEST(DragDropDataTest, TheSourceOffersItsFormatsUnderTheClipboardsMimeTypes)
{
    EnsureQtApp();
    const UINT cfContents = RegisterClipboardFormat("FileContents");
    COleDataSource dataSource;
    dataSource.CacheGlobalData(static_cast<CLIPFORMAT>(cfContents), AfxGlobalFromBytes("abc", 3));
    // A later block of a format replaces the earlier one.
    dataSource.CacheGlobalData(static_cast<CLIPFORMAT>(cfContents), AfxGlobalFromBytes("xyz", 3));
    // CreateMimeData hands over an object the caller must delete, hence the unique_ptr.
    std::unique_ptr<QMimeData> pMime(dataSource.CreateMimeData());
    EXPECT_EQ(pMime->data(AfxMimeTypeOfFormat(cfContents)), QByteArray("xyz"));

    // The clipboard names the same format the same way.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once SetClipboardData succeeds the block belongs to the clipboard and must not be freed
    // here.
    ASSERT_NE(SetClipboardData(cfContents, AfxGlobalFromBytes("xyz", 3)), nullptr);
    CloseClipboard();
    const QMimeData* pClip = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pClip, nullptr);
    EXPECT_TRUE(pClip->hasFormat(AfxMimeTypeOfFormat(cfContents)));
    // Empties the clipboard again so that the block does not stay behind for other tests.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();

    // Read back through a data object, each format as it was given.
    COleDataObject object;
    // pMime keeps ownership and stays alive to the end of the test, while the object reads from
    // it.
    object.Attach(pMime.get());
    EXPECT_TRUE(object.IsDataAvailable(static_cast<CLIPFORMAT>(cfContents)));
    EXPECT_FALSE(object.IsDataAvailable(CF_HDROP));
    EXPECT_EQ(object.GetGlobalData(CF_TEXT), nullptr);

    // From another program: text code page 932 cannot hold comes only as
    // Unicode; local files arrive by any name short enough for a path.
    QMimeData outside;
    outside.setText(QStringLiteral("caf\u00e9 \U0001F600"));
    // Of the four addresses two remain: the web address is no local file, and the last path, at 5
    // + 300 characters, does not fit a 260-byte name.
    outside.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/\U0001F600.tvx")),
                     QUrl(QStringLiteral("https://x/y.tvx")), QUrl::fromLocalFile(QStringLiteral("/tmp/ok.tvx")),
                     QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString(300, QLatin1Char('a')))});
    object.Attach(&outside);
    EXPECT_FALSE(object.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(object.IsDataAvailable(CF_UNICODETEXT));
    HDROP hDrop = object.GetGlobalData(CF_HDROP);
    ASSERT_NE(hDrop, nullptr);
    ASSERT_EQ(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), 2U);
    char name[260];
    DragQueryFile(hDrop, 0, name, sizeof name);
    // The first name has a character outside code page 932, yet converting the name back gives the
    // same UTF-8 path, so nothing in it was replaced.
    EXPECT_EQ(Cp932ToUtf8(name), "/tmp/\xF0\x9F\x98\x80.tvx");
    DragQueryFile(hDrop, 1, name, sizeof name);
    EXPECT_STREQ(name, "/tmp/ok.tvx");
    DragFinish(hDrop);
}

TEST(DragDropDataTest, AHostileFileListIsReadWithinItsBlock)
{
    // count is the number of names that must be found in the block, however it is malformed.
    struct Row
    {
        const char* name;
        std::string block;
        UINT count;
    };
    DROPFILES head{};
    head.pFiles = sizeof(DROPFILES);
    std::string good(reinterpret_cast<const char*>(&head), sizeof head);
    // Offset 4096 lies far beyond a block that holds just the head and one short name.
    DROPFILES past = head;
    past.pFiles = 4096;
    // Offset 2 points into the head itself, so the head's own bytes must not be taken for names.
    DROPFILES inside = head;
    inside.pFiles = 2;
    const Row rows[] = {
        {"shorter than its head", std::string(5, '\0'), 0},
        {"names start past the end", std::string(reinterpret_cast<const char*>(&past), sizeof past) + "a.tvx", 0},
        {"names start inside the head", std::string(reinterpret_cast<const char*>(&inside), sizeof inside), 0},
        {"last name without its zero", good + std::string("a.tvx\0b.tvx", 11), 2},
        {"empty list", good + std::string(2, '\0'), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The block is exactly as long as the row's bytes. In the row "a.tvx\0b.tvx" that is 5 + 1
        // + 5 = 11 bytes after the head, and the last name ends where the block does.
        HDROP h = AfxGlobalFromBytes(row.block.data(), row.block.size());
        EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), row.count);
        char name[8] = "unset";
        // Names count from 0, so row.count is the first index past the end. The call must return 0
        // and leave the buffer as it was.
        EXPECT_EQ(DragQueryFile(h, row.count, name, sizeof name), 0U);
        EXPECT_STREQ(name, "unset");
        DragFinish(h);
    }
    // A name longer than the buffer is cut and still ended.
    const std::string block = good + std::string("long-name.tvx\0\0", 15);
    HDROP h = AfxGlobalFromBytes(block.data(), block.size());
    char small[5];
    // Without a buffer the call returns the name's length, not counting its closing zero.
    EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), 13U);
    // Five bytes hold four characters and the closing zero, and the return value counts just the
    // characters copied.
    EXPECT_EQ(DragQueryFile(h, 0, small, sizeof small), 4U);
    EXPECT_STREQ(small, "long");
    DragFinish(h);
}

} // namespace

// A view that registers a plain drop target hears the drag through its own
// handlers, as the program's views do.
class CDropView : public CView
{
public:
    void OnDraw(CDC*) override {}
    // Offers a copy only when the data has text, because OnDrop reads nothing else.
    DWORD OnDragEnter(COleDataObject* pData, DWORD, CPoint) override
    {
        calls.push_back("enter");
        return pData->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DWORD OnDragOver(COleDataObject*, DWORD, CPoint) override
    {
        calls.push_back("over");
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(COleDataObject* pData, DWORD dropEffect, CPoint point) override
    {
        calls.push_back("drop");
        HGLOBAL h = pData->GetGlobalData(CF_TEXT);
        // The text is copied into the string before the block is unlocked and freed.
        text = static_cast<const char*>(GlobalLock(h));
        GlobalUnlock(h);
        GlobalFree(h);
        effect = dropEffect;
        at = point;
        return TRUE;
    }
    std::vector<std::string> calls;
    std::string text;
    DWORD effect = 0;
    CPoint at;
    // A plain COleDropTarget with nothing overridden, so the calls recorded above can only come
    // from its passing the drag on to the view.
    COleDropTarget dropTarget;
};

TEST_F(DragDropTest, AViewHearsTheDragThroughItsOwnHandlers)
{
    auto* pView = new CDropView; // deletes itself with its window
    ASSERT_TRUE(pView->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 100), &target, 1));
    ASSERT_TRUE(pView->dropTarget.Register(pView));
    QWidget* pWidget = pView->GetWidget();
    // The fixture's data holds text, which is what makes the view answer copy here.
    EXPECT_TRUE(SendDrag(pWidget, QEvent::DragEnter, QPoint(5, 6), &data).bAccepted);
    SendDrag(pWidget, QEvent::DragMove, QPoint(7, 8), &data);
    const DragOutcome dropped = SendDrag(pWidget, QEvent::Drop, QPoint(9, 10), &data);
    EXPECT_TRUE(dropped.bAccepted);
    EXPECT_EQ(dropped.action, Qt::CopyAction);
    EXPECT_EQ(pView->calls, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_EQ(pView->text, "plain");
    EXPECT_EQ(pView->effect, DROPEFFECT_COPY);
    EXPECT_EQ(pView->at, CPoint(9, 10));
    // This comes last because the view deletes itself with its window; pView must not be used
    // afterwards.
    pView->DestroyWindow();
}

namespace
{

// Takes the block's full size, so a closing zero appears in the result as a character. Latin-1
// maps each byte to one character, which keeps the comparison exact. The block is freed by
// default, so its handle is then spent.
QString BlockText(HGLOBAL h, bool bFree = true)
{
    const auto* p = static_cast<const char*>(GlobalLock(h));
    const QByteArray bytes(p, static_cast<qsizetype>(GlobalSize(h)));
    GlobalUnlock(h);
    if (bFree)
        GlobalFree(h);
    return QString::fromLatin1(bytes);
}

// A browser's drag as Firefox and Chromium give it here.
TEST(DragDropDataTest, ABrowsersDropGivesItsAddressTitleAndPageFragmentInThePlatformsForms)
{
    EnsureQtApp();
    const auto cfHtml = static_cast<CLIPFORMAT>(RegisterClipboardFormat("HTML Format"));
    const auto cfGroup = static_cast<CLIPFORMAT>(RegisterClipboardFormat("FileGroupDescriptor"));
    COleDataObject object;

    // A link: the address as UTF-16 lines with its title, no text.
    QMimeData link;
    const QString moz = QString::fromUtf8("https://example.com/a?b=1\n見出し\xE3\x81\xAE題");
    // size() counts UTF-16 units, so the byte length is twice that, with no closing zero.
    link.setData("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(moz.utf16()), moz.size() * 2));
    link.setUrls({QUrl("https://example.com/a?b=1")});
    object.Attach(&link);
    ASSERT_TRUE(object.IsDataAvailable(CF_TEXT));
    // The text is the address alone, without the title line; the QChar(0) stands for the block's
    // closing zero.
    EXPECT_EQ(BlockText(object.GetGlobalData(CF_TEXT)), QString("https://example.com/a?b=1") + QChar(0));
    ASSERT_TRUE(object.IsDataAvailable(cfGroup));
    HGLOBAL hGroup = object.GetGlobalData(cfGroup);
    // A FILEGROUPDESCRIPTOR starts with a 4-byte count, and in its first entry 72 bytes come
    // before the name, so the name begins at 4 + 72 = 76 and has 260 bytes.
    ASSERT_GE(GlobalSize(hGroup), 76u + 260u);
    {
        const auto* p = static_cast<const char*>(GlobalLock(hGroup));
        // The low byte of the count on a little-endian machine: one file is described.
        EXPECT_EQ(p[0], 1);
        EXPECT_EQ(CString(p + 76), J("見出しの題"));
        GlobalUnlock(hGroup);
        GlobalFree(hGroup);
    }
    EXPECT_FALSE(object.IsDataAvailable(cfHtml));

    // A long title is cut below 260 bytes at a whole character.
    QMimeData longTitle;
    // Here the address and title are given as UTF-8 instead of UTF-16, and they must be understood
    // as well.
    longTitle.setData("text/x-moz-url", QByteArray("http://h/x\n") + QString(200, QChar(0x6F22)).toUtf8());
    object.Attach(&longTitle);
    hGroup = object.GetGlobalData(cfGroup);
    {
        const auto* p = static_cast<const char*>(GlobalLock(hGroup));
        // The character takes two bytes in code page 932, so the title needs 400. At most 259 fit
        // beside the closing zero, and since 259 would split a character the cut falls at 258,
        // after 129 whole ones.
        EXPECT_EQ(std::strlen(p + 76), 258u);
        GlobalUnlock(hGroup);
        GlobalFree(hGroup);
    }

    // A picture: its fragment with the platform's header, UTF-8.
    QMimeData picture;
    picture.setHtml(QString::fromUtf8("<img src=\"http://h/p.png\" alt=\"絵\">"));
    picture.setUrls({QUrl("http://h/p.png")});
    object.Attach(&picture);
    ASSERT_TRUE(object.IsDataAvailable(cfHtml));
    HGLOBAL hHtml = object.GetGlobalData(cfHtml);
    // Copies the text up to its closing zero and releases the block at once, so a failing check
    // further down cannot leave it allocated.
    const QByteArray html = [&] {
        const auto* p = static_cast<const char*>(GlobalLock(hHtml));
        QByteArray b(p);
        GlobalUnlock(hHtml);
        GlobalFree(hHtml);
        return b;
    }();
    ASSERT_TRUE(html.startsWith("Version:0.9\r\nStartHTML:"));
    // "StartFragment:" is 14 characters long and its value is written with 10 digits. The value is
    // a byte offset from the start of the block.
    const int nStart = html.mid(html.indexOf("StartFragment:") + 14, 10).toInt();
    // Comparing to the end of the text also shows that nothing follows the fragment.
    EXPECT_EQ(html.mid(nStart), QString::fromUtf8("<img src=\"http://h/p.png\" alt=\"絵\">").toUtf8());

    // Our own block keeps its page address; local files give no link.
    QMimeData own;
    // This data already carries the platform's header, so the SourceURL line in it has to come
    // through.
    own.setData("text/html", "Version:0.9\r\nSourceURL:http://h/q.png\r\n<b>x</b>");
    // The local file stands first in the list, and the web address after it must not produce a
    // link.
    own.setUrls({QUrl::fromLocalFile("/tmp/f.txt"), QUrl("http://h/q.png")});
    object.Attach(&own);
    EXPECT_TRUE(BlockText(object.GetGlobalData(cfHtml)).contains("SourceURL:http://h/q.png\r\n"));
    EXPECT_FALSE(object.IsDataAvailable(cfGroup));

    // Addresses of other kinds are no web addresses.
    QMimeData other;
    other.setUrls({QUrl("javascript:alert(1)"), QUrl("file:///etc/passwd")});
    // The address comes with a title, so it is the data: scheme alone that keeps a link from being
    // offered.
    other.setData("text/x-moz-url", "data:text/html,x\ntitle");
    object.Attach(&other);
    EXPECT_FALSE(object.IsDataAvailable(cfGroup));
    EXPECT_FALSE(object.IsDataAvailable(cfHtml));
}

} // namespace

} // namespace drag_drop_test
