// COlvoPropertySheet: the base of the program's tabbed dialogs. Its buttons
// stand in a column at the right edge, and it remembers per caption which
// page was open when a sheet of that caption last closed (also on Cancel).
#pragma once

#include "framework/win/PropertySheet.h"

class COlvoPropertySheet : public CPropertySheet
{
    DECLARE_DYNAMIC(COlvoPropertySheet)
public:
    // The caption is a string of the program's table.
    explicit COlvoPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~COlvoPropertySheet() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Frees the remembered captions and titles (the main window's teardown).
    static void FreeSheetPageMemory();

    // How many captions (and titles) the process remembers.
    static constexpr int SheetSlotCount = 16;

protected:
    void RestoreActivePage();
    // The caption's slot among the remembered ones, stored in the first free
    // slot when new; -1 when all are taken.
    static int FindSheetCaptionSlot(const CString& strCaption);
    // Activates the first page whose tab title is strTitle; FALSE when none.
    BOOL SetActivePageByTitle(const CString& strTitle);
    // The tab control with its pane, in the sheet's client coordinates.
    CRect GetTabAreaRect() const;

    // 0 before opening, then the caption's slot (-1: tables full).
    int m_nSheetSlot = 0;

private:
    void ArrangeButtonColumn();
};
