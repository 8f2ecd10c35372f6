// The n-up print settings (dialog 419): layout, memo column, separators,
// orientation, sheet margins and the sheet's header and footer, with a
// sample of the sheet.
#pragma once

#include "framework/win/Dialog.h"
#include "model/settings/PageForm.h"
#include "ui/controls/NumericEdit.h"
#include "ui/print/PrintSample.h"

class CNupPrintDialog : public CDialog
{
public:
    explicit CNupPrintDialog(CWnd* pParent = nullptr);
    ~CNupPrintDialog() override;

    BOOL m_bPortrait = TRUE;
    // The printer's paper, tenths of a millimetre, either order.
    int m_nPaperWidth = 2100;
    int m_nPaperHeight = 2970;
    int m_nLayout = 1301;
    BOOL m_bMemo = FALSE;
    int m_nSeparator = 1305;
    // Millimetres.
    int m_nMarginLeft = 0;
    int m_nMarginTop = 0;
    int m_nMarginRight = 0;
    int m_nMarginBottom = 0;
    // What the printer can reach, millimetres.
    int m_nLeastLeft = 0;
    int m_nLeastTop = 0;
    int m_nLeastRight = 0;
    int m_nLeastBottom = 0;
    BOOL m_bPrintHeaderFooter = FALSE;
    PageInfoData m_pageInfo{};

    BOOL OnInitDialog() override;
    void OnOK() override;

    static constexpr int kMaxMargin = 999;

protected:
    void OnChoice();
    void OnPortrait();
    void OnLandscape();
    void OnHeaderFooter();
    DECLARE_COMMAND_MAP()

private:
    void ShowLabels();
    // False when the margins and separators leave no room for a cell.
    bool MarginsLeaveRoom(int nLeft, int nTop, int nRight, int nBottom) const;

    CNumericEdit m_margins[4];
    CPrintSample m_sample;
    bool m_bReady = false;
};
