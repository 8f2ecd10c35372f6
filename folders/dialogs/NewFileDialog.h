// CNewFileDialog: the base of the program's open and save dialogs, over the
// window layer's file dialog. It puts the place bar at the left of the file
// list, keeps the list at least four places high ((text height + 40) x 4,
// the dialog growing by the shortfall), lets the dialog be made no smaller
// than it opened, keeps the place bar's selection on the folder shown, and
// takes out of the list the items whose file cannot be found (a link whose
// target is gone) 100 ms after the folder changes.
//
// Where this differs: the toolkit's dialog sizes itself and has a grip of
// its own on every system, so no grip is drawn and the frame needs no hook;
// the toolkit's own side bar of folders gives way to the place bar, and the
// list's items are hidden rather than deleted, as the list belongs to the
// toolkit's view of the folder.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/win/FileDialog.h"

#include <memory>

class CPlaceBar;

class CNewFileDialog : public CFileDialog
{
    DECLARE_DYNAMIC(CNewFileDialog)
public:
    CNewFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                   DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                   CWnd* pParentWnd = nullptr);
    ~CNewFileDialog() override;

    virtual CSize GetInitialSize() const { return m_initialSize; }
    virtual void SetMinSize(int cx, int cy);
    virtual CSize GetMinSize() const { return m_minSize; }
    virtual void ResetMinSize();
    virtual void SetLayoutSize(int cx, int cy);
    // Commands seen by the dialog before its own handling; TRUE: handled.
    virtual BOOL OnFrameCommand(WPARAM wParam, LPARAM lParam);

    CPlaceBar* GetPlaceBar() const { return m_pPlaceBar.get(); }
    // The height the file list keeps at least: four places of the dialog
    // font's text height + 40.
    int GetNeededListHeight() const;
    // The file list of the dialog (its list and detail views), null when
    // not running.
    QWidget* GetListWidget() const;
    // Hides the list items whose file cannot be found.
    void RemoveMissingListItems();

    static constexpr UINT_PTR kListRefreshTimer = 9999;

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    void OnFolderChange() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The widget standing for the file list placeholder (the splitter that
    // holds the list and the added panes).
    QWidget* GetListArea() const;

private:
    std::unique_ptr<CPlaceBar> m_pPlaceBar;
    CSize m_initialSize;
    CSize m_minSize;
    CSize m_layoutSize;
};
