// What the toolbar customisation dialogs need of the frame whose toolbars
// they change: its toolbar arrays of the current situation and of every
// situation, and the frame's own ways to fill, reset and make toolbars.
// The main frame implements it; the dialogs keep no toolbars themselves.
#pragma once

#include "framework/win/WinDefs.h"

#include <vector>

class COlvoToolBar;
class CFrameWnd;

// One system or user toolbar of a frame: for a system toolbar the id is its
// resource number, for a user toolbar its control id.
struct CToolBarEntry
{
    COlvoToolBar* pBar = nullptr;
    UINT nID = 0;
};

class IToolBarCustomizeHost
{
public:
    virtual ~IToolBarCustomizeHost() = default;

    virtual CFrameWnd* GetHostFrame() = 0;
    // The system toolbars of the current situation.
    virtual std::vector<CToolBarEntry>& GetToolBarArray() = 0;
    // The user toolbars of the current situation; null without one.
    virtual std::vector<CToolBarEntry>* GetUserToolBarArray() = 0;
    // Every system toolbar, and the user toolbars of every situation.
    virtual std::vector<CToolBarEntry>& GetAllSystemToolBarArray() = 0;
    virtual std::vector<std::vector<CToolBarEntry>*> GetAllUserToolBarArrays() = 0;
    // A separator for 0, the boxes for their commands, else a button; a
    // width of 0 takes the item's default.
    virtual BOOL InsertToolBarItem(COlvoToolBar* pBar, int nIndex, UINT nCommand, int nWidth) = 0;
    // Index into GetToolBarArray.
    virtual void ResetToolBar(int nIndex) = 0;
    virtual COlvoToolBar* CreateUserToolBar(LPCSTR lpszTitle, BOOL bFloat) = 0;
    virtual int GetNextUserToolBarNumber() const = 0;
    virtual void SetNextUserToolBarNumber(int n) = 0;
    // A new box on a bar shows what the active view shows.
    virtual void ApplyActiveZoomMode() = 0;
};
