// CTableCellProperty (546 "表セル"): the input type of the selected table
// cells (text only, text or an evaluation mark, a mark only) and their
// evaluation list, the marks with points a user may pick as a cell's content.
// The list is the cell's data block: items joined by line feeds, each a mark,
// a tab and the points as typed. Once Ctrl was held while the page opened
// (until the program ends) it also shows a single cell's width and height
// shares of its table.
#pragma once

#include "framework/win/ListCtrl.h"
#include "ui/properties/OlvoObjectPropertyPage.h"

#include <utility>
#include <vector>

class COlvoObject;

// Runs the evaluation mark dialog with the texts it starts from; true, with
// the texts replaced, on OK. The dialog lives above this layer and hands
// itself in.
using MarkPointEditor = bool (*)(CWnd* pParent, CString& strMark, CString& strPoints);
// Answers the editor there was.
MarkPointEditor SetMarkPointEditor(MarkPointEditor editor);

// The marks and points of a cell's list, read within its data block only (a
// damaged block without its NUL gives what it holds).
std::vector<std::pair<CString, CString>> ReadEvaluationList(const COlvoObject& cell);
// The list as a cell stores it (without the NUL).
CString JoinEvaluationList(const std::vector<std::pair<CString, CString>>& items);
// "%d.%02d" of a share of 10000 as a percentage: 2505 is "25.05".
CString FormatSharePercent(int nShare);

class CTableCellProperty : public COlvoObjectPropertyPage
{
    DECLARE_DYNAMIC(CTableCellProperty)
public:
    explicit CTableCellProperty(COlvoObject* pList);
    ~CTableCellProperty() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    bool CanResetToStyle() override { return false; }

    COlvoObject* GetSingleCell() const { return m_pSingle; }
    bool IsListChanged() const { return m_bListChanged; }
    // Whether Ctrl was seen at an opening of this run.
    static bool IsShareDisplayOn();
    // For a fresh start within one process.
    static void ResetShareDisplay();

protected:
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnAdd();
    void OnModify();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();

    DECLARE_COMMAND_MAP()

private:
    int SelectedRow() const;
    void InsertRow(int nRow, const CString& strMark, const CString& strPoints);
    void SelectRow(int nRow);
    void MoveRow(int nFrom, int nTo);
    void EnableRowButtons();
    void ShowShares();
    std::vector<COlvoObject*> Cells() const;
    CListCtrl& Marks() const;

    COlvoObject* m_pList;
    COlvoObject* m_pSingle = nullptr;
    int m_nType = -1;
    bool m_bListChanged = false;
};
