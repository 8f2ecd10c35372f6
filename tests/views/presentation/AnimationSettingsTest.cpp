// The animation settings dialog over a real document page, worked as a user
// works it: rows clicked (with Ctrl), keys, lists chosen, the interval typed,
// rows moved by buttons and dragged, the preview run through a stand-in of
// the main frame's show, OK and Cancel. What is checked is what reaches the
// document: the elements' Animation records, the page's presentation order,
// the undo step and the presentation settings; and the sample, which plays
// on its worker while the dialog is edited and repainted.
#include "views/presentation/AnimationSettingsDialog.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "framework/os/TestClock.h"
#include "framework/os/Thread.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ListCtrl.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "resources/Program/PresentationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/ProgramStrings.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace animation_settings_test
{

namespace
{

// Effect, Config, Property, Motion, Auto, Interval.
AnimationData Anim(int nEffect, int nConfig = 0, int nProperty = 0, int nMotion = 0, int nAuto = 0, int nInterval = 0)
{
    // Value-initialised, so a field that the arguments don't cover is zero. That matters because
    // Same compares whole records, not just the six values set here.
    AnimationData a{};
    a.Effect = static_cast<BYTE>(nEffect);
    a.Config = static_cast<BYTE>(nConfig);
    a.Property = static_cast<BYTE>(nProperty);
    a.Motion = static_cast<BYTE>(nMotion);
    a.Auto = static_cast<WORD>(nAuto);
    a.Interval = static_cast<WORD>(nInterval);
    return a;
}

// Compares the raw bytes, so it also notices a change in a field that Text doesn't print. It suits
// plain data such as AnimationData and PresentationData; a type holding pointers or strings would
// be compared by address.
template <class T> bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The six numbers stand in the order of Anim's arguments: Anim(5, 0, 2, 1, 1, 12) gives
// "5/0/2/1/1/12". to_string promotes the BYTE fields to int, so they print as digits and not as
// characters.
std::string Text(const AnimationData& a)
{
    return std::to_string(a.Effect) + "/" + std::to_string(a.Config) + "/" + std::to_string(a.Property) + "/" +
           std::to_string(a.Motion) + "/" + std::to_string(a.Auto) + "/" + std::to_string(a.Interval);
}

// Takes the name without its extension. It has to be called from the action, while the dialog is
// still on the screen.
void SaveShot(const CWnd& dlg, const char* name)
{
    const QString file = QString::fromUtf8(name) + ".png";
    SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/") + file);
}

// OK, Cancel and the preview wait for the sample to end the step it is
// playing, up to one whole effect: a loaded machine needs more than the
// usual time.
INT_PTR RunDialog(CDialog& dlg, std::function<void()> action, int nGiveUpMs = 30000)
{
    // The limit can be raised but not lowered: 10000 passed in becomes 30000, while 60000 would
    // stay as it is.
    return RunModal(dlg, std::move(action), std::max(nGiveUpMs, 30000));
}

// Each test gets its own document and fills it through Add or MakeFour. It then runs the dialog
// with an action that works the controls and copies what it sees into locals. The expectations
// mostly come after RunDialog, when the dialog has closed and the document holds the result.
class AnimationSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Qt application has to exist before any widget is created, so this comes first. The
        // dialogs and resources are registered before a test can build a dialog from them.
        EnsureQtApp();
        RegisterProgramDialogs();
        RegisterProgramResources();
        RegisterKindPainters();
        // The services are registered by address and belong to the fixture, so TearDown has to
        // take the pointer back before the fixture goes.
        SetElementServices(&m_services);
        // A short base delay makes the sample step quickly. The setting is static and outlives the
        // test, which is why TearDown puts 500 back.
        CAnimationPreviewWorker::SetBaseDelay(5);
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document, so the document must not delete itself as well.
        m_pDoc->m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        // The document goes first, while the element services are still set. They are cleared only
        // after the undo store's writers have been waited for.
        m_pDoc.reset();
        CAnimationPreviewWorker::SetBaseDelay(500);
        CUndoStore::WaitForWriters();
        SetElementServices(nullptr);
    }

    // An element of the kind on the current page with the record, its text
    // and place (in page pixels at 100 %).
    COlvoObject* Add(LONG nKind, const AnimationData& a, CRect rc, const char* pszText = "")
    {
        auto* p = new COlvoObject(nKind, &m_pDoc->GetStyleTable(), 20, 4, 8);
        p->SetRect(rc);
        p->SetStyleForeground(RGB(40, 60, 140), true);
        // Two tests look for exactly this background, 255/230/190, in the sample's picture to tell
        // that an element has been drawn. Change it here and their pixel searches must change too.
        p->SetStyleBackground(RGB(255, 230, 190), true);
        if (*pszText != '\0')
            p->SetText(J(pszText));
        // Written straight into the element, not through the dialog, so a stored value may lie
        // outside what the dialog offers and no undo step is made.
        p->m_ObjectData.Animation = a;
        m_pDoc->AddObject(p);
        // Kept in the order of creation. Id(n) and Records()[n] count by this order, which is not
        // the order of the dialog's rows.
        m_elements.push_back(p);
        return p;
    }

    // Three figures and a text frame, in the presentation order 3, 1 (the
    // others follow in page order).
    void MakeFour()
    {
        // These become Id(0) to Id(3): A, B, C and the text frame. The records differ on purpose:
        // A and B have different effects, motions and Auto values, C has no effect, and the text
        // frame has a Property of 2.
        Add(ElementKind::Rectangle, Anim(2, 3, 0, 1, 1, 5), CRect(20, 20, 120, 80), "A");
        Add(ElementKind::Ellipse, Anim(6, 1, 0, 2, 0, 0), CRect(150, 30, 260, 110), "B");
        Add(ElementKind::Rectangle, Anim(0), CRect(40, 150, 200, 220), "C");
        Add(ElementKind::TextBox, Anim(5, 0, 2, 1, 1, 12), CRect(220, 160, 420, 260), "one\ntwo\nthree");
        // Just C and A are named. B and the text frame are missing from the order and follow in
        // page order, so the rows read C, A, B, text frame: Id(2), Id(0), Id(1), Id(3).
        m_pDoc->GetCurrentPage()->GetPresentationOrder() = {static_cast<WORD>(m_elements[2]->GetID()),
                                                            static_cast<WORD>(m_elements[0]->GetID())};
    }

    // Returns a copy, so a result kept from before the dialog can be compared with the page's
    // order afterwards.
    std::vector<WORD> Order() const { return m_pDoc->GetCurrentPage()->GetPresentationOrder(); }
    // n counts elements as they were added, not rows: after MakeFour, Id(0) is A, although A is
    // listed in row 1. The cast matches the WORDs of the presentation order.
    WORD Id(int n) const { return static_cast<WORD>(m_elements[static_cast<size_t>(n)]->GetID()); }

    // Copies the records in the order of creation, so the expected lists read A, B, C, text frame
    // whatever the order of the rows.
    std::vector<AnimationData> Records() const
    {
        std::vector<AnimationData> records;
        for (COlvoObject* p : m_elements)
            records.push_back(p->m_ObjectData.Animation);
        return records;
    }

    // The cast is unchecked and the control exists while the dialog's window does, so call this
    // from the action.
    static CListCtrl& List(CDialog& dlg) { return *static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_ANIMATION_LIST)); }

    // Where row n lies in the list's viewport, at fraction f of its height.
    static QPoint RowPoint(CDialog& dlg, int nRow, double f = 0.5, QWidget** ppTarget = nullptr)
    {
        CListCtrl& list = List(dlg);
        CRect rc;
        // The rectangle is in the list widget's coordinates, while the mouse events go to the
        // viewport inside it; hence the mapping at the end.
        list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
        QWidget* w = list.GetWidget();
        // Qt gives the viewport of a scroll area this object name. If no such child is found, the
        // list widget itself takes the events.
        QWidget* view = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        QWidget* target = view != nullptr ? view : w;
        if (ppTarget != nullptr)
            *ppTarget = target;
        // The point lies 20 pixels in from the row's left edge. For a row with its top at 40 and a
        // height of 20, f = 0.75 gives y = 55.
        return target->mapFrom(w, QPoint(rc.left + 20, rc.top + static_cast<int>(rc.Height() * f)));
    }

    // A plain click replaces the selection; bAdd holds Ctrl and adds the row to it. Pending
    // messages are pumped before returning, so the controls can be read straight afterwards.
    static void ClickRow(CDialog& dlg, int nRow, bool bAdd = false)
    {
        QWidget* target = nullptr;
        const QPoint at = RowPoint(dlg, nRow, 0.5, &target);
        QTest::mouseClick(target, Qt::LeftButton, bAdd ? Qt::ControlModifier : Qt::NoModifier, at);
        PumpPending();
    }

    static std::vector<int> Selected(CDialog& dlg)
    {
        std::vector<int> rows;
        CListCtrl& list = List(dlg);
        // The search starts after the index it is given, so -1 begins at row 0. It returns -1 when
        // no selected row is left, and the rows come out in ascending order.
        for (int n = list.GetNextItem(-1, LVNI_SELECTED); n >= 0; n = list.GetNextItem(n, LVNI_SELECTED))
            rows.push_back(n);
        return rows;
    }

    static bool Enabled(CDialog& dlg, UINT nID) { return dlg.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled(); }
    // Returns -1 when the list shows no choice. The tests start their variables at -2, so a value
    // that was not read can't pass for an empty choice.
    static int Sel(CDialog& dlg, UINT nID)
    {
        return static_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(nID)))->GetCurSel();
    }
    static int Count(CDialog& dlg, UINT nID)
    {
        return static_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(nID)))->GetCount();
    }
    // Besides checked and unchecked this can be BST_INDETERMINATE, when the selected rows differ
    // in Auto.
    static int Check(CDialog& dlg) { return static_cast<CButton*>(dlg.GetDlgItem(IDC_ANIMATION_AUTO))->GetCheck(); }

    // The rows' element IDs.
    static std::vector<WORD> RowIds(CAnimationSettingsDialog& dlg)
    {
        // Read from the dialog's own rows and not from the page, so it shows the order the dialog
        // works with before OK has written anything.
        std::vector<WORD> ids;
        for (int n = 0; n < dlg.GetRowCount(); ++n)
            ids.push_back(static_cast<WORD>(dlg.GetRow(n)->pElement->GetID()));
        return ids;
    }

    // Drags row nRow and lets it go over row nOver at fraction f of its
    // height (f above 1: below the last row).
    static void DragRow(CAnimationSettingsDialog& dlg, int nRow, int nOver, double f)
    {
        QWidget* target = nullptr;
        const QPoint from = RowPoint(dlg, nRow, 0.5, &target);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        // Six pixels with the button down are enough to turn the press into a drag, which the
        // assertion below confirms.
        MouseMove(target, from + QPoint(0, 6), Qt::LeftButton);
        PumpPending();
        // A failed ASSERT returns from this helper alone; the calling test carries on after it.
        ASSERT_TRUE(dlg.IsDragging());
        // The dialog holds the mouse now: it hears the moves.
        const QPoint over = RowPoint(dlg, nOver, f);
        // The row's point is in viewport coordinates, so it goes through global ones into the
        // dialog's before it is sent there. The release has to go to the dialog too, since that is
        // where the drag is followed.
        QWidget* dialog = dlg.GetWidget();
        const QPoint at = dialog->mapFromGlobal(target->mapToGlobal(over));
        MouseMove(dialog, at, Qt::LeftButton);
        PumpPending();
        MouseRelease(dialog, at);
        PumpPending();
    }

    ProgramStrings m_strings;
    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    // Plain pointers to elements that were handed to the document. A test that replaces m_pDoc has
    // to clear this list as well, or Id and Records would read elements of the old document.
    std::vector<COlvoObject*> m_elements;
};

