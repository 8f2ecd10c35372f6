// CSearchResultsDialog (558 "検索結果"): the saved searches of the document
// search, one row each ("%08X.result" files in the search folder: a first
// line of description, time and hit count separated by tabs, then one file
// path a line). "開く" loads the chosen one's files that still exist into
// the search sheet's result list; "削除(&D)" deletes its file.
//
// Where this differs: the search folder is listed directly, in the system's
// order, not through the file-enumeration helper; a first line lacking
// fields, or a time that is not a hexadecimal number, leaves those columns
// empty.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Dialog.h"

class CListCtrl;
struct NMHDR;

// What the dialog uses of the search sheet.
class CSearchSheet
{
public:
    virtual ~CSearchSheet() = default;
    // The search folder, created when missing (no trailing separator).
    virtual CString GetSearchFolder() = 0;
    virtual void ClearResults() = 0;
    virtual void AddResult(const char* pszPath) = 0;
    virtual int GetResultCount() = 0;
    // Pane 0 of the sheet's status bar.
    virtual void SetStatusText(const char* pszText) = 0;
    virtual void ShowResultList() = 0;
};

class CSearchResultsDialog : public CDialog
{
public:
    explicit CSearchResultsDialog(CSearchSheet* pSheet, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // At most this many saved searches are listed, and this many paths of
    // one are read.
    static constexpr int kMaxEntries = 4096;
    static constexpr int kMaxPaths = 100000;

protected:
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDelete();

    DECLARE_COMMAND_MAP()

private:
    CListCtrl& List();
    int Selected();
    void UpdateButtons();
    void AddEntry(const CString& strPath);

    CSearchSheet* m_pSheet;
};
