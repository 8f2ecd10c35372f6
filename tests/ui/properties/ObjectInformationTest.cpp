// The record page over a test record-description library that exports
// GetDataTable as the program's does: the element list with its kind
// images, the relatives and their buttons, the values by type code, edits
// in place (strings, colours in either base, truth values through the
// list), the fields it refuses, writes kept inside the record, the style
// table never written, and Cancel dropping every edit and its mark.
#include "ui/properties/ObjectInformation.h"

#include "framework/os/Library.h"
#include "framework/win/ComboBoxEx.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/NoteDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/properties/PropertyPageFactory.h"

#include <gtest/gtest.h>

#include <QInputMethodEvent>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace object_information_test
{

namespace
{

HMODULE TestLibrary()
{
    static HMODULE s_hLibrary = AfxLoadLibrary(TIVANE_BINARY_DIR "/test-records/libTestRecordTables.so");
    return s_hLibrary;
}

std::string Value(CObjectInformation& page, std::initializer_list<const char*> path)
{
    HTREEITEM h = page.FindItem(path);
    EXPECT_NE(h, nullptr);
    return h != nullptr ? U(page.GetTreeList().GetColumnText(h, 0)) : std::string("?");
}

// Edits the value cell as the tree's editor does: the cell opened, the text
// typed over what it shows, the editor left. False when it refused.
bool EditValue(CObjectInformation& page, std::initializer_list<const char*> path, const std::string& typed)
{
    HTREEITEM h = page.FindItem(path);
    if (h == nullptr)
        return false;
    CTreeListInner* pTree = page.GetTreeList().GetTree();
    pTree->EnsureVisible(h);
    pTree->SelectItem(h);
    PumpPending();
    page.GetTreeList().GetWidget()->grab();
    if (!pTree->EditCell(h, 1))
        return false;
    CEdit* pEditor = pTree->GetCellEdit();
    if (pEditor == nullptr)
        return false;
    pEditor->SetSel(0, -1);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromStdString(typed));
    QCoreApplication::sendEvent(pEditor->GetWidget(), &commit);
    PumpPending();
    pTree->EndCellEdit();
    PumpPending();
    return true;
}

FieldDescriptor* FieldOf(CObjectInformation& page, std::initializer_list<const char*> path)
{
    HTREEITEM h = page.FindItem(path);
    return h != nullptr ? reinterpret_cast<FieldDescriptor*>(page.GetTreeList().GetItemKind(h)) : nullptr;
}

} // namespace

class ObjectInformationTest : public CFigurePagesTest
{
protected:
    void SetUp() override
    {
        CFigurePagesTest::SetUp();
        ASSERT_NE(TestLibrary(), nullptr);
        m_pFigure = Add(ElementKind::Rectangle, CRect(10, 10, 110, 60));
        m_pFigure->SetText("box");
        m_pTable = Add(ElementKind::Table, CRect(200, 100, 500, 220), false);
        m_pTable->SetTableSize(2, 2, true);
        m_pFigure->m_rcDisplayPosition = CRect(1, 2, 3, 4);
    }

    // The page alone in a sheet on the page's list; act works it.
    INT_PTR Run(const std::function<void(CObjectInformation&, CPropertySheet&)>& act)
    {
        CObjectInformation page(Head(), TestLibrary());
        COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
        sheet.AddPage(&page);
        return RunModal(sheet, [&] {
            PumpPending();
            act(page, sheet);
        });
    }

    COlvoObject* m_pFigure = nullptr;
    COlvoObject* m_pTable = nullptr;
};

