// CPageNameDialog: the name of a page, when inserting one (dialog 361, with
// where it goes) or renaming one (dialog 362, which can also make the name
// the step name or the theme). OK refuses a name another page has.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/ImeEdit.h"

class IPageOperations;

class CPageNameDialog : public CDialog
{
public:
    // Where an inserted page goes.
    enum Position
    {
        BeforeShown = 0,
        AfterShown = 1,
        AtEnd = 2,
    };

    // nPage: the page renamed, -1 when inserting.
    CPageNameDialog(UINT nIDTemplate, IPageOperations* pView, int nPage, CWnd* pParent = nullptr);
    ~CPageNameDialog() override;

    CString m_strName;
    int m_nPosition = BeforeShown;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnNameChanged();
    void OnSetStepName();
    void OnSetTheme();

    DECLARE_COMMAND_MAP()

private:
    IPageOperations* m_pView;
    int m_nPage;
    CImeEdit m_name;
};
