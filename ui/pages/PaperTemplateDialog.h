// CPaperTemplateDialog: edits a paper template (dialog 182 with the name
// row): the paper fields of a form and the five partition values (counts
// less one, line widths, repeat flag), all the caller's.
#pragma once

#include "model/settings/PageForm.h"
#include "ui/pages/PaperControls.h"
#include "ui/pages/TemplateEditDialog.h"

class CPaperTemplateDialog : public CTemplateEditDialog
{
public:
    struct Partitions
    {
        int nHorz = 0;
        int nVert = 0;
        int nHorzWidth = 0;
        int nVertWidth = 0;
        int nRepeat = 0;
    };

    CPaperTemplateDialog(FormData* pForm, Partitions* pPartitions, CWnd* pParent = nullptr);
    ~CPaperTemplateDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnKindChanged();
    void OnSizeTyped();
    void OnPortrait();
    void OnLandscape();
    void OnDivideLines();

    DECLARE_COMMAND_MAP()

private:
    FormData* m_pForm;
    Partitions* m_pPartitions;
    CPaperControls m_paper;
    CButton m_divideLines;
};