// The elements, the first selected one shown with its values by type code,
// its relatives; a cell's parent button shows the table.
TEST_F(ObjectInformationTest, ShowsAnElementItsValuesAndItsRelatives)
{
    m_pFigure->m_ObjectData.DiagramStyle.TextColor = RGB(0x40, 0x80, 0xFF);
    m_pFigure->m_ObjectData.Level = -3;
    Run([&](CObjectInformation& page, CPropertySheet& sheet) {
        EXPECT_EQ(page.GetShownElement(), m_pFigure);
        auto* pCombo = static_cast<CComboBoxEx*>(page.GetDlgItem(IDC_INFO_ELEMENTS));
        int nElements = 0;
        for (COlvoObject* p = Head(); p != nullptr; p = p->GetNext())
            ++nElements;
        EXPECT_EQ(pCombo->GetCount(), nElements);
        CString entry;
        pCombo->GetLBText(pCombo->GetCurSel(), entry);
        EXPECT_EQ(std::string(entry), std::string(m_pFigure->FormatIdLabel(0, ' ')));
        EXPECT_EQ(U(ItemText(page, IDC_INFO_PARENT)), " なし");
        EXPECT_FALSE(page.GetDlgItem(IDC_INFO_CALL_PARENT)->IsWindowEnabled());
        EXPECT_EQ(ItemText(page, IDC_INFO_ADDRESS).Left(2), CString("0x"));

        struct Row
        {
            std::vector<const char*> path;
            std::string shown;
        };
        char id[16];
        std::snprintf(id, sizeof id, "%u", m_pFigure->GetID());
        const Row rows[] = {
            {{"m_ObjectData"}, "{...}"},
            {{"m_ObjectData", "ID"}, id},
            {{"m_ObjectData", "Select"}, "TRUE"},
            {{"m_ObjectData", "Text"}, "{...}"},
            {{"m_ObjectData", "Text", "String"}, "\"box\""},
            {{"m_ObjectData", "Text", "Bytes", "[1]"}, std::to_string('o')},
            {{"m_ObjectData", "TextColor"}, "0xFF8040"},
            {{"m_ObjectData", "Level"}, "-3"},
            {{"m_rcDisplayPosition"}, "left=1, top=2, right=3, bottom=4"},
            {{"m_rcDisplayPosition", "bottom"}, "4"},
            {{"StyleTable", "Style[0]", "Name"}, "\"" + U(CString(GetAppStyleTable().GetAt(0)->Name)) + "\""},
        };
        for (const Row& r : rows)
        {
            HTREEITEM h = nullptr;
            switch (r.path.size())
            {
            case 1:
                h = page.FindItem({r.path[0]});
                break;
            case 2:
                h = page.FindItem({r.path[0], r.path[1]});
                break;
            case 3:
                h = page.FindItem({r.path[0], r.path[1], r.path[2]});
                break;
            default:
                h = page.FindItem({r.path[0], r.path[1], r.path[2], r.path[3]});
                break;
            }
            ASSERT_NE(h, nullptr) << r.path.back();
            EXPECT_EQ(U(page.GetTreeList().GetColumnText(h, 0)), r.shown) << r.path.back();
        }
        SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/record-information-374.png");

        // A cell: its parent is the table, which the button shows.
        COlvoObject* pCell = m_pTable->GetTableCell(0);
        page.ShowElement(pCell);
        EXPECT_TRUE(page.GetDlgItem(IDC_INFO_CALL_PARENT)->IsWindowEnabled());
        EXPECT_EQ(ItemText(page, IDC_INFO_PARENT), CString(" ") + m_pTable->FormatIdLabel(0, ' '));
        page.GetTreeList().GetTree()->Expand(page.FindItem({"m_ObjectData"}), TVE_EXPAND);
        SaveDialogScreenshot(sheet, TIVANE_BINARY_DIR "/record-information-374-cell.png");
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INFO_CALL_PARENT, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_INFO_CALL_PARENT)));
        EXPECT_EQ(page.GetShownElement(), m_pTable);
        EXPECT_EQ(reinterpret_cast<COlvoObject*>(pCombo->GetItemData(pCombo->GetCurSel())), m_pTable);
        sheet.EndDialog(IDCANCEL);
    });
}

// Edits and what OK makes of them: a table of fields, what is typed, and
// the bytes that result; refused fields keep their editor shut.
TEST_F(ObjectInformationTest, OkStoresEditsWithinTheRecord)
{
    const ObjectData original = m_pFigure->m_ObjectData;
    const StyleEntry firstStyle = *GetAppStyleTable().GetAt(0);
    const std::string longText(300, 'x');
    Run([&](CObjectInformation& page, CPropertySheet& sheet) {
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "Text", "String"}, longText));
        EXPECT_EQ(Value(page, {"m_ObjectData", "Text", "String"}), "\"" + longText + "\"");
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "TextColor"}, "0x00FF00"));
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "Category"}, "\"half"));
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "Status"}, "7"));
        EXPECT_TRUE(EditValue(page, {"m_rcDisplayPosition", "right"}, "-20"));
        EXPECT_TRUE(EditValue(page, {"StyleTable", "Style[0]", "Name"}, "changed"));
        // Over the end of the record: taken, never written.
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "Tail"}, std::string(400, 'y')));
        // Refused: 16-bit, sizes of owned blocks, records.
        for (const char* name : {"Level", "InherentDataSize", "MemoBuffSize", "Rect", "DiagramStyle"})
        {
            EXPECT_FALSE(EditValue(page, {"m_ObjectData", name}, "9")) << name;
            EXPECT_EQ(FieldOf(page, {"m_ObjectData", name})->m_bModified, 0) << name;
        }
        EXPECT_FALSE(page.IsEditing());
        ClickItem(sheet, IDOK);
    });
    const ObjectData& now = m_pFigure->m_ObjectData;
    EXPECT_EQ(std::string(now.Text), std::string(255, 'x'));
    EXPECT_EQ(now.Text[255], '\0');
    EXPECT_EQ(now.DiagramStyle.TextColor, RGB(0, 0xFF, 0));
    EXPECT_EQ(std::string(now.Category), "\"half");
    EXPECT_EQ(now.Status, 7u);
    EXPECT_EQ(m_pFigure->m_rcDisplayPosition.right, -20);
    EXPECT_EQ(now.InherentDataSize, original.InherentDataSize);
    EXPECT_EQ(now.Level, original.Level);
    EXPECT_EQ(std::memcmp(&now.Animation, &original.Animation, sizeof now.Animation + sizeof now.Reserved), 0);
    EXPECT_EQ(std::memcmp(GetAppStyleTable().GetAt(0), &firstStyle, sizeof firstStyle), 0);

    // The same colour in decimal stores the same value; marks were cleared.
    m_pFigure->m_ObjectData.DiagramStyle.TextColor = 0;
    Run([&](CObjectInformation& page, CPropertySheet& sheet) {
        EXPECT_EQ(FieldOf(page, {"m_ObjectData", "Status"})->m_bModified, 0);
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "TextColor"}, "65280"));
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(m_pFigure->m_ObjectData.DiagramStyle.TextColor, RGB(0, 0xFF, 0));
}

