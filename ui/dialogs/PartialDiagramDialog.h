// CPartialDiagramDialog: where the partial diagram of a heading goes (after
// this page, an unused or new last page, or a chosen other page) and what
// besides islands and cards it copies. The caller reads the values after
// IDOK.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"

class COlvoDoc;

class CPartialDiagramDialog : public CDialog
{
public:
    enum
    {
        AfterThisPage = 0,
        UnusedOrNewPage = 1,
        ChosenPage = 2,
    };

    explicit CPartialDiagramDialog(COlvoDoc* pDoc, CWnd* pParent = nullptr);

    int m_nPlacement = AfterThisPage;
    int m_nPage = -1; // the chosen page's index, -1 for none
    int m_bCopyTheme = 1;
    int m_bCopyNotes = 1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    void OnPageChosen();

    DECLARE_COMMAND_MAP()

private:
    COlvoDoc* m_pDoc;
    CComboBox m_pages;
};
