// The work-card dialog driven through its real edits: the man-hours shown
// and read back in tenths (signs and a second decimal included), a number
// past 32 bits refused with a message, the name and person limits, typed
// Japanese through the input method, and Cancel keeping the values.
#include "ui/gantt/WorkCardDialog.h"

#include "resources/Program/GanttDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace work_card_dialog_test
{

namespace
{

struct WorkCardRun
{
    INT_PTR nResult = 0;
    CString shownVolume;
    CWorkCardDialog* pDlg = nullptr;
};

// Opens the dialog on the values, lets the action work it and presses OK.
WorkCardRun RunCard(CWorkCardDialog& dlg, const std::function<void(CWorkCardDialog&)>& action, UINT nPress = IDOK)
{
    WorkCardRun run;
    run.nResult = RunModal(dlg, [&] {
        PumpPending();
        run.shownVolume = ItemText(dlg, IDC_WORK_CARD_VOLUME);
        action(dlg);
        ClickItem(dlg, static_cast<int>(nPress));
    });
    return run;
}

void Commit(CWnd& dlg, int nID, const char* utf8)
{
    QWidget* w = ItemWidget(dlg, nID);
    w->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(utf8));
    QCoreApplication::sendEvent(w, &commit);
    PumpPending();
}

} // namespace

TEST(WorkCardDialogGui, ManHoursShownAndReadInTenths)
{
    EnsureQtApp();
    RegisterProgramDialogs();
    struct Case
    {
        int nShown;
        const char* shown;
        const char* typed;
        int nRead;
    };
    const Case cases[] = {
        {25, "2.5", "2.75", 27},                             // one digit after the point counts
        {30, "3", "4", 40},      {-15, "-1.5", "-1.5", -15}, // the sign covers the fraction
        {0, "0", "-0.5", -5},    {7, "0.7", "12", 120},
    };
    for (const Case& k : cases)
    {
        CWorkCardDialog dlg;
        dlg.m_nVolume = k.nShown;
        const WorkCardRun run = RunCard(dlg, [&](CWorkCardDialog& d) { TypeInto(d, IDC_WORK_CARD_VOLUME, k.typed); });
        EXPECT_EQ(run.nResult, IDOK) << k.typed;
        EXPECT_EQ(std::string(run.shownVolume.GetString()), k.shown) << k.nShown;
        EXPECT_EQ(dlg.m_nVolume, k.nRead) << k.typed;
    }
}

TEST(WorkCardDialogGui, ANumberPastThirtyTwoBitsIsRefusedWithAMessage)
{
    EnsureQtApp();
    RegisterProgramDialogs();
    CMessageCapture messages;
    CWorkCardDialog dlg;
    dlg.m_nVolume = 12;
    bool bStayed = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        PumpPending();
        dlg.m_volumeEdit.SetWindowText("214748365");
        ClickItem(dlg, IDOK);
        PumpPending();
        bStayed = dlg.IsWindowVisible() != FALSE;
        EXPECT_EQ(messages.size(), 1u);
        // The largest value still fits.
        dlg.m_volumeEdit.SetWindowText("214748364.7");
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(bStayed);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_nVolume, INT_MAX);
    int n = 0;
    EXPECT_FALSE(ParseWorkCardVolume("-214748364.9", n));
    EXPECT_TRUE(ParseWorkCardVolume("-214748364.8", n));
    EXPECT_EQ(n, INT_MIN);
}

TEST(WorkCardDialogGui, NamesAndPersonsStopAtTheirLimitsAtWholeCharacters)
{
    EnsureQtApp();
    RegisterProgramDialogs();
    CWorkCardDialog dlg;
    dlg.m_strName = J("旧名");
    dlg.m_strPerson = "old";
    const WorkCardRun run = RunCard(dlg, [&](CWorkCardDialog& d) {
        TypeInto(d, IDC_WORK_CARD_NAME, "");
        // 250 letters typed: 200 are taken.
        QWidget* w = ItemWidget(d, IDC_WORK_CARD_NAME);
        w->setFocus();
        QTest::keyClicks(w, QString(250, QChar('a')));
        TypeInto(d, IDC_WORK_CARD_PERSON, "");
        // 16 kanji are 32 bytes: the card keeps 31, so 15 whole ones.
        Commit(d, IDC_WORK_CARD_PERSON, "山田太郎山田太郎山田太郎山田太郎");
        SaveDialogScreenshot(d, QStringLiteral(TIVANE_BINARY_DIR "/ui-gantt-work-card-483.png"));
    });
    EXPECT_EQ(run.nResult, IDOK);
    EXPECT_EQ(dlg.m_strName.GetLength(), 200);
    EXPECT_EQ(U(dlg.m_strPerson), "山田太郎山田太郎山田太郎山田太");
    EXPECT_EQ(dlg.m_strPerson.GetLength(), 30);
}

TEST(WorkCardDialogGui, CancelKeepsTheValues)
{
    EnsureQtApp();
    RegisterProgramDialogs();
    CWorkCardDialog dlg;
    dlg.m_strName = J("設計");
    dlg.m_nVolume = 35;
    dlg.m_strPerson = J("鈴木");
    const WorkCardRun run = RunCard(
        dlg,
        [&](CWorkCardDialog& d) {
            EXPECT_EQ(U(ItemText(d, IDC_WORK_CARD_NAME)), "設計");
            EXPECT_EQ(U(ItemText(d, IDC_WORK_CARD_PERSON)), "鈴木");
            TypeInto(d, IDC_WORK_CARD_NAME, "x");
            TypeInto(d, IDC_WORK_CARD_VOLUME, "9");
        },
        IDCANCEL);
    EXPECT_EQ(run.nResult, IDCANCEL);
    EXPECT_EQ(U(dlg.m_strName), "設計");
    EXPECT_EQ(dlg.m_nVolume, 35);
    EXPECT_EQ(U(dlg.m_strPerson), "鈴木");
}

} // namespace work_card_dialog_test
