// The dialogs that ask where a converted diagram goes ("図法の変換"): the
// base for conversions that need nothing more, one that adds wrapping the
// texts at a number of characters, and one that also checks that number and
// can give every text frame one size.
#pragma once

#include "framework/win/Dialog.h"

class COlvoPageList;

class CConvertDiagramDialog : public CDialog
{
public:
    // Where the result goes, in the order of the radio group.
    enum
    {
        PlaceFreePage = 0,
        PlaceNewPage = 1,
        PlaceNewFile = 2,
        PlaceChosenPage = 3,
    };

    // Without pages the chosen-page placement is not offered.
    CConvertDiagramDialog(UINT nIDTemplate, int nPlacement, const COlvoPageList* pPages, CWnd* pParent = nullptr);

    int m_nPlacement;
    int m_nPage = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The button clicked last and when, for every dialog of the program:
    // a second click on the same placement within the double-click time
    // ends the dialog as OK.
    static void ForgetLastClick();

protected:
    void OnPageChosen();
    void OnPlacementClicked(UINT nID);
    DECLARE_COMMAND_MAP()

    bool m_bReady = false;

private:
    const COlvoPageList* m_pPages;
};

class CConvertDiagramDialog949 : public CConvertDiagramDialog
{
public:
    static constexpr int kDefaultCount = 32;
    static constexpr int kMinCount = 2;
    static constexpr int kMaxCount = 256;

    CConvertDiagramDialog949(int nPlacement, const COlvoPageList* pPages, CWnd* pParent = nullptr);

    BOOL m_bWrap = FALSE;
    int m_nCount = kDefaultCount;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    CConvertDiagramDialog949(UINT nIDTemplate, int nPlacement, const COlvoPageList* pPages, CWnd* pParent);
    void OnChangeCount();
    DECLARE_COMMAND_MAP()

    // The tree conversion refuses counts outside the spin's range.
    bool m_bCheckCount = false;
};

class CConvertDiagramDialog871 : public CConvertDiagramDialog949
{
public:
    CConvertDiagramDialog871(int nPlacement, const COlvoPageList* pPages, CWnd* pParent = nullptr);

    BOOL m_bUniform = FALSE;

    void DoDataExchange(CDataExchange* pDX) override;
};
