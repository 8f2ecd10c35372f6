// CRecoveryDialog: the recovery dialog (898 "復元の確認"). It lists the
// recovery copies found at start-up that can still be read as documents,
// by their captions, and restores the ones the user picks through the
// application's open routine.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Dialog.h"

#include <vector>

class CListCtrl;
class COlvoApp;
struct NMHDR;

class CRecoveryDialog : public CDialog
{
public:
    // The two lists are the application's, parallel: a path and its time
    // text each.
    CRecoveryDialog(COlvoApp* pApp, const std::vector<CString>& paths, const std::vector<CString>& times,
                    CWnd* pParent = nullptr);
    ~CRecoveryDialog() override;

    // Without a readable copy the dialog does not show and answers IDCANCEL.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Restores the list's row; false when the copy did not open.
    bool RestoreItem(int nRow);

    // The caption a copy's document settings carry, read without writing
    // anything; false when the copy is not a compound file, has no
    // "Contents" stream starting with the document magic, or cannot be read.
    static bool ReadCopyCaption(const char* pszPath, CString* pCaption);

    // The rows to show: indexes into the lists, with their captions.
    struct Row
    {
        size_t nIndex = 0;
        CString strCaption;
    };
    const std::vector<Row>& GetRows() const { return m_rows; }
    // Reads every copy of the lists (DoModal does it).
    void CollectRows();

protected:
    void OnRestoreAll();
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void UpdateOkButton();
    CListCtrl* List();

    DECLARE_COMMAND_MAP()

private:
    COlvoApp* m_pApp;
    const std::vector<CString>& m_paths;
    const std::vector<CString>& m_times;
    std::vector<Row> m_rows;
    bool m_bRowsCollected = false;
};
