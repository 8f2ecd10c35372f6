// The split print settings (dialog 413): paper, bin, orientation and print
// scale for one page printed over several sheets, with the sheet count as
// text and as a drawing.
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/GlobalMemory.h"
#include "model/settings/PageForm.h"
#include "ui/controls/NumericEdit.h"
#include "ui/print/PrintPrinter.h"
#include "ui/print/PrintSample.h"

#include <vector>

class CSplitPrintDialog : public CDialog
{
public:
    explicit CSplitPrintDialog(CWnd* pParent = nullptr);
    ~CSplitPrintDialog() override;

    // Given before DoModal (not owned) and, but for the handles and the
    // form, read back after IDOK.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    const FormData* m_pForm = nullptr;
    int m_nPaper = 0;
    int m_nSource = 0;
    int m_nOrientation = 1; // 1 portrait, 2 landscape
    int m_nScale = 100;

    // What the last recompute found: one sheet's printable size (tenths of
    // a millimetre) and the sheets across and down.
    CSize m_printable;
    CSize m_sheets{1, 1};

    BOOL OnInitDialog() override;
    void OnOK() override;

    static constexpr int kMinScale = 10;
    static constexpr int kMaxScale = 1000;

protected:
    void OnPortrait();
    void OnLandscape();
    void OnPaperChange();
    void OnScaleChange();
    DECLARE_COMMAND_MAP()

private:
    void ShowOrientation(bool bPortrait);
    void Recompute();
    int CurrentScale() const;
    void PaintSheets(CDC* pDC, const CRect& client);

    CString m_strDevice;
    DEVMODE m_devMode{};
    std::vector<PrintPaperInfo> m_papers;
    std::vector<PrintBinInfo> m_bins;
    CNumericEdit m_scale;
    CPrintSample m_sample;
    bool m_bReady = false;
};