TEST_F(AnimationSettings, AnEmptyPageDisablesEveryControlAndLeavesTheSampleWhite)
{
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    // The controls can be asked only while the dialog is up, so their states are gathered here and
    // judged after it has closed.
    std::vector<std::pair<UINT, bool>> states;
    QImage sample;
    RunDialog(dlg, [&] {
        for (UINT nID :
             {IDC_ANIMATION_GROUP, IDC_ANIMATION_EFFECT, IDC_ANIMATION_CONFIG, IDC_ANIMATION_TEXT_MODE,
              IDC_ANIMATION_MOTION, IDC_ANIMATION_AUTO, IDC_ANIMATION_INTERVAL, IDC_ANIMATION_UP, IDC_ANIMATION_DOWN})
            states.emplace_back(nID, Enabled(dlg, nID));
        // The condition is never true, so this pumps messages for the whole time limit and gives
        // the worker a chance to draw or, wrongly, to play.
        PumpUntil([&] { return false; }, 100);
        sample = dlg.GetWorker().GetImage();
        SaveShot(dlg, "858-empty-page");
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.GetRowCount(), 0);
    for (const auto& [nID, bEnabled] : states)
        EXPECT_FALSE(bEnabled) << nID;
    // A null image would have size zero and equal the empty white one built below, so this check
    // has to come first.
    ASSERT_FALSE(sample.isNull());
    // Both pictures are brought to the same format, so that the comparison turns on the pixels and
    // not on how the worker stores them.
    EXPECT_EQ(sample.convertToFormat(QImage::Format_RGB32), [&] {
        QImage white(sample.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
    EXPECT_EQ(dlg.GetWorker().GetStepCount(), 0);
}

TEST_F(AnimationSettings, RowsFollowThePresentationOrderAndShowTheFirstSelectedValues)
{
    MakeFour();
    // Selected on the page before the dialog opens. The dialog takes over that selection, so row 3
    // is selected without a click.
    m_elements[3]->SetSelect(true);
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    std::vector<int> selected;
    std::vector<WORD> rows;
    // Each variable starts at a value the test does not expect, so a reading that was skipped
    // fails instead of passing by chance.
    int nEffect = -2, nConfig = -2, nMode = -2, nMotion = -2, nMotions = 0, nCheck = -1;
    bool bTextShown = false, bIslandShown = true, bInterval = false;
    CString interval;
    RunDialog(dlg, [&] {
        selected = Selected(dlg);
        rows = RowIds(dlg);
        nEffect = Sel(dlg, IDC_ANIMATION_EFFECT);
        nConfig = Sel(dlg, IDC_ANIMATION_CONFIG);
        nMode = Sel(dlg, IDC_ANIMATION_TEXT_MODE);
        nMotion = Sel(dlg, IDC_ANIMATION_MOTION);
        nMotions = Count(dlg, IDC_ANIMATION_MOTION);
        nCheck = Check(dlg);
        bTextShown = dlg.GetDlgItem(IDC_ANIMATION_TEXT_MODE)->IsWindowVisible();
        bIslandShown = dlg.GetDlgItem(IDC_ANIMATION_ISLAND_MODE)->IsWindowVisible();
        bInterval = Enabled(dlg, IDC_ANIMATION_INTERVAL);
        interval = ItemText(dlg, IDC_ANIMATION_INTERVAL);
        SaveShot(dlg, "858-text-frame");
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(rows, (std::vector<WORD>{Id(2), Id(0), Id(1), Id(3)}));
    EXPECT_EQ(selected, std::vector<int>{3});
    // The text frame's record is 5/0/2/1/1/12: effect 5, configuration 0, text mode 2 from
    // Property, motion 1, Auto ticked and 12 in the interval box.
    EXPECT_EQ(nEffect, 5);
    EXPECT_EQ(nConfig, 0);
    EXPECT_TRUE(bTextShown);
    EXPECT_FALSE(bIslandShown);
    EXPECT_EQ(nMode, 2);
    // A text frame by lines, showing: its own two-item list.
    EXPECT_EQ(nMotions, 2);
    EXPECT_EQ(nMotion, 1);
    EXPECT_EQ(nCheck, BST_CHECKED);
    EXPECT_TRUE(bInterval);
    EXPECT_EQ(U(interval), "12");
}

TEST_F(AnimationSettings, StoredValuesOutsideTheirRangesShowAtTheirBounds)
{
    struct Row
    {
        // The stored record, then what the controls should show. Effect 12 is still accepted, but
        // 13 shows as 0, no effect, which leaves the lists without a choice and the interval
        // empty. Motions 9 and 3 fall back to entry 0. An interval of 5000 shows as 999; 0xFFFF,
        // which is -1 as a signed 16-bit number, shows as 0. With Auto off the interval box is
        // empty even though 7 is stored.
        AnimationData stored;
        int nEffect, nConfig, nMotion;
        const char* interval;
    } rows[] = {
        {Anim(13, 2, 0, 1, 1, 3), 0, -1, -1, ""},
        {Anim(2, 1, 0, 9, 1, 5000), 2, 1, 0, "999"},
        {Anim(2, 1, 0, 2, 1, 0xFFFF), 2, 1, 2, "0"},
        {Anim(12, 1, 0, 3, 0, 7), 12, 1, 0, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Text(row.stored));
        // A fresh document for each case, and the element list emptied with it, so that
        // m_elements[0] is the element just added.
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        m_elements.clear();
        Add(ElementKind::Rectangle, row.stored, CRect(10, 10, 100, 60))->SetSelect(true);
        CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
        int nEffect = -2, nConfig = -2, nMotion = -2;
        CString interval;
        RunDialog(dlg, [&] {
            nEffect = Sel(dlg, IDC_ANIMATION_EFFECT);
            nConfig = Sel(dlg, IDC_ANIMATION_CONFIG);
            nMotion = Sel(dlg, IDC_ANIMATION_MOTION);
            interval = ItemText(dlg, IDC_ANIMATION_INTERVAL);
            ClickItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(nEffect, row.nEffect);
        EXPECT_EQ(nConfig, row.nConfig);
        EXPECT_EQ(nMotion, row.nMotion);
        EXPECT_EQ(U(interval), row.interval);
        // The whole record is compared: showing a value at its bound must not change the stored
        // one, such as 5000 turning into 999.
        EXPECT_TRUE(Same(m_elements[0]->m_ObjectData.Animation, row.stored)) << "Cancel writes nothing";
    }
}

TEST_F(AnimationSettings, MixedEffectsShowNothingAndANewEffectGoesIntoEveryRowWithOneUndoStep)
{
    MakeFour();
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    int nEffect = -2;
    bool bConfig = true, bMotion = true, bUp = true, bDown = true;
    INT_PTR nResult = RunDialog(dlg, [&] {
        // Rows 1 and 2: A (slide) and B (fade).
        ClickRow(dlg, 1);
        ClickRow(dlg, 2, true);
        // Read before the new effect is chosen. With effects 2 and 6 selected together the list
        // shows no choice, and the controls that depend on the effect are disabled.
        nEffect = Sel(dlg, IDC_ANIMATION_EFFECT);
        bConfig = Enabled(dlg, IDC_ANIMATION_CONFIG);
        bMotion = Enabled(dlg, IDC_ANIMATION_MOTION);
        bUp = Enabled(dlg, IDC_ANIMATION_UP);
        bDown = Enabled(dlg, IDC_ANIMATION_DOWN);
        SaveShot(dlg, "858-mixed-selection");
        ChooseItem(dlg, IDC_ANIMATION_EFFECT, 4);
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_EQ(nEffect, -1);
    EXPECT_FALSE(bConfig);
    EXPECT_FALSE(bMotion);
    EXPECT_FALSE(bUp) << "several rows cannot move";
    EXPECT_FALSE(bDown);
    const std::vector<AnimationData> records = Records();
    // A new effect sets Config back to 0: A goes from 2/3 to 4/0 and B from 6/1 to 4/0. Their
    // Property, Motion, Auto and Interval stay as each had them.
    EXPECT_EQ(Text(records[0]), "4/0/0/1/1/5");
    EXPECT_EQ(Text(records[1]), "4/0/0/2/0/0");
    EXPECT_EQ(Text(records[2]), "0/0/0/0/0/0");
    EXPECT_EQ(Text(records[3]), "5/0/2/1/1/12");
    // The page named just C and A before. After OK the order holds all four IDs, in the sequence
    // the rows had.
    EXPECT_EQ(Order(), (std::vector<WORD>{Id(2), Id(0), Id(1), Id(3)}));
    const std::vector<CString> undo = m_pDoc->GetUndoNames();
    // Two records were changed and the order was written, yet it is a single undo step.
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(U(undo.front()), "アニメーション設定");
    EXPECT_TRUE(m_pDoc->IsModified());
}

TEST_F(AnimationSettings, ControlsWriteOnlyWhatTheyShow)
{
    // Rows as listed: C, A, B, the text frame.
    struct Row
    {
        const char* name;
        // Row numbers of the list, where 1 is A and 2 is B. The expected records below count by
        // creation, so a row number is not an index into them.
        std::vector<int> rows;
        std::function<void(CAnimationSettingsDialog&)> edit;
        std::vector<std::string> expected; // A, B, C, text frame
    } cases[] = {
        // Auto 1 and 0 under one effect: an indeterminate box leaves each
        // its own.
        {"indeterminate auto keeps",
         {1, 2},
         [](CAnimationSettingsDialog& dlg) {
             // Asked before the effect is chosen: effects 2 and 6 are still mixed, so the Auto box
             // is disabled. Effect 7 in both rows makes it available.
             EXPECT_FALSE(Enabled(dlg, IDC_ANIMATION_AUTO)) << "mixed effects";
             ChooseItem(dlg, IDC_ANIMATION_EFFECT, 7);
             EXPECT_EQ(Check(dlg), BST_INDETERMINATE);
             EXPECT_EQ(Sel(dlg, IDC_ANIMATION_MOTION), -1) << "the motions differ";
             // Configuration 1 goes into both rows. Motions 1 and 2 and Auto 1 and 0 stay apart,
             // because their controls showed no common value and were not touched.
             ChooseItem(dlg, IDC_ANIMATION_CONFIG, 1);
         },
         {"7/1/0/1/1/5", "7/1/0/2/0/0", "0/0/0/0/0/0", "5/0/2/1/1/12"}},
        // A click on the indeterminate box unticks both.
        {"auto clicked",
         {1, 2},
         [](CAnimationSettingsDialog& dlg) {
             ChooseItem(dlg, IDC_ANIMATION_EFFECT, 7);
             // A's Auto goes from 1 to 0, but its Interval of 5 stays in the record; unticking
             // does not clear it.
             ClickItem(dlg, IDC_ANIMATION_AUTO);
         },
         {"7/0/0/1/0/5", "7/0/0/2/0/0", "0/0/0/0/0/0", "5/0/2/1/1/12"}},
        // Flash has no before/after list: Motion stays.
        {"flash leaves motion",
         {1},
         [](CAnimationSettingsDialog& dlg) {
             ChooseItem(dlg, IDC_ANIMATION_EFFECT, 8);
             EXPECT_FALSE(Enabled(dlg, IDC_ANIMATION_MOTION));
             EXPECT_EQ(Count(dlg, IDC_ANIMATION_MOTION), 0);
             // Choosing effect 8 first set A's configuration from 3 to 0, and this makes it 4. The
             // motion list is empty, and the stored Motion of 1 must survive that.
             ChooseItem(dlg, IDC_ANIMATION_CONFIG, 4);
         },
         {"8/4/0/1/1/5", "6/1/0/2/0/0", "0/0/0/0/0/0", "5/0/2/1/1/12"}},
        // A hiding variant offers the hiding list, a showing one the other.
        {"hiding list",
         {2},
         [](CAnimationSettingsDialog& dlg) {
             // B is stored with configuration 1, which offers three motions. Configuration 0
             // offers five, so entry 4, chosen below, exists only after the switch.
             EXPECT_EQ(Count(dlg, IDC_ANIMATION_MOTION), 3);
             ChooseItem(dlg, IDC_ANIMATION_CONFIG, 0);
             EXPECT_EQ(Count(dlg, IDC_ANIMATION_MOTION), 5);
             ChooseItem(dlg, IDC_ANIMATION_MOTION, 4);
         },
         {"2/3/0/1/1/5", "6/0/0/4/0/0", "0/0/0/0/0/0", "5/0/2/1/1/12"}},
        // The seconds typed, and the text frame's mode.
        {"interval and mode",
         {3},
         [](CAnimationSettingsDialog& dlg) {
             TypeInto(dlg, IDC_ANIMATION_INTERVAL, "37");
             // Mode 0 is written to Property, so the record goes from 5/0/2 to 5/0/0. The motion
             // list grows from two entries to five, and Motion 1 is still kept.
             ChooseItem(dlg, IDC_ANIMATION_TEXT_MODE, 0);
             EXPECT_EQ(Count(dlg, IDC_ANIMATION_MOTION), 5) << "the whole frame takes the plain list";
         },
         {"2/3/0/1/1/5", "6/1/0/2/0/0", "0/0/0/0/0/0", "5/0/0/1/1/37"}},
        // Keys move the selection; no effect disables the rest.
        {"keys",
         {0},
         [](CAnimationSettingsDialog& dlg) {
             EXPECT_FALSE(Enabled(dlg, IDC_ANIMATION_CONFIG));
             EXPECT_FALSE(Enabled(dlg, IDC_ANIMATION_AUTO));
             // Row 0 is C, which has no effect. The key moves the selection to row 1, so the
             // configuration chosen next goes into A and C stays all zero.
             QTest::keyClick(List(dlg).GetWidget(), Qt::Key_Down);
             PumpPending();
             EXPECT_EQ(Selected(dlg), std::vector<int>{1});
             ChooseItem(dlg, IDC_ANIMATION_CONFIG, 5);
         },
         {"2/5/0/1/1/5", "6/1/0/2/0/0", "0/0/0/0/0/0", "5/0/2/1/1/12"}},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        m_elements.clear();
        MakeFour();
        CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
        const INT_PTR nResult = RunDialog(dlg, [&] {
            // The first row is clicked plainly, which drops any earlier selection; the others are
            // added with Ctrl.
            for (size_t i = 0; i < c.rows.size(); ++i)
                ClickRow(dlg, c.rows[i], i > 0);
            c.edit(dlg);
            ClickItem(dlg, IDOK);
        });
        ASSERT_EQ(nResult, IDOK);
        std::vector<std::string> records;
        for (const AnimationData& a : Records())
            records.push_back(Text(a));
        EXPECT_EQ(records, c.expected);
    }
}

TEST_F(AnimationSettings, MoveButtonsAndDragsReorderTheRows)
{
    // Rows C, A, B, T (0-3).
    struct Row
    {
        const char* name;
        int nRow;
        int nOver;              // the row the pointer is let go over (-1: a button)
        // The upper half of a row puts the drop mark before it, the lower half after it. Row 0 let
        // go at 0.75 of row 2 lands behind row 2, giving A, B, C, T. Row 1 let go at 0.25 of row 2
        // lands where it already is, so nothing moves.
        double f;               // where in it
        UINT nButton;           // or the button clicked
        std::vector<int> order; // indexes into C, A, B, T after OK
    } cases[] = {
        {"own place", 1, 1, 0.25, 0, {0, 1, 2, 3}},
        {"just after", 1, 1, 0.75, 0, {0, 1, 2, 3}},
        {"next row's top", 1, 2, 0.25, 0, {0, 1, 2, 3}},
        {"down two", 0, 2, 0.75, 0, {1, 2, 0, 3}},
        {"to the top", 3, 0, 0.25, 0, {3, 0, 1, 2}},
        {"below the last", 0, 3, 0.75, 0, {1, 2, 3, 0}},
        {"up button", 2, -1, 0, IDC_ANIMATION_UP, {0, 2, 1, 3}},
        {"down button", 0, -1, 0, IDC_ANIMATION_DOWN, {1, 0, 2, 3}},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        m_elements.clear();
        MakeFour();
        // The rows as the dialog first lists them; the numbers in each case's order are indexes
        // into this. {1, 2, 0, 3} means Id(0), Id(1), Id(2), Id(3).
        const std::vector<WORD> listed{Id(2), Id(0), Id(1), Id(3)};
        CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
        std::vector<int> selected;
        const INT_PTR nResult = RunDialog(dlg, [&] {
            // The move buttons act on the selected row, so it has to be selected first; the drag
            // then starts from the same row.
            ClickRow(dlg, c.nRow);
            if (c.nOver >= 0)
                DragRow(dlg, c.nRow, c.nOver, c.f);
            else
                ClickItem(dlg, static_cast<int>(c.nButton));
            selected = Selected(dlg);
            ClickItem(dlg, IDOK);
        });
        ASSERT_EQ(nResult, IDOK);
        std::vector<WORD> expected;
        for (int n : c.order)
            expected.push_back(listed[static_cast<size_t>(n)]);
        EXPECT_EQ(Order(), expected);
        ASSERT_EQ(selected.size(), 1u) << "the moved row stays selected";
        // Looks up which element sits in the selected row after the move. For "down two" the
        // selection is row 2, and expected[2] is C, the same as listed[0].
        EXPECT_EQ(expected[static_cast<size_t>(selected.front())], listed[static_cast<size_t>(c.nRow)]);
    }
}

TEST_F(AnimationSettings, ADragShowsItsMarkAndOutsideTheListNone)
{
    MakeFour();
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    int nOver = -2, nOutside = -2;
    bool bMarkShown = false;
    RunDialog(dlg, [&] {
        ClickRow(dlg, 0);
        QWidget* target = nullptr;
        const QPoint from = RowPoint(dlg, 0, 0.5, &target);
        // The drag is done by hand and not with DragRow, because the mark has to be read while the
        // button is still down.
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        MouseMove(target, from + QPoint(0, 6), Qt::LeftButton);
        PumpPending();
        QWidget* dialog = dlg.GetWidget();
        // The lower half of row 2, so the mark stands at 3, between rows 2 and 3.
        MouseMove(dialog, dialog->mapFromGlobal(target->mapToGlobal(RowPoint(dlg, 2, 0.75))), Qt::LeftButton);
        PumpPending();
        nOver = dlg.GetDropMark();
        bMarkShown = dlg.GetMarkWindow()->IsWindowVisible();
        SaveShot(dlg, "858-dragging");
        // The dialog's bottom right corner lies outside the list. The mark has to go, and the
        // release there must not drop the row anywhere.
        MouseMove(dialog, QPoint(dialog->width() - 5, dialog->height() - 5), Qt::LeftButton);
        PumpPending();
        nOutside = dlg.GetDropMark();
        MouseRelease(dialog, QPoint(dialog->width() - 5, dialog->height() - 5));
        PumpPending();
        // OK and not Cancel: the dialog writes its order to the page, so an unchanged order shows
        // that the rows themselves did not move.
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(nOver, 3);
    EXPECT_TRUE(bMarkShown);
    EXPECT_EQ(nOutside, -1);
    EXPECT_EQ(Order(), (std::vector<WORD>{Id(2), Id(0), Id(1), Id(3)})) << "let go outside: no move";
}

TEST_F(AnimationSettings, ThePreviewShowsTheEditedPageAndCancelPutsEverythingBack)
{
    MakeFour();
    // A reference to the document's live settings. They get values that differ from what the show
    // should see, and the copy in before is what they must return to.
    PresentationData& data = m_pDoc->GetPresentationData();
    data.Options = 0x0006;
    data.FirstPage = 0;
    data.LastPage = 7;
    const PresentationData before = data;
    const std::vector<AnimationData> records = Records();
    const std::vector<WORD> order = Order();
    // With three pages, a show limited to page 0 can be told from one that runs through the whole
    // document.
    while (m_pDoc->GetPageCount() < 3)
        m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
    // Back to the page with the four elements, since Order() and the dialog work on the current
    // page.
    m_pDoc->SelectPage(0);

    // What the document holds at the moment the show starts. It must be copied inside the
    // callback, as the dialog puts the old values back afterwards.
    struct Seen
    {
        LONG nOptions = 0, nFirst = -1, nLast = -1;
        std::vector<WORD> order;
        std::vector<std::string> records;
        bool bDisabled = false;
    } seen;
    int nShows = 0;
    // The callback is an argument of the dialog's own constructor, so it reaches the dialog
    // through this pointer, which is set once the dialog has been built and before it runs.
    CAnimationSettingsDialog* pDlg = nullptr;
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, [&](CWnd* pDisable) {
        ++nShows;
        const PresentationData& d = m_pDoc->GetPresentationData();
        seen.nOptions = d.Options;
        seen.nFirst = d.FirstPage;
        seen.nLast = d.LastPage;
        seen.order = Order();
        for (const AnimationData& a : Records())
            seen.records.push_back(Text(a));
        // Records that the sample's worker has stopped, not whether the dialog is disabled; the
        // dialog is disabled just below.
        seen.bDisabled = !pDlg->GetWorker().IsRunning();
        // The frame disables the dialog while the show runs; when it ends it
        // enables it again and the dialog becomes active.
        pDisable->EnableWindow(FALSE);
        // The callback returns at once and the show "ends" 20 ms later from the message loop. The
        // dialog therefore has to wait for its activation before it restores the document.
        QTimer::singleShot(20, [pDisable] {
            pDisable->EnableWindow(TRUE);
            pDisable->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
        });
    });
    pDlg = &dlg;
    bool bRestored = false, bWorkerAgain = false;
    const INT_PTR nResult = RunDialog(dlg, [&] {
        ClickRow(dlg, 1);
        ChooseItem(dlg, IDC_ANIMATION_EFFECT, 11);
        ClickRow(dlg, 3);
        ClickItem(dlg, IDC_ANIMATION_UP);
        ClickItem(dlg, IDC_ANIMATION_PREVIEW);
        // Waits for the show to have been run, the dialog to be enabled and the worker to be
        // playing again; checked any earlier, the document could still hold the preview's values.
        PumpUntil([&] { return nShows == 1 && dlg.IsWindowEnabled() && dlg.GetWorker().IsRunning(); });
        // Checked before Cancel is clicked, so it is the end of the preview that restored the
        // settings and the order, not the closing of the dialog.
        bRestored = Same(m_pDoc->GetPresentationData(), before) && Order() == order;
        bWorkerAgain = dlg.GetWorker().IsRunning();
        ClickItem(dlg, IDCANCEL);
    });
    ASSERT_EQ(nResult, IDCANCEL);
    ASSERT_EQ(nShows, 1);
    EXPECT_EQ(seen.nOptions, 0x8001);
    EXPECT_EQ(seen.nFirst, 0);
    EXPECT_EQ(seen.nLast, 0);
    EXPECT_TRUE(seen.bDisabled) << "the sample stops before the show";
    // Row 3, the text frame, moved up one: C, A, T, B. The show sees this edit and A's new effect
    // 11 although OK was not clicked.
    EXPECT_EQ(seen.order, (std::vector<WORD>{Id(2), Id(0), Id(3), Id(1)}));
    EXPECT_EQ(seen.records, (std::vector<std::string>{"11/0/0/1/1/5", "6/1/0/2/0/0", "0/0/0/0/0/0", "5/0/2/1/1/12"}));
    EXPECT_TRUE(bRestored);
    EXPECT_TRUE(bWorkerAgain);
    EXPECT_TRUE(Same(m_pDoc->GetPresentationData(), before));
    EXPECT_EQ(Order(), order);
    // The preview had put the edited records into the document, so each is compared byte for byte
    // with its copy from before the dialog opened.
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_TRUE(Same(Records()[i], records[i])) << i;
    EXPECT_TRUE(m_pDoc->GetUndoNames().empty());
}

TEST_F(AnimationSettings, TheWorkerPlaysOnlyASingleSelectedRowWhileTheDialogIsEdited)
{
    MakeFour();
    // Hidden at once: the worker draws the element before each play.
    m_elements[0]->m_ObjectData.Animation = Anim(1, 1, 0, 0, 0, 0);
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    int nIdle = -1, nPlayed = 0, nPriority = 0;
    bool bDrawn = false;
    RunDialog(
        dlg,
        [&] {
            ClickRow(dlg, 1);
            ClickRow(dlg, 2, true);
            // A step already under way ends first.
            PumpUntil([&] { return !dlg.GetWorker().IsPlaying(); });
            // Counted after the last step has ended, so any step added during the next 200 ms must
            // have been started with two rows selected.
            const int nBefore = dlg.GetWorker().GetStepCount();
            PumpUntil([&] { return false; }, 200);
            nIdle = dlg.GetWorker().GetStepCount() - nBefore;
            // A click without Ctrl brings the selection back to one row, A, and the sample starts
            // to play.
            ClickRow(dlg, 1);
            // Edits and repaints while the worker plays.
            for (int i = 0; i < 30; ++i)
            {
                // Switches between configurations 0 and 1. The last pass, i = 29, chooses 1, so
                // the record ends as it began, 1/1/0/0/0/0, which is what is expected after OK.
                ChooseItem(dlg, IDC_ANIMATION_CONFIG, i % 2);
                dlg.GetWidget()->repaint();
                PumpUntil([&] { return false; }, 10);
            }
            PumpUntil([&] { return dlg.GetWorker().GetStepCount() > 3; });
            nPlayed = dlg.GetWorker().GetStepCount();
            nPriority = dlg.GetWorker().GetPriority();
            // The element hides, so its colour is in the picture for part of each play. The search
            // is repeated on a newly fetched image until one shows it or the 2000 ms are over.
            bDrawn = PumpUntil(
                [&] {
                    const QImage image = dlg.GetWorker().GetImage();
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x)
                            if (image.pixel(x, y) == qRgb(255, 230, 190))
                                return true;
                    return false;
                },
                2000);
            ClickItem(dlg, IDOK);
        },
        15000);
    EXPECT_EQ(nPriority, THREAD_PRIORITY_IDLE);
    EXPECT_EQ(nIdle, 0) << "with two rows the sample idles";
    EXPECT_GT(nPlayed, 3);
    EXPECT_TRUE(bDrawn) << "the hiding element is there before it goes";
    EXPECT_EQ(Text(m_elements[0]->m_ObjectData.Animation), "1/1/0/0/0/0");
}

} // namespace

namespace
{

TEST_F(AnimationSettings, ATextFrameShownLineByLineBuildsUpInTheSample)
{
    MakeFour();
    // Shown at once, line by line: the frame, then a line per step, each
    // step over what the sample showed after the one before.
    m_elements[3]->m_ObjectData.Animation = Anim(1, 0, 2, 0, 0, 0);
    // Selected before the dialog opens, so the sample plays this element from the start without a
    // click.
    m_elements[3]->SetSelect(true);
    // Long pauses first, so the picture holds still for its screenshot.
    CAnimationPreviewWorker::SetBaseDelay(200);
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    bool bFrameShown = false;
    int nSteps = 0;
    RunDialog(
        dlg,
        [&] {
            // The frame's background shows that it has been drawn. The screenshot waits for that,
            // or it could catch a sample that is still white.
            bFrameShown = PumpUntil(
                [&] {
                    const QImage image = dlg.GetWorker().GetImage();
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x)
                            if (image.pixel(x, y) == qRgb(255, 230, 190))
                                return true;
                    return false;
                },
                3000);
            SaveShot(dlg, "858-sample-text-lines");
            // The picture has been saved, so the worker can speed up for the count below; the
            // delay is changed while it runs.
            CAnimationPreviewWorker::SetBaseDelay(5);
            // The frame has three lines of text and each step adds one, so six steps need a second
            // play.
            PumpUntil([&] { return dlg.GetWorker().GetStepCount() >= 6; }, 3000);
            nSteps = dlg.GetWorker().GetStepCount();
            ClickItem(dlg, IDCANCEL);
        },
        10000);
    EXPECT_TRUE(bFrameShown);
    EXPECT_GE(nSteps, 6) << "three lines a play, played again";
    // Both values are read after the sample has played at least twice. A worker that played the
    // page's element in place of its own would leave a state or a line count behind.
    EXPECT_EQ(m_elements[3]->GetAnimationState(), 0) << "the document's element is never played";
    EXPECT_EQ(m_elements[3]->GetShownLines(), 0);
}

} // namespace

namespace
{

TEST_F(AnimationSettings, HeldJustOutsideTheListTheDragScrollsItRowByRow)
{
    // Thirty rows are more than the list can show at once, so there is something to scroll.
    for (int i = 0; i < 30; ++i)
        Add(ElementKind::Rectangle, Anim(0), CRect(10, 10 + i * 20, 60, 25 + i * 20),
            ("R" + std::to_string(i)).c_str());
    CAnimationSettingsDialog dlg(m_pDoc.get(), nullptr, nullptr);
    int nTopBefore = -1, nTopAfterOne = -1, nTopAfterTwo = -1;
    RunDialog(dlg, [&] {
        // The worker plays nothing (no effect), so the test clock is the
        // dialog thread's alone.
        CTestClock clock(1000);
        ClickRow(dlg, 0);
        QWidget* target = nullptr;
        const QPoint from = RowPoint(dlg, 0, 0.5, &target);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        MouseMove(target, from + QPoint(0, 6), Qt::LeftButton);
        PumpPending();
        CListCtrl& list = List(dlg);
        nTopBefore = list.GetTopIndex();
        CRect rcList;
        list.GetClientRect(&rcList);
        QWidget* dialog = dlg.GetWidget();
        // Three pixels below the list's client area, in the dialog's coordinates: outside the
        // list, but near enough for the drag to scroll it.
        const QPoint below = dialog->mapFromGlobal(list.GetWidget()->mapToGlobal(QPoint(40, rcList.bottom + 3)));
        MouseMove(dialog, below, Qt::LeftButton);
        PumpPending();
        // The test clock is moved on by hand, so the scrolling depends on these 100 ms and not on
        // how fast the machine is. One such round scrolls one row.
        clock.Advance(100);
        PumpPending();
        nTopAfterOne = list.GetTopIndex();
        // The pointer is held at the same place; a second move and another 100 ms bring the second
        // row, taking the top from 1 to 2.
        MouseMove(dialog, below, Qt::LeftButton);
        PumpPending();
        clock.Advance(100);
        PumpPending();
        nTopAfterTwo = list.GetTopIndex();
        // Ends the drag before the dialog is closed. Cancel follows, as the scroll positions read
        // above are what counts here.
        MouseRelease(dialog, below);
        PumpPending();
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(nTopBefore, 0);
    EXPECT_EQ(nTopAfterOne, 1);
    EXPECT_EQ(nTopAfterTwo, 2);
}

} // namespace

} // namespace animation_settings_test
