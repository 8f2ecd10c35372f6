// CWindowListDialog: the open document windows of the main frame, the top
// of the Z order first, with the active one selected. "表示" shows the one
// selected window; the others act on every selected window: save their
// documents, close them, or tile them beside each other.
//
// Where this differs: a window whose close was refused keeps its row, and
// tiling leaves the windows that were not chosen enabled (they keep their
// places).
#pragma once

#include "framework/win/Dialog.h"
#include "framework/win/ListBox.h"

#include <vector>

class CMDIChildWnd;
class CMDIFrameWnd;

class CWindowListDialog : public CDialog
{
public:
    explicit CWindowListDialog(CMDIFrameWnd* pMainFrame, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnSelChange();
    void OnSave();
    void OnCloseWindows();
    void OnTileHorz();
    void OnTileVert();

    DECLARE_COMMAND_MAP()

private:
    CListBox& List();
    std::vector<CWnd*> SelectedWindows();
    int RowOf(const CWnd* pWnd);
    void UpdateButtons();
    void Tile(int nType);

    CMDIFrameWnd* m_pMainFrame;
};
