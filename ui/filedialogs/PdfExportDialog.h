// CPdfExportDialog: dialog 956 "PDFへのエクスポート", which asks which pages a
// PDF export of the diagram view covers: all, a range (from, to) or the
// current page. Typing in either page box chooses the range.
#pragma once

#include "framework/win/Dialog.h"
#include "ui/controls/NumericEdit.h"

class CPdfExportDialog : public CDialog
{
public:
    enum Choice
    {
        ChoiceAll = 0,
        ChoiceRange = 1,
        ChoiceCurrent = 2,
    };

    explicit CPdfExportDialog(CWnd* pParent = nullptr);

    int m_nChoice = -1;
    int m_nFirstPage = 0;
    int m_nLastPage = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The pages (1-based) a PDF of a document with nUsedPages used pages
    // covers after the dialog: all of them, the current page (1-based) or
    // the typed range, each end clamped to 1 .. nUsedPages and the two
    // swapped when the first is after the last.
    static void ResolveRange(int nChoice, int nFirst, int nLast, int nCurrentPage, int nUsedPages, int& nFrom,
                             int& nTo);

protected:
    void OnChangePage();
    DECLARE_COMMAND_MAP()

private:
    CNumericEdit m_first;
    CNumericEdit m_last;
    bool m_bInitialising = false;
};
