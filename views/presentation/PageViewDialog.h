// CPageViewSettingDialog: which page a new page-view element shows. The list
// holds the document's pages in order but for the current page and those
// that show a page view already; OK stores the chosen page's ID in the
// element. With no page to choose OK is greyed, and the dialog can only be
// cancelled.
#pragma once

#include "framework/win/Dialog.h"

class COlvoDoc;
class COlvoObject;

class CPageViewSettingDialog : public CDialog
{
public:
    // The element (not owned) of the document, which the dialog lists.
    CPageViewSettingDialog(COlvoObject* pElement, COlvoDoc* pDoc, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    COlvoObject* m_pElement;
    COlvoDoc* m_pDoc;
};
