// CKeywordDialog (5027): proposes new categories of the affinity page from
// keywords cut out of its cards' texts (CKeywordExtraction), each listed
// with the number of cards that hold it; the ticked ones, as their labels
// read then, become categories on OK. The extraction runs once, right after
// the dialog first shows, on the interface thread, with the small modeless
// CKeywordProgressDialog (888) up to show it and to stop it.
//
// Where this differs: a stop of the progress window (its button, Escape or
// the close box) and OK or Cancel of this dialog while the extraction runs
// stop the extraction first; OK and Cancel then end the dialog as usual.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/win/Dialog.h"
#include "framework/win/ImageList.h"
#include "framework/win/Progress.h"
#include "ui/controls/CheckListCtrl.h"

#include <memory>
#include <vector>

class CCreate;

// The extraction's progress: "中止" (which carries the OK number) stops it
// and takes the window away at once; the extraction reads the flag.
class CKeywordProgressDialog : public CDialog
{
    DECLARE_DYNAMIC(CKeywordProgressDialog)
public:
    CKeywordProgressDialog();
    ~CKeywordProgressDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // One more step of the bar, while the window is there.
    void Step();
    bool IsCancelled() const { return m_bCancelled != 0; }

    CProgressCtrl m_progress;

private:
    BYTE m_bCancelled = 0;
};

class CKeywordDialog : public CDialog
{
    DECLARE_DYNAMIC(CKeywordDialog)
public:
    CKeywordDialog(CCreate* pOwner, CWnd* pParent = nullptr);
    ~CKeywordDialog() override;

    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnOK() override;
    void OnCancel() override;

    // Up while the extraction runs, else null.
    CKeywordProgressDialog* GetProgressDialog() const { return m_pProgress.get(); }

private:
    struct CKeywordRecord
    {
        CString strKeyword; // as first extracted; the label may be renamed
        int nCount = 0;
    };

    void OnExtract();
    void OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNotify, LRESULT* pResult);
    void Sort();
    void InsertKeyword(const CString& strKeyword);
    // Serves the events waiting now; true once the extraction is to stop.
    bool ServeEvents();
    // What the texts of the page's plain cards are, in list order.
    std::vector<CString> CardTexts() const;
    void End(int nResult);

    CCreate* m_pOwner;
    CCheckListCtrl m_list;
    CImageList m_stateImages;
    int m_nSortColumn = 0;
    BYTE m_bSortDescending = 1;
    std::vector<std::unique_ptr<CKeywordRecord>> m_records;
    std::unique_ptr<CKeywordProgressDialog> m_pProgress;
    bool m_bExtracting = false;
    // OK or Cancel asked for while the extraction ran: carried out after it.
    int m_nPendingEnd = 0;

    DECLARE_COMMAND_MAP()
};
