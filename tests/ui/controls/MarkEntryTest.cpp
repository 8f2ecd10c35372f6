// The mark entry over a table cell: its items from the cell's definitions,
// the cell's text selected or typed in, the text going back into the cell,
// and Tab moving editing on through the element's services.
#include "ui/controls/MarkEntry.h"
#include "model/element/OlvoObject.h"
#include "tests/model/element/ElementTestSupport.h"
#include "tests/ui/controls/EntryTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace mark_entry_test
{

namespace
{

void Key(QWidget* pWidget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(pWidget, &release);
}

class MarkEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        FillStyleTable(styles);
        SetElementServices(&services);
        // A list cell: a table's cell whose input type keeps its definitions
        // in the data block and its text in the record.
        table = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        cell = std::make_unique<COlvoObject>(ElementKind::TextBox, &styles);
        cell->m_pParent = table.get();
        cell->SetAutoExpandRaw(1);
        const char marks[] = "A\tfirst\nB\tsecond\n\nC";
        cell->m_pInherentData = new BYTE[sizeof marks - 1];
        std::memcpy(cell->m_pInherentData, marks, sizeof marks - 1);
        cell->m_ObjectData.InherentDataSize = sizeof marks - 1;
        ASSERT_TRUE(dlg.CreateIndirect(HostTemplate(200, 120, {}), nullptr));
        dlg.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        cell->m_pParent = nullptr;
        entry.DestroyWindow();
        dlg.DestroyWindow();
        SetElementServices(nullptr);
    }

    void Open(const char* pszText)
    {
        cell->SetText(pszText);
        ASSERT_TRUE(entry.Create(cell.get(), &dlg, WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(10, 10, 110, 34)));
        PumpPending();
    }
    CString Text() const
    {
        CString text;
        entry.GetWindowText(text);
        return text;
    }

    CStyleTable styles;
    RecordingServices services;
    std::unique_ptr<COlvoObject> table;
    std::unique_ptr<COlvoObject> cell;
    CHostDialog dlg;
    CMarkEntry entry;
};

TEST_F(MarkEntryTest, OffersTheCellsMarksWithItsTextSelected)
{
    Open("B");
    ASSERT_EQ(entry.GetCount(), 3);
    CString item;
    const char* expected[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
    {
        entry.GetLBText(i, item);
        EXPECT_STREQ(item.GetString(), expected[i]) << i;
    }
    EXPECT_EQ(entry.GetCurSel(), 1);
    EXPECT_FALSE(entry.IsChanged());
    CRect rc;
    entry.GetWindowRect(&rc);
    EXPECT_EQ(entry.GetCellRect(), CRect(10, 10, 110, 34));
}

TEST_F(MarkEntryTest, AnotherTextStandsInTheEditPart)
{
    Open("Z");
    EXPECT_EQ(entry.GetCurSel(), -1);
    EXPECT_STREQ(Text().GetString(), "Z");
}

TEST_F(MarkEntryTest, TypingAndPickingStoreTheTextInTheCell)
{
    Open("A");
    auto* pEdit = entry.GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    pEdit->setFocus();
    pEdit->end(false);
    Key(pEdit, Qt::Key_X, Qt::NoModifier, "x");
    PumpPending();
    EXPECT_STREQ(cell->GetText(), "Ax");
    EXPECT_TRUE(entry.IsChanged());

    // A pick from the list.
    auto* pCombo = qobject_cast<QComboBox*>(entry.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    pCombo->setCurrentIndex(2);
    pCombo->activated(2);
    PumpPending();
    EXPECT_STREQ(cell->GetText(), "C");
}

TEST_F(MarkEntryTest, TabAndShiftTabMoveEditingThroughTheServices)
{
    Open("A");
    auto* pEdit = entry.GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    pEdit->setFocus();
    const std::string kind = std::to_string(ElementKind::TextBox);
    // Taken or not by the editing, each key asks once.
    for (const bool bAccept : {true, false})
    {
        SCOPED_TRACE(bAccept ? "taken" : "not taken");
        services.acceptFieldMove = bAccept;
        services.calls.clear();
        // Keys go where the focus is; not taken, Tab moves it on.
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        Key(pFocus, Qt::Key_Tab);
        pFocus->setFocus();
        Key(pFocus, Qt::Key_Backtab, Qt::ShiftModifier);
        pFocus->setFocus();
        EXPECT_EQ(services.calls,
                  (std::vector<std::string>{"EditNextField(" + kind + ",0)", "EditPreviousField(" + kind + ",0)"}));
    }
}

} // namespace

} // namespace mark_entry_test