// A truth value is chosen from the list over the cell; only "TRUE" is true.
TEST_F(ObjectInformationTest, TruthValuesAreChosenFromTheList)
{
    struct Case
    {
        int nPick; // list entry: 0 "TRUE", 1 "FALSE"
        BOOL expected;
    };
    for (const Case& c : {Case{1, FALSE}, Case{0, TRUE}})
    {
        m_pFigure->m_ObjectData.Select = c.expected ? FALSE : TRUE;
        Run([&](CObjectInformation& page, CPropertySheet& sheet) {
            HTREEITEM h = page.FindItem({"m_ObjectData", "Select"});
            CTreeListInner* pTree = page.GetTreeList().GetTree();
            pTree->EnsureVisible(h);
            pTree->SelectItem(h);
            page.GetTreeList().GetWidget()->grab();
            EXPECT_FALSE(pTree->EditCell(h, 1));
            auto* pList = static_cast<CListBox*>(page.GetDlgItem(IDC_INFO_BOOL_LIST));
            EXPECT_TRUE(pList->IsWindowVisible());
            EXPECT_EQ(pList->GetCount(), 2);
            EXPECT_TRUE(page.IsEditing());
            pList->SetCurSel(c.nPick);
            // Leaving the list ends the edit.
            page.GetDlgItem(IDC_INFO_ELEMENTS)->SetFocus();
            PumpPending();
            EXPECT_FALSE(pList->IsWindowVisible());
            EXPECT_FALSE(page.IsEditing());
            EXPECT_EQ(Value(page, {"m_ObjectData", "Select"}), c.nPick == 0 ? "TRUE" : "FALSE");
            ClickItem(sheet, IDOK);
        });
        EXPECT_EQ(m_pFigure->m_ObjectData.Select, c.expected);
    }
}

// Cancel writes nothing and drops the marks, so a later OK writes nothing.
TEST_F(ObjectInformationTest, CancelDropsTheEditsAndTheirMarks)
{
    const ObjectData original = m_pFigure->m_ObjectData;
    Run([&](CObjectInformation& page, CPropertySheet& sheet) {
        EXPECT_TRUE(EditValue(page, {"m_ObjectData", "Status"}, "99"));
        EXPECT_EQ(FieldOf(page, {"m_ObjectData", "Status"})->m_bModified, 1);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(std::memcmp(&m_pFigure->m_ObjectData, &original, sizeof original), 0);
    Run([&](CObjectInformation& page, CPropertySheet& sheet) {
        EXPECT_EQ(FieldOf(page, {"m_ObjectData", "Status"})->m_bModified, 0);
        m_pFigure->m_ObjectData.Status = 5;
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(m_pFigure->m_ObjectData.Status, 5u);

    // Cancel during an edit abandons the edit and keeps the sheet; the next
    // Cancel closes it.
    bool bStayed = false;
    EXPECT_EQ(Run([&](CObjectInformation& page, CPropertySheet& sheet) {
                  HTREEITEM h = page.FindItem({"m_ObjectData", "Status"});
                  CTreeListInner* pTree = page.GetTreeList().GetTree();
                  pTree->EnsureVisible(h);
                  page.GetTreeList().GetWidget()->grab();
                  ASSERT_TRUE(pTree->EditCell(h, 1));
                  EXPECT_TRUE(page.IsEditing());
                  // Escape: the sheet's Cancel with the focus left in the
                  // editor (a click would end the edit first).
                  sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                  PumpPending();
                  // A closing sheet would have dropped the mark the edit set.
                  bStayed = !page.IsEditing() && FieldOf(page, {"m_ObjectData", "Status"})->m_bModified == 1;
                  EXPECT_EQ(Value(page, {"m_ObjectData", "Status"}), "5");
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_TRUE(bStayed);
    EXPECT_EQ(m_pFigure->m_ObjectData.Status, 5u);
}

// Without GetDataTable the page shows the element and an empty tree.
TEST_F(ObjectInformationTest, ALibraryWithoutTheLookupGivesAnEmptyTree)
{
    CObjectInformation page(Head(), nullptr);
    COlvoPropertySheet sheet(IDS_FIGURE_PROPERTY);
    sheet.AddPage(&page);
    RunModal(sheet, [&] {
        PumpPending();
        EXPECT_EQ(page.GetTreeList().GetTree()->GetCount(), 0u);
        EXPECT_EQ(page.GetShownElement(), m_pFigure);
        ClickItem(sheet, IDOK);
    });
}

} // namespace object_information_test
