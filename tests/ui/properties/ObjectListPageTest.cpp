// The work card page in a sheet over a small element list: the rows it
// lists, the card it opens on, and the owner links OK leaves.
#include "ui/properties/ObjectListPage.h"
#include "framework/win/ListBox.h"
#include "framework/win/PropertySheet.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ValueDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace object_list_page_test
{

namespace
{

// Elements linked in page order, IDs from 1.
class ElementList
{
public:
    // Appends an element and links the previous last one to it, so First() leads through the
    // elements in the order added. The ID is the count before the add plus one: the third element
    // gets ID 3. The returned reference stays good while the vector grows, because the elements
    // live on the heap and only their owning pointers move.
    COlvoObject& Add(int nKind, const char* pszText = "")
    {
        auto p = std::make_unique<COlvoObject>();
        p->m_ObjectData.Type = nKind;
        p->SetID(static_cast<DWORD>(m_items.size() + 1));
        p->SetText(J(pszText));
        if (!m_items.empty())
            m_items.back()->SetNext(p.get());
        m_items.push_back(std::move(p));
        return *m_items.back();
    }
    COlvoObject* First() { return m_items.empty() ? nullptr : m_items.front().get(); }

private:
    std::vector<std::unique_ptr<COlvoObject>> m_items;
};

class ObjectListPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made.
        EnsureQtApp();
        RegisterProgramDialogs();
    }

    // Opens the page, notes its rows and selection, picks row nPick (-1
    // none), and ends with OK or Cancel.
    INT_PTR Run(COlvoObject* pFirst, int nPick, bool bOk)
    {
        CObjectListPage page(pFirst);
        CPropertySheet sheet("Test");
        sheet.AddPage(&page);
        m_rows.clear();
        // -2 is neither a row nor the -1 a list box gives for no selection, so it stays only if
        // the lambda below never ran.
        m_nShown = -2;
        return RunModal(sheet, [&] {
            auto* pList = static_cast<CListBox*>(page.GetDlgItem(IDC_WORK_CARD_LIST));
            for (int i = 0; i < pList->GetCount(); ++i)
            {
                CString text;
                pList->GetText(i, text);
                m_rows.push_back(U(text));
            }
            // Read before the pick below, so this is the row the page itself opened on.
            m_nShown = pList->GetCurSel();
            if (nPick >= 0)
                pList->SetCurSel(nPick);
            ClickItem(sheet, bOk ? IDOK : IDCANCEL);
        });
    }

    ProgramStrings m_strings;
    std::vector<std::string> m_rows;
    int m_nShown = -2;
};

TEST_F(ObjectListPageTest, APageWithoutWorkCardsOffersOnlyNone)
{
    ElementList list;
    // Neither element is a work card, so the list holds just the row for none, and that row 0 is
    // the current one.
    list.Add(ElementKind::Card, "A").SetSelect(true);
    list.Add(ElementKind::TextBox, "B");
    EXPECT_EQ(Run(list.First(), -1, true), IDOK);
    EXPECT_EQ(m_rows, std::vector<std::string>{" － 選択しない － "});
    EXPECT_EQ(m_nShown, 0);
}

TEST_F(ObjectListPageTest, ChoosingAnotherCardMovesTheLink)
{
    struct Row
    {
        const char* name;
        int pick; // row, -1 leaves it
        bool ok;
        bool firstOwned, secondOwned;
    } rows[] = {
        {"opens_on_its_card_and_keeps_it", -1, true, true, false},
        {"another_card", 2, true, false, true},
        {"none_unties", 0, true, false, false},
        {"cancel_changes_nothing", 2, false, true, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        ElementList list;
        COlvoObject& work1 = list.Add(ElementKind::WorkCard, "設計");
        COlvoObject& element = list.Add(ElementKind::JunctionPoint);
        // Takes ID 3 but must not be listed. The rows are then none, card 1 and card 5, which
        // makes row 2 the card work2.
        COlvoObject& hidden = list.Add(ElementKind::WorkCard, "隠れ");
        hidden.m_ObjectData.Status |= ObjectData::StatusHidden;
        list.Add(ElementKind::Card, "card");
        COlvoObject& work2 = list.Add(ElementKind::WorkCard, "製造");
        element.SetSelect(true);
        // The link is set from the work card's side, with the selected element as its owner. It is
        // what makes the page open on row 1.
        work1.SetOwner(&element);
        Run(list.First(), r.pick, r.ok);
        EXPECT_EQ(m_rows, (std::vector<std::string>{" － 選択しない － ", "001: 設計", "005: 製造"}));
        EXPECT_EQ(m_nShown, 1);
        // The link is checked from both ends. After "another_card" work2 must be tied and work1
        // released; after "none_unties" all four comparisons are false.
        EXPECT_EQ(element.FindWorkCard() == &work1, r.firstOwned);
        EXPECT_EQ(element.FindWorkCard() == &work2, r.secondOwned);
        EXPECT_EQ(work1.GetOwner() == &element, r.firstOwned);
        EXPECT_EQ(work2.GetOwner() == &element, r.secondOwned);
    }
}

TEST_F(ObjectListPageTest, Screenshot)
{
    ElementList list;
    list.Add(ElementKind::WorkCard, "設計");
    list.Add(ElementKind::WorkCard, "製造").SetSelect(true);
    CObjectListPage page(list.First());
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    // Starts false so that the test also fails when the lambda never runs.
    bool bSaved = false;
    RunModal(sheet, [&] {
        bSaved = SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-work-card.png"));
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace object_list_page_test
