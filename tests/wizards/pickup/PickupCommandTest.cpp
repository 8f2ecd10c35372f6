// The pick-up command of the program's main frame, as a user gives it on the
// sample: the notice (the sample's cards stand in islands), then one pass
// with two of three loose cards ticked, Next and Finish; the card left out
// is no longer drawn in the view, the picked ones are.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/ListCtrl.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/Japanese.h"
#include "tests/support/MouseInput.h"
#include "ui/wizard/WizardSheet.h"
#include "views/base/OlvoView.h"
#include "wizards/pickup/PickupTemplates.h"

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace pickup_command_test
{

namespace
{

constexpr UINT kPickupCommand = 33483;

CWnd* ModalWindow()
{
    QWidget* pModal = QApplication::activeModalWidget();
    return pModal != nullptr ? CWnd::FromWidget(pModal) : nullptr;
}

void Click(CWnd* pWnd)
{
    ASSERT_NE(pWnd, nullptr);
    QTest::mouseClick(pWnd->GetWidget(), Qt::LeftButton);
    PumpPending();
}

class PickupCommandTest : public CProgramFrameTest
{
};

QImage ViewPicture(COlvoView& view)
{
    view.RedrawAll();
    PumpPending();
    return view.GetWidget()->grab().toImage();
}

} // namespace

TEST_F(PickupCommandTest, TheCommandHidesTheCardsLeftOutOfThePick)
{
    StartProgram();
    OpenSample();
    auto* pView = dynamic_cast<COlvoView*>(m_pChild->GetActiveView());
    ASSERT_NE(pView, nullptr);
    COlvoDoc* pDoc = pView->GetDocument();
    // Three loose cards apart from the sample's islands.
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 3; ++i)
    {
        auto* pCard = new COlvoObject(ElementKind::Card, &pDoc->GetStyleTable(), 10, 2, 4);
        pCard->SetText(std::string(1, static_cast<char>('P' + i)).c_str());
        pDoc->AddObject(pCard);
        pCard->MoveTo(100 + 150 * i, 100);
        cards.push_back(pCard);
    }
    pView->RedrawAll();
    Settle();
    const QImage before = ViewPicture(*pView);

    bool bNotice = false;
    bool bSheet = false;
    std::function<void()> poll;
    QObject scope;
    int nTries = 0;
    poll = [&] {
        CWnd* pModal = ModalWindow();
        if (auto* pSheet = dynamic_cast<CWizardSheet*>(pModal); pSheet != nullptr && pSheet->IsInitialized())
        {
            bSheet = true;
            QTest::qWait(60);
            auto* pList = dynamic_cast<CListCtrl*>(pSheet->GetActivePage()->GetDlgItem(IDC_PICKUP_LIST));
            ASSERT_NE(pList, nullptr);
            ASSERT_EQ(pList->GetItemCount(), 3);
            for (int nItem : {0, 2})
            {
                CRect rc;
                pList->GetItemRect(nItem, &rc, LVIR_BOUNDS);
                MouseClick(pList->GetWidget(), QPoint(rc.left + 8, rc.CenterPoint().y));
                PumpPending();
            }
            Click(pSheet->GetDlgItem(ID_WIZNEXT));
            Click(pSheet->GetDlgItem(ID_WIZFINISH));
            return;
        }
        if (pModal != nullptr && pModal->GetDlgItem(IDC_PICKUP_NOTICE_HIDE) != nullptr && !bNotice)
        {
            bNotice = true;
            Click(pModal->GetDlgItem(IDOK));
        }
        if (++nTries < 400)
            QTimer::singleShot(20, &scope, poll);
    };
    QTimer::singleShot(0, &scope, poll);
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kPickupCommand, 0), 0);
    Settle();
    EXPECT_TRUE(bNotice);
    EXPECT_TRUE(bSheet);
    EXPECT_FALSE(cards[0]->IsHidden());
    EXPECT_TRUE(cards[1]->IsHidden());
    EXPECT_FALSE(cards[2]->IsHidden());
    EXPECT_TRUE(pDoc->IsModified());
    // The view lost the card left out, and only that: shown again, it
    // draws the page as before.
    EXPECT_NE(ViewPicture(*pView), before);
    cards[1]->SetStatusBits(ObjectData::StatusHidden, false);
    EXPECT_EQ(ViewPicture(*pView), before);
}

} // namespace pickup_command_test
